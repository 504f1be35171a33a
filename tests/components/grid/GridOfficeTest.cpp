// The grid's cells exchanged with workbooks, rich-text documents and database files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "GridTestSupport.h"
#include "tests/platform/office/XlsFixture.h"
#include "tests/platform/office/XlsxFixture.h"
#include "platform/office/Database.h"
#include "platform/core/Clock.h"
#include "platform/core/Process.h"
#include "platform/forms/Button.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestInput.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Path(const char* Name) { return (TestDir("grid-office") / Name).string(); }

std::string Cells(TRavArodozIdad& g)
{
    std::string s;
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColCount(); ++c)
            s += (c ? "|" : "") + g.Cells(c, r);
        s += "\n";
    }
    return s;
}

// A one-sheet workbook file holding the given cells.
void WriteSheet(const std::string& File, const std::map<std::pair<int, int>, TSheetCell>& Cells,
                const AnsiString& Name = "Sheet1")
{
    TWorkbook book;
    book.Sheets.push_back(TSheet{Name, Cells, ""});
    WriteXlsx(File, book);
}

TSheetCell T(const AnsiString& s) { return TSheetCell{TSheetCell::ckText, s, 0}; }

// Sheet "Calc" of nine texts in three rows, each with a note: gnumeric writes the first row's notes
// so that the spreadsheet program does not read them.
const std::string FirstRowNotes = "from openpyxl.comments import Comment\n"
                                  "s.title = 'Calc'\n"
                                  "for r in range(1, 4):\n"
                                  "    for c in range(1, 4):\n"
                                  "        s.cell(r, c, 'v%d%d' % (r, c)).comment = Comment('note %d %d' % (r, c), 'ann')\n";

// A picture (a red square written to Png) at E5 of sheet s.
std::string PictureAtE5(const std::string& Png)
{
    return "from PIL import Image as Picture\n"
           "from openpyxl.drawing.image import Image\n"
           "Picture.new('RGB', (8, 8), (255, 0, 0)).save('" + Png + "')\n"
           "s.add_image(Image('" + Png + "'), 'E5')\n";
}

// The notes of each sheet as python3-xlrd reads them: a line a sheet.
std::string XlrdNotes(const std::string& File)
{
    return RunPython(Path("xlrd-notes.py"),
                     "import sys, xlrd\n"
                     "b = xlrd.open_workbook(sys.argv[1])\n"
                     "for s in b.sheets():\n"
                     "    print(s.name, sorted((k, n.text) for k, n in s.cell_note_map.items()))\n",
                     File);
}

// The notes of each sheet as the spreadsheet program reads them, in the form of XlrdNotes: it
// converts the workbook to .xlsx, whose comments python3-openpyxl reads.
std::string CalcNotes(const std::string& File)
{
    if (const std::string failed = CalcConvert({{File, File + ".read.xlsx"}}, "xlsx"); failed != "")
        return failed;
    return RunPython(
        Path("calc-notes.py"),
        "import sys, openpyxl\n"
        "b = openpyxl.load_workbook(sys.argv[1])\n"
        "for s in b.worksheets:\n"
        "    print(s.title, sorted(((c.row - 1, c.column - 1), c.comment.text.strip()) for r in s.iter_rows()\n"
        "                          for c in r if c.comment))\n",
        File + ".read.xlsx");
}

// Where the workbook stream's own offsets lead, as a reader that follows them finds it: each
// sheet's to its first record, each bucket of the shared strings' index into the strings, each
// row block's to its record. "[]" when all lead where they should.
std::string StrayOffsets(const std::string& File)
{
    return RunPython(Path("offsets.py"),
                     "import sys, struct, xlrd.compdoc as cd\n"
                     "s = cd.CompDoc(open(sys.argv[1], 'rb').read()).get_named_stream('Workbook')\n"
                     "recs, pos = {}, 0\n"
                     "while pos + 4 <= len(s):\n"
                     "    t, l = struct.unpack('<HH', s[pos:pos + 4])\n"
                     "    recs[pos] = (t, s[pos + 4:pos + 4 + l])\n"
                     "    pos += 4 + l\n"
                     "stray = []\n"
                     "for at, (t, d) in recs.items():\n"
                     "    if t == 0x85 and recs.get(struct.unpack('<I', d[:4])[0], (0,))[0] != 0x809:\n"
                     "        stray.append(('sheet', at))\n"
                     "    for i in range(2, len(d) - 7, 8) if t == 0xff else ():\n"
                     "        ib, cb = struct.unpack('<IH', d[i:i + 6])\n"
                     "        if recs.get(ib - cb, (0,))[0] not in (0xfc, 0x3c):\n"
                     "            stray.append(('strings', at))\n"
                     "    for i in range(16, len(d) - 3, 4) if t == 0x20b else ():\n"
                     "        if recs.get(struct.unpack('<I', d[i:i + 4])[0], (0,))[0] != 0xd7:\n"
                     "            stray.append(('rows', at))\n"
                     "print(stray)\n",
                     File);
}

// The runs of each note's text as the workbook's records name their fonts, a line a note: each
// run's first character and its font (name, height, weight), "missing N" where the workbook's
// font table has no font N.
std::string NoteRunFonts(const std::string& File)
{
    return RunPython(Path("run-fonts.py"),
                     "import sys, struct, xlrd.compdoc as cd\n"
                     "s = cd.CompDoc(open(sys.argv[1], 'rb').read()).get_named_stream('Workbook')\n"
                     "recs, pos = [], 0\n"
                     "while pos + 4 <= len(s):\n"
                     "    t, l = struct.unpack('<HH', s[pos:pos + 4])\n"
                     "    recs.append((t, s[pos + 4:pos + 4 + l]))\n"
                     "    pos += 4 + l\n"
                     "fonts = [d for t, d in recs if t == 0x31]\n"
                     "def font(i):\n"
                     "    at = i if i < 4 else i - 1\n"
                     "    if i == 4 or at >= len(fonts):\n"
                     "        return 'missing %d' % i\n"
                     "    d = fonts[at]\n"
                     "    n, f = d[14], d[15]\n"
                     "    name = d[16:16 + 2 * n].decode('utf-16-le') if f & 1 else d[16:16 + n].decode('latin-1')\n"
                     "    h, _, _, w = struct.unpack('<HHHH', d[:8])\n"
                     "    return '%s %d %d' % (name, h, w)\n"
                     "for i, (t, d) in enumerate(recs):\n"
                     "    if t != 0x1b6:\n"
                     "        continue\n"
                     "    runs, j, tail = struct.unpack('<H', d[12:14])[0], i + 1, b''\n"
                     "    while j < len(recs) and recs[j][0] == 0x3c:\n"
                     "        tail, j = tail + recs[j][1], j + 1\n"
                     "    tail = tail[len(tail) - runs:]\n"
                     "    print([(struct.unpack('<H', tail[k:k + 2])[0], font(struct.unpack('<H', tail[k + 2:k + 4])[0]))\n"
                     "           for k in range(0, runs - 8, 8)])\n",
                     File);
}

} // namespace

TEST(GridOffice, WorkbookRoundTripWithAndWithoutFixedCells)
{
    for (bool withFixed : {true, false}) {
        auto g = MakeGrid(3, 3, 1, 1);
        g->SetMultilinecells(true);
        FillCoords(*g);
        g->SetCellEx(2, 2, "two\r\nlines");
        g->SaveWithFixedCells = withFixed;
        const std::string file = Path(withFixed ? "fixed.xlsx" : "data.xlsx");
        g->SaveToXLS(file);

        // Line breaks go out as single LFs.
        const TWorkbook book = ReadWorkbook(file);
        ASSERT_EQ(book.Sheets.size(), 1u);
        const auto& cells = book.Sheets[0].Cells;
        EXPECT_EQ(cells.at({withFixed ? 3 : 2, withFixed ? 3 : 2}).Text, "two\nlines");
        EXPECT_EQ(cells.size(), withFixed ? 9u : 4u);

        auto h = MakeGrid(2, 2, 1, 1);
        h->SaveWithFixedCells = withFixed;
        h->LoadFromXLS(file);
        EXPECT_EQ(h->ColCount(), 3);
        EXPECT_EQ(h->RowCount(), 3);
        EXPECT_EQ(Cells(*h),
                  withFixed ? "0,0|1,0|2,0\n0,1|1,1|2,1\n0,2|1,2|two\nlines\n" : "||\n|1,1|2,1\n|1,2|two\nlines\n")
            << withFixed;
    }
}

