// Stored results after a sheet save: the formulas that may read a written cell are found from
// their text, the spreadsheet program computes the edited workbook in the save's work folder, as
// it does for an .xls save, and their cells take its results; without it they keep none.
#include "platform/office/XlsxStoredResults_p.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <deque>
#include <fstream>

#include "platform/office/SpreadsheetBridge_p.h"
#include "platform/office/StaleResults_p.h"
#include "platform/office/XmlCellText.h"
#include "platform/office/XmlPartEdit.h"

namespace XlsxPackage {

namespace {

// A result as a cell stores it: its kind ("n", "b", "str", "e"; "" for none) and its value's text.
struct TResult {
    AnsiString Kind, Text;
};

// Whether Line, as the script writes it, is a result a cell can store.
bool ParseResult(const AnsiString& Line, TResult& Result)
{
    const size_t tab = Line.find('\t');
    if (tab == AnsiString::npos)
        return false;
    Result = TResult{Line.substr(0, tab), SpreadsheetBridge::Unescaped(Line.substr(tab + 1))};
    const AnsiString& t = Result.Text;
    if (Result.Kind == "n") {
        double v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        return ec == std::errc() && end == t.data() + t.size() && std::isfinite(v);
    }
    if (Result.Kind == "b")
        return t == "0" || t == "1";
    if (Result.Kind == "e")
        return !t.empty() && t[0] == '#';
    return Result.Kind == "str" || (Result.Kind.empty() && t.empty());
}

// The results the spreadsheet program computes for the cells Stale of each of Sheets in the
// workbook as Edit leaves it, in the order of the cells; false where it cannot give them.
bool Computed(const AnsiString& FileName, const TPackageEdit& Edit, const std::vector<TBookSheet>& Sheets,
              const std::vector<TCellList>& Stale, std::vector<std::vector<TResult>>& Results)
{
    using namespace SpreadsheetBridge;
    const TProgram program = Installed();
    if (program.Soffice.empty() || program.Python.empty())
        return false;
    try {
        std::ifstream in(FileName, std::ios::binary | std::ios::ate);
        std::string original(in ? size_t(in.tellg()) : 0, '\0');
        if (!in.seekg(0) || !in.read(original.data(), std::streamsize(original.size())))
            return false;
        std::string edited;
        if (!EditArchive(original, Edit, edited))
            return false;
        original = std::string();
        const TWorkFolder work(FileName);
        WriteFile(work / "book.xlsx", edited, FileName);
        edited = std::string();
        std::string job;
        for (size_t s = 0; s < Sheets.size(); ++s)
            for (const auto& [row, col] : Stale[s])
                job += Escaped(Sheets[s].Name) + "\t" + CellName(row, col) + "\n";
        WriteFile(work / "job.txt", job, FileName);
        RunScript(program, work,
                  TRun{"compute", work / "book.xlsx", work / "results.txt", work / "job.txt",
                       "computing the workbook's formulas", "failed to compute the workbook's formulas",
                       "gave no results", "storing the results of the formulas that read the written cells", ""},
                  FileName);
        std::ifstream out((work / "results.txt").c_str(), std::ios::binary);
        Results.assign(Sheets.size(), {});
        std::string line;
        for (size_t s = 0; s < Sheets.size(); ++s)
            for (size_t i = 0; i < Stale[s].size(); ++i) {
                TResult r;
                if (!std::getline(out, line) || !ParseResult(line, r))
                    return false;
                Results[s].push_back(std::move(r));
            }
        return true;
    } catch (const ETempFolderFailure&) {
        // The program could compute them with room to work in: refused, as an .xls save is,
        // rather than saved without them.
        throw;
    } catch (const ESpreadsheetError&) {
        // Not installed after all, failed or ran out of time: the results go, and the save is made.
        return false;
    }
}

// A result's text as the spreadsheet program stores it: a character XML cannot carry as
// "_xHHHH_" (and a "_xHHHH_" of the text's own with its "_" so), a carriage return, which a reader
// would take for a line feed, as a character reference.
std::string StoredText(const TXmlPartEdit& Edit, const AnsiString& Text)
{
    const AnsiString escaped = EscapeText(Text, TEscapeControls::Forbidden);
    std::string stored;
    for (size_t from = 0;;) {
        const size_t cr = escaped.find('\r', from);
        stored += Edit.Text(std::string_view(escaped).substr(from, cr - from)); // the rest, past the last
        if (cr == AnsiString::npos)
            return stored;
        stored += "&#13;";
        from = cr + 1;
    }
}

// The sheet part Xml with the stored results of Cells (in order) replaced by Results, or removed
// where Results is null or gives none for a cell: each cell's <v> and the kind (t) that describes it.
std::string ResultsWritten(const std::string& Xml, const TCellList& Cells, const std::vector<TResult>* Results)
{
    TXmlPartEdit edit(Xml);
    int sheetData = 0, row = 0, col = 0, cellDepth = 0;
    const TResult* result = nullptr; // of the cell under way, when it is one of Cells
    bool valueSeen = false;
    std::string_view prefix;
    const TResult none;
    // The element that stores Result, where the cell holds none.
    auto value = [&](const TResult& Result) {
        return "<" + std::string(prefix) + "v>" + StoredText(edit, Result.Text) + "</" + std::string(prefix) + "v>";
    };
    edit.OnStart = [&](const TXmlTag& t) {
        if (t.Depth == 2 && t.Local == "sheetData")
            sheetData = t.Depth;
        else if (sheetData && t.Depth == sheetData + 1 && t.Local == "row") {
            const char* r = t.Attr("r");
            row = r && std::atoi(r) > 0 ? std::atoi(r) : row + 1;
            col = 0;
        } else if (sheetData && t.Depth == sheetData + 2 && t.Local == "c") {
            const char* r = t.Attr("r");
            col = r && LettersToColumn(r) > 0 ? LettersToColumn(r) : col + 1;
            const auto at = std::lower_bound(Cells.begin(), Cells.end(), std::make_pair(row, col));
            result = nullptr;
            if (at == Cells.end() || *at != std::make_pair(row, col))
                return;
            result = Results ? &(*Results)[size_t(at - Cells.begin())] : &none;
            cellDepth = t.Depth;
            valueSeen = false;
            prefix = t.Prefix;
            const char* kind = t.Attr("t");
            std::string tag(t.Bytes);
            if (kind && std::string_view(kind) != "inlineStr")
                tag = WithoutAttribute(tag, "t");
            if (!result->Kind.empty() && result->Kind != "n")
                tag = WithAttribute(tag, "t", result->Kind);
            if (tag != t.Bytes)
                edit.ReplaceTag(tag);
        } else if (result && t.Depth == cellDepth + 1) {
            if (t.Local == "v") {
                valueSeen = true;
                if (result->Kind.empty())
                    edit.ReplaceElement("");
                else
                    edit.ReplaceContent(StoredText(edit, result->Text));
            } else if (t.Local == "extLst" && !valueSeen && !result->Kind.empty()) {
                valueSeen = true;
                edit.InsertBefore(value(*result));
            }
        }
    };
    edit.OnEnd = [&](const TXmlTag& t) {
        if (result && t.Depth == cellDepth) {
            if (!valueSeen && !result->Kind.empty())
                edit.InsertBefore(value(*result));
            result = nullptr;
        } else if (sheetData && t.Depth == sheetData)
            sheetData = 0;
    };
    return edit.Run();
}

} // namespace

void StoreComputedResults(zip_t* Z, const AnsiString& FileName, const TXmlElement& Workbook,
                          const std::map<AnsiString, AnsiString>& Targets, const AnsiString& SheetName,
                          const AnsiString& Part, const TSheetWrites& Writes, TPackageEdit& Edit)
{
    // A save that writes no cell changes no result.
    if (Writes.NextRow(0) == 0)
        return;
    // Every sheet in the workbook's order, with its part as the save leaves it. A part that
    // cannot be read is copied as it was: its formulas cannot be known, nor their results written.
    std::deque<std::string> read;
    std::vector<TBookSheet> sheets;
    std::vector<AnsiString> parts;
    size_t written = SIZE_MAX;
    if (const TXmlElement* list = Workbook.Child("sheets"))
        for (const TXmlElement& s : list->Children) {
            const auto target = Targets.find(s.Attr("id"));
            const AnsiString part = target == Targets.end() ? AnsiString() : MemberPath(target->second);
            const std::string* xml = nullptr;
            if (part == Part)
                written = sheets.size();
            if (const auto it = Edit.Members.find(part); it != Edit.Members.end())
                xml = &it->second;
            else if (!part.empty())
                try {
                    if (std::string bytes; ReadMember(Z, part, bytes, FileName)) {
                        read.push_back(std::move(bytes));
                        xml = &read.back();
                    }
                } catch (const ESpreadsheetError&) {
                }
            sheets.push_back(TBookSheet{s.Attr("name"), xml});
            parts.push_back(part);
        }
    if (written == SIZE_MAX) { // a sheet the save adds
        written = sheets.size();
        sheets.push_back(TBookSheet{SheetName, &Edit.Members[Part]});
        parts.push_back(Part);
    }
    std::vector<TBookName> names;
    if (const TXmlElement* list = Workbook.Child("definedNames"))
        for (const TXmlElement& n : list->Children)
            names.push_back(TBookName{
                n.Attr("name"), n.HasAttr("localSheetId") ? std::atoi(n.Attr("localSheetId").c_str()) : -1, n.Text});
    const std::vector<TCellList> stale = StaleResultCells(sheets, names, written, Writes);
    if (std::all_of(stale.begin(), stale.end(), [](const TCellList& Cells) { return Cells.empty(); }))
        return;
    std::vector<std::vector<TResult>> results;
    const bool computed = Computed(FileName, Edit, sheets, stale, results);
    for (size_t s = 0; s < sheets.size(); ++s)
        if (!stale[s].empty() && sheets[s].Xml) {
            std::string edited = ResultsWritten(*sheets[s].Xml, stale[s], computed ? &results[s] : nullptr);
            Edit.Members[parts[s]] = std::move(edited);
        }
}

} // namespace XlsxPackage
