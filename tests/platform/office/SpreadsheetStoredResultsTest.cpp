// The stored results of formulas after a save into an .xlsx sheet, where the spreadsheet program
// that computes them cannot be found: every formula whose result may depend on a written cell
// keeps none, and every other keeps its element byte for byte; a save that finds none does not
// start the program. Where it is found, what it cannot compute stores none. (The grid's tests
// run the real program on other writers' books.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "XlsxFixture.h"
#include "platform/core/Process.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Path(const std::string& Name) { return (TestDir("office-stored-results") / Name).string(); }

const std::string kNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// A formula cell of the book: its sheet, its element, and whether its stored result may depend
// on the cell of sheet Run that the save writes (A1, or F5 for kSizedCases).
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
    // Functions that read what they do not name, or change by themselves (which reads nothing).
    {"Run", "<c r=\"B11\"><f>INDIRECT(\"C1\")</f><v>7</v></c>", false},
    {"Run", "<c r=\"B21\"><f>INDIRECT(\"C\"&amp;1)</f><v>7</v></c>", true},
    {"Run", "<c r=\"B12\"><f>NOW()</f><v>46000.5</v></c>", false},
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

// The same for a save into F5: ranges read at another's size, functions that change by
// themselves, INDIRECT and OFFSET naming cells outright, names called as functions, "[0]".
const TFormulaCase kSizedCases[] = {
    {"Run", "<c r=\"G1\"><f>SUMIF(E3:E5,\"&gt;0\",F3)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G2\"><f>SUMIF(E3:E4,\"&gt;0\",F3)</f><v>0</v></c>", false},
    {"Run", "<c r=\"G3\"><f>AVERAGEIF(E3:E5,1,F3)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G4\"><f>SUMIFS(F3,E3:E5,1)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G5\"><f>COUNTIFS(E3:E5,1,F3,1)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G6\"><f>_xlfn.MAXIFS(F3:F4,E3:E4,1)</f><v>0</v></c>", false},
    {"Run", "<c r=\"G7\"><f>SUMIF(Criteria,1,F3)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G8\"><f>SUMIF(E3:E5,1,Start)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G9\"><f>NOW()</f><v>46000.5</v></c>", false},
    {"Run", "<c r=\"G10\"><f ca=\"1\">TODAY()+C1</f><v>46007</v></c>", false},
    {"Run", "<c r=\"G11\"><f>RAND()*F5</f><v>0</v></c>", true},
    {"Run", "<c r=\"G12\"><f>RANDBETWEEN(1,6)+_xlfn.RANDARRAY(1)</f><v>1.5</v></c>", false},
    // ... but beside a user's function, which may be what makes it change by itself.
    {"Run", "<c r=\"G24\"><f ca=\"1\">NOW()+MyUdf()</f><v>46000.5</v></c>", true},
    {"Run", "<c r=\"G25\"><f ca=\"1\">NOW()+ABS(C1)</f><v>46007.5</v></c>", false},
    // ... and so through a name: one holding a user's function, itself or through another name,
    // and one holding only a function that changes by itself.
    {"Run", "<c r=\"G26\"><f ca=\"1\">NOW()+UN</f><v>46000.5</v></c>", true},
    {"Run", "<c r=\"G27\"><f ca=\"1\">TODAY()+ViaUN</f><v>46000</v></c>", true},
    {"Run", "<c r=\"G28\"><f ca=\"1\">Later+ABS(C1)</f><v>46007.5</v></c>", false},
    {"Run", "<c r=\"G13\"><f>INDIRECT(\"F5\")</f><v>0</v></c>", true},
    {"Run", "<c r=\"G14\"><f>INDIRECT(\"Run!C1\")</f><v>7</v></c>", false},
    {"Run", "<c r=\"G15\"><f>INDIRECT(\"F\"&amp;4)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G16\"><f>OFFSET(E4,1,1)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G17\"><f>SUM(OFFSET(A1,0,0,4,6))</f><v>7</v></c>", false},
    {"Run", "<c r=\"G18\"><f>SUM(OFFSET(A1,0,0,5,6))</f><v>7</v></c>", true},
    {"Run", "<c r=\"G19\"><f>Pick()</f><v>0</v></c>", true},
    {"Run", "<c r=\"G20\"><f>Twice(1)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G21\"><f>ABS(C1)</f><v>7</v></c>", false},
    {"Run", "<c r=\"G22\"><f>[0]Run!F5</f><v>0</v></c>", true},
    {"Run", "<c r=\"G23\"><f>[1]Run!F5</f><v>0</v></c>", false},
    {"Other", "<c r=\"A1\"><f>'[0]Run'!F5+[0]!Start</f><v>0</v></c>", true},
    // LOOKUP's result vector at its lookup vector's length: down a column, along a row, both ways
    // for a single cell; to the sheet's end where that length is not told; its array form as written.
    {"Run", "<c r=\"G29\"><f>LOOKUP(1,E1:E5,F1:F2)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G30\"><f>LOOKUP(1,E1:E4,F1:F2)</f><v>0</v></c>", false},
    {"Run", "<c r=\"G31\"><f>LOOKUP(1,A1:A3,D5:E5)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G32\"><f>LOOKUP(1,A1:A2,D5:E5)</f><v>0</v></c>", false},
    {"Run", "<c r=\"G33\"><f>LOOKUP(1,A1:A5,B5)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G34\"><f>LOOKUP(1,A1:A3,C5)</f><v>0</v></c>", false},
    {"Run", "<c r=\"G35\"><f>LOOKUP(1,A1:A2+0,F1:F2)</f><v>0</v></c>", true},
    {"Run", "<c r=\"G36\"><f>LOOKUP(1,E1:F4)</f><v>0</v></c>", false},
};

// A table of the book: its sheet, its part (xl/tables/tableN.xml, N from 1 in order) and the
// cells of it that are no formula of the cases.
struct TTable {
    std::string sheet, part;
    std::vector<std::string> cells;
};

