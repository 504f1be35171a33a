// Printing: print units, column sizing and bands, rows on pages, page events, the print
// entry points, and a multi-page, multi-band grid printed to PDF and turned into PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "components/grid/Ravgrid.h"
#include "platform/forms/Image.h"
#include "platform/forms/Printer.h"
#include "platform/forms/Render.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/components/grid/GridTestSupport.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

namespace {

// A preview target of 378 screen pixels is 1000 print units (0.1 mm) each way.
constexpr int kTargetPx = 378;
// Side of the preview page in print units. At 96 pixels per inch, 378 * 254 / 96 gives 1000.1, cut
// to 1000.
constexpr int kPage = 1000;

// Fixed sizes so that pages do not depend on font metrics: columns 300 wide (no
// spacing), rows 90 high (80 plus an eighth), a header of 100 and a footer of about
// 100, so eight rows fit on a page and three columns in a band.
void FixedLayout(TRavArodozIdad& g)
{
    TPrintSettings* s = g.PrintSettings();
    s->SetUseFixedWidth(true);
    s->SetFixedWidth(300);
    s->SetUseFixedHeight(true);
    s->SetFixedHeight(80);
    s->SetHeaderSize(100);
    s->SetFooterSize(96);
    // One-point text stays far below the fixed sizes, so no font metric can move a page break.
    s->Font()->SetSize(1);
    s->HeaderFont()->SetSize(1);
    s->FooterFont()->SetSize(1);
}

// "0-2,5" from a set of numbers.
std::string Ranges(const std::set<int>& v)
{
    std::string out;
    // The loop header has no step, because the inner while moves the iterator past each run. For
    // {0,1,2,5} the first round takes a=0, raises b to 2 and stops at 5, giving "0-2"; the second
    // adds ",5". This relies on the set being sorted and free of duplicates.
    for (auto it = v.begin(); it != v.end();) {
        const int a = *it;
        int b = a;
        while (++it != v.end() && *it == b + 1)
            ++b;
        out += (out.empty() ? "" : ",") + std::to_string(a) + (b != a ? "-" + std::to_string(b) : "");
    }
    return out;
}

// Previews every page in turn and describes what each shows: "c0-2 r0-7".
std::vector<std::string> PagesOf(TRavArodozIdad& g, bool SelectedOnly = false)
{
    std::set<int> cols, rows;
    // The draw event reports each cell as it is printed, which shows what landed on the page
    // without looking at pixels. The handler refers to local sets, so it has to be removed before
    // this function returns.
    g.OnCustomCellDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, const TRect&, bool Printing) {
        EXPECT_TRUE(Printing);
        cols.insert(ACol);
        rows.insert(ARow);
    };
    TBitmap bmp;
    bmp.SetSize(kTargetPx, kTargetPx);
    const TRect target(0, 0, kTargetPx, kTargetPx);
    std::vector<std::string> pages;
    // The upper bound ends the loop even if the page count never falls below the page asked for.
    for (int page = 1; page < 50; ++page) {
        // The sets gather one page at a time; left uncleared, page 2 would also list the cells of
        // page 1.
        cols.clear();
        rows.clear();
        g.SetPreviewPage(page);
        if (SelectedOnly)
            g.PrintPreviewSelectedRows(bmp.Canvas(), target);
        else
            g.PrintPreview(bmp.Canvas(), target);
        // The page count is known only after a preview, so the loop asks for one page too many and
        // drops it: with three pages, the fourth round ends here before anything is added.
        if (page > g.PrintPageCount())
            break;
        pages.push_back("c" + Ranges(cols) + " r" + Ranges(rows));
    }
    g.OnCustomCellDraw = nullptr;
    return pages;
}

