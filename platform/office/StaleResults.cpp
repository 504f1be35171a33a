// The formulas of every sheet read over expat and their references checked against the cells
// that changed: the written ones first, then those of each formula found to depend on them, until
// no more is found. A first pass over the parts keeps no formula: most saves find nothing there.
#include "platform/office/StaleResults_p.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <tuple>

#include "platform/office/FormulaRefs_p.h"
#include "platform/office/XmlPartEdit.h"
#include "platform/office/XmlReader.h"

namespace XlsxPackage {

namespace {

using FormulaRefs::TRef;
using FormulaRefs::TScan;

bool Overlap(int A1, int A2, int B1, int B2) { return A1 <= B2 && B1 <= A2; }

// The written cells as bands of rows that write the same runs of columns.
class TWrittenCells {
public:
    explicit TWrittenCells(const TSheetWrites& Writes)
    {
        for (int r = Writes.NextRow(0); r != 0; r = Writes.NextRow(r)) {
            std::vector<std::pair<int, int>> runs;
            for (int c = Writes.NextCol(r, 0); c != 0; c = Writes.NextCol(r, c)) {
                if (!runs.empty() && runs.back().second == c - 1)
                    runs.back().second = c;
                else
                    runs.emplace_back(c, c);
            }
            if (runs.empty())
                continue;
            if (!FBands.empty() && FBands.back().Bottom == r - 1 && FBands.back().Runs == runs)
                FBands.back().Bottom = r;
            else
                FBands.push_back(TBand{r, r, std::move(runs)});
        }
    }
    bool Hits(const TCellRect& R) const
    {
        auto it = std::lower_bound(FBands.begin(), FBands.end(), R.Top,
                                   [](const TBand& B, int Top) { return B.Bottom < Top; });
        for (; it != FBands.end() && it->Top <= R.Bottom; ++it)
            for (const auto& [l, r] : it->Runs)
                if (Overlap(l, r, R.Left, R.Right))
                    return true;
        return false;
    }

private:
    struct TBand {
        int Top, Bottom;
        std::vector<std::pair<int, int>> Runs;
    };
    std::vector<TBand> FBands;
};

// Cells of one sheet whose results changed, found by row or by column, whichever is fewer steps.
class TChangedCells {
public:
    void Add(int Row, int Col)
    {
        if (!FByRow.insert({Row, Col}).second)
            return;
        FByCol.insert({Col, Row});
        FBox = FByRow.size() == 1 ? TCellRect{Col, Row, Col, Row}
                                  : TCellRect{std::min(FBox.Left, Col), std::min(FBox.Top, Row),
                                              std::max(FBox.Right, Col), std::max(FBox.Bottom, Row)};
    }
    bool Hits(const TCellRect& R) const
    {
        if (FByRow.empty())
            return false;
        const TCellRect c{std::max(R.Left, FBox.Left), std::max(R.Top, FBox.Top), std::min(R.Right, FBox.Right),
                          std::min(R.Bottom, FBox.Bottom)};
        if (c.Left > c.Right || c.Top > c.Bottom)
            return false;
        return c.Bottom - c.Top <= c.Right - c.Left ? Along(FByRow, c.Top, c.Bottom, c.Left, c.Right)
                                                    : Along(FByCol, c.Left, c.Right, c.Top, c.Bottom);
    }

private:
    // Whether Cells (major, minor) holds one within the box, jumping from line to line that holds any.
    static bool Along(const std::set<std::pair<int, int>>& Cells, int From, int To, int Lo, int Hi)
    {
        for (int line = From; line <= To;) {
            const auto it = Cells.lower_bound({line, Lo});
            if (it == Cells.end() || it->first > To)
                return false;
            if (it->first == line && it->second <= Hi)
                return true;
            line = it->first == line ? line + 1 : it->first;
        }
        return false;
    }
    std::set<std::pair<int, int>> FByRow, FByCol;
    TCellRect FBox;
};

int Number(const char* Text)
{
    long long n = 0;
    for (; Text && *Text >= '0' && *Text <= '9'; ++Text)
        n = std::min<long long>(n * 10 + (*Text - '0'), FormulaRefs::LastRow + 1LL);
    return int(n);
}

// The cells Rect as a reference of their own: fixed, on the formula's sheet.
TRef Fixed(const TCellRect& Rect)
{
    TRef r;
    r.Left = Rect.Left;
    r.Top = Rect.Top;
    r.Right = Rect.Right;
    r.Bottom = Rect.Bottom;
    r.AbsLeft = r.AbsTop = r.AbsRight = r.AbsBottom = true;
    return r;
}

// A cell given as "B3" as a reference of its own.
bool CellRef(const char* Text, TRef& Ref)
{
    TCellRect c;
    if (!Text || !ParseRange(Text, c.Left, c.Top, c.Right, c.Bottom))
        return false;
    Ref = Fixed(c);
    return true;
}

// What a formula whose text is not known reads: anything.
TScan Anything()
{
    TScan scan;
    scan.Indirect = true;
    return scan;
}

// A formula of a sheet: its cell, what it reads (a shared formula's cell reads its first cell's
// references moved by DRow, DCol) and the cells that hold its results.
struct TFormulaCell {
    int Row = 0, Col = 0, DRow = 0, DCol = 0;
    const TScan* Scan = nullptr;
    std::shared_ptr<const TScan> Kept; // Scan, where it outlives the handing over
    TCellRect Results;
    bool Always = false; // computed whenever anything is ("ca")
};

// What a reader found of a formula (its cell, its element's attributes and text) made what it
// reads, and handed to a function that may stop the reading.
class TFormulaBuilder {
public:
    using TFound = std::function<bool(const TFormulaCell&)>;
    explicit TFormulaBuilder(TFound Found) : FFound(std::move(Found)) {}

protected:
    TFound FFound;
    int FRow = 0, FCol = 0;
    std::string FText, FType, FRef, FShared, FR1, FR2;
    bool FAlways = false; // computed whenever anything is ("ca"), as a volatile function's formula is
    // The first cells of the shared formulas: where they stand and what they read.
    std::map<std::string, TFormulaCell> FMasters;

