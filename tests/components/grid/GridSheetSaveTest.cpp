// The grid saved into a named sheet of an .xlsx workbook: the cells it writes take its texts,
// and everything else of the sheet stays as the workbook's own program wrote it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "GridTestSupport.h"
#include "platform/office/Spreadsheet.h"
#include "tests/platform/office/XlsxFixture.h"
#include "tests/support/CalcConvert.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Path(const std::string& Name) { return (TestDir("grid-sheet-save") / Name).string(); }

// Sheet "Run" with formulas (errors, an empty text, ones that read the cells the grid writes),
// formats, a merged range, a filter with the rows it hides, a width, a validation, a note, a
// chart and a picture; the grid's 2 x 2 cells fall on A1:B2, which hold formats and a formula.
const char* const FullSheet =
    "from openpyxl.styles import Font\n"
    "from openpyxl.comments import Comment\n"
    "from openpyxl.worksheet.datavalidation import DataValidation\n"
    "from openpyxl.chart import BarChart, Reference\n"
    "from openpyxl.drawing.image import Image\n"
    "from PIL import Image as Picture\n"
    "s.title = 'Run'\n"
    "s['A1'] = 'old'\n"
    "s['A1'].font = Font(bold=True)\n"
    "s['B1'] = 0.5\n"
    "s['B1'].number_format = '0.00%'\n"
    "s['A2'] = 7\n"
    "s['B2'] = '=1+1'\n"
    "s['D1'] = '=1/0'\n"
    "s['D2'] = '=NA()'\n"
    "s['D3'] = '=\"\"'\n"
    "s['D4'] = '=A1&\"!\"'\n"
    "s['D5'] = '=B2&\"?\"'\n"
    "s['D1'].font = Font(bold=True)\n"
    "s['E1'] = 3.25\n"
    "s['E1'].number_format = '0.000'\n"
    "s['F1'] = 'merged'\n"
    "s.merge_cells('F1:G2')\n"
    "for r in range(5, 11):\n"
    "    s.cell(r, 1, 'k%d' % (r % 3))\n"
    "    s.cell(r, 2, r)\n"
    "    s.cell(r, 3, '=B%d*2' % r)\n"
    "    s.row_dimensions[r].hidden = r % 3 != 0\n"
    "s.auto_filter.ref = 'A5:C10'\n"
    "s.auto_filter.add_filter_column(0, ['k0'])\n"
    "s.column_dimensions['D'].width = 30\n"
    "v = DataValidation(type='whole', operator='between', formula1='1', formula2='9')\n"
    "s.add_data_validation(v)\n"
    "v.add('E2:E4')\n"
    "s['E5'] = 'noted'\n"
    "s['E5'].comment = Comment('a note', 'ann')\n"
    "c = BarChart()\n"
    "c.add_data(Reference(s, min_col=2, min_row=5, max_row=10))\n"
    "s.add_chart(c, 'H2')\n"
    "Picture.new('RGB', (8, 8), (255, 0, 0)).save(sys.argv[1] + '.png')\n"
    "s.add_image(Image(sys.argv[1] + '.png'), 'H20')\n"
    "b.create_sheet('Other')['A1'] = '=Run!A1'\n";