int PdfPageCount(const std::string& File)
{
    // Binary mode keeps the bytes as they are, without line end translation.
    std::ifstream f(File, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string pdf = ss.str();
    // Page objects say "/Type /Page", while the nodes of the page tree say "/Type /Pages".
    // Refusing an s after the name keeps the tree nodes out of the count.
    const std::regex page("/Type\\s*/Page[^s]");
    return int(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// Call this before Print: it points the shared printer at the file, and that setting lasts until
// the next call. Removing an old file first means that a file found afterwards was written by this
// print.
std::string PdfPath(const std::string& Name)
{
    const std::string path = TestOutputPath(Name);
    std::filesystem::remove(path);
    Printer()->SetOutputFileName(path);
    return path;
}

} // namespace

TEST(GridPrintUnits, FontMappingAndSettingsDefaults)
{
    auto g = MakeGrid(3, 3);
    struct Case {
        int points, height;
    };
    // A point is 254/72 print units, so 10 points are 35.28, cut to 35. The sign is negative, as
    // font heights are when they mean the character height without the leading.
    for (const Case& c : {Case{10, -35}, Case{8, -28}, Case{12, -42}, Case{72, -254}, Case{0, 0}})
        EXPECT_EQ(g->MapFontHeight(c.points), c.height) << c.points;
    // The way back uses the same pairs with height as input, and it also cuts: 35 * 72 / 254 is
    // 9.92 and gives 9, 36 gives 10. A size of 10 sent through both functions therefore comes back
    // as 9.
    for (const Case& c : {Case{9, 35}, Case{10, 36}, Case{72, 254}, Case{0, 0}})
        EXPECT_EQ(g->MapFontSize(c.height), c.points) << c.height;
    EXPECT_EQ(g->PrintSettings()->PageNumSep(), "/");
    EXPECT_EQ(g->PrintSettings()->DateFormat(), "dd/mm/yyyy");
    EXPECT_EQ(g->PrintFontScale(), 1.0);

    TFont f;
    f.SetName("DejaVu Sans");
    // SetFont copies the font, so renaming f afterwards must not reach the settings.
    g->PrintSettings()->SetFont(&f);
    f.SetName("Other");
    EXPECT_EQ(g->PrintSettings()->Font()->Name(), "DejaVu Sans");
}

// Column widths and offsets answer for every column of the grid, however many.
TEST(GridPrintUnits, ColumnArraysCoverTheGrid)
{
    auto g = MakeGrid(600, 2);
    FixedLayout(*g);
    TBitmap bmp;
    bmp.SetSize(kTargetPx, kTargetPx);
    // Widths and offsets exist only after a layout, and a preview is the shortest way to get one.
    // Page 1 holds three columns, yet the layout measures all 600.
    g->PrintPreview(bmp.Canvas(), TRect(0, 0, kTargetPx, kTargetPx));
    EXPECT_EQ(g->GetPrintColWidth(599), 300);
    EXPECT_EQ(g->GetPrintColWidth(512), 300);
    // The valid indexes are 0 to 599; these are the nearest ones outside at either end.
    for (int bad : {-1, 600})
        EXPECT_THROW(g->GetPrintColWidth(bad), VEvoRaraVedad) << bad;
    EXPECT_THROW(g->GetPrintColOffset(600), VEvoRaraVedad);
    // Here only the message matters. The loop above has already shown that 600 throws, so this
    // block needs no failure for the case that nothing is raised.
    try {
        g->GetPrintColWidth(600);
    } catch (const VEvoRaraVedad& e) {
        EXPECT_STREQ(e.what(), "Columns is not in valid range");
    }
}

TEST(GridPrintLayout, ColumnWidthsFitToPage)
{
    // The fit mode, the number of columns and the expected width of a column after fitting.
    struct Case {
        TFitToPage fit;
        int cols, width;
    };
    // Page 1000 wide, columns 300: three fill 900, five need 1500.
    for (const Case& c : {Case{fpNever, 5, 300}, Case{fpAlways, 3, 333}, Case{fpAlways, 5, 200},
                          Case{fpShrink, 3, 300}, Case{fpShrink, 5, 200}, Case{fpGrow, 3, 333},
                          Case{fpGrow, 5, 300}}) {
        auto g = MakeGrid(c.cols, 2);
        FixedLayout(*g);
        g->PrintSettings()->SetFitToPage(c.fit);
        TBitmap bmp;
        bmp.SetSize(kTargetPx, kTargetPx);
        g->PrintPreview(bmp.Canvas(), TRect(0, 0, kTargetPx, kTargetPx));
        // The factor is the page width over the total of the columns. Three columns give 1000/900
        // and 300 becomes 333; five give 1000/1500 and 300 becomes 200. Shrinking ignores factors
        // above 1 and growing ignores those below, so the other two cases keep 300.
        EXPECT_EQ(g->GetPrintColWidth(0), c.width) << c.fit << " " << c.cols;
    }
    // A custom fit asks the application, which may refuse it.
    auto g = MakeGrid(3, 2);
    FixedLayout(*g);
    g->PrintSettings()->SetFitToPage(fpCustom);
    double asked = 0;
    // K arrives holding the factor that would fill the page. Refusing it leaves the columns at
    // their own width.
    g->OnFitToPage = [&](TObject*, double& K, bool& Allow) {
        asked = K;
        Allow = false;
    };
    TBitmap bmp;
    bmp.SetSize(kTargetPx, kTargetPx);
    g->PrintPreview(bmp.Canvas(), TRect(0, 0, kTargetPx, kTargetPx));
    // The start value of 0 cannot pass this check, so it also shows that the event was raised.
    EXPECT_NEAR(asked, 1000.0 / 900.0, 1e-9);
    EXPECT_EQ(g->GetPrintColWidth(0), 300);
}

TEST(GridPrintLayout, ColumnOffsets)
{
    // Left-aligned columns start at the margin. Centred ones share the free room equally and
    // ignore the margin: two columns take 600, so the first starts at (1000 - 600) / 2 = 200, with
    // or without the left size of 50.
    struct Case {
        bool centered;
        int leftSize, cols;
        std::vector<int> offsets;
    };
    for (const Case& c : {Case{false, 0, 2, {0, 300}}, Case{false, 50, 2, {50, 350}},
                          Case{true, 50, 2, {200, 500}}, Case{true, 0, 3, {50, 350, 650}}}) {
        auto g = MakeGrid(c.cols, 2);
        FixedLayout(*g);
        g->PrintSettings()->SetCentered(c.centered);
        g->PrintSettings()->SetLeftSize(c.leftSize);
        TBitmap bmp;
        bmp.SetSize(kTargetPx, kTargetPx);
        g->PrintPreview(bmp.Canvas(), TRect(0, 0, kTargetPx, kTargetPx));
        for (int col = 0; col < c.cols; ++col)
            EXPECT_EQ(g->GetPrintColOffset(col), c.offsets[size_t(col)]) << c.centered << c.leftSize << " " << col;
    }
}

// Which columns and rows land on which page.
TEST(GridPrintLayout, RowsAndColumnsOnPages)
{
    // The grid and its settings, and the expected text from PagesOf for each page in turn.
    struct Case {
        const char* name;
        int cols, rows, fixedRows, fixedCols;
        bool repeatRows, repeatCols;
        int leftSize, fixedWidth;
        std::vector<std::string> pages;
    };
    // Header and footer leave about 800 units, and 800 / 90 gives eight rows. A repeated header
    // row uses one of the eight places from page 2 on, so that page takes rows 8-14. A left margin
    // of 150 leaves 850, enough for two columns. A column too wide for the page still gets a band
    // of its own. The pages of one band all come before the next band.
    const Case cases[] = {
        {"one page", 3, 8, 0, 0, false, false, 0, 300, {"c0-2 r0-7"}},
        {"rows over three pages", 3, 20, 0, 0, false, false, 0, 300, {"c0-2 r0-7", "c0-2 r8-15", "c0-2 r16-19"}},
        {"header row repeated", 3, 20, 1, 0, true, false, 0, 300, {"c0-2 r0-7", "c0-2 r0,8-14", "c0-2 r0,15-19"}},
        {"header row not repeated", 3, 20, 1, 0, false, false, 0, 300,
         {"c0-2 r0-7", "c0-2 r8-15", "c0-2 r16-19"}},
        {"three bands", 7, 5, 0, 0, false, false, 0, 300, {"c0-2 r0-4", "c3-5 r0-4", "c6 r0-4"}},
        {"fixed column repeated", 7, 5, 0, 1, false, true, 0, 300, {"c0-2 r0-4", "c0,3-4 r0-4", "c0,5-6 r0-4"}},
        {"bands of pages", 5, 12, 1, 1, true, true, 0, 300,
         {"c0-2 r0-7", "c0-2 r0,8-11", "c0,3-4 r0-7", "c0,3-4 r0,8-11"}},
        {"left margin counts", 4, 2, 0, 0, false, false, 150, 300, {"c0-1 r0-1", "c2-3 r0-1"}},
        {"column wider than the page", 2, 2, 0, 0, false, false, 0, 1500, {"c0 r0-1", "c1 r0-1"}},
    };
    for (const Case& c : cases) {
        auto g = MakeGrid(c.cols, c.rows, c.fixedRows, c.fixedCols);
        FixedLayout(*g);
        g->PrintSettings()->SetRepeatFixedRows(c.repeatRows);
        g->PrintSettings()->SetRepeatFixedCols(c.repeatCols);
        g->PrintSettings()->SetLeftSize(c.leftSize);
        // Comes after FixedLayout, which would set the width back to 300.
        g->PrintSettings()->SetFixedWidth(c.fixedWidth);
        EXPECT_EQ(PagesOf(*g), c.pages) << c.name;
    }
}

TEST(GridPrintLayout, ForcedBreaksAndSelectedRows)
{
    auto g = MakeGrid(2, 12, 0);
    FixedLayout(*g);
    // Setting NewPage starts a new page before the row asked about. Rows 4-11 are then exactly the
    // eight that fit.
    g->OnPrintNewPage = [](TObject*, int ARow, bool& NewPage) { NewPage = ARow == 4; };
    EXPECT_EQ(PagesOf(*g), (std::vector<std::string>{"c0-1 r0-3", "c0-1 r4-11"}));
    g->OnPrintNewPage = nullptr;

    // The arguments are two columns and then two rows: columns 0-1, rows 5-9.
    g->SelectRange(0, 1, 5, 9);
    EXPECT_EQ(PagesOf(*g, true), (std::vector<std::string>{"c0-1 r5-9"}));
    g->MouseActions()->SetDisjunctRowSelect(true);
    // Clears the selection first, so that the rows set below are the only ones chosen.
    g->ClearRowSelect();
    for (int r : {1, 3, 10})
        g->SetRowSelect(r, true);
    // The rows between the chosen ones take no room, so three scattered rows share a page.
    EXPECT_EQ(PagesOf(*g, true), (std::vector<std::string>{"c0-1 r1,3,10"}));
}

// Counting draws nothing and raises no page events; each drawn page is announced with
// its own number, also the first page of a later band.
TEST(GridPrintLayout, PageEvents)
{
    // Five columns make two bands (0-2 and 3-4) and twelve rows make two pages (eight and four),
    // four pages in all.
    auto g = MakeGrid(5, 12, 0);
    FixedLayout(*g);
    std::vector<int> announced, done;
    g->OnPrintPage = [&](TObject*, TCanvas*, int PageNr, int XSize, int YSize) {
        announced.push_back(PageNr);
        EXPECT_EQ(XSize, kPage);
        EXPECT_EQ(YSize, kPage);
    };
    g->OnPrintPageDone = [&](TObject*, TCanvas*, int LastRow, int, int LastPage, int, int) {
        // Packs two numbers into one: page index 1 ending before row 12 becomes 112.
        done.push_back(LastPage * 100 + LastRow);
    };
    TBitmap bmp;
    bmp.SetSize(kTargetPx, kTargetPx);
    const TRect target(0, 0, kTargetPx, kTargetPx);
    g->SetPreviewPage(1);
    // BuildPages is called directly here, so the test sets the range and target itself. The range
    // is left, top, right, bottom, with the last column and row included.
    g->SetPrintRange(TGridRect{0, 0, 4, 11});
    g->SetPreviewRect(target);
    EXPECT_EQ(g->BuildPages(bmp.Canvas(), prCalcPreview, -1, false), 4);
    EXPECT_TRUE(announced.empty());
    for (int page = 1; page <= 4; ++page) {
        g->SetPreviewPage(page);
        g->PrintPreview(bmp.Canvas(), target);
    }
    // Each number appears once. If the pass that counts pages inside a preview raised the event
    // too, numbers would repeat here.
    EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4}));
    // Page index and the row after the page: 0 and 1 end at row 8, 2 and 3 at the end.
    EXPECT_EQ(done, (std::vector<int>{8, 112, 208, 312}));
}

