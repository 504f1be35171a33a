#include "platform/forms/PrintPreview_p.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/forms/Application.h"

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
    A->setIconText(Label);
    A->setToolTip(A->text());
    return A;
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
        connect(A, &QAction::triggered, this, [Do = std::move(Do)] { Application->Guard(Do); });
        return A;
    };
    auto* fit = new QActionGroup(this);
    on(Checkable(bar->addAction("Fit Width"), fit), [this] { FView->fitToWidth(); });
    on(Checkable(bar->addAction("Fit Page"), fit, true), [this] { FView->fitInView(); });
    on(Short(bar->addAction("Zoom In"), "+"), [this, fit] {
        if (fit->checkedAction())
            fit->checkedAction()->setChecked(false);
        FView->zoomIn();
    });
    on(Short(bar->addAction("Zoom Out"), "−"), [this, fit] {
        if (fit->checkedAction())
            fit->checkedAction()->setChecked(false);
        FView->zoomOut();
    });
    fit->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    bar->addSeparator();
    auto* orientation = new QActionGroup(this);
    const bool portrait = FPrinter.pageLayout().orientation() == QPageLayout::Portrait;
    QAction* toPortrait =
        on(Checkable(bar->addAction("Portrait"), orientation, portrait), [this] { FView->setPortraitOrientation(); });
    QAction* toLandscape = on(Checkable(bar->addAction("Landscape"), orientation, !portrait),
                              [this] { FView->setLandscapeOrientation(); });
    bar->addSeparator();
    on(Short(bar->addAction("First Page"), "|<"), [this] { FView->setCurrentPage(1); });
    on(Short(bar->addAction("Previous Page"), "<"), [this] { FView->setCurrentPage(FView->currentPage() - 1); });
    auto* page = new QLabel(bar);
    page->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(page);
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
        const bool p = FPrinter.pageLayout().orientation() == QPageLayout::Portrait;
        (p ? toPortrait : toLandscape)->setChecked(true);
    });
    FPrint = on(bar->addAction("Print"), [this] {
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
    connect(FView, &QPrintPreviewWidget::previewChanged, this,
            [this, page] { page->setText(QString("%1 / %2").arg(FView->currentPage()).arg(FView->pageCount())); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(FView, 1);
    resize(1100, 760);
    FView->fitInView();
}

void TPrintPreviewWindow::PageSetup()
{
    QPageSetupDialog setup(&FPrinter, this);
    if (setup.exec() == QDialog::Accepted)
        FView->updatePreview();
}
