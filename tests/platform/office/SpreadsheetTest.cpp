// Workbooks written as .xlsx and read back, cell addresses, and unreadable files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <limits>

#include "XlsFixture.h"
#include "XlsxFixture.h"
#include "platform/core/StringUtils.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace {

// The tests that use this share one directory, so each picks file names of its own. Reusing a name
// in a new test could make it read or overwrite another test's workbook.
std::string Path(const char* Name) { return (TestDir("office-sheets") / Name).string(); }

// Number is 0 because the reader gives text cells 0 too, and the tests compare Kind, Text and
// Number alike.
TSheetCell Text(const AnsiString& s) { return TSheetCell{TSheetCell::ckText, s, 0}; }
// The value alone does not tell a date or a Boolean from a number, so those cells pass their kind.
// Text stays empty: for these kinds the reader returns the number and no text.
TSheetCell Num(double v, TSheetCell::TKind k = TSheetCell::ckNumber) { return TSheetCell{k, "", v}; }

} // namespace

// Column letters count in base 26 with no zero digit, so the cases sit where the length changes: Z
// is 26, AA is 1*26 + 1 = 27, ZZ is 702 and AAA 703. XFD is 24*676 + 6*26 + 4 = 16384, the last
// column of a sheet.
TEST(Spreadsheet, ColumnLettersBothWays)
{
    const struct {
        int col;
        const char* letters;
    } cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {28, "AB"},    {52, "AZ"},
                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    // Each pair is checked in both directions, so a shift by one in either function cannot be
    // hidden by the same shift in the other.
    for (const auto& k : cases) {
        EXPECT_EQ(ColumnLetters(k.col), k.letters) << k.col;
        EXPECT_EQ(LettersToColumn(k.letters), k.col) << k.letters;
    }
    // Columns count from 1, so 0 has no letters and gives an empty string.
    EXPECT_EQ(ColumnLetters(0), "");
    // Lower case counts as upper case and the digits end the letters, so a whole cell address can
    // be passed: "ab" is 1*26 + 2 = 28.
    EXPECT_EQ(LettersToColumn("ab12"), 28);
    // Without leading letters the result is 0, which is no valid column, so callers can use it as
    // "none".
    EXPECT_EQ(LettersToColumn("12"), 0);
}

// ParseRange gives its result as left, top, right, bottom, column first, while the cell map is
// keyed by row and then column. Mixing the two orders is the easy mistake when extending these
// tests.
TEST(Spreadsheet, RangesAndSingleCells)
{
    // "$B$3:$D$5" gives columns 2 to 4 and rows 3 to 5, with the dollar signs ignored. A single
    // cell is a range of one, so C7 gives 3, 7, 3, 7. Refused are reversed corners, whole rows
    // without letters, row 0, an empty text and a missing second corner.
    const struct {
        const char* range;
        bool ok;
        int l, t, r, b;
    } cases[] = {
        {"$B$3:$D$5", true, 2, 3, 4, 5}, {"A1:AB10", true, 1, 1, 28, 10}, {"C7", true, 3, 7, 3, 7},
        {"$A$1", true, 1, 1, 1, 1},      {"D5:B3", false, 0, 0, 0, 0},    {"", false, 0, 0, 0, 0},
        {"1:5", false, 0, 0, 0, 0},      {"A0", false, 0, 0, 0, 0},       {"A1:", false, 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        int l = 0, t = 0, r = 0, b = 0;
        EXPECT_EQ(ParseRange(k.range, l, t, r, b), k.ok) << k.range;
        // The four numbers are compared just where parsing succeeds: what a refused range leaves
        // in them is not part of what the test pins down.
        if (k.ok) {
            EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{k.l, k.t, k.r, k.b})) << k.range;
        }
    }
}

// One workbook with a cell of each kind that WriteXlsx has to store differently is written, read
// back through ReadWorkbook and compared cell by cell. The name, the kind, the text and the number
// all have to survive, as does the index of the active sheet.
TEST(Spreadsheet, WorkbookRoundTripKeepsSheetsKindsAndTheActiveSheet)
{
    TWorkbook book;
    TSheet a{"Data", {}, ""};
    a.Cells[{1, 1}] = Text("Freq");
    // Holds a two-byte UTF-8 character, quotes and the characters that XML reserves, so the text
    // comes back whole only if the writer escapes and the reader unescapes.
    a.Cells[{1, 2}] = Text("caf\xC3\xA9 \"1\" <&>");
    a.Cells[{2, 1}] = Num(1000.5);
    a.Cells[{2, 2}] = Text("two\nlines");
    a.Cells[{3, 3}] = Num(46052, TSheetCell::ckDate);
    // Column 28 is AB, so the address written has two letters. It is also the cell that sets the
    // right edge of the used range checked below.
    a.Cells[{4, 28}] = Num(1, TSheetCell::ckBool);
    // An elapsed time carries both the shown text and the number of days: 1.5 days are 36 hours.
    // Both must come back, so the file has to keep a format from which the reader can make the
    // same text.
    a.Cells[{4, 1}] = TSheetCell{TSheetCell::ckElapsed, "36:00:00", 1.5};
    TSheet b{"Second sheet", {}, ""};
    b.Cells[{5, 2}] = Num(-0.25);
    book.Sheets = {a, b};
    // Counts from 0, so this is the second sheet. The first would be a poor choice, as it could
    // not be told from a default of 0.
    book.ActiveSheet = 1;
    const std::string file = Path("round.xlsx");
    WriteXlsx(file, book);

    const TWorkbook back = ReadWorkbook(file);
    ASSERT_EQ(back.Sheets.size(), 2u);
    EXPECT_EQ(back.ActiveSheet, 1);
    EXPECT_EQ(back.Sheets[0].Name, "Data");
    EXPECT_EQ(back.Sheets[1].Name, "Second sheet");
    const TSheet& s = back.Sheets[0];
    // The loop below walks the cells that were put in, so a cell the reader adds would go
    // unnoticed without this count. It stops the test on a mismatch.
    ASSERT_EQ(s.Cells.size(), a.Cells.size());
    for (const auto& [at, cell] : a.Cells) {
        const TSheetCell& got = s.Cells.at(at);
        EXPECT_EQ(got.Kind, cell.Kind) << at.first << "," << at.second;
        EXPECT_EQ(got.Text, cell.Text) << at.first << "," << at.second;
        // Exact comparison is meant: a number has to come back as the same double, not as one
        // close to it.
        EXPECT_EQ(got.Number, cell.Number) << at.first << "," << at.second;
    }
    int l = 0, t = 0, r = 0, bt = 0;
    ASSERT_TRUE(UsedRange(s, l, t, r, bt));
    // The cells lie in rows 1 to 4 and columns 1 to 28. In the order left, top, right, bottom that
    // is 1, 1, 28, 4.
    EXPECT_EQ((std::vector<int>{l, t, r, bt}), (std::vector<int>{1, 1, 28, 4}));
    ASSERT_TRUE(UsedRange(back.Sheets[1], l, t, r, bt));
    // The sheet's one cell is row 5, column 2, so the range starts and ends there, with the column
    // named first.
    EXPECT_EQ((std::vector<int>{l, t, r, bt}), (std::vector<int>{2, 5, 2, 5}));
}