TEST(GridOffice, TheUsedRangeSizesTheGrid)
{
    struct Case {
        const char* name;
        std::map<std::pair<int, int>, TSheetCell> cells;
        int cols, rows;
        std::string firstRow;
    };
    const Case cases[] = {
        {"B3:D5 read as 3 x 3", {{{3, 2}, T("tl")}, {{5, 4}, T("br")}}, 3, 3, "tl||"},
        {"one cell is 1 x 1", {{{3, 2}, T("only")}}, 1, 1, "only"},
        {"28 columns from A", {{{1, 1}, T("a")}, {{1, 28}, T("ab")}}, 28, 1, "a||"},
        {"52 columns from A", {{{1, 1}, T("a")}, {{2, 52}, T("az")}}, 52, 2, "a||"},
        {"an empty sheet is one empty cell", {}, 1, 1, ""},
    };
    for (const Case& k : cases) {
        const std::string file = Path("range.xlsx");
        WriteSheet(file, k.cells);
        auto g = MakeGrid(5, 5, 0, 0);
        g->SetCellEx(0, 0, "old");
        g->LoadFromXLS(file);
        EXPECT_EQ(g->ColCount(), k.cols) << k.name;
        EXPECT_EQ(g->RowCount(), k.rows) << k.name;
        std::string row0 = g->Cells(0, 0);
        for (int c = 1; c < std::min(3, g->ColCount()); ++c)
            row0 += "|" + g->Cells(c, 0);
        EXPECT_EQ(row0, k.name == std::string("an empty sheet is one empty cell") ? "old" : k.firstRow) << k.name;
    }
    auto g = MakeGrid(2, 2, 0, 0);
    WriteSheet(Path("wide.xlsx"), {{{1, 1}, T("a")}, {{1, 28}, T("AB1")}});
    g->LoadFromXLS(Path("wide.xlsx"));
    EXPECT_EQ(g->Cells(27, 0), "AB1");
}

TEST(GridOffice, ValuesBecomeTextsAndErrorsLeaveCellsAlone)
{
    const std::string file = Path("kinds.xlsx");
    WriteXlsxParts(
        file,
        "<row r=\"1\"><c r=\"A1\"><v>1234.5</v></c><c r=\"B1\" t=\"b\"><v>1</v></c>"
        "<c r=\"C1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D1\" s=\"1\"><v>46052</v></c>"
        "<c r=\"E1\" s=\"1\"><v>0.5</v></c></row>",
        "A1:F1",
        {{"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"}});
    auto g = MakeGrid(6, 1, 0, 0);
    g->SetCellEx(2, 0, "kept");
    g->SetCellEx(5, 0, "empty keeps");
    g->LoadFromXLS(file);
    EXPECT_EQ(Cells(*g), "1234.5|True|kept|1/30/2026|12:00:00 PM|empty keeps\n");
}

TEST(GridOffice, SavingIntoANamedSheetKeepsTheRestOfTheWorkbook)
{
    const std::string file = Path("book.xlsx");
    TWorkbook book;
    book.Sheets.push_back(TSheet{"Notes", {{{1, 1}, T("keep me")}}, ""});
    book.Sheets.push_back(TSheet{"Run", {{{1, 1}, T("old")}, {{9, 9}, T("outside")}}, ""});
    WriteXlsx(file, book);

    auto g = MakeGrid(2, 2, 0, 0);
    g->SetCellEx(0, 0, "new");
    g->SetCellEx(1, 1, "x");
    g->SaveToXLSSheet(file, "Run");
    g->SaveToXLSSheet(file, "Added");
    const TWorkbook back = ReadWorkbook(file);
    ASSERT_EQ(back.Sheets.size(), 3u);
    EXPECT_EQ(back.Sheets[0].Cells.at({1, 1}).Text, "keep me");
    EXPECT_EQ(back.Sheets[1].Cells.at({1, 1}).Text, "new");
    EXPECT_EQ(back.Sheets[1].Cells.at({9, 9}).Text, "outside");
    EXPECT_EQ(back.Sheets[1].Cells.count({1, 2}), 0u);
    EXPECT_EQ(back.Sheets[2].Name, "Added");
    EXPECT_EQ(back.ActiveSheet, 2);

    auto h = MakeGrid(1, 1, 0, 0);
    h->LoadFromXLSSheet(file, "Notes");
    EXPECT_EQ(Cells(*h), "keep me\n");
    h->LoadFromXLS(file); // the active sheet
    EXPECT_EQ(Cells(*h), "new|\n|x\n");
}

TEST(GridOffice, SavingIntoANamedSheetReplacesOnlyThatSheetsPart)
{
    const std::string file = Path("styled.xlsx");
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string notes = "<?xml version=\"1.0\"?><worksheet " + ns +
        "><cols><col min=\"1\" max=\"1\" width=\"30\" customWidth=\"1\"/></cols><sheetData><row r=\"1\">"
        "<c r=\"A1\" s=\"1\"><v>2</v></c><c r=\"B1\"><f>A1*2</f><v>4</v></c></row></sheetData>"
        "<mergeCells count=\"1\"><mergeCell ref=\"C1:D1\"/></mergeCells></worksheet>";
    const std::string styles = "<styleSheet " + ns + "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"10\"/></cellXfs></styleSheet>";
    WriteZip(file,
             {{"[Content_Types].xml",
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
               "spreadsheetml.calcChain+xml\"/></Types>"},
              {"xl/workbook.xml",
               "<workbook " + ns + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>"
               "<sheet name=\"Notes\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Run\" sheetId=\"2\" r:id=\"rId2\"/>"
               "</sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\"worksheet\" Target=\"worksheets/sheet2.xml\"/>"
               "<Relationship Id=\"rId3\" Type=\"calcChain\" Target=\"calcChain.xml\"/></Relationships>"},
              {"xl/worksheets/sheet1.xml", notes},
              {"xl/worksheets/sheet2.xml", "<worksheet " + ns + "><sheetData><row r=\"9\"><c r=\"I9\" t=\"inlineStr\">"
                                           "<is><t>outside</t></is></c></row></sheetData></worksheet>"},
              {"xl/styles.xml", styles},
              {"xl/calcChain.xml", "<calcChain " + ns + "><c r=\"B1\" i=\"1\"/></calcChain>"}});

    auto g = MakeGrid(2, 2, 0, 0);
    g->SetCellEx(0, 0, "new & <odd>");
    g->SetCellEx(1, 1, "x");
    g->SaveToXLSSheet(file, "Run");
    EXPECT_EQ(Member(file, "xl/worksheets/sheet1.xml"), notes);
    EXPECT_EQ(Member(file, "xl/styles.xml"), styles);
    EXPECT_EQ(Member(file, "xl/calcChain.xml"), "<missing>");
    TWorkbook back = ReadWorkbook(file);
    ASSERT_EQ(back.Sheets.size(), 2u);
    EXPECT_EQ(back.Sheets[0].Cells.at({1, 2}).Number, 4); // the formula's sheet as it was
    EXPECT_EQ(back.Sheets[1].Cells.at({1, 1}).Text, "new & <odd>");
    EXPECT_EQ(back.Sheets[1].Cells.at({2, 2}).Text, "x");
    EXPECT_EQ(back.Sheets[1].Cells.at({9, 9}).Text, "outside");
    EXPECT_EQ(back.ActiveSheet, 0);

    g->SaveToXLSSheet(file, "Added");
    EXPECT_EQ(Member(file, "xl/worksheets/sheet1.xml"), notes);
    back = ReadWorkbook(file);
    ASSERT_EQ(back.Sheets.size(), 3u);
    EXPECT_EQ(back.Sheets[2].Name, "Added");
    EXPECT_EQ(back.Sheets[2].Cells.at({2, 2}).Text, "x");
    EXPECT_EQ(back.ActiveSheet, 2);
    auto h = MakeGrid(1, 1, 0, 0);
    h->LoadFromXLS(file);
    EXPECT_EQ(Cells(*h), "new & <odd>|\n|x\n");
}

// A workbook another program (python3-openpyxl) wrote, with dates, a percentage and a bold
// text in the sheet the grid is saved into: the cells outside the written range keep their
// formats, so dates stay dates for that program and for the grid.
TEST(GridOffice, SavingIntoANamedSheetKeepsTheFormatsOfTheCellsItKeeps)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string file = Path("formats.xlsx");
    ASSERT_EQ(RunPython(Path("write_formats.py"),
                        "import sys, datetime, openpyxl\n"
                        "from openpyxl.styles import Font\n"
                        "b = openpyxl.Workbook()\n"
                        "b.active.title = 'Notes'\n"
                        "b.active['A1'] = 'keep'\n"
                        "d = b.create_sheet('Run')\n"
                        "d['A1'] = 'old'\n"
                        "d['E10'] = datetime.date(2024, 1, 2)\n"
                        "d['E10'].number_format = 'yyyy-mm-dd'\n"
                        "d['F10'] = 0.25\n"
                        "d['F10'].number_format = '0.00%'\n"
                        "d['G10'] = 'bold'\n"
                        "d['G10'].font = Font(bold=True)\n"
                        "d['H10'] = datetime.datetime(2024, 1, 2, 6, 0)\n"
                        "d['H10'].number_format = 'yyyy-mm-dd hh:mm'\n"
                        "b.save(sys.argv[1])\n",
                        file),
              "");
    auto g = MakeGrid(2, 2, 0, 0);
    g->SetCellEx(0, 0, "new");
    g->SetCellEx(1, 1, "x");
    g->SaveToXLSSheet(file, "Run");

    EXPECT_EQ(RunPython(Path("read_formats.py"),
                        "import sys, openpyxl\n"
                        "d = openpyxl.load_workbook(sys.argv[1])['Run']\n"
                        "for ref in ('A1', 'B2', 'E10', 'F10', 'G10', 'H10'):\n"
                        "    c = d[ref]\n"
                        "    print(ref, repr(c.value), c.number_format, c.font.b)\n",
                        file),
              "A1 'new' General False\n"
              "B2 'x' General False\n"
              "E10 datetime.datetime(2024, 1, 2, 0, 0) yyyy-mm-dd False\n"
              "F10 0.25 0.00% False\n"
              "G10 'bold' General True\n"
              "H10 datetime.datetime(2024, 1, 2, 6, 0) yyyy-mm-dd hh:mm False\n");
    auto h = MakeGrid(1, 1, 0, 0);
    h->LoadFromXLSSheet(file, "Run");
    EXPECT_EQ(h->Cells(4, 9), "1/2/2024");
    EXPECT_EQ(h->Cells(5, 9), "0.25");
    EXPECT_EQ(h->Cells(7, 9), "1/2/2024 6:00:00 AM");
    h->LoadFromXLSSheet(file, "Notes");
    EXPECT_EQ(Cells(*h), "keep\n");
}

