// Legacy .xls workbooks: formula cells with their saved values, long texts, the sheet's
// stated size, the older BIFF5 format, notes, and damaged or crafted files refused with their
// reason.
#include <gtest/gtest.h>

#include "XlsFixture.h"
#include "XlsxFixture.h"
#include "platform/core/Process.h"
#include "platform/office/Spreadsheet.h"
#include "platform/office/SpreadsheetXls_p.h"
#include "tests/support/TestSupport.h"

using namespace XlsFixture;

namespace {

std::string Path(const char* Name) { return (TestDir("office-xls") / Name).string(); }

std::string WriteXls(const char* Name, const std::string& Stream, int Shift = 9)
{
    const std::string file = Path(Name);
    WriteBytes(file, CompoundFile(Stream, Shift));
    return file;
}

} // namespace

// Formula cells hold the value the file saved for them, of each kind, a text one in the
// record after it (here cut by a CONTINUE record that switches to two-byte characters), and
// formatted as a number would be; formulas at the sheet's edges widen it.
TEST(SpreadsheetXls, FormulaCellsLoadTheValuesTheFileKeeps)
{
    const std::string half = "volts ";
    const std::string stringRecord = U16(0x0207) + U16(3 + uint32_t(half.size())) + U16(uint32_t(half.size()) + 1) +
        '\0' + half + Record(0x003C, std::string("\x01\xA9\x03", 3));
    const std::string records = Formula(0, 0, 0, F64(2.5)) +                 // A1 = 2.5
        Formula(0, 5, 0, Result(1, 1)) +                                      // F1 = TRUE
        Formula(1, 0, 0, Result(2, 0x07)) +                                   // A2 = #DIV/0!
        Formula(1, 5, 0, Result(0, 0)) + Record(0x04BC, std::string(8, '\0')) + stringRecord + // F2 = text
        Formula(2, 2, 16, F64(45292)) +                                       // C3 in yyyy-mm-dd
        Formula(3, 5, 0, Result(3, 0)) +                                      // F4 = ""
        Cell(0x0205, 2, 3, 0, std::string("\x00\x00", 2)) +                  // D3 = FALSE, a value
        Cell(0x0205, 2, 4, 0, std::string("\x2A\x01", 2));                    // E3 = #N/A, a value
    const std::string file = WriteXls("formulas.xls", Workbook({{"Calc", records}},
        Record(0x041E, U16(164) + Text("yyyy-mm-dd")), {164}));
    const TWorkbook book = ReadWorkbook(file);
    ASSERT_EQ(book.Sheets.size(), 1u);
    const TSheet& s = book.Sheets[0];
    ExpectCells(s, {{1, 1, TSheetCell::ckNumber, "", 2.5},
                    {1, 6, TSheetCell::ckBool, "", 1},
                    {2, 1, TSheetCell::ckError, "#DIV/0!", 0},
                    {2, 6, TSheetCell::ckText, "volts \xCE\xA9", 0},
                    {3, 3, TSheetCell::ckDate, "", 45292},
                    {4, 6, TSheetCell::ckText, "", 0},
                    {3, 4, TSheetCell::ckBool, "", 0},
                    {3, 5, TSheetCell::ckError, "#N/A", 0}});
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(UsedRange(s, l, t, r, b));
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 1, 6, 4}));
}

// The size the sheet states counts, as in an .xlsx sheet: formatted empty cells beyond the
// last value (which hold nothing to load) keep the sheet as large as it is.
TEST(SpreadsheetXls, TheSheetKeepsTheSizeItStates)
{
    const std::string dims = Record(0x0200, U32(0) + U32(10) + U16(0) + U16(8) + U16(0));
    const std::string file = WriteXls("dims.xls", Workbook({{"S", dims + Cell(0x0203, 1, 1, 0, F64(4.7)) +
                                                                  Cell(0x0201, 9, 7, 0, "")}}));
    const TSheet s = ReadWorkbook(file).Sheets.at(0);
    EXPECT_EQ(s.Dimension, "A1:H10");
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(UsedRange(s, l, t, r, b));
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 1, 8, 10}));
}

