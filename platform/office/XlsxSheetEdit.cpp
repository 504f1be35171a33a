// A sheet's part edited over expat's byte positions: what lies outside the cells written is
// copied from the part's own bytes.
#include "platform/office/XlsxSheetEdit_p.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "platform/core/CodePages.h"
#include "platform/office/XlsxPackage_p.h"

namespace XlsxPackage {

// ---- the cells written

TRangeWrites::TRangeWrites(const TTextRange& Texts) : FTexts(Texts)
{
    for (size_t r = 0; r < Texts.size(); ++r) {
        FCols = std::max(FCols, int(Texts[r].size()));
        for (size_t c = 0; c < Texts[r].size(); ++c)
            if (!Texts[r][c].empty()) {
                const int row = int(r) + 1, col = int(c) + 1;
                if (!FAny)
                    FExtent = TCellRect{col, row, col, row};
                FExtent.Left = std::min(FExtent.Left, col);
                FExtent.Right = std::max(FExtent.Right, col);
                FExtent.Bottom = row;
                FAny = true;
            }
    }
}

int TRangeWrites::NextRow(int Row) const { return FCols > 0 && Row < int(FTexts.size()) ? std::max(Row, 0) + 1 : 0; }

int TRangeWrites::NextCol(int Row, int Col) const
{
    return Row >= 1 && Row <= int(FTexts.size()) && Col < FCols ? std::max(Col, 0) + 1 : 0;
}

bool TRangeWrites::Value(int Row, int Col, TSheetCell& Cell) const
{
    const auto& row = FTexts[size_t(Row - 1)];
    if (size_t(Col) > row.size() || row[size_t(Col - 1)].empty())
        return false;
    Cell = TSheetCell{TSheetCell::ckText, row[size_t(Col - 1)], 0};
    return true;
}

bool TRangeWrites::FirstIn(const TCellRect& Rect, int& Row, int& Col) const
{
    if (Rect.Left > FCols || Rect.Top > int(FTexts.size()) || FCols == 0)
        return false;
    Row = Rect.Top;
    Col = Rect.Left;
    return true;
}

bool TRangeWrites::AllIn(const TCellRect& Rect) const { return Rect.Right <= FCols && Rect.Bottom <= int(FTexts.size()); }

bool TRangeWrites::Extent(TCellRect& Rect) const
{
    Rect = FExtent;
    return FAny;
}

int TCellWrites::NextRow(int Row) const
{
    const auto it = FCells.lower_bound({Row + 1, 0});
    return it == FCells.end() ? 0 : it->first.first;
}

int TCellWrites::NextCol(int Row, int Col) const
{
    const auto it = FCells.lower_bound({Row, Col + 1});
    return it == FCells.end() || it->first.first != Row ? 0 : it->first.second;
}

bool TCellWrites::Value(int Row, int Col, TSheetCell& Cell) const
{
    const auto it = FCells.find({Row, Col});
    if (it == FCells.end())
        return false;
    Cell = it->second;
    return true;
}

bool TCellWrites::FirstIn(const TCellRect& Rect, int& Row, int& Col) const
{
    // From row to row with a jump each: as many steps as the rows that hold cells.
    for (auto it = FCells.lower_bound({Rect.Top, Rect.Left}); it != FCells.end() && it->first.first <= Rect.Bottom;) {
        const auto [r, c] = it->first;
        if (c >= Rect.Left && c <= Rect.Right) {
            Row = r;
            Col = c;
            return true;
        }
        it = c < Rect.Left ? FCells.lower_bound({r, Rect.Left}) : FCells.lower_bound({r + 1, Rect.Left});
    }
    return false;
}

bool TCellWrites::AllIn(const TCellRect& Rect) const
{
    for (int r = Rect.Top; r <= Rect.Bottom; ++r) {
        auto it = FCells.lower_bound({r, Rect.Left});
        for (int c = Rect.Left; c <= Rect.Right; ++c, ++it)
            if (it == FCells.end() || it->first != std::make_pair(r, c))
                return false;
    }
    return true;
}

bool TCellWrites::Extent(TCellRect& Rect) const
{
    if (FCells.empty())
        return false;
    Rect = TCellRect{FCells.begin()->first.second, FCells.begin()->first.first, FCells.begin()->first.second,
                     FCells.rbegin()->first.first};
    for (const auto& [at, cell] : FCells) {
        Rect.Left = std::min(Rect.Left, at.second);
        Rect.Right = std::max(Rect.Right, at.second);
    }
    return true;
}

} // namespace XlsxPackage

