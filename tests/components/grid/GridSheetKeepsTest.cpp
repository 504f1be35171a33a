// The grid saved into a sheet of an .xlsx workbook keeps what the spreadsheet program keeps
// there: a table's column names agree with its header cells, merged ranges keep the values of
// their hidden cells, a protected sheet takes only its unlocked cells, as an .xls does, and cells
// that name no column stay in their places.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "GridTestSupport.h"
#include "platform/office/Spreadsheet.h"
#include "tests/platform/office/XlsxFixture.h"
#include "tests/support/CalcConvert.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Path(const std::string& Name) { return (TestDir("grid-sheet-keeps") / Name).string(); }

bool HasCalc() { return std::system("command -v soffice >/dev/null") == 0; }

// Each table of the workbook as openpyxl reads it: its sheet, name, range, filter, style and
// column names, then its header cells.
std::string Tables(const std::string& File)
{
    return RunPython(Path("tables.py"),
                     "import sys, warnings, openpyxl\n"
                     "warnings.simplefilter('ignore')\n"
                     "b = openpyxl.load_workbook(sys.argv[1])\n"
                     "for s in b:\n"
                     "    for t in sorted(s.tables.values(), key=lambda t: t.displayName):\n"
                     "        st = t.tableStyleInfo\n"
                     "        print(s.title, t.displayName, t.ref, t.autoFilter.ref if t.autoFilter else None,\n"
                     "              st.name if st else None, st.showRowStripes if st else None,\n"
                     "              [c.name for c in t.tableColumns], [c.value for c in s[t.ref][0]])\n",
                     File);
}

} // namespace

// A header cell the grid writes names its table's column as the spreadsheet program names it:
// an emptied one "ColumnN" (N its place in the table), and a name another column before it has
// (in any case) made unique by a number. The tables' ranges, filters and styles stay, and every
// byte of their parts but the names; a table whose header the grid does not reach is not touched.
// openpyxl and the spreadsheet program read the same names.
TEST(GridSheetKeeps, AWrittenHeaderCellRenamesItsTablesColumn)
{
    if (!HasPythonModule("openpyxl") || !HasCalc())
        GTEST_SKIP() << "python3-openpyxl or LibreOffice Calc is not installed (scripts/setup.sh installs them)";
    const std::string file = Path("tables.xlsx");
    ASSERT_EQ(
        WriteOpenpyxlWorkbook(file,
                              "from openpyxl.worksheet.table import Table, TableStyleInfo\n"
                              "def table(s, name, ref, rows):\n"
                              "    for r in rows:\n"
                              "        s.append(r)\n"
                              "    t = Table(displayName=name, ref=ref)\n"
                              "    t.tableStyleInfo = TableStyleInfo(name='TableStyleMedium9', showRowStripes=True)\n"
                              "    s.add_table(t)\n"
                              "s.title = 'T'\n"
                              "table(s, 'Tabelle1', 'A1:D3', [['Name', 'Wert', 'Summe', 'Extra'], ['a', 1, 2, 3], "
                              "['b', 3, 4, 5]])\n"
                              "for r, v in ((1, 'x'), (2, 1)):\n"
                              "    s.cell(r, 7, v)\n"
                              "s.add_table(Table(displayName='Other', ref='G1:G2'))\n"
                              "table(b.create_sheet('U'), 'Tab2', 'A1:D2', [['p', 'q', 'r', 's'], [1, 2, 3, 4]])\n"),
        "");
    const std::string before = Tables(file);
    ASSERT_EQ(before,
              "T Other G1:G2 G1:G2 None None ['x'] ['x']\n"
              "T Tabelle1 A1:D3 A1:D3 TableStyleMedium9 True ['Name', 'Wert', 'Summe', 'Extra'] ['Name', 'Wert', "
              "'Summe', 'Extra']\n"
              "U Tab2 A1:D2 A1:D2 TableStyleMedium9 True ['p', 'q', 'r', 's'] ['p', 'q', 'r', 's']\n");
    const std::string table1 = Member(file, "xl/tables/table1.xml"), other = Member(file, "xl/tables/table2.xml");
    const std::string columns =
        "<tableColumn id=\"1\" name=\"Name\"/><tableColumn id=\"2\" name=\"Wert\"/><tableColumn "
        "id=\"3\" name=\"Summe\"/><tableColumn id=\"4\" name=\"Extra\"/>";
    ASSERT_NE(table1.find(columns), std::string::npos) << table1;

    const struct {
        const char* sheet;
        std::vector<AnsiString> header;
    } saves[] = {{"T", {"Wert", "", "Summe", "wert"}}, {"U", {"Summe", "Summe", "x", "Summe2"}}};
    for (const auto& k : saves) {
        auto g = MakeGrid(4, 1, 0, 0);
        for (int c = 0; c < 4; ++c)
            g->SetCellEx(c, 0, k.header[size_t(c)]);
        EXPECT_EQ(ErrorOf([&] { g->SaveToXLSSheet(file, k.sheet); }), "no error");
    }
    const std::string renamed =
        "T Other G1:G2 G1:G2 None None ['x'] ['x']\n"
        "T Tabelle1 A1:D3 A1:D3 TableStyleMedium9 True ['Wert', 'Column2', 'Summe', 'wert2'] "
        "['Wert', None, 'Summe', 'wert']\n"
        "U Tab2 A1:D2 A1:D2 TableStyleMedium9 True ['Summe', 'Summe2', 'x', 'Summe22'] ['Summe', "
        "'Summe', 'x', 'Summe2']\n";
    EXPECT_EQ(Tables(file), renamed);
    std::string expected = table1;
    expected.replace(
        expected.find(columns), columns.size(),
        "<tableColumn id=\"1\" name=\"Wert\"/><tableColumn id=\"2\" name=\"Column2\"/><tableColumn id=\"3\" "
        "name=\"Summe\"/><tableColumn id=\"4\" name=\"wert2\"/>");
    EXPECT_EQ(Member(file, "xl/tables/table1.xml"), expected);
    EXPECT_TRUE(Member(file, "xl/tables/table2.xml") == other);

    // The spreadsheet program reads the tables with those names, ranges and filters (it writes
    // no table style, of any book).
    const std::string calc = Path("tables-calc.xlsx");
    ASSERT_EQ(CalcConvert({{file, calc}}, "xlsx"), "");
    std::string read = renamed;
    for (size_t at; (at = read.find("TableStyleMedium9 True")) != std::string::npos;)
        read.replace(at, 22, "None None");
    EXPECT_EQ(Tables(calc), read);
}

