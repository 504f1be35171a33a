// A formula's references read by one pass over its text: strings, errors and array constants are
// stepped over, words are told apart by what follows them ("(" a function, "!" a sheet, ":" a
// range) and by their shape (a cell, a column, a row, a name).
#include "platform/office/FormulaRefs_p.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/office/FormulaFunctions_p.h"

namespace FormulaRefs {

namespace {

// Functions whose result reads cells their arguments do not name: their formulas are always
// recomputed. So are INDIRECT's and OFFSET's, but where their arguments name the cells outright.
constexpr std::string_view kIndirect[] = {"CELL", "INFO", "GETPIVOTDATA"};
// Functions whose result changes without any cell changing: they read no cell, and their
// formulas depend on the written cells only through what else they read.
constexpr std::string_view kVolatile[] = {"NOW", "TODAY", "RAND", "RANDBETWEEN", "RANDARRAY"};
// Functions that take a range argument at the size of another: SUMIF and AVERAGEIF their sum
// range (the third) at the criteria range's (the first); the ...IFS functions, whose ranges are
// meant to be alike, are taken as reading each at the size of any other.
constexpr std::string_view kSizedAsFirst[] = {"SUMIF", "AVERAGEIF"};
constexpr std::string_view kRangesAtOddPlaces[] = {"SUMIFS", "AVERAGEIFS", "MAXIFS", "MINIFS"};
constexpr std::string_view kRangesAtEvenPlaces[] = {"COUNTIFS"};
// LOOKUP reads its result vector (the third argument) at its lookup vector's (the second's)
// length, whatever its written size.
constexpr std::string_view kLookup = "LOOKUP";

template <size_t N>
bool Among(const std::string_view (&List)[N], std::string_view Name)
{
    return std::find(std::begin(List), std::end(List), Name) != std::end(List);
}

bool WordChar(char C)
{
    const unsigned char c = static_cast<unsigned char>(C);
    return std::isalnum(c) || c == '_' || c == '.' || c == '\\' || c == '?' || c == '$' || c >= 0x80;
}

AnsiString Upper(std::string_view S)
{
    AnsiString r(S);
    for (char& c : r)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool StartsWith(std::string_view S, std::string_view Prefix)
{
    return S.size() >= Prefix.size() && std::equal(Prefix.begin(), Prefix.end(), S.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

// One part of a reference: a cell ("$B$3"), a column ("B") or a row ("3").
struct TPart {
    enum TKind { pkNone, pkCell, pkColumn, pkRow } Kind = pkNone;
    int Col = 0, Row = 0;
    bool AbsCol = false, AbsRow = false;
};

TPart PartOf(std::string_view W)
{
    TPart p;
    size_t i = 0;
    bool absCol = false;
    if (i < W.size() && W[i] == '$') {
        absCol = true;
        ++i;
    }
    const size_t letters = i;
    long col = 0;
    while (i < W.size() && std::isalpha(static_cast<unsigned char>(W[i])) && i - letters < 4)
        col = col * 26 + (std::toupper(static_cast<unsigned char>(W[i++])) - 'A' + 1);
    const size_t nLetters = i - letters;
    bool absRow = false;
    if (i < W.size() && W[i] == '$') {
        absRow = true;
        ++i;
    }
    const size_t digits = i;
    long row = 0;
    while (i < W.size() && std::isdigit(static_cast<unsigned char>(W[i])) && i - digits < 8)
        row = row * 10 + (W[i++] - '0');
    const size_t nDigits = i - digits;
    if (i != W.size())
        return p;
    if (nLetters >= 1 && nLetters <= 3 && col <= LastCol && nDigits >= 1 && row >= 1 && row <= LastRow)
        return TPart{TPart::pkCell, int(col), int(row), absCol, absRow};
    if (nLetters >= 1 && nLetters <= 3 && col <= LastCol && nDigits == 0 && !absRow)
        return TPart{TPart::pkColumn, int(col), 0, absCol, false};
    // A row's "$" stands where a column's would.
    if (nLetters == 0 && !absRow && nDigits >= 1 && row >= 1 && row <= LastRow)
        return TPart{TPart::pkRow, 0, int(row), false, absCol};
    return p;
}

class TScanner {
public:
    explicit TScanner(std::string_view Text) : F(Text) {}

    TScan Run()
    {
        if (!F.empty() && F[0] == '=')
            ++I;
        while (I < F.size())
            Step();
        // An INDIRECT or OFFSET left open names nothing it can be sure of.
        for (const TCall& call : FCalls)
            if (call.Function == "INDIRECT" || call.Function == "OFFSET")
                FScan.Indirect = true;
        return std::move(FScan);
    }

private:
    // An argument of a call under way: its text, and the references found in it.
    struct TArg {
        size_t From = 0, To = 0;
        size_t FirstRef = 0, EndRef = 0;
    };
    // A function's parentheses (or plain ones, Function ""), with their arguments so far.
    struct TCall {
        AnsiString Function;
        std::vector<TArg> Args;
    };

    std::string_view F;
    size_t I = 0;
    TScan FScan;
    std::vector<TCall> FCalls;

    char At(size_t K) const { return K < F.size() ? F[K] : '\0'; }

    void SkipString()
    {
        for (++I; I < F.size(); ++I)
            if (F[I] == '"') {
                if (At(I + 1) != '"')
                    break;
                ++I;
            }
        ++I;
    }

    // Brackets of a structured reference, nested ones within.
    void SkipBrackets()
    {
        int depth = 0;
        for (; I < F.size(); ++I) {
            if (F[I] == '[')
                ++depth;
            else if (F[I] == ']' && --depth == 0) {
                ++I;
                return;
            } else if (F[I] == '\'' && I + 1 < F.size())
                ++I; // an escaped special character of a column's name
        }
    }

    std::string_view Word()
    {
        const size_t start = I;
        while (I < F.size() && WordChar(F[I]))
            ++I;
        return F.substr(start, I - start);
    }

    // A quoted sheet name's text ('' for a quote), I past its closing quote.
    AnsiString Quoted()
    {
        AnsiString s;
        for (++I; I < F.size(); ++I) {
            if (F[I] == '\'') {
                if (At(I + 1) != '\'') {
                    ++I;
                    return s;
                }
                ++I;
            }
            s += F[I];
        }
        FScan.Indirect = true; // not closed
        return s;
    }

    void Step()
    {
        const char c = F[I];
        if (c == '"')
            SkipString();
        else if (c == '#')
            SkipError();
        else if (c == '{')
            SkipArray();
        else if (c == '\'') {
            AnsiString sheets = Quoted();
            AfterSheets(sheets);
        } else if (c == '[') {
            // "[1]Sheet1!A1", "[1]!Name": another workbook's, but "[0]", which is this one's; any
            // other is a structured reference.
            const size_t close = F.find(']', I);
            const std::string_view inside =
                close == std::string_view::npos ? F.substr(I + 1) : F.substr(I + 1, close - I - 1);
            if (inside == "0" && close != std::string_view::npos) {
                I = close + 1;
                if (At(I) == '!')
                    ++I;
            } else if (close != std::string_view::npos && !inside.empty() &&
                       std::all_of(inside.begin(), inside.end(),
                                   [](char d) { return std::isdigit(static_cast<unsigned char>(d)); })) {
                I = close + 1;
                SkipExternal();
            } else {
                FScan.Indirect = true;
                SkipBrackets();
            }
        } else if (WordChar(c))
            WordAt();
        else {
            // A range whose end something other than a reference gives ("A1:INDEX(...)").
            if (c == ':')
                FScan.Indirect = true;
            else if (c == '(')
                Open("");
            else if (c == ',')
                NextArgument();
            else if (c == ')')
                Close();
            ++I;
        }
    }

    void SkipError()
    {
        for (++I; I < F.size() && (std::isalnum(static_cast<unsigned char>(F[I])) || F[I] == '/' || F[I] == '_'); ++I) {
        }
        if (I < F.size() && (F[I] == '!' || F[I] == '?'))
            ++I;
    }

    void SkipArray()
    {
        while (I < F.size() && F[I] != '}') {
            if (F[I] == '"')
                SkipString();
            else
                ++I;
        }
        ++I;
    }

    // What follows another workbook's prefix: a sheet and reference, or a name.
    void SkipExternal()
    {
        if (At(I) == '\'')
            Quoted();
        else
            Word();
        if (At(I) == ':') { // a 3-D reference's last sheet
            ++I;
            Word();
        }
        if (At(I) == '!') {
            ++I;
            Word();
            if (At(I) == ':') {
                ++I;
                Word();
            }
        }
    }

    // What follows a sheet prefix's text (I at its "!", or past a quoted one).
    void AfterSheets(const AnsiString& Sheets)
    {
        if (Sheets.rfind("[0]", 0) == 0) { // '[0]Run'!A1: this workbook's
            AfterSheets(Sheets.substr(3));
            return;
        }
        if (At(I) != '!') {
            FScan.Indirect = true;
            return;
        }
        ++I;
        if (!Sheets.empty() && Sheets[0] == '[') {
            // '[1]Sheet 1'!A1: another workbook's.
            Word();
            if (At(I) == ':') {
                ++I;
                Word();
            }
            return;
        }
        const size_t colon = Sheets.find(':');
        const AnsiString first = colon == AnsiString::npos ? Sheets : Sheets.substr(0, colon);
        const AnsiString last = colon == AnsiString::npos ? Sheets : Sheets.substr(colon + 1);
        if (At(I) == '#') { // Sheet1!#REF!
            SkipError();
            return;
        }
        const std::string_view w = Word();
        if (w.empty()) {
            FScan.Indirect = true;
            return;
        }
        Reference(w, first, last);
    }

    // A word not followed by "(", "!" or "[": a reference, a range, a name or a constant.
    void Reference(std::string_view W, const AnsiString& First, const AnsiString& Last)
    {
        const TPart a = PartOf(W);
        if (At(I) == ':' && a.Kind != TPart::pkNone) {
            const size_t save = I++;
            std::string_view w2 = Word();
            // "Sheet1!A1:Sheet1!B2": the second part's sheet is the first's.
            if (At(I) == '!') {
                ++I;
                w2 = Word();
            }
            const TPart b = PartOf(w2);
            if (b.Kind == a.Kind) {
                Add(a, b, First, Last);
                return;
            }
            // No range of two alike parts: the ":" that follows is read as one whose end is not told.
            I = save;
        }
        if (a.Kind == TPart::pkCell) {
            Add(a, a, First, Last);
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(W[0])))
            return; // a number
        const AnsiString upper = Upper(W);
        if (upper == "TRUE" || upper == "FALSE" || StartsWith(W, "_xlpm."))
            return; // a constant, or a parameter of LET or LAMBDA
        if (W.find('$') != std::string_view::npos) {
            FScan.Indirect = true;
            return;
        }
        TRef r;
        r.IsName = true;
        r.FirstSheet = First;
        r.LastSheet = Last;
        r.Name = AnsiString(W);
        FScan.Refs.push_back(std::move(r));
    }

    void Add(const TPart& A, const TPart& B, const AnsiString& First, const AnsiString& Last)
    {
        TRef r;
        r.FirstSheet = First;
        r.LastSheet = Last;
        if (A.Kind == TPart::pkRow) {
            r.Left = 1;
            r.Right = LastCol;
            r.AbsLeft = r.AbsRight = true;
        } else {
            r.Left = std::min(A.Col, B.Col);
            r.Right = std::max(A.Col, B.Col);
            r.AbsLeft = A.Col <= B.Col ? A.AbsCol : B.AbsCol;
            r.AbsRight = A.Col <= B.Col ? B.AbsCol : A.AbsCol;
        }
        if (A.Kind == TPart::pkColumn) {
            r.Top = 1;
            r.Bottom = LastRow;
            r.AbsTop = r.AbsBottom = true;
        } else {
            r.Top = std::min(A.Row, B.Row);
            r.Bottom = std::max(A.Row, B.Row);
            r.AbsTop = A.Row <= B.Row ? A.AbsRow : B.AbsRow;
            r.AbsBottom = A.Row <= B.Row ? B.AbsRow : A.AbsRow;
        }
        FScan.Refs.push_back(std::move(r));
    }

    // Parentheses opened at I: a call of Function, or plain ones ("").
    void Open(const AnsiString& Function) { FCalls.push_back(TCall{Function, {TArg{I + 1, 0, FScan.Refs.size(), 0}}}); }

    // The argument under way ended at I.
    void EndArgument()
    {
        TArg& a = FCalls.back().Args.back();
        a.To = I;
        a.EndRef = FScan.Refs.size();
    }

    void NextArgument()
    {
        if (FCalls.empty())
            return;
        EndArgument();
        FCalls.back().Args.push_back(TArg{I + 1, 0, FScan.Refs.size(), 0});
    }

    void Close()
    {
        if (FCalls.empty())
            return;
        EndArgument();
        const TCall call = std::move(FCalls.back());
        FCalls.pop_back();
        Called(call);
    }

    std::string_view Text(const TArg& Arg) const
    {
        std::string_view t = F.substr(Arg.From, Arg.To - Arg.From);
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front())))
            t.remove_prefix(1);
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
            t.remove_suffix(1);
        return t;
    }

