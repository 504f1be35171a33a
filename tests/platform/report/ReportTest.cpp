#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/core/Synchronize.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/Timer.h"
#include "platform/graphics/Bitmap.h"
#include "platform/report/Report.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/platform/chart/LogSweepChart.h"
#include "tests/platform/report/GraphReport.h"

namespace {

// The report laid out as the sweep graph lays it out.
struct ReportFixture : ::testing::Test {
    TReport report{nullptr};
    TReportChart* chart = nullptr;
    ReportFixture() { chart = LayOutAsTheSweepGraph(report); }
};

} // namespace

TEST_F(ReportFixture, PrintsToAPdfFile)
{
    const std::string path = TestOutputPath("report.pdf");
    std::remove(path.c_str());
    report.PrintToPdf(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    in.seekg(0, std::ios::end);
    EXPECT_GT(in.tellg(), 10000); // the chart's picture is in it

    EXPECT_THROW(report.PrintToPdf(TestOutputPath("no-such-folder/r.pdf")), EPrinter);
}

// The report's PDF is written whole or not at all: a full disk is refused naming the file and
// the reason, the old file as it was and nothing left beside it; written, another program
// reads it whole. (Without a chart: its picture is drawn by threads a child process lacks.)
TEST(Report, APdfTheDiskCannotHoldIsRefusedAndAWrittenOneReadsWhole)
{
    TReport report{nullptr};
    report.AddLabel("Graph Report", 120, 2, 14);
    report.AddLabel("Print Date :", 200, 10, 10);
    const std::filesystem::path folder = TestDir("report") / "full";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "report.pdf").string();
    const std::string said = InChildProcess([&] {
        if (!SmallDiskOver(folder, "1m"))
            return std::string("cannot be made here");
        WriteBytes(file, "the old report");
        FillDiskOf(folder);
        const std::string error = ErrorOf([&] { report.PrintToPdf(file); });
        std::string left;
        for (const std::string& e : FolderEntries(folder))
            left += " " + e;
        return error + "|" + ReadBytes(file) + "|" + left;
    });
    if (said == "cannot be made here")
        GTEST_SKIP() << "no mount namespace of its own can be made here";
    EXPECT_EQ(said, "EPrinter: Cannot write file " + file + ": the disk is full|the old report| filler report.pdf");

    const std::string written = TestOutputPath("report_whole.pdf");
    report.PrintToPdf(written);
    EXPECT_EQ(PdfReadBack(written).rfind("Pages: 1 | Graph Report Print Date :", 0), 0u) << PdfReadBack(written);
}

// Margins that leave no room on the page, across or down, print no blank page: the PDF is
// refused in words and the old file stays.
TEST_F(ReportFixture, MarginsThatLeaveNoRoomPrintNothing)
{
    const std::string file = TestOutputPath("report_no_room.pdf");
    for (const double margin : {148.5, 105.0, 200.0}) {
        SCOPED_TRACE(margin);
        WriteBytes(file, "the old report");
        report.SetMargin(margin);
        EXPECT_EQ(ErrorOf([&] { report.PrintToPdf(file); }),
                  "EPrinter: The margins leave no room to print on the page");
        EXPECT_TRUE(ReadBytes(file) == "the old report");
    }
}

TEST_F(ReportFixture, PageShowsTheTitleBandAboveTheChart)
{
    TBitmap page;
    report.RenderPage(&page, 96);
    ASSERT_EQ(page.Width(), 1122); // A4 landscape
    ASSERT_EQ(page.Height(), 793);
    auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            const auto* row = static_cast<const unsigned char*>(page.ScanLine(y));
            for (int x = x0; x < x1; ++x)
                n += row[4 * x] < 60 && row[4 * x + 1] < 60 && row[4 * x + 2] < 60;
        }
        return n;
    };
    const double px = 96 / 25.4;
    // "Graph Report" in the band, white where no label is, the black chart below.
    EXPECT_GT(dark(int(125 * px), int(7 * px), int(165 * px), int(14 * px)), 50);
    EXPECT_EQ(dark(int(10 * px), int(7 * px), int(100 * px), int(14 * px)), 0);
    EXPECT_GT(dark(int(20 * px), int(40 * px), int(280 * px), int(180 * px)), 100000);
    const std::string bmp = TestOutputPath("report_page.bmp");
    page.SaveToFile(bmp);
    QImage(QString::fromStdString(bmp)).save(QString::fromStdString(TestOutputPath("report_page.png")));
}

