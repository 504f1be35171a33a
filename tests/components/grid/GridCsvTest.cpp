// CSV export and import: exact bytes, quoting, delimiter detection, malformed files.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/core/CodePages.h"
#include "tests/platform/office/XlsxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Path(const char* Name) { return (TestDir("gridcsv") / Name).string(); }

// One data row of the given texts below an empty fixed row, saved without the fixed row.
AnsiString CsvOf(const std::vector<AnsiString>& Texts, const std::function<void(TRavArodozIdad&)>& Setup = {})
{
    auto g = MakeGrid(int(Texts.size()), 2);
    for (size_t c = 0; c < Texts.size(); ++c)
        g->SetCellEx(int(c), 1, Texts[c]);
    g->SaveWithFixedCells = false;
    if (Setup)
        Setup(*g);
    g->SaveToCSV(Path("out.csv"));
    return ReadBytes(Path("out.csv"));
}

TEST(GridCsv, WritesFieldsQuotedOnlyWhereNeeded)
{
    struct Case {
        std::vector<AnsiString> Texts;
        std::function<void(TRavArodozIdad&)> Setup;
        const char* Bytes;
    };
    const Case cases[] = {
        {{"a", "12.5", "x y"}, {}, "a,12.5,x y\r\n"},
        {{"a,b", "say \"hi\"", "two\r\nlines"}, {}, "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n"},
        {{"", "b"}, {}, "\"\",b\r\n"},
        {{"", "b"}, [](TRavArodozIdad& g) { g.CSVQuoteEmpty = false; }, ",b\r\n"},
        {{"", "b"}, [](TRavArodozIdad& g) { g.CSVJavaStyle = true; }, "^,b\r\n"},
        {{"two\r\nlines", "c"}, [](TRavArodozIdad& g) { g.CSVJavaStyle = true; }, "two~lines,c\r\n"},
        // Quoted once, also when every field is quoted.
        {{"a;b", "c"}, [](TRavArodozIdad& g) { g.CSVQuoteAll = true; g.CSVDelimiter = ';'; },
         "\"a;b\";\"c\"\r\n"},
        {{"a,b", "c"}, [](TRavArodozIdad& g) { g.CSVDelimiter = ';'; }, "a,b;c\r\n"},
        {{"5 \xC2\xB5" "F", "\xE2\x82\xAC"}, {}, "5 \xB5" "F,\x80\r\n"},
        {{"\xC3\xA9"}, [](TRavArodozIdad& g) { g.SetOemConvert(true); }, "\x82\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvOf(c.Texts, c.Setup), c.Bytes) << c.Bytes;
}

TEST(GridCsv, SavesTheRangeWithFixedRowAndAppends)
{
    auto g = MakeGrid(2, 3);
    FillCoords(*g);
    g->CSVDelimiter = ';';
    g->SaveToCSV(Path("range.csv"));
    EXPECT_EQ(ReadBytes(Path("range.csv")), "0,0;1,0\r\n0,1;1,1\r\n0,2;1,2\r\n");
    g->SaveWithFixedCells = false;
    g->AppendToCSV(Path("range.csv"));
    EXPECT_EQ(ReadBytes(Path("range.csv")), "0,0;1,0\r\n0,1;1,1\r\n0,2;1,2\r\n0,1;1,1\r\n0,2;1,2\r\n");
    EXPECT_EQ(ErrorOf([&] { g->SaveToCSV("/nonexistent-folder/x.csv"); }),
              "VEvoRaraVedad: Cannot Create file /nonexistent-folder/x.csv: the folder /nonexistent-folder does not exist");
    // A file where a folder should be is named.
    const AnsiString inFile = Path("range.csv") + "/x.csv";
    EXPECT_EQ(ErrorOf([&] { g->SaveToCSV(inFile); }),
              "VEvoRaraVedad: Cannot Create file " + inFile + ": " + Path("range.csv") + " is a file, not a folder");
}

// Appended rows start on a line of their own, also after a last line another program left
// without its end, and end as the file's lines end.
TEST(GridCsv, AppendedRowsStartOnALineOfTheirOwn)
{
    using namespace std::string_literals;
    const struct {
        std::string Before;
        std::string After;
    } cases[] = {
        {"x,y", "x,y\r\nc,d\r\n"},
        {"x,y\r\n", "x,y\r\nc,d\r\n"},
        {"x,y\n", "x,y\nc,d\n"},
        {"x,y\r", "x,y\rc,d\r"},
        {"a\rx,y", "a\rx,y\rc,d\r"},
        {"a\nx,y", "a\nx,y\nc,d\n"},
        {"", "c,d\r\n"},
        {"\xEF\xBB\xBF", "\xEF\xBB\xBF" "c,d\r\n"},
        {"\xEF\xBB\xBF" "x,y", "\xEF\xBB\xBF" "x,y\r\nc,d\r\n"},
        {"\xFF\xFE", "\xFF\xFE" "c\0,\0d\0\r\0\n\0"s},
        {"\xFE\xFF\0x\0\r"s, "\xFE\xFF\0x\0\r\0c\0,\0d\0\r"s},
    };
    auto g = MakeGrid(2, 1, 0);
    g->SetCellEx(0, 0, "c");
    g->SetCellEx(1, 0, "d");
    for (const auto& c : cases) {
        WriteBytes(Path("app.csv"), c.Before);
        g->AppendToCSV(Path("app.csv"));
        EXPECT_EQ(ReadBytes(Path("app.csv")), c.After) << c.Before;
    }
}

// The cells of row Row from column 0 up to ColCount, joined by "|".
AnsiString RowText(TRavArodozIdad& g, int Row)
{
    AnsiString s;
    for (int c = 0; c < g.ColCount(); ++c)
        s += (c ? "|" : "") + g.Cells(c, Row);
    return s;
}

// Rows appended to a CSV file another program wrote (Python's csv module, with a byte order
// mark or without, with each kind of line end) go in in the file's own encoding and line
// ends: that program then reads the old rows and the new ones, and so does the grid.
TEST(GridCsv, AppendedRowsAreWrittenAsTheFileIsWritten)
{
    // Each argument names a file "<encoding>.<line end>.csv"; one run writes or reads them all.
    const std::string prologue =
        "import csv, os, sys\n"
        "for path in sys.argv[1:]:\n"
        "    enc, end = os.path.basename(path).split('.')[:2]\n";
    const std::string writer = prologue +
        "    with open(path, 'w', encoding=enc, newline='') as f:\n"
        "        if enc == 'utf-16-be':\n"
        "            f.write('\\ufeff')\n"
        "        w = csv.writer(f, lineterminator={'crlf': '\\r\\n', 'lf': '\\n', 'cr': '\\r'}[end])\n"
        "        w.writerow(['Name', 'Amount'])\n"
        "        w.writerow(['\\u00c5sa', '7,5'])\n";
    const std::string reader = prologue +
        "    with open(path, encoding='utf-16' if enc.startswith('utf-16') else enc, newline='') as f:\n"
        "        print(ascii(list(csv.reader(f))))\n";
    const char* const files[] = {"utf-8-sig.crlf.csv", "utf-8-sig.lf.csv", "utf-8-sig.cr.csv", "utf-16.crlf.csv",
                                 "utf-16.cr.csv",      "utf-16-be.lf.csv", "cp1252.cr.csv",    "cp1252.lf.csv"};
    std::string args, expected;
    for (const char* f : files) {
        args += " " + Path(f);
        expected += "[['Name', 'Amount'], ['\\xc5sa', '7,5'], ['Zo\\xeb', '\\u20ac 5'], ['two\\nlines', 'x']]\n";
    }
    ASSERT_EQ(RunPython(Path("write.py"), writer, args), "");
    auto g = MakeGrid(2, 2, 0);
    g->SetCellEx(0, 0, "Zo\xC3\xAB");
    g->SetCellEx(1, 0, "\xE2\x82\xAC 5");
    g->SetCellEx(0, 1, "two\r\nlines");
    g->SetCellEx(1, 1, "x");
    for (const char* f : files)
        g->AppendToCSV(Path(f));
    EXPECT_EQ(RunPython(Path("read.py"), reader, args), expected);
    for (const char* f : files) {
        // The grid's reader ends lines at LF only, as the class library's does.
        if (std::string_view(f).find(".cr.") != std::string_view::npos)
            continue;
        SCOPED_TRACE(f);
        auto back = MakeGrid(1, 1, 0);
        back->LoadFromCSV(Path(f));
        ASSERT_EQ(back->RowCount(), 4);
        EXPECT_EQ(RowText(*back, 1), "\xC3\x85sa|7,5");
        EXPECT_EQ(RowText(*back, 2), "Zo\xC3\xAB|\xE2\x82\xAC 5");
        EXPECT_EQ(RowText(*back, 3), "two\r\nlines|x");
    }
    // Cut in the middle of a character, a UTF-16 file would shift every new row by a byte.
    using namespace std::string_literals;
    const std::string cut = "\xFF\xFE" "N\0a\0m"s, file = Path("cut.csv");
    WriteBytes(file, cut);
    EXPECT_EQ(ErrorOf([&] { g->AppendToCSV(file); }),
              "VEvoRaraVedad: Cannot append to file " + file + ": the text does not match its byte order mark");
    EXPECT_EQ(ReadBytes(file), cut);
}

TEST(GridCsv, ReadsFieldsQuotesAndLineBreaks)
{
    struct Case {
        const char* Bytes;
        const char* Row1; // row 1 of a 3-column grid after loading (file row 0 goes to row 1)
    };
    const Case cases[] = {
        {"a,\"b,c\"\r\n", "a|b,c|"},
        {"\"x\"\"y\",z\n", "x\"y|z|"},
        {"a,b\"\"c,d\r\n", "a|b\"\"c|d"},
        {"a,b,\r\n", "a|b|"},
        {"\"two\nlines\",next\r\n", "two\r\nlines|next|"},
        {"\"over\r\nlines\",tail\r\n", "over\r\nlines|tail|"},
        {"\"q\" junk,after\r\n", "q|after|"},
        {"5 \xB5" "F,\x80\r\n", "5 \xC2\xB5" "F|\xE2\x82\xAC|"},
        // No closing quote anywhere: the field takes the rest of its line, the next line is the next row.
        {"a,\"open,b\r\nc,d\r\n", "a|open,b|"},
    };
    for (const auto& c : cases) {
        WriteBytes(Path("in.csv"), c.Bytes);
        auto g = MakeGrid(3, 2);
        g->SaveWithFixedCells = false;
        g->LoadFromCSV(Path("in.csv"));
        EXPECT_EQ(RowText(*g, 1), c.Row1) << c.Bytes;
        EXPECT_EQ(g->CSVDelimiter, '\0');
    }
    WriteBytes(Path("open.csv"), "a,\"open,b\r\nc,d\r\n");
    auto g = MakeGrid(3, 2);
    g->SaveWithFixedCells = false;
    g->LoadFromCSV(Path("open.csv"));
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(RowText(*g, 2), "c|d|");
}

TEST(GridCsv, DetectsTheDelimiterFromTheFirstTwoLines)
{
    struct Case {
        const char* Bytes;
        int Cols; // columns the first line gives
    };
    const Case cases[] = {
        {"a;b;c\r\n1;2;3\r\n", 3},     // equal single counts
        {"x,y|z\r\n", 2},              // one line: the first candidate that occurs
        {"a\tb\r\nc\td\r\n", 2},       // tab
        {"a|b|c|d\r\n1|2|3|4\r\n", 4}, // bar
        {"a;b,c;d\r\n1;2,3;4\r\n", 3}, // the candidate with more agreeing single counts wins
        {"plain\r\ntext\r\n", 1},      // no candidate: one field per line
    };
    for (const auto& c : cases) {
        WriteBytes(Path("det.csv"), c.Bytes);
        auto g = MakeGrid(1, 1, 0);
        g->LoadFromCSV(Path("det.csv"));
        EXPECT_EQ(g->ColCount(), c.Cols) << c.Bytes;
    }
}

TEST(GridCsv, RoundTripsAwkwardTexts)
{
    const std::vector<AnsiString> texts = {"a,b", "say \"hi\"", "two\r\nlines", "", "\"", "x;y", "5 \xC2\xB5" "F"};
    for (bool quoteAll : {false, true}) {
        auto g = MakeGrid(int(texts.size()), 3, 0);
        for (size_t c = 0; c < texts.size(); ++c) {
            g->SetCellEx(int(c), 0, texts[c]);
            g->SetCellEx(int(c), 2, "r2");
        }
        g->CSVQuoteAll = quoteAll;
        g->SaveToCSV(Path("rt.csv"));
        auto h = MakeGrid(1, 1, 0);
        h->LoadFromCSV(Path("rt.csv"));
        ASSERT_EQ(h->ColCount(), int(texts.size()));
        EXPECT_EQ(h->RowCount(), 3);
        for (size_t c = 0; c < texts.size(); ++c)
            EXPECT_EQ(h->Cells(int(c), 0), texts[c]) << c;
        EXPECT_EQ(h->Cells(0, 2), "r2");
    }
}

TEST(GridCsv, LoadReplacesRowsInsertAppendsThemAndColumnsOnlyGrow)
{
    WriteBytes(Path("two.csv"), "a,b\r\nc,d\r\n");
    auto g = MakeGrid(4, 5);
    g->SaveWithFixedCells = false;
    g->SetCellEx(3, 1, "keep");
    g->LoadFromCSV(Path("two.csv"));
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->ColCount(), 4);
    EXPECT_EQ(RowText(*g, 1), "a|b||keep");
    g->InsertFromCSV(Path("two.csv"));
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(RowText(*g, 4), "c|d||");
}

TEST(GridCsv, InsertKeepsTheFloatingFooterRowLast)
{
    WriteBytes(Path("two.csv"), "a,b\r\nc,d\r\n");
    auto g = MakeGrid(2, 3);
    g->FloatingFooter()->SetVisible(true);
    g->SetCellEx(0, 1, "data");
    g->SetCellEx(0, 2, "sum");
    g->InsertFromCSV(Path("two.csv"));
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(RowText(*g, 1), "data|");
    EXPECT_EQ(RowText(*g, 2), "a|b");
    EXPECT_EQ(RowText(*g, 3), "c|d");
    EXPECT_EQ(RowText(*g, 4), "sum|");
}

TEST(GridCsv, RowsGrowInThousandsAndEndAtTheLineCount)
{
    AnsiString big;
    for (int i = 0; i < 2500; ++i)
        big += std::to_string(i) + ",x\r\n";
    WriteBytes(Path("big.csv"), big);
    auto g = MakeGrid(2, 2);
    g->SaveWithFixedCells = false;
    g->SetFixedFooters(0);
    std::vector<int> seen;
    g->OnCellsChanged = [&](TObject*, const TRect&) { seen.push_back(g->RowCount()); };
    g->LoadFromCSV(Path("big.csv"));
    EXPECT_EQ(g->RowCount(), 1 + 2500);
    EXPECT_EQ(g->Cells(0, 2500), "2499");
    EXPECT_EQ(seen, std::vector<int>({2501}));
}

TEST(GridCsv, ProgressReachesHundredAndMissingFilesSayWhich)
{
    WriteBytes(Path("p.csv"), "1\r\n2\r\n3\r\n4\r\n");
    auto g = MakeGrid(1, 2, 0);
    std::vector<int> seen;
    g->OnFileProgress = [&](TObject*, short p) { seen.push_back(p); };
    g->LoadFromCSV(Path("p.csv"));
    EXPECT_EQ(seen, std::vector<int>({25, 50, 75, 100}));
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(ErrorOf([&] { g->LoadFromCSV(Path("none.csv")); }), "VEvoRaraVedad: Cannot open file " + Path("none.csv"));
    EXPECT_EQ(g->RowCount(), 4);
}

} // namespace

