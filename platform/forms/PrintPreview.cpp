/*
 * Puts a toolbar around Qt's preview widget and keeps the two in step. A command acts on the view
 * or on the shared printer, and the view answers with its own signals: paintRequested passes the
 * drawing on to OnPaint, previewChanged refreshes the zoom box and the page field. The window
 * keeps a reference to the caller's printer, so that printer must outlive it, and orientation or
 * page setup changed here stays set in it. The toolbar's handlers run inside Application->Guard,
 * so that what OnPaint, the print callbacks or a refused page setup throw does not pass through
 * Qt's signal code.
 */
#include "platform/forms/PrintPreview_p.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/forms/Application.h"
#include "platform/forms/PageRoom_p.h"

namespace {

QAction* Checkable(QAction* A, QActionGroup* Group, bool Checked = false)
{
    A->setCheckable(true);
    A->setChecked(Checked);
    Group->addAction(A);
    return A;
}

// Shown as Label on its button, named in full in its tip.
QAction* Short(QAction* A, const QString& Label)
{
    // A text-only toolbar shows the icon text, while text() keeps the full name the tip is taken
    // from.
    A->setIconText(Label);
    A->setToolTip(A->text());
    return A;
}

// The zoom factors the box offers, and the range it takes, in per cent of the page's real size.
constexpr int ZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 400};
// Per cent, as typed; the view itself takes a factor, so the clamped value is divided by 100.
constexpr double ZoomLeast = 10, ZoomMost = 1000;

// A zoom factor as the box shows it: "75%", "57.3%".
QString ZoomText(double Factor)
{
    // One decimal is made first and dropped when it is zero: 0.75 gives "75.0" and then "75",
    // 0.573 gives "57.3" and keeps it.
    QString t = QString::number(Factor * 100, 'f', 1);
    if (t.endsWith(".0"))
        t.chop(2);
    return t + '%';
}

} // namespace

