// Cell texts as .xlsx parts carry them: characters XML cannot hold are written as
// "_xHHHH_", so a text that holds such a sequence itself has its "_" written as "_x005F_".
#include <cctype>
#include <cstdlib>

#include "platform/core/CodePages.h"
#include "platform/office/XlsxPackage_p.h"

namespace XlsxPackage {

namespace {

// Whether S holds "_xHHHH_" at At; Code is then the four hex digits' value.
bool EscapeAt(const AnsiString& S, size_t At, unsigned& Code)
{
    if (At + 7 > S.size() || S[At] != '_' || S[At + 1] != 'x' || S[At + 6] != '_')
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

AnsiString EscapeText(const AnsiString& Text, TEscapeControls Controls)
{
    // Bytes that are not UTF-8 would leave the document not well-formed.
    const AnsiString S = Controls == TEscapeControls::None ? Text : WellFormedUtf8(Text);
    AnsiString out;
    out.reserve(S.size());
    for (size_t i = 0; i < S.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(S[i]);
        unsigned code = 0;
        if (c == '_' && EscapeAt(S, i, code))
            out += "_x005F";
        if (Controls == TEscapeControls::None)
            out += char(c);
        else if (c < 0x20 && c != '\t' && c != '\n' && (c != '\r' || Controls == TEscapeControls::ForbiddenAndCr))
            out += Hex4(c);
        else if (c == 0xEF && S.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < S.size() &&
                 (S[i + 2] == '\xBE' || S[i + 2] == '\xBF')) {
            out += Hex4(S[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF); // the two non-characters
            i += 2;
        } else
            out += char(c);
    }
    return out;
}

bool XmlCarries(const AnsiString& S)
{
    for (size_t i = 0; i < S.size(); ++i)
        if (static_cast<unsigned char>(S[i]) < 0x20 ||
            (S.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < S.size() && (S[i + 2] == '\xBE' || S[i + 2] == '\xBF')))
            return false;
    return true;
}

size_t TextLength(const AnsiString& S)
{
    size_t n = 0;
    for (char ch : S)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace XlsxPackage
