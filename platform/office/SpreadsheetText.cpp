// Cell texts as .xlsx parts carry them: characters XML cannot hold are written as
// "_xHHHH_", so a "_" of the text that would be read as the start of one has it written as
// "_x005F_": before "xHHHH_", and before "xHHHH" and a character written as an escape.
#include <cctype>
#include <cstdlib>

#include "platform/core/CodePages.h"
#include "platform/office/XlsxPackage_p.h"

namespace XlsxPackage {

namespace {

// Whether S holds "_xHHHH" at At and a character after it; Code is then the four hex digits' value.
bool HexAt(const AnsiString& S, size_t At, unsigned& Code)
{
    if (At + 7 > S.size() || S[At] != '_' || S[At + 1] != 'x')
        return false;
    Code = 0;
    for (size_t i = At + 2; i < At + 6; ++i) {
        const char c = S[i];
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        Code = Code * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return true;
}

// Whether S holds "_xHHHH_" at At; Code is then the four hex digits' value.
bool EscapeAt(const AnsiString& S, size_t At, unsigned& Code) { return HexAt(S, At, Code) && S[At + 6] == '_'; }

AnsiString Hex4(unsigned Code)
{
    static const char digits[] = "0123456789ABCDEF";
    AnsiString s = "_x";
    for (int shift = 12; shift >= 0; shift -= 4)
        s += digits[(Code >> shift) & 0xF];
    return s + "_";
}

} // namespace

AnsiString UnescapeText(const AnsiString& S)
{
    if (S.find("_x") == AnsiString::npos)
        return S;
    AnsiString out;
    out.reserve(S.size());
    for (size_t i = 0; i < S.size();) {
        unsigned code = 0;
        if (!EscapeAt(S, i, code)) {
            out += S[i++];
            continue;
        }
        unsigned low = 0;
        if (code >= 0xD800 && code < 0xDC00 && EscapeAt(S, i + 7, low) && low >= 0xDC00 && low < 0xE000) {
            AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
            i += 14;
        } else if (code >= 0xD800 && code < 0xE000)
            out += S[i++]; // half a pair names no character: kept as written
        else if (code == 0) {
            out += '\0'; // NUL has no UTF-8 form of its own
            i += 7;
        }
        else {
            AppendUtf8(out, code);
            i += 7;
        }
    }
    return out;
}

namespace {

// Whether the character at At is one XML cannot hold: a control but tab, LF and CR (CR too when
// asked), U+FFFE, U+FFFF.
bool Forbidden(const AnsiString& S, size_t At, bool Cr)
{
    const unsigned char c = static_cast<unsigned char>(S[At]);
    if (c < 0x20)
        return c != '\t' && c != '\n' && (c != '\r' || Cr);
    return c == 0xEF && S.compare(At, 2, "\xEF\xBF") == 0 && At + 2 < S.size() &&
           (S[At + 2] == '\xBE' || S[At + 2] == '\xBF');
}

// Whether the "_" at At would be read as the start of an escape once written: "xHHHH" follows
// it, and then a "_" or a character that is written as an escape (starting with "_").
bool ReadAsEscape(const AnsiString& S, size_t At, bool Cr)
{
    unsigned code = 0;
    return HexAt(S, At, code) && (S[At + 6] == '_' || Forbidden(S, At + 6, Cr));
}

} // namespace

AnsiString EscapeText(const AnsiString& Text, TEscapeControls Controls)
{
    // Bytes that are not UTF-8 would leave the document not well-formed.
    const AnsiString S = Controls == TEscapeControls::None ? Text : WellFormedUtf8(Text);
    const bool cr = Controls == TEscapeControls::ForbiddenAndCr;
    AnsiString out;
    out.reserve(S.size());
    for (size_t i = 0; i < S.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(S[i]);
        if (c == '_' && ReadAsEscape(S, i, cr))
            out += "_x005F";
        if (Controls == TEscapeControls::None || !Forbidden(S, i, cr))
            out += char(c);
        else if (c < 0x20)
            out += Hex4(c);
        else {
            out += Hex4(S[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF); // the two non-characters
            i += 2;
        }
    }
    return out;
}

bool XmlCarries(const AnsiString& S)
{
    for (size_t i = 0; i < S.size(); ++i)
        if (static_cast<unsigned char>(S[i]) < 0x20 || Forbidden(S, i, true))
            return false;
    return true;
}

size_t Utf16Length(const AnsiString& S)
{
    // Counted as written: bytes that are not UTF-8 go out as their Windows-1252 characters.
    if (!IsValidUtf8(S))
        return Utf16Length(WellFormedUtf8(S));
    size_t n = 0;
    for (char ch : S) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80)
            n += c >= 0xF0 ? 2 : 1; // a character past U+FFFF is a surrogate pair
    }
    return n;
}

} // namespace XlsxPackage
