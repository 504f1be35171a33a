// What a save into an .xlsx workbook makes of every part it edits (the sheet, the workbook, the
// package's list of parts, the workbook's relationships, the document's properties) when they
// hold what other writers put there: long elements and attributes, an 8-bit encoding, a member
// named in another case, elements nested past what any reader takes, the writer's name written
// with attributes, spaces or a prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "XlsxFixture.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Path(const std::string& Name)
{
    const fs::path folder = TestDir("office-save-parts");
    fs::create_directories(folder);
    return (folder / Name).string();
}

const std::string Ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const std::string RelNs = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const std::string Long(100 * 1024, 'q');

// The package's list of parts and the workbook's relationships of a book with a calculation
// chain, which a save into a sheet takes out.
std::string Types(const std::string& More = "")
{
    return "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
           "<Override PartName=\"/xl/calcChain.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>" +
        More + "</Types>";
}
std::string Rels(const std::string& More = "")
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "calcChain\" Target=\"calcChain.xml\"/>" +
        More + "</Relationships>";
}
const std::string PackageRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const std::string CalcChain = "<calcChain " + Ns + "><c r=\"B1\" i=\"1\"/></calcChain>";

std::map<std::string, std::string> Book(const std::string& Sheet, const std::string& App = "")
{
    std::map<std::string, std::string> parts = {
        {"[Content_Types].xml", Types()},
        {"_rels/.rels", PackageRels},
        {"xl/workbook.xml",
         "<workbook " + Ns + " " + RelNs +
             "><bookViews><workbookView/></bookViews><sheets><sheet name=\"Only\" sheetId=\"1\" "
             "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", Rels()},
        {"xl/worksheets/sheet1.xml", Sheet},
        {"xl/calcChain.xml", CalcChain}};
    if (!App.empty())
        parts["docProps/app.xml"] = App;
    return parts;
}

const std::string PlainSheet = "<worksheet " + Ns +
    "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>old</t></is></c><c r=\"B1\"><v>2</v></c></row>"
    "</sheetData></worksheet>";
const std::string AppXml =
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
    "<Application>Other</Application><Company>Bench</Company></Properties>";

// Every sheet as the program's reader gives it: its name, then each cell's address and text.
std::string OurCells(const std::string& File)
{
    std::string out;
    for (const TSheet& s : ReadWorkbook(File).Sheets) {
        out += s.Name + ":";
        for (const auto& [at, cell] : s.Cells)
            out += " " + CellName(at.first, at.second) + "=" + (cell.Kind == TSheetCell::ckText ? cell.Text : "#");
        out += "\n";
    }
    return out;
}

// The same as openpyxl reads it.
std::string TheirCells(const std::string& File)
{
    return RunPython(File + ".read.py",
                     "import sys, warnings, openpyxl\n"
                     "warnings.simplefilter('ignore')\n"
                     "b = openpyxl.load_workbook(sys.argv[1])\n"
                     "for s in b.worksheets:\n"
                     "    print(s.title + ':' + ''.join(' %s=%s' % (c.coordinate, '#' if not isinstance(c.value, str) "
                     "else c.value) for r in s.iter_rows() for c in r if c.value is not None))\n",
                     File);
}

// The text of the properties' Application element, as an XML reader finds it.
std::string Writer(const std::string& File)
{
    return RunPython(File + ".app.py",
                     "import sys, zipfile, xml.etree.ElementTree as T\n"
                     "r = T.fromstring(zipfile.ZipFile(sys.argv[1]).read('docProps/app.xml'))\n"
                     "print([(e.tag.split('}')[-1], e.text) for e in r])\n",
                     File);
}

} // namespace

