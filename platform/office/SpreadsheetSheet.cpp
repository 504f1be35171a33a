// One sheet written into an existing workbook: the sheet's part of the .xlsx package is
// edited (or added) and every other member is copied as it was.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/office/Spreadsheet.h"
#include "platform/office/SpreadsheetLegacy_p.h"
#include "platform/office/SpreadsheetLock_p.h"
#include "platform/office/XlsxCellFormats_p.h"
#include "platform/office/XlsxPackage_p.h"
#include "platform/office/XlsxSheetEdit_p.h"
#include "platform/office/XlsxStoredResults_p.h"
#include "platform/office/XlsxTableColumns_p.h"
#include "platform/office/XmlReader.h"

using namespace XlsxPackage;

namespace {

const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

constexpr auto Fail = XlsxPackage::WriteFailure;

// Inserts Element before the end tag of the element named Name (with whatever prefix the
// document gives it); the prefix is handed to Element. False when there is no such end tag.
bool InsertBeforeEnd(std::string& Xml, const std::string& Name, const std::function<std::string(const std::string&)>& Element)
{
    std::smatch m;
    if (!std::regex_search(Xml, m, std::regex("</([A-Za-z_][\\w.-]*:)?" + Name + "\\s*>")))
        return false;
    Xml.insert(size_t(m.position(0)), Element(m[1].str()));
    return true;
}

void RemoveElements(std::string& Xml, const std::string& Pattern) { Xml = std::regex_replace(Xml, std::regex(Pattern), ""); }

const std::regex WriterElement("<((?:[\\w.-]+:)?Application)>[^<]*</\\1>");

// Whether the document's properties name the program that wrote it.
bool NamesItsWriter(const std::string& AppXml) { return std::regex_search(AppXml, WriterElement); }

std::string WrittenByThisProgram(const std::string& AppXml)
{
    return std::regex_replace(AppXml, WriterElement, "<$1>Zorvane</$1>", std::regex_constants::format_first_only);
}

// The edited archive is made in memory from the file's bytes, read back whole, and written once,
// into the save's own file: nothing but that is made beside the workbook.
void WritePackage(const AnsiString& FileName, const TPackageEdit& Edit, const TFileLook& First)
{
    XlsxPackage::TWorkbookReplace replace(FileName, First);
    std::ifstream in(FileName, std::ios::binary | std::ios::ate);
    std::string original(in ? size_t(in.tellg()) : 0, '\0');
    if (!in.seekg(0) || !in.read(original.data(), std::streamsize(original.size())))
        throw ESpreadsheetError(Fail(FileName, "the file cannot be read"));
    std::string edited;
    if (!EditArchive(original, Edit, edited))
        throw ESpreadsheetError(Fail(FileName, "the archive cannot be written"));
    if (const AnsiString damaged = DamagedMember(original, edited, Edit); !damaged.empty())
        throw ESpreadsheetError(Fail(FileName, "the archive's member " + damaged + " was not made whole"));
    replace.Write(edited);
    replace.Commit();
}

// Writes into the sheet SheetName of the workbook FileName, adding the sheet when it has none.
void EditXlsxSheet(const AnsiString& FileName, const AnsiString& SheetName, const TSheetWrites& Writes,
                   const TFileLook& First)
{
    AnsiString why;
    TZip z = OpenPackage(FileName, why);
    if (!z)
        throw ESpreadsheetError(Fail(FileName, why));
    std::string book, rels, types;
    if (!ReadMember(z.get(), "xl/workbook.xml", book, FileName) ||
        !ReadMember(z.get(), "xl/_rels/workbook.xml.rels", rels, FileName) ||
        !ReadMember(z.get(), "[Content_Types].xml", types, FileName))
        throw ESpreadsheetError(Fail(FileName, "not a spreadsheet file"));
    // Edited as text below, and written in UTF-8.
    for (std::string* part : {&book, &rels, &types})
        InUtf8(*part);
    TXmlElement wb, rl;
    try {
        wb = ParseXml(book);
        rl = ParseXml(rels);
    } catch (const EXmlError& e) {
        throw ESpreadsheetError(Fail(FileName, e.Message()));
    }
    std::map<AnsiString, AnsiString> targets;
    for (const TXmlElement& r : rl.Children)
        targets[r.Attr("Id")] = r.Attr("Target");
    // The sheet of that name, whatever its case: the spreadsheet program takes no second one.
    AnsiString part, partName = SheetName;
    int sheets = 0, maxId = 0;
    std::vector<const TXmlElement*> entries;
    std::vector<AnsiString> names;
    if (const TXmlElement* list = wb.Child("sheets"))
        for (const TXmlElement& s : list->Children) {
            ++sheets;
            maxId = std::max(maxId, std::atoi(s.Attr("sheetId").c_str()));
            entries.push_back(&s);
            names.push_back(s.Attr("name"));
        }
    if (const int i = SheetIndex(names, SheetName); i >= 0) {
        const auto it = targets.find(entries[size_t(i)]->Attr("id"));
        if (it == targets.end())
            throw ESpreadsheetError(Fail(FileName, "sheet " + names[size_t(i)] + " has no part"));
        part = MemberPath(it->second);
        partName = names[size_t(i)];
    }
    const TCellFormats formats = ReadCellFormats(z.get(), rl, FileName);
    std::vector<AnsiString> tables;
    const TSheetEditContext context{FileName, partName, formats.Count, Date1904(wb) ? Date1904Shift : 0,
                                    formats.Unlocked, &tables};
    TPackageEdit edit;
    if (!part.empty()) {
        std::string sheet;
        if (!ReadMember(z.get(), part, sheet, FileName))
            throw ESpreadsheetError(Fail(FileName, "sheet " + partName + " is missing"));
        edit.Members[part] = EditSheetPart(sheet, part, Writes, context);
        RenameTableColumns(z.get(), part, tables, Writes, context, edit);
        // Formulas that read the written cells show what they compute from them once the
        // workbook is opened.
        edit.Members["xl/workbook.xml"] = RecalculatedOnOpening(book);
        // A reader that trusts the stored results of a book its own program wrote last (the
        // spreadsheet program does) is told that this program wrote it last.
        std::string app;
        if (ReadMember(z.get(), "docProps/app.xml", app, FileName)) {
            InUtf8(app);
            if (NamesItsWriter(app))
                edit.Members["docProps/app.xml"] = WrittenByThisProgram(app);
        }
        // The chain may name formulas of the old sheet; the spreadsheet program rebuilds it.
        std::string chain;
        if (ReadMember(z.get(), "xl/calcChain.xml", chain, FileName)) {
            edit.Removed.push_back("xl/calcChain.xml");
            RemoveElements(types, "<([\\w.-]+:)?Override[^>]*PartName=\"/xl/calcChain\\.xml\"[^>]*/>");
            RemoveElements(rels, "<([\\w.-]+:)?Relationship[^>]*Target=\"[^\"]*calcChain\\.xml\"[^>]*/>");
            edit.Members["[Content_Types].xml"] = types;
            edit.Members["xl/_rels/workbook.xml.rels"] = rels;
        }
    } else {
        const AnsiString sheetName = WellFormedUtf8(SheetName);
        if (!UsableSheetName(sheetName))
            throw ESpreadsheetError(Fail(FileName, "the sheet name \"" + sheetName + "\" cannot be used"));
        int n = 1;
        while (zip_name_locate(z.get(), ("xl/worksheets/sheet" + std::to_string(n) + ".xml").c_str(), ZIP_FL_NOCASE) >= 0)
            ++n;
        const std::string name = "sheet" + std::to_string(n) + ".xml";
        std::string rid = "rIdSheet" + std::to_string(n);
        while (targets.count(rid))
            rid += "x";
        const bool added =
            InsertBeforeEnd(book, "sheets",
                            [&](const std::string& p) {
                                return "<" + p + "sheet xmlns:r=\"" + kRelNs + "\" name=\"" + XmlEscape(sheetName) +
                                       "\" sheetId=\"" + std::to_string(maxId + 1) + "\" r:id=\"" + rid + "\"/>";
                            }) &&
            InsertBeforeEnd(rels, "Relationships",
                            [&](const std::string& p) {
                                return "<" + p + "Relationship Id=\"" + rid + "\" Type=\"" + kRelNs +
                                       "/worksheet\" Target=\"worksheets/" + name + "\"/>";
                            }) &&
            InsertBeforeEnd(types, "Types", [&](const std::string& p) {
                return "<" + p + "Override PartName=\"/xl/worksheets/" + name +
                       "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
            });
        if (!added)
            throw ESpreadsheetError(Fail(FileName, "the workbook's parts cannot take another sheet"));
        // The added sheet becomes the active one, as a sheet added by the spreadsheet program does.
        book = std::regex_replace(book, std::regex("(<([\\w.-]+:)?workbookView\\b[^>]*?)\\s+activeTab=\"[^\"]*\""), "$1");
        book = std::regex_replace(book, std::regex("<(([\\w.-]+:)?workbookView)\\b"),
                                  "<$1 activeTab=\"" + std::to_string(sheets) + "\"");
        part = "xl/worksheets/" + name;
        partName = sheetName;
        edit.Members[part] = NewSheetPart(Writes, context);
        edit.Members["xl/workbook.xml"] = book;
        edit.Members["xl/_rels/workbook.xml.rels"] = rels;
        edit.Members["[Content_Types].xml"] = types;
    }
    // No formula keeps a stored result the written cells contradict.
    StoreComputedResults(z.get(), FileName, wb, targets, partName, part, Writes, edit);
    z.reset();
    WritePackage(FileName, edit, First);
}

// The same; memory that runs out on the way, reading the workbook, editing or checking it, is a
// refusal naming the file, the workbook as it was.
void ReplaceXlsxSheet(const AnsiString& FileName, const AnsiString& SheetName, const TSheetWrites& Writes,
                      const TFileLook& First)
{
    try {
        EditXlsxSheet(FileName, SheetName, Writes, First);
    } catch (const std::bad_alloc&) {
        throw ESpreadsheetOutOfMemory(Fail(FileName, "out of memory"));
    }
}

} // namespace

