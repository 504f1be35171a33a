#include "platform/report/Report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

#include "platform/chart/ChartImpl_p.h"
#include "platform/core/DateTime.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/PageRoom_p.h"
#include "platform/forms/PdfSave_p.h"
#include "platform/forms/PrintDialog_p.h"
#include "platform/forms/PrintPreview_p.h"
#include "platform/graphics/QtGraphics_p.h"

using namespace zvqt;

namespace {
// The page is laid out in units of 1/96 inch, the screen's, so that the chart is drawn
// as it is on the screen whatever the printer's resolution.
constexpr double UnitsPerMm = 96 / 25.4;
// The chart is drawn into a picture this many times finer than a screen pixel.
constexpr int ChartDetail = 3;
} // namespace

struct TReport::Impl {
    // Draws the page on Painter, at Dpi, for the page of Layout (its size and orientation), the
    // report inside Layout's margins.
    static void PaintPage(const TReport* r, QPainter* p, double Dpi, const QPageLayout& Layout)
    {
        p->save();
        p->scale(Dpi / 96.0, Dpi / 96.0);
        const QRectF page = Layout.fullRect(QPageLayout::Millimeter);
        const QMarginsF m = Layout.margins(QPageLayout::Millimeter) * UnitsPerMm;
        const double pageW = page.width() * UnitsPerMm, pageH = page.height() * UnitsPerMm;
        p->fillRect(QRectF(0, 0, pageW, pageH), Qt::white);
        p->translate(m.left(), m.top());
        const double w = pageW - m.left() - m.right(), h = pageH - m.top() - m.bottom();
        if (!RoomToPrint(Layout)) {
            p->restore();
            return; // margins the page cannot hold leave it blank, as the preview shows it
        }
        p->setPen(Qt::black);
        struct Item {
            AnsiString Text;
            double Left, Top;
            int FontSize;
        };
        std::vector<Item> band;
        for (const auto& l : r->FLabels)
            band.push_back({l->Caption, l->Left, l->Top, l->FontSize});
        const AnsiString date = PrintDateText();
        for (const auto& d : r->FDates)
            band.push_back({date, d->Left, d->Top, d->FontSize});
        auto font = [&](int pt) {
            QFont f(ToQString(r->FFontName));
            f.setPixelSize(static_cast<int>(pt * 96.0 / 72.0 + 0.5));
            return f;
        };
        // A band laid out for a wider page (the report's landscape, Portrait chosen for the
        // print) moves left as a whole until it ends at the page's edge, and shrinks only where
        // it is wider than the page: every label and the date stay whole, as laid out.
        double from = w, to = 0;
        for (const Item& i : band) {
            from = std::min(from, i.Left * UnitsPerMm);
            to = std::max(to,
                          i.Left * UnitsPerMm + QFontMetricsF(font(i.FontSize)).horizontalAdvance(ToQString(i.Text)));
        }
        double shift = 0, k = 1;
        if (to > w) {
            shift = std::min(to - w, from);
            if (to - shift > w)
                k = w / (to - from);
        }
        p->save();
        p->scale(k, k);
        p->translate(-shift, 0);
        for (const Item& i : band) {
            const QFont f = font(i.FontSize);
            p->setFont(f);
            p->drawText(QPointF(i.Left * UnitsPerMm, i.Top * UnitsPerMm + QFontMetricsF(f).ascent()),
                        ToQString(i.Text));
        }
        p->restore();
        p->drawLine(QPointF(0, r->FBandHeight * UnitsPerMm), QPointF(w, r->FBandHeight * UnitsPerMm));
        for (const TReportChart* c : r->FCharts) {
            const double top = c->Top * UnitsPerMm;
            const QRectF target(0, top, w, h - top);
            QImage img(static_cast<int>(target.width() * ChartDetail), static_cast<int>(target.height() * ChartDetail),
                       QImage::Format_RGB32);
            img.fill(Qt::white);
            {
                QPainter ip(&img);
                ip.setRenderHint(QPainter::Antialiasing);
                ip.scale(ChartDetail, ChartDetail);
                zvchart::ChartImplOf(c->Chart())->Render(&ip, QRectF(0, 0, target.width(), target.height()));
            }
            p->drawImage(target, img);
        }
        p->restore();
    }

    // The report's own page: A4 in its orientation, with its margins (in millimetres, which
    // Page Setup then shows).
    static QPageLayout OwnLayout(const TReport* r)
    {
        return QPageLayout(QPageSize(QPageSize::A4),
                           r->FOrientation == roLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(r->FMargin, r->FMargin, r->FMargin, r->FMargin), QPageLayout::Millimeter);
    }

    // The printer draws on the whole page (set after the layout, which would set it back): the
    // report keeps the margins set up for the printer itself.
    static void SetUp(const TReport* r, QPrinter& pr)
    {
        pr.setPageLayout(OwnLayout(r));
        pr.setFullPage(true);
        pr.setDocName("Report");
    }

    static void Print(const TReport* r, QPrinter& pr)
    {
        CheckRoomToPrint(pr.pageLayout());
        QPainter p;
        if (!p.begin(&pr))
            throw EPrinter("Printer selected is not valid");
        PaintPage(r, &p, pr.resolution(), pr.pageLayout());
        p.end();
    }