// Control characters and texts that look like the workbook's escapes come back as they were.
TEST(GridOffice, ControlCharactersSurviveTheWorkbookRoundTrip)
{
    const std::string file = Path("controls.xlsx");
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named sheet" : "new workbook");
        auto g = MakeGrid(4, 1, 0, 0);
        g->SetCellEx(0, 0, "a\x01" "b\x1F");
        g->SetCellEx(1, 0, "_x0041_");
        g->SetCellEx(2, 0, "_x005F_");
        g->SetCellEx(3, 0, std::string("nul\0" "fffe\xEF\xBF\xBE" "ffff\xEF\xBF\xBF", 18));
        WriteSheet(file, {{{1, 1}, T("old")}}, "Run");
        if (named)
            g->SaveToXLSSheet(file, "Run");
        else
            g->SaveToXLS(file);
        auto h = MakeGrid(1, 1, 0, 0);
        h->LoadFromXLS(file);
        EXPECT_EQ(Cells(*h), std::string("a\x01" "b\x1F|_x0041_|_x005F_|nul\0" "fffe\xEF\xBF\xBE" "ffff\xEF\xBF\xBF\n", 40));
    }
}

TEST(GridOffice, ExchangeErrorsAreReportedAndChangeNothing)
{
    const std::string file = Path("err.xlsx");
    WriteSheet(file, {{{1, 1}, T("v")}});
    auto g = MakeGrid(2, 2, 0, 0);
    g->SetCellEx(0, 0, "mine");
    EXPECT_EQ(ErrorOf([&] { g->LoadFromXLSSheet(file, "Nope"); }), "VEvoRaraVedad: Worksheet Nope not found");
    EXPECT_EQ(ErrorOf([&] { g->LoadFromXLS(Path("none.xlsx")); }),
              "ESpreadsheetError: Cannot read workbook " + Path("none.xlsx") + ": file not found");
    // A workbook that cannot be read is not overwritten by saving a sheet into it.
    WriteBytes(Path("broken.xlsx"), "broken");
    EXPECT_EQ(ErrorOf([&] { g->SaveToXLSSheet(Path("broken.xlsx"), "S"); }),
              "ESpreadsheetError: Cannot read workbook " + Path("broken.xlsx") + ": not a spreadsheet file");
    EXPECT_EQ(ReadBytes(Path("broken.xlsx")), "broken");
    // A workbook cut short is damaged, not something else.
    const std::string whole = ReadBytes(file);
    WriteBytes(Path("cut.xlsx"), whole.substr(0, whole.size() * 2 / 3));
    for (bool save : {false, true})
        EXPECT_EQ(ErrorOf([&] { save ? g->SaveToXLSSheet(Path("cut.xlsx"), "S") : g->LoadFromXLS(Path("cut.xlsx")); }),
                  "ESpreadsheetError: Cannot read workbook " + Path("cut.xlsx") +
                      ": damaged file (the archive is cut short or broken)");
    EXPECT_TRUE(ReadBytes(Path("cut.xlsx")) == whole.substr(0, whole.size() * 2 / 3));
    EXPECT_EQ(ErrorOf([&] { g->LoadFromMDBTable(Path("none.mdb"), "T"); }),
              "EDatabaseError: Cannot read database " + Path("none.mdb") + ": file not found");
    EXPECT_EQ(ErrorOf([&] { g->LoadFromMDBSQL(Path("none.mdb"), "SELECT * FROM T"); }),
              "EDatabaseError: Cannot read database " + Path("none.mdb") + ": file not found");
    EXPECT_EQ(Cells(*g), "mine|\n|\n");
}

// A sheet or table name is data: quotes, semicolons and markup characters reach the
// workbook as they are and find the same sheet again; a name a workbook cannot hold is
// refused and the file left as it was; a database table name is never turned into a query
// (no database file can be written here, so only the refusal before the name is used shows).
TEST(GridOffice, HostileSheetAndTableNamesArePassedAsTheyAre)
{
    const std::string file = Path("names.xlsx");
    WriteSheet(file, {{{1, 1}, T("first")}}, "First");
    const char* kept[] = {"T'; DROP TABLE x; --", "a\"b\" & <c>", "Q'1;2"};
    for (const char* name : kept) {
        SCOPED_TRACE(name);
        auto g = MakeGrid(1, 1, 0, 0);
        g->SetCellEx(0, 0, name);
        g->SaveToXLSSheet(file, name);
        const TWorkbook back = ReadWorkbook(file);
        EXPECT_EQ(back.Sheets.back().Name, name);
        EXPECT_EQ(back.Sheets.front().Name, "First");
        auto h = MakeGrid(1, 1, 0, 0);
        h->LoadFromXLSSheet(file, name);
        EXPECT_EQ(Cells(*h), std::string(name) + "\n");
    }
    const std::string before = ReadBytes(file);
    for (const char* name : {"x]; y", "a/b", "what?", "'quoted'"}) {
        SCOPED_TRACE(name);
        auto g = MakeGrid(1, 1, 0, 0);
        EXPECT_EQ(ErrorOf([&] { g->SaveToXLSSheet(file, name); }),
                  "ESpreadsheetError: Cannot write file " + file + ": the sheet name \"" + name +
                      "\" cannot be used");
        EXPECT_EQ(ReadBytes(file), before);
    }
    WriteBytes(Path("text.mdb"), std::string(8192, 'x'));
    auto g = MakeGrid(2, 2, 0, 0);
    g->SetCellEx(0, 0, "mine");
    EXPECT_EQ(ErrorOf([&] { g->LoadFromMDBTable(Path("text.mdb"), "T; DROP TABLE T; --"); }),
              "EDatabaseError: Cannot read database " + Path("text.mdb") + ": not a database file");
    EXPECT_EQ(Cells(*g), "mine|\n|\n");
}

// Sheet names are found whatever their case, as the spreadsheet programs take them: a save never
// adds a second sheet whose name differs only in case; a load finds the sheet too. Another
// program (python3-openpyxl) reads the workbook with its two sheets.
TEST(GridOffice, ASheetIsFoundWhateverTheCaseOfItsName)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string file = Path("case.xlsx");
    ASSERT_EQ(WriteOpenpyxlWorkbook(file, "s.title = 'First'\n"
                                          "s['A1'] = 1\n"
                                          "t = b.create_sheet('Second')\n"
                                          "t['A1'] = 'old'\n"
                                          "t['C3'] = 'kept'\n"
                                          "u = b.create_sheet('\u00c4rger')\n"),
              "");
    const struct {
        const char* saveAs;
        const char* sheet;
    } cases[] = {{"second", "Second"}, {"SECOND", "Second"}, {"\xC3\xA4RGER", "\xC3\x84rger"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.saveAs);
        auto g = MakeGrid(1, 1, 0, 0);
        g->SetCellEx(0, 0, k.saveAs);
        g->SaveToXLSSheet(file, k.saveAs);
        EXPECT_EQ(RunPython(Path("case.py"),
                            "import sys, openpyxl\n"
                            "b = openpyxl.load_workbook(sys.argv[1])\n"
                            "print(b.sheetnames)\n"
                            "print(b[sys.argv[2]]['A1'].value)\n",
                            file + " '" + k.sheet + "'"),
                  std::string("['First', 'Second', '\xC3\x84rger']\n") + k.saveAs + "\n");
        auto h = MakeGrid(1, 1, 0, 0);
        h->LoadFromXLSSheet(file, k.saveAs);
        EXPECT_EQ(Cells(*h).substr(0, std::string(k.saveAs).size()), k.saveAs);
    }
    auto h = MakeGrid(1, 1, 0, 0);
    h->LoadFromXLSSheet(file, "second");
    EXPECT_EQ(Cells(*h), "SECOND||\n||\n||kept\n");
}

TEST(GridOffice, TheDocumentIsARichTextTableOfTheWholeGrid)
{
    auto g = MakeGrid(2, 2, 1, 0);
    g->SetColWidths(0, 10);
    g->SetColWidths(1, 20);
    g->SetCellEx(0, 0, "Freq");
    g->SetCellEx(1, 0, "a{b}\\c");
    g->SetCellEx(0, 1, "caf\xC3\xA9\r\nline");
    g->SetCellEx(1, 1, "1.5");
    g->OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& H, TVAlignment&) {
        if (ARow == 1 && ACol == 1)
            H = taRightJustify;
        if (ARow == 0 && ACol == 0)
            H = taCenter;
    };
    const std::string file = Path("table.doc");
    g->SaveToDOC(file);
    const std::string cellx = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx150"
                              "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx450";
    EXPECT_EQ(ReadBytes(file),
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\r\n"
              "\\trowd\\trgaph108" +
                  cellx +
                  "\r\n"
                  "\\pard\\intbl\\qc Freq\\cell\r\n"
                  "\\pard\\intbl\\ql a\\{b\\}\\\\c\\cell\r\n"
                  "\\row\r\n"
                  "\\trowd\\trgaph108" +
                  cellx +
                  "\r\n"
                  "\\pard\\intbl\\ql caf\\u233?\\line line\\cell\r\n"
                  "\\pard\\intbl\\qr 1.5\\cell\r\n"
                  "\\row\r\n"
                  "}\r\n");
    EXPECT_EQ(ErrorOf([&] { g->SaveToDOC(Path("no-folder/x.doc")); }),
              "VEvoRaraVedad: Cannot write file " + Path("no-folder/x.doc") + ": the folder " + Path("no-folder") +
                  " does not exist");
}