// Seventy rows of 90 units give three A4 pages of 30, 30 and 10 rows.
TEST(GridPrintEntry, PrintStartChoosesThePages)
{
    // An A4 page is 2970 high. Less about 200 for header and footer, 2770 / 90 gives 30 rows.
    auto g = MakeGrid(3, 70, 0);
    FixedLayout(*g);
    std::vector<int> started, printed;
    // From and To arrive as the full range and are passed by reference. Raising From to 2 leaves
    // To at 3, so page 1 is skipped.
    g->OnPrintStart = [&](TObject*, int Pages, int& From, int& To) {
        started = {Pages, From, To};
        From = 2;
    };
    g->OnPrintPage = [&](TObject*, TCanvas*, int PageNr, int, int) { printed.push_back(PageNr); };
    const std::string pdf = PdfPath("grid_print_pages_2_3.pdf");
    g->Print();
    EXPECT_EQ(started, (std::vector<int>{3, 1, 3}));
    // Pages keep their numbers within the whole document: the first sheet printed is still page 2.
    EXPECT_EQ(printed, (std::vector<int>{2, 3}));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    // The count covers the laid-out document, not the two pages that were printed.
    EXPECT_EQ(g->PrintPageCount(), 3);

    // Leaving no pages cancels before a document is begun.
    for (auto cancel : {std::pair{1, 0}, std::pair{0, 2}, std::pair{3, 2}}) {
        // PdfPath deletes the file left by the previous round, so finding none means that this
        // round began no document.
        const std::string none = PdfPath("grid_print_cancelled.pdf");
        // The three pairs are an end below the start, a start below 1, and a start behind the end
        // that looks valid number by number.
        g->OnPrintStart = [&](TObject*, int, int& From, int& To) { From = cancel.first, To = cancel.second; };
        g->Print();
        EXPECT_FALSE(std::filesystem::exists(none)) << cancel.first << "-" << cancel.second;
    }
}

// Without a counting pass every page is still printed.
TEST(GridPrintEntry, WithoutPageCountPrintsEveryPage)
{
    auto g = MakeGrid(3, 70, 0);
    FixedLayout(*g);
    g->PrintWithoutPageCount = true;
    // Starts at -1 because 0 is the expected answer: with no counting pass the event is told 0
    // pages, and the test must see that it was raised at all.
    int told = -1;
    g->OnPrintStart = [&](TObject*, int Pages, int&, int&) { told = Pages; };
    const std::string pdf = PdfPath("grid_print_uncounted.pdf");
    g->Print();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(PdfPageCount(pdf), 3);
    // After printing, the number is known from the pages that were made.
    EXPECT_EQ(g->PrintPageCount(), 3);
}

TEST(GridPrintEntry, PreviewDrawsTheChosenPage)
{
    auto g = MakeGrid(3, 20, 0);
    FixedLayout(*g);
    std::vector<int> pages;
    g->OnPrintPage = [&](TObject*, TCanvas*, int PageNr, int, int) { pages.push_back(PageNr); };
    TBitmap bmp;
    bmp.SetSize(kTargetPx, kTargetPx);
    g->SetPreviewPage(2);
    g->PrintPreview(bmp.Canvas(), TRect(0, 0, kTargetPx, kTargetPx));
    // The chosen page stays chosen from one preview to the next, and each preview announces it
    // once.
    g->PrintPreview(bmp.Canvas(), TRect(0, 0, kTargetPx, kTargetPx));
    EXPECT_EQ(pages, (std::vector<int>{2, 2}));
    EXPECT_EQ(g->PrintPageCount(), 3);

    // PrintDraw: page 1 sized to the rectangle, whatever page the preview was on.
    pages.clear();
    int width = 0;
    g->OnPrintPage = [&](TObject*, TCanvas*, int PageNr, int XSize, int) {
        pages.push_back(PageNr);
        width = XSize;
    };
    g->PrintDraw(bmp.Canvas(), TRect(0, 0, kTargetPx / 2, kTargetPx));
    EXPECT_EQ(pages, (std::vector<int>{1}));
    // Half the target is 189 pixels, and 189 * 254 / 96 gives 500 units, so the page follows the
    // rectangle and not the bitmap.
    EXPECT_EQ(width, 500);
    // The page is white where no cell is drawn, and the cells were drawn on it.
    EXPECT_EQ(bmp.Canvas()->Pixels(kTargetPx / 2 - 2, kTargetPx - 2), clWhite);
}