// Builds one file for each way a workbook can fail to open and checks the full message, since that
// is what tells a user whether the file is absent, of another type or damaged.
TEST(Spreadsheet, UnreadableFilesSayWhatIsWrong)
{
    WriteBytes(Path("text.xlsx"), "just some text");
    // An archive without entries: the signature of a zip's end record and 18 zero bytes, 22 in
    // all, the shortest such a record can be. It opens as a zip but holds no workbook, so it is
    // reported as no spreadsheet, not as damaged. The length is passed because the zeros must be
    // kept.
    WriteBytes(Path("zip-without-book.xlsx"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    // Begins as a legacy compound file does but goes on with filler, so a reader that trusted the
    // first four bytes alone would take it for a workbook.
    WriteBytes(Path("fake.xls"), std::string("\xD0\xCF\x11\xE0", 4) + std::string(600, 'x'));
    TWorkbook whole;
    whole.Sheets = {TSheet{"S", {{{1, 1}, Text(std::string(5000, 'x'))}, {{2, 1}, Num(2)}}, ""}};
    WriteXlsx(Path("whole.xlsx"), whole);
    const std::string bytes = ReadBytes(Path("whole.xlsx"));
    // Half the archive keeps its start, so the file is still known as a workbook and the message
    // is about damage, not about the type.
    WriteBytes(Path("cut.xlsx"), bytes.substr(0, bytes.size() / 2));
    // A zip's end record is at least 22 bytes long and stands last, so losing 10 bytes breaks the
    // record through which the entries are found, though the entries themselves are still there.
    WriteBytes(Path("cut-end.xlsx"), bytes.substr(0, bytes.size() - 10));
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
        {Path("missing.xlsx"), "file not found"},
        {Path("text.xlsx"), "not a spreadsheet file"},
        {Path("zip-without-book.xlsx"), "not a spreadsheet file"},
        {Path("fake.xls"), "not a spreadsheet file"},
        {Path("cut.xlsx"), "damaged file (the archive is cut short or broken)"},
        {Path("cut-end.xlsx"), "damaged file (the archive is cut short or broken)"},
    };
    // ErrorOf turns what the call throws into the exception's class, a colon and its message, so
    // one comparison covers both the type and the text.
    for (const auto& k : cases)
        EXPECT_EQ(ErrorOf([&] { ReadWorkbook(k.file); }),
                  "ESpreadsheetError: Cannot read workbook " + k.file + ": " + k.why);
    // Writing a sheet into a cut workbook says the same and leaves it as it was.
    const std::string cut = ReadBytes(Path("cut.xlsx"));
    // Putting one sheet into a workbook means reading the rest of it first, so the damage shows up
    // here too. The message starts with the write that failed and ends with the same reason as for
    // a read.
    EXPECT_EQ(ErrorOf([&] { WriteWorkbookSheet(Path("cut.xlsx"), whole.Sheets[0]); }),
              "ESpreadsheetError: Cannot write file " + Path("cut.xlsx") +
                  ": damaged file (the archive is cut short or broken)");
    EXPECT_EQ(ReadBytes(Path("cut.xlsx")), cut);
    // ReadXls called directly reports a missing file in the same words as ReadWorkbook.
    EXPECT_EQ(ErrorOf([&] { ReadXls(Path("missing.xls")); }),
              "ESpreadsheetError: Cannot read workbook " + Path("missing.xls") + ": file not found");
}

// A sheet has 1,048,576 rows and 16,384 columns (A1:XFD1048576): a cell past them, however it
// is addressed, makes the file damaged. The last cell itself is read.
TEST(Spreadsheet, CellsPastTheLastRowOrColumnMakeTheFileDamaged)
{
    const std::string file = Path("far.xlsx");
    // Makes one numeric cell with an explicit address; the value does not matter to these tests.
    auto cell = [](const std::string& Ref) { return "<c r=\"" + Ref + "\"><v>2</v></c>"; };
    WriteXlsxParts(file, "<row r=\"1\">" + cell("A1") + "</row><row r=\"1048576\">" + cell("XFD1048576") + "</row>");
    const TSheet last = ReadXlsx(file).Sheets[0];
    // The two cells are at opposite corners of the sheet, and the count shows that the gap between
    // them is not filled with empty cells.
    EXPECT_EQ(last.Cells.size(), 2u);
    EXPECT_EQ(last.Cells.count({1048576, 16384}), 1u);
    // Cells without an address follow the one before them.
    std::string unaddressed = "<row r=\"1\">" + cell("XFC1") + "<c><v>1</v></c><c><v>2</v></c></row>";
    // The second number is the address the message must name. The rows go from just below the
    // largest 32-bit int to one too long even for 64 bits, so neither may wrap round into the
    // valid range. XFE is column 16385, one too many. The last two cells have no address of their
    // own: the reader has to work out A1048577 from the row, and XFE1 by counting on from XFC1
    // through XFD1.
    const struct {
        std::string data, cell;
    } cases[] = {
        {"<row r=\"1\">" + cell("A1") + "</row><row r=\"2147483646\">" + cell("A2147483646") + "</row>",
         "A2147483646"},
        {"<row r=\"1\">" + cell("A1") + cell("A99999999999999999999") + "</row>", "A99999999999999999999"},
        {"<row r=\"1\">" + cell("XFE1") + "</row>", "XFE1"},
        {"<row r=\"1\">" + cell("AAAAA1") + "</row>", "AAAAA1"},
        {"<row r=\"1048577\"><c><v>1</v></c></row>", "A1048577"},
        {unaddressed, "XFE1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cell);
        WriteXlsxParts(file, k.data);
        // "Only" is the name WriteXlsxParts gives its single sheet. The message names the sheet
        // and the cell so that the fault can be found in a large workbook.
        EXPECT_EQ(ErrorOf([&] { ReadWorkbook(file); }),
                  "ESpreadsheetError: Cannot read workbook " + file + ": damaged file (sheet Only: cell " + k.cell +
                      " lies past the last row or column a sheet has)");
    }
}

// The old file here is not even a workbook, which does not matter to WriteXlsx, as it writes anew.
// What counts is that a refused write leaves those bytes alone, so the checks must come before the
// file is replaced.
TEST(Spreadsheet, AFailedWriteLeavesTheOldFileAsItWas)
{
    const std::string file = Path("keep.xlsx");
    WriteBytes(file, "old contents");
    TWorkbook book;
    // A colon is not allowed in a sheet name, so the write is refused for the name even though the
    // sheet is empty.
    book.Sheets = {TSheet{"bad:name", {}, ""}};
    EXPECT_EQ(ErrorOf([&] { WriteXlsx(file, book); }),
              "ESpreadsheetError: Cannot write file " + file + ": the sheet name \"bad:name\" cannot be used");
    EXPECT_EQ(ReadBytes(file), "old contents");
    book.Sheets = {TSheet{"ok", {}, ""}};
    // 40,000 characters exceed the 32,767 a cell can hold. The name is valid this time, so the
    // refusal comes from the cell.
    book.Sheets[0].Cells[{1, 1}] = Text(std::string(40000, 'x'));
    EXPECT_NE(ErrorOf([&] { WriteXlsx(file, book); }), "no error");
    EXPECT_EQ(ReadBytes(file), "old contents");
    const std::string nowhere = Path("no-such-folder/x.xlsx");
    EXPECT_NE(ErrorOf([&] { WriteXlsx(nowhere, book); }), "no error");
}

// Hand-written parts cover forms our own writer need not produce: cells and rows without
// addresses, rich and inline strings, styles that make a number a date, and references that lead
// nowhere.
TEST(Spreadsheet, ReadsWhatOtherProgramsWrite)
{
    const std::string file = Path("foreign.xlsx");
    // The cell after B2 has no address and so becomes C2, and the row without a number follows row
    // 2. String 1 is joined from its runs "ri" and "ch", without the phonetic "x". Style 1 uses
    // the built-in date format 22, so F2 is a date. Style 2 has a "d" in [Red] and one in quotes,
    // neither of which makes G2 a date.
    WriteXlsxParts(
        file,
        "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>inline</t></is></c>"
        "<c r=\"E2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"F2\" s=\"1\"><v>46052.5</v></c>"
        "<c r=\"G2\" s=\"2\"><v>7</v></c><c r=\"H2\" t=\"str\"><f>A1</f><v>calc</v></c>"
        "<c r=\"I2\" s=\"1\"/><c r=\"J2\" t=\"s\"><v>99</v></c></row>"
        "<row><c r=\"A3\" t=\"b\"><v>0</v></c></row>",
        "B2:J3",
        {{"xl/sharedStrings.xml",
          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>zero</t></si>"
          "<si><r><t>ri</t></r><r><t>ch</t></r><rPh><t>x</t></rPh></si></sst>"},
         {"xl/styles.xml",
          "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<numFmts><numFmt numFmtId=\"164\" formatCode=\"[Red]&quot;d&quot;0.00\"/></numFmts>"
          "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"}});
    const TWorkbook book = ReadXlsx(file);
    ASSERT_EQ(book.Sheets.size(), 1u);
    const TSheet& s = book.Sheets[0];
    EXPECT_EQ(s.Name, "Only");
    // The dimension is kept as the file states it, although the cells reach further left;
    // UsedRange does the widening.
    EXPECT_EQ(s.Dimension, "B2:J3");
    const struct {
        int row, col;
        TSheetCell::TKind kind;
        const char* text;
        double number;
    } cases[] = {
        {2, 2, TSheetCell::ckText, "rich", 0},     {2, 3, TSheetCell::ckText, "inline", 0},
        {2, 5, TSheetCell::ckError, "#DIV/0!", 0}, {2, 6, TSheetCell::ckDate, "", 46052.5},
        {2, 7, TSheetCell::ckNumber, "", 7},       {2, 8, TSheetCell::ckText, "calc", 0},
        {3, 1, TSheetCell::ckBool, "", 0},
    };
    for (const auto& k : cases) {
        // Checked first because at() throws for a missing cell, which would end the test without
        // saying which one was missing.
        ASSERT_EQ(s.Cells.count({k.row, k.col}), 1u) << k.row << "," << k.col;
        const TSheetCell& c = s.Cells.at({k.row, k.col});
        EXPECT_EQ(c.Kind, k.kind) << k.row << "," << k.col;
        EXPECT_EQ(c.Text, k.text) << k.row << "," << k.col;
        EXPECT_EQ(c.Number, k.number) << k.row << "," << k.col;
    }
    // The formatted empty cell and the string index out of range hold nothing.
    EXPECT_EQ(s.Cells.size(), 7u);
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(UsedRange(s, l, t, r, b));
    // The stated range gives the right edge, column J = 10, although J2 itself is dropped. A3 lies
    // outside it, so the left edge moves from 2 to 1.
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 2, 10, 3})); // widened to A3

    // The row is left open, so the sheet is not well-formed XML and the whole read fails instead
    // of returning the cells seen so far.
    WriteXlsxParts(file, "<row r=\"1\"><c r=\"A1\"><v>1</v></c>", "A1");
    EXPECT_EQ(
        ErrorOf([&] { ReadXlsx(file); }).substr(0, 60),
        ("ESpreadsheetError: Cannot read workbook " + file + ": xl/worksheets/sheet1.xml: XML error").substr(0, 60));
}