// What a reader finds in sheet "Run", a line a feature: every cell but those of A1:B2 (its
// value or formula, format and boldness), merged ranges, the filter, hidden rows, widths,
// validations, notes, pictures and charts, the drawings the part names (and whether they are in
// the archive), and the part's bytes outside its cells and every cell element outside A1:B2 as
// they stand (those of the formulas that read the written cells without their stored results).
// Then the cells of A1:B2 on their own.
std::string Features(const std::string& File)
{
    return RunPython(
        Path("features.py"),
        "import sys, re, zipfile, posixpath, hashlib, openpyxl\n"
        "b = openpyxl.load_workbook(sys.argv[1])\n"
        "s = b['Run']\n"
        "written = ('A1', 'B1', 'A2', 'B2')\n"
        // The formulas that read the written cells store what they compute from them.
        "computed = ('D4', 'D5')\n"
        "for row in s.iter_rows():\n"
        "    for c in row:\n"
        "        if c.coordinate not in written and (c.value is not None or c.has_style):\n"
        "            print('cell', c.coordinate, repr(c.value), c.number_format, c.font.b)\n"
        "print('merged', sorted(str(r) for r in s.merged_cells.ranges))\n"
        "print('filter', s.auto_filter.ref, [(f.colId, f.filters.filter if f.filters else None) for f in s.auto_filter.filterColumn])\n"
        "print('hidden', sorted(r for r, d in s.row_dimensions.items() if d.hidden))\n"
        "print('widths', sorted((k, round(d.width, 2)) for k, d in s.column_dimensions.items() if d.customWidth))\n"
        "print('validations', sorted((str(v.sqref), v.type, v.formula1, v.formula2) for v in s.data_validations.dataValidation))\n"
        "print('notes', sorted((c.coordinate, c.comment.text) for row in s.iter_rows() for c in row if c.comment))\n"
        "print('pictures', len(s._images), 'charts', len(s._charts))\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "names = z.namelist()\n"
        "rels = z.read('xl/_rels/workbook.xml.rels').decode()\n"
        "book = z.read('xl/workbook.xml').decode()\n"
        "rid = re.search(r'<(?:\\w+:)?sheet [^>]*name=\"Run\"[^>]*>', book).group(0)\n"
        "rid = re.search(r'r:id=\"([^\"]+)\"', rid).group(1)\n"
        "target = re.search(r'<(?:\\w+:)?Relationship [^>]*Id=\"' + rid + r'\"[^>]*>', rels).group(0)\n"
        "target = re.search(r'Target=\"([^\"]+)\"', target).group(1)\n"
        "part = target.lstrip('/') if target.startswith('/') else posixpath.normpath('xl/' + target)\n"
        "xml = z.read(part).decode()\n"
        "prels = posixpath.join(posixpath.dirname(part), '_rels', posixpath.basename(part) + '.rels')\n"
        "prels = z.read(prels).decode() if prels in names else ''\n"
        "for kind, id in re.findall(r'<(?:\\w+:)?(drawing|legacyDrawing) [^>]*r:id=\"([^\"]+)\"', xml):\n"
        "    t = re.search(r'Id=\"' + id + r'\"[^>]*Target=\"([^\"]+)\"|Target=\"([^\"]+)\"[^>]*Id=\"' + id + '\"', prels)\n"
        "    t = t and (t.group(1) or t.group(2))\n"
        "    t = t and (t[1:] if t.startswith('/') else posixpath.normpath(posixpath.join(posixpath.dirname(part), t)))\n"
        "    print('names', kind, t in names)\n"
        "data = re.search(r'<(\\w+:)?sheetData\\b.*</(\\w+:)?sheetData>|<(\\w+:)?sheetData/>', xml, re.S)\n"
        "print('outside the cells', hashlib.md5((xml[:data.start()] + xml[data.end():]).encode()).hexdigest())\n"
        "for c in re.findall(r'<(?:\\w+:)?c\\b[^>]*/>|<(?:\\w+:)?c\\b[^>]*>.*?</(?:\\w+:)?c>', data.group(0), re.S):\n"
        "    ref = re.search(r'\\br=\"([A-Z]+[0-9]+)\"', c).group(1)\n"
        "    if ref in computed:\n"
        "        c = re.sub(r'<(\\w+:)?v>.*?</(\\w+:)?v>|<(\\w+:)?v/>| t=\"(str|b|e|n)\"', '', c)\n"
        "    if ref not in written:\n"
        "        print('element', c)\n"
        "print('written', [(s[r].value, s[r].number_format, s[r].font.b) for r in written])\n",
        File);
}

