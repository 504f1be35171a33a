// A workbook's numbers, dates and times under a comma-decimal locale, where the C library
// writes and expects "3,14": the file holds them with a point whatever the user's locale.
#include <gtest/gtest.h>

#include "XlsxFixture.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Path(const char* Name) { return (TestDir("office-numbers") / Name).string(); }

// Turns seconds into a fraction of a day, the unit of the sheet's date numbers: 18:00 is 64800 s,
// which gives 0.75.
double Seconds(double S) { return S / 86400; }

} // namespace

// A parse that follows the locale would stop at the point and turn 3.14159 into 3, so each value
// here has a fraction to lose.
TEST(SpreadsheetNumbers, FractionsDatesAndTimesReadWholeUnderACommaDecimalLocale)
{
    TCommaDecimalLocale comma;
    ASSERT_TRUE(comma.Active()) << kCommaDecimalLocale << " is not installed (scripts/setup.sh generates it)";
    const std::string file = Path("numbers.xlsx");
    // D1 is a plain number that only its style makes a date: s="1" picks the second xf, whose
    // numFmtId 22 is a built-in date and time format. E1 and F1 hold ISO text instead, F1 with no
    // day.
    WriteXlsxParts(file,
                   "<row r=\"1\"><c r=\"A1\"><v>3.14159</v></c><c r=\"B1\"><v>0.25</v></c>"
                   "<c r=\"C1\"><v>-1.5E-3</v></c><c r=\"D1\" s=\"1\"><v>45293.75</v></c>"
                   "<c r=\"E1\" t=\"d\"><v>2024-01-02T10:20:30.5</v></c><c r=\"F1\" t=\"d\"><v>18:30:15.25</v></c>"
                   "</row>",
                   "",
                   {{"xl/styles.xml", "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>"}});
    const TSheet sheet = ReadXlsx(file).Sheets.at(0);
    const struct {
        int col;
        TSheetCell::TKind kind;
        double number;
    } cases[] = {
        {1, TSheetCell::ckNumber, 3.14159},
        {2, TSheetCell::ckNumber, 0.25},
        {3, TSheetCell::ckNumber, -0.0015},
        {4, TSheetCell::ckDate, 45293.75},
        {5, TSheetCell::ckDate, 45293 + Seconds(10 * 3600 + 20 * 60 + 30.5)},
        {6, TSheetCell::ckDate, Seconds(18 * 3600 + 30 * 60 + 15.25)},
    };
    for (const auto& k : cases) {
        ASSERT_EQ(sheet.Cells.count({1, k.col}), 1u) << k.col;
        const TSheetCell& c = sheet.Cells.at({1, k.col});
        EXPECT_EQ(c.Kind, k.kind) << k.col;
        // 1e-9 of a day is under 0.1 ms, so dropping F1's quarter second (about 2.9e-6) would
        // fail.
        EXPECT_NEAR(c.Number, k.number, 1e-9) << k.col;
    }
}

TEST(SpreadsheetNumbers, WrittenWithAPointUnderACommaDecimalLocale)
{
    TCommaDecimalLocale comma;
    ASSERT_TRUE(comma.Active()) << kCommaDecimalLocale << " is not installed (scripts/setup.sh generates it)";
    TWorkbook book;
    TSheet s{"Data", {}, ""};
    s.Cells[{1, 1}] = TSheetCell{TSheetCell::ckNumber, "", 3.14159};
    s.Cells[{1, 2}] = TSheetCell{TSheetCell::ckNumber, "", -0.25};
    s.Cells[{1, 3}] = TSheetCell{TSheetCell::ckDate, "", 45293.75};
    book.Sheets = {s};
    const std::string file = Path("written.xlsx");
    WriteXlsx(file, book);
    const std::string xml = Member(file, "xl/worksheets/sheet1.xml");
    // Looks at the raw XML, since a reader that also took commas would hide a wrong separator in
    // the round trip below.
    for (const char* v : {"<v>3.14159</v>", "<v>-0.25</v>", "<v>45293.75</v>"})
        EXPECT_NE(xml.find(v), std::string::npos) << v << "\n" << xml;
    const TSheet back = ReadXlsx(file).Sheets.at(0);
    for (const auto& [at, cell] : s.Cells) {
        ASSERT_EQ(back.Cells.count(at), 1u) << at.second;
        // Exact equality: the digits written must parse back to the same double, even for 3.14159,
        // which binary cannot hold exactly.
        EXPECT_EQ(back.Cells.at(at).Number, cell.Number) << at.second;
    }
}