// A grid of two bands with repeated header row and column, title, date and page
// numbers, borders, colours and a check box, printed to PDF and turned into PNGs.
TEST(GridPrintEntry, MultiBandGridToPdfAndPng)
{
    auto g = MakeGrid(12, 80, 1, 1);
    g->Font()->SetName("DejaVu Sans");
    // Column 0 and row 0 are the fixed ones and hold headings, so data starts at 1 both ways.
    for (int c = 1; c < 12; ++c)
        g->SetCellEx(c, 0, "Column " + std::to_string(c));
    for (int r = 1; r < 80; ++r) {
        g->SetCellEx(0, r, "Step " + std::to_string(r));
        // The number holds both row and column, such as 3002.25 for row 3, column 2, so a
        // misplaced cell can be recognised on the printed page.
        for (int c = 1; c < 12; ++c)
            g->SetCellEx(c, r, std::to_string(r * 1000 + c) + ".25 Ohm");
    }
    g->SetColors(2, 3, clYellow);
    g->SetFontColors(3, 4, clRed);
    g->SetAlignments(4, 5, taRightJustify);
    g->AddCheckBox(1, 6, true, false);
    TPrintSettings* s = g->PrintSettings();
    s->Font()->SetName("DejaVu Sans");
    s->Font()->SetSize(10);
    s->HeaderFont()->SetName("DejaVu Sans");
    s->HeaderFont()->SetSize(12);
    s->FooterFont()->SetName("DejaVu Sans");
    s->FooterFont()->SetSize(9);
    s->SetTitle(ppTopCenter);
    s->SetTitleText("Sweep results");
    s->SetDate(ppTopLeft);
    s->SetPageNr(ppBottomRight);
    s->SetPagePrefix("Page");
    s->SetBorders(pbSingle);
    s->SetRepeatFixedRows(true);
    s->SetRepeatFixedCols(true);
    // Lets cell graphics, here the check box, reach the paper.
    s->SetPrintGraphics(true);
    s->SetHeaderSize(100);
    s->SetFooterSize(100);
    s->SetLeftSize(100);
    s->SetRightSize(100);
    s->SetTitleSpacing(50);
    s->SetJobName("Grid print");

    const std::string pdf = PdfPath("grid_print_bands.pdf");
    std::vector<int> announced;
    g->OnPrintPage = [&](TObject*, TCanvas*, int PageNr, int, int) { announced.push_back(PageNr); };
    g->Print();
    const int pages = g->PrintPageCount();
    // Two bands, and 80 rows need more than one page in each.
    EXPECT_GE(pages, 4);
    EXPECT_EQ(pages % 2, 0) << "two bands of equal page counts";
    // Stops the test here on a mismatch, since the PNG count below relies on the same PDF.
    ASSERT_EQ(PdfPageCount(pdf), pages);
    std::vector<int> expected;
    for (int p = 1; p <= pages; ++p)
        expected.push_back(p);
    // Page numbers run through both bands without starting again at 1.
    EXPECT_EQ(announced, expected);

    // The second band starts with the repeated fixed column.
    EXPECT_EQ(g->PrintState().BandLastCol, 11);
    // The state still describes the last band printed, so offsets can be compared after Print has
    // returned. Column 0 lies left of the band's own first column.
    EXPECT_LT(g->GetPrintColOffset(0), g->GetPrintColOffset(g->PrintState().BandFirstCol));

    // The same page as a preview on a screen image.
    TImage image(nullptr);
    // 420 by 594 has the proportions of an A4 sheet.
    image.SetBounds(0, 0, 420, 594);
    // The preview is drawn straight into the picture's bitmap, so saving the control saves the
    // page.
    TBitmap* preview = image.Picture()->Bitmap();
    preview->SetSize(420, 594);
    g->SetPreviewPage(3);
    g->PrintPreview(preview->Canvas(), TRect(0, 0, 420, 594));
    EXPECT_TRUE(SaveControlToPng(&image, TestOutputPath("grid_print_preview_page3.png")));

    // The shell lookup returns non-zero when the tool is not installed. It comes after the PDF
    // checks, so those have run even where the PNG part is skipped.
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup.sh installs it)";
    const std::string prefix = TestOutputPath("grid_print_bands_page");
    const auto folder = std::filesystem::path(prefix).parent_path();
    // The prefix keeps other output in the folder, such as the preview image saved above, out of
    // both the deletion and the count.
    auto isPage = [](const std::filesystem::path& f) {
        return f.filename().string().starts_with("grid_print_bands_page") && f.extension() == ".png";
    };
    // Pages left by an earlier, longer run would otherwise be counted as pages of this one.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (isPage(e.path()))
            std::filesystem::remove(e.path());
    // The quotes keep paths with spaces in one piece for the shell.
    ASSERT_EQ(std::system(("pdftoppm -r 60 -png '" + pdf + "' '" + prefix + "'").c_str()), 0);
    int pngs = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        pngs += isPage(e.path());
    EXPECT_EQ(pngs, pages);
}

namespace {

// A grid printed with a real font: DejaVu Sans 10 points.
std::unique_ptr<TRavArodozIdad> TextGrid(int Cols, int Rows)
{
    auto g = MakeGrid(Cols, Rows, 0);
    // Has to come before the font loop, because it sets the three fonts to one point. The fixed
    // widths and heights stay on until a test switches them off.
    FixedLayout(*g);
    for (TFont* f : {g->PrintSettings()->Font(), g->PrintSettings()->HeaderFont(), g->PrintSettings()->FooterFont()}) {
        f->SetName("DejaVu Sans");
        f->SetSize(10);
    }
    return g;
}

// Both members use print units, so a cell's rectangle can be used directly as pixel coordinates in
// Page. Page stays null if the page-done event is never raised.
struct TPrintedPage {
    std::map<std::pair<int, int>, TRect> Cells; // as handed to the custom-draw event
    std::unique_ptr<TBitmap> Page;               // one pixel per 0.1 mm
};

// Previews page 1 and keeps a copy of the page and where each cell went.
TPrintedPage PrintedPage(TRavArodozIdad& g)
{
    TPrintedPage out;
    g.OnCustomCellDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, const TRect& R, bool) {
        out.Cells[{ACol, ARow}] = R;
    };
    // The page is copied in this event because here it still has its full size; the preview target
    // holds only 378 pixels each way.
    g.OnPrintPageDone = [&](TObject*, TCanvas* cv, int, int, int, int XSize, int YSize) {
        out.Page = std::make_unique<TBitmap>();
        out.Page->SetSize(XSize, YSize);
        out.Page->Canvas()->CopyRect(TRect(0, 0, XSize, YSize), cv, TRect(0, 0, XSize, YSize));
    };
    TBitmap bmp;
    bmp.SetSize(kTargetPx, kTargetPx);
    g.SetPreviewPage(1);
    g.PrintPreview(bmp.Canvas(), TRect(0, 0, kTargetPx, kTargetPx));
    // Both handlers refer to the local result and must not outlive this call. A handler that a
    // test had set for either event is replaced as well.
    g.OnCustomCellDraw = nullptr;
    g.OnPrintPageDone = nullptr;
    return out;
}