TPrintPreviewWindow::TPrintPreviewWindow(QPrinter& Printer, const QString& Title) : FPrinter(Printer)
{
    setWindowTitle(Title);
    FView = new QPrintPreviewWidget(&FPrinter, this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // Each dispatch guarded: an exception leaves none of them into Qt.
    auto on = [this](QAction* A, std::function<void()> Do) {
        // triggered comes from a user's click and not from setChecked(), so code can set a check
        // mark without running the command behind it.
        connect(A, &QAction::triggered, this, [Do = std::move(Do)] { Application->Guard(Do); });
        return A;
    };
    auto* fit = new QActionGroup(this);
    // Neither fit has to be on: after a zoom of the user's own both are off.
    fit->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    on(Checkable(bar->addAction("Fit Width"), fit), [this] {
        FView->fitToWidth();
        ShowZoom();
    });
    on(Checkable(bar->addAction("Fit Page"), fit, true), [this] {
        FView->fitInView();
        ShowZoom();
    });
    // A zoom of the user's own ends fitting the page to the window.
    auto zoomTo = [this, fit](const std::function<void()>& Zoom) {
        // No fit is checked once the user has zoomed, and checkedAction() is null then. The lambda
        // is copied into the handlers, since it is a local and they run long after the
        // constructor.
        if (fit->checkedAction())
            fit->checkedAction()->setChecked(false);
        Zoom();
        ShowZoom();
    };
    on(Short(bar->addAction("Zoom In"), "+"), [this, zoomTo] { zoomTo([this] { FView->zoomIn(); }); });
    on(Short(bar->addAction("Zoom Out"), "−"), [this, zoomTo] { zoomTo([this] { FView->zoomOut(); }); });
    FZoom = new QComboBox(bar);
    FZoom->setEditable(true);
    FZoom->setInsertPolicy(QComboBox::NoInsert);
    FZoom->setCompleter(nullptr); // a factor typed is the one taken, not an offered one it begins
    FZoom->setToolTip("Zoom Factor");
    for (int z : ZoomSteps)
        FZoom->addItem(QString::number(z) + '%');
    // Lets through up to four digits, one decimal after a point or a comma, and a per cent sign.
    // An empty text or a lone "%" passes as well, so the number is still checked when it is read.
    FZoom->setValidator(
        new QRegularExpressionValidator(QRegularExpression(R"(\s*\d{0,4}([.,]\d?)?\s*%?\s*)"), FZoom));
    FZoom->setMinimumContentsLength(6);
    bar->addWidget(FZoom);
    // Typed (Return) or chosen from the list: the page at that factor, within the range taken.
    auto zoomTyped = [this, zoomTo] {
        bool ok = false;
        // "57,3 %" loses its sign, gets a point and is trimmed to "57.3". The C locale reads the
        // point as the decimal sign whatever the user's own locale is.
        const double percent =
            QLocale::c().toDouble(FZoom->currentText().remove('%').replace(',', '.').trimmed(), &ok);
        // Nothing to read as a number, such as an emptied box: the factor in use is put back and
        // the fit mode stays.
        if (!ok) {
            ShowZoom();
            return;
        }
        zoomTo([this, percent] {
            FView->setZoomMode(QPrintPreviewWidget::CustomZoom);
            // 5000 is held to 1000 and becomes factor 10; 3 is raised to 10 and becomes 0.1.
            FView->setZoomFactor(std::clamp(percent, ZoomLeast, ZoomMost) / 100);
        });
    };
    // Return takes a typed factor the list does not have; textActivated takes a pick from the
    // list.
    connect(FZoom->lineEdit(), &QLineEdit::returnPressed, this, [zoomTyped] { Application->Guard(zoomTyped); });
    connect(FZoom, &QComboBox::textActivated, this, [zoomTyped] { Application->Guard(zoomTyped); });
    bar->addSeparator();
    auto* orientation = new QActionGroup(this);
    const bool portrait = FPrinter.pageLayout().orientation() == QPageLayout::Portrait;
    QAction* toPortrait =
        on(Checkable(bar->addAction("Portrait"), orientation, portrait), [this] { FView->setPortraitOrientation(); });
    QAction* toLandscape = on(Checkable(bar->addAction("Landscape"), orientation, !portrait),
                              [this] { FView->setLandscapeOrientation(); });
    bar->addSeparator();
    on(Short(bar->addAction("First Page"), "|<"), [this] { FView->setCurrentPage(1); });
    // On page 1 this asks for page 0, which the preview widget ignores; Next Page on the last page
    // likewise.
    on(Short(bar->addAction("Previous Page"), "<"), [this] { FView->setCurrentPage(FView->currentPage() - 1); });
    // The page shown, typed or stepped with the arrow keys; set on Return (or leaving the field).
    FPage = new QSpinBox(bar);
    FPage->setToolTip("Page Number");
    FPage->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // With tracking on, typing 12 would first jump to page 1.
    FPage->setKeyboardTracking(false);
    FPage->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    FPage->setAlignment(Qt::AlignRight);
    FPage->setMinimumWidth(FPage->fontMetrics().horizontalAdvance("0000")); // not one digit wide
    bar->addWidget(FPage);
    FPages = new QLabel(bar);
    FPages->setContentsMargins(4, 0, 6, 0);
    bar->addWidget(FPages);
    connect(FPage, &QSpinBox::valueChanged, this, [this](int Page) {
        Application->Guard([&] {
            // ShowPage() blocks this signal, so a change arriving here is the user's; a page
            // already shown is not set again.
            if (Page != FView->currentPage())
                FView->setCurrentPage(Page);
        });
    });
    on(Short(bar->addAction("Next Page"), ">"), [this] { FView->setCurrentPage(FView->currentPage() + 1); });
    on(Short(bar->addAction("Last Page"), ">|"), [this] { FView->setCurrentPage(FView->pageCount()); });
    bar->addSeparator();
    auto* pages = new QActionGroup(this);
    on(Short(Checkable(bar->addAction("Single Page"), pages, true), "Single"),
       [this] { FView->setSinglePageViewMode(); });
    on(Short(Checkable(bar->addAction("Facing Pages"), pages), "Facing"), [this] { FView->setFacingPagesViewMode(); });
    on(Short(Checkable(bar->addAction("All Pages"), pages), "All"), [this] { FView->setAllPagesViewMode(); });
    bar->addSeparator();
    on(bar->addAction("Page Setup"), [this, toPortrait, toLandscape] {
        PageSetup();
        // Page Setup may have turned the page, so the check mark follows the printer. When
        // PageSetup() throws, this is skipped, and the buttons still match the layout it restored.
        const bool p = FPrinter.pageLayout().orientation() == QPageLayout::Portrait;
        (p ? toPortrait : toLandscape)->setChecked(true);
    });
    FPrint = on(bar->addAction("Print"), [this] {
        // An unset std::function would throw when called, so a window without this callback
        // ignores the click.
        if (OnPrint)
            OnPrint();
    });
    FPrintToFile = on(bar->addAction("Print to File"), [this] {
        if (OnPrintToFile)
            OnPrintToFile();
    });

    connect(FView, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* P) {
        Application->Guard([&] {
            if (OnPaint)
                OnPaint(P);
        });
    });
    connect(FView, &QPrintPreviewWidget::previewChanged, this, [this] {
        if (!FZoom->lineEdit()->isModified()) // not over a factor being typed
            ShowZoom();
        ShowPage();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(FView, 1);
    resize(1100, 760);
    // Matches the Fit Page button, which starts checked.
    FView->fitInView();
    ShowZoom();
    ShowPage();
}

// Setting the text also clears the line edit's modified flag, so previewChanged may refresh the
// box again after a typed factor was taken or refused.
void TPrintPreviewWindow::ShowZoom() { FZoom->setEditText(ZoomText(FView->zoomFactor())); }

void TPrintPreviewWindow::ShowPage()
{
    // Both calls below can change the value: going from 10 pages to 3 while on page 8, setRange()
    // alone moves it to 3. Unblocked, that would steer the view from its own refresh.
    const QSignalBlocker quiet(FPage);
    // Before there are pages the count is 0; the range then stays 1 to 1 instead of turning upside
    // down.
    FPage->setRange(1, std::max(1, FView->pageCount()));
    FPage->setValue(FView->currentPage());
    FPages->setText(QString("/ %1").arg(FView->pageCount()));
}

void TPrintPreviewWindow::PageSetup()
{
    // Copied before the dialog runs, because accepting it writes the new layout straight into the
    // printer.
    const QPageLayout was = FPrinter.pageLayout();
    QPageSetupDialog setup(&FPrinter, this);
    if (setup.exec() != QDialog::Accepted)
        return;
    try {
        CheckRoomToPrint(FPrinter.pageLayout());
    } catch (const EPrinter&) {
        FPrinter.setPageLayout(was); // the page as it was, the preview with it
        throw;
    }
    // Lays the pages out anew, which calls OnPaint again for the changed page.
    FView->updatePreview();
}