    // The formula the fields describe handed over; false when the reading is to stop.
    bool Built()
    {
        TFormulaCell f;
        f.Row = FRow;
        f.Col = FCol;
        f.Results = TCellRect{FCol, FRow, FCol, FRow};
        TCellRect range;
        const bool ranged = !FRef.empty() && ParseRange(FRef, range.Left, range.Top, range.Right, range.Bottom);
        TScan scan;
        if (FType == "shared") {
            const auto master = FMasters.find(FShared);
            if (!FText.empty() || master == FMasters.end()) {
                f.Kept = std::make_shared<const TScan>(FText.empty() ? Anything() : FormulaRefs::Scan(FText));
                FMasters[FShared] = f;
            } else {
                f.Kept = master->second.Kept;
                f.DRow = FRow - master->second.Row;
                f.DCol = FCol - master->second.Col;
            }
        } else if (FType == "dataTable") {
            // It reads its input cells, and the formulas along its top row and left column.
            TRef ref;
            for (const std::string& input : {FR1, FR2})
                if (!input.empty()) {
                    if (CellRef(input.c_str(), ref))
                        scan.Refs.push_back(ref);
                    else
                        scan.Indirect = true;
                }
            if (ranged) {
                scan.Refs.push_back(
                    Fixed(TCellRect{std::max(range.Left - 1, 1), std::max(range.Top - 1, 1), range.Right, range.Bottom}));
                f.Results = range;
            } else
                scan.Indirect = true;
        } else {
            scan = FormulaRefs::Scan(FText);
            if (FType == "array" && ranged)
                f.Results = range;
        }
        f.Scan = f.Kept ? f.Kept.get() : &scan;
        f.Always = FAlways;
        return FFound(f);
    }
};

// The formulas of a sheet's part read by expat.
class TFormulaReader : public TFormulaBuilder {
public:
    TFormulaReader(const std::string& Xml, TFound Found) : TFormulaBuilder(std::move(Found)), FXml(Xml)
    {
        FParser = XML_ParserCreate(nullptr);
        if (!FParser)
            throw std::bad_alloc();
        XML_SetUserData(FParser, this);
        XML_SetElementHandler(FParser, &TFormulaReader::StartHandler, &TFormulaReader::EndHandler);
        XML_SetCharacterDataHandler(FParser, &TFormulaReader::TextHandler);
    }
    ~TFormulaReader() { XML_ParserFree(FParser); }
    TFormulaReader(const TFormulaReader&) = delete;
    TFormulaReader& operator=(const TFormulaReader&) = delete;