// Another program's workbook counting its dates from 1904, with an elapsed time and a number
// whose format holds an escaped letter: each shows as that program shows it.
TEST(GridOffice, DatesElapsedTimesAndNumbersOfAnotherProgramShowAsItShowsThem)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string file = Path("mac.xlsx");
    ASSERT_EQ(WriteOpenpyxlWorkbook(file, "b.epoch = CALENDAR_MAC_1904\n"
                                          "s['A1'] = datetime.datetime(2024, 1, 2, 6, 0)\n"
                                          "s['A1'].number_format = 'yyyy-mm-dd hh:mm'\n"
                                          "s['B1'] = 1.5\n"
                                          "s['B1'].number_format = '[h]:mm:ss'\n"
                                          "s['C1'] = 36.5\n"
                                          "s['C1'].number_format = '0.0\\\\h'\n"
                                          "s['D1'] = datetime.time(8, 30)\n"
                                          "s['D1'].number_format = 'hh:mm:ss'\n"),
              "");
    auto g = MakeGrid(1, 1, 0, 0);
    g->LoadFromXLS(file);
    EXPECT_EQ(Cells(*g), "1/2/2024 6:00:00 AM|36:00:00|36.5|8:30:00 AM\n");
}

// The largest number there is, as another program (openpyxl) writes it, with too few digits to
// stay within the range of doubles: it shows as that number, and a sheet saved into the workbook
// keeps it as that program wrote it.
TEST(GridOffice, TheLargestNumberShowsAndSurvivesASaveIntoItsSheet)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string file = Path("largest.xlsx");
    ASSERT_EQ(WriteOpenpyxlWorkbook(file, "s.title = 'Run'\n"
                                          "s['A1'] = 'old'\n"
                                          "s['B2'] = sys.float_info.max\n"
                                          "s['B3'] = -sys.float_info.max\n"),
              "");
    auto g = MakeGrid(1, 1, 0, 0);
    g->LoadFromXLS(file);
    EXPECT_EQ(Cells(*g), "old|\n|1.79769313486232E308\n|-1.79769313486232E308\n");
    // The cells the save does not write keep their bytes: the other program reads them as before.
    auto read = [&] {
        return RunPython(Path("read_largest.py"),
                         "import sys, openpyxl\n"
                         "s = openpyxl.load_workbook(sys.argv[1])['Run']\n"
                         "print(s['A1'].value, repr(s['B2'].value), repr(s['B3'].value))\n",
                         file);
    };
    const std::string before = read();
    auto h = MakeGrid(1, 1, 0, 0);
    h->SetCellEx(0, 0, "new");
    h->SaveToXLSSheet(file, "Run");
    EXPECT_EQ(read(), "new" + before.substr(before.find(' ')));
}

// A legacy workbook another program (python3-xlwt) left at its second sheet opens there.
// A save through a symbolic link writes the file the link names; the link stays a link.
TEST(GridOffice, SavesThroughALinkWriteTheFileItNames)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        const char* ext;
        std::function<void(TRavArodozIdad&, const std::string&)> save, load;
    } cases[] = {
        {"csv", ".csv", [](TRavArodozIdad& g, const std::string& f) { g.SaveToCSV(f); },
         [](TRavArodozIdad& g, const std::string& f) { g.LoadFromCSV(f); }},
        {"new workbook", ".xlsx", [](TRavArodozIdad& g, const std::string& f) { g.SaveToXLS(f); },
         [](TRavArodozIdad& g, const std::string& f) { g.LoadFromXLS(f); }},
        {"named sheet", ".xlsx", [](TRavArodozIdad& g, const std::string& f) { g.SaveToXLSSheet(f, "Sheet1"); },
         [](TRavArodozIdad& g, const std::string& f) { g.LoadFromXLSSheet(f, "Sheet1"); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string folder = Path((std::string("linked-") + k.name).c_str());
        fs::remove_all(folder);
        fs::create_directories(folder + "/books");
        const std::string real = folder + "/books/real" + k.ext, link = folder + "/link" + k.ext;
        WriteSheet(real, {{{1, 1}, T("old")}});
        fs::create_symlink(std::string("books/real") + k.ext, link);
        auto g = MakeGrid(2, 2, 0, 0);
        g->SetCellEx(0, 0, "new");
        k.save(*g, link);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), std::string("books/real") + k.ext);
        auto back = MakeGrid(1, 1, 0, 0);
        k.load(*back, real);
        EXPECT_EQ(back->Cells(0, 0), "new");
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            left.push_back(e.path().lexically_relative(folder).string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"books", std::string("books/real") + k.ext, std::string("link") + k.ext}));
    }
}

TEST(GridOffice, ALegacyWorkbookLoadsItsActiveSheet)
{
    const std::string file = Path("active.xls");
    const std::string out = WriteXlwtWorkbook(file, "b.add_sheet('Notes').write(0, 0, 'notes')\n"
                                                    "s = b.add_sheet('Run')\n"
                                                    "s.write(0, 0, 'run')\n"
                                                    "s.write(1, 1, 4.7)\n"
                                                    "s.set_selected(True)\n"
                                                    "b.get_sheet(0).set_selected(False)\n"
                                                    "b.active_sheet = 1\n");
    if (out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    auto g = MakeGrid(1, 1, 0, 0);
    g->LoadFromXLS(file);
    EXPECT_EQ(Cells(*g), "run|\n|4.7\n");
}

// The same cells written by another program as a legacy .xls (python3-xlwt) and as an .xlsx
// (python3-openpyxl) show alike: a number in a format with a unit stays a number, month- and
// year-only formats are dates, an elapsed time runs past a day. A damaged .xls changes nothing.
TEST(GridOffice, ALegacyWorkbookShowsAsItsXlsxFormAndADamagedOneChangesNothing)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("xlwt"))
        GTEST_SKIP() << "python3-openpyxl or python3-xlwt is not installed (scripts/setup.sh installs them)";
    const std::string cases = R"(cases = [(3.25, '0.00" m/s"'), (45292, 'mmm'), (45292, 'yyyy'), (1.5, '[h]:mm:ss'),
         (0.25, 'h:mm'), (0.25, '0.00%'), (True, 'General'), ('text', 'General')]
)";
    ASSERT_EQ(WriteXlwtWorkbook(Path("same.xls"), cases + "s = b.add_sheet('S')\n"
                                                        "for i, (v, f) in enumerate(cases):\n"
                                                        "    s.write(0, i, v, xlwt.easyxf(num_format_str=f))\n"),
              "");
    ASSERT_EQ(WriteOpenpyxlWorkbook(Path("same.xlsx"), cases + "for i, (v, f) in enumerate(cases):\n"
                                                              "    s.cell(row=1, column=i + 1, value=v).number_format = f\n"),
              "");
    const std::string shown = "3.25|1/1/2024|1/1/2024|36:00:00|6:00:00 AM|0.25|True|text\n";
    auto g = MakeGrid(1, 1, 0, 0);
    g->LoadFromXLS(Path("same.xlsx"));
    EXPECT_EQ(Cells(*g), shown);
    g->SetCellEx(0, 0, "mine");
    g->LoadFromXLS(Path("same.xls"));
    EXPECT_EQ(Cells(*g), shown);
    const std::string whole = ReadBytes(Path("same.xls"));
    WriteBytes(Path("cut.xls"), whole.substr(0, whole.size() - 700));
    g->SetCellEx(0, 0, "mine");
    EXPECT_EQ(ErrorOf([&] { g->LoadFromXLS(Path("cut.xls")); }),
              "ESpreadsheetError: Cannot read workbook " + Path("cut.xls") +
                  ": damaged file (its sector tables cannot be followed)");
    EXPECT_EQ(Cells(*g), "mine" + shown.substr(4));
}