// A legacy workbook written by another program (python3-xlwt): two sheets, texts, numbers,
// a date, a Boolean and an empty cell.
bool WriteLegacyWorkbook(const std::string& File)
{
    const std::string script = Path("write_xls.py");
    // xlwt counts rows and columns from 0 and TSheet from 1, so s.write(4, 3, ...) here is the
    // cell {5, 4} in the test below. The micro sign goes into the script as it is, which works
    // because Python takes its source as UTF-8.
    WriteBytes(script, "import sys, datetime, xlwt\n"
                       "b = xlwt.Workbook(encoding='utf-8')\n"
                       "s = b.add_sheet('Readings')\n"
                       "s.write(0, 0, 'Part')\n"
                       "s.write(0, 1, 'C (\u00b5F)')\n"
                       "s.write(1, 0, 'R1')\n"
                       "s.write(1, 1, 4.7)\n"
                       "s.write(2, 0, 'R2')\n"
                       "s.write(2, 1, 10)\n"
                       "s.write(3, 2, True)\n"
                       "s.write(4, 3, datetime.date(2024, 1, 2), xlwt.easyxf(num_format_str='yyyy-mm-dd'))\n"
                       "t = b.add_sheet('Notes')\n"
                       "t.write(1, 1, 'second sheet')\n"
                       "b.save(sys.argv[1])\n");
    // A missing interpreter, a missing xlwt and an error in the script all give a status other
    // than 0, so the caller sees one false for each. The error output is dropped because the
    // caller reports the skip itself.
    return std::system(("/usr/bin/python3 " + script + " " + File + " 2>/dev/null").c_str()) == 0;
}

