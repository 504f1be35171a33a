// The grid saved into a named sheet of an .xlsx workbook: the cells it writes take its texts,
// and everything else of the sheet stays as the workbook's own program wrote it.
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
// they stand. Then the cells of A1:B2 on their own.
std::string Features(const std::string& File)
{
    return RunPython(
        Path("features.py"),
        "import sys, re, zipfile, posixpath, hashlib, openpyxl\n"
        "b = openpyxl.load_workbook(sys.argv[1])\n"
        "s = b['Run']\n"
        "written = ('A1', 'B1', 'A2', 'B2')\n"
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
        "    if re.search(r'\\br=\"([A-Z]+[0-9]+)\"', c).group(1) not in written:\n"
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
// spreadsheet program's book: its stored result too), format and element as it stood; the
// sheet its merged range, filter, hidden rows, width, validation, note, chart and picture.
// The spreadsheet program, reading the saved book, computes the formulas from the new values.
TEST(GridSheetSave, ASaveIntoASheetChangesOnlyTheCellsItWrites)
{
    if (!HasPythonModule("openpyxl") || !HasPythonModule("PIL") || !Shell("command -v soffice >/dev/null") ||
        !Shell("command -v ssconvert >/dev/null"))
        GTEST_SKIP() << "python3-openpyxl, python3-pil, LibreOffice Calc or gnumeric is not installed (scripts/setup.sh "
                        "installs them)";
    // The spreadsheet program starts twice (a start is slow, on a loaded machine very slow): once
    // for its own book and the books as written, once for the books as saved.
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
        g->SaveToXLSSheet(file, "Run");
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