std::string WithoutWritten(const std::string& Features) { return Features.substr(0, Features.rfind("written ")); }
std::string Written(const std::string& Features)
{
    return Features.rfind("written ") == std::string::npos ? Features : Features.substr(Features.rfind("written "));
}

// Runs Command in the shell; whether it ended well.
bool Shell(const std::string& Command) { return std::system(Command.c_str()) == 0; }

// What the spreadsheet program computed in sheet "Run" of File, a book it converted: its merged
// ranges, filter, hidden rows and notes, then the values of the cells the formulas read or give.
std::string Computed(const std::string& File)
{
    return RunPython(
        Path("computed.py"),
        "import sys, openpyxl\n"
        "s = openpyxl.load_workbook(sys.argv[1], data_only=True)['Run']\n"
        "print(sorted(str(r) for r in s.merged_cells.ranges), s.auto_filter.ref,\n"
        "      sorted(r for r, d in s.row_dimensions.items() if d.hidden))\n"
        "print(sorted((c.coordinate, c.comment.text.strip()) for row in s.iter_rows() for c in row if c.comment))\n"
        "print([s[r].value for r in ('A1', 'B1', 'A2', 'B2', 'D1', 'D2', 'D3', 'D4', 'D5', 'C6')])\n",
        File);
}

} // namespace

// The same sheet as three programs write it: the grid's save changes the values of A1:B2 and
// nothing else. The written cells keep their formats; every other cell its formula (the
// spreadsheet program's book: its stored result too, but for the formulas that read the written
// cells), format and element as it stood; the
// sheet its merged range, filter, hidden rows, width, validation, note, chart and picture.
// The spreadsheet program, reading the saved book, computes the formulas from the new values.
TEST(GridSheetSave, ASaveIntoASheetChangesOnlyTheCellsItWrites)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("PIL") || !Shell("command -v soffice >/dev/null") ||
        !Shell("command -v ssconvert >/dev/null"))
        GTEST_SKIP() << "python3-openpyxl, python3-pil, LibreOffice Calc or gnumeric is not installed (scripts/setup.sh "
                        "installs them)";
    // The spreadsheet program starts twice (a start is slow, on a loaded machine very slow): once
    // for its own book and the books as written, once for the books as saved. The saves start
    // none: what they compute is the matter of FormulasReadingTheWrittenCellsStoreWhatTheyComputeFromThem.
    const std::string source = Path("openpyxl.xlsx");
    ASSERT_EQ(WriteOpenpyxlWorkbook(source, FullSheet), "");
    ASSERT_TRUE(Shell("ssconvert '" + source + "' '" + Path("gnumeric.xlsx") + "' >/dev/null 2>&1"));
    const std::vector<const char*> writers = {"openpyxl", "calc", "gnumeric"};
    auto computed = [&](const std::string& Writer, const char* When) { return Path(Writer + "-" + When + ".xlsx"); };
    ASSERT_EQ(CalcConvert({{source, Path("calc.xlsx")},
                           {source, computed("openpyxl", "before")},
                           {Path("gnumeric.xlsx"), computed("gnumeric", "before")}},
                          "xlsx"),
              "");
    std::filesystem::copy_file(Path("calc.xlsx"), Path("calc-as-written.xlsx"));
    const std::string features = Features(source);
    // The book holds what the save must keep.
    for (const char* held : {"cell D1 '=1/0' General True", "cell D2 '=NA()'", "cell D3 '=\"\"'", "cell E1 3.25 0.000",
                             "merged ['F1:G2']", "filter A5:C10 [(0, ['k0'])]", "hidden [5, 7, 8, 10]",
                             "widths [('D', 30", "validations [('E2:E4', 'whole', '1', '9')]",
                             "notes [('E5', 'a note", "pictures 1 charts 1", "names drawing True",
                             "names legacyDrawing True"})
        EXPECT_NE(features.find(held), std::string::npos) << held << "\n" << features;

    for (const char* writer : writers) {
        SCOPED_TRACE(writer);
        const std::string file = Path(std::string(writer) + ".xlsx");
        const std::string before = Features(file);
        auto g = MakeGrid(2, 2, 0, 0);
        g->SetCellEx(0, 0, "new");
        g->SetCellEx(1, 0, "x");
        g->SetCellEx(1, 1, "y");
        {
            const TNoSpreadsheetProgram computesNothing;
            g->SaveToXLSSheet(file, "Run");
        }
        const std::string after = Features(file);
        EXPECT_EQ(WithoutWritten(after), WithoutWritten(before));
        // The texts in the written cells' own formats; the one the grid leaves empty emptied.
        EXPECT_EQ(Written(after),
                  "written [('new', 'General', True), ('x', '0.00%', False), (None, 'General', False), ('y', 'General', False)]\n");
    }

    // The spreadsheet program reads the same merged range, filter, hidden rows and note as
    // before, and computes what the formulas give from the new values, of a book it wrote
    // itself too.
    ASSERT_EQ(CalcConvert({{Path("calc-as-written.xlsx"), computed("calc", "before")},
                           {Path("openpyxl.xlsx"), computed("openpyxl", "after")},
                           {Path("calc.xlsx"), computed("calc", "after")},
                           {Path("gnumeric.xlsx"), computed("gnumeric", "after")}},
                          "xlsx"),
              "");
    for (const char* writer : writers) {
        SCOPED_TRACE(writer);
        const std::string was = Computed(computed(writer, "before")), is = Computed(computed(writer, "after"));
        EXPECT_EQ(is.substr(0, is.rfind("[")), was.substr(0, was.rfind("[")));
        EXPECT_EQ(is.substr(is.rfind("[")), "['new', 'x', None, 'y', '#DIV/0!', '#N/A', None, 'new!', 'y?', 12]\n");
    }
}