TEST(Spreadsheet, ReadsLegacyWorkbooksAnotherProgramWrote)
{
    const std::string file = Path("legacy.xls");
    if (!WriteLegacyWorkbook(file))
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): no legacy workbook to read";
    // Goes through ReadWorkbook, not ReadXls, so the test also covers the choice of the legacy
    // reader.
    const TWorkbook book = ReadWorkbook(file);
    ASSERT_EQ(book.Sheets.size(), 2u);
    EXPECT_EQ(book.Sheets[0].Name, "Readings");
    EXPECT_EQ(book.Sheets[1].Name, "Notes");
    const TSheet& s = book.Sheets[0];
    // The text was given to xlwt as Unicode and must come back as UTF-8, hence the two bytes of
    // the micro sign. The date is its day number: 2 January 2024 is 45293.
    XlsFixture::ExpectCells(s, {
        {1, 1, TSheetCell::ckText, "Part", 0},      {1, 2, TSheetCell::ckText, "C (\xC2\xB5" "F)", 0},
        {2, 2, TSheetCell::ckNumber, "", 4.7},      {3, 1, TSheetCell::ckText, "R2", 0},
        {3, 2, TSheetCell::ckNumber, "", 10},       {5, 4, TSheetCell::ckDate, "", 45293},
    });
    EXPECT_EQ(s.Cells.count({1, 3}), 0u); // an empty cell holds nothing
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(UsedRange(s, l, t, r, b));
    // Column 4 and row 5 both come from the date in D5, the cell furthest from the corner.
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 1, 4, 5}));
    EXPECT_EQ(book.Sheets[1].Cells.at({2, 2}).Text, "second sheet");
}

// Cells of type "d" hold an ISO text instead of a day number. The reader turns it into the number
// the other date cells use, and keeps it as text if it names no date.
TEST(Spreadsheet, IsoDateCellsAreReadAsDates)
{
    // Days count from 30 December 1899, so 31 December 1899 is 1. Hours are fractions of a day:
    // 06:00 adds 0.25, and the "Z" after it shifts nothing. A time alone has no day part, so 18:00
    // is 0.75. Month 13 does not exist, so that value stays a text as written, with the number 0.
    const struct {
        const char* value;
        TSheetCell::TKind kind;
        double number;
        const char* text;
    } cases[] = {
        {"2024-01-02", TSheetCell::ckDate, 45293, ""},
        {"2024-01-02T12:00:00", TSheetCell::ckDate, 45293.5, ""},
        {"2024-01-02T06:00:00Z", TSheetCell::ckDate, 45293.25, ""},
        {"1899-12-31", TSheetCell::ckDate, 1, ""},
        {"18:00", TSheetCell::ckDate, 0.75, ""},
        {"2024-13-40", TSheetCell::ckText, 0, "2024-13-40"},
        {"soon", TSheetCell::ckText, 0, "soon"},
    };
    const std::string file = Path("dates.xlsx");
    for (const auto& k : cases) {
        WriteXlsxParts(file, std::string("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>") + k.value + "</v></c></row>");
        const TWorkbook book = ReadXlsx(file);
        ASSERT_EQ(book.Sheets[0].Cells.count({1, 1}), 1u) << k.value;
        const TSheetCell& c = book.Sheets[0].Cells.at({1, 1});
        EXPECT_EQ(c.Kind, k.kind) << k.value;
        // The time of day is computed as a fraction, so a tiny rounding difference is allowed.
        // 1e-9 of a day is less than a tenth of a millisecond.
        EXPECT_NEAR(c.Number, k.number, 1e-9) << k.value;
        EXPECT_EQ(c.Text, k.text) << k.value;
    }
}

// UsedRange starts from the range the file states and widens it to the cells that are held. The
// cases show when the statement counts and when it is passed over.
TEST(Spreadsheet, UsedRangeOfStatedAndHeldCells)
{
    // Cells are row and column, the range is column first. B3:D5 with a cell at {7, 1} grows to
    // the left and downwards, giving 1, 3, 4, 7. A statement of the whole sheet says nothing about
    // where the data is, so the cells alone decide, as they do for an unreadable one. With neither
    // a statement nor a cell the result is false.
    const struct {
        const char* name;
        const char* dimension;
        std::vector<std::pair<int, int>> cells;
        bool ok;
        std::vector<int> range; // left, top, right, bottom
    } cases[] = {
        {"stated", "B3:D5", {{3, 2}}, true, {2, 3, 4, 5}},
        {"stated, widened to a cell outside", "B3:D5", {{7, 1}}, true, {1, 3, 4, 7}},
        {"nothing stated", "", {{2, 3}, {4, 1}}, true, {1, 2, 3, 4}},
        {"the whole sheet stated", "A1:XFD1048576", {{2, 2}, {3, 4}}, true, {2, 2, 4, 3}},
        {"empty", "", {}, false, {}},
        {"unreadable statement", "nonsense", {{1, 1}}, true, {1, 1, 1, 1}},
    };
    for (const auto& k : cases) {
        // The dimension is set by hand, as the reader would have taken it from the file, so no
        // workbook is needed here.
        TSheet s{"S", {}, k.dimension};
        for (const auto& at : k.cells)
            s.Cells[at] = Text("x");
        int l = 0, t = 0, r = 0, b = 0;
        ASSERT_EQ(UsedRange(s, l, t, r, b), k.ok) << k.name;
        if (k.ok) {
            EXPECT_EQ((std::vector<int>{l, t, r, b}), k.range) << k.name;
        }
    }
}

// Characters XML cannot carry come as "_xHHHH_"; a "_xHHHH_" the text holds itself has its
// "_" escaped as "_x005F_". Shared, inline and formula texts alike.
TEST(Spreadsheet, EscapedCharactersAreReadAsTheCharactersTheyName)
{
    // The hex digits may be of either case. "_x005F_x0041_" gives "_" and goes on after that
    // escape, so the rest is not read as a second one. D83D and DE00 are the two halves of one
    // character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. In the last case half a pair, a digit
    // that is not hex and a missing final "_" leave the text as it stands.
    const struct {
        const char* stored;
        std::string text;
    } cases[] = {
        {"a_x0001_b", "a\x01" "b"},
        {"_x000D__x000a_", "\r\n"},
        {"_x005F_x0041_", "_x0041_"},
        {"_x005f_", "_"},
        {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
        {"caf_x00E9_", "caf\xC3\xA9"},
        {"a_x0000_b", std::string("a\0b", 3)},
        {"_xD83D_ _x00G1_ _x0041 x0041_", "_xD83D_ _x00G1_ _x0041 x0041_"},
    };
    const std::string file = Path("escapes.xlsx");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        // The same stored text goes into A1 as a shared string, into B1 as an inline string and
        // into C1 as a formula's result, since each takes its own way through the reader. The
        // phonetic text holds an escape as well and must not turn up in A1.
        WriteXlsxParts(file,
                       std::string("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>") +
                           k.stored + "</t></is></c><c r=\"C1\" t=\"str\"><f>A1</f><v>" + k.stored + "</v></c></row>",
                       "A1:C1",
                       {{"xl/sharedStrings.xml",
                         std::string("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><r><t>") +
                             k.stored + "</t></r><rPh><t>_x0001_</t></rPh></si></sst>"}});
        const TSheet s = ReadXlsx(file).Sheets[0];
        for (int col = 1; col <= 3; ++col)
            EXPECT_EQ(s.Cells.at({1, col}).Text, k.text) << col;
    }
}

