// Fixed-width files and the plain text listing: exact layouts and reading back.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "tests/platform/office/XlsxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Pins down the exact bytes the grid writes as fixed-width text and as an aligned listing, and the
// cells it rebuilds from fixed-width files. The tests share one folder but use different file
// names. Saving works with a list of column widths and loading with a list of start positions
// counted from 1, so going from one to the other takes a running sum.
std::string Path(const char* Name) { return (TestDir("gridfixed") / Name).string(); }

std::unique_ptr<TRavArodozIdad> Table()
{
    auto g = MakeGrid(3, 3);
    // The literal is split after \xB5 because the F that follows is a hex digit and would join the
    // escape. The sign is two bytes in the cell but one character, so padding counted in bytes
    // would come out one blank short.
    const char* texts[3][3] = {{"Freq", "Cs", "D"}, {"1000", "47.1 nF", "0.012"}, {"120", "\xC2\xB5" "F x", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g->SetCellEx(c, r, texts[r][c]);
    return g;
}

TEST(GridFixedText, SaveToFixedCutsAndPadsAndFillsMissingWidths)
{
    auto g = Table();
    TIntList widths(0, 0);
    // Only the first width is given, so "Freq" becomes "Fre". The save appends the other two to
    // the caller's list: 7 + 1 = 8 for "47.1 nF" and 5 + 1 = 6 for "0.012".
    widths.Add(3); // cut
    g->SaveToFixed(Path("fixed.txt"), &widths);
    EXPECT_EQ(widths.GetStrValue(), "3,8,6"); // longest text + 1, in characters
    EXPECT_EQ(ReadBytes(Path("fixed.txt")), "FreCs      D     \r\n"
                                            "10047.1 nF 0.012 \r\n"
                                            "120\xB5" "F x          \r\n");
    // With the list now complete, a second save must give the same bytes, so the widths reported
    // are the widths used.
    const AnsiString first = ReadBytes(Path("fixed.txt"));
    g->SaveToFixed(Path("fixed2.txt"), &widths);
    EXPECT_EQ(ReadBytes(Path("fixed2.txt")), first);
    EXPECT_EQ(ErrorOf([&] { g->SaveToFixed("/nonexistent-folder/f.txt", &widths); }),
              "VEvoRaraVedad: Cannot Create file /nonexistent-folder/f.txt: the folder /nonexistent-folder does not exist");
}

TEST(GridFixedText, LoadFromFixedReadsFieldsByPositionAndGrowsRowsOneByOne)
{
    WriteBytes(Path("in.txt"), "abcd 12345xyz\r\n  e    6\r\nab\r\nq\xB5" "rs 1\n");
    auto g = MakeGrid(5, 2);
    g->SetCellEx(4, 1, "keep");
    TIntList pos(0, 0);
    for (int p : {1, 6, 11})
        pos.Add(p);
    g->LoadFromFixed(Path("in.txt"), &pos);
    // Three positions bound two fields, characters 1 to 5 and 6 to 10. So "xyz" is dropped, the
    // five columns shrink to two, and "keep" goes with its column.
    EXPECT_EQ(g->ColCount(), 0 + 2);
    EXPECT_EQ(g->RowCount(), 4);
    struct Cell {
        int C, R;
        const char* Text;
    };
    const Cell cells[] = {{0, 0, "abcd"}, {1, 0, "12345"}, {0, 1, "e"}, {1, 1, "6"}, {0, 2, "ab"}, {1, 2, ""},
                          {0, 3, "q\xC2\xB5" "rs"}, {1, 3, "1"}};
    for (const auto& c : cells)
        EXPECT_EQ(g->Cells(c.C, c.R), c.Text) << c.C << "," << c.R;
    // Positions out of order, before the line or past it give empty fields, never a fault.
    for (const char* odd : {"5,2,8", "-3,4", "100,200", "1"}) {
        TIntList p(0, 0);
        p.SetStrValue(odd);
        auto h = MakeGrid(3, 2);
        EXPECT_EQ(ErrorOf([&] { h->LoadFromFixed(Path("in.txt"), &p); }), "no error") << odd;
    }
    EXPECT_EQ(ErrorOf([&] { g->LoadFromFixed(Path("none.txt"), &pos); }),
              "VEvoRaraVedad: File " + Path("none.txt") + " not found");
}

// Positions in a file with a byte order mark count characters, as the spreadsheet program
// and Python count them: a file Python wrote with padded columns reads back whole.
TEST(GridFixedText, PositionsInAMarkedFileCountCharacters)
{
    // Arguments: pairs of a file and its encoding.
    const std::string writer =
        "import sys\n"
        "rows = [('\\u540d\\u524d', '-0.25'), ('Zo\\u00eb', '12.5'), ('\\u20ac', '3'), ('\\U0001F600', '7')]\n"
        "for path, enc in zip(sys.argv[1::2], sys.argv[2::2]):\n"
        "    with open(path, 'w', encoding=enc, newline='') as f:\n"
        "        for name, value in rows:\n"
        "            f.write(f'{name:<5}{value:>6}\\r\\n')\n";
    // The last name is one character to Python but two units in UTF-16 and four bytes in UTF-8, so
    // its value is found only by counting whole characters.
    const char* const expected[4][2] = {{"\xE5\x90\x8D\xE5\x89\x8D", "-0.25"},
                                        {"Zo\xC3\xAB", "12.5"},
                                        {"\xE2\x82\xAC", "3"},
                                        {"\xF0\x9F\x98\x80", "7"}};
    const std::string files[] = {Path("utf8.txt"), Path("utf16.txt")};
    ASSERT_EQ(RunPython(Path("fixed.py"), writer, files[0] + " utf-8-sig " + files[1] + " utf-16"), "");
    TIntList pos(0, 0);
    // Names take 5 characters and values 6, so the fields start at 1 and 1 + 5 = 6, and the second
    // ends before 6 + 6 = 12.
    pos.SetStrValue("1,6,12");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        auto g = MakeGrid(2, 1, 0);
        g->LoadFromFixed(file, &pos);
        ASSERT_EQ(g->RowCount(), 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(g->Cells(c, r), expected[r][c]) << c << "," << r;
    }
}

TEST(GridFixedText, WidthsWrittenArePositionsToReadBack)
{
    auto g = Table();
    TIntList widths(0, 0);
    g->SaveToFixed(Path("rt.txt"), &widths);
    TIntList pos(0, 0);
    pos.Add(1);
    // Widths 5, 8 and 6 turn into positions 1, 6, 14 and 20; the last one closes the third field.
    for (int i = 0; i < widths.Count(); ++i)
        pos.Add(pos.GetInteger(i) + widths.GetInteger(i));
    auto h = MakeGrid(1, 2, 1, 0);
    h->LoadFromFixed(Path("rt.txt"), &pos);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(h->Cells(c, r), g->Cells(c, r)) << c << "," << r;
}

TEST(GridFixedText, AsciiListingAlignsColumnsAndContinuesMultiLineCells)
{
    auto g = MakeGrid(3, 3);
    g->SetCellEx(0, 0, "Name");
    g->SetCellEx(1, 0, "Value");
    g->SetCellEx(2, 0, "Note");
    g->SetCellEx(0, 1, "R");
    g->SetCellEx(1, 1, "12");
    g->SetCellEx(2, 1, "ok");
    g->SetCellEx(0, 2, "C");
    g->SetCellEx(1, 2, "4700");
    // The column is as wide as the longest line, 5 + 1 = 6, not as the whole text. The later lines
    // are indented by the two columns before them, 5 + 6 = 11 blanks.
    g->SetCellEx(2, 2, "line1\r\nline2\r\nline3");
    g->SetAlignments(1, 1, taRightJustify);
    g->SetAlignments(1, 2, taCenter);
    g->SetMultilinecells(true);
    g->SaveToASCII(Path("list.txt"));
    EXPECT_EQ(ReadBytes(Path("list.txt")), "Name Value Note  \r\n"
                                           "R       12 ok    \r\n"
                                           "C     4700 line1 \r\n" // centred: one blank each side, one longer than the width
                                           "           line2\r\n"
                                           "           line3\r\n");
}

TEST(GridFixedText, AsciiListingKeepsFullWidthsForManyWideColumns)
{
    // More than 513 columns and texts longer than 255 characters: every column keeps its whole width.
    auto g = MakeGrid(600, 1, 0);
    const AnsiString wide(300, 'w');
    g->SetCellEx(599, 0, wide);
    g->SetCellEx(598, 0, "x");
    g->SaveToASCII(Path("wide.txt"));
    // An empty column still takes one blank, so columns 0 to 597 give 598 of them.
    const AnsiString expected = AnsiString(598, ' ') + "x " + wide + " \r\n";
    EXPECT_EQ(ReadBytes(Path("wide.txt")), expected);
}

} // namespace