    // The page of Layout into the file; its margins are drawn as the report's, on a PDF page of
    // the whole paper.
    static void PrintToPdf(const TReport* r, const AnsiString& FileName, const QPageLayout& Layout, int Dpi)
    {
        if (NamesNoFile(FileName))
            throw EPrinter("No file name was given for the PDF");
        CheckRoomToPrint(Layout);
        QPageLayout paper = Layout;
        paper.setMargins(QMarginsF());
        TPdfSave save(FileName, "Report", paper, Dpi);
        QPainter p;
        if (!p.begin(save.Writer()))
            throw EPrinter("Printer selected is not valid");
        PaintPage(r, &p, Dpi, Layout);
        save.Commit(p.end());
    }

    // Print: the system's print dialog for Printer, then the page to the printer chosen (a file
    // Qt's dialog chose after all goes through the one save): true once printed, false when the
    // user cancelled.
    static bool PrintChosen(const TReport* r, QPrinter& Printer, QWidget* Parent)
    {
        const TPrintChoice choice = ExecPrinterDialog(Printer, Parent);
        if (!choice.Accepted)
            return false;
        if (choice.ToFile)
            return PrintToFileNamed(r, PrintFileOf(choice), Printer);
        Print(r, Printer);
        return true;
    }

    // Print to File: the page as Printer's page is set up, into the file the user chose.
    static bool PrintToFile(const TReport* r, const QPrinter& Printer)
    {
        return PrintToFileNamed(r, ChoosePrintFile(), Printer);
    }

    static bool PrintToFileNamed(const TReport* r, const AnsiString& FileName, const QPrinter& Printer)
    {
        if (FileName.empty())
            return false; // cancelled
        PrintToPdf(r, FileName, Printer.pageLayout(), Printer.resolution());
        return true;
    }
};

TReportChart::TReportChart(TComponent* AOwner) : TComponent(AOwner), FChart(new TReportInnerChart(this)) {}

TReport::TReport(TComponent* AOwner) : TComponent(AOwner) {}
TReport::~TReport() = default;

TReportLabel* TReport::AddLabel(const AnsiString& Caption, double Left, double Top, int FontSize)
{
    FLabels.push_back(std::make_unique<TReportLabel>(TReportLabel{Caption, Left, Top, FontSize}));
    return FLabels.back().get();
}

TReportSysData* TReport::AddPrintDate(double Left, double Top, int FontSize)
{
    FDates.push_back(std::make_unique<TReportSysData>(TReportSysData{Left, Top, FontSize}));
    return FDates.back().get();
}

TReportChart* TReport::AddChart(double Top)
{
    auto* c = new TReportChart(this);
    c->Top = Top;
    FCharts.push_back(c);
    return c;
}

AnsiString TReport::PrintDateText() { return DateTimeToStr(Now()); }

void TReport::Preview()
{
    if (FPreviewing)
        return;
    FPreviewing = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{FPreviewing};
    TModalRequest req;
    req.Kind = TModalKind::Preview;
    req.Caption = "Print Preview";
    TModalAnswer cancel;
    TModalAnswer ans = ModalScript::Run(
        req,
        [this] {
            QPrinter pr(QPrinter::HighResolution);
            Impl::SetUp(this, pr);
            TPrintPreviewWindow dlg(pr, "Print Preview");
            dlg.OnPaint = [this](QPrinter* p) {
                QPainter painter(p);
                Impl::PaintPage(this, &painter, p->resolution(), p->pageLayout());
            };
            // Printed, the preview closes; the box of a page that could not be printed comes
            // over it, and it stays open.
            dlg.OnPrint = [this, &pr, &dlg] {
                if (Impl::PrintChosen(this, pr, &dlg))
                    dlg.accept();
            };
            dlg.OnPrintToFile = [this, &pr, &dlg] {
                if (Impl::PrintToFile(this, pr))
                    dlg.accept();
            };
            dlg.exec(); // a nested loop: timers and serial events go on meanwhile
            return TModalAnswer{};
        },
        cancel);
    if (ans.Action)
        ans.Action(nullptr); // a test acts while the preview "shows"
}

void TReport::Print()
{
    QPrinter pr(QPrinter::HighResolution);
    Impl::SetUp(this, pr);
    Impl::PrintChosen(this, pr, nullptr);
}

void TReport::PrintToPdf(const AnsiString& FileName) { Impl::PrintToPdf(this, FileName, Impl::OwnLayout(this), 300); }

void TReport::RenderPage(TBitmap* Bitmap, int Dpi)
{
    const QPageLayout layout = Impl::OwnLayout(this);
    const QSizeF page = layout.fullRect(QPageLayout::Millimeter).size();
    Bitmap->SetSize(static_cast<int>(page.width() / 25.4 * Dpi), static_cast<int>(page.height() / 25.4 * Dpi));
    QImage& img = BitmapImage(Bitmap);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        Impl::PaintPage(this, &p, Dpi, layout);
    }
    Bitmap->Changed();
}