// The book: sheets Run (A1 "old", C1 7), Other and Third, with the formulas of Cases and the
// defined names below, MoreNames and Tables besides; a whole package, which the spreadsheet
// program opens too.
void WriteBook(const std::string& File, const std::vector<TFormulaCase>& Cases, const std::string& MoreNames = "",
               const std::vector<TTable>& Tables = {})
{
    const std::string rns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    std::map<std::string, std::map<int, std::string>> cells;
    cells["Run"][1] = "<c r=\"A1\" t=\"inlineStr\"><is><t>old</t></is></c>";
    cells["Run"][3] = "<c r=\"C1\"><v>7</v></c>";
    cells["Third"][1] = "<c r=\"A1\"><v>1</v></c>";
    int order = 100;
    for (const auto& k : Cases)
        cells[k.sheet][order++] = k.element;
    for (const auto& t : Tables)
        for (const auto& c : t.cells)
            cells[t.sheet][order++] = c;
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
        std::string parts;
        for (size_t i = 0; i < Tables.size(); ++i)
            if (Tables[i].sheet == Sheet)
                parts += "<tablePart r:id=\"rT" + std::to_string(i + 1) + "\"/>";
        return "<?xml version=\"1.0\"?><worksheet " + kNs + " " + rns + "><sheetData>" + data + "</sheetData>" +
            (parts.empty() ? "" : "<tableParts>" + parts + "</tableParts>") + "</worksheet>";
    };
    const std::string relsNs = "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"";
    const std::string relType = "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string sheetType =
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"";
    // Names holding a user's function, itself or through another name, only a function that
    // changes by itself, and one the spreadsheet program does not know: the book's (of texts,
    // and of numbers), the sheet Run's own, and one naming it.
    const std::string filtered = "_xlfn._xlws.FILTER(Run!$A$1:$A$2,Run!$A$1:$A$2&lt;&gt;\"\")";
    const std::string names = "<definedName name=\"UN\">MyUdf()</definedName>"
                              "<definedName name=\"ViaUN\">UN</definedName>"
                              "<definedName name=\"Later\">NOW()</definedName>"
                              "<definedName name=\"Filtered\">" +
        filtered +
        "</definedName>"
        "<definedName name=\"Sizes\">_xlfn._xlws.FILTER(LEN(Run!$A$1:$A$2),Run!$A$1:$A$2&lt;&gt;\"\")</definedName>"
        "<definedName name=\"Deep\">Filtered</definedName>"
        "<definedName name=\"Own\" localSheetId=\"0\">" +
        filtered + "</definedName>";
    std::string tableTypes;
    for (size_t i = 1; i <= Tables.size(); ++i)
        tableTypes += "<Override PartName=\"/xl/tables/table" + std::to_string(i) +
            ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml\"/>";
    std::map<std::string, std::string> members{
             {{"xl/workbook.xml",
               "<?xml version=\"1.0\"?><workbook " + kNs + " " + rns +
                   "><sheets><sheet name=\"Run\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Other\" sheetId=\"2\" "
                   "r:id=\"rId2\"/><sheet name=\"Third\" sheetId=\"3\" r:id=\"rId3\"/></sheets><definedNames>"
                   "<definedName name=\"Head\">Run!$A$1</definedName><definedName name=\"Far\">Run!$C$1</definedName>"
                   "<definedName name=\"Alias\">Head</definedName><definedName name=\"Local\">Run!$C$1</definedName>"
                   "<definedName name=\"Local\" localSheetId=\"1\">Run!$A$1</definedName>"
                   "<definedName name=\"Criteria\">Run!$E$3:$E$5</definedName><definedName name=\"Start\">Run!$F$3"
                   "</definedName><definedName name=\"Pick\">Run!$F$5</definedName><definedName name=\"Twice\">"
                   "_xlfn.LAMBDA(_xlpm.x,_xlpm.x*Run!$F$5)</definedName>" +
                   names + MoreNames + "</definedNames></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               "<?xml version=\"1.0\"?><Relationships " + relsNs + "><Relationship Id=\"rId1\" " + relType +
                   "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" " + relType +
                   "worksheet\" Target=\"worksheets/sheet2.xml\"/><Relationship Id=\"rId3\" " + relType +
                   "worksheet\" Target=\"worksheets/sheet3.xml\"/></Relationships>"},
              {"_rels/.rels",
               "<?xml version=\"1.0\"?><Relationships " + relsNs + "><Relationship Id=\"rId1\" " + relType +
                   "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
              {"[Content_Types].xml",
               "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
               "PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet1.xml\" " +
                   sheetType + "/><Override PartName=\"/xl/worksheets/sheet2.xml\" " + sheetType +
                   "/><Override PartName=\"/xl/worksheets/sheet3.xml\" " + sheetType + "/>" + tableTypes + "</Types>"},
              {"xl/worksheets/sheet1.xml", part("Run")},
              {"xl/worksheets/sheet2.xml", part("Other")},
              {"xl/worksheets/sheet3.xml", part("Third")}}};
    const std::string sheets[] = {"Run", "Other", "Third"};
    for (size_t i = 0; i < Tables.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        members["xl/tables/table" + n + ".xml"] = Tables[i].part;
        const size_t s = size_t(std::find(std::begin(sheets), std::end(sheets), Tables[i].sheet) - std::begin(sheets));
        std::string& rels = members["xl/worksheets/_rels/sheet" + std::to_string(s + 1) + ".xml.rels"];
        if (rels.empty())
            rels = "<?xml version=\"1.0\"?><Relationships " + relsNs + "></Relationships>";
        rels.insert(rels.rfind("</Relationships>"),
                    "<Relationship Id=\"rT" + n + "\" " + relType + "table\" Target=\"../tables/table" + n + ".xml\"/>");
    }
    WriteZip(File, members);
}

// A formula of a book saved where the spreadsheet program is found: its element, its element as
// the save leaves it ("" for the element without its stored result) and its sheet (Run or Other).
struct TStoredCase {
    const char* element;
    const char* stored;
    const char* sheet = "Run";
};

// The book of the Cases' formulas (MoreNames and Tables besides) with "new" saved into A1 of sheet
// Run, or the cells of Written saved into their sheet: each case's element as the save left it on
// its sheet. The case calling it is skipped where the spreadsheet program or its bridge is not
// installed.
void ExpectSavedAs(const std::string& File, const std::vector<TStoredCase>& Cases, const std::string& MoreNames = "",
                   const std::vector<TTable>& Tables = {}, const std::optional<TSheet>& Written = std::nullopt)
{
    if (!HasPythonModule("uno") || FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-uno or LibreOffice Calc is not installed (scripts/setup.sh installs them)";
    std::vector<TFormulaCase> book;
    for (const auto& k : Cases)
        book.push_back({k.sheet, k.element, true});
    WriteBook(File, book, MoreNames, Tables);
    if (Written)
        WriteWorkbookSheet(File, *Written);
    else
        WriteWorkbookRange(File, "Run", {{"new"}});
    const std::string parts[] = {Member(File, "xl/worksheets/sheet1.xml"), Member(File, "xl/worksheets/sheet2.xml")};
    for (const auto& k : Cases) {
        const std::string& part = parts[std::string(k.sheet) == "Run" ? 0 : 1];
        const std::string expected = *k.stored ? k.stored : WithoutResult(k.element);
        EXPECT_NE(part.find(expected), std::string::npos) << k.sheet << " " << expected << "\n" << part;
    }
}

} // namespace