// A sheet saved into another program's legacy workbook, through the spreadsheet program: the
// file stays an .xls workbook that another program (python3-xlrd) reads with all its sheets,
// every number of every sheet to the last bit, the other sheet's values and formulas kept and
// computed anew over the written cells. A sheet is found whatever the case of its name; one not
// there is added after the others. The file keeps its permissions, and nothing the save started
// or made is left.
TEST(GridOffice, SavingASheetIntoALegacyWorkbookKeepsItALegacyWorkbookWithAllItsSheets)
{
    if (!HasPythonModule("xlrd") || !HasPythonModule("uno") || FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-xlrd, python3-uno or LibreOffice Calc is not installed (scripts/setup.sh installs them)";
    const std::string file = Path("legacy.xls"), tmp = Path("tmp");
    ASSERT_EQ(WriteXlwtWorkbook(file, "s = b.add_sheet('Calc')\n"
                                      "d = b.add_sheet('Data')\n"
                                      "s.write(0, 0, 2.5, xlwt.easyxf(num_format_str='0.000'))\n"
                                      "s.write(0, 1, xlwt.Formula('A1*2'))\n"
                                      "s.write(1, 0, xlwt.Formula('Data!A1*3'))\n"
                                      "s.write(2, 0, 1 / 3)\n"
                                      "s.write(2, 1, 2 ** 53 + 2)\n"
                                      "d.write(0, 0, 7)\n"
                                      "d.write(0, 3, 'kept')\n"
                                      "d.write(2, 1, 'kept too')\n"
                                      "d.write(1, 4, 1 / 3)\n"
                                      "d.write(3, 0, 2 ** 53 + 2)\n"),
              "");
    ::chmod(file.c_str(), 0600);
    std::filesystem::create_directories(tmp);
    const TEnvScope temp("TMPDIR", tmp);
    auto g = MakeGrid(2, 2, 0, 0);
    g->SetCellEx(0, 0, "10");
    g->SetCellEx(1, 0, "Zo\xC3\xAB");
    g->SetCellEx(0, 1, "two\r\nlines");
    g->SaveToXLSSheet(file, "data");
    auto added = MakeGrid(1, 1, 0, 0);
    added->SetCellEx(0, 0, "added");
    added->SaveToXLSSheet(file, "Added");
    // The formula as the file stores it, in reverse Polish order: A1 2 * is A1*2.
    EXPECT_EQ(RunPython(Path("read.py"),
                        "import struct, sys, xlrd\n"
                        "print(open(sys.argv[1], 'rb').read(4).hex())\n"
                        "b = xlrd.open_workbook(sys.argv[1], on_demand=True)\n"
                        "for s in b.sheets():\n"
                        "    print(s.name, [[c.value for c in s.row(r)] for r in range(s.nrows)])\n"
                        "mem, at = b.mem, b._sh_abs_posn[0]\n"
                        "while True:\n"
                        "    code, size = struct.unpack('<HH', mem[at:at + 4])\n"
                        "    data, at = mem[at + 4:at + 4 + size], at + 4 + size\n"
                        "    if code == 0x0A:\n"
                        "        break\n"
                        "    if code == 0x06 and struct.unpack('<HH', data[:4]) == (0, 1):\n"
                        "        rgce, out, i = data[22:22 + struct.unpack('<H', data[20:22])[0]], [], 0\n"
                        "        while i < len(rgce):\n"
                        "            t = rgce[i]\n"
                        "            if t in (0x24, 0x44, 0x64):\n"
                        "                r, c = struct.unpack('<HH', rgce[i + 1:i + 5])\n"
                        "                out.append(chr(65 + (c & 0xFF)) + str(r + 1))\n"
                        "                i += 5\n"
                        "            elif t == 0x1E:\n"
                        "                out.append(str(struct.unpack('<H', rgce[i + 1:i + 3])[0]))\n"
                        "                i += 3\n"
                        "            else:\n"
                        "                out.append({0x05: '*'}.get(t, hex(t)))\n"
                        "                i += 1\n"
                        "        print('B1 formula', ' '.join(out))\n"
                        "print('bits', struct.pack('<dd', b.sheet_by_name('Calc').cell_value(2, 0),\n"
                        "                          b.sheet_by_name('Data').cell_value(3, 0)).hex())\n",
                        file),
              "d0cf11e0\n"
              "Calc [[2.5, 5.0], [30.0, ''], [0.3333333333333333, 9007199254740994.0]]\n"
              "Data [['10', 'Zo\xC3\xAB', '', 'kept', ''], ['two\\nlines', '', '', '', 0.3333333333333333], "
              "['', 'kept too', '', '', ''], [9007199254740994.0, '', '', '', '']]\n"
              "Added [['added']]\n"
              "B1 formula A1 2 *\n"
              "bits 555555555555d53f0100000000004043\n");
    EXPECT_EQ(Cells(*g), "10|Zo\xC3\xAB\ntwo\r\nlines|\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    // No process of the spreadsheet program's runs is left: each had a profile in the folder.
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string cmd = ReadBytes(e.path() / "cmdline");
        EXPECT_EQ(cmd.find(tmp), std::string::npos) << e.path() << ": " << cmd;
    }
}

// A cell saved into a legacy workbook another spreadsheet program wrote: every formula of every
// sheet keeps its result as the spreadsheet program computes it after the save (texts,
// Booleans, numbers and errors, an array formula's too), so that readers of the stored results
// (python3-xlrd, the grid itself) find what that program shows; no number format of another
// sheet is rewritten in the language of the user who saves; a protected sheet does not stop the
// save. A text whose bytes are not UTF-8 is written as Windows-1252 characters. The save is made
// with a relative TMPDIR, which names a folder from the current one.
TEST(GridOffice, SavingIntoALegacyWorkbookKeepsEveryFormulasResultAndEveryFormat)
{
    if (!HasPythonModule("xlrd") || !HasPythonModule("uno") || FindProgram("soffice").empty() ||
        FindProgram("ssconvert").empty())
        GTEST_SKIP() << "python3-xlrd, python3-uno, LibreOffice Calc or gnumeric is not installed (scripts/setup.sh "
                        "installs them)";
    const std::string file = Path("computed.xls");
    const std::string made = WriteSpreadsheetProgramXls(file, "s.title = 'Calc'\n"
                                                              "s['A1'] = 'abc'\n"
                                                              "s['A2'] = 'q'\n"
                                                              "s['B1'] = '=A1&\"-x\"'\n"
                                                              "s['C1'] = '=1=1'\n"
                                                              "s['D1'] = '=1/0'\n"
                                                              "s['E1'] = '=CODE(A1)'\n"
                                                              "s['F1'] = '=A1:A2&\"y\"'\n"
                                                              "s.formula_attributes['F1'] = {'t': 'array', 'ref': 'F1:F2'}\n"
                                                              "s['G1'] = '=IF(A1=\"abc\",\"t\",2)'\n"
                                                              "s['G1'].number_format = '0.00'\n"
                                                              "o = b.create_sheet('Other')\n"
                                                              "o['A1'] = 0.25\n"
                                                              "o['A1'].number_format = '0%'\n"
                                                              "o['B1'] = '=UPPER(Calc!A1)'\n"
                                                              "o['C1'] = '=Calc!A1=\"abc\"'\n"
                                                              "p = b.create_sheet('Locked')\n"
                                                              "p['A1'] = '=LEN(Calc!A1&\"zz\")'\n"
                                                              "p.protection.sheet = True\n");
    ASSERT_EQ(made, "");
    const std::string read = "import sys, xlrd\n"
                             "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                             "for s in b.sheets():\n"
                             "    print(s.name, [[(xlrd.sheet.ctype_text[c.ctype], c.value) for c in s.row(r)] "
                             "for r in range(s.nrows)])\n"
                             "o = b.sheet_by_name('Other')\n"
                             "print(repr(b.format_map[b.xf_list[o.cell_xf_index(0, 0)].format_key].format_str))\n";
    EXPECT_EQ(RunPython(Path("computed.py"), read, file),
              "Calc [[('text', 'abc'), ('text', 'abc-x'), ('bool', 1), ('error', 7), ('number', 97.0), ('text', 'abcy'), ('text', 't')], "
              "[('text', 'q'), ('empty', ''), ('empty', ''), ('empty', ''), ('empty', ''), ('text', 'qy'), ('empty', '')]]\n"
              "Other [[('number', 0.25), ('text', 'ABC'), ('bool', 1)]]\n"
              "Locked [[('number', 5.0)]]\n"
              "'0%'\n");
    auto g = MakeGrid(1, 1, 0, 0);
    g->SetCellEx(0, 0, "n\xE9w");
    // The temporary folder given relative to the current one.
    const std::string temp = Path("relative-tmp");
    std::filesystem::create_directories(temp);
    {
        const TEnvScope relative("TMPDIR", std::filesystem::relative(temp).string());
        g->SaveToXLSSheet(file, "Calc");
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp));
    EXPECT_EQ(RunPython(Path("computed.py"), read, file),
              "Calc [[('text', 'n\xC3\xA9w'), ('text', 'n\xC3\xA9w-x'), ('bool', 1), ('error', 7), ('number', 110.0), ('text', 'n\xC3\xA9wy'), "
              "('number', 2.0)], "
              "[('text', 'q'), ('empty', ''), ('empty', ''), ('empty', ''), ('empty', ''), ('text', 'qy'), ('empty', '')]]\n"
              "Other [[('number', 0.25), ('text', 'N\xC3\x89W'), ('bool', 0)]]\n"
              "Locked [[('number', 5.0)]]\n"
              "'0%'\n");
    auto loaded = MakeGrid(1, 1, 0, 0);
    loaded->LoadFromXLSSheet(file, "Calc");
    EXPECT_EQ(Cells(*loaded), "n\xC3\xA9w|n\xC3\xA9w-x|True||110|n\xC3\xA9wy|2\nq|||||qy|\n");
    loaded->LoadFromXLSSheet(file, "Other");
    EXPECT_EQ(Cells(*loaded), "0.25|N\xC3\x89W|False\n");
}