namespace {

// Sheet "Run", whose A1:B2 the grid writes, with formulas that read the written cells (one
// through a name, an array formula, a Boolean, an error, an INDIRECT, one through "[0]" for this
// workbook, one with a function the spreadsheet program does not know, a text with a carriage
// return and a control character), ones that read none (D3, and D11 with NOW), and sheet "Other"
// with formulas that read them, directly or through D1 or D9.
const char* const FormulaSheets = "from openpyxl.workbook.defined_name import DefinedName\n"
                                  "s.title = 'Run'\n"
                                  "s['A1'] = 'old'\n"
                                  "s['B1'] = 'bb'\n"
                                  "s['A2'] = 'ab'\n"
                                  "s['B2'] = 'long'\n"
                                  "s['E1'] = 21\n"
                                  "s['D1'] = '=A1&\"!\"'\n"
                                  "s['D2'] = '=LEN(B2)'\n"
                                  "s['D3'] = '=E1*2'\n"
                                  "s['D4'] = '=Head&\"#\"'\n"
                                  "s['D5'] = '=INDIRECT(\"E\"&1)+1'\n"
                                  "s['D6'] = '=A1=\"new\"'\n"
                                  "s['D7'] = '=1/LEN(A2)'\n"
                                  "s['D8'] = '=[0]Run!A1&\"+\"'\n"
                                  "s['D9'] = '=_xlfn.XLOOKUP(\"ab\",A2:B2,A1:B1)'\n"
                                  "s['D10'] = '=A1&CHAR(13)&\"|\"&CHAR(1)'\n"
                                  "s['D11'] = '=NOW()>1'\n"
                                  "s['F1'] = '=A1:A2&\"?\"'\n"
                                  "s.formula_attributes['F1'] = {'t': 'array', 'ref': 'F1:F2'}\n"
                                  "b.defined_names.append(DefinedName('Head', attr_text='Run!$A$1'))\n"
                                  "o = b.create_sheet('Other')\n"
                                  "o['A1'] = '=Run!A1&\"+\"'\n"
                                  "o['A2'] = '=Run!D1&\"~\"'\n"
                                  "o['A3'] = '=Run!E1+1'\n"
                                  "o['A4'] = '=LEN(Run!D9)'\n";

// The formula cells read back, a line each: Run's, Run's of the kinds added later, then Other's.
const char* const kRunCells[] = {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "F1", "F2"};
const char* const kLaterCells[] = {"D8", "D9", "D10", "D11"};
const char* const kOtherCells[] = {"A1", "A2", "A3", "A4"};

// The lists above as Python's.
std::string PythonLists()
{
    auto list = [](const auto& Cells) {
        std::string l;
        for (const char* c : Cells)
            l += std::string("'") + c + "', ";
        return "(" + l + ")";
    };
    return "cells = (('Run', " + list(kRunCells) + "), ('Run', " + list(kLaterCells) + "), ('Other', " +
        list(kOtherCells) + "))\n";
}

// What openpyxl's data_only reads of the formula cells, as "cell=value" (a control character
// escaped as Python escapes it).
std::string StoredResults(const std::string& File)
{
    return RunPython(Path("stored.py"),
                     "import sys, warnings, openpyxl\n"
                     "warnings.simplefilter('ignore')\n"
                     "b = openpyxl.load_workbook(sys.argv[1], data_only=True)\n" +
                         PythonLists() +
                         "def shown(v):\n"
                         "    if v is None: return ''\n"
                         "    if isinstance(v, bool): return 'TRUE' if v else 'FALSE'\n"
                         "    if isinstance(v, float) and v.is_integer(): return str(int(v))\n"
                         "    return str(v).encode('unicode_escape').decode()\n"
                         "for sheet, line in cells:\n"
                         "    print(' '.join(c + '=' + shown(b[sheet][c].value) for c in line))\n",
                     File);
}

// The same as gnumeric reads them (its Booleans in English).
std::string GnumericResults(const std::string& File)
{
    const std::string out = File + "-gnumeric";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    // Every field quoted: a text may hold a line break.
    if (!Shell("LC_ALL=C.UTF-8 ssconvert -S -T Gnumeric_stf:stf_assistant -O 'quoting-mode=always separator=,' '" +
               File + "' '" + out + "/%s.csv' >/dev/null 2>&1"))
        return "<ssconvert failed>";
    return RunPython(Path("gnumeric.py"),
                     "import sys, csv, re\n" + PythonLists() +
                         "def at(sheet, cell):\n"
                         "    rows = list(csv.reader(open(sys.argv[1] + '/' + sheet + '.csv', newline='')))\n"
                         "    col, row = ord(cell[0]) - 65, int(cell[1:]) - 1\n"
                         "    v = rows[row][col] if row < len(rows) and col < len(rows[row]) else ''\n"
                         "    return v.encode('unicode_escape').decode()\n"
                         "for sheet, line in cells:\n"
                         "    print(' '.join(c + '=' + at(sheet, c) for c in line))\n",
                     out);
}

// The same as the grid loads them, sheet by sheet (it leaves an error's cell as it was), a
// control character as "\xHH", a carriage return as "\r".
std::string GridResults(const std::string& File)
{
    std::string shown;
    for (const auto& [sheet, cells] :
         {std::make_pair("Run", std::vector<const char*>(std::begin(kRunCells), std::end(kRunCells))),
          std::make_pair("Run", std::vector<const char*>(std::begin(kLaterCells), std::end(kLaterCells))),
          std::make_pair("Other", std::vector<const char*>(std::begin(kOtherCells), std::end(kOtherCells)))}) {
        auto g = MakeGrid(1, 1, 0, 0);
        g->LoadFromXLSSheet(File, sheet);
        std::string line;
        for (const char* cell : cells) {
            const int col = cell[0] - 'A', row = std::atoi(cell + 1) - 1;
            std::string text = col < g->ColCount() && row < g->RowCount() ? g->GetCellEx(col, row) : AnsiString();
            std::string escaped;
            for (const char c : text) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
                escaped += c == '\r' ? std::string("\\r") : static_cast<unsigned char>(c) < 0x20 ? hex : std::string(1, c);
            }
            line += (line.empty() ? "" : " ") + std::string(cell) + "=" + escaped;
        }
        shown += line + "\n";
    }
    return shown;
}

