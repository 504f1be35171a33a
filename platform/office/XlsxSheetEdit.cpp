// A sheet's part edited over expat's byte positions: what lies outside the cells written is
// copied from the part's own bytes.
#include "platform/office/XlsxSheetEdit_p.h"

#include <expat.h>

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

AnsiString XmlEscape(const AnsiString& S)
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

const char* LocalName(const char* Name)
{
    const char* colon = std::strrchr(Name, ':');
    return colon ? colon + 1 : Name;
}

const char* Attr(const char** Atts, const char* Name)
{
    for (const char** a = Atts; a[0]; a += 2)
        if (std::strcmp(LocalName(a[0]), Name) == 0 && std::strncmp(a[0], "xmlns", 5) != 0)
            return a[1];
    return nullptr;
}

// A row or column number as the part states it ("12" of a row, the digits of "B12"); 0 when none.
int RowOf(const char* Text)
{
    long long n = 0;
    for (; Text && *Text >= '0' && *Text <= '9'; ++Text)
        n = std::min<long long>(n * 10 + (*Text - '0'), XlsxLastRow + 1LL);
    return int(n);
}

// Tag (a start tag's bytes) with the attribute Name set to Value, in its place or added last.
std::string WithAttribute(std::string_view Tag, std::string_view Name, const std::string& Value)
{
    size_t i = 1;
    while (i < Tag.size() && !std::strchr(" \t\r\n/>", Tag[i]))
        ++i;
    for (;;) {
        while (i < Tag.size() && std::strchr(" \t\r\n", Tag[i]))
            ++i;
        if (i >= Tag.size() || Tag[i] == '/' || Tag[i] == '>')
            break;
        const size_t nameAt = i;
        while (i < Tag.size() && !std::strchr(" \t\r\n=", Tag[i]))
            ++i;
        const std::string_view name = Tag.substr(nameAt, i - nameAt);
        while (i < Tag.size() && Tag[i] != '"' && Tag[i] != '\'')
            ++i;
        const size_t valueAt = i + 1;
        const size_t valueEnd = Tag.find(Tag[i], valueAt);
        if (valueEnd == std::string_view::npos)
            break;
        if (name == Name)
            return std::string(Tag.substr(0, valueAt)) + Value + std::string(Tag.substr(valueEnd));
        i = valueEnd + 1;
    }
    const size_t end = Tag.size() >= 2 && Tag[Tag.size() - 2] == '/' ? Tag.size() - 2 : Tag.size() - 1;
    return std::string(Tag.substr(0, end)) + " " + std::string(Name) + "=\"" + Value + "\"" + std::string(Tag.substr(end));
}

// An empty element's start tag ("<x/>") as the start of one with content ("<x>").
std::string Opened(std::string_view Tag)
{
    size_t end = Tag.size() - 2;
    while (end > 0 && std::strchr(" \t\r\n", Tag[end - 1]))
        --end;
    return std::string(Tag.substr(0, end)) + ">";
}

// The cell's content after its attributes: its kind, and its value.
std::string CellBody(const TSheetCell& Kept, const std::string& P, const TSheetEditContext& Context, int Row, int Col)
{
    const TSheetCell cell = WritableCell(Kept);
    switch (cell.Kind) {
    case TSheetCell::ckNumber:
    case TSheetCell::ckElapsed: return "><" + P + "v>" + Number(cell.Number) + "</" + P + "v>";
    case TSheetCell::ckDate: return "><" + P + "v>" + Number(DateToBook(cell.Number, Context.DateShift)) + "</" + P + "v>";
    case TSheetCell::ckBool: return " t=\"b\"><" + P + "v>" + (cell.Number != 0 ? "1" : "0") + "</" + P + "v>";
    case TSheetCell::ckError:
        return " t=\"e\"><" + P + "v>" + XmlEscape(EscapeText(cell.Text, TEscapeControls::ForbiddenAndCr)) + "</" + P + "v>";
    case TSheetCell::ckText:
        if (Utf16Length(cell.Text) > MaxTextLength)
            throw TRefused{TooLong(Row, Col)};
        return " t=\"inlineStr\"><" + P + "is><" + P + "t xml:space=\"preserve\">" +
               XmlEscape(EscapeText(cell.Text, TEscapeControls::ForbiddenAndCr)) + "</" + P + "t></" + P + "is>";
    }
    return ">";
}