// Both writers: the whole workbook and one sheet put into an existing one.
TEST(Spreadsheet, ControlCharactersAndEscapeLookalikesComeBackAsWritten)
{
    // In "_x0041\x01" the control character is written as "_x0001_", so the file would hold
    // "_x0041_x0001_", whose first seven characters read as "A". The first "_" therefore has to be
    // escaped although the text itself holds no complete escape. The literals are split after \x01
    // because a following "b" would count as another hex digit.
    const std::vector<std::string> texts = {"a\x01" "b", "\x1F\x7F", "tab\tline\nreturn\r", "_x0041_",
                                            "_x005F_", "__x0041__", "x_x00e9_y",
                                            // Escape lookalikes just before a character written as an escape.
                                            "_x0041\x01", "_x0041\r", "a_x00e9\xEF\xBF\xBF", "_x0041_x0042\x02",
                                            "_x0041", "_x0041_x0042"};
    TSheet sheet{"Texts", {}, ""};
    // One text to a row in column 1. Rows count from 1, hence the + 1 here and where the texts are
    // read back.
    for (size_t i = 0; i < texts.size(); ++i)
        sheet.Cells[{int(i) + 1, 1}] = Text(texts[i]);
    const std::string file = Path("controls.xlsx");
    for (bool oneSheet : {false, true}) {
        SCOPED_TRACE(oneSheet ? "one sheet written into the workbook" : "whole workbook");
        TWorkbook book;
        // The workbook starts with another text under the same sheet name, so the one-sheet writer
        // has to replace that sheet, and a writer that did nothing would be noticed.
        book.Sheets = {TSheet{"Texts", {{{1, 1}, Text("before")}}, ""}};
        WriteXlsx(file, book);
        if (oneSheet)
            WriteWorkbookSheet(file, sheet);
        else
            WriteXlsx(file, TWorkbook{{sheet}, 0});
        const TSheet back = ReadXlsx(file).Sheets[0];
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(back.Cells.at({int(i) + 1, 1}).Text, texts[i]) << i;
    }
}

// NUL, the other controls, U+FFFE and U+FFFF go into the file as the escapes that name them,
// and a "_" they would make the start of an escape as "_x005F_": another program (openpyxl,
// which shows the escapes as they stand) reads the file, and ours reads every text back as it
// was. Both writers.
TEST(Spreadsheet, CharactersXmlCannotCarryAreWrittenAsEscapes)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    // Texts with a NUL are built with an explicit length, as they would otherwise end at the NUL.
    // In the last row ED A0 80 would encode half of a surrogate pair, which UTF-8 does not allow,
    // so its bytes are taken one by one: an i with acute, a no-break space and a euro sign. It is
    // the one row where what comes back differs from what was given.
    const struct {
        std::string text, escaped, read; // as written, as openpyxl shows it, as ours reads it
    } cases[] = {
        {std::string("nul\0inside", 10), "nul_x0000_inside", std::string("nul\0inside", 10)},
        {std::string("\0", 1), "_x0000_", std::string("\0", 1)},
        {"\xEF\xBF\xBE" "fffe", "_xFFFE_fffe", "\xEF\xBF\xBE" "fffe"},
        {"ffff\xEF\xBF\xBF", "ffff_xFFFF_", "ffff\xEF\xBF\xBF"},
        {"vt\x0B" "ff\x0C" "esc\x1B", "vt_x000B_ff_x000C_esc_x001B_", "vt\x0B" "ff\x0C" "esc\x1B"},
        {"caf\xC3\xA9 \xEF\xBF\xBD", "caf\xC3\xA9 \xEF\xBF\xBD", "caf\xC3\xA9 \xEF\xBF\xBD"},
        // A "_" that the escape after it would make the start of one is escaped itself.
        {"_x0041\x01", "_x005F_x0041_x0001_", "_x0041\x01"},
        {"a_xBEEF\xEF\xBF\xBE", "a_x005F_xBEEF_xFFFE_", "a_xBEEF\xEF\xBF\xBE"},
        {"_x0041", "_x0041", "_x0041"},
        // Bytes that are not UTF-8 are the Windows-1252 characters the 8-bit files take them for.
        {"caf\xE9 \x80 \xED\xA0\x80", "caf\xC3\xA9 \xE2\x82\xAC \xC3\xAD\xC2\xA0\xE2\x82\xAC",
         "caf\xC3\xA9 \xE2\x82\xAC \xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    TSheet sheet{"Texts", {}, ""};
    for (size_t i = 0; i < std::size(cases); ++i)
        sheet.Cells[{int(i) + 1, 1}] = Text(cases[i].text);
    const std::string file = Path("forbidden.xlsx");
    for (bool oneSheet : {false, true}) {
        SCOPED_TRACE(oneSheet ? "one sheet written into the workbook" : "whole workbook");
        // The whole workbook's texts are shared strings, of which openpyxl reads the escaped "_"
        // back (it drops "x005F_"); the sheet's inline texts it shows as they stand.
        std::string shown;
        // For "_x005F_x0041_x0001_" the shared-string form loses "x005F_" and becomes
        // "_x0041_x0001_". Each text ends in a line break because the script prints one after each
        // cell.
        for (const auto& k : cases)
            shown += (oneSheet ? k.escaped : StringReplace(k.escaped, "x005F_", "", rfReplaceAll)) + "\n";
        WriteXlsx(file, TWorkbook{{TSheet{"Texts", {{{1, 1}, Text("before")}}, ""}}, 0});
        if (oneSheet)
            WriteWorkbookSheet(file, sheet);
        else
            WriteXlsx(file, TWorkbook{{sheet}, 0});
        // The script writes UTF-8 bytes to the output's buffer, so the result does not depend on
        // the encoding Python would pick for its output.
        EXPECT_EQ(RunPython(Path("forbidden.py"),
                            "import sys, openpyxl\n"
                            "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                            "for r in range(1, s.max_row + 1):\n"
                            "    sys.stdout.buffer.write(s.cell(r, 1).value.encode('utf-8') + b'\\n')\n",
                            file),
                  shown);
        const TSheet back = ReadXlsx(file).Sheets[0];
        // Compared with what our reader should give, not with the text handed in, because bytes
        // that were not UTF-8 have been converted by the writer.
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(back.Cells.at({int(i) + 1, 1}).Text, cases[i].read) << i;
    }
}

// A sheet name is an attribute, which has no escapes: one with a character XML cannot carry
// as it is (a control character, U+FFFE, U+FFFF) is refused and the file kept.
TEST(Spreadsheet, SheetNamesXmlCannotCarryAreRefusedByBothWriters)
{
    const std::string file = Path("names.xlsx");
    // XML does allow a tab in an attribute, but a reader turns it into a space, so the name would
    // not come back as it was. That is why it is refused along with the characters XML forbids.
    // The NUL needs the explicit length of 3.
    for (const std::string& name : {std::string("a\0b", 3), std::string("tab\there"), std::string("x\xEF\xBF\xBF")}) {
        WriteXlsx(file, TWorkbook{{TSheet{"Kept", {{{1, 1}, Text("before")}}, ""}}, 0});
        const std::string before = ReadBytes(file);
        const std::string why = "ESpreadsheetError: Cannot write file " + file + ": the sheet name \"" + name +
            "\" cannot be used";
        // Both writers run against the same file one after the other, so the comparison of the
        // bytes below covers both refusals at once.
        EXPECT_EQ(ErrorOf([&] { WriteXlsx(file, TWorkbook{{TSheet{name, {{{1, 1}, Text("new")}}, ""}}, 0}); }), why);
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookSheet(file, TSheet{name, {{{1, 1}, Text("new")}}, ""}); }), why);
        EXPECT_EQ(ReadBytes(file), before);
    }
}