// The element of cell Cell in the part of sheet Run, as it stands (in UTF-8).
std::string CellElement(const std::string& File, const std::string& Cell)
{
    return RunPython(Path("element.py"),
                     "import sys, re, zipfile\n"
                     "xml = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml')\n"
                     "xml = xml.decode('utf-16' if xml[:2] in (b'\\xff\\xfe', b'\\xfe\\xff') else 'utf-8')\n"
                     "m = re.search(r'<(?:\\w+:)?c\\b[^>]*\\br=\"' + sys.argv[2] + "
                     "r'\"[^>]*?(?:/>|>.*?</(?:\\w+:)?c>)', xml, re.S)\n"
                     "print(m.group(0) if m else '<none>')\n",
                     File + " " + Cell);
}

// The book From as a writer that stores its sheet parts in UTF-16 would store it, into To.
std::string InUtf16(const std::string& From, const std::string& To)
{
    return RunPython(Path("utf16.py"),
                     "import sys, re, zipfile\n"
                     "src, out = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
                     "for m in src.infolist():\n"
                     "    data = src.read(m)\n"
                     "    if m.filename.startswith('xl/worksheets/sheet'):\n"
                     "        text = data.decode()\n"
                     "        if text.startswith('<?xml'):\n"
                     "            text = re.sub(r'encoding=.([-\\w]+).', 'encoding=\"UTF-16\"', text, count=1)\n"
                     "        else:\n"
                     "            text = '<?xml version=\"1.0\" encoding=\"UTF-16\"?>' + text\n"
                     "        data = text.encode('utf-16')\n"
                     "    out.writestr(m, data)\n"
                     "out.close()\n",
                     From + " " + To);
}