// Dark means an average channel value below 128. Pure red adds up to 255 and so counts as dark,
// which matters when ink is measured beside a red graphic.
bool Dark(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 384; }

// The box around the dark pixels inside R (empty when there are none).
TRect Ink(TBitmap& Page, const TRect& R)
{
    // An inside-out box: the first dark pixel replaces all four sides, and a left side still at
    // INT_MAX means there was none.
    TRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            if (Dark(Page.Canvas()->Pixels(x, y))) {
                // Right and Bottom lie one past the last dark pixel, so Width and Height count
                // pixels.
                ink = TRect(std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                            std::max(ink.Bottom, y + 1));
            }
    return ink.Left == INT_MAX ? TRect() : ink;
}

// A line of the pen crosses the point (within the pen's width).
bool LineAt(TBitmap& Page, int X, int Y)
{
    // Looks along a small cross, two pixels each way, so a line of either direction is found even
    // if it lies slightly beside the point.
    for (int d = -2; d <= 2; ++d)
        if (Dark(Page.Canvas()->Pixels(X + d, Y)) || Dark(Page.Canvas()->Pixels(X, Y + d)))
            return true;
    return false;
}

} // namespace

TEST(GridPrintCells, TextPlacement)
{
    struct Case {
        const char* name;
        TAlignment ha;
        TVAlignment va;
        const char* text;
    };
    using enum Ravbase::TVAlignment;
    for (const Case& c : {Case{"left", taLeftJustify, vtaTop, "Hg"}, Case{"right", taRightJustify, vtaTop, "Hg"},
                          Case{"centre", taCenter, vtaTop, "Hg"},
                          Case{"two lines centred", taLeftJustify, vtaCenter, "Hg\r\nHg"},
                          Case{"two lines at the bottom", taLeftJustify, vtaBottom, "Hg\r\nHg"}}) {
        auto g = TextGrid(2, 2);
        // Needed for the line break in a text to start a second line.
        g->SetMultilinecells(true);
        // Much taller than two lines of text, so top, centre and bottom lie clearly apart.
        g->PrintSettings()->SetFixedHeight(300);
        g->SetCellEx(0, 0, c.text);
        g->OnGetAlignment = [&](TObject*, int, int, TAlignment& HA, TVAlignment& VA) {
            HA = c.ha;
            VA = c.va;
        };
        TPrintedPage p = PrintedPage(*g);
        ASSERT_TRUE(p.Page) << c.name;
        const TRect cell = p.Cells.at({0, 0});
        // One pixel is left out on each side to keep the cell's edge out of the measurement.
        const TRect ink = Ink(*p.Page, TRect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1));
        // With no ink the box is all zeros and the distances below would mean nothing, so the case
        // ends here.
        ASSERT_GT(ink.Width(), 0) << c.name;
        const int above = ink.Top - cell.Top, below = cell.Bottom - ink.Bottom;
        if (c.ha == taLeftJustify) {
            // The range covers the cell's inner margin plus the small gap that a glyph has in
            // front of it.
            EXPECT_GE(ink.Left, cell.Left + 4) << c.name;
            EXPECT_LE(ink.Left, cell.Left + 10) << c.name;
        } else if (c.ha == taRightJustify) {
            EXPECT_LE(ink.Right, cell.Right - 4) << c.name;
            EXPECT_GE(ink.Right, cell.Right - 10) << c.name;
        } else
            EXPECT_NEAR((ink.Left + ink.Right) / 2, (cell.Left + cell.Right) / 2, 4) << c.name;
        // An ink box follows the letter shapes and not the line height, so the vertical limits are
        // loose.
        if (c.va == vtaTop)
            EXPECT_LT(above, 20) << c.name;
        else if (c.va == vtaCenter)
            EXPECT_NEAR(above, below, 15) << c.name;
        else
            EXPECT_LT(below, 20) << c.name;
    }
}

TEST(GridPrintCells, MergedAreaPrintedOnce)
{
    auto g = TextGrid(3, 4);
    g->PrintSettings()->SetUseFixedWidth(false);
    g->SetCellEx(0, 0, "merged");
    // Two columns by three rows, starting at cell 0,0.
    g->MergeCells(0, 0, 2, 3);
    TPrintedPage p = PrintedPage(*g);
    // The draw event comes once, for the top left cell, and none of the five covered cells raises
    // it.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(p.Cells.count({c, r}), c == 0 && r == 0 ? 1u : 0u) << c << "," << r;
    const TRect area = p.Cells.at({0, 0}), single = p.Cells.at({2, 0});
    // Measured columns have 20 units of spacing each, which fixed widths leave out. A merged area
    // spans the spacing of both its columns.
    const int spacing = 20;
    EXPECT_EQ(area.Width(), g->GetPrintColWidth(0) + g->GetPrintColWidth(1) + 2 * spacing);
    EXPECT_EQ(area.Height(), 3 * single.Height());
    // The row below starts exactly where the merged area ends, so no height is lost or counted
    // twice.
    EXPECT_EQ(p.Cells.at({0, 3}).Top, area.Bottom);
}

TEST(GridPrintCells, BordersByStyleAndEvent)
{
    auto g = TextGrid(3, 2);
    g->PrintSettings()->SetBorders(pbHorizontal);
    TPrintedPage p = PrintedPage(*g);
    const TRect c1 = p.Cells.at({1, 0});
    // Sampling at the middle of an edge avoids the corners, where a line of the other direction
    // would give a false hit.
    const int midX = (c1.Left + c1.Right) / 2, midY = (c1.Top + c1.Bottom) / 2;
    EXPECT_TRUE(LineAt(*p.Page, midX, c1.Top));
    EXPECT_TRUE(LineAt(*p.Page, midX, c1.Bottom));
    EXPECT_FALSE(LineAt(*p.Page, c1.Left, midY));

    // The handler starts from the borders of the general setting and adds to them, so the
    // horizontal lines stay.
    g->OnGetCellPrintBorder = [](TObject*, int, int ACol, TPen*, TCellBorders& Borders) {
        if (ACol == 1)
            Borders |= cbLeft;
    };
    p = PrintedPage(*g);
    EXPECT_TRUE(LineAt(*p.Page, c1.Left, midY));
    // A point in the middle of column 2, where no line belongs: 150 is half of its fixed width.
    EXPECT_FALSE(LineAt(*p.Page, p.Cells.at({2, 0}).Left + 300 / 2, midY));
}