using namespace XlsxPackage;

namespace {

constexpr auto Fail = XlsxPackage::WriteFailure;

AnsiString Number(double V)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, V);
    return AnsiString(buf, res.ptr);
}

// A refusal found by a handler, raised once expat has returned.
struct TRefused {
    AnsiString Why;
};

AnsiString RectName(const TCellRect& R)
{
    const AnsiString first = CellName(R.Top, R.Left);
    return R.Left == R.Right && R.Top == R.Bottom ? first : first + ":" + CellName(R.Bottom, R.Right);
}

bool ParseRect(const char* Ref, TCellRect& R)
{
    return Ref && ParseRange(Ref, R.Left, R.Top, R.Right, R.Bottom);
}

// A row or column number as the part states it ("12" of a row, the digits of "B12"); 0 when none.
int RowOf(const char* Text)
{
    long long n = 0;
    for (; Text && *Text >= '0' && *Text <= '9'; ++Text)
        n = std::min<long long>(n * 10 + (*Text - '0'), XlsxLastRow + 1LL);
    return int(n);
}

// The cell's content after its attributes: its kind, and its value.
std::string CellBody(const TSheetCell& Kept, const std::string& P, const TSheetEditContext& Context, int Row, int Col,
                     const TXmlPartEdit& Part)
{
    const TSheetCell cell = WritableCell(Kept);
    switch (cell.Kind) {
    case TSheetCell::ckNumber:
    case TSheetCell::ckElapsed: return "><" + P + "v>" + Number(cell.Number) + "</" + P + "v>";
    case TSheetCell::ckDate: return "><" + P + "v>" + Number(DateToBook(cell.Number, Context.DateShift)) + "</" + P + "v>";
    case TSheetCell::ckBool: return " t=\"b\"><" + P + "v>" + (cell.Number != 0 ? "1" : "0") + "</" + P + "v>";
    case TSheetCell::ckError:
        return " t=\"e\"><" + P + "v>" + Part.Text(EscapeText(cell.Text, TEscapeControls::ForbiddenAndCr)) + "</" + P + "v>";
    case TSheetCell::ckText:
        if (Utf16Length(cell.Text) > MaxTextLength)
            throw TRefused{TooLong(Row, Col)};
        return " t=\"inlineStr\"><" + P + "is><" + P + "t xml:space=\"preserve\">" +
               Part.Text(EscapeText(cell.Text, TEscapeControls::ForbiddenAndCr)) + "</" + P + "t></" + P + "is>";
    }
    return ">";
}

class TSheetEditor {
public:
    TSheetEditor(const std::string& In, const TSheetWrites& Writes, const TSheetEditContext& Context)
        : FWrites(Writes), FContext(Context), FEdit(In)
    {
        FEdit.OnStart = [this](const TXmlTag& Tag) { Start(Tag); };
        FEdit.OnEnd = [this](const TXmlTag& Tag) { End(Tag); };
    }

    // The edited part; a refusal raises TRefused, a malformed part EXmlError.
    std::string Run()
    {
        std::string out = FEdit.Run();
        if (!FSawSheetData)
            throw TRefused{"it holds no cell data"};
        if (FProtected && FFirstLocked.first != 0)
            throw TRefused{ProtectedCell(FContext.SheetName, FFirstLocked.first, FFirstLocked.second)};
        return out;
    }

private:
    // The cell being replaced.
    struct TCell {
        int Row = 0, Col = 0;
        std::vector<std::pair<std::string, std::string>> Attributes; // kept, as expat gives them
        bool HadStyle = false, HadContent = false;
        std::string Kept; // child elements other than the formula and value, as they stand
    };

    const TSheetWrites& FWrites;
    const TSheetEditContext& FContext;
    TXmlPartEdit FEdit;
    std::string FNew; // rows and cells added before the tag under way