// Books the spreadsheet program, gnumeric and openpyxl wrote (openpyxl's with its sheet parts in
// UTF-16), each formula with its stored result but openpyxl's: after the grid writes A1:B2 of sheet
// Run, every formula that may read a written cell, on that sheet or another, through a name, an
// array, INDIRECT or "[0]", stores what the spreadsheet program computes from the new values, a
// text with every character as that program stores it, as the grid's own load, openpyxl and
// gnumeric read it; one the program cannot compute, for a function or a form of reference it does
// not know, stores none, nor does the #NAME? of one that reads it. Where that program cannot be found, those formulas store no result, and
// gnumeric computes them. The formulas that read no written cell (one with NOW) keep their stored
// results byte for byte. One save is made with a relative TMPDIR, which names a folder from the
// current one. Program: whether the spreadsheet program can be found.
void ExpectEveryWritersBookSavedWithItsResults(bool program)
{
    const std::string source = Path("formulas.xlsx");
    ASSERT_EQ(WriteOpenpyxlWorkbook(source, FormulaSheets), "");
    ASSERT_EQ(CalcConvert({{source, Path("formulas-calc.xlsx")}}, "xlsx"), "");
    ASSERT_TRUE(Shell("ssconvert '" + source + "' '" + Path("formulas-gnumeric.xlsx") + "' >/dev/null 2>&1"));
    ASSERT_EQ(InUtf16(source, Path("formulas-openpyxl.xlsx")), "");
    const std::string old = "D1=old! D2=4 D3=42 D4=old# D5=22 D6=FALSE D7=0.5 F1=old? F2=ab?\n"
                            "LATER\n"
                            "A1=old+ A2=old!~ A3=22 A4=#NAME?\n";
    const std::map<std::string, std::string> oldLater = {
        {"calc", "D8=#NAME? D9=#NAME? D10=old\\r|_x0001_ D11=TRUE"},
        {"gnumeric", "D8=old+ D9=#NAME? D10=old\\n| D11=TRUE"},
        {"openpyxl", "D8= D9= D10= D11="}};
    const std::string computed = "D1=new! D2=1 D3=42 D4=new# D5=22 D6=TRUE D7=#DIV/0! F1=new? F2=?\n"
                                 "D8= D9= D10=new\\r|_x0001_ D11=TRUE\n"
                                 "A1=new+ A2=new!~ A3=22 A4=\n";
    const std::string none = "D1= D2= D3=42 D4= D5= D6= D7= F1= F2=\nD8= D9= D10= D11=TRUE\nA1= A2= A3=22 A4=\n";
    // openpyxl stores no result, and what reads no written cell keeps none; nor does the second
    // cell of the array formula, of which openpyxl writes no element.
    auto unstored = [](std::string Results) {
        for (const std::string independent : {" D3=42", " D11=TRUE", " A3=22", " F2=?"})
            if (const size_t at = Results.find(independent); at != std::string::npos)
                Results.replace(at, independent.size(), independent.substr(0, independent.find('=') + 1));
        return Results;
    };
    const std::string empty = Path("no-program");
    std::filesystem::create_directories(empty);
    const std::string relativeTemp = Path("relative-tmp");
    std::filesystem::create_directories(relativeTemp);
    for (const std::string writer : {"calc", "gnumeric", "openpyxl"}) {
            SCOPED_TRACE(writer + (program ? "" : ", no spreadsheet program"));
            const std::string file = Path("formulas-" + writer + "-" + (program ? "p" : "n") + ".xlsx");
            std::filesystem::copy_file(Path("formulas-" + writer + ".xlsx"), file,
                                       std::filesystem::copy_options::overwrite_existing);
            std::string was = old;
            was.replace(was.find("LATER"), 5, oldLater.at(writer));
            ASSERT_EQ(StoredResults(file), writer == "openpyxl" ? unstored(none) : was);
            const std::string independent = CellElement(file, "D3"), now = CellElement(file, "D11");
            if (writer != "openpyxl") {
                EXPECT_NE(independent.find(">42<"), std::string::npos) << independent;
            }
            auto g = MakeGrid(2, 2, 0, 0);
            g->SetCellEx(0, 0, "new");
            g->SetCellEx(1, 0, "x");
            g->SetCellEx(1, 1, "y");
            {
                std::unique_ptr<TEnvScope> hidden(program ? nullptr : new TEnvScope("PATH", empty));
                std::unique_ptr<TEnvScope> relative(
                    program && writer == "gnumeric"
                        ? new TEnvScope("TMPDIR", std::filesystem::relative(relativeTemp).string())
                        : nullptr);
                g->SaveToXLSSheet(file, "Run");
            }
            std::string is = program ? computed : none;
            // gnumeric stores "[0]Run!A1" as "Run!A1", which the spreadsheet program knows.
            if (program && writer == "gnumeric")
                is.replace(is.find("D8="), 3, "D8=new+");
            EXPECT_EQ(StoredResults(file), writer == "openpyxl" ? unstored(is) : is);
            EXPECT_EQ(CellElement(file, "D3"), independent);
            EXPECT_EQ(CellElement(file, "D11"), now);
            // The grid leaves an error's cell as it was, shows a Boolean as its text, and a
            // control character as the character it names.
            std::string grid = writer == "openpyxl" ? unstored(is) : is;
            if (program) {
                grid.replace(grid.find("D6=TRUE"), 7, "D6=True");
                grid.replace(grid.find("D7=#DIV/0!"), 10, "D7=");
                grid.replace(grid.find("_x0001_"), 7, "\\x01");
            }
            if (writer != "openpyxl")
                grid.replace(grid.find("D11=TRUE"), 8, "D11=True");
            EXPECT_EQ(GridResults(file), grid);
            // gnumeric computes a formula that stores no result, and what the spreadsheet
            // program does not.
            std::string gnumeric = computed;
            gnumeric.replace(gnumeric.find("D8= D9="), 7, "D8=new+ D9=#NAME?");
            gnumeric.replace(gnumeric.find("A4="), 3, "A4=#NAME?");
            if (!program)
                gnumeric.replace(gnumeric.find("_x0001_"), 7, "\\x01");
            // Nor, beside the array's first cell's result, its second cell, of which openpyxl's
            // book holds no element.
            if (writer == "openpyxl" && program)
                gnumeric.replace(gnumeric.find(" F2=?"), 5, " F2=");
            EXPECT_EQ(GnumericResults(file), gnumeric);
            EXPECT_TRUE(std::filesystem::is_empty(relativeTemp));
        }
}

} // namespace