// A cell graphic is measured and printed only with PrintGraphics; before the text it
// pushes the text to the right.
TEST(GridPrintCells, GraphicsOnlyWhenAsked)
{
    for (bool graphics : {false, true}) {
        auto g = TextGrid(2, 2);
        g->PrintSettings()->SetUseFixedWidth(false);
        g->PrintSettings()->SetPrintGraphics(graphics);
        g->SetCellEx(0, 0, "Hg");
        // Measured before the graphic exists, as the base for its effect on the width and on the
        // text position.
        TPrintedPage plain = PrintedPage(*g);
        const int plainWidth = g->GetPrintColWidth(0);
        TBitmap* b = g->CreateBitmap(0, 0, false, Ravgrid::haBeforeText, Ravgrid::vaTop);
        b->SetSize(40, 40);
        b->Canvas()->Brush()->SetColor(clRed);
        b->Canvas()->FillRect(TRect(0, 0, 40, 40));
        TPrintedPage p = PrintedPage(*g);
        const TRect cell = p.Cells.at({0, 0});
        bool red = false;
        // Steps of 3 are fine enough, because a graphic of 40 pixels covers about 106 units each
        // way.
        for (int y = cell.Top; y < cell.Bottom && !red; y += 3)
            for (int x = cell.Left; x < cell.Right && !red; x += 3)
                red = p.Page->Canvas()->Pixels(x, y) == clRed;
        EXPECT_EQ(red, graphics);
        const int grown = g->GetPrintColWidth(0) - plainWidth;
        const TRect inkPlain = Ink(*plain.Page, plain.Cells.at({0, 0}));
        if (graphics) {
            // 40 * 254 / 96 is 105.8.
            EXPECT_NEAR(grown, 106, 2); // 40 screen pixels
            // The search starts to the right of the graphic, because Ink would take the red itself
            // for text.
            EXPECT_GE(Ink(*p.Page, TRect(cell.Left + 110, cell.Top, cell.Right, cell.Bottom)).Left,
                      inkPlain.Left + 100);
        } else
            EXPECT_EQ(grown, 0);
    }
}

TEST(GridPrintHeaders, PageNumberText)
{
    // page, pageInBand and band count from 0, and a total of -1 means unknown. One band prints
    // page + 1 + offset, then total + maxOffset: 1 + 1 + 10 and 5 + 20 give "12 of 25". The total
    // is dropped when it is unknown, when it is 1 or when the separator is empty. Two bands print
    // the page in the band and the band: 1 and 1 give "2-2".
    struct Case {
        const char* sep;
        int offset, maxOffset, page, total, bands, pageInBand, band;
        const char* text;
    };
    for (const Case& c : {Case{"/", 0, 0, 1, 5, 1, 1, 0, "p 2/5 s"}, Case{"", 0, 0, 1, 5, 1, 1, 0, "p 2 s"},
                          Case{"/", 0, 0, 0, 1, 1, 0, 0, "p 1 s"}, Case{"/", 0, 0, 4, -1, 1, 4, 0, "p 5 s"},
                          Case{" of ", 10, 20, 1, 5, 1, 1, 0, "p 12 of 25 s"},
                          Case{"/", 0, 0, 3, 4, 2, 1, 1, "p 2-2 s"}, Case{"/", 0, 0, 2, 4, 2, 0, 1, "p 1-2 s"}}) {
        TPrintSettings s;
        // Prefix and suffix are stored without blanks; the function puts the blanks in.
        s.SetPagePrefix("p");
        s.SetPageSuffix("s");
        s.SetPageNumSep(c.sep);
        s.SetPageNumberOffset(c.offset);
        s.SetMaxPagesOffset(c.maxOffset);
        EXPECT_EQ(PrintPageNumber(s, c.page, c.total, c.bands, c.pageInBand, c.band), c.text) << c.text;
    }
}

// Markup is measured and drawn by the markup renderer: the tags take no room.
TEST(GridPrintCells, MarkupMeasuredWithoutTags)
{
    auto g = TextGrid(3, 2);
    g->PrintSettings()->SetUseFixedWidth(false);
    g->SetCellEx(0, 0, "Resistance");
    g->SetCellEx(1, 0, "<b>Resistance</b>");
    // The escaped brackets come out as visible text, so this cell shows how wide the tags would be
    // if they were printed.
    g->SetCellEx(2, 0, "&lt;b&gt;Resistance&lt;/b&gt;");
    TPrintedPage p = PrintedPage(*g);
    const int plain = g->GetPrintColWidth(0), markup = g->GetPrintColWidth(1), tags = g->GetPrintColWidth(2);
    // Bold letters may be somewhat wider than plain ones, hence up to a quarter more. Visible tags
    // need clearly more than that.
    EXPECT_GE(markup, plain);
    EXPECT_LT(markup, plain * 5 / 4);
    EXPECT_GT(tags, markup * 5 / 4);
    EXPECT_GT(Ink(*p.Page, p.Cells.at({1, 0})).Width(), plain / 2);
}

TEST(GridPrintEntry, OrientationSetsThePage)
{
    // A4 is 210 by 297 mm, that is 2100 by 2970 units.
    for (auto [orientation, width] : {std::pair{poPortrait, 2100}, std::pair{poLandscape, 2970}}) {
        auto g = MakeGrid(2, 2, 0);
        FixedLayout(*g);
        g->PrintSettings()->SetOrientation(orientation);
        int told = 0;
        g->OnPrintPage = [&](TObject*, TCanvas*, int, int XSize, int) { told = XSize; };
        // Called for its effect on the printer; the path itself is not needed.
        PdfPath("grid_print_orientation.pdf");
        g->Print();
        EXPECT_NEAR(told, width, 1) << orientation; // A4 in whole printer pixels
        // The page size told to the handler and the one kept in the print state must agree.
        EXPECT_EQ(g->PrintState().PageRect.Width(), told);
    }
}

// One band scaled to the page: numbered "n/N", a framed table, the time and a title of
// two lines in the footer.
TEST(GridPrintEntry, SingleBandToPdfAndPng)
{
    auto g = MakeGrid(4, 120, 1, 0);
    for (int c = 0; c < 4; ++c)
        g->SetCellEx(c, 0, "Quantity " + std::to_string(c + 1));
    for (int r = 1; r < 120; ++r)
        for (int c = 0; c < 4; ++c)
            g->SetCellEx(c, r, std::to_string(r) + "." + std::to_string(c));
    TPrintSettings* s = g->PrintSettings();
    for (TFont* f : {s->Font(), s->HeaderFont(), s->FooterFont()}) {
        f->SetName("DejaVu Sans");
        f->SetSize(10);
    }
    s->SetFitToPage(fpAlways);
    s->SetBorders(pbAround);
    s->SetPageNr(ppTopRight);
    s->SetTime(ppBottomLeft);
    s->SetTitle(ppBottomCenter);
    // Two lines, so that the title needs more height in the footer than the time beside it.
    TStringList lines;
    lines.Add("Bench 4, fixture B");
    lines.Add("Operator checked");
    s->SetTitleLines(&lines);
    s->SetHeaderSize(100);
    s->SetFooterSize(100);
    s->SetLeftSize(200);
    s->SetRightSize(200);
    s->SetRepeatFixedRows(true);
    const std::string pdf = PdfPath("grid_print_single_band.pdf");
    g->Print();
    EXPECT_EQ(PdfPageCount(pdf), g->PrintPageCount());
    EXPECT_GE(g->PrintPageCount(), 2);
    // Scaled to fill the page between the margins.
    int total = 0;
    // Every column brings its 20 units of spacing, which belongs to the width that fitting fills.
    for (int c = 0; c < 4; ++c)
        total += g->GetPrintColWidth(c) + 20;
    // The page less both margins of 200. Each of the four columns may lose up to one unit to
    // rounding.
    EXPECT_NEAR(total, 2100 - 400, 4);
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup.sh installs it)";
    const std::string prefix = TestOutputPath("grid_print_single_band_page");
    EXPECT_EQ(std::system(("pdftoppm -r 60 -png -f 1 -l 1 '" + pdf + "' '" + prefix + "'").c_str()), 0);
}

