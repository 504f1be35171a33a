#include "platform/forms/Printer.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "platform/core/SafeSave.h"
#include "platform/forms/PdfSave_p.h"
#include "platform/graphics/QtGraphics_p.h"

using namespace zvqt;

struct TPrinter::Impl {
    std::unique_ptr<QPrinter> printer; // a printer's document
    std::unique_ptr<TPdfSave> pdf;     // or a PDF file's
    AnsiString fresh;                  // the PDF's own new file in the temporary folder, if it is one
    QPagedPaintDevice* device = nullptr;
    std::unique_ptr<QPainter> painter;

    // After the painter: the document goes, and a fresh temporary file made for it with it.
    void Close()
    {
        painter.reset();
        printer.reset();
        pdf.reset();
        device = nullptr;
        if (!fresh.empty())
            ::unlink(fresh.c_str());
        fresh.clear();
    }
};

TPrinter* Printer()
{
    static TPrinter p;
    return &p;
}

TPrinter::TPrinter() : FImpl(std::make_unique<Impl>()), FCanvas(std::make_unique<TCanvas>())
{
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

namespace {
// A new file of our own in the temporary folder, "<Title>-XXXXXX.pdf": a fixed name there
// could be another's file or a link planted to one.
AnsiString FreshTemporaryPdf(const AnsiString& Title)
{
    const AnsiString pattern =
        FromQString(QDir::temp().filePath(ToQString((Title.empty() ? AnsiString("document") : Title) + "-XXXXXX.pdf")));
    std::string name = pattern;
    const int file = ::mkstemps(name.data(), 4);
    if (file < 0)
        throw EPrinter("Cannot write file " + pattern + ": " + SaveErrorWhy(errno, true, FromQString(QDir::tempPath())));
    ::close(file);
    return name;
}
} // namespace

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw EPrinter("Printing in progress");
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             FOrientation == poPortrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF());
    const auto printers = QPrinterInfo::availablePrinters();
    if (!FOutputFileName.empty() || FPrinterIndex < 0 || FPrinterIndex >= printers.size()) {
        AnsiString file = FOutputFileName;
        if (file.empty())
            FImpl->fresh = file = FreshTemporaryPdf(FTitle);
        try {
            FImpl->pdf = std::make_unique<TPdfSave>(file, FTitle, layout, FResolution);
        } catch (...) {
            FImpl->Close();
            throw;
        }
        FImpl->device = FImpl->pdf->Writer();
        FLastOutput = file;
    } else {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setResolution(FResolution);
        p->setPageLayout(layout);
        p->setFullPage(true);
        p->setDocName(ToQString(FTitle));
        p->setCopyCount(FCopies);
        p->setPrinterName(printers[FPrinterIndex].printerName());
        FLastOutput = FromQString(printers[FPrinterIndex].printerName());
        FImpl->printer = std::move(p);
        FImpl->device = FImpl->printer.get();
    }
    FImpl->painter = std::make_unique<QPainter>();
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
    FlushCanvas(FCanvas.get());
    FImpl->device->newPage();
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FlushCanvas(FCanvas.get());
    const bool ended = FImpl->painter->end();
    BindCanvas(FCanvas.get(), nullptr);
    FPrinting = false;
    if (FImpl->pdf) {
        try {
            FImpl->pdf->Commit(ended);
        } catch (...) {
            FImpl->Close();
            throw;
        }
        FImpl->fresh.clear(); // the document is in it now
    }
    FImpl->Close();
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    FlushCanvas(FCanvas.get());
    BindCanvas(FCanvas.get(), nullptr);
    if (FImpl->printer)
        FImpl->printer->abort();
    FImpl->painter->end();
    // An aborted PDF is given up: the file stays as it was.
    FImpl->Close();
    FPrinting = false;
    FAborted = true;
}