    // The reference an argument is, as its whole text; -1 where it is anything else.
    int Lone(const TArg& Arg) const
    {
        if (Arg.EndRef != Arg.FirstRef + 1)
            return -1;
        bool quoted = false;
        for (const char c : Text(Arg)) {
            if (c == '\'')
                quoted = !quoted;
            else if (!quoted && (std::isspace(static_cast<unsigned char>(c)) || std::strchr("+-*/&^=<>(),%{}\"", c)))
                return -1;
        }
        return int(Arg.FirstRef);
    }

    // A whole number the argument's text is; Empty where it has none.
    bool Whole(const TArg& Arg, long& Value, long Empty) const
    {
        std::string_view t = Text(Arg);
        Value = Empty;
        if (t.empty())
            return true;
        const bool minus = t[0] == '-';
        if (t[0] == '-' || t[0] == '+')
            t.remove_prefix(1);
        if (t.empty() || t.size() > 7 ||
            !std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        Value = std::stol(std::string(t)) * (minus ? -1 : 1);
        return true;
    }

    // What a call that has ended reads beyond its arguments' references.
    void Called(const TCall& Call)
    {
        const std::vector<TArg>& a = Call.Args;
        auto sized = [&](const TArg& Arg, int By) {
            for (size_t r = Arg.FirstRef; r < Arg.EndRef; ++r)
                FScan.Refs[r].SizedBy.push_back(By);
        };
        if (Call.Function == kLookup) {
            if (a.size() >= 3)
                for (size_t r = a[2].FirstRef; r < a[2].EndRef; ++r)
                    FScan.Refs[r].LengthBy.push_back(Lone(a[1]));
        } else if (Among(kSizedAsFirst, Call.Function)) {
            if (a.size() >= 3)
                sized(a[2], Lone(a[0]));
        } else if (Among(kRangesAtOddPlaces, Call.Function) || Among(kRangesAtEvenPlaces, Call.Function)) {
            const size_t odd = Among(kRangesAtOddPlaces, Call.Function) ? 1 : 0;
            for (size_t x = 0; x < a.size(); ++x)
                for (size_t y = 0; y < a.size(); ++y)
                    if (x != y && (x == 0 || x % 2 == odd) && (y == 0 || y % 2 == odd))
                        sized(a[y], Lone(a[x]));
        } else if (Call.Function == "OFFSET")
            FScan.Indirect = FScan.Indirect || !Offset(a);
        else if (Call.Function == "INDIRECT")
            FScan.Indirect = FScan.Indirect || !Indirectly(a);
    }

    // OFFSET of a reference by numbers: the reference made the cells it gives.
    bool Offset(const std::vector<TArg>& A)
    {
        long rows = 0, cols = 0, height = 0, width = 0;
        const int base = A.size() >= 3 && A.size() <= 5 ? Lone(A[0]) : -1;
        if (base < 0 || FScan.Refs[size_t(base)].IsName || !Whole(A[1], rows, 0) || !Whole(A[2], cols, 0) ||
            (A.size() > 3 && !Whole(A[3], height, 0)) || (A.size() > 4 && !Whole(A[4], width, 0)) || height < 0 ||
            width < 0)
            return false;
        TRef& r = FScan.Refs[size_t(base)];
        // A size kept from a range whose ends move apart in a shared formula's cells is not known.
        if ((height == 0 && r.AbsTop != r.AbsBottom) || (width == 0 && r.AbsLeft != r.AbsRight))
            return false;
        if (height == 0)
            height = r.Bottom - r.Top + 1;
        if (width == 0)
            width = r.Right - r.Left + 1;
        const long top = r.Top + rows, left = r.Left + cols;
        if (top < 1 || left < 1 || top + height - 1 > LastRow || left + width - 1 > LastCol)
            return false;
        r.Top = int(top);
        r.Left = int(left);
        r.Bottom = int(top + height - 1);
        r.Right = int(left + width - 1);
        r.AbsBottom = r.AbsTop;
        r.AbsRight = r.AbsLeft;
        return true;
    }

    // INDIRECT of one text that is a reference in the A1 style: the cells it names, fixed.
    bool Indirectly(const std::vector<TArg>& A)
    {
        if (A.empty() || A.size() > 2)
            return false;
        if (A.size() == 2) {
            const AnsiString style = Upper(Text(A[1]));
            if (style != "TRUE" && style != "1")
                return false;
        }
        const std::string_view t = Text(A[0]);
        if (t.size() < 2 || t.front() != '"' || t.back() != '"' || A[0].EndRef != A[0].FirstRef)
            return false;
        AnsiString text;
        for (size_t i = 1; i + 1 < t.size(); ++i) {
            if (t[i] == '"' && (i + 2 >= t.size() || t[++i] != '"'))
                return false; // more than one text
            text += t[i];
        }
        if (text.empty() || text[0] == '=')
            return false;
        TScan named = TScanner(text).Run();
        if (named.Indirect || named.Refs.size() != 1 || !named.Calls.empty())
            return false;
        TRef r = std::move(named.Refs[0]);
        r.AbsLeft = r.AbsTop = r.AbsRight = r.AbsBottom = true;
        FScan.Refs.push_back(std::move(r));
        return true;
    }

    void WordAt()
    {
        const std::string_view w = Word();
        const char next = At(I);
        if (next == '(') {
            std::string_view name = w;
            bool prefixed = StartsWith(w, "_xll.");
            for (std::string_view prefix : {"_xlfn.", "_xlws."})
                if (StartsWith(name, prefix)) {
                    name.remove_prefix(prefix.size());
                    prefixed = true;
                }
            const AnsiString upper = Upper(name);
            if (StartsWith(w, "_xll.") || Among(kIndirect, upper))
                FScan.Indirect = true;
            FScan.Volatile = FScan.Volatile || Among(kVolatile, upper);
            // A prefix marks a function the file format knows; a name may be called without one.
            if (!prefixed) {
                FScan.Calls.emplace_back(w);
                FScan.CallsOther = FScan.CallsOther || !BuiltInFunction(upper);
            }
            Open(upper);
            ++I;
            return;
        }
        if (next == '[') { // Table1[Column]
            FScan.Indirect = true;
            SkipBrackets();
            return;
        }
        if (next == '!') {
            AfterSheets(AnsiString(w));
            return;
        }
        // Sheet1:Sheet3!A1, unquoted.
        if (next == ':' && PartOf(w).Kind == TPart::pkNone && !std::isdigit(static_cast<unsigned char>(w[0]))) {
            const size_t save = I++;
            const std::string_view w2 = Word();
            if (At(I) == '!') {
                AfterSheets(AnsiString(w) + ":" + AnsiString(w2));
                return;
            }
            I = save;
        }
        Reference(w, "", "");
    }
};

int Moved(int V, int By, bool Abs, int Last) { return Abs ? V : std::clamp(V + By, 1, Last); }

} // namespace

TScan Scan(std::string_view Formula) { return TScanner(Formula).Run(); }

TRef Shifted(const TRef& Ref, int Rows, int Cols)
{
    if (Ref.IsName)
        return Ref;
    TRef r = Ref;
    r.Left = Moved(Ref.Left, Cols, Ref.AbsLeft, LastCol);
    r.Right = Moved(Ref.Right, Cols, Ref.AbsRight, LastCol);
    r.Top = Moved(Ref.Top, Rows, Ref.AbsTop, LastRow);
    r.Bottom = Moved(Ref.Bottom, Rows, Ref.AbsBottom, LastRow);
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    return r;
}

} // namespace FormulaRefs