// Where the spreadsheet program cannot be found, the formulas that may read the written cell (A1,
// or F5), by any way a formula reads a cell, store no result, and readers compute them or find
// none; the others keep their elements as they were. So in a book of all of them, and in a book
// of each formula that reads the cell itself beside those that do not.
TEST(SpreadsheetStoredResults, WithoutTheSpreadsheetProgramOnlyTheResultsThatMayDependAreRemoved)
{
    const std::string file = Path("book.xlsx"), empty = Path("no-program");
    fs::create_directories(empty);
    // The cells of a shared formula stand only beside its first cell.
    auto shares = [](const TFormulaCase& K) { return std::string(K.element).find("si=\"0\"/>") != std::string::npos; };
    for (const bool sized : {false, true}) {
        const std::vector<TFormulaCase> all = sized
            ? std::vector<TFormulaCase>(std::begin(kSizedCases), std::end(kSizedCases))
            : std::vector<TFormulaCase>(std::begin(kCases), std::end(kCases));
        const int writtenRow = sized ? 5 : 1, writtenCol = sized ? 6 : 1;
        std::vector<TFormulaCase> kept, sharing;
        for (const auto& k : all)
            if (!k.depends)
                (shares(k) ? sharing : kept).push_back(k);
        std::vector<std::vector<TFormulaCase>> books{all};
        for (const auto& k : all)
            if (k.depends && k.directly) {
                books.push_back(kept);
                books.back().push_back(k);
                if (std::string(k.element).find("t=\"shared\"") != std::string::npos)
                    books.back().insert(books.back().end(), sharing.begin(), sharing.end());
            }
        for (const auto& cases : books) {
            SCOPED_TRACE(cases.size() == all.size() ? std::string("all") : cases.back().element);
            WriteBook(file, cases);
            {
                const TEnvScope path("PATH", empty);
                WriteWorkbookSheet(
                    file, TSheet{"Run", {{{writtenRow, writtenCol}, TSheetCell{TSheetCell::ckText, "new", 0}}}, ""});
            }
            const std::string parts[] = {Member(file, "xl/worksheets/sheet1.xml"),
                                         Member(file, "xl/worksheets/sheet2.xml")};
            for (const auto& k : cases) {
                const std::string& part = parts[std::string(k.sheet) == "Run" ? 0 : 1];
                const std::string expected = k.depends ? WithoutResult(k.element) : k.element;
                EXPECT_NE(part.find(expected), std::string::npos) << k.sheet << " " << expected << "\n" << part;
            }
            // The book reads whole, the cell written.
            const TWorkbook book = ReadXlsx(file);
            EXPECT_EQ(book.Sheets[0].Cells.at({writtenRow, writtenCol}).Text, "new");
        }
    }
}

// A book whose only formulas call functions that change by themselves (NOW, TODAY, RAND,
// RANDBETWEEN), and read no written cell, is saved without starting the spreadsheet program and
// keeps their stored results; a formula that reads the written cell starts it. A stand-in program
// notes each start.
TEST(SpreadsheetStoredResults, ABookWhoseFormulasOnlyChangeByThemselvesIsSavedWithoutStartingTheSpreadsheetProgram)
{
    const std::string file = Path("volatile.xlsx"), bin = Path("bin-noted"), started = Path("started");
    fs::remove_all(bin);
    fs::create_directories(bin);
    for (const char* program : {"soffice", "python"}) {
        WriteBytes(bin + "/" + program, "#!/bin/sh\necho " + std::string(program) + " >> " + started + "\nexit 1\n");
        fs::permissions(bin + "/" + program, fs::perms::owner_all);
    }
    const std::vector<TFormulaCase> volatiles = {
        {"Run", "<c r=\"B1\"><f>NOW()</f><v>46000.5</v></c>", false},
        {"Run", "<c r=\"B2\"><f>TODAY()</f><v>46000</v></c>", false},
        {"Run", "<c r=\"B3\"><f>RAND()</f><v>0.25</v></c>", false},
        {"Run", "<c r=\"B4\"><f ca=\"1\">RANDBETWEEN(1,6)*C1</f><v>21</v></c>", false},
        {"Other", "<c r=\"A1\"><f>NOW()-TODAY()</f><v>0.5</v></c>", false},
    };
    for (const bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "with a formula reading A1" : "only those");
        std::vector<TFormulaCase> cases = volatiles;
        if (reading)
            cases.push_back({"Run", "<c r=\"B5\" t=\"str\"><f>A1&amp;NOW()</f><v>old46000.5</v></c>", true});
        WriteBook(file, cases);
        fs::remove(started);
        {
            const TEnvScope path("PATH", bin);
            WriteWorkbookRange(file, "Run", {{"new"}});
        }
        EXPECT_EQ(ReadBytes(started), reading ? "python\n" : "");
        const std::string parts[] = {Member(file, "xl/worksheets/sheet1.xml"),
                                     Member(file, "xl/worksheets/sheet2.xml")};
        for (const auto& k : cases) {
            const std::string expected = k.depends ? WithoutResult(k.element) : k.element;
            EXPECT_NE(parts[std::string(k.sheet) == "Run" ? 0 : 1].find(expected), std::string::npos) << expected;
        }
    }
}