// Fonts scaled up to fill the page width get rows high enough for them: the text is
// as much taller as the columns are wider, not cut at the row's bottom.
TEST(GridPrintCells, ScaledTextKeepsItsHeight)
{
    // Index 0 is the print at normal size and index 1 the scaled one; the comparison with fpNever
    // serves as the index.
    int width[2] = {0, 0}, height[2] = {0, 0};
    for (TFitToPage fit : {fpNever, fpAlways}) {
        auto g = TextGrid(2, 3);
        g->PrintSettings()->SetUseFixedWidth(false);
        g->PrintSettings()->SetUseFixedHeight(false);
        g->PrintSettings()->SetFitToPage(fit);
        g->SetCellEx(0, 0, "Resistance Hg");
        // Gives column 1 a text of its own without using cell 0,1, which must stay empty for the
        // ink check below.
        g->SetCellEx(1, 2, "Reactance Hg");
        TPrintedPage p = PrintedPage(*g);
        const TRect first = p.Cells.at({0, 0}), second = p.Cells.at({0, 1});
        // The search reaches into the empty row below, so text hanging out of the first row would
        // be found and not cut off by the search area.
        const TRect ink = Ink(*p.Page, TRect(first.Left, first.Top, first.Right, second.Bottom));
        EXPECT_LE(ink.Bottom, first.Bottom) << fit;
        width[fit != fpNever] = g->GetPrintColWidth(0);
        height[fit != fpNever] = ink.Height();
    }
    const double k = double(width[1]) / width[0];
    // Makes sure that the scaling is strong enough for the height comparison to mean something.
    EXPECT_GT(k, 1.5);
    EXPECT_NEAR(height[1], height[0] * k, height[0] * k * 0.1);
}

TEST(GridPrintLayout, ApplicationSizesColumnsAndRows)
{
    auto g = MakeGrid(4, 10, 0);
    FixedLayout(*g);
    g->PrintSettings()->SetUseFixedHeight(false);
    g->PrintSettings()->SetFixedHeight(170);
    int preset = 0;
    g->OnPrintSetRowHeight = [&](TObject*, int, int& Height) {
        preset = Height;
        // 160 plus an eighth is 180, and 800 / 180 gives four rows.
        Height -= 10; // rows of 160 + 20: four on a page
    };
    g->OnPrintSetColumnWidth = [](TObject*, int ACol, int& Width) {
        if (ACol == 1)
            Width = 500; // columns 0 and 1 fill a band
    };
    // Columns 0 and 1 take 300 + 500 = 800, and a third would pass 1000. Each band then needs
    // pages of four, four and two rows.
    EXPECT_EQ(PagesOf(*g), (std::vector<std::string>{"c0-1 r0-3", "c0-1 r4-7", "c0-1 r8-9", "c2-3 r0-3",
                                                     "c2-3 r4-7", "c2-3 r8-9"}));
    // Still 170 after many calls: each row is offered the original height, not the one the handler
    // returned for the row before.
    EXPECT_EQ(preset, 170);
    EXPECT_EQ(g->GetPrintColWidth(1), 500);
}

// Hidden columns are not printed; the columns shown print their own data.
TEST(GridPrintLayout, HiddenColumnsAreLeftOut)
{
    auto g = MakeGrid(5, 3, 0);
    FixedLayout(*g);
    g->HideColumn(1);
    // The number is that of the real column even though column 1 is already hidden. If it counted
    // visible columns, column 4 would vanish here.
    g->HideColumn(3);
    EXPECT_EQ(PagesOf(*g), (std::vector<std::string>{"c0,2,4 r0-2"}));
}

// Nothing to draw on, nothing to lay out, or a page beyond any paper: no output, and the
// last one says why.
TEST(GridPrintEntry, UnusableTargets)
{
    auto g = MakeGrid(2, 2, 0);
    // A valid range and target first, so that each call below fails for one reason alone.
    g->SetPrintRange(TGridRect{0, 0, 1, 1});
    g->SetPreviewRect(TRect(0, 0, 100, 100));
    EXPECT_EQ(g->BuildPages(nullptr, prPreview, -1, false), 0);
    TBitmap bmp;
    bmp.SetSize(10, 10);
    // A target without width gives no page, whether pages are drawn or counted.
    g->SetPreviewRect(TRect(0, 0, 0, 100));
    EXPECT_EQ(g->BuildPages(bmp.Canvas(), prPreview, -1, false), 0);
    EXPECT_EQ(g->BuildPages(bmp.Canvas(), prCalcPreview, -1, false), 0);
    // The left column lies behind the right one, so the range holds no columns.
    g->SetPrintRange(TGridRect{1, 0, 0, 1});
    g->SetPreviewRect(TRect(0, 0, 100, 100));
    EXPECT_EQ(g->BuildPages(bmp.Canvas(), prCalcPreview, -1, false), 0);
    const std::string none = PdfPath("grid_print_nothing.pdf");
    // The same empty range through the printing entry point: no document is begun and the page
    // count is 0.
    g->PrintRect(TGridRect{1, 0, 0, 1});
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_EQ(g->PrintPageCount(), 0);
    try {
        // 4000 pixels are about 10583 units, more than a metre. The bitmap is only 10 pixels wide,
        // so the refusal depends on the page size asked for.
        g->PrintPreview(bmp.Canvas(), TRect(0, 0, 4000, 4000));
        // Reached only if nothing was raised; without it the test would pass silently.
        ADD_FAILURE() << "a page of 1 m x 1 m drawn";
    } catch (const VEvoRaraVedad& e) {
        EXPECT_STREQ(e.what(), "The page is too large to print");
    }
}

// A handler that raises while a scaled row is drawn leaves the font scale at 1.
TEST(GridPrintCells, FontScaleRestoredWhenAHandlerRaises)
{
    auto g = TextGrid(2, 2);
    g->PrintSettings()->SetFitToPage(fpAlways);
    double during = 0;
    g->OnCustomCellDraw = [&](TObject*, TCanvas*, int, int, TGridDrawState, const TRect&, bool) {
        // The scale is noted before the exception, while the row is being drawn.
        during = g->PrintFontScale();
        throw Exception("handler failed");
    };
    TBitmap bmp;
    bmp.SetSize(kTargetPx, kTargetPx);
    // The handler's exception passes through the preview to the caller and is not swallowed.
    EXPECT_THROW(g->PrintPreview(bmp.Canvas(), TRect(0, 0, kTargetPx, kTargetPx)), Exception);
    EXPECT_NEAR(during, 1000.0 / 600.0, 1e-9); // two 300 columns scaled to the page
    // A scale left at 1.67 would carry over into later font sizes, so it is checked after the
    // failure, together with the plain mapping of 10 points.
    EXPECT_EQ(g->PrintFontScale(), 1.0);
    EXPECT_EQ(g->MapFontHeight(10), -35);
}