// A part with one element or one attribute of 100 kB: both saves, into the sheet and into a new
// sheet, are made, the program lives on, and both readers read what was written beside the
// long pieces, which are kept.
TEST(SpreadsheetSaveParts, LongElementsAndAttributesInEveryEditedPartTakeASave)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string longSheetPr = "<sheetPr codeName=\"" + Long + "\"/>";
    const std::string longExt = "<extLst><ext uri=\"{00000000-0000-0000-0000-000000000000}\"><x:long "
                                "xmlns:x=\"urn:long\">" +
        Long + "</x:long></ext></extLst>";
    const struct {
        const char* name;
        std::string member, bytes, kept;
    } cases[] = {
        {"sheet, attribute", "xl/worksheets/sheet1.xml",
         "<worksheet " + Ns + ">" + longSheetPr + PlainSheet.substr(PlainSheet.find("<sheetData>")), longSheetPr},
        {"sheet, element", "xl/worksheets/sheet1.xml",
         PlainSheet.substr(0, PlainSheet.rfind("</")) + longExt + "</worksheet>", longExt},
        {"workbook, attribute", "xl/workbook.xml",
         "<workbook " + Ns + " " + RelNs + "><workbookPr codeName=\"" + Long +
             "\"/><bookViews><workbookView/></bookViews><sheets><sheet name=\"Only\" sheetId=\"1\" r:id=\"rId1\"/>"
             "</sheets></workbook>",
         "<workbookPr codeName=\"" + Long + "\"/>"},
        {"workbook, element", "xl/workbook.xml",
         "<workbook " + Ns + " " + RelNs +
             "><bookViews><workbookView/></bookViews><sheets><sheet name=\"Only\" sheetId=\"1\" r:id=\"rId1\"/>"
             "</sheets>" +
             longExt + "</workbook>",
         longExt},
        {"content types, an override", "[Content_Types].xml",
         Types("<Override PartName=\"/xl/long.bin\" ContentType=\"application/x-" + Long + "\"/>"),
         "<Override PartName=\"/xl/long.bin\" ContentType=\"application/x-" + Long + "\"/>"},
        {"relationships, a relationship", "xl/_rels/workbook.xml.rels",
         Rels("<Relationship Id=\"rIdLong\" Type=\"urn:long\" Target=\"https://example.org/" + Long +
              "\" TargetMode=\"External\"/>"),
         "Target=\"https://example.org/" + Long + "\""},
        {"properties, the writer's name", "docProps/app.xml",
         "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
         "<Application>" +
             Long + "</Application><Company>" + Long + "</Company></Properties>",
         "<Company>" + Long + "</Company>"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string file = Path("long.xlsx");
        auto parts = Book(PlainSheet, AppXml);
        parts[k.member] = k.bytes;
        WriteZip(file, parts);
        EXPECT_EQ(InChildProcess([&] { return ErrorOf([&] { WriteWorkbookRange(file, "Only", {{"new"}}); }); }),
                  "no error");
        EXPECT_EQ(InChildProcess([&] { return ErrorOf([&] {
                                           WriteWorkbookRange(file, "Added", {{"", "x"}});
                                       }); }),
                  "no error");
        EXPECT_EQ(OurCells(file), "Only: A1=new B1=#\nAdded: B1=x\n");
        EXPECT_EQ(TheirCells(file), "Only: A1=new B1=#\nAdded: B1=x\n");
        EXPECT_NE(Member(file, k.member.c_str()).find(k.kept), std::string::npos);
        EXPECT_EQ(Member(file, "xl/calcChain.xml"), "<missing>");
    }
}

// A part that declares ISO-8859-1 or US-ASCII takes the new texts in its own encoding, the
// cell's kept attributes and the added sheet's name too: both readers read them as written.
TEST(SpreadsheetSaveParts, APartInAnEightBitEncodingTakesTheTextsInIt)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    for (const std::string encoding : {"ISO-8859-1", "US-ASCII"}) {
        SCOPED_TRACE(encoding);
        const std::string declared = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
        // "Bücher" in the kept attribute of an extension, in Latin-1 (as &#252; in ASCII).
        const std::string u = encoding == "US-ASCII" ? "&#252;" : "\xFC";
        const std::string sheet = declared + "<worksheet " + Ns +
            " xmlns:z=\"urn:z\"><sheetData><row r=\"1\"><c r=\"A1\" z:note=\"B" + u +
            "cher\" t=\"inlineStr\"><is><t>old</t></is></c></row></sheetData></worksheet>";
        auto parts = Book(sheet);
        parts["xl/workbook.xml"] = declared + parts["xl/workbook.xml"];
        const std::string file = Path("latin1.xlsx");
        WriteZip(file, parts);
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Only", {{"café 漢"}, {"", "Grüße"}}); }), "no error");
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Café 漢", {{"x"}}); }), "no error");
        EXPECT_EQ(OurCells(file), "Only: A1=café 漢 B2=Grüße\nCafé 漢: A1=x\n");
        EXPECT_EQ(TheirCells(file), "Only: A1=café 漢 B2=Grüße\nCafé 漢: A1=x\n");
        EXPECT_EQ(RunPython(file + ".note.py",
                            "import sys, zipfile, xml.etree.ElementTree as T\n"
                            "r = T.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))\n"
                            "print([v for e in r.iter() for k, v in e.attrib.items() if k == '{urn:z}note'])\n",
                            file),
                  "['Bücher']\n");
        // Still in its own encoding, as it says.
        EXPECT_EQ(Member(file, "xl/worksheets/sheet1.xml").rfind(declared, 0), 0u);
    }
}