    void Run()
    {
        constexpr size_t kPiece = 1 << 20;
        for (size_t fed = 0;;) {
            const size_t n = std::min(kPiece, FXml.size() - fed);
            const bool last = fed + n == FXml.size();
            const XML_Status status = XML_Parse(FParser, FXml.data() + fed, int(n), last);
            if (FError)
                std::rethrow_exception(FError);
            if (FStopped)
                return;
            if (status == XML_STATUS_ERROR) {
                if (XML_GetErrorCode(FParser) == XML_ERROR_NO_MEMORY)
                    throw std::bad_alloc();
                throw EXmlError("XML error at line " + std::to_string(XML_GetCurrentLineNumber(FParser)) + ": " +
                                XML_ErrorString(XML_GetErrorCode(FParser)));
            }
            fed += n;
            if (last)
                return;
        }
    }

private:
    const std::string& FXml;
    XML_Parser FParser;
    std::exception_ptr FError;
    bool FStopped = false;
    int FDepth = 0, FRowDepth = 0, FCellDepth = 0, FFormulaDepth = 0;

    template <typename F>
    static void Guarded(void* Data, F Act)
    {
        auto* self = static_cast<TFormulaReader*>(Data);
        if (self->FError || self->FStopped)
            return;
        try {
            Act(*self);
        } catch (...) {
            self->FError = std::current_exception();
            XML_StopParser(self->FParser, XML_FALSE);
        }
    }
    static void StartHandler(void* Data, const XML_Char* Name, const XML_Char** Atts)
    {
        Guarded(Data, [&](TFormulaReader& self) { self.Start(LocalName(Name), Atts); });
    }
    static void EndHandler(void* Data, const XML_Char* Name)
    {
        Guarded(Data, [&](TFormulaReader& self) { self.End(LocalName(Name)); });
    }
    static void TextHandler(void* Data, const XML_Char* Text, int Length)
    {
        auto* self = static_cast<TFormulaReader*>(Data);
        if (self->FFormulaDepth != 0)
            self->FText.append(Text, size_t(Length));
    }

    void Start(const char* Name, const char** Atts)
    {
        ++FDepth;
        if (std::strcmp(Name, "row") == 0 && FRowDepth == 0) {
            const int r = Number(AttrOf(Atts, "r"));
            FRow = r > 0 ? r : FRow + 1;
            FCol = 0;
            FRowDepth = FDepth;
        } else if (FRowDepth != 0 && FDepth == FRowDepth + 1 && std::strcmp(Name, "c") == 0) {
            const char* r = AttrOf(Atts, "r");
            const int col = r ? LettersToColumn(r) : 0;
            FCol = col > 0 ? col : FCol + 1;
            FCellDepth = FDepth;
        } else if (FCellDepth != 0 && FDepth == FCellDepth + 1 && std::strcmp(Name, "f") == 0) {
            FFormulaDepth = FDepth;
            FText.clear();
            auto get = [&](const char* A) {
                const char* v = AttrOf(Atts, A);
                return std::string(v ? v : "");
            };
            FType = get("t");
            FRef = get("ref");
            FShared = get("si");
            FR1 = get("r1");
            FR2 = get("r2");
            FAlways = get("ca") == "1" || get("ca") == "true";
        }
    }

    void End(const char* Name)
    {
        if (FFormulaDepth == FDepth && std::strcmp(Name, "f") == 0) {
            FFormulaDepth = 0;
            Formula();
        } else if (FCellDepth == FDepth)
            FCellDepth = 0;
        else if (FRowDepth == FDepth)
            FRowDepth = 0;
        --FDepth;
    }

    void Formula()
    {
        if (!Built()) {
            FStopped = true;
            XML_StopParser(FParser, XML_FALSE);
        }
    }
};
// The formulas of a sheet's part found by a plain pass over its bytes, many times faster than
// expat's: for the first look of every save, which mostly finds nothing. It reads only what it
// can be sure of (UTF-8, each formula inside a cell that names itself, its text plain or with
// the XML escapes) and says so otherwise, for expat to read the part.
class TQuickFormulaReader : public TFormulaBuilder {
public:
    TQuickFormulaReader(const std::string& Xml, TFound Found) : TFormulaBuilder(std::move(Found)), FXml(Xml) {}

