// Texts written into a sheet of an .xlsx workbook as other programs lay out its part: the
// cells of the range take the texts, and a range that would break a merged range, an array
// formula or a shared formula is refused with the file as it was.
#include <gtest/gtest.h>

#include "XlsxFixture.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace {

// The tests share one directory, so each gives its workbook a file name of its own.
std::string Path(const char* Name) { return (TestDir("office-sheet-edit") / Name).string(); }

const std::string Ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
// A cell's s attribute counts the xf elements of cellXfs from zero: s="0" is General, s="1" the
// workbook's own format 164 (0.000), and s="2" the built-in format 10, which openpyxl reports as
// 0.00%.
const std::string Styles = "<styleSheet " + Ns + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"
                           "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"10\"/></cellXfs></styleSheet>";

// The package's list of parts, which other programs look for first.
const std::string Types =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
    "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/><Override "
    "PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

// What openpyxl reads of sheet "Only": each cell's value and format, the merged ranges and the
// stated used range.
std::string Read(const std::string& File)
{
    // The script prints three lists, one to a line, and the expected texts repeat Python's
    // notation exactly, line ends included. An empty cell is listed only where it has a format.
    // The used range is taken from the part's own bytes, with or without a prefix, because
    // openpyxl's own idea of a sheet's size would not show what the save stated there.
    return RunPython(Path("read.py"),
                     "import sys, warnings, openpyxl\n"
                     "warnings.simplefilter('ignore')\n"
                     "s = openpyxl.load_workbook(sys.argv[1])['Only']\n"
                     "print([(c.coordinate, c.value, c.number_format) for r in s.iter_rows() for c in r if c.value is not None or c.has_style])\n"
                     "print(sorted(str(r) for r in s.merged_cells.ranges))\n"
                     "import zipfile, re\n"
                     "print(re.findall(r'<(?:\\w+:)?dimension ref=\"([^\"]*)\"', zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()))\n",
                     File);
}

} // namespace