// Where the spreadsheet program is found, a formula that reads the written cell A1 stores what
// it computes, an error of the book's own too; but none where the formula reads a name holding
// a function that program does not know (the book's name, the sheet's own, one naming it),
// whatever error it gives there, nor where it reads a name holding a user's function; nor where
// the formula catches the error of such a function, its own or a name's, and gives what that
// program falls back to (a program that knows the function gives 3, FALSE and 1); nor where it
// reads, through cells at any depth, on its sheet or another, a cell holding such a function (one
// that knows it gives 3, 3, FALSE, 2, 6, 4, 8 and 19, then 19, 20 and 40 along a chain going back
// and forth between the sheets), or a table's column holding one, through a structured reference
// from the table's sheet or another (33; 6 for its row's cell). Plain formulas beside them, on
// either sheet, store their results, one catching an error of the book's own too, a chain back
// and forth between the sheets, and structured references to the table's header and to a row of
// it that reads no such cell.
TEST(SpreadsheetStoredResults, AFormulaReadingANameTheSpreadsheetProgramCannotComputeStoresNoResult)
{
    const std::vector<TStoredCase> cases{
        {"<c r=\"B1\" t=\"str\"><f>A1&amp;\"!\"</f><v>old!</v></c>",
         "<c r=\"B1\" t=\"str\"><f>A1&amp;\"!\"</f><v>new!</v></c>"},
        {"<c r=\"B2\"><f>1/(LEN(A1)-3)</f><v>0</v></c>", "<c r=\"B2\" t=\"e\"><f>1/(LEN(A1)-3)</f><v>#DIV/0!</v></c>"},
        {"<c r=\"B3\"><f>ROWS(Filtered)</f><v>2</v></c>", ""},
        {"<c r=\"B4\" t=\"str\"><f>Filtered&amp;\"!\"</f><v>old!</v></c>", ""},
        {"<c r=\"B5\"><f>ROWS(Own)</f><v>2</v></c>", ""},
        {"<c r=\"B6\" t=\"str\"><f>Own&amp;\"!\"</f><v>old!</v></c>", ""},
        {"<c r=\"B7\" t=\"str\"><f>Deep&amp;\"!\"</f><v>old!</v></c>", ""},
        {"<c r=\"B8\"><f ca=\"1\">NOW()+UN</f><v>46000.5</v></c>", ""},
        {"<c r=\"B9\"><f>IFERROR(SUM(_xlfn._xlws.FILTER(LEN(A1:A2),A1:A2&lt;&gt;\"\")),-1)</f><v>3</v></c>", ""},
        {"<c r=\"B10\" t=\"b\"><f>ISERROR(Filtered)</f><v>0</v></c>", ""},
        {"<c r=\"B11\"><f>COUNT(Sizes)</f><v>1</v></c>", ""},
        {"<c r=\"B12\"><f>SUM(_xlfn._xlws.FILTER(LEN(A1:A2),A1:A2&lt;&gt;\"\"))</f><v>3</v></c>", ""},
        {"<c r=\"B13\"><f>IFERROR(B12,-1)</f><v>3</v></c>", ""},
        {"<c r=\"B14\" t=\"b\"><f>ISERROR(B12)</f><v>0</v></c>", ""},
        {"<c r=\"B15\"><f>COUNT(B12:B13)</f><v>2</v></c>", ""},
        {"<c r=\"B16\"><f>B13*2</f><v>6</v></c>", ""},
        {"<c r=\"A1\"><f>Run!B13+1</f><v>4</v></c>", "", "Other"},
        {"<c r=\"B17\"><f>Other!A1*2</f><v>8</v></c>", ""},
        {"<c r=\"A4\"><f>SUM(Run!B17:B18)</f><v>19</v></c>", "", "Other"},
        {"<c r=\"B18\"><f>LEN(B1)+C1</f><v>10</v></c>", "<c r=\"B18\"><f>LEN(B1)+C1</f><v>11</v></c>"},
        {"<c r=\"A2\" t=\"str\"><f>Run!B1&amp;\"?\"</f><v>old!?</v></c>",
         "<c r=\"A2\" t=\"str\"><f>Run!B1&amp;\"?\"</f><v>new!?</v></c>", "Other"},
        {"<c r=\"A3\"><f>IFERROR(Run!B2,-1)</f><v>0</v></c>", "<c r=\"A3\"><f>IFERROR(Run!B2,-1)</f><v>-1</v></c>",
         "Other"},
        {"<c r=\"A5\"><f>Run!B18*2</f><v>20</v></c>", "<c r=\"A5\"><f>Run!B18*2</f><v>22</v></c>", "Other"},
        {"<c r=\"B19\"><f>IFERROR(Other!A4,-1)</f><v>19</v></c>", ""},
        {"<c r=\"A6\"><f>IFERROR(Run!B19,-1)+1</f><v>20</v></c>", "", "Other"},
        {"<c r=\"B20\"><f>IFERROR(Other!A6,-1)*2</f><v>40</v></c>", ""},
        {"<c r=\"B21\"><f>Other!A5+1</f><v>21</v></c>", "<c r=\"B21\"><f>Other!A5+1</f><v>23</v></c>"},
        {"<c r=\"A7\"><f>IFERROR(Run!B21,-1)*2</f><v>42</v></c>",
         "<c r=\"A7\"><f>IFERROR(Run!B21,-1)*2</f><v>46</v></c>", "Other"},
        // The table Tabelle1 (Other!C1:E3): its column Wert reads B12, then a plain formula.
        {"<c r=\"D2\"><f>Run!B12</f><v>3</v></c>", "", "Other"},
        {"<c r=\"D3\"><f>LEN(Run!A1)*10</f><v>0</v></c>", "<c r=\"D3\"><f>LEN(Run!A1)*10</f><v>30</v></c>", "Other"},
        {"<c r=\"E2\"><f>Tabelle1[[#This Row],[Wert]]*2</f><v>6</v></c>", "", "Other"},
        {"<c r=\"E3\"><f>Tabelle1[[#This Row],[Wert]]*2</f><v>0</v></c>",
         "<c r=\"E3\"><f>Tabelle1[[#This Row],[Wert]]*2</f><v>60</v></c>", "Other"},
        {"<c r=\"B22\"><f>IFERROR(SUM(Tabelle1[Wert]),-1)</f><v>33</v></c>", ""},
        {"<c r=\"A8\"><f>IFERROR(SUM(Tabelle1[Wert]),-1)</f><v>33</v></c>", "", "Other"},
        {"<c r=\"B23\" t=\"str\"><f>Tabelle1[[#Headers],[Wert]]</f><v>old</v></c>",
         "<c r=\"B23\" t=\"str\"><f>Tabelle1[[#Headers],[Wert]]</f><v>Wert</v></c>"},
    };
    const TTable table{
        "Other",
        "<?xml version=\"1.0\"?><table " + kNs +
            " id=\"1\" name=\"Tabelle1\" displayName=\"Tabelle1\" ref=\"C1:E3\"><autoFilter ref=\"C1:E3\"/>"
            "<tableColumns count=\"3\"><tableColumn id=\"1\" name=\"Name\"/><tableColumn id=\"2\" name=\"Wert\"/>"
            "<tableColumn id=\"3\" name=\"Doppelt\"/></tableColumns></table>",
        {"<c r=\"C1\" t=\"inlineStr\"><is><t>Name</t></is></c>", "<c r=\"D1\" t=\"inlineStr\"><is><t>Wert</t></is></c>",
         "<c r=\"E1\" t=\"inlineStr\"><is><t>Doppelt</t></is></c>", "<c r=\"C2\" t=\"inlineStr\"><is><t>a</t></is></c>",
         "<c r=\"C3\" t=\"inlineStr\"><is><t>b</t></is></c>"}};
    ExpectSavedAs(Path("computed.xlsx"), cases, "", {table});
}

