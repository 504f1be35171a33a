// One sheet written into an existing workbook: the sheet's part of the .xlsx package is
// replaced (or added) and every other member is copied as it was.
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
#include "platform/office/XlsxPackage_p.h"
#include "platform/office/XmlReader.h"

using namespace XlsxPackage;

namespace {

const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

constexpr auto Fail = XlsxPackage::WriteFailure;

// Text for XML content and attributes; characters XML cannot carry are left out.
AnsiString Escape(const AnsiString& S)
{
    AnsiString r;
    for (char ch : S) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else if (c == '"')
            r += "&quot;";
        else if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            r += ch;
    }
    return r;
}

AnsiString Number(double V)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, V);
    return AnsiString(buf, res.ptr);
}

// The sheet's part. Formats is how many cell formats the workbook has: a cell's Style
// beyond them is left out. DateShift is what a date loses in the workbook's date system.
// A text too long for the spreadsheet program is refused.
AnsiString SheetXml(const AnsiString& FileName, const TSheet& Sheet, bool Selected, size_t Formats, double DateShift)
{
    AnsiString x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    int l = 0, t = 0, r = 0, b = 0;
    if (UsedRange(Sheet, l, t, r, b))
        x += "<dimension ref=\"" + CellName(t, l) + ":" + CellName(b, r) + "\"/>";
    if (Selected)
        x += "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>";
    x += "<sheetData>";
    int row = 0;
    for (const auto& [at, kept] : Sheet.Cells) {
        const TSheetCell cell = WritableCell(kept);
        if (at.first != row) {
            if (row)
                x += "</row>";
            row = at.first;
            x += "<row r=\"" + std::to_string(row) + "\">";
        }
        x += "<c r=\"" + CellName(at.first, at.second) + "\"";
        if (cell.Style >= 0 && size_t(cell.Style) < Formats)
            x += " s=\"" + std::to_string(cell.Style) + "\"";
        switch (cell.Kind) {
        case TSheetCell::ckNumber:
        case TSheetCell::ckElapsed: x += "><v>" + Number(cell.Number) + "</v></c>"; break;
        case TSheetCell::ckDate: x += "><v>" + Number(DateToBook(cell.Number, DateShift)) + "</v></c>"; break;
        case TSheetCell::ckBool: x += AnsiString(" t=\"b\"><v>") + (cell.Number != 0 ? "1" : "0") + "</v></c>"; break;
        case TSheetCell::ckError:
            x += " t=\"e\"><v>" + Escape(EscapeText(cell.Text, TEscapeControls::ForbiddenAndCr)) + "</v></c>";
            break;
        case TSheetCell::ckText:
            if (Utf16Length(cell.Text) > MaxTextLength)
                throw ESpreadsheetError(Fail(FileName, TooLong(at.first, at.second)));
            x += " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + Escape(EscapeText(cell.Text, TEscapeControls::ForbiddenAndCr)) + "</t></is></c>";
            break;
        }
    }
    if (row)
        x += "</row>";
    x += "</sheetData></worksheet>";
    return x;
}

// How many cell formats the workbook's styles part holds; 0 when it has none or cannot be read.
size_t CellFormats(zip_t* Z, const TXmlElement& Rels, const AnsiString& FileName)
{
    AnsiString part = "xl/styles.xml";
    for (const TXmlElement& r : Rels.Children) {
        const AnsiString type = r.Attr("Type");
        if (type.size() >= 7 && type.compare(type.size() - 7, 7, "/styles") == 0)
            part = MemberPath(r.Attr("Target"));
    }
    std::string bytes;
    if (!ReadMember(Z, part, bytes, FileName))
        return 0;
    try {
        const TXmlElement styles = ParseXml(bytes);
        const TXmlElement* xfs = styles.Child("cellXfs");
        return xfs ? size_t(std::count_if(xfs->Children.begin(), xfs->Children.end(),
                                          [](const TXmlElement& e) { return e.Name == "xf"; }))
                   : 0;
    } catch (const EXmlError&) {
        return 0;
    }
}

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

// The edited archive is made in memory from the file's bytes, read back whole, and written once,
// into the save's own file: nothing but that is made beside the workbook.
void WritePackage(const AnsiString& FileName, const TPackageEdit& Edit, const TFileLook& First)
{
    XlsxPackage::TWorkbookReplace replace(FileName, First);
    try {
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
    } catch (const std::bad_alloc&) {
        throw ESpreadsheetOutOfMemory(Fail(FileName, "out of memory"));
    }
    replace.Commit();
}

void ReplaceXlsxSheet(const AnsiString& FileName, const TSheet& Sheet, const TFileLook& First)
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
    AnsiString part;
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
    if (const int i = SheetIndex(names, Sheet.Name); i >= 0) {
        const auto it = targets.find(entries[size_t(i)]->Attr("id"));
        if (it == targets.end())
            throw ESpreadsheetError(Fail(FileName, "sheet " + names[size_t(i)] + " has no part"));
        part = MemberPath(it->second);
    }
    const size_t formats = CellFormats(z.get(), rl, FileName);
    const double shift = Date1904(wb) ? Date1904Shift : 0;
    TPackageEdit edit;
    if (!part.empty()) {
        edit.Members[part] = SheetXml(FileName, Sheet, false, formats, shift);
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
        const AnsiString sheetName = WellFormedUtf8(Sheet.Name);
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
                                return "<" + p + "sheet xmlns:r=\"" + kRelNs + "\" name=\"" + Escape(sheetName) +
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
        edit.Members["xl/worksheets/" + name] = SheetXml(FileName, Sheet, true, formats, shift);
        edit.Members["xl/workbook.xml"] = book;
        edit.Members["xl/_rels/workbook.xml.rels"] = rels;
        edit.Members["[Content_Types].xml"] = types;
    }
    z.reset();
    WritePackage(FileName, edit, First);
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
    ReplaceXlsxSheet(FileName, Sheet, first);
}

void WriteWorkbookRange(const AnsiString& FileName, const AnsiString& SheetName, const TTextRange& Texts)
{
    const TWorkbookLock lock(FileName);
    // Before the workbook is read: another program's save from then on is not overwritten.
    const TFileLook first = LookAt(FileName);
    TSheet sheet{SheetName, {}, ""};
    const bool exists = FileExists(FileName);
    if (exists && IsLegacyWorkbook(FileName)) {
        WriteXlsRange(FileName, SheetName, Texts);
        return;
    }
    if (exists) {
        // The sheet's cells outside the range stay.
        TWorkbook book = ReadXlsx(FileName);
        if (const int i = SheetIndex(book, SheetName); i >= 0)
            sheet = std::move(book.Sheets[size_t(i)]);
    }
    int cols = 0;
    for (const auto& row : Texts)
        cols = std::max(cols, int(row.size()));
    const int rows = int(Texts.size());
    for (auto it = sheet.Cells.begin(); it != sheet.Cells.end();)
        it = it->first.first <= rows && it->first.second <= cols ? sheet.Cells.erase(it) : std::next(it);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < int(Texts[size_t(r)].size()); ++c)
            if (!Texts[size_t(r)][size_t(c)].empty())
                sheet.Cells[{r + 1, c + 1}] = TSheetCell{TSheetCell::ckText, Texts[size_t(r)][size_t(c)], 0};
    if (exists)
        ReplaceXlsxSheet(FileName, sheet, first);
    else
        WriteNewWorkbook(FileName, TWorkbook{{sheet}, 0}, first);
}