// The texts land from A1 on: the outer list is rows, the inner one columns. An empty text empties
// a cell that is there and leaves its format. In the second case the two cells of row 3 name no
// column and so count as A3 and B3; the row's texts "", "", "", "d" empty both, B3 is still listed
// for its 0.00%, and D3 is new.
TEST(SpreadsheetSheetEdit, TextsGoIntoTheRangeAsTheSheetIsLaidOut)
{
    // This is the one test here that reads its result through openpyxl; the others look at the
    // stored parts and run without it.
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    // The same namespace as Ns, bound to a prefix. An element added to such a part without the
    // prefix would belong to no namespace, and a reader would not see it as a cell.
    const std::string x = "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const struct {
        const char* name;
        // The whole sheet part as it stands before the write.
        std::string part;
        TTextRange texts;
        // The three lines Read prints after the write: cells, merged ranges, stated used range.
        // The last is an empty list where the part stated none, so the save may not add one; in
        // the first case A1:B1 grows to A1:C2, since the texts reach C1 and B2.
        std::string read;
    } cases[] = {
        {"a part whose elements carry a prefix, rows with spans, the used range widened",
         "<x:worksheet " + x +
             "><x:dimension ref=\"A1:B1\"/><x:sheetData><x:row r=\"1\" spans=\"1:2\">"
             "<x:c r=\"A1\" s=\"1\"><x:v>1</x:v></x:c><x:c "
             "r=\"B1\"><x:v>2</x:v></x:c></x:row></x:sheetData></x:worksheet>",
         {{"a", "", "c"}, {"", "e"}},
         "[('A1', 'a', '0.000'), ('C1', 'c', 'General'), ('B2', 'e', 'General')]\n[]\n['A1:C2']\n"},
        {"empty rows and sheet data written as empty elements, cells that name no column",
         "<worksheet " + Ns +
             "><sheetData><row r=\"2\"/><row r=\"3\"><c><v>5</v></c><c s=\"2\"><v>6</v></c></row>"
             "</sheetData></worksheet>",
         {{"a"}, {"b"}, {"", "", "", "d"}},
         "[('A1', 'a', 'General'), ('A2', 'b', 'General'), ('B3', None, '0.00%'), ('D3', 'd', 'General')]\n[]\n[]\n"},
        {"no rows at all",
         "<worksheet " + Ns + "><sheetData/></worksheet>",
         {{"", "b"}},
         "[('B1', 'b', 'General')]\n[]\n[]\n"},
        {"new cells take their row's format, else their column's",
         "<worksheet " + Ns +
             "><cols><col min=\"2\" max=\"3\" style=\"2\"/></cols><sheetData>"
             "<row r=\"2\" s=\"1\" customFormat=\"1\"/></sheetData></worksheet>",
         {{"a", "b"}, {"c", "d"}},
         "[('A1', 'a', 'General'), ('B1', 'b', '0.00%'), ('A2', 'c', '0.000'), ('B2', 'd', '0.000')]\n[]\n[]\n"},
        {"the first cell of a merged range, the others left empty",
         "<worksheet " + Ns +
             "><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"1\"/></row></sheetData>"
             "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells></worksheet>",
         {{"new", ""}},
         "[('A1', 'new', '0.000')]\n['A1:B1']\n[]\n"},
        {"a data table the range covers whole, which its texts replace",
         "<worksheet " + Ns +
             "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"B2\">"
             "<f t=\"dataTable\" ref=\"B2:B3\" dt2D=\"0\" dtr=\"0\" r1=\"A1\"/><v>1</v></c></row><row r=\"3\"><c "
             "r=\"B3\">"
             "<v>2</v></c></row></sheetData></worksheet>",
         {{"", "x"}, {"", "y"}, {"", "z"}},
         "[('B1', 'x', 'General'), ('B2', 'y', 'General'), ('B3', 'z', 'General')]\n[]\n[]\n"},
        {"an array formula the range covers whole",
         "<worksheet " + Ns +
             "><sheetData><row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A2\">B1:B2*2</f><v>2</v></c>"
             "</row><row r=\"2\"><c r=\"A2\"><v>4</v></c></row></sheetData></worksheet>",
         {{"a"}, {""}},
         "[('A1', 'a', 'General')]\n[]\n[]\n"},
    };
    const std::string file = Path("laid-out.xlsx");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The workbook is written anew for each case, so no case sees the texts of the one before.
        // Styles has to be there for the s, style and row formats of the cases to mean anything.
        WriteXlsxParts(file, "", "", {{"xl/worksheets/sheet1.xml", k.part}, {"xl/styles.xml", Styles}, {"[Content_Types].xml", Types}});
        // ErrorOf gives "no error" where nothing was thrown, else the exception's type and
        // message. A failed case does not stop the loop, and the trace tells which one it was.
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Only", k.texts); }), "no error");
        EXPECT_EQ(Read(file), k.read);
    }
}

// A range that covers a merged range whole writes its other cells too, as a sheet read whole is
// saved back (the spreadsheet program keeps values there), and the merged range stays.
TEST(SpreadsheetSheetEdit, AMergedRangeWrittenWholeKeepsTheValuesOfItsHiddenCells)
{
    const std::string file = Path("merged-whole.xlsx");
    WriteXlsxParts(
        file, "", "",
        {{"xl/worksheets/sheet1.xml",
          "<worksheet " + Ns +
              "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
              "<c r=\"B1\"><v>2</v></c></row><row r=\"3\"><c r=\"B3\"><v>5</v></c></row></sheetData>"
              "<mergeCells count=\"2\"><mergeCell ref=\"A1:B1\"/><mergeCell ref=\"A2:B3\"/></mergeCells></worksheet>"},
         {"[Content_Types].xml", Types}});
    // The texts cover A1:B3, which holds both merged ranges whole, so B1 and B3 may take values
    // although they are not the first cells of their ranges. The later checks read the written
    // part and would mean nothing after an error, hence the assertion that ends the test.
    ASSERT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Only", {{"new", "b"}, {"c", ""}, {"", "d"}}); }), "no error");
    // The stored part is searched itself, as openpyxl drops the values of a merged range's cells
    // other than the first.
    const std::string part = Member(file, "xl/worksheets/sheet1.xml");
    // B1 held a number and must become an inline string, with its old value element gone; A2 needs
    // a row the part did not have, between rows 1 and 3. The merged ranges must come through
    // unchanged.
    for (const char* held :
         {"<c r=\"B1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">b</t></is></c>",
          "<c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">c</t></is></c>",
          "<c r=\"B3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">d</t></is></c>",
          "<mergeCells count=\"2\"><mergeCell ref=\"A1:B1\"/><mergeCell ref=\"A2:B3\"/></mergeCells>"})
        EXPECT_NE(part.find(held), std::string::npos) << held << "\n" << part;
}

