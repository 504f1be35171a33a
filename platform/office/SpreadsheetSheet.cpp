// One sheet written into an existing workbook: the sheet's part of the .xlsx package is
// edited (or added) and every other member is copied as it was.
#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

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

// Xml, a part of the workbook FileName, edited: a part that cannot be read is refused naming it.
std::string EditedPart(const AnsiString& FileName, const AnsiString& Part, TXmlPartEdit& Edit)
{
    try {
        return Edit.Run();
    } catch (const EXmlError& e) {
        throw ESpreadsheetError(Fail(FileName, Part + ": " + e.Message()));
    }
}

// A part with Element (made for the part and the prefix its element Name has) put last into
// that element, which lies at Depth, and what Also sets its start tags to; false when the part
// has no such element.
bool Appended(std::string& Xml, const AnsiString& FileName, const AnsiString& Part, int Depth, std::string_view Name,
              const std::function<std::string(const TXmlPartEdit&, std::string_view)>& Element,
              const std::function<void(TXmlPartEdit&)>& Also = {})
{
    TXmlPartEdit edit(Xml);
    if (Also)
        Also(edit);
    bool done = false;
    edit.OnEnd = [&](const TXmlTag& T) {
        if (!done && T.Depth == Depth && T.Local == Name) {
            edit.InsertBefore(Element(edit, T.Prefix));
            done = true;
        }
    };
    std::string edited = EditedPart(FileName, Part, edit);
    if (done)
        Xml = std::move(edited);
    return done;
}

bool SameMember(const AnsiString& A, const AnsiString& B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The package's list of parts and the workbook's relationships without their entries for the
// member Member (an Override named by PartName, a Relationship by Target).
std::string WithoutMember(const std::string& Xml, const AnsiString& FileName, const AnsiString& Part,
                          const AnsiString& Member)
{
    TXmlPartEdit edit(Xml);
    edit.OnStart = [&](const TXmlTag& T) {
        const char* target = T.Local == "Override" ? T.Attr("PartName")
            : T.Local == "Relationship"            ? T.Attr("Target")
                                                   : nullptr;
        if (T.Depth == 2 && target && SameMember(MemberPath(target), Member))
            edit.ReplaceElement("");
    };
    return EditedPart(FileName, Part, edit);
}

// The document's properties naming this program as their writer, so that a reader that trusts
// the stored results of a book its own program wrote last (the spreadsheet program does) is
// told that this program wrote it last; "" when they name no writer, or cannot be read.
std::string WrittenByThisProgram(const std::string& AppXml)
{
    TXmlPartEdit edit(AppXml);
    bool named = false;
    edit.OnStart = [&](const TXmlTag& T) {
        if (!named && T.Depth == 2 && T.Local == "Application") {
            edit.ReplaceContent("Zorvane");
            named = true;
        }
    };
    try {
        std::string edited = edit.Run();
        return named ? edited : std::string();
    } catch (const EXmlError&) {
        return std::string(); // copied as it stands
    }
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
    if (const AnsiString damaged = WhatIsDamaged(original, edited, Edit); !damaged.empty())
        throw ESpreadsheetError(Fail(FileName, damaged + " was not made whole"));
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
    TXmlElement wb, rl;
    const char* reading = "xl/workbook.xml";
    try {
        wb = ParseXml(book);
        reading = "xl/_rels/workbook.xml.rels";
        rl = ParseXml(rels);
    } catch (const EXmlError& e) {
        throw ESpreadsheetError(Fail(FileName, reading + (": " + e.Message())));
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
        std::string app;
        if (ReadMember(z.get(), "docProps/app.xml", app, FileName))
            if (std::string named = WrittenByThisProgram(app); !named.empty())
                edit.Members["docProps/app.xml"] = std::move(named);
        // The chain may name formulas of the old sheet; the spreadsheet program rebuilds it.
        std::string chain;
        if (ReadMember(z.get(), "xl/calcChain.xml", chain, FileName)) {
            edit.Removed.push_back("xl/calcChain.xml");
            edit.Members["[Content_Types].xml"] =
                WithoutMember(types, FileName, "[Content_Types].xml", "xl/calcChain.xml");
            edit.Members["xl/_rels/workbook.xml.rels"] =
                WithoutMember(rels, FileName, "xl/_rels/workbook.xml.rels", "xl/calcChain.xml");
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
        // The added sheet becomes the active one, as a sheet added by the spreadsheet program does.
        const auto active = [&](TXmlPartEdit& Edit) {
            Edit.OnStart = [&](const TXmlTag& T) {
                if (T.Depth == 3 && T.Local == "workbookView")
                    Edit.SetAttribute("activeTab", std::to_string(sheets));
            };
        };
        const bool added =
            Appended(
                book, FileName, "xl/workbook.xml", 2, "sheets",
                [&](const TXmlPartEdit& Edit, std::string_view p) {
                    return "<" + std::string(p) + "sheet xmlns:r=\"" + kRelNs + "\" name=\"" + Edit.Text(sheetName) +
                        "\" sheetId=\"" + std::to_string(maxId + 1) + "\" r:id=\"" + rid + "\"/>";
                },
                active) &&
            Appended(rels, FileName, "xl/_rels/workbook.xml.rels", 1, "Relationships",
                     [&](const TXmlPartEdit&, std::string_view p) {
                         return "<" + std::string(p) + "Relationship Id=\"" + rid + "\" Type=\"" + kRelNs +
                             "/worksheet\" Target=\"worksheets/" + name + "\"/>";
                     }) &&
            Appended(types, FileName, "[Content_Types].xml", 1, "Types", [&](const TXmlPartEdit&, std::string_view p) {
                return "<" + std::string(p) + "Override PartName=\"/xl/worksheets/" + name +
                    "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
            });
        if (!added)
            throw ESpreadsheetError(Fail(FileName, "the workbook's parts cannot take another sheet"));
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