// A byte order mark says how the file's text is written: UTF-8 and UTF-16 files read as the
// text they hold with the mark in no cell; one whose text does not match its mark is refused
// and leaves the grid as it was.
TEST(GridCsv, FilesWithAByteOrderMarkReadAsTheTextTheyHold)
{
    const AnsiString text = "\"007, agent\",caf\xC3\xA9\r\n2,\xE2\x84\xA6 \xF0\x9F\x98\x80\r\n";
    for (TTextMark mark : {TTextMark::Utf8, TTextMark::Utf16LE, TTextMark::Utf16BE}) {
        WriteBytes(Path("bom.csv"), EncodeMarkedText(text, mark));
        auto g = MakeGrid(1, 1, 0);
        g->LoadFromCSV(Path("bom.csv"));
        ASSERT_EQ(g->RowCount(), 2) << int(mark);
        EXPECT_EQ(RowText(*g, 0), "007, agent|caf\xC3\xA9") << int(mark);
        EXPECT_EQ(RowText(*g, 1), "2|\xE2\x84\xA6 \xF0\x9F\x98\x80") << int(mark);
    }
    using namespace std::string_literals;
    const std::string broken[] = {"\xFF\xFE" "a\0b"s, "\xFF\xFE" "\0\xDC"s, "\xEF\xBB\xBF" "a\0b"s,
                                  "\xEF\xBB\xBF" "Zo\xEB,\x80 5\r\n"s};
    for (const std::string& bytes : broken) {
        WriteBytes(Path("bad.csv"), bytes);
        auto g = MakeGrid(1, 1, 0);
        g->SetCellEx(0, 0, "kept");
        EXPECT_EQ(ErrorOf([&] { g->LoadFromCSV(Path("bad.csv")); }),
                  "VEvoRaraVedad: Cannot read file " + Path("bad.csv") + ": the text does not match its byte order mark");
        EXPECT_EQ(g->Cells(0, 0), "kept");
    }
}