// A protected sheet takes a write only into cells whose format unlocks them, as the spreadsheet
// program reads the format: its own protection, whatever applyProtection says, where that does
// not hand it to a named style that locks it; a cell not there yet has its row's format, else
// its column's. Written or emptied, a locked cell is refused in the .xls save's words.
TEST(SpreadsheetSheetEdit, ALockedCellOfAProtectedSheetIsRefused)
{
    // A format without a protection element is locked. Of the cell formats, 1 and 2 unlock by
    // themselves. Formats 3 to 5 say applyProtection="0", so their named style counts too: 3
    // unlocks but its style 0 locks, 4 says nothing itself though its style 1 unlocks, and 5
    // unlocks along with its style. Only when both unlock, as in 5, may the cell be written.
    const std::string styles = "<styleSheet " + Ns +
        "><cellStyleXfs count=\"2\"><xf/><xf applyProtection=\"1\">"
        "<protection locked=\"0\"/></xf></cellStyleXfs><cellXfs count=\"6\"><xf xfId=\"0\"/>"
        "<xf xfId=\"0\" applyProtection=\"1\"><protection locked=\"0\"/></xf>"
        "<xf xfId=\"0\"><protection locked=\"false\" hidden=\"1\"/></xf>"
        "<xf xfId=\"0\" applyProtection=\"0\"><protection locked=\"0\"/></xf>"
        "<xf xfId=\"1\" applyProtection=\"0\"/>"
        "<xf xfId=\"1\" applyProtection=\"0\"><protection locked=\"0\"/></xf></cellXfs></styleSheet>";
    const std::string refused = "sheet Only is protected: cell B1 cannot be written";
    const struct {
        const char* name;
        // Pieces of the sheet part: the column formats, the opening tag of row 1 (the test closes
        // it), the cell B1 or nothing where it is not there yet, and the attributes that turn the
        // protection on or off.
        std::string cols, row, b1, protection;
        // The reason at the end of the message, or "no error" where the write must succeed.
        std::string why;
        // The text for B1; an empty one checks that emptying a locked cell, even one already
        // empty, counts as writing it.
        const char* text = "b";
    } cases[] = {
        {"a cell its format unlocks", "", "<row r=\"1\">", "<c r=\"B1\" s=\"1\"><v>1</v></c>", "sheet=\"1\"",
         "no error"},
        {"a format that unlocks without saying it applies", "", "<row r=\"1\">", "<c r=\"B1\" s=\"2\"/>",
         "sheet=\"true\"", "no error"},
        {"a format handing its protection to a style that locks", "", "<row r=\"1\">", "<c r=\"B1\" s=\"3\"/>",
         "sheet=\"1\"", refused},
        {"a format that says nothing of a style that unlocks", "", "<row r=\"1\">", "<c r=\"B1\" s=\"4\"/>",
         "sheet=\"1\"", refused},
        {"a format and its style that both unlock", "", "<row r=\"1\">", "<c r=\"B1\" s=\"5\"/>", "sheet=\"1\"",
         "no error"},
        {"a locked cell", "", "<row r=\"1\">", "<c r=\"B1\"><v>1</v></c>", "sheet=\"1\"", refused},
        {"a locked cell emptied", "", "<row r=\"1\">", "<c r=\"B1\"><v>1</v></c>", "sheet=\"1\"", refused, ""},
        {"an empty locked cell written empty", "", "<row r=\"1\">", "<c r=\"B1\"/>", "sheet=\"1\"", refused, ""},
        {"a format the workbook does not have", "", "<row r=\"1\">", "<c r=\"B1\" s=\"9\"/>", "sheet=\"1\"", refused},
        {"a new cell", "", "<row r=\"1\">", "", "sheet=\"1\"", refused},
        {"a new cell of a column whose format unlocks", "<cols><col min=\"2\" max=\"2\" style=\"1\"/></cols>",
         "<row r=\"1\">", "", "sheet=\"1\"", "no error"},
        {"a new cell of a column whose format locks", "<cols><col min=\"2\" max=\"2\" style=\"3\"/></cols>",
         "<row r=\"1\">", "", "sheet=\"1\"", refused},
        {"a new cell of a row whose format unlocks", "<cols><col min=\"2\" max=\"2\" style=\"3\"/></cols>",
         "<row r=\"1\" s=\"1\" customFormat=\"1\">", "", "sheet=\"1\"", "no error"},
        {"a sheet whose protection is off", "", "<row r=\"1\">", "<c r=\"B1\"/>", "sheet=\"0\"", "no error"},
    };
    const std::string file = Path("protected.xlsx");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A1 has format 1, which unlocks it, so B1 alone decides whether the write is refused.
        WriteXlsxParts(
            file, "", "",
            {{"xl/worksheets/sheet1.xml",
              "<worksheet " + Ns + ">" + k.cols + "<sheetData>" + k.row + "<c r=\"A1\" s=\"1\"><v>1</v></c>" + k.b1 +
                  "</row></sheetData><sheetProtection " + k.protection + " objects=\"1\"/></worksheet>"},
             {"xl/styles.xml", styles},
             {"[Content_Types].xml", Types}});
        const std::string before = ReadBytes(file);
        EXPECT_EQ(ErrorOf([&] {
                      // Both cells go in one call. A1 could be written, so a file left unchanged
                      // after a refusal also shows that nothing is saved in part.
                      WriteWorkbookRange(file, "Only", {{"a", k.text}});
                  }),
                  k.why == "no error" ? k.why : "ESpreadsheetError: Cannot write file " + file + ": " + k.why);
        // A refusal must leave the file the same byte for byte; a write that succeeds must leave
        // the sheet's protection in place.
        if (k.why != "no error")
            EXPECT_TRUE(ReadBytes(file) == before);
        else
            EXPECT_NE(Member(file, "xl/worksheets/sheet1.xml").find("<sheetProtection " + k.protection),
                      std::string::npos);
    }
}

