// Number format codes: which of them show dates and elapsed times, and the text of an
// elapsed time as the spreadsheet program shows it.
#include "platform/office/NumberFormat_p.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

namespace NumberFormat {

namespace {

char Lower(char C) { return char(std::tolower(static_cast<unsigned char>(C))); }

// One piece of a format section: a literal text, a bracketed part or a run of code letters.
struct TPiece {
    enum TKind { pkLiteral, pkBracket, pkCode } Kind;
    AnsiString Text;
};

// The pieces of the first section of Code (up to an unquoted ";"), or of the second when
// Second is set and there is one. Quoted texts and escaped characters are literals; the
// character after "_" (a space of its width) is a space and the one after "*" (a fill) is
// left out.
std::vector<TPiece> Pieces(const AnsiString& Code, bool Second, bool& Found)
{
    std::vector<TPiece> out;
    int section = 0;
    Found = !Second;
    for (size_t i = 0; i < Code.size(); ++i) {
        const char c = Code[i];
        TPiece piece{TPiece::pkLiteral, ""};
        if (c == ';') {
            if (++section > (Second ? 1 : 0))
                break;
            Found = true;
            continue;
        }
        if (c == '"') {
            const size_t end = Code.find('"', i + 1);
            piece.Text = Code.substr(i + 1, (end == AnsiString::npos ? Code.size() : end) - i - 1);
            i = end == AnsiString::npos ? Code.size() : end;
        } else if ((c == '\\' || c == '_' || c == '*') && i + 1 < Code.size()) {
            ++i;
            piece.Text = c == '\\' ? AnsiString(1, Code[i]) : c == '_' ? AnsiString(" ") : AnsiString();
        } else if (c == '[') {
            const size_t end = Code.find(']', i + 1);
            piece = {TPiece::pkBracket, Code.substr(i + 1, (end == AnsiString::npos ? Code.size() : end) - i - 1)};
            i = end == AnsiString::npos ? Code.size() : end;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            // A run of one letter ("hh", "mmm"); "AM/PM" and "A/P" are kept together as a literal.
            size_t n = 1;
            while (i + n < Code.size() && Lower(Code[i + n]) == Lower(c))
                ++n;
            piece = {TPiece::pkCode, Code.substr(i, n)};
            i += n - 1;
        } else
            piece.Text = AnsiString(1, c);
        if (section == (Second ? 1 : 0))
            out.push_back(piece);
    }
    return out;
}

// A bracket of only one of h, m or s: an elapsed-time unit.
bool ElapsedBracket(const AnsiString& Text)
{
    if (Text.empty())
        return false;
    const char u = Lower(Text[0]);
    if (u != 'h' && u != 'm' && u != 's')
        return false;
    for (char c : Text)
        if (Lower(c) != u)
            return false;
    return true;
}

} // namespace

TShows Classify(const AnsiString& Code)
{
    bool found = false;
    TShows shows = fsNumber;
    for (const TPiece& p : Pieces(Code, false, found)) {
        if (p.Kind == TPiece::pkBracket && ElapsedBracket(p.Text))
            return fsElapsed;
        if (p.Kind == TPiece::pkCode) {
            const char c = Lower(p.Text[0]);
            if (c == 'y' || c == 'd' || c == 'm' || c == 'h' || c == 's')
                shows = fsDate;
        }
    }
    return shows;
}

bool ElapsedText(double Days, const AnsiString& Code, AnsiString& Text)
{
    if (!(std::fabs(Days) <= MaxDays))
        return false;
    // A section of its own for negative times shows them without a sign.
    bool second = false;
    std::vector<TPiece> pieces = Pieces(Code, Days < 0, second);
    const bool sign = Days < 0 && !second;
    if (sign)
        pieces = Pieces(Code, false, second);
    auto isUnit = [](const TPiece& p) {
        return p.Kind == TPiece::pkCode || (p.Kind == TPiece::pkBracket && ElapsedBracket(p.Text));
    };
    auto isZero = [](const TPiece& p) { return p.Kind == TPiece::pkLiteral && p.Text == "0"; };
    // The units shown, and the decimals of the seconds ("ss.00").
    bool hours = false, minutes = false;
    int decimals = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const char c = isUnit(pieces[i]) ? Lower(pieces[i].Text[0]) : 0;
        hours |= c == 'h';
        minutes |= c == 'm';
        if (c == 's' && i + 1 < pieces.size() && pieces[i + 1].Text == ".")
            for (size_t k = i + 2; k < pieces.size() && isZero(pieces[k]); ++k)
                ++decimals;
    }
    decimals = std::min(decimals, 3);
    // Seconds are rounded to what is shown of them; the larger units are whole ones.
    long long scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    const long long ticks = std::llround(std::fabs(Days) * 86400.0 * double(scale));
    const long long total = ticks / scale;
    AnsiString out = sign ? "-" : "";
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TPiece& p = pieces[i];
        if (!isUnit(p)) {
            if (p.Kind == TPiece::pkLiteral)
                out += p.Text; // a bracket that is no unit is a colour or a condition
            continue;
        }
        const char c = Lower(p.Text[0]);
        long long v = 0;
        if (c == 'h')
            v = total / 3600;
        else if (c == 'm')
            v = hours ? total / 60 % 60 : total / 60;
        else if (c == 's')
            v = hours || minutes ? total % 60 : total;
        else {
            out += p.Text; // a letter that is no unit of time
            continue;
        }
        AnsiString digits = std::to_string(v);
        if (p.Text.size() >= 2 && digits.size() < 2)
            digits.insert(digits.begin(), '0');
        out += digits;
        if (c == 's' && decimals > 0 && i + 1 < pieces.size() && pieces[i + 1].Text == ".") {
            out += "." + std::to_string(ticks % scale + scale).substr(1);
            i += 1;
            while (i + 1 < pieces.size() && isZero(pieces[i + 1]))
                ++i;
        }
    }
    Text = out;
    return true;
}

AnsiString BuiltInCode(int Id)
{
    switch (Id) {
    case 14: return "mm-dd-yy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yy h:mm";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    default: return "";
    }
}

} // namespace NumberFormat