// A sheet name's 31 are UTF-16 units, as the format counts them: a character past U+FFFF
// counts two. Both writers take the longest names and refuse one unit more, the file kept.
TEST(Spreadsheet, SheetNamesAreMeasuredInUtf16Units)
{
    // Repeats a whole string and not a single char, since the characters used here take two or
    // four bytes.
    auto times = [](const std::string& S, int N) {
        std::string r;
        for (int i = 0; i < N; ++i)
            r += S;
        return r;
    };
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600
    // 31 accented letters are 62 bytes but 31 units and fit. 15 emoji and an "x" are 15*2 + 1 = 31
    // units, the longest allowed, though just 16 characters. One more "y" makes 32 and is refused,
    // as are 16 emoji at 16*2 = 32.
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {times("\xC3\xA9", 31), true},
        {times(emoji, 15) + "x", true},
        {times(emoji, 16), false},
        {times(emoji, 15) + "xy", false},
        {times("x", 32), false},
    };
    const std::string file = Path("units.xlsx");
    for (const auto& k : cases)
        for (bool oneSheet : {false, true}) {
            SCOPED_TRACE(k.name + (oneSheet ? " into the workbook" : " whole workbook"));
            // Written afresh for each case, because an accepted name changes the file and would
            // leave its sheet for the next case.
            WriteXlsx(file, TWorkbook{{TSheet{"Kept", {{{1, 1}, Text("before")}}, ""}}, 0});
            const std::string before = ReadBytes(file);
            const TSheet sheet{k.name, {{{1, 1}, Text("new")}}, ""};
            const AnsiString error =
                ErrorOf([&] { oneSheet ? WriteWorkbookSheet(file, sheet) : WriteXlsx(file, TWorkbook{{sheet}, 0}); });
            if (!k.taken) {
                EXPECT_EQ(error, "ESpreadsheetError: Cannot write file " + file + ": the sheet name \"" + k.name +
                                     "\" cannot be used");
                // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two
                // archives.
                EXPECT_TRUE(ReadBytes(file) == before) << "the file changed";
                continue;
            }
            EXPECT_EQ(error, "no error");
            const TWorkbook back = ReadXlsx(file);
            // The name is new to the workbook, so the one-sheet writer adds a sheet behind "Kept",
            // while the other writer leaves the new sheet alone in the file. The last sheet is the
            // right one in both cases.
            EXPECT_EQ(back.Sheets.back().Name, k.name);
            EXPECT_EQ(back.Sheets.back().Cells.at({1, 1}).Text, "new");
        }
}