// Another program (python3-xlwt) writes texts longer than a record as a shared string cut
// by CONTINUE records: each reads whole, one-byte and two-byte characters alike.
TEST(SpreadsheetXls, LongTextsReadWhole)
{
    const std::string file = Path("long-text.xls");
    const std::string out = WriteXlwtWorkbook(file, "s = b.add_sheet('S')\n"
                                                    "s.write(0, 0, 'short')\n"
                                                    "s.write(1, 0, 'x' * 20000)\n"
                                                    "s.write(2, 0, '\\u00b5' * 9000 + '\\u20ac' * 9000 + 'end')\n"
                                                    "s.write(3, 0, 'after')\n");
    if (out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const TSheet s = ReadWorkbook(file).Sheets.at(0);
    std::string mixed;
    for (int i = 0; i < 9000; ++i)
        mixed += "\xC2\xB5";
    for (int i = 0; i < 9000; ++i)
        mixed += "\xE2\x82\xAC";
    mixed += "end";
    ASSERT_EQ(s.Cells.size(), 4u);
    EXPECT_EQ(s.Cells.at({1, 1}).Text, "short");
    EXPECT_TRUE(s.Cells.at({2, 1}).Text == std::string(20000, 'x'));
    EXPECT_TRUE(s.Cells.at({3, 1}).Text == mixed);
    EXPECT_EQ(s.Cells.at({4, 1}).Text, "after");
}

// A BIFF5 workbook another program (Gnumeric's ssconvert) wrote from an .xlsx shows the cells
// that .xlsx shows: sheet names and texts in its code page, a number with a unit format, a
// date, and formula cells with their saved values.
TEST(SpreadsheetXls, Biff5WorkbooksShowTheCellsOfTheirXlsxForm)
{
    const std::string xlsx = Path("biff5.xlsx"), xls = Path("biff5.xls");
    const std::string note = "Zo\xC3\xAB paid \xE2\x82\xAC 5 for the calibration of the bridge, twice";
    const std::string out = WriteOpenpyxlWorkbook(xlsx, "s.title = 'Messung \u00eb'\n"
                                                        "s['A1'] = 3.25\n"
                                                        "s['A1'].number_format = '0.00\" m/s\"'\n"
                                                        "s['B1'] = datetime.date(2024, 1, 2)\n"
                                                        "s['B1'].number_format = 'yyyy-mm-dd'\n"
                                                        "s['C1'] = '" + note + "'\n"
                                                        "s['A2'] = 7\n"
                                                        "s['B2'] = '=A1*2'\n"
                                                        "s['C2'] = '=\"vol\"&\"ts\"'\n"
                                                        "t = b.create_sheet('Zweite')\n"
                                                        "t['A1'] = '\u00eb\u20ac'\n"
                                                        "t['B3'] = 42\n");
    ASSERT_EQ(out, "");
    if (std::system("command -v ssconvert >/dev/null") != 0)
        GTEST_SKIP() << "Gnumeric's ssconvert is not installed (scripts/setup.sh installs it)";
    ASSERT_EQ(std::system(("ssconvert -T Gnumeric_Excel:excel_biff7 " + xlsx + " " + xls + " 2>/dev/null").c_str()), 0);
    ASSERT_EQ(ReadBytes(xls).find(std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16)), std::string::npos) << "not BIFF5";
    const TWorkbook fromXlsx = ReadWorkbook(xlsx), fromXls = ReadWorkbook(xls);
    ASSERT_EQ(fromXls.Sheets.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fromXls.Sheets[i].Name, fromXlsx.Sheets[i].Name);
        // The .xlsx has no saved values for its formulas (openpyxl computes none).
        for (const auto& [at, cell] : fromXlsx.Sheets[i].Cells) {
            if (i == 0 && at.first == 2 && at.second > 1)
                continue;
            ASSERT_EQ(fromXls.Sheets[i].Cells.count(at), 1u) << at.first << "," << at.second;
            const TSheetCell& c = fromXls.Sheets[i].Cells.at(at);
            EXPECT_EQ(c.Kind, cell.Kind) << at.first << "," << at.second;
            EXPECT_EQ(c.Text, cell.Text) << at.first << "," << at.second;
            EXPECT_EQ(c.Number, cell.Number) << at.first << "," << at.second;
        }
    }
    EXPECT_EQ(fromXls.Sheets[0].Name, "Messung \xC3\xAB");
    ExpectCells(fromXls.Sheets[0], {{1, 1, TSheetCell::ckNumber, "", 3.25},
                                    {1, 2, TSheetCell::ckDate, "", 45293},
                                    {1, 3, TSheetCell::ckText, note.c_str(), 0},
                                    {2, 2, TSheetCell::ckNumber, "", 6.5},
                                    {2, 3, TSheetCell::ckText, "volts", 0}});
    ExpectCells(fromXls.Sheets[1], {{1, 1, TSheetCell::ckText, "\xC3\xAB\xE2\x82\xAC", 0}});
    EXPECT_EQ(fromXls.Sheets[0].Cells.size(), 6u);
    EXPECT_EQ(fromXls.Sheets[1].Cells.size(), 2u);
}