// Names that read the name below twice, 30 levels deep down to the written cell, are each
// followed once, by the save and by the spreadsheet program's bridge. Without that program every
// formula reading them keeps no result; with it each stores what it computes, a plain formula too
// (a walk down each way of reaching the names would run past the bridge's limit, which stores
// none). Where that program meets a limit of its own (the last name overflows its formulas, a
// call nested 100 deep its stack), the formula stores no result, or the right one where it
// copes; never that program's error.
TEST(SpreadsheetStoredResults, NamesEachReadingTheOneBelowTwiceAreFollowedOnceEach)
{
    std::string names = "<definedName name=\"Chain0\">LEN(Run!$A$1)</definedName>";
    for (int i = 1; i <= 30; ++i) {
        const std::string below = "Chain" + std::to_string(i - 1);
        names += "<definedName name=\"Chain" + std::to_string(i) + "\">" + below + "+" + below + "</definedName>";
    }
    std::string nested = "LEN(A1)";
    for (int i = 0; i < 100; ++i)
        nested = "ABS(" + nested + ")";
    const std::string deep = "<c r=\"B6\"><f>" + nested + "</f><v>0</v></c>";
    const std::string deepStored = "<c r=\"B6\"><f>" + nested + "</f><v>3</v></c>";
    // A formula, its element as the program's results leave it, and whether no result will do.
    const struct {
        const char* element;
        const char* stored;
        bool orNone;
    } cases[] = {
        {"<c r=\"B1\"><f>LEN(A1)</f><v>0</v></c>", "<c r=\"B1\"><f>LEN(A1)</f><v>3</v></c>", false},
        {"<c r=\"B2\"><f>B1*2</f><v>0</v></c>", "<c r=\"B2\"><f>B1*2</f><v>6</v></c>", false},
        {"<c r=\"B3\"><f>Chain3</f><v>0</v></c>", "<c r=\"B3\"><f>Chain3</f><v>24</v></c>", false},
        {"<c r=\"B4\"><f>Chain30</f><v>0</v></c>", "<c r=\"B4\"><f>Chain30</f><v>3221225472</v></c>", true},
        {"<c r=\"B5\"><f>Chain30/(LEN(A1)-3)</f><v>0</v></c>",
         "<c r=\"B5\" t=\"e\"><f>Chain30/(LEN(A1)-3)</f><v>#DIV/0!</v></c>", true},
        {deep.c_str(), deepStored.c_str(), true},
    };
    std::vector<TFormulaCase> book;
    for (const auto& k : cases)
        book.push_back({"Run", k.element, true});
    const std::string file = Path("name-chain.xlsx"), empty = Path("no-program");
    fs::create_directories(empty);
    const bool found = HasPythonModule("uno") && !FindProgram("soffice").empty();
    for (const bool program : {false, true}) {
        if (program && !found)
            GTEST_SKIP() << "python3-uno or LibreOffice Calc is not installed (scripts/setup.sh installs them)";
        SCOPED_TRACE(program ? "with the spreadsheet program" : "without it");
        WriteBook(file, book, names);
        if (program)
            WriteWorkbookRange(file, "Run", {{"new"}});
        else {
            const TEnvScope path("PATH", empty);
            WriteWorkbookRange(file, "Run", {{"new"}});
        }
        const std::string part = Member(file, "xl/worksheets/sheet1.xml");
        for (const auto& k : cases) {
            const bool none = part.find(WithoutResult(k.element)) != std::string::npos;
            const bool stored = part.find(k.stored) != std::string::npos;
            EXPECT_TRUE(program ? stored || (k.orNone && none) : none)
                << (program ? k.stored : WithoutResult(k.element)) << "\n"
                << part;
        }
    }
}

// A chain from a cell holding FILTER down the rows of sheet Run and over to sheet Other, each
// hop through a range too large to follow cell by cell: one row's range holding the cell at its
// first column, then one at its last, one over columns 101-171 holding its 150th, a column's
// range, a whole column, a column of the first sheet read from the other, a block over both
// sheets holding the chain's cell on the second near its foot, then one cell.
// No formula of the chain stores a result (one that knows FILTER gives 3 to 10, then 20). Ranges
// just beside each hop, which hold no cell of the chain, store what they compute with the
// written cell (3), as does a plain formula.
TEST(SpreadsheetStoredResults, AChainThroughRangesTooLargeToFollowCellByCellStoresNoResultAndRangesBesideItKeepTheirs)
{
    const std::vector<TStoredCase> cases{
        {"<c r=\"E30\"><f>IFERROR(SUM(_xlfn._xlws.FILTER(LEN(A1:A2),A1:A2&lt;&gt;\"\")),-1)</f><v>3</v></c>", ""},
        {"<c r=\"BQ31\"><f>IFERROR(SUM(E30:BQ30),-1)+1</f><v>4</v></c>", ""},
        {"<c r=\"ET32\"><f>IFERROR(SUM(E31:BQ31),-1)+1</f><v>5</v></c>", ""},
        {"<c r=\"E33\"><f>IFERROR(SUM(CW32:FO32),-1)+1</f><v>6</v></c>", ""},
        {"<c r=\"G34\"><f>IFERROR(SUM(E31:E100),-1)+1</f><v>7</v></c>", ""},
        {"<c r=\"H35\"><f>IFERROR(SUM(G:G),-1)+1</f><v>8</v></c>", ""},
        {"<c r=\"A18\"><f>IFERROR(SUM(Run!H1:H100),-1)+1</f><v>9</v></c>", "", "Other"},
        {"<c r=\"J36\"><f>IFERROR(SUM(Run:Other!A10:Z20),-1)+1</f><v>10</v></c>", ""},
        {"<c r=\"K37\"><f>J36*2</f><v>20</v></c>", ""},
        {"<c r=\"B30\"><f>SUM(E29:BQ29)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B30\"><f>SUM(E29:BQ29)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B31\"><f>SUM(F30:BQ30)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B31\"><f>SUM(F30:BQ30)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B32\"><f>SUM(E31:BP31)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B32\"><f>SUM(E31:BP31)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B33\"><f>SUM(EU32:JZ32)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B33\"><f>SUM(EU32:JZ32)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B34\"><f>SUM(E34:E100)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B34\"><f>SUM(E34:E100)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B35\"><f>SUM(F:F)+LEN(A1)</f><v>0</v></c>", "<c r=\"B35\"><f>SUM(F:F)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B36\"><f>SUM(Other!H1:H100)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B36\"><f>SUM(Other!H1:H100)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B37\"><f>SUM(Run:Other!A19:Z28)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B37\"><f>SUM(Run:Other!A19:Z28)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B38\"><f>LEN(A1)*2</f><v>0</v></c>", "<c r=\"B38\"><f>LEN(A1)*2</f><v>6</v></c>"},
    };
    ExpectSavedAs(Path("wide-chain.xlsx"), cases);
}

