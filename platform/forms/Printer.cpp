/*
 * Runs one print document at a time on a shared canvas. BeginDoc picks the target, a system
 * printer or a PDF save, opens a painter on it and binds the canvas to that painter; NewPage moves
 * on, and EndDoc or Abort unbinds the canvas and drops the target. FPrinting marks the span
 * between and guards the calls: a second BeginDoc, or NewPage or EndDoc without a document, throws
 * EPrinter.
 */
#include "platform/forms/Printer.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include "platform/forms/PdfSave_p.h"
#include "platform/graphics/QtGraphics_p.h"

using namespace zvqt;

// While a document is open either printer or pdf is set, and device points to the paint device of
// that one without owning it.
struct TPrinter::Impl {
    std::unique_ptr<QPrinter> printer; // a printer's document
    std::unique_ptr<TPdfSave> pdf;     // or a PDF file's
    QPagedPaintDevice* device = nullptr;
    std::unique_ptr<QPainter> painter;

    // After the painter: the document goes.
    void Close()
    {
        // The painter goes before its device, since a QPainter must not outlive what it paints on.
        painter.reset();
        printer.reset();
        pdf.reset();
        device = nullptr;
    }
};

TPrinter* Printer()
{
    static TPrinter p;
    return &p;
}

TPrinter::TPrinter() : FImpl(std::make_unique<Impl>()), FCanvas(std::make_unique<TCanvas>())
{
    // Index 0 is the first printer in Qt's list; with none installed the index stays -1 and
    // BeginDoc writes a PDF.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        FPrinterIndex = 0;
}

TPrinter::~TPrinter()
{
    if (FPrinting)
        Abort();
}

std::vector<AnsiString> TPrinter::Printers() const
{
    std::vector<AnsiString> v;
    for (const QPrinterInfo& i : QPrinterInfo::availablePrinters())
        v.push_back(FromQString(i.printerName()));
    return v;
}

namespace {
// A4 at the given resolution.
QSize PageSize(int dpi, TPrinterOrientation o)
{
    // Fractions are cut off: at 300 dpi a portrait page is 2480 by 3507 pixels (from 2480.3 and
    // 3507.9).
    const int w = static_cast<int>(210.0 / 25.4 * dpi), h = static_cast<int>(297.0 / 25.4 * dpi);
    return o == poPortrait ? QSize(w, h) : QSize(h, w);
}
} // namespace

int TPrinter::PageWidth() const { return PageSize(FResolution, FOrientation).width(); }
int TPrinter::PageHeight() const { return PageSize(FResolution, FOrientation).height(); }

void TPrinter::SetOrientation(TPrinterOrientation v)
{
    if (FPrinting)
        throw EPrinter("Printing in progress");
    FOrientation = v;
}

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw EPrinter("Printing in progress");
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             FOrientation == poPortrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF());
    const auto printers = QPrinterInfo::availablePrinters();
    // A file name wins over a printer. An index outside the present list also leads here, as
    // printers can go away after it was set.
    if (!FOutputFileName.empty() || FPrinterIndex < 0 || FPrinterIndex >= printers.size()) {
        FImpl->pdf = std::make_unique<TPdfSave>(FOutputFileName, FTitle, layout, FResolution);
        FImpl->device = FImpl->pdf->Writer();
        FLastOutput = FImpl->pdf->FileName();
    } else {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setResolution(FResolution);
        p->setPageLayout(layout);
        // Puts the origin at the paper's corner, so the full A4 size PageSize() gives fits the
        // coordinates.
        p->setFullPage(true);
        p->setDocName(ToQString(FTitle));
        p->setCopyCount(FCopies);
        p->setPrinterName(printers[FPrinterIndex].printerName());
        FLastOutput = FromQString(printers[FPrinterIndex].printerName());
        FImpl->printer = std::move(p);
        FImpl->device = FImpl->printer.get();
    }
    FImpl->painter = std::make_unique<QPainter>();
    // FPrinting is still false here, so after the throw BeginDoc can be called again.
    if (!FImpl->painter->begin(FImpl->device)) {
        FImpl->Close();
        throw EPrinter("Printer selected is not valid");
    }
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
    // Drawn straight onto the page: text stays text and lines stay lines in the output.
    BindCanvasPainter(FCanvas.get(), FImpl->painter.get(), PageSize(FResolution, FOrientation), FResolution);
}

void TPrinter::NewPage()
{
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    // Flushed before the page changes, so that what it sends lands on the page being finished.
    FlushCanvas(FCanvas.get());
    FImpl->device->newPage();
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FlushCanvas(FCanvas.get());
    // The painter's result goes to Commit(), which thus learns whether the drawing ended well.
    const bool ended = FImpl->painter->end();
    BindCanvas(FCanvas.get(), nullptr);
    FPrinting = false;
    if (FImpl->pdf) {
        try {
            FImpl->pdf->Commit(ended);
        } catch (...) {
            // A failed save still releases the document, and FPrinting is already false, so the
            // next BeginDoc works.
            FImpl->Close();
            throw;
        }
    }
    FImpl->Close();
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    FlushCanvas(FCanvas.get());
    BindCanvas(FCanvas.get(), nullptr);
    // Before the painter ends, as ending it would finish the job and hand it to the printer.
    if (FImpl->printer)
        FImpl->printer->abort();
    FImpl->painter->end();
    // An aborted PDF is given up: the file stays as it was.
    FImpl->Close();
    FPrinting = false;
    FAborted = true;
}