// The 8-bit texts of a BIFF5 workbook read in the code page it states, Windows-1252 where it
// states none: sheet names, format codes, the texts of cells and of a formula's result; its
// 16-bit sheet size counts too.
TEST(SpreadsheetXls, Biff5TextsReadInTheWorkbooksCodePage)
{
    // "ë" and "µ" are 0x89 and 0xE6 in code page 850, 0xEB and 0xB5 in Windows-1252.
    const struct {
        const char* name;
        std::string codePage;
        std::string e, mu;
    } cases[] = {{"cp850.xls", Record(0x0042, U16(850)), "\x89", "\xE6"}, {"cp1252.xls", "", "\xEB", "\xB5"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string sheet = "Zo" + k.e;
        const std::string records = Record(0x0200, U16(0) + U16(5) + U16(0) + U16(3) + U16(0)) +
            Cell(0x0204, 0, 0, 0, U16(4) + k.mu + "F " + k.e) +                                // A1 label
            Cell(0x00D6, 0, 1, 0, U16(2) + k.e + k.e + char(1) + U16(0)) +                     // B1 rich text
            Cell(0x0203, 1, 0, 16, F64(2.5)) +                                                  // A2 in "0.0 µF"
            Formula(2, 2, 0, Result(0, 0)) + Record(0x0207, U16(3) + "V" + k.mu + k.e) +        // C3 = text
            Formula(3, 0, 0, F64(-1));
        const std::string globals = k.codePage + Record(0x041E, U16(164) + char(7) + "0.0 " + k.mu + "F" + k.e);
        WriteBytes(Path(k.name),
                   CompoundFile(Workbook({{sheet, records}}, globals, {164}, 0x0500), 9, "Book"));
        const TWorkbook book = ReadWorkbook(Path(k.name));
        ASSERT_EQ(book.Sheets.size(), 1u);
        const TSheet& s = book.Sheets[0];
        EXPECT_EQ(s.Name, "Zo\xC3\xAB");
        EXPECT_EQ(s.Dimension, "A1:C5");
        ExpectCells(s, {{1, 1, TSheetCell::ckText, "\xC2\xB5" "F \xC3\xAB", 0},
                        {1, 2, TSheetCell::ckText, "\xC3\xAB\xC3\xAB", 0},
                        {2, 1, TSheetCell::ckNumber, "", 2.5},
                        {3, 3, TSheetCell::ckText, "V\xC2\xB5\xC3\xAB", 0},
                        {4, 1, TSheetCell::ckNumber, "", -1}});
        EXPECT_EQ(s.Cells.size(), 5u);
    }
}

// A damaged or crafted file is refused with its reason; none is read past its bytes (the
// address build checks that), and no cut of a real workbook gets through as anything but a
// refusal or a workbook.
TEST(SpreadsheetXls, DamagedWorkbooksAreRefusedWithTheirReason)
{
    const std::string sst = Record(0x00FC, U32(1) + U32(1) + Text("one"));
    const std::string number = Cell(0x0203, 0, 0, 0, F64(1));
    const std::string good = Workbook({{"S", number}});
    const std::string cutSheet = Workbook({{"S", number + U16(0x0203) + U16(60000)}});
    std::string farSheet = good;
    farSheet.replace(farSheet.find(U16(0x0085) + U16(9)) + 4, 4, U32(1 << 30));
    // Two sheets said to start at one place.
    std::string twice = Workbook({{"A", number}, {"B", number}});
    const size_t firstSheet = twice.find(U16(0x0085) + U16(9));
    twice.replace(twice.find(U16(0x0085) + U16(9), firstSheet + 1) + 4, 4, twice.substr(firstSheet + 4, 4));
    const std::string longSst = Record(0x00FC, U32(1) + U32(1) + U16(500) + '\0' + "short");
    auto biff5 = [](const std::string& Records, const std::string& Globals = "") {
        return CompoundFile(Workbook({{"S", Records}}, Globals, {}, 0x0500), 9, "Book");
    };
    // A BIFF5 sheet name said to be longer than its record.
    std::string longName = Workbook({{"S", number}}, "", {}, 0x0500);
    longName[longName.find(U16(0x0085) + U16(8)) + 10] = char(50);
    const std::string base = "ESpreadsheetError: Cannot read workbook ";
    const struct {
        const char* name;
        std::string file;
        const char* why;
    } cases[] = {
        {"no-bof.xls", CompoundFile(std::string(4200, '\0')), "not a spreadsheet file"},
        {"older.xls", CompoundFile(Workbook({{"S", number}}, "", {}, 0x0400)),
         "the workbook is in an older .xls format (BIFF4 or before), which is not read"},
        {"biff5-cut-label.xls", biff5(Cell(0x0204, 0, 0, 0, U16(10) + "abc")), "damaged sheet S"},
        {"biff5-cut-string.xls", biff5(Formula(0, 0, 0, Result(0, 0)) + Record(0x0207, U16(20) + "ab")),
         "damaged sheet S"},
        {"biff5-long-name.xls", CompoundFile(longName, 9, "Book"), "damaged file (a record is shorter than what it holds)"},
        {"biff5-cut-format.xls", biff5(number, Record(0x041E, U16(164) + char(50) + "0.0")),
         "damaged file (a record is shorter than what it holds)"},
        {"biff5-code-page.xls", biff5(number, Record(0x0042, U16(932))),
         "its texts are in code page 932, which is not read"},
        {"password.xls", CompoundFile(Workbook({{"S", number}}, Record(0x002F, std::string(54, '\0')))),
         "the workbook is protected by a password"},
        {"sst-index.xls", CompoundFile(Workbook({{"S", Cell(0x00FD, 0, 0, 0, U32(1))}}, sst)),
         "its table of texts cannot be read"},
        {"sst-cut.xls", CompoundFile(Workbook({{"S", number}}, longSst)), "its table of texts cannot be read"},
        {"short-number.xls", CompoundFile(Workbook({{"S", Cell(0x0203, 0, 0, 0, "\x01")}})), "damaged sheet S"},
        {"cut-sheet.xls", CompoundFile(cutSheet), "damaged sheet S (cut short)"},
        {"far-sheet.xls", CompoundFile(farSheet), "damaged sheet S"},
        {"one-place.xls", CompoundFile(twice), "damaged sheet A"},
        {"short-format.xls", CompoundFile(Workbook({{"S", number}}, Record(0x041E, U16(164) + U16(50) + '\0' + "0.0"))),
         "damaged file (a record is shorter than what it holds)"},
        {"no-sheets.xls", CompoundFile(Workbook({})), "the workbook has no sheets"},
        {"cut-container.xls", CompoundFile(good).substr(0, 2048), "damaged file (its sector tables cannot be followed)"},
        {"past-iv.xls", CompoundFile(Workbook({{"S", number + Cell(0x0203, 7, 256, 0, F64(2))}})),
         "damaged file (sheet S: cell IW8 lies past the last row or column a sheet has)"},
        {"mulrk-past-iv.xls",
         CompoundFile(Workbook({{"S", Cell(0x00BD, 0, 255, 0, U32(2 << 2 | 2) + U16(0) + U32(3 << 2 | 2) + U16(256))}})),
         "damaged file (sheet S: cell IW1 lies past the last row or column a sheet has)"},
    };
    for (const auto& k : cases) {
        WriteBytes(Path(k.name), k.file);
        EXPECT_EQ(ErrorOf([&] { ReadWorkbook(Path(k.name)); }), base + Path(k.name) + ": " + k.why) << k.name;
    }
    // Every cut of a real workbook, and every byte of it set to 0xFF in turn.
    const std::string file = Path("real.xls");
    const std::string out = WriteXlwtWorkbookWithFormulas(file);
    if (out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string whole = ReadBytes(file);
    for (size_t at = 0; at < whole.size(); at += 17) {
        std::string bytes = whole;
        bytes[at] = '\xFF';
        for (const std::string& b : {whole.substr(0, at), bytes}) {
            WriteBytes(Path("mangled.xls"), b);
            const AnsiString error = ErrorOf([&] { ReadWorkbook(Path("mangled.xls")); });
            EXPECT_TRUE(error == "no error" || error.starts_with(base + Path("mangled.xls") + ": ")) << at << error;
        }
    }
}

// The notes of workbooks the spreadsheet programs wrote (LibreOffice Calc, and gnumeric in BIFF8
// and BIFF5), read as another reader (python3-xlrd) reads them: each noted cell of each sheet
// with its text, one of several lines, one of characters beyond Latin-1 and one longer than a
// record holds included; a cell without a note has none.
TEST(SpreadsheetXls, NotesReadAsAnotherReaderReadsThem)
{
    if (!HasPythonModule("xlrd") || !HasPythonModule("openpyxl") || FindProgram("soffice").empty() ||
        FindProgram("ssconvert").empty())
        GTEST_SKIP() << "python3-xlrd, python3-openpyxl, LibreOffice Calc or gnumeric is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string body = "from openpyxl.comments import Comment\n"
                             "s.title = 'Calc'\n"
                             "for r in range(1, 4):\n"
                             "    s.cell(r, 1, 'v%d' % r)\n"
                             "s['B2'] = '=A1&\"x\"'\n"
                             "s['A2'].comment = Comment('two\\nlines', 'ann')\n"
                             "s['B2'].comment = Comment('Zo\u00eb \u20ac', 'ann')\n"
                             "s['C3'].comment = Comment('long ' * 2000, 'ann')\n"
                             "o = b.create_sheet('Other')\n"
                             "o['D5'] = 1\n"
                             "o['D5'].comment = Comment('on D5', 'ann')\n";
    const std::string calc = Path("notes-calc.xls"), biff8 = Path("notes-gnumeric.xls"), biff5 = Path("notes-biff5.xls");
    ASSERT_EQ(WriteCalcXls(calc, body), "");
    ASSERT_EQ(WriteSpreadsheetProgramXls(biff8, body), "");
    ASSERT_EQ(std::system(("ssconvert -T Gnumeric_Excel:excel_biff7 " + biff8 + ".xlsx " + biff5 + " 2>/dev/null").c_str()), 0);
    // Each note as sheet|row|column|text and a record separator, sheets by name.
    const std::string read = "import sys, xlrd\n"
                             "b = xlrd.open_workbook(sys.argv[1])\n"
                             "for s in sorted(b.sheets(), key=lambda s: s.name):\n"
                             "    for (r, c), n in sorted(s.cell_note_map.items()):\n"
                             "        sys.stdout.write('%s|%d|%d|%s\\x1e' % (s.name, r + 1, c + 1, n.text))\n";
    for (const std::string& file : {calc, biff8, biff5}) {
        SCOPED_TRACE(file);
        const std::string theirs = RunPython(Path("notes.py"), read, file);
        ASSERT_NE(theirs.find("Calc|2|1|two\nlines\x1e"), std::string::npos) << theirs;
        ASSERT_NE(theirs.find("Calc|3|3|long long "), std::string::npos) << theirs;
        std::map<AnsiString, TNotes> notes;
        ReadXls(file, notes);
        std::string ours;
        for (const auto& [sheet, cells] : notes)
            for (const auto& [at, text] : cells)
                ours += sheet + "|" + std::to_string(at.first) + "|" + std::to_string(at.second) + "|" + text + "\x1e";
        EXPECT_EQ(ours, theirs);
    }
}