// A SUMIF or AVERAGEIF sums its sum range at its criteria range's height and width, from the sum
// range's first cell, whatever its written size. Where the range so sized holds a cell reading
// one holding FILTER (Other!I12 reads K1), the formula stores no result (one that knows FILTER
// gives 12, or 4 for the average, where LibreOffice gives 8 and 2.67), whether its ranges are
// written outright, two columns wide, as names, as a table's column or through OFFSET; nor does
// a formula reading it. Where the range so sized holds none, shorter or longer than written, its
// ranges written outright, as names or as a table's header, the formula stores what it computes
// (9, or 6), a formula reading it too (18); SUMIFS, which takes its ranges as written, stores
// its #VALUE!.
TEST(SpreadsheetStoredResults, ASumRangeIsFollowedAtTheSizeOfItsCriteriaRange)
{
    const std::vector<TStoredCase> cases{
        {"<c r=\"H1\"><f>1</f><v>1</v></c>", "<c r=\"H1\"><f>1</f><v>1</v></c>", "Other"},
        {"<c r=\"H2\"><f>1</f><v>1</v></c>", "<c r=\"H2\"><f>1</f><v>1</v></c>", "Other"},
        {"<c r=\"H3\"><f>1</f><v>1</v></c>", "<c r=\"H3\"><f>1</f><v>1</v></c>", "Other"},
        {"<c r=\"I10\"><f>LEN(Run!A1)</f><v>0</v></c>", "<c r=\"I10\"><f>LEN(Run!A1)</f><v>3</v></c>", "Other"},
        {"<c r=\"I11\"><f>LEN(Run!A1)*2</f><v>0</v></c>", "<c r=\"I11\"><f>LEN(Run!A1)*2</f><v>6</v></c>", "Other"},
        {"<c r=\"K1\"><f>IFERROR(SUM(_xlfn._xlws.FILTER(LEN(Run!A1:A2),Run!A1:A2&lt;&gt;\"\")),-1)</f><v>3</v></c>", "",
         "Other"},
        {"<c r=\"I12\"><f>K1</f><v>3</v></c>", "", "Other"},
        {"<c r=\"B1\"><f>SUMIF(Other!H1:H3,\"&gt;0\",Other!I10)</f><v>0</v></c>", ""},
        {"<c r=\"B2\"><f>AVERAGEIF(Other!H1:H3,\"&gt;0\",Other!I10)</f><v>0</v></c>", ""},
        {"<c r=\"B3\"><f>SUMIF(Other!G1:H3,\"&gt;0\",Other!H10)</f><v>0</v></c>", ""},
        {"<c r=\"B4\"><f>SUMIF(Crit,\"&gt;0\",Other!I10)</f><v>0</v></c>", ""},
        {"<c r=\"B5\"><f>SUMIF(Other!H1:H3,\"&gt;0\",SumAt)</f><v>0</v></c>", ""},
        {"<c r=\"B6\"><f>SUMIF(Kriterien[K],\"&gt;0\",Other!I10)</f><v>0</v></c>", ""},
        {"<c r=\"B7\"><f>SUMIF(OFFSET(Other!H1,0,0,3,1),\"&gt;0\",Other!I10)</f><v>0</v></c>", ""},
        {"<c r=\"B8\"><f>B1+1</f><v>1</v></c>", ""},
        {"<c r=\"B9\"><f>SUMIF(Other!H1:H2,\"&gt;0\",Other!I10)</f><v>0</v></c>",
         "<c r=\"B9\"><f>SUMIF(Other!H1:H2,\"&gt;0\",Other!I10)</f><v>9</v></c>"},
        {"<c r=\"B10\"><f>SUMIF(Other!H1:H2,\"&gt;0\",Other!I10:I12)</f><v>0</v></c>",
         "<c r=\"B10\"><f>SUMIF(Other!H1:H2,\"&gt;0\",Other!I10:I12)</f><v>9</v></c>"},
        {"<c r=\"B11\"><f>SUMIF(Other!H1:H3,\"&gt;0\",Other!I9)</f><v>0</v></c>",
         "<c r=\"B11\"><f>SUMIF(Other!H1:H3,\"&gt;0\",Other!I9)</f><v>9</v></c>"},
        {"<c r=\"B12\"><f>SUMIFS(Other!I10,Other!H1:H3,\"&gt;0\")</f><v>0</v></c>",
         "<c r=\"B12\" t=\"e\"><f>SUMIFS(Other!I10,Other!H1:H3,\"&gt;0\")</f><v>#VALUE!</v></c>"},
        {"<c r=\"B13\"><f>SUMIF(Crit2,\"&gt;0\",SumAt)</f><v>0</v></c>",
         "<c r=\"B13\"><f>SUMIF(Crit2,\"&gt;0\",SumAt)</f><v>9</v></c>"},
        {"<c r=\"B14\"><f>SUMIF(Kriterien[[#Headers],[K]],\"K\",Other!I11)</f><v>0</v></c>",
         "<c r=\"B14\"><f>SUMIF(Kriterien[[#Headers],[K]],\"K\",Other!I11)</f><v>6</v></c>"},
        {"<c r=\"A1\"><f>Run!B9*2</f><v>0</v></c>", "<c r=\"A1\"><f>Run!B9*2</f><v>18</v></c>", "Other"},
    };
    // The table Kriterien (Third!B1:B4): its column K holds 1, 1, 1.
    const TTable table{"Third",
                       "<?xml version=\"1.0\"?><table " + kNs +
                           " id=\"1\" name=\"Kriterien\" displayName=\"Kriterien\" ref=\"B1:B4\"><autoFilter "
                           "ref=\"B1:B4\"/><tableColumns count=\"1\"><tableColumn id=\"1\" name=\"K\"/></tableColumns>"
                           "</table>",
                       {"<c r=\"B1\" t=\"inlineStr\"><is><t>K</t></is></c>", "<c r=\"B2\"><v>1</v></c>",
                        "<c r=\"B3\"><v>1</v></c>", "<c r=\"B4\"><v>1</v></c>"}};
    ExpectSavedAs(Path("sum-range.xlsx"), cases,
                  "<definedName name=\"Crit\">Other!$H$1:$H$3</definedName>"
                  "<definedName name=\"Crit2\">Other!$H$1:$H$2</definedName>"
                  "<definedName name=\"SumAt\">Other!$I$10</definedName>",
                  {table});
}

// A 3-D reference over whole columns or rows (Other:Third!A:A, Other:Third!$1:$1), which
// LibreOffice 7.4 does not read (it gives #NAME?, -1 under IFERROR, TRUE under ISERROR), stores no
// result, nor does a formula reading it on its sheet or another; one that knows it gives 4, 4, 4,
// FALSE, 8 and 4. A 3-D reference over a block of cells, and a whole column of one sheet, store
// their results (4), as does a plain formula.
TEST(SpreadsheetStoredResults, AThreeDReferenceOverWholeColumnsOrRowsStoresNoResult)
{
    const std::vector<TStoredCase> cases{
        {"<c r=\"B1\"><f>SUM(Other:Third!A:A)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"B2\"><f>IFERROR(SUM(Other:Third!$A:$B),-1)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"B3\"><f>SUM(Other:Third!$1:$1)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"B4\" t=\"b\"><f>ISERROR(SUM(Other:Third!1:2)+LEN(A1))</f><v>0</v></c>", ""},
        {"<c r=\"B5\"><f>B3*2</f><v>0</v></c>", ""},
        {"<c r=\"D2\"><f>IFERROR(Run!B1,-1)</f><v>0</v></c>", "", "Other"},
        {"<c r=\"B6\"><f>SUM(Other:Third!A1:A5)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B6\"><f>SUM(Other:Third!A1:A5)+LEN(A1)</f><v>4</v></c>"},
        {"<c r=\"B7\"><f>SUM(Third!A:A)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B7\"><f>SUM(Third!A:A)+LEN(A1)</f><v>4</v></c>"},
        {"<c r=\"B8\"><f>LEN(A1)*2</f><v>0</v></c>", "<c r=\"B8\"><f>LEN(A1)*2</f><v>6</v></c>"},
    };
    ExpectSavedAs(Path("three-d.xlsx"), cases);
}