TEST_F(ReportFixture, SecondPreviewWhileOneShowsOpensNothing)
{
    ModalScript::ClearLog();
    int shownWhileOpen = -1;
    TModalAnswer a;
    a.Action = [&](TCustomForm*) {
        EXPECT_TRUE(report.Previewing());
        report.Preview(); // a second click
        shownWhileOpen = static_cast<int>(ModalScript::Log().size());
    };
    ModalScript::Answer(a);
    report.Preview();
    EXPECT_EQ(shownWhileOpen, 1);
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::Log()[0].Kind, TModalKind::Preview);
    EXPECT_FALSE(report.Previewing());

    ModalScript::AnswerCancel();
    report.Preview(); // closed: a new request opens one again
    EXPECT_EQ(ModalScript::Log().size(), 2u);
}

TEST_F(ReportFixture, TimersAndSerialDeliveriesRunWhileThePreviewShows)
{
    // The real preview window this time, closed by a timer of the test once both have run
    // inside it: the timer's ticks, and a call a worker thread hands over as the serial
    // line hands over its events.
    const bool strict = ModalScript::Strict();
    ModalScript::SetStrict(false);
    int ticks = 0, ticksWhilePreviewing = 0;
    bool delivered = false, deliveredWhilePreviewing = false;
    std::thread line;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        ticksWhilePreviewing += report.Previewing();
        if (ticks == 1)
            line = std::thread([&] {
                Synchronize([&] {
                    delivered = true;
                    deliveredWhilePreviewing = report.Previewing();
                });
            });
        if ((delivered && ticks >= 3) || ticks >= 500) // the user closes the window
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && qobject_cast<QDialog*>(w))
                    w->close();
    };
    timer.SetEnabled(true);
    report.Preview();
    timer.SetEnabled(false);
    while (line.joinable() && !delivered)
        CheckSynchronize(10);
    if (line.joinable())
        line.join();
    ModalScript::SetStrict(strict);

    EXPECT_TRUE(deliveredWhilePreviewing);
    EXPECT_GE(ticksWhilePreviewing, 3);
    EXPECT_EQ(ticksWhilePreviewing, ticks); // no tick came before the window or after it
    EXPECT_LT(ticks, 500);                  // closed as soon as both had run
    EXPECT_FALSE(report.Previewing());
}

namespace {

// Light pixels (labels, axes) of Image in the columns [X0, X1) over the rows [Y0, Y1).
int LightIn(const QImage& Image, int X0, int X1, int Y0, int Y1)
{
    int n = 0;
    for (int y = Y0; y < Y1; ++y)
        for (int x = X0; x < X1; ++x) {
            const QColor p = Image.pixelColor(x, y);
            n += p.red() > 100 && p.green() > 100 && p.blue() > 100;
        }
    return n;
}

} // namespace

// The report's chart keeps its tick labels whole on the page as the screen chart does: the
// "1000" at the right end of a logarithmic 1 to 300 kHz sweep ends inside the chart's edge,
// in the page drawn and in the printed PDF.
TEST(ReportChartLabels, LastLabelOfALogarithmicAxisShowsWholeOnThePage)
{
    TReport report(nullptr);
    TReportInnerChart* c = report.AddChart(22)->Chart();
    LogarithmicSweepOf300(c);
    ASSERT_NEAR(c->BottomAxis()->Maximum(), 1000, 1e-9);

    // The chart's right edge at 96 dots per inch, and its rows.
    const double px = 96 / 25.4;
    const int edge = static_cast<int>((297 - 5) * px), top = static_cast<int>((5 + 22) * px) + 2,
              bottom = static_cast<int>((210 - 5) * px) - 2;
    TBitmap page;
    report.RenderPage(&page, 96);
    const std::string bmp = TestOutputPath("report_log_300.bmp");
    page.SaveToFile(bmp);
    const QImage drawn(QString::fromStdString(bmp));
    ASSERT_EQ(drawn.width(), 1122);
    EXPECT_GT(LightIn(drawn, edge - 200, edge, bottom - 40, bottom), 50); // the labels are there
    EXPECT_EQ(LightIn(drawn, edge - 3, edge - 1, top, bottom), 0);

    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup.sh installs it)";
    const std::string pdf = TestOutputPath("report_log_300.pdf"), prefix = TestOutputPath("report_log_300");
    report.PrintToPdf(pdf);
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + prefix + "'").c_str()), 0);
    const QImage printed(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(printed.isNull());
    EXPECT_GT(LightIn(printed, edge - 200, edge, bottom - 40, bottom), 50);
    EXPECT_EQ(LightIn(printed, edge - 3, edge - 1, top, bottom), 0);
}