// A cell saved into a legacy workbook the spreadsheet program wrote with notes: every note stays
// where it was, those of the formulas the save enters again (text and Boolean results, a column
// of noted text formulas, an array formula) and of the cells it writes over or empties included;
// the formulas keep their results, formats, protection and fonts.
TEST(GridOffice, SavingIntoALegacyWorkbookKeepsEveryNote)
{
    if (!HasPythonModule("xlrd") || !HasPythonModule("openpyxl") || !HasPythonModule("uno") ||
        FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-xlrd, python3-openpyxl, python3-uno or LibreOffice Calc is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string file = Path("notes.xls");
    ASSERT_EQ(WriteCalcXls(file, "from openpyxl.comments import Comment\n"
                                 "from openpyxl.styles import Font, Protection\n"
                                 "s.title = 'Calc'\n"
                                 "s['A1'] = 'abc'\n"
                                 "s['B1'] = '=A1&\"-x\"'\n"
                                 "s['B1'].number_format = '@'\n"
                                 "s['B1'].protection = Protection(locked=False, hidden=True)\n"
                                 "s['C1'] = '=1=1'\n"
                                 "s['C1'].number_format = '0.00'\n"
                                 "s['C1'].font = Font(bold=True)\n"
                                 "s['D1'] = '=CODE(A1)'\n"
                                 "s['E1'] = '=A1:A2&\"y\"'\n"
                                 "s.formula_attributes['E1'] = {'t': 'array', 'ref': 'E1:E2'}\n"
                                 "for r in range(2, 6):\n"
                                 "    s.cell(r, 2, '=A1&\"%d\"' % r)\n"
                                 "for at in ('A1', 'B1', 'C1', 'D1', 'E1', 'B2', 'B3', 'B4', 'B5'):\n"
                                 "    s[at].comment = Comment('on ' + at, 'ann')\n"
                                 "o = b.create_sheet('Run')\n"
                                 "o['A1'] = 'old'\n"
                                 "o['B1'] = 'old too'\n"
                                 "for at in ('A1', 'B1'):\n"
                                 "    o[at].comment = Comment('on Run ' + at, 'ann')\n"),
              "");
    const std::string read = "import sys, xlrd\n"
                             "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                             "for s in b.sheets():\n"
                             "    print(s.name, sorted((k, n.text) for k, n in s.cell_note_map.items()))\n"
                             "    print([[(xlrd.sheet.ctype_text[c.ctype], c.value) for c in s.row(r)] for r in range(s.nrows)])\n"
                             "s = b.sheet_by_name('Calc')\n"
                             "for c in (1, 2):\n"
                             "    xf = b.xf_list[s.cell_xf_index(0, c)]\n"
                             "    print(repr(b.format_map[xf.format_key].format_str), xf.protection.cell_locked,\n"
                             "          xf.protection.formula_hidden, b.font_list[xf.font_index].weight)\n";
    const std::string notes = "Calc [((0, 0), 'on A1'), ((0, 1), 'on B1'), ((0, 2), 'on C1'), ((0, 3), 'on D1'), "
                              "((0, 4), 'on E1'), ((1, 1), 'on B2'), ((2, 1), 'on B3'), ((3, 1), 'on B4'), ((4, 1), 'on B5')]\n";
    const std::string formats = "'@' 0 1 400\n'0.00' 1 0 700\n";
    ASSERT_EQ(RunPython(Path("notes.py"), read, file).substr(0, notes.size()), notes);
    auto g = MakeGrid(2, 1, 0, 0);
    g->SetCellEx(0, 0, "new");
    g->SaveToXLSSheet(file, "Run");
    EXPECT_EQ(RunPython(Path("notes.py"), read, file),
              notes +
                  "[[('text', 'abc'), ('text', 'abc-x'), ('bool', 1), ('number', 97.0), ('text', 'abcy')], "
                  "[('empty', ''), ('text', 'abc2'), ('empty', ''), ('empty', ''), ('text', 'y')], "
                  "[('empty', ''), ('text', 'abc3'), ('empty', ''), ('empty', ''), ('empty', '')], "
                  "[('empty', ''), ('text', 'abc4'), ('empty', ''), ('empty', ''), ('empty', '')], "
                  "[('empty', ''), ('text', 'abc5'), ('empty', ''), ('empty', ''), ('empty', '')]]\n"
                  "Run [((0, 0), 'on Run A1'), ((0, 1), 'on Run B1')]\n"
                  "[[('text', 'new')]]\n" +
                  formats);
    // The spreadsheet program reads them too, and the workbook's offsets still lead where they should.
    const std::string all = notes + "Run [((0, 0), 'on Run A1'), ((0, 1), 'on Run B1')]\n";
    EXPECT_EQ(CalcNotes(file), all);
    EXPECT_EQ(StrayOffsets(file), "[]\n");
}

// gnumeric's notes of a first row, which the spreadsheet program does not read, are kept as they
// were, through saves into a noted sheet, another one and a new one, each saving the last one's
// result; the workbook's offsets lead where they should.
TEST(GridOffice, SavingIntoALegacyWorkbookKeepsNotesOfAFirstRowTheSpreadsheetProgramDoesNotRead)
{
    if (!HasPythonModule("xlrd") || !HasPythonModule("openpyxl") || !HasPythonModule("uno") ||
        FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-xlrd, python3-openpyxl, python3-uno or LibreOffice Calc is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string firstRow = Path("first-row-notes.xls");
    ASSERT_EQ(WriteSpreadsheetProgramXls(firstRow, FirstRowNotes + "s2 = b.create_sheet('Run')\ns2['A1'] = 'old'\n"), "");
    const std::string firstRowNotes = XlrdNotes(firstRow);
    ASSERT_NE(firstRowNotes.find("((0, 2), 'note 1 3')"), std::string::npos) << firstRowNotes;
    ASSERT_NE(StrayOffsets(firstRow).find("[]"), std::string::npos);
    for (const char* sheet : {"Calc", "Run", "New"}) {
        SCOPED_TRACE(sheet);
        auto h = MakeGrid(2, 2, 0, 0);
        h->SetCellEx(1, 1, "x");
        h->SaveToXLSSheet(firstRow, sheet);
        EXPECT_EQ(XlrdNotes(firstRow), firstRowNotes + (sheet == std::string("New") ? "New []\n" : ""));
        EXPECT_EQ(StrayOffsets(firstRow), "[]\n");
    }
}

// Beside drawings that are not notes (a filter's buttons), the spreadsheet program keeps the
// notes itself.
TEST(GridOffice, SavingIntoALegacyWorkbookKeepsNotesBesideAFiltersButtons)
{
    if (!HasPythonModule("xlrd") || !HasPythonModule("openpyxl") || !HasPythonModule("uno") ||
        FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-xlrd, python3-openpyxl, python3-uno or LibreOffice Calc is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string filtered = Path("filtered-notes.xls");
    ASSERT_EQ(WriteSpreadsheetProgramXls(filtered, "from openpyxl.comments import Comment\n"
                                                   "s.title = 'Calc'\n"
                                                   "for r in range(1, 5):\n"
                                                   "    s.append(['v%d%d' % (r, c) for c in range(1, 4)])\n"
                                                   "s['B2'].comment = Comment('on B2', 'ann')\n"
                                                   "s.auto_filter.ref = 'A1:C4'\n"),
              "");
    auto f = MakeGrid(2, 2, 0, 0);
    f->SetCellEx(1, 1, "x");
    f->SaveToXLSSheet(filtered, "Calc");
    EXPECT_EQ(XlrdNotes(filtered), "Calc [((1, 1), 'on B2')]\n");
}

// A cell saved into a legacy workbook the spreadsheet program wrote with a filter: the text and
// Boolean results of the formulas in the rows the filter hides, and in a row hidden by hand, stay
// what they were, with and without a note on one of them (the spreadsheet program then keeps the
// notes itself, beside the filter's buttons).
TEST(GridOffice, SavingIntoALegacyWorkbookKeepsTheResultsOfFormulasInHiddenRows)
{
    if (!HasPythonModule("xlrd") || !HasPythonModule("openpyxl") || !HasPythonModule("uno") ||
        FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-xlrd, python3-openpyxl, python3-uno or LibreOffice Calc is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string rows = "s.title = 'Calc'\n"
                             "s.append(['key', 'text', 'bool'])\n"
                             "for r in range(2, 6):\n"
                             "    s.append(['show' if r % 2 == 0 else 'hide', '=A%d&\"-t\"' % r, '=A%d=\"hide\"' % r])\n"
                             "s.auto_filter.ref = 'A1:C5'\n"
                             "s.auto_filter.add_filter_column(0, ['show'])\n"
                             "for r in (3, 5):\n"
                             "    s.row_dimensions[r].hidden = True\n"
                             "s['A7'] = 'own'\n"
                             "s['B7'] = '=A7&\"-t\"'\n"
                             "s['C7'] = '=A7=\"own\"'\n"
                             "s.row_dimensions[7].hidden = True\n"
                             "b.create_sheet('Run')['A1'] = 'old'\n";
    const std::string read = "import sys, xlrd\n"
                             "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                             "s = b.sheet_by_name('Calc')\n"
                             "print([r for r in range(s.nrows) if r in s.rowinfo_map and s.rowinfo_map[r].hidden])\n"
                             "print([[(xlrd.sheet.ctype_text[c.ctype], c.value) for c in s.row(r)[1:]] for r in range(1, s.nrows)])\n"
                             "print(sorted((k, n.text) for k, n in s.cell_note_map.items()))\n";
    ASSERT_EQ(WriteCalcXls({{Path("filtered-formulas.xls"), rows},
                            {Path("filtered-noted-formulas.xls"),
                             rows +
                                 "from openpyxl.comments import Comment\n"
                                 "s['B3'].comment = Comment('on B3', 'ann')\n"}}),
              "");
    for (const bool noted : {false, true}) {
        SCOPED_TRACE(noted ? "a note on a hidden row's formula" : "no notes");
        const std::string file = Path(noted ? "filtered-noted-formulas.xls" : "filtered-formulas.xls");
        const std::string shown = RunPython(Path("hidden-rows.py"), read, file);
        ASSERT_EQ(shown.substr(0, shown.find(']') + 1), "[2, 4, 6]");
        ASSERT_NE(shown.find("[('text', 'hide-t'), ('bool', 1)]"), std::string::npos) << shown;
        ASSERT_NE(shown.find("[('text', 'own-t'), ('bool', 1)]"), std::string::npos) << shown;
        auto g = MakeGrid(1, 1, 0, 0);
        g->SetCellEx(0, 0, "new");
        g->SaveToXLSSheet(file, "Run");
        EXPECT_EQ(RunPython(Path("hidden-rows.py"), read, file), shown);
    }
}

// Notes the spreadsheet program wrote with accented and CJK characters, whose texts name fonts
// of their own, are put back by a save naming fonts the saved workbook holds, the same ones as
// before; gnumeric reads the workbook without a word about them, and python3-xlrd reads the notes.
TEST(GridOffice, NotesPutBackNameFontsTheSavedWorkbookHolds)
{
    if (!HasPythonModule("xlrd") || !HasPythonModule("openpyxl") || !HasPythonModule("uno") ||
        FindProgram("soffice").empty() || FindProgram("ssconvert").empty())
        GTEST_SKIP() << "python3-xlrd, python3-openpyxl, python3-uno, LibreOffice Calc or gnumeric is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string file = Path("noted-cjk.xls");
    ASSERT_EQ(WriteCalcXls(file, "from openpyxl.comments import Comment\n"
                                 "s.title = 'Calc'\n"
                                 "s['A1'] = 'a'\n"
                                 "s['A1'].comment = Comment('caf\\u00e9 \\u6f22\\u5b57 end', 'ann')\n"
                                 "s['B3'] = 'b'\n"
                                 "s['B3'].comment = Comment('\\u00fcber', 'ann')\n"
                                 "s['C2'] = 'c'\n"
                                 "s['C2'].comment = Comment('plain', 'ann')\n"),
              "");
    const std::string fonts = NoteRunFonts(file), notes = XlrdNotes(file);
    ASSERT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3) << fonts;
    ASSERT_NE(fonts.find("), ("), std::string::npos) << "no note with runs of their own: " << fonts;
    auto g = MakeGrid(1, 1, 0, 0);
    g->SetCellEx(0, 0, "new");
    g->SaveToXLSSheet(file, "Calc");
    EXPECT_EQ(NoteRunFonts(file), fonts);
    EXPECT_EQ(NoteRunFonts(file).find("missing"), std::string::npos);
    EXPECT_EQ(XlrdNotes(file), notes);
    const std::string command = "ssconvert '" + file + "' '" + file + ".csv' 2>&1";
    std::string said;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            said.append(buf, n);
        pclose(p);
    }
    EXPECT_EQ(said.find("font"), std::string::npos) << said;
}

namespace {

// A save refused, naming why, the file keeping its bytes.
struct TRefusedSave {
    const char* name;
    std::string file;
    int cols, rows;
    std::string why;
    const char* sheet = "Calc";
};

void ExpectRefused(const TRefusedSave& k)
{
    SCOPED_TRACE(k.name);
    const std::string before = ReadBytes(k.file);
    auto g = MakeGrid(k.cols, k.rows, 0, 0);
    g->SetCellEx(0, 0, "new");
    EXPECT_EQ(ErrorOf([&] { g->SaveToXLSSheet(k.file, k.sheet); }),
              "ESpreadsheetError: Cannot write file " + k.file + ": " + k.why);
    EXPECT_TRUE(ReadBytes(k.file) == before);
}

} // namespace

// A save the spreadsheet program would do only by breaking an array formula is refused, naming
// it, the file keeping its bytes: a write into some of an array formula's cells, noted or not
// (the program would keep the array's other cells as #REF!). A write that covers an array whole
// replaces it.
TEST(GridOffice, ASaveIntoALegacyWorkbookThatWouldBreakAnArrayIsRefused)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("uno") || FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-openpyxl, python3-uno or LibreOffice Calc is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string arrays = Path("arrays.xls");
    ASSERT_EQ(WriteCalcXls(arrays, "from openpyxl.comments import Comment\n"
                                   "s.title = 'Calc'\n"
                                   "s['C1'] = 'abc'\n"
                                   "s['C2'] = 'q'\n"
                                   "s['B1'] = '=C1:C2&\"y\"'\n"
                                   "s.formula_attributes['B1'] = {'t': 'array', 'ref': 'B1:B2'}\n"
                                   "s['B1'].comment = Comment('on B1', 'ann')\n"
                                   "s['A3'] = '=C1:C2&\"z\"'\n"
                                   "s.formula_attributes['A3'] = {'t': 'array', 'ref': 'A3:A4'}\n"),
              "");
    const std::string arrayFormula = ", which would be broken: the cells of an array formula are written only all together";
    ExpectRefused({"the noted first cell of an array", arrays, 2, 1,
                   "cell B1 of sheet Calc lies in the array formula B1:B2" + arrayFormula});
    ExpectRefused({"the first cell of an array, not its second", arrays, 1, 3,
                   "cell A3 of sheet Calc lies in the array formula A3:A4" + arrayFormula});
    if (!HasPythonModule("xlrd"))
        return;
    auto g = MakeGrid(1, 4, 0, 0);
    g->SetCellEx(0, 2, "x3");
    g->SetCellEx(0, 3, "x4");
    g->SaveToXLSSheet(arrays, "Calc");
    EXPECT_EQ(RunPython(Path("arrays.py"),
                        "import sys, xlrd\n"
                        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_name('Calc')\n"
                        "print([[c.value for c in s.row(r)] for r in range(s.nrows)])\n",
                        arrays),
              "[['', 'abcy', 'abc'], ['', 'qy', 'q'], ['x3', '', ''], ['x4', '', '']]\n");
}

// A save the spreadsheet program would do only by dropping a note or a result is refused, naming
// what, the file keeping its bytes: a save into a workbook gnumeric wrote with notes on its first
// row beside a picture (the notes are then left to the spreadsheet program, which does not read
// those and so would drop them); a save whose result would hold a text result of another sheet as
// a number (a protected sheet's, which takes no formula entered again); and a write into a
// protected sheet's locked cell, said in the program's words.
TEST(GridOffice, ASaveIntoALegacyWorkbookThatWouldDropANoteOrAResultIsRefused)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("uno") || FindProgram("soffice").empty() ||
        FindProgram("ssconvert").empty())
        GTEST_SKIP() << "python3-openpyxl, python3-uno, LibreOffice Calc or gnumeric is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string firstRow = Path("first-row-notes.xls"), locked = Path("locked-text.xls");
    ASSERT_EQ(WriteCalcXls(locked, "from openpyxl.styles import Protection\n"
                                   "s.title = 'Calc'\n"
                                   "p = b.create_sheet('Locked')\n"
                                   "p['A1'] = 'abc'\n"
                                   "p['A1'].protection = Protection(locked=False)\n"
                                   "p['B1'] = '=A1&\"-x\"'\n"
                                   "p.protection.sheet = True\n"),
              "");
    ASSERT_EQ(WriteSpreadsheetProgramXls(firstRow, FirstRowNotes + PictureAtE5(Path("red.png"))), "");
    const TRefusedSave cases[] = {
        {"notes the spreadsheet program does not read, beside a picture", firstRow, 1, 1,
         "the spreadsheet program wrote a workbook without the note of cell A1 of sheet Calc"},
        {"a text result of a protected sheet, whose formulas the program does not enter again", locked, 1, 1,
         "the spreadsheet program stored the result of cell B1 of sheet Locked, a text, as a number"},
        {"a protected sheet's locked cell beside an unlocked one", locked, 2, 1,
         "sheet Locked is protected: cell B1 cannot be written", "Locked"},
    };
    for (const auto& k : cases)
        ExpectRefused(k);
}