    bool FSawSheetData = false, FInSheetData = false;
    std::string FPrefix; // of the part's own elements, for those added
    int FSheetDataDepth = 0;
    // The row under way (0 between rows) and the last one put out, the last column met in it.
    int FRow = 0, FLastRow = 0, FCol = 0;
    bool FRowWritten = false;
    // A cell element of the row under way was dropped: a later cell that names no column would
    // take its place, so it is given its name.
    bool FRowShifted = false;
    int FRowStyle = -1;
    std::vector<std::pair<TCellRect, int>> FColStyles; // columns (Left..Right) and their format
    bool FInCell = false, FCellWritten = false;
    TCell FCell;
    int FCellDepth = 0;
    // The cells whose content the save changed, in the order put out.
    std::vector<std::pair<int, int>> FChanged;
    bool FChangedSorted = false;
    // Whether the sheet is protected, and the first cell written (or emptied) that its format
    // locks then; row 0: none.
    bool FProtected = false;
    std::pair<int, int> FFirstLocked{0, 0};

    // What NewRowsBefore and NewCellsBefore made, put before the tag under way.
    void PutNew()
    {
        FEdit.InsertBefore(FNew);
        FNew.clear();
    }

    int StyleOf(const TSheetCell& Cell) const
    {
        return Cell.Style >= 0 && size_t(Cell.Style) < FContext.Formats ? Cell.Style : -1;
    }

    // The format a cell the part does not hold has from its row, else its column; -1: none.
    int PlacedStyle(int Col) const
    {
        int style = FRowStyle;
        for (size_t i = 0; style < 0 && i < FColStyles.size(); ++i)
            if (Col >= FColStyles[i].first.Left && Col <= FColStyles[i].first.Right)
                style = FColStyles[i].second;
        return style;
    }

    // A cell written or emptied whose format (-1: none) a protected sheet locks is noted.
    void NoteLocked(int Row, int Col, int Style)
    {
        const size_t format = size_t(std::max(Style, 0));
        if (format < FContext.Unlocked.size() && FContext.Unlocked[format])
            return;
        if (FFirstLocked.first == 0 || std::make_pair(Row, Col) < FFirstLocked)
            FFirstLocked = {Row, Col};
    }

    // A cell the part does not hold yet, when it is given a value.
    void NewCell(int Row, int Col)
    {
        const int placed = PlacedStyle(Col);
        NoteLocked(Row, Col, placed);
        TSheetCell cell;
        if (!FWrites.Value(Row, Col, cell))
            return;
        int style = StyleOf(cell);
        if (style < 0)
            style = placed;
        FNew += "<" + FPrefix + "c r=\"" + CellName(Row, Col) + "\"";
        if (style >= 0)
            FNew += " s=\"" + std::to_string(style) + "\"";
        FNew += CellBody(cell, FPrefix, FContext, Row, Col, FEdit) + "</" + FPrefix + "c>";
        FChanged.emplace_back(Row, Col);
    }

    // The written cells of the row under way from the column after FCol to the one before Until
    // (0: to its end).
    void NewCellsBefore(int Until)
    {
        for (int c = FWrites.NextCol(FRow, FCol); c != 0 && (Until == 0 || c < Until); c = FWrites.NextCol(FRow, c))
            NewCell(FRow, c);
    }

    // The written rows the part does not hold, from the one after FLastRow to the one before
    // Until (0: to the last), those that are given a value.
    void NewRowsBefore(int Until)
    {
        for (int r = FWrites.NextRow(FLastRow); r != 0 && (Until == 0 || r < Until); r = FWrites.NextRow(r)) {
            const size_t at = FNew.size();
            FNew += "<" + FPrefix + "row r=\"" + std::to_string(r) + "\">";
            const size_t cells = FNew.size();
            FRow = r;
            FCol = 0;
            FRowStyle = -1;
            NewCellsBefore(0);
            if (FNew.size() == cells)
                FNew.resize(at);
            else
                FNew += "</" + FPrefix + "row>";
            FLastRow = r;
        }
        FRow = 0;
    }