// A sheet the spreadsheet program wrote with values in the hidden cells of its merged ranges,
// loaded into the grid and saved back into itself: the merged ranges and every value stay, as
// openpyxl and the spreadsheet program read them. A save that cuts a merged range and changes
// one of its hidden cells is refused, the file as it was.
TEST(GridSheetKeeps, ASheetWithValuesInMergedRangesSavesBackIntoItself)
{
    if (!HasPythonModule("openpyxl") || !HasCalc())
        GTEST_SKIP() << "python3-openpyxl or LibreOffice Calc is not installed (scripts/setup.sh installs them)";
    const std::string made = Path("merged-openpyxl.xlsx"), file = Path("merged.xlsx");
    // openpyxl would empty the hidden cells of a range it merges: the range is only named.
    ASSERT_EQ(WriteOpenpyxlWorkbook(made,
                                    "s.title = 'M'\n"
                                    "for at, v in (('A1', 'a'), ('B1', 'b'), ('A3', 'x'), ('B4', 'y'), ('D1', 'd'), "
                                    "('D4', 'e')):\n"
                                    "    s[at] = v\n"
                                    "s.merged_cells.add('A1:B1')\n"
                                    "s.merged_cells.add('A3:B4')\n"),
              "");
    ASSERT_EQ(CalcConvert({{made, file}}, "xlsx"), "");
    // Every cell holding a value, from the sheet's part; and the merged ranges openpyxl reads.
    const std::string read =
        "import sys, zipfile, openpyxl, xml.etree.ElementTree as E\n"
        "n = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "ss = [''.join(t.itertext()) for t in E.fromstring(z.read('xl/sharedStrings.xml')).iter(n + 'si')] "
        "if 'xl/sharedStrings.xml' in z.namelist() else []\n"
        "def value(c):\n"
        "    v = c.find(n + 'v')\n"
        "    if c.get('t') == 's': return ss[int(v.text)]\n"
        "    if c.get('t') == 'inlineStr': return ''.join(c.find(n + 'is').itertext())\n"
        "    return v.text if v is not None else None\n"
        "cells = E.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(n + 'c')\n"
        "print([(c.get('r'), value(c)) for c in cells if value(c) is not None])\n"
        "print(sorted(str(r) for r in openpyxl.load_workbook(sys.argv[1])['M'].merged_cells.ranges))\n";
    const std::string held = "[('A1', 'a'), ('B1', 'b'), ('D1', 'd'), ('A3', 'x'), ('B4', 'y'), ('D4', 'e')]\n"
                             "['A1:B1', 'A3:B4']\n";
    ASSERT_EQ(RunPython(Path("merged.py"), read, file), held);

    auto g = MakeGrid(1, 1, 0, 0);
    g->LoadFromXLSSheet(file, "M");
    ASSERT_EQ(g->ColCount(), 4);
    ASSERT_EQ(g->RowCount(), 4);
    EXPECT_EQ(ErrorOf([&] { g->SaveToXLSSheet(file, "M"); }), "no error");
    EXPECT_EQ(RunPython(Path("merged.py"), read, file), held);
    const std::string calc = Path("merged-calc.xlsx");
    ASSERT_EQ(CalcConvert({{file, calc}}, "xlsx"), "");
    EXPECT_EQ(RunPython(Path("merged.py"), read, calc), held);

    const std::string before = ReadBytes(file);
    auto cut = MakeGrid(1, 4, 0, 0);
    cut->SetCellEx(0, 3, "z");
    EXPECT_EQ(
        ErrorOf([&] { cut->SaveToXLSSheet(file, "M"); }),
        "ESpreadsheetError: Cannot write file " + file +
            ": cell A4 of sheet M lies in the merged range A3:B4, which shows its first cell only: its other cells "
            "are written only with the whole range");
    EXPECT_TRUE(ReadBytes(file) == before);
}