// With word wrap and screen widths, long texts wrap inside their column and the row
// grows to hold every line.
TEST(GridPrintCells, WordWrapInScreenWidths)
{
    auto g = TextGrid(2, 2);
    g->PrintSettings()->SetUseFixedWidth(false);
    g->PrintSettings()->SetUseFixedHeight(false);
    // Columns take their width from the screen instead of from the longest text, which is what
    // forces the wrapping.
    g->PrintSettings()->SetNoAutoSize(true);
    g->SetWordWrap(true);
    g->SetColWidths(0, 64);
    g->SetCellEx(0, 0, "one two three four five six seven");
    TPrintedPage p = PrintedPage(*g);
    // 60 * 254 / 96 is 158.75, rounded to 159.
    EXPECT_EQ(g->GetPrintColWidth(0), 159); // (64 - 4) screen pixels
    const TRect cell = p.Cells.at({0, 0}), next = p.Cells.at({0, 1});
    // Ten-point characters are 35 units high, so the row must hold more than three lines.
    EXPECT_GT(cell.Height(), 3 * 35);
    // The search goes 300 units to the right and one row down, where the cells are empty, so text
    // that leaves its cell on either side would be found.
    const TRect ink = Ink(*p.Page, TRect(cell.Left, cell.Top, cell.Right + 300, next.Bottom));
    EXPECT_LE(ink.Right, cell.Right);
    EXPECT_LE(ink.Bottom, cell.Bottom);
    EXPECT_GT(ink.Height(), 3 * 30);
}

// A title of markup lines is rendered as markup in the header band.
TEST(GridPrintHeaders, MarkupTitle)
{
    // Without a position the same title must leave the header band empty, which shows that the ink
    // in the second case is the title.
    for (TPrintPosition pos : {ppNone, ppTopCenter}) {
        auto g = TextGrid(2, 2);
        g->PrintSettings()->SetTitle(pos);
        TStringList lines;
        lines.Add("<b>Sweep</b> <i>results</i>");
        g->PrintSettings()->SetTitleLines(&lines);
        TPrintedPage p = PrintedPage(*g);
        // FixedLayout gives the header 100 units, so the area covers the header and no cell.
        const TRect ink = Ink(*p.Page, TRect(0, 0, kPage, 100));
        EXPECT_EQ(ink.Width() > 0, pos != ppNone) << pos;
        if (pos != ppNone) {
            EXPECT_LT(ink.Width(), 400) << "tags are not printed as text";
        }
    }
}

namespace {

// The box pdftotext gives a word on page 1 (empty when it is not there).
struct TWordBox {
    // In PDF points, with Top measured downwards from the upper edge of the page.
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
};

// Word goes into the pattern unescaped, so it should consist of plain letters and digits. The
// first match on the page counts, and the four groups follow the order of the struct's fields.
std::optional<TWordBox> WordBox(const std::string& BBoxHtml, const std::string& Word)
{
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" + Word +
                          "</word>");
    std::smatch m;
    if (!std::regex_search(BBoxHtml, m, word))
        return std::nullopt;
    return TWordBox{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

} // namespace

// A printed grid is drawing, not pictures: its text reads back from the PDF, a turned
// cell is printed turned, a cell's own font face and size are printed, and two pages
// take a few kilobytes.
TEST(GridPrintEntry, PdfKeepsTextTurnedTextAndCellFonts)
{
    // The lookup comes first because the checks of this test depend on reading the PDF back.
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup.sh installs it)";
    auto g = MakeGrid(3, 90, 1, 0);
    for (int c = 0; c < 3; ++c)
        g->SetCellEx(c, 0, "Heading" + std::to_string(c + 1));
    for (int r = 1; r < 90; ++r)
        for (int c = 0; c < 3; ++c)
            g->SetCellEx(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    // Column 0, row 2, turned by 90 degrees. It takes the place of the text set by the loop.
    g->AddRotated(0, 2, 90, "Upwards");
    g->SetCellEx(1, 3, "Serifed");
    g->SetFontNames(1, 3, "Times New Roman");
    // Twice the size of the print font set below, so the cell's own size can be told apart from
    // it.
    g->SetFontSizes(1, 3, 20);
    TPrintSettings* s = g->PrintSettings();
    for (TFont* f : {s->Font(), s->HeaderFont(), s->FooterFont()}) {
        f->SetName("DejaVu Sans");
        f->SetSize(10);
    }
    s->SetBorders(pbSingle);
    s->SetPageNr(ppTopRight);
    s->SetHeaderSize(100);
    s->SetFooterSize(100);
    s->SetLeftSize(200);
    const std::string pdf = PdfPath("grid_print_vector.pdf");
    g->Print();
    ASSERT_GE(g->PrintPageCount(), 2);
    EXPECT_EQ(PdfPageCount(pdf), g->PrintPageCount());
    // Pages stored as pictures would need far more room, so the size shows that the content was
    // written as drawing.
    EXPECT_LT(std::filesystem::file_size(pdf), 100u * 1024);

    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    // The words come from the heading, the middle and the last row, so text from the first and the
    // last page is covered.
    for (const char* word : {"Heading1", "r1c0", "r45c2", "r89c1", "Serifed", "Upwards"})
        EXPECT_NE(text.find(word), std::string::npos) << word;

    const std::string boxes = CommandOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
    const auto turned = WordBox(boxes, "Upwards"), serif = WordBox(boxes, "Serifed"), plain = WordBox(boxes, "r1c1");
    // All three boxes must exist before they are read below. The message is cut to 2000 characters
    // to keep the log readable.
    ASSERT_TRUE(turned && serif && plain) << boxes.substr(0, 2000);
    // An upright seven-letter word is much wider than high; turned by 90 degrees it is the other
    // way round.
    EXPECT_GT(turned->Height(), 2 * turned->Width());
    EXPECT_GT(plain->Width(), plain->Height());
    // 20 points against 10 would give a ratio of 2. The limit of 1.6 leaves room for the different
    // metrics of the two faces.
    EXPECT_GT(serif->Height(), 1.6 * plain->Height());
    const std::string fonts = CommandOutput("pdffonts '" + pdf + "'");
    // The face asked for was Times New Roman; the test expects DejaVu Serif to stand in for it in
    // the PDF.
    EXPECT_NE(fonts.find("DejaVuSerif"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;

    // Here an absent tool leaves out just the image, since the checks above have already passed
    // judgement on the PDF.
    if (std::system("command -v pdftoppm > /dev/null 2>&1") == 0) {
        const std::string prefix = TestOutputPath("grid_print_vector_page");
        EXPECT_EQ(std::system(("pdftoppm -r 80 -png -f 1 -l 1 '" + pdf + "' '" + prefix + "'").c_str()), 0);
    }
}
