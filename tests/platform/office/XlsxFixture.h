#pragma once
// Writes a workbook file from the XML of its parts, as other programs write them,
// so that the reader meets what it did not write itself.
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Exceptions.h"
#include "tests/support/CalcConvert.h"
#include "tests/support/TestSupport.h"

inline void WriteZip(const std::string& File, const std::map<std::string, std::string>& Members)
{
    int err = 0;
    zip_t* z = zip_open(File.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        throw Exception("cannot create " + File);
    for (const auto& [name, bytes] : Members) {
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            zip_discard(z);
            throw Exception("cannot add " + name);
        }
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw Exception("cannot write " + File);
    }
}

// Puts Bytes into the archive File as its member Name, in place of one of that name.
inline void ReplaceMember(const std::string& File, const std::string& Name, const std::string& Bytes)
{
    int err = 0;
    zip_t* z = zip_open(File.c_str(), 0, &err);
    if (!z)
        throw Exception("cannot open " + File);
    zip_source_t* src = zip_source_buffer(z, Bytes.data(), Bytes.size(), 0);
    if (!src || zip_file_add(z, Name.c_str(), src, ZIP_FL_OVERWRITE) < 0 || zip_close(z) != 0) {
        zip_source_free(src);
        zip_discard(z);
        throw Exception("cannot write " + Name + " into " + File);
    }
}

// Xml (a declaration and a root element) as hostile files nest it: with elements Depth deep
// inside its root ("<x><x>...</x></x>"), or with a document type of Count entities, each
// naming the one before, the last named inside its root.
inline std::string WithNestedElements(std::string Xml, int Depth)
{
    std::string open, close;
    for (int i = 0; i < Depth; ++i) {
        open += "<x>";
        close += "</x>";
    }
    return Xml.insert(Xml.rfind("</"), open + close);
}
inline std::string WithNestedEntities(std::string Xml, int Count)
{
    std::string doctype = "<!DOCTYPE x [<!ENTITY e0 \"x\">";
    for (int i = 1; i <= Count; ++i)
        doctype += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";\">";
    Xml.insert(Xml.rfind("</"), "&e" + std::to_string(Count) + ";");
    return Xml.insert(Xml.find("?>") + 2, doctype + "]>");
}

