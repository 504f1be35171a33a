// The stored results of formulas after a save into an .xlsx sheet, where the spreadsheet program
// that computes them cannot be found: every formula whose result may depend on a written cell
// keeps none, and every other keeps its element byte for byte. (The grid's tests run the real
// program.)
#include <gtest/gtest.h>

#include <filesystem>

#include "XlsxFixture.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Path(const std::string& Name) { return (TestDir("office-stored-results") / Name).string(); }

const std::string kNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// A formula cell of the book: its sheet, its element, and whether its stored result may depend
// on A1 of sheet Run, which the save writes.
struct TFormulaCase {
    const char* sheet;
    const char* element;
    bool depends;
    bool directly = true; // reads a written cell itself, not only through another formula
};

// The element as the save leaves a formula that may depend: without its stored result and kind.
std::string WithoutResult(std::string Element)
{
    const size_t v = Element.find("<v>");
    if (v != std::string::npos)
        Element.erase(v, Element.find("</v>") + 4 - v);
    for (const char* kind : {" t=\"str\"", " t=\"b\"", " t=\"e\""})
        if (const size_t t = Element.find(kind); t != std::string::npos)
            Element.erase(t, std::string(kind).size());
    return Element;
}

const TFormulaCase kCases[] = {
    // On the written sheet: a cell, whole columns and rows.
    {"Run", "<c r=\"B1\" t=\"str\"><f>A1&amp;\"!\"</f><v>old!</v></c>", true},
    {"Run", "<c r=\"B2\"><f>C1*2</f><v>14</v></c>", false},
    {"Run", "<c r=\"B3\"><f>COUNTA(A:A)</f><v>1</v></c>", true},
    {"Run", "<c r=\"B4\"><f>SUM(20:20)</f><v>0</v></c>", false},
    {"Run", "<c r=\"B5\"><f>COUNTA($1:$1)</f><v>3</v></c>", true},
    // Names: the workbook's, one of another sheet's own, one that names another, one there is none of.
    {"Run", "<c r=\"B6\" t=\"str\"><f>Head</f><v>old</v></c>", true},
    {"Run", "<c r=\"B7\"><f>Far</f><v>7</v></c>", false},
    {"Run", "<c r=\"B8\"><f>Local</f><v>7</v></c>", false},
    {"Run", "<c r=\"B9\" t=\"str\"><f>Alias</f><v>old</v></c>", true},
    {"Run", "<c r=\"B10\" t=\"e\"><f>Nowhere</f><v>#NAME?</v></c>", true},
    // Functions that read what they do not name, or change by themselves.
    {"Run", "<c r=\"B11\"><f>INDIRECT(\"C1\")</f><v>7</v></c>", true},
    {"Run", "<c r=\"B12\"><f>NOW()</f><v>46000.5</v></c>", true},
    {"Run", "<c r=\"B13\"><f>SUM(T[x])</f><v>0</v></c>", true},
    {"Run", "<c r=\"B18\"><f ca=\"1\">C1+1</f><v>8</v></c>", true},
    {"Run", "<c r=\"B19\" t=\"str\"><f><![CDATA[A1&\"!\"]]></f><v>old!</v></c>", true},
    // Another workbook's cell.
    {"Run", "<c r=\"B14\"><f>[1]Run!A1</f><v>5</v></c>", false},
    // Formulas that read formulas that depend: the one below, and the one above.
    {"Run", "<c r=\"B15\" t=\"str\"><f>B1&amp;\"?\"</f><v>old!?</v></c>", true, false},
    {"Run", "<c r=\"B16\" t=\"b\"><f>B17=\"\"</f><v>0</v></c>", true, false},
    {"Run", "<c r=\"B17\" t=\"str\"><f>B15</f><v>old!?</v></c>", true, false},
    // A shared formula: its cells read A1, A2, A3.
    {"Run", "<c r=\"C2\" t=\"str\"><f t=\"shared\" ref=\"C2:C4\" si=\"0\">A1</f><v>old</v></c>", true},
    {"Run", "<c r=\"C3\"><f t=\"shared\" si=\"0\"/><v>0</v></c>", false},
    {"Run", "<c r=\"C4\"><f t=\"shared\" si=\"0\"/><v>0</v></c>", false},
    // An array formula over A1:A2, and a data table whose input is A1.
    {"Run", "<c r=\"D1\" t=\"str\"><f t=\"array\" ref=\"D1:D2\">A1:A2</f><v>old</v></c>", true},
    {"Run", "<c r=\"D2\"><v>0</v></c>", true, false},
    {"Run", "<c r=\"E2\"><f t=\"dataTable\" ref=\"E2:E3\" dt2D=\"0\" dtr=\"0\" r1=\"A1\"/><v>1</v></c>", true},
    {"Run", "<c r=\"E3\"><v>2</v></c>", true, false},
    // On other sheets: a reference to the written sheet, quoted, 3-D, through a formula that depends.
    {"Other", "<c r=\"A1\" t=\"str\"><f>Run!A1</f><v>old</v></c>", true},
    {"Other", "<c r=\"A2\"><f>Run!C1</f><v>7</v></c>", false},
    {"Other", "<c r=\"A3\" t=\"str\"><f>'Run'!B15</f><v>old!?</v></c>", true, false},
    {"Other", "<c r=\"A4\"><f>COUNTA(Run:Third!A1)</f><v>2</v></c>", true},
    {"Other", "<c r=\"A5\"><f>COUNTA(Other:Third!C1)</f><v>0</v></c>", false},
    {"Other", "<c r=\"A6\" t=\"str\"><f>Local</f><v>old</v></c>", true},
    {"Other", "<c r=\"A7\"><f>A2+1</f><v>8</v></c>", false},
};