class TSheetEditor {
public:
    TSheetEditor(const std::string& In, const TSheetWrites& Writes, const TSheetEditContext& Context)
        : FIn(In), FWrites(Writes), FContext(Context), FParser(XML_ParserCreate(nullptr))
    {
        if (!FParser)
            throw std::bad_alloc();
        XML_SetUserData(FParser, this);
        XML_SetElementHandler(FParser, &TSheetEditor::StartHandler, &TSheetEditor::EndHandler);
        XML_SetEntityDeclHandler(FParser, &TSheetEditor::EntityHandler);
        FOut.reserve(In.size() + In.size() / 4);
    }
    ~TSheetEditor() { XML_ParserFree(FParser); }
    TSheetEditor(const TSheetEditor&) = delete;
    TSheetEditor& operator=(const TSheetEditor&) = delete;

    // The edited part; a refusal raises TRefused, a malformed part EXmlError.
    std::string Run()
    {
        constexpr size_t kPiece = 1 << 20;
        for (size_t fed = 0;;) {
            const size_t n = std::min(kPiece, FIn.size() - fed);
            const bool last = fed + n == FIn.size();
            const XML_Status status = XML_Parse(FParser, FIn.data() + fed, int(n), last);
            if (FError)
                std::rethrow_exception(FError);
            if (status == XML_STATUS_ERROR) {
                if (XML_GetErrorCode(FParser) == XML_ERROR_NO_MEMORY)
                    throw std::bad_alloc();
                throw EXmlError("XML error at line " + std::to_string(XML_GetCurrentLineNumber(FParser)) + ": " +
                                XML_ErrorString(XML_GetErrorCode(FParser)));
            }
            fed += n;
            if (last)
                break;
        }
        if (!FSawSheetData)
            throw TRefused{"it holds no cell data"};
        if (FProtected && FFirstLocked.first != 0)
            throw TRefused{ProtectedCell(FContext.SheetName, FFirstLocked.first, FFirstLocked.second)};
        CopyTo(FIn.size());
        return std::move(FOut);
    }

private:
    struct TFrame {
        size_t At = 0, End = 0; // the start tag's bytes
        bool Empty = false;     // written as <x/>
    };
    // The cell being replaced.
    struct TCell {
        int Row = 0, Col = 0;
        std::vector<std::pair<std::string, std::string>> Attributes; // kept, as expat gives them
        bool HadStyle = false, HadContent = false;
        std::string Kept; // child elements other than the formula and value, as they stand
    };

    const std::string& FIn;
    const TSheetWrites& FWrites;
    const TSheetEditContext& FContext;
    XML_Parser FParser;
    std::exception_ptr FError;
    std::string FOut;
    size_t FCopied = 0;
    std::vector<TFrame> FOpen;

    bool FSawSheetData = false, FInSheetData = false;
    std::string FPrefix; // of the part's own elements, for those added
    int FSheetDataDepth = 0;
    // The row under way (0 between rows) and the last one put out, the last column met in it.
    int FRow = 0, FLastRow = 0, FCol = 0;
    bool FRowWritten = false;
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

    size_t Index() const { return size_t(XML_GetCurrentByteIndex(FParser)); }
    size_t Count() const { return size_t(XML_GetCurrentByteCount(FParser)); }

    void CopyTo(size_t At)
    {
        if (At > FCopied)
            FOut.append(FIn, FCopied, At - FCopied);
        FCopied = std::max(FCopied, At);
    }

    template <typename F>
    static void Guarded(void* Data, F Act)
    {
        auto* self = static_cast<TSheetEditor*>(Data);
        if (self->FError)
            return;
        try {
            Act(*self);
        } catch (...) {
            self->FError = std::current_exception();
            XML_StopParser(self->FParser, XML_FALSE);
        }
    }