// A name whose references are relative (RelSum, Other!$I1; RelCol, Other!I$10; RelCrit,
// Other!$H1:$H2; ViaRel, naming RelSum) reads from the cell of the formula using it, and as a
// SUMIF's or AVERAGEIF's range at the size the program sums it: its criteria range's. Where the
// range so read holds a cell reading one holding FILTER (Other!I12 and K11 read Z1), the formula
// stores no result (one that knows FILTER gives 9, 3, 9 and 3, where LibreOffice gives 5, -1, 5
// and -1), nor where the name holds what sizes it otherwise (OFFSET), whose size is not known
// there; where it holds none, the formula stores what it computes (9, 4.5), a formula reading it
// too (18).
TEST(SpreadsheetStoredResults, ARelativeNameIsFollowedFromTheCellOfTheFormulaUsingIt)
{
    const std::vector<TStoredCase> cases{
        {"<c r=\"H1\"><f>1</f><v>1</v></c>", "<c r=\"H1\"><f>1</f><v>1</v></c>", "Other"},
        {"<c r=\"H2\"><f>1</f><v>1</v></c>", "<c r=\"H2\"><f>1</f><v>1</v></c>", "Other"},
        {"<c r=\"H3\"><f>1</f><v>1</v></c>", "<c r=\"H3\"><f>1</f><v>1</v></c>", "Other"},
        {"<c r=\"I10\"><f>LEN(Run!A1)</f><v>0</v></c>", "<c r=\"I10\"><f>LEN(Run!A1)</f><v>3</v></c>", "Other"},
        {"<c r=\"I11\"><f>LEN(Run!A1)*2</f><v>0</v></c>", "<c r=\"I11\"><f>LEN(Run!A1)*2</f><v>6</v></c>", "Other"},
        {"<c r=\"Z1\"><f>IFERROR(SUM(_xlfn._xlws.FILTER(LEN(Run!A1:A2),Run!A1:A2&lt;&gt;\"\")),-1)</f><v>3</v></c>", "",
         "Other"},
        {"<c r=\"I12\"><f>Z1</f><v>3</v></c>", "", "Other"},
        {"<c r=\"K11\"><f>Z1</f><v>3</v></c>", "", "Other"},
        // Rows 9 to 11 and 10 to 11 of column I; 11 to 13 and 12 to 13, which hold I12.
        {"<c r=\"B9\"><f>SUMIF(Other!H1:H3,\"&gt;0\",RelSum)</f><v>0</v></c>",
         "<c r=\"B9\"><f>SUMIF(Other!H1:H3,\"&gt;0\",RelSum)</f><v>9</v></c>"},
        {"<c r=\"B10\"><f>SUMIF(Other!H1:H2,\"&gt;0\",RelSum)</f><v>0</v></c>",
         "<c r=\"B10\"><f>SUMIF(Other!H1:H2,\"&gt;0\",RelSum)</f><v>9</v></c>"},
        {"<c r=\"B11\"><f>SUMIF(Other!H1:H3,\"&gt;0\",RelSum)</f><v>0</v></c>", ""},
        {"<c r=\"B12\"><f>SUMIF(Other!H1:H2,\"&gt;0\",RelSum)</f><v>0</v></c>", ""},
        {"<c r=\"E10\"><f>AVERAGEIF(Other!H1:H2,\"&gt;0\",RelSum)</f><v>0</v></c>",
         "<c r=\"E10\"><f>AVERAGEIF(Other!H1:H2,\"&gt;0\",RelSum)</f><v>4.5</v></c>"},
        // Through a name: rows 10 to 11, then 11 to 12.
        {"<c r=\"D10\"><f>SUMIF(Other!H1:H2,\"&gt;0\",ViaRel)</f><v>0</v></c>",
         "<c r=\"D10\"><f>SUMIF(Other!H1:H2,\"&gt;0\",ViaRel)</f><v>9</v></c>"},
        {"<c r=\"D11\"><f>SUMIF(Other!H1:H2,\"&gt;0\",ViaRel)</f><v>0</v></c>", ""},
        // Relative in its column: I10:I11 from column A, K10:K11 (holding K11) from column C.
        {"<c r=\"A5\"><f>SUMIF(Other!H1:H2,\"&gt;0\",RelCol)</f><v>0</v></c>",
         "<c r=\"A5\"><f>SUMIF(Other!H1:H2,\"&gt;0\",RelCol)</f><v>9</v></c>"},
        {"<c r=\"C5\"><f>SUMIF(Other!H1:H2,\"&gt;0\",RelCol)</f><v>0</v></c>", ""},
        // The criteria range relative (H2:H3), the sum range fixed.
        {"<c r=\"B2\"><f>SUMIF(RelCrit,\"&gt;0\",Other!I10)</f><v>0</v></c>",
         "<c r=\"B2\"><f>SUMIF(RelCrit,\"&gt;0\",Other!I10)</f><v>9</v></c>"},
        {"<c r=\"F10\"><f>SUMIF(Other!H1:H2,\"&gt;0\",RelOff)</f><v>0</v></c>", ""},
        {"<c r=\"A1\"><f>Run!B10*2</f><v>0</v></c>", "<c r=\"A1\"><f>Run!B10*2</f><v>18</v></c>", "Other"},
    };
    ExpectSavedAs(Path("relative-name.xlsx"), cases,
                  "<definedName name=\"RelSum\">Other!$I1</definedName>"
                  "<definedName name=\"RelCol\">Other!I$10</definedName>"
                  "<definedName name=\"RelCrit\">Other!$H1:$H2</definedName>"
                  "<definedName name=\"ViaRel\">RelSum</definedName>"
                  "<definedName name=\"RelOff\">OFFSET(Other!$I1,0,0,2,1)</definedName>");
}