    // The columns of the row given a value, widened from its stated spans ("1:3").
    std::string WidenedSpans(const char* Spans) const
    {
        const std::string s = Spans;
        const size_t colon = s.find(':'), last = s.rfind(':');
        if (colon == std::string::npos)
            return s;
        int lo = std::atoi(s.c_str()), hi = std::atoi(s.c_str() + last + 1);
        if (lo <= 0 || hi < lo)
            return s;
        TSheetCell cell;
        for (int c = FWrites.NextCol(FRow, 0); c != 0; c = FWrites.NextCol(FRow, c))
            if (FWrites.Value(FRow, c, cell)) {
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
        return std::to_string(lo) + ":" + std::to_string(hi);
    }

    void Start(const TXmlTag& Tag)
    {
        const char** Atts = Tag.Atts;
        const int depth = Tag.Depth;
        const char* local = Tag.Local.data();
        if (depth == 2 && std::strcmp(local, "dimension") == 0) {
            TCellRect stated, written;
            if (ParseRect(AttrOf(Atts, "ref"), stated) && FWrites.Extent(written)) {
                const TCellRect wide{std::min(stated.Left, written.Left), std::min(stated.Top, written.Top),
                                     std::max(stated.Right, written.Right), std::max(stated.Bottom, written.Bottom)};
                if (wide.Left != stated.Left || wide.Top != stated.Top || wide.Right != stated.Right ||
                    wide.Bottom != stated.Bottom)
                    FEdit.SetAttribute("ref", RectName(wide));
            }
        } else if (depth == 3 && std::strcmp(local, "col") == 0) {
            const char* style = AttrOf(Atts, "style");
            const char *min = AttrOf(Atts, "min"), *max = AttrOf(Atts, "max");
            if (style && min && max && size_t(std::atoi(style)) < FContext.Formats && std::atoi(style) > 0)
                FColStyles.push_back({TCellRect{std::atoi(min), 0, std::atoi(max), 0}, std::atoi(style)});
        } else if (depth == 2 && std::strcmp(local, "sheetData") == 0) {
            FSawSheetData = FInSheetData = true;
            FSheetDataDepth = depth;
            FPrefix.assign(Tag.Prefix);
        } else if (FInSheetData && depth == FSheetDataDepth + 1 && std::strcmp(local, "row") == 0) {
            const char* r = AttrOf(Atts, "r");
            int row = r ? RowOf(r) : 0;
            if (row <= 0)
                row = FLastRow + 1;
            NewRowsBefore(row);
            PutNew();
            FRow = row;
            FCol = 0;
            FRowShifted = false;
            const char* style = AttrOf(Atts, "s");
            const char* custom = AttrOf(Atts, "customFormat");
            FRowStyle = style && custom && (std::strcmp(custom, "1") == 0 || std::strcmp(custom, "true") == 0) &&
                    size_t(std::atoi(style)) < FContext.Formats
                ? std::atoi(style)
                : -1;
            FRowWritten = FWrites.NextCol(row, 0) != 0;
            if (FRowWritten)
                if (const char* spans = AttrOf(Atts, "spans"))
                    FEdit.SetAttribute("spans", WidenedSpans(spans));
        } else if (FRow != 0 && depth == FSheetDataDepth + 2 && std::strcmp(local, "c") == 0) {
            const char* r = AttrOf(Atts, "r");
            int col = r ? LettersToColumn(r) : 0;
            const bool named = col > 0;
            if (!named)
                col = FCol + 1;
            FInCell = true;
            FCellDepth = depth;
            FCellWritten = false;
            if (FRowWritten) {
                NewCellsBefore(col);
                PutNew();
                FCellWritten = FWrites.NextCol(FRow, col - 1) == col;
                if (FCellWritten) {
                    const char* style = AttrOf(Atts, "s");
                    NoteLocked(FRow, col, style ? std::atoi(style) : 0);
                    FCell = TCell{FRow, col, {}, false, false, {}};
                    for (const char** a = Atts; a[0]; a += 2) {
                        const char* n = LocalName(a[0]);
                        if (a[0] == n && (std::strcmp(n, "t") == 0 || std::strcmp(n, "cm") == 0 ||
                                          std::strcmp(n, "vm") == 0))
                            continue; // what the cell was, not what it shows
                        if (a[0] == n && std::strcmp(n, "s") == 0)
                            FCell.HadStyle = true;
                        FCell.Attributes.emplace_back(a[0], a[1]);
                    }
                    if (!named && FRowShifted) {
                        const auto at = std::find_if(FCell.Attributes.begin(), FCell.Attributes.end(),
                                                     [](const auto& A) { return A.first == "r"; });
                        if (at != FCell.Attributes.end())
                            at->second = CellName(FRow, col);
                        else
                            FCell.Attributes.insert(FCell.Attributes.begin(), {"r", CellName(FRow, col)});
                    }
                } else if (!named && FRowShifted)
                    FEdit.SetAttribute("r", CellName(FRow, col));
            }
            FCol = col;
        } else if (FInCell && depth == FCellDepth + 1 && std::strcmp(local, "f") == 0) {
            const char* t = AttrOf(Atts, "t");
            TCellRect range;
            const bool array = t && std::strcmp(t, "array") == 0, table = t && std::strcmp(t, "dataTable") == 0;
            if ((array || table) && ParseRect(AttrOf(Atts, "ref"), range)) {
                // A data table's results, like an array's, are one formula's: written only all
                // together, which replaces it.
                const AnsiString what = array ? "array formula" : "data table";
                int row = 0, col = 0;
                if (FWrites.FirstIn(range, row, col) && !FWrites.AllIn(range))
                    throw TRefused{"cell " + CellName(row, col) + " of sheet " + FContext.SheetName + " lies in the " +
                                   what + " " + RectName(range) + ", which would be broken: the cells of " +
                                   (array ? "an " : "a ") + what + " are written only all together"};
            } else if (FCellWritten && t && std::strcmp(t, "shared") == 0 && ParseRect(AttrOf(Atts, "ref"), range) &&
                       !FWrites.AllIn(range))
                throw TRefused{"cell " + CellName(FCell.Row, FCell.Col) + " of sheet " + FContext.SheetName +
                               " holds the formula the cells " + RectName(range) +
                               " share, which they would lose: the cells that share a formula are written only all together"};
        } else if (!FInSheetData && depth == 3 && std::strcmp(local, "mergeCell") == 0) {
            TCellRect merged;
            if (ParseRect(AttrOf(Atts, "ref"), merged))
                CheckMerge(merged);
        } else if (depth == 2 && std::strcmp(local, "sheetProtection") == 0) {
            const char* on = AttrOf(Atts, "sheet");
            FProtected = on && (std::strcmp(on, "1") == 0 || std::strcmp(on, "true") == 0);
        } else if (depth == 3 && std::strcmp(local, "tablePart") == 0 && FContext.Tables) {
            if (const char* id = AttrOf(Atts, "id"))
                FContext.Tables->push_back(id);
        }
    }

    void End(const TXmlTag& Tag)
    {
        const int depth = Tag.Depth;
        const char* local = Tag.Local.data();
        if (FInCell && FCellWritten && depth == FCellDepth + 1) {
            if (std::strcmp(local, "f") == 0 || std::strcmp(local, "v") == 0 || std::strcmp(local, "is") == 0)
                FCell.HadContent = true;
            else
                FCell.Kept += FEdit.Bytes(Tag.ElementAt, Tag.End);
        } else if (FInCell && depth == FCellDepth) {
            if (FCellWritten)
                ReplaceCell();
            FInCell = false;
        } else if (FRow != 0 && depth == FSheetDataDepth + 1) {
            if (FRowWritten) {
                NewCellsBefore(0);
                PutNew();
            }
            FLastRow = std::max(FLastRow, FRow);
            FRow = 0;
            FRowWritten = false;
        } else if (FInSheetData && depth == FSheetDataDepth) {
            NewRowsBefore(0);
            PutNew();
            FInSheetData = false;
        }
    }

    void ReplaceCell()
    {
        TSheetCell cell;
        const bool value = FWrites.Value(FCell.Row, FCell.Col, cell);
        std::string attributes;
        for (const auto& [name, v] : FCell.Attributes)
            attributes += " " + name + "=\"" + FEdit.AttributeText(v) + "\"";
        if (value && !FCell.HadStyle && StyleOf(cell) >= 0)
            attributes += " s=\"" + std::to_string(StyleOf(cell)) + "\"";
        const std::string c = "<" + FPrefix + "c";
        if (value)
            FEdit.ReplaceElement(c + attributes + CellBody(cell, FPrefix, FContext, FCell.Row, FCell.Col, FEdit) +
                                 FCell.Kept + "</" + FPrefix + "c>");
        else if (!FCell.Kept.empty())
            FEdit.ReplaceElement(c + attributes + ">" + FCell.Kept + "</" + FPrefix + "c>");
        else if (FCell.Attributes.size() != 1 || FCell.Attributes[0].first != "r")
            FEdit.ReplaceElement(c + attributes + "/>"); // its format stays, or its place among cells that name none
        else {
            FEdit.ReplaceElement("");
            FRowShifted = true;
        }
        if (value || FCell.HadContent)
            FChanged.emplace_back(FCell.Row, FCell.Col);
    }

    // Only a merged range's first cell shows: a value changed in another of its cells would
    // not be seen, unless the whole range is written (as a sheet read whole is saved back).
    void CheckMerge(const TCellRect& Merged)
    {
        if (FWrites.AllIn(Merged))
            return;
        if (!FChangedSorted) {
            std::sort(FChanged.begin(), FChanged.end());
            FChangedSorted = true;
        }
        // From row to row with a jump each: as many steps as the rows that hold changed cells.
        auto it = std::lower_bound(FChanged.begin(), FChanged.end(), std::make_pair(Merged.Top, Merged.Left));
        while (it != FChanged.end() && it->first <= Merged.Bottom) {
            if (it->second < Merged.Left)
                it = std::lower_bound(it, FChanged.end(), std::make_pair(it->first, Merged.Left));
            else if (it->second > Merged.Right)
                it = std::lower_bound(it, FChanged.end(), std::make_pair(it->first + 1, 0));
            else if (*it == std::make_pair(Merged.Top, Merged.Left))
                ++it;
            else
                throw TRefused{
                    "cell " + CellName(it->first, it->second) + " of sheet " + FContext.SheetName +
                    " lies in the merged range " + RectName(Merged) +
                    ", which shows its first cell only: its other cells are written only with the whole range"};
        }
    }
};

} // namespace