void WriteWorkbookSheet(const AnsiString& FileName, const TSheet& Sheet)
{
    const TWorkbookLock lock(FileName);
    // Before the workbook is read: another program's save from then on is not overwritten.
    const TFileLook first = LookAt(FileName);
    if (!FileExists(FileName)) {
        WriteNewWorkbook(FileName, TWorkbook{{Sheet}, 0}, first);
        return;
    }
    if (IsLegacyWorkbook(FileName))
        throw ESpreadsheetError(Fail(FileName, "a legacy .xls workbook takes a sheet's texts only"));
    ReplaceXlsxSheet(FileName, Sheet.Name, TCellWrites(Sheet.Cells), first);
}

void WriteWorkbookRange(const AnsiString& FileName, const AnsiString& SheetName, const TTextRange& Texts)
{
    const TWorkbookLock lock(FileName);
    // Before the workbook is read: another program's save from then on is not overwritten.
    const TFileLook first = LookAt(FileName);
    if (!FileExists(FileName)) {
        TSheet sheet{SheetName, {}, ""};
        for (size_t r = 0; r < Texts.size(); ++r)
            for (size_t c = 0; c < Texts[r].size(); ++c)
                if (!Texts[r][c].empty())
                    sheet.Cells[{int(r) + 1, int(c) + 1}] = TSheetCell{TSheetCell::ckText, Texts[r][c], 0};
        WriteNewWorkbook(FileName, TWorkbook{{sheet}, 0}, first);
        return;
    }
    if (IsLegacyWorkbook(FileName)) {
        WriteXlsRange(FileName, SheetName, Texts);
        return;
    }
    // A workbook that cannot be read whole is not written into.
    ReadXlsx(FileName);
    ReplaceXlsxSheet(FileName, SheetName, TRangeWrites(Texts), first);
}