// Where no spreadsheet program is installed the save is refused before the file is touched,
// saying what to install; the grid stays as it was.
TEST(GridOffice, SavingIntoALegacyWorkbookWithoutASpreadsheetProgramIsRefusedAndTheFileKept)
{
    const std::string file = Path("legacy.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string before = ReadBytes(file);
    auto g = MakeGrid(2, 1, 0, 0);
    g->SetCellEx(0, 0, "new");
    const std::string empty = Path("no-programs");
    std::filesystem::create_directories(empty);
    const TEnvScope path("PATH", empty);
    for (const char* sheet : {"Run", "Added"})
        EXPECT_EQ(ErrorOf([&] { g->SaveToXLSSheet(file, sheet); }), "VEvoRaraVedad: " + NoSpreadsheetProgram(file))
            << sheet;
    EXPECT_TRUE(ReadBytes(file) == before);
    EXPECT_EQ(Cells(*g), "new|\n");
}

// Where the temporary folder (TMPDIR) is full, or too small for the spreadsheet program's work, a
// save into a legacy workbook is refused saying so, naming the file; the file keeps its bytes, and
// nothing of the save or of the spreadsheet program is left in the folder.
// The folder is a file system of its own in a mount namespace of a child process.
TEST(GridOffice, ASaveIntoALegacyWorkbookWithAFullTemporaryFolderSaysTheDiskIsFull)
{
    if (!HasPythonModule("uno") || FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-uno or LibreOffice Calc is not installed (scripts/setup.sh installs them)";
    const std::string file = Path("tmpdir-full.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string before = ReadBytes(file);
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled ? "full" : "small");
        const std::string tmp = Path(filled ? "tmp-full" : "tmp-small");
        std::filesystem::create_directories(tmp);
        const std::string said = InChildProcess([&] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", tmp.c_str(), "tmpfs", 0, filled ? "size=64k" : "size=256k") != 0)
                return std::string("cannot be made here");
            if (filled) {
                // Every block taken.
                FILE* f = std::fopen((tmp + "/fill").c_str(), "wb");
                const std::string block(4096, 'x');
                while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
                }
                if (f)
                    std::fclose(f);
            }
            const TEnvScope temp("TMPDIR", tmp);
            auto g = MakeGrid(1, 1, 0, 0);
            g->SetCellEx(0, 0, "new");
            const std::string error = ErrorOf([&] { g->SaveToXLSSheet(file, "Run"); });
            // The folder is seen only from here.
            std::string left;
            for (const std::string& name : FolderEntries(tmp))
                if (name != "fill")
                    left += " " + name;
            return error + "\nleft in the temporary folder:" + (left.empty() ? " nothing" : left);
        });
        if (said == "cannot be made here")
            GTEST_SKIP() << "no mount namespace of its own can be made here";
        EXPECT_NE(said.find("Cannot write file " + file + ": the disk is full (in the temporary folder " + tmp + ")"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("\nleft in the temporary folder: nothing"), std::string::npos) << said;
        EXPECT_TRUE(ReadBytes(file) == before);
    }
}