// LOOKUP reads its result vector at its lookup vector's length from its first cell, whatever its
// written size: down a column (Other!B1:B3 as B1:B10; a relative name's as B1:B10 from row 1,
// B9:B18 from row 9), along a row or from a single cell along its row (D5:E5 and D5 as D5:M5),
// as LibreOffice reads it. Where the vector so read holds a cell reading one holding FILTER
// (Other!B5 and H5 read Z1), the formula stores no result (one that knows FILTER gives 9, 6, 6, 6,
// 9, 9 and 12, where LibreOffice gives 1, -2, 2, 2, 1, 1 and -4), nor where the lookup vector's
// length is not known (an array it computes); where it holds none, shorter or longer than
// written, or reads nothing (an array of constants), the formula stores what it computes (7, 7,
// 3, 3, 8), as does LOOKUP's array form, read as written (7).
TEST(SpreadsheetStoredResults, ALookupsResultVectorIsFollowedAtItsLookupVectorsLength)
{
    std::vector<std::string> keys;
    for (int i = 1; i <= 10; ++i)
        keys.push_back("<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i) + "</v></c>");
    std::vector<TStoredCase> cases{
        {"<c r=\"B1\"><v>1</v></c>", "<c r=\"B1\"><v>1</v></c>", "Other"},
        {"<c r=\"B2\"><v>2</v></c>", "<c r=\"B2\"><v>2</v></c>", "Other"},
        {"<c r=\"B3\"><v>3</v></c>", "<c r=\"B3\"><v>3</v></c>", "Other"},
        {"<c r=\"B4\"><v>4</v></c>", "<c r=\"B4\"><v>4</v></c>", "Other"},
        {"<c r=\"Z1\"><f>IFERROR(SUM(_xlfn._xlws.FILTER(LEN(Run!A1:A2),Run!A1:A2&lt;&gt;\"\")),-1)</f><v>3</v></c>", "",
         "Other"},
        {"<c r=\"B5\"><f>Z1*2</f><v>6</v></c>", "", "Other"},
        {"<c r=\"H5\"><f>Z1</f><v>3</v></c>", "", "Other"},
        {"<c r=\"B1\"><f>LOOKUP(5,Other!A1:A10,Other!B1:B3)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"B2\"><f>LOOKUP(5,Other!A1:A10,Other!B1:B3)</f><v>0</v></c>", ""},
        {"<c r=\"B3\"><f>LOOKUP(5,Other!A1:A10,Other!D5:E5)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"B5\"><f>LOOKUP(5,Other!A1:A10,Other!D5)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"B6\"><f>LOOKUP(5,Keys,Vals)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"C1\"><f>LOOKUP(5,Keys,RelVals)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"B7\"><f>LOOKUP(2,1/(Other!A1:A4&lt;&gt;\"\"),Other!B1:B3)+LEN(A1)</f><v>0</v></c>", ""},
        {"<c r=\"B8\"><f>B2*2</f><v>0</v></c>", ""},
        {"<c r=\"B10\"><f>LOOKUP(4,Other!A1:A4,Other!B1:B3)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B10\"><f>LOOKUP(4,Other!A1:A4,Other!B1:B3)+LEN(A1)</f><v>7</v></c>"},
        {"<c r=\"B11\"><f>LOOKUP(4,Other!A1:A4,Other!B1:B10)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B11\"><f>LOOKUP(4,Other!A1:A4,Other!B1:B10)+LEN(A1)</f><v>7</v></c>"},
        {"<c r=\"B12\"><f>LOOKUP(4,Other!A1:A4,Other!D5)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B12\"><f>LOOKUP(4,Other!A1:A4,Other!D5)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"C9\"><f>LOOKUP(5,Keys,RelVals)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"C9\"><f>LOOKUP(5,Keys,RelVals)+LEN(A1)</f><v>3</v></c>"},
        {"<c r=\"B13\"><f>LOOKUP(5,Other!A1:A10,{1;2;3;4;5;6;7;8;9;10})+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B13\"><f>LOOKUP(5,Other!A1:A10,{1;2;3;4;5;6;7;8;9;10})+LEN(A1)</f><v>8</v></c>"},
        {"<c r=\"B14\"><f>LOOKUP(5,Other!A1:B4)+LEN(A1)</f><v>0</v></c>",
         "<c r=\"B14\"><f>LOOKUP(5,Other!A1:B4)+LEN(A1)</f><v>7</v></c>"},
    };
    for (const std::string& k : keys)
        cases.push_back({k.c_str(), k.c_str(), "Other"});
    ExpectSavedAs(Path("lookup.xlsx"), cases,
                  "<definedName name=\"Keys\">Other!$A$1:$A$10</definedName>"
                  "<definedName name=\"Vals\">Other!$B$1:$B$3</definedName>"
                  "<definedName name=\"RelVals\">Other!$B1:$B3</definedName>");
}

// A number saved into N200 of sheet Run, which held 2000, reaches every LOOKUP whose result
// vector, read at its lookup vector's length, holds it (Run!N1:N10 read as N1:N300, A200:B200
// and A200 along row 200, through names, from another sheet, and to the column's end where the
// lookup vector is an array it computes): each stores what it computes with it (5555), a formula
// reading one too (5556). A LOOKUP whose vector so read ends above it (N1:N100) keeps its result.
TEST(SpreadsheetStoredResults, ACellWrittenWhereALookupReadsItsResultVectorMakesItsResultComputedAgain)
{
    std::vector<std::string> column;
    for (int i = 1; i <= 300; ++i) {
        const std::string row = std::to_string(i);
        column.push_back("<c r=\"K" + row + "\"><v>" + row + "</v></c>");
        if (i != 200)
            column.push_back("<c r=\"N" + row + "\"><v>" + std::to_string(10 * i) + "</v></c>");
    }
    std::vector<TStoredCase> cases{
        {"<c r=\"N200\"><v>2000</v></c>", "<c r=\"N200\"><v>5555</v></c>"},
        {"<c r=\"B1\"><f>LOOKUP(200,K1:K300,N1:N10)</f><v>2000</v></c>",
         "<c r=\"B1\"><f>LOOKUP(200,K1:K300,N1:N10)</f><v>5555</v></c>"},
        {"<c r=\"B2\"><f>LOOKUP(14,K1:K300,A200:B200)</f><v>2000</v></c>",
         "<c r=\"B2\"><f>LOOKUP(14,K1:K300,A200:B200)</f><v>5555</v></c>"},
        {"<c r=\"B3\"><f>LOOKUP(14,K1:K300,A200)</f><v>2000</v></c>",
         "<c r=\"B3\"><f>LOOKUP(14,K1:K300,A200)</f><v>5555</v></c>"},
        {"<c r=\"B4\"><f>LOOKUP(200,Keys,Vals)</f><v>2000</v></c>",
         "<c r=\"B4\"><f>LOOKUP(200,Keys,Vals)</f><v>5555</v></c>"},
        {"<c r=\"B5\"><f>LOOKUP(2,1/(K1:K200&gt;0),N1:N10)</f><v>2000</v></c>",
         "<c r=\"B5\"><f>LOOKUP(2,1/(K1:K200&gt;0),N1:N10)</f><v>5555</v></c>"},
        {"<c r=\"B6\"><f>B1+1</f><v>2001</v></c>", "<c r=\"B6\"><f>B1+1</f><v>5556</v></c>"},
        {"<c r=\"A1\"><f>LOOKUP(200,Run!K1:K300,Run!N1:N10)</f><v>2000</v></c>",
         "<c r=\"A1\"><f>LOOKUP(200,Run!K1:K300,Run!N1:N10)</f><v>5555</v></c>", "Other"},
        {"<c r=\"B7\"><f>LOOKUP(100,K1:K100,N1:N10)</f><v>1000</v></c>",
         "<c r=\"B7\"><f>LOOKUP(100,K1:K100,N1:N10)</f><v>1000</v></c>"},
    };
    for (const std::string& k : column)
        cases.push_back({k.c_str(), k.c_str()});
    ExpectSavedAs(Path("lookup-written.xlsx"), cases,
                  "<definedName name=\"Keys\">Run!$K$1:$K$300</definedName>"
                  "<definedName name=\"Vals\">Run!$N$1:$N$10</definedName>",
                  {}, TSheet{"Run", {{{200, 14}, TSheetCell{TSheetCell::ckNumber, "", 5555}}}, ""});
}