namespace {

// A workbook of two protected sheets: Cells with unlocked A1 and locked B1, Columns with its
// column A unlocked by its format.
std::string WriteProtectedWorkbook(const std::string& File)
{
    return WriteOpenpyxlWorkbook(File, "from openpyxl.styles import Protection\n"
                                       "s.title = 'Cells'\n"
                                       "s['A1'] = 'u'\n"
                                       "s['A1'].protection = Protection(locked=False)\n"
                                       "s['B1'] = 'l'\n"
                                       "s.protection.sheet = True\n"
                                       "c = b.create_sheet('Columns')\n"
                                       "c.column_dimensions['A'].protection = Protection(locked=False)\n"
                                       "c['C5'] = 'c'\n"
                                       "c.protection.sheet = True\n");
}

// Writes each row of texts into the protected workbook's sheet: the unlocked cells take them; a
// locked cell, written with its own value, emptied or new (locked by its column's format or by
// none), is refused in the same words for an .xlsx and an .xls, the file as it was.
void ExpectOnlyUnlockedCellsWritten(const std::string& File)
{
    const struct {
        const char* name;
        const char* sheet;
        std::vector<AnsiString> texts;
        const char* why;
    } cases[] = {
        {"an unlocked cell", "Cells", {"new"}, ""},
        {"a locked cell written with its own value",
         "Cells",
         {"new", "l"},
         "sheet Cells is protected: cell B1 cannot be written"},
        {"a locked cell emptied", "Cells", {"new", ""}, "sheet Cells is protected: cell B1 cannot be written"},
        {"a new cell of a column whose format unlocks it", "Columns", {"x"}, ""},
        {"a new cell of a column whose format locks it",
         "Columns",
         {"x", "y"},
         "sheet Columns is protected: cell B1 cannot be written"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(File + ": " + k.name);
        const std::string before = ReadBytes(File);
        auto g = MakeGrid(int(k.texts.size()), 1, 0, 0);
        for (size_t c = 0; c < k.texts.size(); ++c)
            g->SetCellEx(int(c), 0, k.texts[c]);
        const std::string why = *k.why ? "ESpreadsheetError: Cannot write file " + File + ": " + k.why : "no error";
        EXPECT_EQ(ErrorOf([&] { g->SaveToXLSSheet(File, k.sheet); }), why);
        if (*k.why) {
            EXPECT_TRUE(ReadBytes(File) == before);
        }
    }
}

} // namespace

// A protected sheet takes the grid's texts into its unlocked cells only; the sheets stay
// protected and their cells as locked.
TEST(GridSheetKeeps, AProtectedSheetTakesOnlyItsUnlockedCells)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string xlsx = Path("protected.xlsx");
    ASSERT_EQ(WriteProtectedWorkbook(xlsx), "");
    ExpectOnlyUnlockedCellsWritten(xlsx);
    EXPECT_EQ(RunPython(Path("protected.py"),
                        "import sys, openpyxl\n"
                        "b = openpyxl.load_workbook(sys.argv[1])\n"
                        "for s in b:\n"
                        "    print(s.title, s.protection.sheet, [(c.coordinate, c.value, c.protection.locked) for r in "
                        "s.iter_rows() for c in r if c.value is not None])\n",
                        xlsx),
              "Cells True [('A1', 'new', False), ('B1', 'l', True)]\n"
              "Columns True [('A1', 'x', False), ('C5', 'c', True)]\n");
}