namespace XlsxPackage {

std::string EditSheetPart(const std::string& Xml, const AnsiString& Part, const TSheetWrites& Writes,
                          const TSheetEditContext& Context)
{
    const auto refuse = [&](const AnsiString& Why) { return ESpreadsheetError(Fail(Context.FileName, Why)); };
    try {
        return TSheetEditor(Xml, Writes, Context).Run();
    } catch (const TRefused& e) {
        throw refuse(e.Why.rfind("cell ", 0) == 0 || e.Why.rfind("sheet ", 0) == 0
                         ? e.Why
                         : "sheet " + Context.SheetName + ": " + e.Why);
    } catch (const EXmlError& e) {
        throw refuse(Part + ": " + e.Message());
    }
}

std::string NewSheetPart(const TSheetWrites& Writes, const TSheetEditContext& Context)
{
    return EditSheetPart("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                         "<dimension ref=\"A1\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"
                         "</sheetViews><sheetData/></worksheet>",
                         "", Writes, Context);
}

} // namespace XlsxPackage

namespace XlsxPackage {

std::string RecalculatedOnOpening(const std::string& Xml)
{
    // Where it states how it computes (calcPr), or else the first element the format puts after
    // that, or the end: the elements before it are these.
    const auto before = [](const TXmlTag& T) {
        for (const char* name : {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
                                 "functionGroups", "externalReferences", "definedNames"})
            if (T.Local == name)
                return true;
        return false;
    };
    try {
        bool stated = false;
        {
            TXmlPartEdit look(Xml);
            look.OnStart = [&](const TXmlTag& T) { stated = stated || (T.Depth == 2 && T.Local == "calcPr"); };
            look.Run();
        }
        TXmlPartEdit edit(Xml);
        bool done = false;
        edit.OnStart = [&](const TXmlTag& T) {
            if (done || T.Depth != 2)
                return;
            if (stated ? T.Local == "calcPr" : !before(T)) {
                if (T.Local == "calcPr")
                    edit.SetAttribute("fullCalcOnLoad", "1");
                else
                    edit.InsertBefore("<" + std::string(T.Prefix) + "calcPr fullCalcOnLoad=\"1\"/>");
                done = true;
            }
        };
        edit.OnEnd = [&](const TXmlTag& T) {
            if (!done && T.Depth == 1) {
                edit.InsertBefore("<" + std::string(T.Prefix) + "calcPr fullCalcOnLoad=\"1\"/>");
                done = true;
            }
        };
        return edit.Run();
    } catch (const EXmlError&) {
        // A part the workbook's reader took is well-formed; one that is not is left as it is.
        return Xml;
    }
}

} // namespace XlsxPackage