    // False where the part is not one it can be sure of.
    bool Run()
    {
        const std::string& x = FXml;
        if (x.size() >= 2 && (x[0] == '\0' || x[1] == '\0' || x[0] == '\xFF' || x[0] == '\xFE'))
            return false;
        if (x.rfind("<?xml", 0) == 0) {
            const size_t end = x.find("?>"), at = x.find("encoding", 0);
            if (at < end) {
                const size_t open = x.find_first_of("\"'", at);
                const std::string enc = open < end ? x.substr(open + 1, x.find(x[open], open + 1) - open - 1) : "";
                if (enc != "UTF-8" && enc != "utf-8" && enc != "UTF8" && enc != "utf8")
                    return false;
            }
        }
        std::string_view lastStart;
        size_t lastAt = 0;
        for (size_t i = x.find('<'); i != std::string::npos; i = x.find('<', i + 1)) {
            const char next = i + 1 < x.size() ? x[i + 1] : '\0';
            if (next == '/')
                continue;
            if (next == '!' || next == '?') {
                const char* close = x.compare(i, 4, "<!--") == 0 ? "-->" : next == '?' ? "?>" : nullptr;
                if (!close)
                    return false; // a document type, or character data marked as such
                i = x.find(close, i);
                if (i == std::string::npos)
                    return false;
                continue;
            }
            size_t end = i + 1;
            while (end < x.size() && !EndsName(x[end]))
                ++end;
            std::string_view name(x.data() + i + 1, end - i - 1);
            if (const size_t colon = name.rfind(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            if (name == "f") {
                if (lastStart != "c" || !Cell(lastAt) || !Formula(end))
                    return false;
                if (FStopped)
                    return true;
            }
            lastStart = name;
            lastAt = end;
        }
        return true;
    }

private:
    const std::string& FXml;
    bool FStopped = false;
    std::vector<std::pair<std::string_view, std::string>> FAttrs; // kept: one allocation for the part

    // As the characters between tags count for it (a NUL ends a name, as nothing else may follow).
    static bool Space(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\0'; }
    static bool EndsName(char C) { return Space(C) || C == '/' || C == '>'; }

    // The attributes of the tag whose name ends at At, into Attrs; the end of the tag, npos where
    // it has none.
    size_t Attributes(size_t At, std::vector<std::pair<std::string_view, std::string>>& Attrs) const
    {
        const std::string& x = FXml;
        for (size_t i = At;;) {
            while (i < x.size() && Space(x[i]))
                ++i;
            if (i >= x.size())
                return std::string::npos;
            if (x[i] == '>' || x[i] == '/')
                return i;
            const size_t nameAt = i;
            while (i < x.size() && !Space(x[i]) && x[i] != '=')
                ++i;
            std::string_view name(x.data() + nameAt, i - nameAt);
            if (const size_t colon = name.rfind(':');
                colon != std::string_view::npos && name.substr(0, colon) != "xmlns")
                name.remove_prefix(colon + 1);
            i = x.find_first_of("\"'", i);
            if (i == std::string::npos)
                return i;
            const size_t close = x.find(x[i], i + 1);
            if (close == std::string::npos)
                return close;
            std::string value;
            if (!Unescaped(std::string_view(x.data() + i + 1, close - i - 1), value))
                return std::string::npos;
            Attrs.emplace_back(name, std::move(value));
            i = close + 1;
        }
    }

    // The cell whose tag's name ends at At, which must name itself.
    bool Cell(size_t At)
    {
        std::vector<std::pair<std::string_view, std::string>>& attrs = FAttrs;
        attrs.clear();
        if (Attributes(At, attrs) == std::string::npos)
            return false;
        for (const auto& [name, value] : attrs)
            if (name == "r") {
                int right = 0, bottom = 0;
                return ParseRange(value, FCol, FRow, right, bottom) && right == FCol && bottom == FRow;
            }
        return false;
    }

    // The formula whose tag's name ends at At.
    bool Formula(size_t At)
    {
        const std::string& x = FXml;
        std::vector<std::pair<std::string_view, std::string>>& attrs = FAttrs;
        attrs.clear();
        const size_t end = Attributes(At, attrs);
        if (end == std::string::npos)
            return false;
        FType.clear();
        FRef.clear();
        FShared.clear();
        FR1.clear();
        FR2.clear();
        FAlways = false;
        FText.clear();
        for (auto& [name, value] : attrs) {
            if (name == "t")
                FType = std::move(value);
            else if (name == "ref")
                FRef = std::move(value);
            else if (name == "si")
                FShared = std::move(value);
            else if (name == "r1")
                FR1 = std::move(value);
            else if (name == "r2")
                FR2 = std::move(value);
            else if (name == "ca")
                FAlways = value == "1" || value == "true";
        }
        if (x[end] == '>') {
            const size_t close = x.find('<', end);
            if (close == std::string::npos || close + 1 >= x.size() || x[close + 1] != '/' ||
                !Unescaped(std::string_view(x.data() + end + 1, close - end - 1), FText))
                return false;
        }
        FStopped = !Built();
        return true;
    }

    // Text with XML's escapes replaced by what they stand for; false for one that is none of them.
    static bool Unescaped(std::string_view Text, std::string& Out)
    {
        Out.clear();
        for (size_t i = 0; i < Text.size(); ++i) {
            if (Text[i] != '&') {
                Out += Text[i];
                continue;
            }
            const size_t semi = Text.find(';', i);
            if (semi == std::string_view::npos)
                return false;
            const std::string_view e = Text.substr(i + 1, semi - i - 1);
            if (e == "amp")
                Out += '&';
            else if (e == "lt")
                Out += '<';
            else if (e == "gt")
                Out += '>';
            else if (e == "quot")
                Out += '"';
            else if (e == "apos")
                Out += '\'';
            else if (e.size() > 1 && e[0] == '#') {
                const bool hex = e[1] == 'x';
                unsigned long cp = 0;
                const auto [p, ec] = std::from_chars(e.data() + (hex ? 2 : 1), e.data() + e.size(), cp, hex ? 16 : 10);
                if (ec != std::errc() || p != e.data() + e.size() || cp > 0x10FFFF)
                    return false;
                if (cp < 0x80)
                    Out += char(cp);
                else if (cp < 0x800) {
                    Out += char(0xC0 | (cp >> 6));
                    Out += char(0x80 | (cp & 0x3F));
                } else if (cp < 0x10000) {
                    Out += char(0xE0 | (cp >> 12));
                    Out += char(0x80 | ((cp >> 6) & 0x3F));
                    Out += char(0x80 | (cp & 0x3F));
                } else {
                    Out += char(0xF0 | (cp >> 18));
                    Out += char(0x80 | ((cp >> 12) & 0x3F));
                    Out += char(0x80 | ((cp >> 6) & 0x3F));
                    Out += char(0x80 | (cp & 0x3F));
                }
            } else
                return false;
            i = semi;
        }
        return true;
    }
};

// A name's references made plain: sheets by index, every relative part spanning its sheet.
struct TSheetRect {
    int First = 0, Last = 0;
    TCellRect Rect;
};
struct TFlatName {
    bool Indirect = false;
    bool Volatile = false, CallsOther = false; // as TScan's, of its formula or a name it reads
    std::vector<TSheetRect> Rects;
};

// The least size a range is read at, from its top left cell: rows and columns, and a length
// along its own way (down a column, along a row, both ways for a single cell or a block).
struct TLeast {
    int Rows = 1, Cols = 1, Length = 1;
};

class TDependence {
public:
    TDependence(const std::vector<TBookSheet>& Sheets, const std::vector<TBookName>& Names, size_t Written,
                const TSheetWrites& Writes)
        : FSheets(Sheets), FNames(Names), FWritten(int(Written)), FWrittenCells(Writes), FChanged(Sheets.size())
    {
        for (size_t i = 0; i < FNames.size(); ++i)
            FNameIndex[Folded(FNames[i].Name)].push_back(i);
    }

    std::vector<TCellList> Run()
    {
        std::vector<TCellList> stale(FSheets.size());
        // Most saves: no formula reads a written cell, and nothing more is needed.
        bool any = false;
        for (size_t s = 0; s < FSheets.size() && !any; ++s) {
            const auto look = [&](const TFormulaCell& F) {
                any = Reads(int(s), F);
                return !any;
            };
            if (FSheets[s].Xml && MayHoldFormulas(*FSheets[s].Xml) && !TQuickFormulaReader(*FSheets[s].Xml, look).Run())
                Read(s, look);
        }
        if (!any)
            return stale;
        std::vector<std::pair<int, TFormulaCell>> formulas;
        for (size_t s = 0; s < FSheets.size(); ++s) {
            const size_t before = formulas.size();
            if (!Read(s, [&](const TFormulaCell& F) {
                    TFormulaCell kept = F;
                    if (!kept.Kept)
                        kept.Kept = std::make_shared<const TScan>(*F.Scan);
                    kept.Scan = kept.Kept.get();
                    formulas.emplace_back(int(s), std::move(kept));
                    return true;
                }))
                formulas.resize(before);
        }
        // To a fixed point; a formula found to depend counts at once, so a column of formulas
        // each reading the one above takes one round.
        std::vector<bool> found(formulas.size());
        for (bool more = true; more;) {
            more = false;
            for (size_t i = 0; i < formulas.size(); ++i) {
                const auto& [s, f] = formulas[i];
                if (found[i] || !Reads(s, f))
                    continue;
                found[i] = more = true;
                for (int r = f.Results.Top; r <= f.Results.Bottom; ++r)
                    for (int c = f.Results.Left; c <= f.Results.Right; ++c) {
                        FChanged[size_t(s)].Add(r, c);
                        stale[size_t(s)].emplace_back(r, c);
                    }
            }
        }
        for (TCellList& cells : stale) {
            std::sort(cells.begin(), cells.end());
            cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        }
        return stale;
    }

private:
    const std::vector<TBookSheet>& FSheets;
    const std::vector<TBookName>& FNames;
    int FWritten;
    TWrittenCells FWrittenCells;
    std::vector<TChangedCells> FChanged;
    std::map<AnsiString, int> FSheetIndex;
    std::map<std::pair<size_t, int>, TFlatName> FFlat;
    std::map<AnsiString, std::vector<size_t>> FNameIndex; // the names by their folded text
    std::vector<size_t> FResolving;

    // The formulas of sheet S, handed to Found. A part not well-formed, which no reader takes,
    // holds none that could be computed or written back.
    bool Read(size_t S, const TFormulaReader::TFound& Found) const
    {
        if (!FSheets[S].Xml || !MayHoldFormulas(*FSheets[S].Xml))
            return true;
        try {
            TFormulaReader(*FSheets[S].Xml, Found).Run();
            return true;
        } catch (const EXmlError&) {
            return false;
        }
    }

    // Whether the part has an element named f at all; a false yes costs only a reading. A part
    // in UTF-16, whose "<f" is "<\0f\0", is read.
    static bool MayHoldFormulas(const std::string& Xml)
    {
        if (Xml.size() >= 2 && (Xml[0] == '\0' || Xml[1] == '\0' || Xml[0] == '\xFE' || Xml[0] == '\xFF'))
            return true;
        for (const char* open : {"<f", ":f"})
            for (size_t at = Xml.find(open); at != std::string::npos; at = Xml.find(open, at + 2)) {
                const char next = at + 2 < Xml.size() ? Xml[at + 2] : '\0';
                if (std::strchr(" \t\r\n>/", next) && next != '\0')
                    return true;
            }
        return false;
    }

    static AnsiString Folded(const AnsiString& S)
    {
        AnsiString r = S;
        for (char& c : r)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return r;
    }

    // The sheet of that name (as the spreadsheet programs match them); -1 for none.
    int SheetOf(const AnsiString& Name)
    {
        const auto it = FSheetIndex.find(Name);
        if (it != FSheetIndex.end())
            return it->second;
        std::vector<AnsiString> names;
        for (const TBookSheet& s : FSheets)
            names.push_back(s.Name);
        return FSheetIndex[Name] = SheetIndex(names, Name);
    }

    // The sheets a reference names, from the formula's sheet Own; false for a sheet the workbook
    // does not have.
    bool SheetsOf(const TRef& Ref, int Own, int& First, int& Last)
    {
        if (Ref.FirstSheet.empty()) {
            First = Last = Own;
            return true;
        }
        First = SheetOf(Ref.FirstSheet);
        Last = SheetOf(Ref.LastSheet);
        if (First < 0 || Last < 0)
            return false;
        if (First > Last)
            std::swap(First, Last);
        return true;
    }

    bool Hits(int First, int Last, const TCellRect& Rect) const
    {
        for (int s = First; s <= Last; ++s)
            if ((s == FWritten && FWrittenCells.Hits(Rect)) || FChanged[size_t(s)].Hits(Rect))
                return true;
        return false;
    }

    // The name Name of the sheet Sheet ("" for the formula's own) that a formula of sheet Own
    // means; -1 for none.
    int NameOf(const AnsiString& Sheet, const AnsiString& Name, int Own)
    {
        int scope = Own;
        if (FNameIndex.empty() || (!Sheet.empty() && (scope = SheetOf(Sheet)) < 0))
            return -1;
        const auto it = FNameIndex.find(Folded(Name));
        if (it == FNameIndex.end())
            return -1;
        int global = -1;
        for (const size_t i : it->second) {
            if (FNames[i].LocalSheet == scope)
                return int(i);
            if (FNames[i].LocalSheet < 0)
                global = int(i);
        }
        return global;
    }
    int NameOf(const TRef& Ref, int Own) { return NameOf(Ref.FirstSheet, Ref.Name, Own); }

    // The sizes (rows, columns) of the reference By of Scan (a name's ranges), in a formula of
    // sheet Own moved by DRow, DCol (a shared formula's cell), into Sizes; false where they are
    // not known (By -1, a name that cannot be resolved or reads what it does not name).
    bool SizesOf(const TScan& Scan, int By, int Own, int DRow, int DCol, std::vector<std::pair<int, int>>& Sizes)
    {
        const TRef* sizer = By >= 0 ? &Scan.Refs[size_t(By)] : nullptr;
        if (!sizer)
            return false;
        if (!sizer->IsName) {
            const TRef moved = DRow || DCol ? FormulaRefs::Shifted(*sizer, DRow, DCol) : *sizer;
            Sizes.emplace_back(moved.Bottom - moved.Top + 1, moved.Right - moved.Left + 1);
            return true;
        }
        const int n = NameOf(*sizer, Own);
        if (n < 0)
            return false;
        const TFlatName& flat = Flat(size_t(n), Own);
        if (flat.Indirect)
            return false;
        for (const TSheetRect& r : flat.Rects)
            Sizes.emplace_back(r.Rect.Bottom - r.Rect.Top + 1, r.Rect.Right - r.Rect.Left + 1);
        return true;
    }

    // The least size a reference of Scan is read at, from its top left cell, in a formula of sheet
    // Own moved by DRow, DCol (a shared formula's cell).
    TLeast LeastSize(const TScan& Scan, const TRef& Ref, int Own, int DRow, int DCol)
    {
        TLeast least;
        std::vector<std::pair<int, int>> sizes;
        for (const int by : Ref.SizedBy) {
            sizes.clear();
            if (!SizesOf(Scan, by, Own, DRow, DCol, sizes))
                return TLeast{FormulaRefs::LastRow, FormulaRefs::LastCol, 1};
            for (const auto& [rows, cols] : sizes) {
                least.Rows = std::max(least.Rows, rows);
                least.Cols = std::max(least.Cols, cols);
            }
        }
        for (const int by : Ref.LengthBy) {
            sizes.clear();
            if (!SizesOf(Scan, by, Own, DRow, DCol, sizes))
                sizes.emplace_back(FormulaRefs::LastRow, FormulaRefs::LastCol);
            for (const auto& [rows, cols] : sizes)
                least.Length = std::max({least.Length, rows, cols});
        }
        return least;
    }

    static TCellRect Grown(TCellRect Rect, const TLeast& Least)
    {
        const bool column = Rect.Left == Rect.Right && Rect.Top < Rect.Bottom;
        const bool row = Rect.Top == Rect.Bottom && Rect.Left < Rect.Right;
        const int rows = std::max(Least.Rows, row ? 1 : Least.Length);
        const int cols = std::max(Least.Cols, column ? 1 : Least.Length);
        Rect.Bottom = std::min(FormulaRefs::LastRow, std::max(Rect.Bottom, Rect.Top + rows - 1));
        Rect.Right = std::min(FormulaRefs::LastCol, std::max(Rect.Right, Rect.Left + cols - 1));
        return Rect;
    }

    // Whether the name N, used by a formula of sheet Own, may read a cell that changed, its
    // ranges read at least at the size Least.
    bool NameHits(size_t N, int Own, const TLeast& Least)
    {
        const TFlatName& flat = Flat(N, Own);
        if (flat.Indirect)
            return true;
        for (const TSheetRect& r : flat.Rects)
            if (Hits(r.First, r.Last, Grown(r.Rect, Least)))
                return true;
        return false;
    }

    const TFlatName& Flat(size_t Name, int Own)
    {
        const auto key = std::make_pair(Name, Own);
        if (const auto it = FFlat.find(key); it != FFlat.end())
            return it->second;
        TFlatName flat;
        if (std::find(FResolving.begin(), FResolving.end(), Name) != FResolving.end())
            flat.Indirect = true; // a name that names itself
        else {
            FResolving.push_back(Name);
            const TScan scan = FormulaRefs::Scan(FNames[Name].Formula);
            flat.Indirect = scan.Indirect;
            flat.Volatile = scan.Volatile;
            flat.CallsOther = scan.CallsOther;
            auto inside = [&](size_t N, const TLeast& Least) {
                const TFlatName& inner = Flat(N, Own);
                flat.Indirect = flat.Indirect || inner.Indirect;
                flat.Volatile = flat.Volatile || inner.Volatile;
                flat.CallsOther = flat.CallsOther || inner.CallsOther;
                for (TSheetRect r : inner.Rects) {
                    r.Rect = Grown(r.Rect, Least);
                    flat.Rects.push_back(r);
                }
            };
            // A name called as a function reads what it names; other calls are functions'.
            for (const AnsiString& call : scan.Calls)
                if (const int n = NameOf("", call, Own); n >= 0)
                    inside(size_t(n), TLeast{});
            for (const TRef& ref : scan.Refs) {
                const TLeast least = LeastSize(scan, ref, Own, 0, 0);
                if (ref.IsName) {
                    const int n = NameOf(ref, Own);
                    if (n < 0)
                        flat.Indirect = true;
                    else
                        inside(size_t(n), least);
                    continue;
                }
                TSheetRect r;
                if (!SheetsOf(ref, Own, r.First, r.Last))
                    continue;
                // A relative part moves with the cell that uses the name: it may be any.
                r.Rect = TCellRect{ref.Left, ref.Top, ref.Right, ref.Bottom};
                if (!ref.AbsLeft || !ref.AbsRight) {
                    r.Rect.Left = 1;
                    r.Rect.Right = FormulaRefs::LastCol;
                }
                if (!ref.AbsTop || !ref.AbsBottom) {
                    r.Rect.Top = 1;
                    r.Rect.Bottom = FormulaRefs::LastRow;
                }
                r.Rect = Grown(r.Rect, least);
                flat.Rects.push_back(r);
            }
            FResolving.pop_back();
            // Each range once: a name reading another twice at each of many levels would hold
            // twice as many at each.
            const auto order = [](const TSheetRect& R) {
                return std::tie(R.First, R.Last, R.Rect.Left, R.Rect.Top, R.Rect.Right, R.Rect.Bottom);
            };
            std::sort(flat.Rects.begin(), flat.Rects.end(),
                      [&](const TSheetRect& A, const TSheetRect& B) { return order(A) < order(B); });
            flat.Rects.erase(
                std::unique(flat.Rects.begin(), flat.Rects.end(),
                            [&](const TSheetRect& A, const TSheetRect& B) { return order(A) == order(B); }),
                flat.Rects.end());
        }
        return FFlat[key] = std::move(flat);
    }

    // Whether a formula of sheet Own whose text Scan gives calls, itself or through the names it
    // reads, a function that changes by itself, and no user's function that may be what does.
    bool OnlyChangesByItself(const TScan& Scan, int Own)
    {
        bool changes = Scan.Volatile, other = Scan.CallsOther;
        auto named = [&](int N) {
            if (N < 0)
                return;
            const TFlatName& flat = Flat(size_t(N), Own);
            changes = changes || flat.Volatile;
            other = other || flat.CallsOther;
        };
        for (const AnsiString& call : Scan.Calls)
            named(NameOf("", call, Own));
        for (const TRef& ref : Scan.Refs)
            if (ref.IsName)
                named(NameOf(ref, Own));
        return changes && !other;
    }

    // Whether the formula F of sheet Own may read a cell that changed.
    bool Reads(int Own, const TFormulaCell& F)
    {
        const TScan& scan = *F.Scan;
        if (scan.Indirect)
            return true;
        // Marked to be computed whenever anything is: for a function that changes by itself, where
        // the formula or a name it reads shows one and no user's function that may be the one,
        // else for one that may read anything.
        if (F.Always && !OnlyChangesByItself(scan, Own))
            return true;
        for (const AnsiString& call : scan.Calls)
            if (const int n = NameOf("", call, Own); n >= 0 && NameHits(size_t(n), Own, TLeast{}))
                return true;
        for (const TRef& ref : scan.Refs) {
            const TLeast least =
                ref.SizedBy.empty() && ref.LengthBy.empty() ? TLeast{} : LeastSize(scan, ref, Own, F.DRow, F.DCol);
            if (ref.IsName) {
                const int n = NameOf(ref, Own);
                if (n < 0 || NameHits(size_t(n), Own, least))
                    return true; // a name that cannot be resolved reads anything
                continue;
            }
            int first = 0, last = 0;
            if (!SheetsOf(ref, Own, first, last))
                continue; // #REF! whatever changes
            const TRef moved = F.DRow || F.DCol ? FormulaRefs::Shifted(ref, F.DRow, F.DCol) : ref;
            if (Hits(first, last, Grown(TCellRect{moved.Left, moved.Top, moved.Right, moved.Bottom}, least)))
                return true;
        }
        return false;
    }
};

} // namespace

std::vector<TCellList> StaleResultCells(const std::vector<TBookSheet>& Sheets, const std::vector<TBookName>& Names,
                                        size_t Written, const TSheetWrites& Writes)
{
    return TDependence(Sheets, Names, Written, Writes).Run();
}

} // namespace XlsxPackage