TEST(GridSheetSave, FormulasReadingTheWrittenCellsStoreWhatTheyComputeFromThem)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("uno") || !Shell("command -v soffice >/dev/null") ||
        !Shell("command -v ssconvert >/dev/null"))
        GTEST_SKIP()
            << "python3-openpyxl, python3-uno, LibreOffice Calc or gnumeric is not installed (scripts/setup.sh "
               "installs them)";
    ExpectEveryWritersBookSavedWithItsResults(true);
}

TEST(GridSheetSave, FormulasReadingTheWrittenCellsStoreNoResultWithoutTheSpreadsheetProgram)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("uno") || !Shell("command -v soffice >/dev/null") ||
        !Shell("command -v ssconvert >/dev/null"))
        GTEST_SKIP()
            << "python3-openpyxl, python3-uno, LibreOffice Calc or gnumeric is not installed (scripts/setup.sh "
               "installs them)";
    ExpectEveryWritersBookSavedWithItsResults(false);
}

// A formula that reads the written cell through a name holding a function the spreadsheet
// program does not know stores no result, not that program's #NAME?, whether the name is the
// workbook's or its sheet's own; the #NAME? of a name the workbook does not have is stored.
TEST(GridSheetSave, ANameHoldingAFunctionTheSpreadsheetProgramDoesNotKnowStoresNoResult)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("uno") || !Shell("command -v soffice >/dev/null"))
        GTEST_SKIP() << "python3-openpyxl, python3-uno or LibreOffice Calc is not installed (scripts/setup.sh "
                        "installs them)";
    const std::string name =
        "from openpyxl.workbook.defined_name import DefinedName\n"
        "s['B1'] = '=Pick&\"!\"'\n"
        "b.defined_names.append(DefinedName('Pick', attr_text='_xlfn.XLOOKUP(\"new\",Run!$A$1,Run!$A$2)'";
    const struct {
        const char* name;
        std::string body;
        const char* stored;
    } cases[] = {
        {"the sheet's own name", name + ", localSheetId=0))\n", "None"},
        {"the workbook's name", name + "))\n", "None"},
        {"a name the workbook does not have", "s['B1'] = '=Nowhere&A1'\n", "#NAME?"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string file = Path("unknown-in-name.xlsx");
        ASSERT_EQ(WriteOpenpyxlWorkbook(file, "s.title = 'Run'\ns['A1'] = 'old'\ns['A2'] = 'x'\n" + k.body), "");
        auto g = MakeGrid(1, 1, 0, 0);
        g->SetCellEx(0, 0, "new");
        g->SaveToXLSSheet(file, "Run");
        EXPECT_EQ(RunPython(Path("unknown-in-name.py"),
                            "import sys, openpyxl\n"
                            "b = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
                            "print(b['Run']['A1'].value, b['Run']['B1'].value)\n",
                            file),
                  std::string("new ") + k.stored + "\n");
    }
}