// While the spreadsheet program runs the window is busy with a sequence the user is shown: a
// click made meanwhile is not carried out, then or after.
TEST(GridOffice, AClickWhileTheSpreadsheetProgramRunsIsNotCarriedOut)
{
    const std::string file = Path("busy.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string bin = Path("slow-programs");
    std::filesystem::create_directories(bin);
    WriteBytes(bin + "/soffice", "#!/bin/sh\nsleep 0.3\nexit 1\n");
    std::filesystem::permissions(bin + "/soffice", std::filesystem::perms::owner_all);
    const TEnvScope path("PATH", bin + ":/usr/bin:/bin");
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 80, 25);
    int clicks = 0, tries = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    TestInput::ProcessEvents();
    SetClockSettleHook([&](std::uint64_t) {
        if (tries++ == 0)
            TestInput::Click(button);
    });
    auto g = MakeGrid(2, 1, 0, 0);
    g->SetCellEx(0, 0, "new");
    EXPECT_NE(ErrorOf([&] { g->SaveToXLSSheet(file, "Run"); }), "");
    SetClockSettleHook({});
    TestInput::ProcessEvents();
    EXPECT_GT(tries, 0);
    EXPECT_EQ(clicks, 0);
}

TEST(GridOffice, AOneCellSheetStillLeavesTheFixedCellsAndOneMore)
{
    WriteSheet(Path("one.xlsx"), {{{1, 1}, T("v")}});
    auto g = MakeGrid(3, 3, 1, 1);
    g->LoadFromXLS(Path("one.xlsx"));
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(0, 0), "v");
}

// A workbook with a cell past a sheet's last row or column (XFD1048576 in an .xlsx, IV65536 in
// an .xls) is damaged: the grid keeps its cells and size.
TEST(GridOffice, AWorkbookWithACellPastTheSheetsEndChangesNothing)
{
    auto cell = [](const std::string& Ref) { return "<c r=\"" + Ref + "\" t=\"inlineStr\"><is><t>x</t></is></c>"; };
    WriteXlsxParts(Path("past-rows.xlsx"), "<row r=\"1\">" + cell("A1") + "</row><row r=\"1048577\">" +
                                               cell("A1048577") + "</row>");
    WriteXlsxParts(Path("past-xfd.xlsx"), "<row r=\"1\">" + cell("A1") + cell("XFE1") + "</row>");
    WriteBytes(Path("past-iv.xls"),
               XlsFixture::CompoundFile(XlsFixture::Workbook(
                   {{"S", XlsFixture::Cell(0x0203, 0, 0, 0, XlsFixture::F64(1)) +
                              XlsFixture::Cell(0x0203, 0, 256, 0, XlsFixture::F64(2))}})));
    const struct {
        const char *file, *sheet, *cell;
    } cases[] = {{"past-rows.xlsx", "Only", "A1048577"}, {"past-xfd.xlsx", "Only", "XFE1"}, {"past-iv.xls", "S", "IW1"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        auto g = MakeGrid(3, 3, 1, 1);
        FillCoords(*g);
        EXPECT_EQ(ErrorOf([&] { g->LoadFromXLS(Path(k.file)); }),
                  "ESpreadsheetError: Cannot read workbook " + Path(k.file) + ": damaged file (sheet " + k.sheet +
                      ": cell " + k.cell + " lies past the last row or column a sheet has)");
        ASSERT_EQ(g->ColCount(), 3);
        ASSERT_EQ(g->RowCount(), 3);
        EXPECT_EQ(Cells(*g), "0,0|1,0|2,0\n0,1|1,1|2,1\n0,2|1,2|2,2\n");
    }
}

// A workbook part nested a million elements deep (a 10 kB file), or whose entities nest within
// each other, is damaged: loading it, or saving a sheet into it, is refused with the
// workbook's error, the grid and the file as they were. Run in a child process, so that a
// crash shows as a failed case.
TEST(GridOffice, AWorkbookPartNestedTooDeepIsDamagedAndChangesNothing)
{
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::map<std::string, std::string> extra = {
        {"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet " + ns + "><cellXfs count=\"0\"/></styleSheet>"},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + ns + "><si><t>s</t></si></sst>"}};
    const std::string sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    WriteXlsxParts(Path("plain.xlsx"), sheet, "", extra);
    const char* const nested = "elements nested more than 1000 deep";
    const struct {
        const char* part;
        bool entities;
        const char* why;
    } cases[] = {
        {"xl/workbook.xml", false, nested},
        {"xl/_rels/workbook.xml.rels", false, nested},
        {"xl/styles.xml", false, nested},
        {"xl/sharedStrings.xml", false, nested},
        {"xl/worksheets/sheet1.xml", false, nested},
        {"xl/workbook.xml", true, "an entity declaration, which these files never hold"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.part) + (k.entities ? " entities" : ""));
        const std::string part = Member(Path("plain.xlsx"), k.part);
        const std::string xml = k.entities ? WithNestedEntities(part, 100000) : WithNestedElements(part, 1000000);
        const std::string file = Path("deep.xlsx");
        std::filesystem::copy_file(Path("plain.xlsx"), file, std::filesystem::copy_options::overwrite_existing);
        ReplaceMember(file, k.part, xml);
        ASSERT_LT(ReadBytes(file).size(), k.entities ? 1000000u : 20000u);
        const std::string whole = ReadBytes(file);
        auto g = MakeGrid(3, 3, 1, 1);
        FillCoords(*g);
        const std::string refused = "ESpreadsheetError: Cannot read workbook " + file + ": " + k.part +
                                    ": XML error at line 1: " + k.why + "\n3x3\n" + Cells(*g);
        for (bool save : {false, true})
            EXPECT_EQ(InChildProcess([&] {
                          return ErrorOf([&] { save ? g->SaveToXLSSheet(file, "New") : g->LoadFromXLS(file); }) +
                                 "\n" + std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount()) + "\n" +
                                 Cells(*g);
                      }),
                      refused)
                << (save ? "saved" : "loaded");
        EXPECT_TRUE(ReadBytes(file) == whole);
    }
}

namespace {

// The records of a database read, laid into the grid as a table read would.
struct RecordsGrid : TRavArodozIdad {
    using TRavArodozIdad::LoadRecords;
    using TRavArodozIdad::TRavArodozIdad;
};

} // namespace

TEST(GridOffice, DatabaseRecordsFillTheGridBelowTheirFieldNames)
{
    struct Case {
        const char* name;
        int fixedRows, fixedCols, rows;
        TDbRecords records;
        std::string expected;
    };
    const Case cases[] = {
        {"names in the fixed row", 1, 0, 2, {{"F", "G"}, {{"1", "a"}, {"2", ""}}}, "F|G\n1|a\n2|\n"},
        {"no records keeps the rows", 1, 0, 3, {{"F"}, {}}, "F\nold\nold\n"},
        {"without fixed rows no names", 0, 0, 1, {{"F"}, {{"x"}, {"y"}}}, "x\ny\n"},
        {"after the fixed columns", 1, 1, 2, {{"F"}, {{"x"}}}, "|F\n|x\n"},
        {"a short record empties the rest", 1, 0, 2, {{"F", "G"}, {{"x"}}}, "F|G\nx|\n"},
    };
    for (const Case& k : cases) {
        RecordsGrid g(nullptr);
        g.SetColCountEx(2);
        g.SetRowCountEx(k.rows);
        g.SetFixedRowsEx(k.fixedRows);
        g.SetFixedColsEx(k.fixedCols);
        for (int r = k.fixedRows; r < k.rows; ++r)
            g.SetCellEx(k.fixedCols, r, "old");
        g.LoadRecords(k.records);
        EXPECT_EQ(Cells(g), k.expected) << k.name;
    }
}