// The same workbook as an .xls takes the same cells and refuses the same ones in the same words.
TEST(GridSheetKeeps, AProtectedLegacySheetTakesOnlyItsUnlockedCellsAsAnXlsxDoes)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("uno") || !HasCalc())
        GTEST_SKIP()
            << "python3-openpyxl, python3-uno or LibreOffice Calc is not installed (scripts/setup.sh installs them)";
    const std::string xlsx = Path("protected-source.xlsx"), xls = Path("protected.xls");
    ASSERT_EQ(WriteProtectedWorkbook(xlsx), "");
    ASSERT_EQ(CalcConvert({{xlsx, xls}}, "xls:MS Excel 97"), "");
    ExpectOnlyUnlockedCellsWritten(xls);
}

// A row whose later cells name no column (as some writers leave them) keeps each cell in its
// place when the grid empties a cell before them: a written text lands in its own cell, an
// unwritten value stays where it was, as openpyxl and the grid's own load read them.
TEST(GridSheetKeeps, AnEmptiedCellLeavesTheCellsThatNameNoColumnInTheirPlaces)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string row = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c><c><v>3</v></c>"
                            "<c><v>4</v></c></row><row r=\"2\"><c r=\"A2\"><v>5</v></c><c><v>6</v></c></row>";
    const struct {
        const char* name;
        std::vector<AnsiString> texts; // row 1 from A1
        const char* read;              // as "cell=value", row by row
    } cases[] = {
        {"a text written after the emptied cell", {"r1", "", "r1c3"}, "A1=r1 C1=r1c3 D1=4 A2=5 B2=6"},
        {"the values after it left as they were", {"r1", ""}, "A1=r1 C1=3 D1=4 A2=5 B2=6"},
        {"two emptied cells before a written one", {"", "", "", "r1c4"}, "D1=r1c4 A2=5 B2=6"},
    };
    // The package's list of parts, which openpyxl looks for first.
    const std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
        "PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>";
    const std::string file = Path("no-column.xlsx");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WriteXlsxParts(file, row, "", {{"[Content_Types].xml", types}});
        auto g = MakeGrid(int(k.texts.size()), 1, 0, 0);
        for (size_t c = 0; c < k.texts.size(); ++c)
            g->SetCellEx(int(c), 0, k.texts[c]);
        g->SaveToXLSSheet(file, "Only");
        EXPECT_EQ(RunPython(Path("no-column.py"),
                            "import sys, openpyxl\n"
                            "s = openpyxl.load_workbook(sys.argv[1])['Only']\n"
                            "print(' '.join('%s=%s' % (c.coordinate, c.value) for r in s.iter_rows() for c in r "
                            "if c.value is not None))\n",
                            file),
                  std::string(k.read) + "\n");
        auto loaded = MakeGrid(1, 1, 0, 0);
        loaded->LoadFromXLSSheet(file, "Only");
        std::string shown;
        for (int r = 0; r < loaded->RowCount(); ++r)
            for (int c = 0; c < loaded->ColCount(); ++c)
                if (const std::string t = loaded->GetCellEx(c, r); !t.empty())
                    shown += (shown.empty() ? "" : " ") + std::string(CellName(r + 1, c + 1)) + "=" + t;
        EXPECT_EQ(shown, k.read);
    }
}