    static void EntityHandler(void* Data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                              const XML_Char*, const XML_Char*)
    {
        Guarded(Data, [](TSheetEditor&) -> void {
            throw EXmlError("XML error: an entity declaration, which these files never hold");
        });
    }
    static void StartHandler(void* Data, const XML_Char* Name, const XML_Char** Atts)
    {
        Guarded(Data, [&](TSheetEditor& self) { self.Start(Name, Atts); });
    }
    static void EndHandler(void* Data, const XML_Char* Name)
    {
        Guarded(Data, [&](TSheetEditor& self) { self.End(Name); });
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
        FOut += "<" + FPrefix + "c r=\"" + CellName(Row, Col) + "\"";
        if (style >= 0)
            FOut += " s=\"" + std::to_string(style) + "\"";
        FOut += CellBody(cell, FPrefix, FContext, Row, Col) + "</" + FPrefix + "c>";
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
            const size_t at = FOut.size();
            FOut += "<" + FPrefix + "row r=\"" + std::to_string(r) + "\">";
            const size_t cells = FOut.size();
            FRow = r;
            FCol = 0;
            FRowStyle = -1;
            NewCellsBefore(0);
            if (FOut.size() == cells)
                FOut.resize(at);
            else
                FOut += "</" + FPrefix + "row>";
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

    void Start(const char* Name, const char** Atts)
    {
        const size_t at = Index(), end = at + Count();
        const bool empty = end >= 2 && FIn[end - 2] == '/';
        FOpen.push_back(TFrame{at, end, empty});
        const int depth = int(FOpen.size());
        const char* local = LocalName(Name);
        const std::string_view tag(FIn.data() + at, end - at);
        if (depth == 2 && std::strcmp(local, "dimension") == 0) {
            TCellRect stated, written;
            if (ParseRect(Attr(Atts, "ref"), stated) && FWrites.Extent(written)) {
                const TCellRect wide{std::min(stated.Left, written.Left), std::min(stated.Top, written.Top),
                                     std::max(stated.Right, written.Right), std::max(stated.Bottom, written.Bottom)};
                if (wide.Left != stated.Left || wide.Top != stated.Top || wide.Right != stated.Right ||
                    wide.Bottom != stated.Bottom) {
                    CopyTo(at);
                    FOut += WithAttribute(tag, "ref", RectName(wide));
                    FCopied = end;
                }
            }
        } else if (depth == 3 && std::strcmp(local, "col") == 0) {
            const char* style = Attr(Atts, "style");
            const char *min = Attr(Atts, "min"), *max = Attr(Atts, "max");
            if (style && min && max && size_t(std::atoi(style)) < FContext.Formats && std::atoi(style) > 0)
                FColStyles.push_back({TCellRect{std::atoi(min), 0, std::atoi(max), 0}, std::atoi(style)});
        } else if (depth == 2 && std::strcmp(local, "sheetData") == 0) {
            FSawSheetData = FInSheetData = true;
            FSheetDataDepth = depth;
            FPrefix.assign(Name, size_t(local - Name));
            if (empty) {
                CopyTo(at);
                FOut += Opened(tag);
                FCopied = end;
            }
        } else if (FInSheetData && depth == FSheetDataDepth + 1 && std::strcmp(local, "row") == 0) {
            const char* r = Attr(Atts, "r");
            int row = r ? RowOf(r) : 0;
            if (row <= 0)
                row = FLastRow + 1;
            CopyTo(at);
            NewRowsBefore(row);
            FRow = row;
            FCol = 0;
            const char* style = Attr(Atts, "s");
            const char* custom = Attr(Atts, "customFormat");
            FRowStyle = style && custom && (std::strcmp(custom, "1") == 0 || std::strcmp(custom, "true") == 0) &&
                    size_t(std::atoi(style)) < FContext.Formats
                ? std::atoi(style)
                : -1;
            FRowWritten = FWrites.NextCol(row, 0) != 0;
            if (FRowWritten) {
                std::string edited(tag);
                if (const char* spans = Attr(Atts, "spans"))
                    edited = WithAttribute(edited, "spans", WidenedSpans(spans));
                if (empty)
                    edited = Opened(edited);
                FOut += edited;
                FCopied = end;
            }
        } else if (FRow != 0 && depth == FSheetDataDepth + 2 && std::strcmp(local, "c") == 0) {
            const char* r = Attr(Atts, "r");
            int col = r ? LettersToColumn(r) : 0;
            if (col <= 0)
                col = FCol + 1;
            FInCell = true;
            FCellDepth = depth;
            FCellWritten = false;
            if (FRowWritten) {
                CopyTo(at);
                NewCellsBefore(col);
                FCellWritten = FWrites.NextCol(FRow, col - 1) == col;
                if (FCellWritten) {
                    const char* style = Attr(Atts, "s");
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
                }
            }
            FCol = col;
        } else if (FInCell && depth == FCellDepth + 1 && std::strcmp(local, "f") == 0) {
            const char* t = Attr(Atts, "t");
            TCellRect range;
            const bool array = t && std::strcmp(t, "array") == 0, table = t && std::strcmp(t, "dataTable") == 0;
            if ((array || table) && ParseRect(Attr(Atts, "ref"), range)) {
                // A data table's results, like an array's, are one formula's: written only all
                // together, which replaces it.
                const AnsiString what = array ? "array formula" : "data table";
                int row = 0, col = 0;
                if (FWrites.FirstIn(range, row, col) && !FWrites.AllIn(range))
                    throw TRefused{"cell " + CellName(row, col) + " of sheet " + FContext.SheetName + " lies in the " +
                                   what + " " + RectName(range) + ", which would be broken: the cells of " +
                                   (array ? "an " : "a ") + what + " are written only all together"};
            } else if (FCellWritten && t && std::strcmp(t, "shared") == 0 && ParseRect(Attr(Atts, "ref"), range) &&
                       !FWrites.AllIn(range))
                throw TRefused{"cell " + CellName(FCell.Row, FCell.Col) + " of sheet " + FContext.SheetName +
                               " holds the formula the cells " + RectName(range) +
                               " share, which they would lose: the cells that share a formula are written only all together"};
        } else if (!FInSheetData && depth == 3 && std::strcmp(local, "mergeCell") == 0) {
            TCellRect merged;
            if (ParseRect(Attr(Atts, "ref"), merged))
                CheckMerge(merged);
        } else if (depth == 2 && std::strcmp(local, "sheetProtection") == 0) {
            const char* on = Attr(Atts, "sheet");
            FProtected = on && (std::strcmp(on, "1") == 0 || std::strcmp(on, "true") == 0);
        } else if (depth == 3 && std::strcmp(local, "tablePart") == 0 && FContext.Tables) {
            if (const char* id = Attr(Atts, "id"))
                FContext.Tables->push_back(id);
        }
    }

    void End(const char* Name)
    {
        const size_t at = Index(), end = at + Count();
        const TFrame frame = FOpen.back();
        FOpen.pop_back();
        const int depth = int(FOpen.size()) + 1;
        const char* local = LocalName(Name);
        if (FInCell && FCellWritten && depth == FCellDepth + 1) {
            if (std::strcmp(local, "f") == 0 || std::strcmp(local, "v") == 0 || std::strcmp(local, "is") == 0)
                FCell.HadContent = true;
            else
                FCell.Kept.append(FIn, frame.At, end - frame.At);
        } else if (FInCell && depth == FCellDepth) {
            if (FCellWritten) {
                ReplaceCell();
                FCopied = end;
            }
            FInCell = false;
        } else if (FRow != 0 && depth == FSheetDataDepth + 1) {
            if (FRowWritten) {
                CopyTo(at);
                NewCellsBefore(0);
                if (frame.Empty)
                    FOut += std::string("</") + Name + ">";
            }
            FLastRow = std::max(FLastRow, FRow);
            FRow = 0;
            FRowWritten = false;
        } else if (FInSheetData && depth == FSheetDataDepth) {
            CopyTo(at);
            NewRowsBefore(0);
            if (frame.Empty)
                FOut += std::string("</") + Name + ">";
            FInSheetData = false;
        }
    }

    void ReplaceCell()
    {
        TSheetCell cell;
        const bool value = FWrites.Value(FCell.Row, FCell.Col, cell);
        std::string attributes;
        for (const auto& [name, v] : FCell.Attributes)
            attributes += " " + name + "=\"" + XmlEscape(v) + "\"";
        if (value && !FCell.HadStyle && StyleOf(cell) >= 0)
            attributes += " s=\"" + std::to_string(StyleOf(cell)) + "\"";
        const std::string c = "<" + FPrefix + "c";
        if (value)
            FOut += c + attributes + CellBody(cell, FPrefix, FContext, FCell.Row, FCell.Col) + FCell.Kept + "</" +
                FPrefix + "c>";
        else if (!FCell.Kept.empty())
            FOut += c + attributes + ">" + FCell.Kept + "</" + FPrefix + "c>";
        else if (FCell.Attributes.size() != 1 || FCell.Attributes[0].first != "r")
            FOut += c + attributes + "/>"; // its format stays, or its place among cells that name none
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

void InUtf8(std::string& Xml)
{
    const bool little = Xml.size() >= 2 && ((Xml[0] == '\xFF' && Xml[1] == '\xFE') || (Xml[0] == '<' && Xml[1] == '\0'));
    const bool big = Xml.size() >= 2 && ((Xml[0] == '\xFE' && Xml[1] == '\xFF') || (Xml[0] == '\0' && Xml[1] == '<'));
    if (!little && !big)
        return;
    std::u16string units;
    units.reserve(Xml.size() / 2);
    for (size_t i = 0; i + 1 < Xml.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(Xml[i]), b = static_cast<unsigned char>(Xml[i + 1]);
        units += char16_t(little ? a | b << 8 : a << 8 | b);
    }
    if (!units.empty() && units[0] == u'\xFEFF')
        units.erase(0, 1);
    Xml = Utf16ToUtf8(units);
    // Its declaration says what it is now.
    if (Xml.rfind("<?xml", 0) == 0) {
        const size_t end = Xml.find("?>"), at = Xml.find("encoding", 0);
        const size_t open = at < end ? Xml.find_first_of("\"'", at) : std::string::npos;
        const size_t close = open < end ? Xml.find(Xml[open], open + 1) : std::string::npos;
        if (close < end)
            Xml.replace(open + 1, close - open - 1, "UTF-8");
    }
}

} // namespace XlsxPackage

namespace XlsxPackage {

std::string EditSheetPart(const std::string& Xml, const AnsiString& Part, const TSheetWrites& Writes,
                          const TSheetEditContext& Context)
{
    const auto refuse = [&](const AnsiString& Why) { return ESpreadsheetError(Fail(Context.FileName, Why)); };
    try {
        // Written in UTF-16, the part is edited, and written, in UTF-8.
        if (Xml.size() >= 2 && (Xml[0] == '\0' || Xml[1] == '\0' || Xml[0] == '\xFF' || Xml[0] == '\xFE')) {
            std::string utf8 = Xml;
            InUtf8(utf8);
            return TSheetEditor(utf8, Writes, Context).Run();
        }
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

namespace {

// Where the workbook part states how it computes (its calcPr start tag), and where that would
// stand: after the last of the elements the format puts before it.
struct TCalcPlace {
    XML_Parser Parser = nullptr;
    int Depth = 0;
    std::string Prefix;
    size_t TagAt = 0, TagEnd = 0, After = 0;
    bool Found = false;

    static void Start(void* Data, const XML_Char* Name, const XML_Char**)
    {
        auto& self = *static_cast<TCalcPlace*>(Data);
        const char* local = LocalName(Name);
        if (++self.Depth == 1)
            self.Prefix.assign(Name, size_t(local - Name));
        if (self.Depth == 2 && !self.Found && std::strcmp(local, "calcPr") == 0) {
            self.Found = true;
            self.TagAt = size_t(XML_GetCurrentByteIndex(self.Parser));
            self.TagEnd = self.TagAt + size_t(XML_GetCurrentByteCount(self.Parser));
        }
    }
    static void End(void* Data, const XML_Char* Name)
    {
        auto& self = *static_cast<TCalcPlace*>(Data);
        const char* local = LocalName(Name);
        if (self.Depth-- == 2)
            for (const char* before : {"sheets", "functionGroups", "externalReferences", "definedNames"})
                if (std::strcmp(local, before) == 0)
                    self.After = size_t(XML_GetCurrentByteIndex(self.Parser) + XML_GetCurrentByteCount(self.Parser));
    }
};

} // namespace

namespace XlsxPackage {

std::string RecalculatedOnOpening(std::string Xml)
{
    InUtf8(Xml);
    TCalcPlace place;
    place.Parser = XML_ParserCreate(nullptr);
    if (!place.Parser)
        throw std::bad_alloc();
    XML_SetUserData(place.Parser, &place);
    XML_SetElementHandler(place.Parser, &TCalcPlace::Start, &TCalcPlace::End);
    const XML_Status status = XML_Parse(place.Parser, Xml.data(), int(Xml.size()), XML_TRUE);
    XML_ParserFree(place.Parser);
    // A part the workbook's reader took is well-formed; one that is not is left as it is.
    if (status != XML_STATUS_OK)
        return Xml;
    if (place.Found)
        return Xml.substr(0, place.TagAt) +
               WithAttribute(std::string_view(Xml).substr(place.TagAt, place.TagEnd - place.TagAt), "fullCalcOnLoad", "1") +
               Xml.substr(place.TagEnd);
    if (place.After == 0)
        return Xml;
    return Xml.substr(0, place.After) + "<" + place.Prefix + "calcPr fullCalcOnLoad=\"1\"/>" + Xml.substr(place.After);
}

} // namespace XlsxPackage
