#pragma once
// The print preview window: the pages Qt's public preview widget draws, under a toolbar of our
// own (fit, zoom and the zoom factor, orientation, the page number and pages, page setup, Print,
// Print to File). Its commands are ours,
// so no Qt version can put its own printing (its dialog, its PDF engine) behind them.
#include <functional>

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;

class TPrintPreviewWindow : public QDialog {
public:
    TPrintPreviewWindow(QPrinter& Printer, const QString& Title);

    // Draws the document on the printer the preview gives (set up as Printer, its page chosen).
    std::function<void(QPrinter*)> OnPaint;
    // The commands; the window stays open, each may close it (accept()).
    std::function<void()> OnPrint, OnPrintToFile;

    QAction* PrintAction() const { return FPrint; }
    QAction* PrintToFileAction() const { return FPrintToFile; }

private:
    // Page Setup; margins that leave no room on the page are refused (EPrinter), the page kept
    // as it was.
    void PageSetup();
    // The zoom factor and the page number as the view has them now.
    void ShowZoom();
    void ShowPage();

    QPrinter& FPrinter;
    QPrintPreviewWidget* FView = nullptr;
    QAction* FPrint = nullptr;
    QAction* FPrintToFile = nullptr;
    QComboBox* FZoom = nullptr;
    QSpinBox* FPage = nullptr;
    QLabel* FPages = nullptr;
};