// Each range covers some of these groups whole or harmlessly and breaks one, which the message
// must name. The last covers A1:F2: the merged range A1:B2 and the array formula C1:C2 lie in it
// whole, but of the shared formula's E1:E3 it misses E3. The second, A1:A5, puts just an empty
// text into the merged range's A2, which is no ground for refusal, and is refused at A5, whose
// data table goes on to A6.
TEST(SpreadsheetSheetEdit, ARangeThatWouldBreakAMergedRangeOrAFormulaIsRefused)
{
    // E1 alone holds the shared formula's text; E2 and E3 refer to it by si="0", so replacing E1
    // without them would leave them with no formula.
    const std::string sheet = "<worksheet " + Ns +
        "><sheetData><row r=\"1\">"
        "<c r=\"A1\" t=\"inlineStr\"><is><t>merged</t></is></c>"
        "<c r=\"C1\"><f t=\"array\" ref=\"C1:C2\">A1:A2</f><v>0</v></c>"
        "<c r=\"E1\"><f t=\"shared\" ref=\"E1:E3\" si=\"0\">D1*2</f><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"C2\"><v>0</v></c><c r=\"E2\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>"
        "<row r=\"3\"><c r=\"E3\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>"
        "<row r=\"5\"><c r=\"A5\"><f t=\"dataTable\" ref=\"A5:A6\" dt2D=\"0\" dtr=\"1\" r1=\"A4\"/><v>0</v></c></row>"
        "<row r=\"6\"><c r=\"A6\"><v>0</v></c></row></sheetData>"
        "<mergeCells count=\"1\"><mergeCell ref=\"A1:B2\"/></mergeCells></worksheet>";
    const std::string file = Path("refused.xlsx");
    WriteXlsxParts(file, "", "", {{"xl/worksheets/sheet1.xml", sheet}, {"[Content_Types].xml", Types}});
    // Taken once, as the cases run on the same file: each refusal must leave it as it was for the
    // next.
    const std::string before = ReadBytes(file);
    const struct {
        TTextRange texts;
        std::string why;
    } cases[] = {
        {{{"", "x"}},
         "cell B1 of sheet Only lies in the merged range A1:B2, which shows its first cell only: its other "
         "cells are written only with the whole range"},
        {{{""}, {""}, {""}, {""}, {""}},
         "cell A5 of sheet Only lies in the data table A5:A6, which would be broken: the cells of a data table are "
         "written only all together"},
        {{{"a", "", "x"}},
         "cell C1 of sheet Only lies in the array formula C1:C2, which would be broken: the cells of an "
         "array formula are written only all together"},
        {{{"", "", "", "", "", ""}, {"", "", "", "", "", ""}},
         "cell E1 of sheet Only holds the formula the cells E1:E3 share, which they would lose: the cells that share a "
         "formula are written only all together"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.why);
        // The sheet is asked for as "only" while the messages say "Only": its name is found
        // whatever its case and is reported as the workbook spells it.
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "only", k.texts); }),
                  "ESpreadsheetError: Cannot write file " + file + ": " + k.why);
        // Compared as a truth value so that a failure does not print the bytes of two packages.
        EXPECT_TRUE(ReadBytes(file) == before);
    }
}