// A one-sheet workbook whose sheet holds SheetData (the <sheetData> children);
// Extra parts (shared strings, styles, or one in place of a part written here) are added as given.
inline void WriteXlsxParts(const std::string& File, const std::string& SheetData, const std::string& Dimension = "",
                           std::map<std::string, std::string> Extra = {})
{
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string rns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    Extra.try_emplace("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + " " + rns +
        "><sheets><sheet name=\"Only\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    Extra.try_emplace("xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    Extra.try_emplace("xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet " + ns + ">" +
        (Dimension.empty() ? "" : "<dimension ref=\"" + Dimension + "\"/>") + "<sheetData>" + SheetData +
        "</sheetData></worksheet>");
    WriteZip(File, Extra);
}

// The bytes of an archive member: "<missing>" when there is none of that name.
inline std::string Member(const std::string& File, const char* Name)
{
    int err = 0;
    zip_t* z = zip_open(File.c_str(), ZIP_RDONLY, &err);
    if (!z)
        return "<no archive>";
    std::string out = "<missing>";
    zip_stat_t st;
    if (zip_stat(z, Name, 0, &st) == 0) {
        out.assign(size_t(st.size), '\0');
        zip_file_t* f = zip_fopen(z, Name, 0);
        if (!f || zip_fread(f, out.data(), st.size) != zip_int64_t(st.size))
            out = "<unreadable>";
        if (f)
            zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

// Whether the system's python3 has the module (the workbook programs scripts/setup.sh installs).
inline bool HasPythonModule(const char* Module)
{
    return std::system(("/usr/bin/python3 -c 'import " + std::string(Module) + "' 2>/dev/null").c_str()) == 0;
}

// Runs Script (python source, written to ScriptFile) with Args; what it prints, or "<failed>".
inline std::string RunPython(const std::string& ScriptFile, const std::string& Script, const std::string& Args)
{
    if (FILE* f = std::fopen(ScriptFile.c_str(), "wb")) {
        std::fwrite(Script.data(), 1, Script.size(), f);
        std::fclose(f);
    } else
        return "<failed>";
    FILE* pipe = popen(("/usr/bin/python3 " + ScriptFile + " " + Args + " 2>&1").c_str(), "r");
    if (!pipe)
        return "<failed>";
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        out.append(buf, n);
    return pclose(pipe) == 0 ? out : "<failed> " + out;
}

// A legacy workbook written by another program (python3-xlwt): Body adds the sheets to the
// workbook `b`. What the script printed: "" when it wrote File.
inline std::string WriteXlwtWorkbook(const std::string& File, const std::string& Body)
{
    return RunPython(File + ".py", "import sys, datetime, xlwt\nb = xlwt.Workbook()\n" + Body + "b.save(sys.argv[1])\n",
                     File);
}

// A workbook written by another program (python3-openpyxl): Body fills the workbook `b`, whose
// active sheet is `s`. What the script printed: "" when it wrote File.
inline std::string WriteOpenpyxlWorkbook(const std::string& File, const std::string& Body)
{
    return RunPython(File + ".py",
                     "import sys, datetime, openpyxl\n"
                     "from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
                     "b = openpyxl.Workbook()\n"
                     "s = b.active\n" +
                         Body + "b.save(sys.argv[1])\n",
                     File);
}

// A legacy workbook as a spreadsheet program writes it, with the results it computed for its
// formulas: the workbook python3-openpyxl makes of Body (as WriteOpenpyxlWorkbook) turned into an
// .xls file by gnumeric's ssconvert. What went wrong: "" when it wrote File.
inline std::string WriteSpreadsheetProgramXls(const std::string& File, const std::string& Body)
{
    const std::string xlsx = File + ".xlsx";
    if (const std::string out = WriteOpenpyxlWorkbook(xlsx, Body); out != "")
        return out;
    const std::string command = "ssconvert --export-type=Gnumeric_Excel:excel_biff8 '" + xlsx + "' '" + File + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? "" : "ssconvert failed";
}

// Legacy workbooks as the spreadsheet program of the .xls saves (LibreOffice Calc) writes them,
// with what only that program keeps (notes): for each file, the workbook python3-openpyxl makes
// of its body (as WriteOpenpyxlWorkbook), all converted in one start of that program. What went
// wrong: "" when it wrote every file.
inline std::string WriteCalcXls(const std::vector<std::pair<std::string, std::string>>& FilesAndBodies)
{
    std::vector<TCalcConversion> books;
    std::string out;
    for (const auto& [file, body] : FilesAndBodies) {
        books.push_back({file + ".openpyxl.xlsx", file});
        if (out == "")
            out = WriteOpenpyxlWorkbook(books.back().In, body);
    }
    if (out == "")
        out = CalcConvert(books, "xls:MS Excel 97");
    for (const TCalcConversion& book : books) {
        std::filesystem::remove(book.In);
        std::filesystem::remove(book.In + ".py");
    }
    return out;
}

// One such workbook.
inline std::string WriteCalcXls(const std::string& File, const std::string& Body)
{
    return WriteCalcXls({{File, Body}});
}

// Sheet "Calc" with a formatted number, a formula, a Boolean and merged cells, then sheet "Run".
inline std::string WriteXlwtWorkbookWithFormulas(const std::string& File)
{
    return WriteXlwtWorkbook(File, "s = b.add_sheet('Calc')\n"
                                   "s.write(0, 0, 2.5, xlwt.easyxf(num_format_str='0.000'))\n"
                                   "s.write(0, 1, xlwt.Formula('A1*2'))\n"
                                   "s.write(0, 2, True)\n"
                                   "s.write_merge(1, 1, 0, 2, 'merged')\n"
                                   "b.add_sheet('Run').write(0, 0, 'old')\n");
}

// An environment variable set for the length of a scope (PATH, to choose the spreadsheet
// program a legacy workbook is written through; TMPDIR, to see what a conversion leaves).
class TEnvScope {
public:
    TEnvScope(const char* Name, const std::string& Value) : FName(Name)
    {
        const char* old = std::getenv(Name);
        FHad = old != nullptr;
        FOld = old ? old : "";
        setenv(Name, Value.c_str(), 1);
    }
    ~TEnvScope()
    {
        if (FHad)
            setenv(FName, FOld.c_str(), 1);
        else
            unsetenv(FName);
    }
    TEnvScope(const TEnvScope&) = delete;
    TEnvScope& operator=(const TEnvScope&) = delete;

private:
    const char* FName;
    std::string FOld;
    bool FHad = false;
};

// While it lives, no spreadsheet program is found (PATH is an empty folder), as where none is
// installed: a save into an .xlsx workbook starts none, and stores no result of a formula that
// may read the cells it writes. For the cases that test what a save makes of parts, names or
// sheets, not what it computes: each start of the program takes seconds, minutes on a loaded
// machine.
class TNoSpreadsheetProgram {
public:
    TNoSpreadsheetProgram() : FPath("PATH", TestDir("no-spreadsheet-program").string()) {}

private:
    TEnvScope FPath;
};

// Why a sheet is not written into the legacy workbook File where no spreadsheet program is installed.
inline std::string NoSpreadsheetProgram(const std::string& File)
{
    return "Cannot write file " + File +
        ": spreadsheet program not found (writing into a legacy .xls workbook needs LibreOffice Calc: install the "
        "package libreoffice-calc-nogui)";
}
