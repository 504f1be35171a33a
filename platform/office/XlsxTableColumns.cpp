// Table column names following the header cells a sheet save writes.
#include "platform/office/XlsxTableColumns_p.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/office/XmlPartEdit.h"

using namespace XlsxPackage;

namespace {

// The folder of a member, with its slash ("xl/worksheets/"); "" at the archive's top.
AnsiString Folder(const AnsiString& Member)
{
    const size_t slash = Member.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : Member.substr(0, slash + 1);
}

// The member a relationship of a part in Folder targets: from the archive's top when it starts
// with "/", else from Folder, "." and ".." taken as they say.
AnsiString TargetMember(const AnsiString& Folder, const AnsiString& Target)
{
    // Folder keeps its closing slash, so the two parts simply join. From "xl/worksheets/" the
    // target "../tables/table1.xml" gives "xl/worksheets/../tables/table1.xml"; the ".." takes
    // "worksheets" off again and "xl/tables/table1.xml" is left.
    const AnsiString path = !Target.empty() && Target[0] == '/' ? Target.substr(1) : Folder + Target;
    std::vector<AnsiString> parts;
    for (size_t at = 0; at <= path.size();) {
        const size_t slash = std::min(path.find('/', at), path.size());
        const AnsiString part = path.substr(at, slash - at);
        if (part == "..") {
            // A ".." with nothing left to take off is dropped, not refused.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".")
            parts.push_back(part);
        at = slash + 1;
    }
    AnsiString member;
    for (const AnsiString& p : parts)
        member += (member.empty() ? "" : "/") + p;
    return member;
}

// A header cell's value as the text the table's column takes.
AnsiString HeaderText(const TSheetCell& Cell)
{
    switch (Cell.Kind) {
    case TSheetCell::ckText:
    case TSheetCell::ckError: return Cell.Text;
    case TSheetCell::ckBool: return Cell.Number != 0 ? "TRUE" : "FALSE";
    default: {
        // to_chars writes the shortest text that reads back as the same number, with a point
        // whatever the locale: 12.5 gives "12.5".
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, Cell.Number);
        return AnsiString(buf, res.ptr);
    }
    }
}

// The table part Xml with the columns Writes names renamed; "" when none is.
std::string Renamed(const std::string& Xml, const TSheetWrites& Writes)
{
    TXmlPartEdit edit(Xml);
    TCellRect ref;
    bool header = false, changed = false;
    int column = 0;
    TUniqueNames names;
    edit.OnStart = [&](const TXmlTag& t) {
        if (t.Depth == 1) {
            const char* rows = t.Attr("headerRowCount");
            // With headerRowCount="0", or a ref that is absent or unreadable, no written cell is
            // looked up and the columns start from the names they have.
            header = (!rows || std::atoi(rows) > 0) && t.Attr("ref") &&
                ParseRange(t.Attr("ref"), ref.Left, ref.Top, ref.Right, ref.Bottom);
        } else if (t.Depth == 3 && t.Local == "tableColumn") {
            ++column;
            // In a table whose ref starts at column 3, the third tableColumn stands at 3 + 3 - 1 =
            // 5.
            const int col = ref.Left + column - 1;
            const char* name = t.Attr("name");
            AnsiString wanted = name ? name : "";
            // The next written column after col - 1 is col itself just when this header cell is
            // among the writes; otherwise the column's own name stands.
            if (header && col <= ref.Right && Writes.NextCol(ref.Top, col - 1) == col) {
                TSheetCell cell;
                wanted = Writes.Value(ref.Top, col, cell) && !HeaderText(cell).empty()
                    ? HeaderText(cell)
                    : "Column" + std::to_string(column);
            }
            // Unwritten columns go through Add too, so that a new name is also checked against
            // theirs. The order of the calls decides which of two equal names gives way.
            wanted = names.Add(wanted);
            if (!name || wanted != name) {
                edit.ReplaceTag(WithAttribute(t.Bytes, "name", edit.AttributeText(wanted)));
                changed = true;
            }
        }
    };
    std::string edited = edit.Run();
    // The empty string tells the caller to leave the part out of the edit, so it is copied as it
    // was.
    return changed ? edited : std::string();
}

} // namespace

namespace XlsxPackage {

void RenameTableColumns(zip_t* Z, const AnsiString& SheetPart, const std::vector<AnsiString>& Ids,
                        const TSheetWrites& Writes, const TSheetEditContext& Context, TPackageEdit& Edit)
{
    if (Ids.empty())
        return;
    const AnsiString folder = Folder(SheetPart);
    // "xl/worksheets/sheet1.xml" has its relationships in "xl/worksheets/_rels/sheet1.xml.rels".
    const AnsiString relsPart = folder + "_rels/" + SheetPart.substr(folder.size()) + ".rels";
    const auto refuse = [&](const AnsiString& Part, const EXmlError& e) {
        return ESpreadsheetError(WriteFailure(Context.FileName, Part + ": " + e.Message()));
    };
    std::string bytes;
    if (!ReadMember(Z, relsPart, bytes, Context.FileName))
        return;
    TXmlElement rels;
    try {
        rels = ParseXml(bytes);
    } catch (const EXmlError& e) {
        throw refuse(relsPart, e);
    }
    for (const TXmlElement& r : rels.Children) {
        const AnsiString type = r.Attr("Type");
        // The type is an address, matched by its ending alone. The size test comes first because
        // size() - 6 would wrap around on a shorter one.
        if (std::find(Ids.begin(), Ids.end(), r.Attr("Id")) == Ids.end() || r.Attr("TargetMode") == "External" ||
            type.size() < 6 || type.compare(type.size() - 6, 6, "/table") != 0)
            continue;
        const AnsiString part = TargetMember(folder, r.Attr("Target"));
        std::string table;
        // A part the edit already holds is passed over: renaming starts from the archive's bytes
        // and would overwrite what was put there.
        if (Edit.Members.count(part) || !ReadMember(Z, part, table, Context.FileName))
            continue;
        try {
            if (std::string edited = Renamed(table, Writes); !edited.empty())
                Edit.Members[part] = std::move(edited);
        } catch (const EXmlError& e) {
            throw refuse(part, e);
        }
    }
}

} // namespace XlsxPackage