// The book: sheets Run (A1 "old", C1 7), Other and Third, with the formulas of Cases.
void WriteBook(const std::string& File, const std::vector<TFormulaCase>& Cases)
{
    std::map<std::string, std::string> rows; // by sheet, rows of cells in order
    std::map<std::string, std::map<int, std::string>> cells;
    cells["Run"][1] = "<c r=\"A1\" t=\"inlineStr\"><is><t>old</t></is></c>";
    cells["Run"][3] = "<c r=\"C1\"><v>7</v></c>";
    cells["Third"][1] = "<c r=\"A1\"><v>1</v></c>";
    int order = 100;
    for (const auto& k : Cases)
        cells[k.sheet][order++] = k.element;
    auto part = [&](const std::string& Sheet) {
        // Cells grouped into their rows, in row order, as a sheet part holds them.
        std::map<int, std::map<int, std::string>> byRow;
        for (const auto& [n, element] : cells[Sheet]) {
            const std::string ref = element.substr(element.find("r=\"") + 3);
            const std::string name = ref.substr(0, ref.find('"'));
            const size_t digits = name.find_first_of("0123456789");
            const int row = std::stoi(name.substr(digits));
            int col = 0;
            for (size_t i = 0; i < digits; ++i)
                col = col * 26 + name[i] - 'A' + 1;
            byRow[row][col] = element;
        }
        std::string data;
        for (const auto& [row, inRow] : byRow) {
            data += "<row r=\"" + std::to_string(row) + "\">";
            for (const auto& [col, element] : inRow)
                data += element;
            data += "</row>";
        }
        return "<?xml version=\"1.0\"?><worksheet " + kNs + "><sheetData>" + data + "</sheetData></worksheet>";
    };
    const std::string rns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    WriteZip(File,
             {{"xl/workbook.xml",
               "<?xml version=\"1.0\"?><workbook " + kNs + " " + rns +
                   "><sheets><sheet name=\"Run\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Other\" sheetId=\"2\" "
                   "r:id=\"rId2\"/><sheet name=\"Third\" sheetId=\"3\" r:id=\"rId3\"/></sheets><definedNames>"
                   "<definedName name=\"Head\">Run!$A$1</definedName><definedName name=\"Far\">Run!$C$1</definedName>"
                   "<definedName name=\"Alias\">Head</definedName><definedName name=\"Local\">Run!$C$1</definedName>"
                   "<definedName name=\"Local\" localSheetId=\"1\">Run!$A$1</definedName></definedNames></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               "<?xml version=\"1.0\"?><Relationships "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\"worksheet\" Target=\"worksheets/sheet2.xml\"/>"
               "<Relationship Id=\"rId3\" Type=\"worksheet\" Target=\"worksheets/sheet3.xml\"/></Relationships>"},
              {"[Content_Types].xml",
               "<?xml version=\"1.0\"?><Types "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
              {"xl/worksheets/sheet1.xml", part("Run")},
              {"xl/worksheets/sheet2.xml", part("Other")},
              {"xl/worksheets/sheet3.xml", part("Third")}});
}

} // namespace

// Where the spreadsheet program cannot be found, the formulas that may read the written A1, by any
// way a formula reads a cell, store no result, and readers compute them or find none; the others
// keep their elements as they were. So in a book of all of them, and in a book of each formula
// that reads A1 itself beside those that do not.
TEST(SpreadsheetStoredResults, WithoutTheSpreadsheetProgramOnlyTheResultsThatMayDependAreRemoved)
{
    const std::string file = Path("book.xlsx"), empty = Path("no-program");
    fs::create_directories(empty);
    // The cells of a shared formula stand only beside its first cell.
    auto shares = [](const TFormulaCase& K) { return std::string(K.element).find("si=\"0\"/>") != std::string::npos; };
    std::vector<TFormulaCase> kept, sharing;
    for (const auto& k : kCases)
        if (!k.depends)
            (shares(k) ? sharing : kept).push_back(k);
    std::vector<std::vector<TFormulaCase>> books{std::vector<TFormulaCase>(std::begin(kCases), std::end(kCases))};
    for (const auto& k : kCases)
        if (k.depends && k.directly) {
            books.push_back(kept);
            books.back().push_back(k);
            if (std::string(k.element).find("t=\"shared\"") != std::string::npos)
                books.back().insert(books.back().end(), sharing.begin(), sharing.end());
        }
    for (const auto& cases : books) {
        SCOPED_TRACE(cases.size() == std::size(kCases) ? std::string("all") : cases.back().element);
        WriteBook(file, cases);
        {
            const TEnvScope path("PATH", empty);
            WriteWorkbookRange(file, "Run", {{"new"}});
        }
        const std::string parts[] = {Member(file, "xl/worksheets/sheet1.xml"),
                                     Member(file, "xl/worksheets/sheet2.xml")};
        for (const auto& k : cases) {
            const std::string& part = parts[std::string(k.sheet) == "Run" ? 0 : 1];
            const std::string expected = k.depends ? WithoutResult(k.element) : k.element;
            EXPECT_NE(part.find(expected), std::string::npos) << k.sheet << " " << expected << "\n" << part;
        }
        // The book reads whole, A1 written.
        const TWorkbook book = ReadXlsx(file);
        EXPECT_EQ(book.Sheets[0].Cells.at({1, 1}).Text, "new");
    }
}