TEST(Spreadsheet, TextsOverTheCellLimitAreRefusedByBothWriters)
{
    // Characters are counted, not bytes, and as the format counts them: one past U+FFFF is two,
    // and a byte that is not UTF-8 is the one Windows-1252 character it is written as.
    struct TCase {
        const char* Name;
        std::string Character; // as the grid holds it
        std::string Written;   // as a reader of the workbook gets it back
        int AtTheLimit;
    };
    // The limit is 32,767 units. An emoji takes two, so 16,383 of them make 32,766 and one unit
    // stays free. The bytes 80 and F0, repeated, never form valid UTF-8, so each counts as one
    // character, though it is written as two or three bytes.
    const std::vector<TCase> cases = {
        {"accents", "\xC3\xA9", "\xC3\xA9", 32767},
        {"emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 16383},
        {"Windows-1252 euro", "\x80", "\xE2\x82\xAC", 32767},
        {"Windows-1252 eth", "\xF0", "\xC3\xB0", 32767},
    };
    const std::string file = Path("limit.xlsx");
    for (const TCase& c : cases) {
        std::string limit, written;
        for (int i = 0; i < c.AtTheLimit; ++i) {
            limit += c.Character;
            written += c.Written;
        }
        // Of the characters in the table only the emoji has four bytes. Without this filler its
        // text would end one unit short and the longest allowed length would go untested.
        if (c.Character.size() == 4) {
            // One unit left: filled by a character of its own.
            limit += "\xC3\xA9";
            written += "\xC3\xA9";
        }
        for (bool oneSheet : {false, true}) {
            SCOPED_TRACE(oneSheet ? "one sheet written into the workbook" : "whole workbook");
            SCOPED_TRACE(c.Name);
            TWorkbook book;
            book.Sheets = {TSheet{"S", {{{1, 1}, Text("before")}}, ""}};
            WriteXlsx(file, book);
            TSheet sheet{"S", {{{2, 2}, Text(limit)}}, ""};
            // Captures the sheet by reference, so the second call, after the text has grown,
            // writes the longer text.
            auto write = [&] {
                if (oneSheet)
                    WriteWorkbookSheet(file, sheet);
                else
                    WriteXlsx(file, TWorkbook{{sheet}, 0});
            };
            write();
            // Compared inside EXPECT_TRUE because a failure would otherwise print two texts of
            // some 32,000 characters.
            EXPECT_TRUE(ReadXlsx(file).Sheets[0].Cells.at({2, 2}).Text == written);
            // Puts the small workbook back, so the refused write below is tried on a file that
            // does not already hold the long text.
            WriteXlsx(file, book);
            const std::string before = ReadBytes(file);
            // One more character takes the text to 32,768 units, or to 32,769 for the emoji.
            sheet.Cells[{2, 2}].Text += c.Character;
            EXPECT_EQ(ErrorOf(write),
                      "ESpreadsheetError: Cannot write file " + file + ": cell B2: the text is longer than 32,767 characters");
            EXPECT_TRUE(ReadBytes(file) == before);
        }
    }
}

// The sheet a legacy workbook was left at is the active one, as in an .xlsx workbook.
TEST(Spreadsheet, LegacyWorkbooksKeepTheirActiveSheet)
{
    const std::string file = Path("active.xls");
    // Each sheet takes a turn, so a reader that returned a fixed index would fail for at least two
    // of the three.
    for (int active : {0, 1, 2}) {
        const std::string out = WriteXlwtWorkbook(file, "for i, name in enumerate(('One', 'Two', 'Three')):\n"
                                                        "    s = b.add_sheet(name)\n"
                                                        "    s.write(0, 0, name)\n"
                                                        "    s.set_selected(i == " + std::to_string(active) + ")\n"
                                                        "b.active_sheet = " + std::to_string(active) + "\n");
        // The helper returns an empty text on success; anything else is shown as the reason for
        // the skip.
        if (out != "")
            GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
        const TWorkbook book = ReadWorkbook(file);
        ASSERT_EQ(book.Sheets.size(), 3u);
        EXPECT_EQ(book.ActiveSheet, active);
        // Each sheet holds its own name in A1, so this shows that the index leads to the right
        // sheet and not just that the number matches.
        EXPECT_EQ(book.Sheets[size_t(book.ActiveSheet)].Cells.at({1, 1}).Text,
                  std::vector<std::string>({"One", "Two", "Three"})[size_t(active)]);
    }
}

// Workbooks that count their dates from 1904 (another program's .xlsx and .xls): the dates
// read as the dates they are, and a sheet written into such an .xlsx keeps them.
TEST(Spreadsheet, DatesOfThe1904SystemReadAsTheDatesTheyAre)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("xlwt"))
        GTEST_SKIP() << "python3-openpyxl or python3-xlwt is not installed (scripts/setup.sh installs them)";
    // The same values go into both formats, so one set of checks below serves both readers.
    const std::string xlsx = Path("mac.xlsx"), xls = Path("mac.xls");
    ASSERT_EQ(WriteOpenpyxlWorkbook(xlsx, "b.epoch = CALENDAR_MAC_1904\n"
                                          "s.title = 'Run'\n"
                                          "s['A1'] = datetime.date(2024, 1, 2)\n"
                                          "s['A1'].number_format = 'yyyy-mm-dd'\n"
                                          "s['B1'] = datetime.datetime(2024, 1, 2, 6, 0)\n"
                                          "s['B1'].number_format = 'yyyy-mm-dd hh:mm'\n"
                                          "s['C1'] = 7\n"
                                          "s['D1'] = datetime.time(8, 30)\n"
                                          "s['D1'].number_format = 'hh:mm:ss'\n"),
              "");
    ASSERT_EQ(WriteXlwtWorkbook(xls, "b.dates_1904 = True\n"
                                     "t = b.add_sheet('Run')\n"
                                     "t.write(0, 0, datetime.date(2024, 1, 2), xlwt.easyxf(num_format_str='yyyy-mm-dd'))\n"
                                     "t.write(0, 1, datetime.datetime(2024, 1, 2, 6, 0), "
                                     "xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm'))\n"
                                     "t.write(0, 2, 7)\n"
                                     "t.write(0, 3, datetime.time(8, 30), xlwt.easyxf(num_format_str='hh:mm:ss'))\n"),
              "");
    // A day number in the 1904 system is 1462 lower than in the 1900 system: 2 January 2024 is
    // stored as 43831 and must be read as 43831 + 1462 = 45293. The 7 has no date format and must
    // not be shifted.
    for (const std::string& file : {xlsx, xls}) {
        SCOPED_TRACE(file);
        const TSheet s = ReadWorkbook(file).Sheets[0];
        EXPECT_EQ(s.Cells.at({1, 1}).Kind, TSheetCell::ckDate);
        EXPECT_NEAR(s.Cells.at({1, 1}).Number, 45293, 1e-9); // 2 Jan 2024
        EXPECT_NEAR(s.Cells.at({1, 2}).Number, 45293.25, 1e-9);
        EXPECT_EQ(s.Cells.at({1, 3}).Kind, TSheetCell::ckNumber);
        EXPECT_EQ(s.Cells.at({1, 3}).Number, 7); // a number is no date
        // A time of day is no date of 1 Jan 1904: a time alone, as in the 1900 system.
        EXPECT_EQ(s.Cells.at({1, 4}).Kind, TSheetCell::ckDate);
        // 08:30 is 8.5 / 24 of a day. Adding the 1462 days here would turn the time into a date in
        // 1904.
        EXPECT_NEAR(s.Cells.at({1, 4}).Number, 8.5 / 24, 1e-9);
    }
    TSheet run = ReadWorkbook(xlsx).Sheets[0];
    run.Cells[{2, 1}] = Text("new");
    // The sheet in memory counts from 1900 while the workbook still counts from 1904, so the dates
    // must be turned back on the way out. openpyxl reads them by the workbook's own setting and
    // would show dates about four years late otherwise.
    WriteWorkbookSheet(xlsx, run);
    EXPECT_EQ(RunPython(Path("read_1904.py"),
                        "import sys, openpyxl\n"
                        "s = openpyxl.load_workbook(sys.argv[1])['Run']\n"
                        "print(repr(s['A1'].value), repr(s['B1'].value), s['C1'].value, repr(s['D1'].value), s['A2'].value)\n",
                        xlsx),
              "datetime.datetime(2024, 1, 2, 0, 0) datetime.datetime(2024, 1, 2, 6, 0) 7 datetime.time(8, 30) new\n");
}

// The largest double as another program (openpyxl) writes it, with too few digits to stay within
// the range of doubles, reads as the largest one; and no writer puts a number into a workbook
// that the workbook cannot hold, however it came about. A cell the sheet no longer holds is kept
// by the sheet's save as it stood, and is not in a workbook written anew.
TEST(Spreadsheet, NumbersBeyondTheRangeOfDoublesReadAsTheLargestAndNoneIsWrittenUnreadable)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string file = Path("largest.xlsx");
    ASSERT_EQ(WriteOpenpyxlWorkbook(file, "s.title = 'Run'\n"
                                          "s['A1'] = sys.float_info.max\n"
                                          "s['A2'] = -sys.float_info.max\n"
                                          "s['A3'] = sys.float_info.max\n"
                                          "s['A3'].number_format = 'yyyy-mm-dd'\n"),
              "");
    // Makes sure that openpyxl still writes the value with 16 digits. Rounded up like that it lies
    // above the largest double; with more digits the test would pass without meeting the case it
    // is for.
    ASSERT_NE(Member(file, "xl/worksheets/sheet1.xml").find("<v>1.797693134862316e+308</v>"), std::string::npos);
    TSheet run = ReadWorkbook(file).Sheets[0];
    constexpr double max = std::numeric_limits<double>::max();
    // In a date format too: no date is that late, so it stays a number.
    for (int row : {1, 2, 3}) {
        EXPECT_EQ(run.Cells.at({row, 1}).Kind, TSheetCell::ckNumber) << row;
        EXPECT_EQ(run.Cells.at({row, 1}).Number, row == 2 ? -max : max) << row;
    }
    const std::string part = "xl/worksheets/sheet1.xml";
    // Cuts the XML of cell A3 out of the sheet, from its opening tag to the end of "</c>", which
    // is 4 characters long. "none" cannot be mistaken for a cell, so a missing one is told apart.
    auto a3 = [&](const std::string& Xml) {
        const size_t at = Xml.find("<c r=\"A3\"");
        return at == std::string::npos ? std::string("none") : Xml.substr(at, Xml.find("</c>", at) + 4 - at);
    };
    const std::string a3Before = a3(Member(file, part.c_str()));
    ASSERT_NE(a3Before, "none");
    run.Cells.erase({3, 1});
    // Numbers a workbook cannot hold, as a caller may hand them in.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    run.Cells[{1, 2}] = Num(inf);
    run.Cells[{2, 2}] = Num(-inf);
    run.Cells[{3, 2}] = Num(nan);
    run.Cells[{4, 2}] = Num(nan, TSheetCell::ckDate);
    const std::string anew = Path("anew.xlsx");
    WriteXlsx(anew, TWorkbook{{run}, 0});
    WriteWorkbookSheet(file, run);
    // The cell has to be the same character for character: rewriting its number with other digits
    // would already count as a change.
    EXPECT_EQ(a3(Member(file, part.c_str())), a3Before);
    // A sheet written into the workbook keeps the largest double; a workbook written anew holds
    // 16 digits, and so the largest number they give. openpyxl reads the kept A3 (openpyxl's own
    // too few digits, in a date format) as an error and says so.
    const struct {
        std::string file;
        const char* largest;
        const char* a3;
        const char* warned;
    } cases[] = {{file, "1.7976931348623157e+308", "'#VALUE!'", "['Cell A3']"},
                 {anew, "1.797693134862315e+308", "None", "[]"}};
    for (const auto& k : cases) {
        const std::string l = k.largest;
        // Printing with repr shows a number with all the digits needed to tell it from its
        // neighbours, and texts in quotes. Warnings are cut at " is " so that just the cell they
        // name is compared, and sorted without repeats so that their order and number do not
        // matter.
        EXPECT_EQ(RunPython(Path("read_largest.py"),
                            "import sys, warnings, openpyxl\n"
                            "with warnings.catch_warnings(record=True) as said:\n"
                            "    warnings.simplefilter('always')\n"
                            "    s = openpyxl.load_workbook(sys.argv[1])['Run']\n"
                            "print(' '.join(repr(s[c].value) for c in ('A1', 'A2', 'B1', 'B2', 'B3', 'B4', 'A3')))\n"
                            "print(sorted(set(str(w.message).split(' is ')[0] for w in said)))\n",
                            k.file),
                  l + " -" + l + " " + l + " -" + l + " '#NUM!' '#NUM!' " + k.a3 + "\n" + k.warned + "\n")
            << k.file;
    }
}