// A member whose name differs in case from its relationship's target is edited under its own
// name: the archive holds one member for the part, and the program reads the new cells from it.
TEST(SpreadsheetSaveParts, AMemberNamedInAnotherCaseIsPutBackUnderItsOwnName)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    auto parts = Book(PlainSheet);
    parts["xl/worksheets/Sheet1.xml"] = parts["xl/worksheets/sheet1.xml"];
    parts.erase("xl/worksheets/sheet1.xml");
    const std::string file = Path("case.xlsx");
    WriteZip(file, parts);
    const std::string theirs = TheirCells(file);
    for (const auto& save : std::vector<std::function<void()>>{
             [&] { WriteWorkbookRange(file, "Only", {{"new"}}); },
             [&] {
                 WriteWorkbookSheet(file, TSheet{"Only", {{{1, 1}, TSheetCell{TSheetCell::ckText, "newer", 0}}}, ""});
             }})
        EXPECT_EQ(ErrorOf(save), "no error");
    EXPECT_EQ(RunPython(file + ".names.py",
                        "import sys, zipfile\n"
                        "print([n for n in zipfile.ZipFile(sys.argv[1]).namelist() if 'sheet1' in n.lower()])\n",
                        file),
              "['xl/worksheets/Sheet1.xml']\n");
    EXPECT_EQ(OurCells(file), "Only: A1=newer B1=#\n");
    // openpyxl, which looks members up in their case, reads the book as it read it before.
    EXPECT_EQ(TheirCells(file), theirs);
}

// A sheet whose elements nest past what the readers take is refused saying so, the file as it was.
TEST(SpreadsheetSaveParts, ElementsNestedTooDeepAreRefusedAsSuch)
{
    const std::string file = Path("deep.xlsx");
    WriteZip(file, Book(WithNestedElements(PlainSheet, 10000)));
    const std::string before = ReadBytes(file);
    const std::string why = "xl/worksheets/sheet1.xml: XML error at line 1: elements nested more than 1000 deep";
    EXPECT_EQ(InChildProcess([&] {
                  return ErrorOf([&] {
                      WriteWorkbookSheet(file, TSheet{"Only", {{{1, 1}, TSheetCell{TSheetCell::ckText, "x", 0}}}, ""});
                  });
              }),
              "ESpreadsheetError: Cannot write file " + file + ": " + why);
    EXPECT_EQ(InChildProcess([&] { return ErrorOf([&] { WriteWorkbookRange(file, "Only", {{"x"}}); }); }),
              "ESpreadsheetError: Cannot read workbook " + file + ": " + why);
    EXPECT_TRUE(ReadBytes(file) == before);
}

// The properties name this program as the book's writer however their Application element is
// written; everything else in them stays.
TEST(SpreadsheetSaveParts, TheWritersNameIsFoundAsAnXmlReaderFindsIt)
{
    const std::string ep = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
    const struct {
        const char* name;
        std::string app;
    } cases[] = {
        {"an attribute",
         "<Properties xmlns=\"" + ep +
             "\"><Application xml:lang=\"en\">Other</Application>"
             "<Company>Bench</Company></Properties>"},
        {"a prefix and spaces",
         "<?xml version=\"1.0\"?>\r\n<ep:Properties xmlns:ep=\"" + ep +
             "\">\r\n  <ep:Application\r\n  >Other <!-- 1.0 --></ep:Application >"
             "<ep:Company>Bench</ep:Company></ep:Properties>"},
        {"written empty", "<Properties xmlns=\"" + ep + "\"><Application /><Company>Bench</Company></Properties>"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string file = Path("app.xlsx");
        WriteZip(file, Book(PlainSheet, k.app));
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Only", {{"new"}}); }), "no error");
        EXPECT_EQ(Writer(file), "[('Application', 'Zorvane'), ('Company', 'Bench')]\n");
    }
}