// A table's columns follow the header cells written, found through the sheet's relationships,
// wherever they point; a table without a header row, or whose header the range does not reach,
// keeps its part's bytes. A line break in a name is kept as one (a reader would take a bare one
// for a space).
TEST(SpreadsheetSheetEdit, AWrittenHeaderCellRenamesItsTablesColumn)
{
    const std::string rns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // The table part carries a prefix while the sheet part does not, so the columns have to be
    // found, and kept, with the prefix of their own part.
    const std::string x = "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // Builds the table part with the given range and header attributes. Without headerRowCount a
    // table has one header row, the first of its ref.
    auto table = [&](const std::string& Attributes) {
        return "<x:table " + x + " id=\"1\" name=\"T\" displayName=\"T\" " + Attributes +
            "><x:autoFilter ref=\"A1:B2\"/><x:tableColumns count=\"2\"><x:tableColumn id=\"1\" name=\"p\"/>"
            "<x:tableColumn id=\"2\" name=\"q\" dataDxfId=\"0\"/></x:tableColumns>"
            "<x:tableStyleInfo name=\"TableStyleLight1\"/></x:table>";
    };
    const struct {
        const char* name;
        // The relationship's target, the table part before the write, and its column elements
        // afterwards, empty where the part must not change. A target starting with a slash counts
        // from the package's top, one starting with ".." from the sheet's folder; both lead to
        // xl/tables/t.xml.
        std::string target, table, renamed;
    } cases[] = {
        {"a header row written, the table found from the package's top", "/xl/tables/t.xml", table("ref=\"A1:B2\""),
         "<x:tableColumn id=\"1\" name=\"a&#10;b\"/><x:tableColumn id=\"2\" name=\"Column2\" dataDxfId=\"0\"/>"},
        {"a table without a header row", "../tables/t.xml", table("ref=\"A1:B2\" headerRowCount=\"0\""), ""},
        {"a header row the range does not reach", "../tables/t.xml", table("ref=\"A3:B4\""), ""},
    };
    const std::string file = Path("table.xlsx");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WriteXlsxParts(file, "", "",
                       {{"xl/worksheets/sheet1.xml",
                         "<worksheet " + Ns + " " + rns +
                             "><sheetData/><tableParts count=\"1\">"
                             "<tablePart r:id=\"rT\"/></tableParts></worksheet>"},
                        {"xl/worksheets/_rels/sheet1.xml.rels",
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/table\" Target=\"" +
                             k.target + "\"/></Relationships>"},
                        {"xl/tables/t.xml", k.table},
                        {"[Content_Types].xml", Types}});
        // The texts cover A1:B2. For the table at A1:B2, A1 names the first column, its line break
        // stored as a character reference, and the empty B1 gives the second the name of its
        // position, Column2. The table at A3:B4 starts below the range.
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Only", {{"a\nb", ""}, {"1", "2"}}); }), "no error");
        std::string expected = k.table;
        if (!k.renamed.empty()) {
            // The space after the element's name keeps the search from stopping at the enclosing
            // tableColumns element.
            const size_t at = expected.find("<x:tableColumn "), end = expected.find("</x:tableColumns>");
            expected.replace(at, end - at, k.renamed);
        }
        // The whole part is compared, so a rename must also leave the column ids, dataDxfId, the
        // filter and the table style as they were.
        EXPECT_EQ(Member(file, "xl/tables/t.xml"), expected);
    }
}