// Formats that merely look like dates show numbers; elapsed times show as the spreadsheet
// program shows them, past a day's 24 hours.
TEST(Spreadsheet, ElapsedTimesAndEscapedLettersAreNoDates)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    // The formats pass through C++ and then Python, so "0.0\\\\h" here is 0.0\h in the workbook,
    // an escaped "h" and no hour. 1.5 days are 1.5*1440 = 2160 minutes. Six hours and 30 seconds
    // show as 6:00, cut and not rounded. A format with a section for negative numbers supplies its
    // own sign, while a single section gets a "-" in front. 1e300 is too large to be shown as a
    // time and stays a number.
    const struct {
        const char* format;
        double value;
        TSheetCell::TKind kind;
        const char* text;
    } cases[] = {
        {"0.0\\\\h", 36.5, TSheetCell::ckNumber, ""},
        {"0\\\\s\\\\e\\\\c", 12, TSheetCell::ckNumber, ""},
        {"0.00\\\" d\\\"", 2, TSheetCell::ckNumber, ""},
        {"[h]:mm:ss", 1.5, TSheetCell::ckElapsed, "36:00:00"},
        {"[mm]:ss", 1.5, TSheetCell::ckElapsed, "2160:00"},
        {"[h]:mm", 0.25 + 30.0 / 86400, TSheetCell::ckElapsed, "6:00"},
        {"[hh]:mm:ss.00", 1.0 / 24 + 1.25 / 86400, TSheetCell::ckElapsed, "01:00:01.25"},
        {"[ss]", 0.01, TSheetCell::ckElapsed, "864"},
        {"[Red][h]:mm:ss", 2.75, TSheetCell::ckElapsed, "66:00:00"},
        {"[h]:mm:ss;\\\"minus \\\"[h]:mm:ss", -1.5, TSheetCell::ckElapsed, "minus 36:00:00"},
        {"[h]:mm:ss", -0.5, TSheetCell::ckElapsed, "-12:00:00"},
        {"[h]:mm:ss", 1e300, TSheetCell::ckNumber, ""},
        {"h:mm:ss", 0.5, TSheetCell::ckDate, ""},
        {"mmmm", 45293, TSheetCell::ckDate, ""},
        {"[$-409]d-mmm-yy", 45293, TSheetCell::ckDate, ""},
    };
    std::string script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string ref = "A" + std::to_string(i + 1);
        // std::to_chars gives the shortest digits that read back as the same double, at most 24
        // characters, and adds no closing NUL, so the string is built from both ends.
        char value[32];
        const auto end = std::to_chars(value, value + sizeof value, cases[i].value).ptr;
        script += "s['" + ref + "'] = " + std::string(value, end) + "\n";
        script += "s['" + ref + "'].number_format = \"" + cases[i].format + "\"\n";
    }
    const std::string file = Path("formats.xlsx");
    ASSERT_EQ(WriteOpenpyxlWorkbook(file, script), "");
    const TSheet s = ReadXlsx(file).Sheets[0];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TSheetCell& c = s.Cells.at({int(i) + 1, 1});
        EXPECT_EQ(c.Kind, cases[i].kind) << cases[i].format;
        EXPECT_EQ(c.Text, cases[i].text) << cases[i].format;
        // The tolerance is for numbers of ordinary size. At 1e300 neighbouring doubles are far
        // more than 1e-6 apart, so there the value has to match exactly.
        EXPECT_NEAR(c.Number, cases[i].value, 1e-6) << cases[i].format;
    }
}

// A workbook written anew or into one of its sheets keeps who may read and write the file.
TEST(Spreadsheet, AWrittenWorkbookKeepsTheFilesPermissions)
{
    const std::string file = (TestDir("office-modes") / "private.xlsx").string();
    const TSheet sheet{"S", {{{1, 1}, {TSheetCell::ckText, "x", 0}}}, ""};
    // Two modes are tried because a writer that gave each file one fixed mode could pass with a
    // single one.
    for (const bool whole : {true, false})
        for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
            SCOPED_TRACE(whole ? "the whole workbook" : "one sheet");
            // The file has to exist before its mode can be set, so it is written once first. The
            // write being tested is the one after that.
            WriteXlsx(file, TWorkbook{{sheet}, 0});
            ::chmod(file.c_str(), mode);
            // The range goes to "s" while the sheet is called "S". Names match whatever their
            // case, so the count of one sheet below holds; otherwise a second sheet would appear.
            if (whole)
                WriteXlsx(file, TWorkbook{{sheet}, 0});
            else
                WriteWorkbookRange(file, "s", {{"y"}});
            struct stat st;
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            // The mask drops the file type that stat returns in the same field and keeps the
            // permission bits.
            EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
            EXPECT_EQ(ReadWorkbook(file).Sheets.size(), 1u);
        }
}
