/*
 * Converts text between UTF-8, three single-byte code pages and UTF-16 by taking each character
 * through a char32_t code point. DecodeUtf8 and CharToByte lead from UTF-8 to a code page,
 * ByteToChar and AppendUtf8 lead back, and the functions for whole texts are built on these.
 * DecodeMarkedText picks a file's encoding from its leading bytes or, without a mark, from whether
 * the bytes are valid UTF-8, and reports it as a TTextMark. Handing that mark to EncodeMarkedText
 * writes the text back in the same encoding. No state is kept between calls.
 */
#include "platform/core/CodePages.h"

#include <array>
#include <cstdint>

namespace {

// Characters of the bytes 0x80..0x9F in Windows-1252; its five unassigned bytes
// keep the C1 control of the same value, so every byte reads back unchanged.
constexpr std::array<char32_t, 32> kWin1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Characters of the bytes 0x80..0xFF in code page 850.
constexpr std::array<char32_t, 128> kOem850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Has an answer for all 256 bytes: 0x80 gives U+20AC in Windows-1252, U+00C7 in code page 850 and
// U+0080 in Latin-1.
char32_t ByteToChar(unsigned char b, TCodePage CP)
{
    if (b < 0x80)
        return b;
    switch (CP) {
    case TCodePage::Windows1252:
        // From 0xA0 up the byte value is the character itself, as in Latin-1, so the table needs
        // just 32 entries.
        return b < 0xA0 ? kWin1252High[b - 0x80] : char32_t(b);
    case TCodePage::Oem850:
        return kOem850High[b - 0x80];
    case TCodePage::Latin1:
        break;
    }
    return b;
}

// The byte of a character in the code page; -1 when it has none.
int CharToByte(char32_t c, TCodePage CP)
{
    if (c < 0x80)
        return int(c);
    switch (CP) {
    case TCodePage::Windows1252:
        if (c >= 0xA0 && c <= 0xFF)
            return int(c);
        // The index of the match gives the byte: U+20AC is entry 0, so 0x80. U+0081 finds its own
        // byte again, but U+0080 is in no entry and ends at -1.
        for (int i = 0; i < 32; ++i)
            if (kWin1252High[i] == c)
                return 0x80 + i;
        return -1;
    case TCodePage::Oem850:
        for (int i = 0; i < 128; ++i)
            if (kOem850High[i] == c)
                return 0x80 + i;
        return -1;
    case TCodePage::Latin1:
        return c <= 0xFF ? int(c) : -1;
    }
    return -1;
}


// Decodes one UTF-8 sequence at i; returns its length, 0 when it is not valid.
size_t DecodeUtf8(const AnsiString& s, size_t i, char32_t& c)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t min = 0;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only values past
    // U+10FFFF, so both are refused. An ASCII byte gives 0 as well, so callers must tell it apart
    // from a broken sequence themselves.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        c = (c << 6) | (b & 0x3F);
    }
    // E0 80 80 has the right shape but decodes to 0, below the 0x800 where three-byte forms begin,
    // so min exposes it as overlong. On any failure c may hold a partial value that callers must
    // not use.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

bool IsAscii(const AnsiString& s)
{
    for (const char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    return true;
}

} // namespace

// Expects a real character and checks no range: a surrogate would come out as three bytes that
// DecodeUtf8 refuses. U+20AC becomes E2 82 AC.
void AppendUtf8(AnsiString& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

AnsiString Utf8ToCodePage(const AnsiString& S, TCodePage CP, TUnmappable How)
{
    // ASCII bytes are the same in UTF-8 and in each of the code pages, so such text needs no
    // conversion.
    if (IsAscii(S))
        return S;
    AnsiString out;
    out.reserve(S.size());
    for (size_t i = 0; i < S.size();) {
        const auto b = static_cast<unsigned char>(S[i]);
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        char32_t c = 0;
        const size_t n = DecodeUtf8(S, i, c);
        // Only one byte is skipped, so the next one is tried as the start of a sequence of its
        // own.
        if (n == 0) {
            out += char(b);
            ++i;
            continue;
        }
        i += n;
        const int mapped = CharToByte(c, CP);
        // A character without a byte yields one replacement however many UTF-8 bytes it had:
        // U+20AC in Latin-1 becomes "&#8364;" or "?".
        if (mapped >= 0)
            out += char(mapped);
        else if (How == TUnmappable::CharRef)
            out += "&#" + std::to_string(std::uint32_t(c)) + ";";
        else
            out += '?';
    }
    return out;
}

bool CodePageHolds(const AnsiString& S, TCodePage CP)
{
    for (size_t i = 0; i < S.size();) {
        char32_t c = 0;
        // Zero covers both ASCII and invalid bytes here; neither can fail the test, and both
        // advance by one.
        const size_t n = static_cast<unsigned char>(S[i]) < 0x80 ? 0 : DecodeUtf8(S, i, c);
        if (n != 0 && CharToByte(c, CP) < 0)
            return false;
        i += n ? n : 1;
    }
    return true;
}

bool IsValidUtf8(const AnsiString& S)
{
    for (size_t i = 0; i < S.size();) {
        char32_t c = 0;
        // ASCII counts as length 1, which leaves 0 to mean an invalid byte and nothing else.
        const size_t n = static_cast<unsigned char>(S[i]) < 0x80 ? 1 : DecodeUtf8(S, i, c);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

AnsiString WellFormedUtf8(const AnsiString& S)
{
    if (IsValidUtf8(S))
        return S;
    AnsiString out;
    out.reserve(S.size() + S.size() / 2);
    for (size_t i = 0; i < S.size();) {
        char32_t c = 0;
        const size_t n = static_cast<unsigned char>(S[i]) < 0x80 ? 1 : DecodeUtf8(S, i, c);
        // A lone E9 is read as U+00E9 and written as C3 A9, while valid sequences around it are
        // copied unchanged.
        if (n == 0)
            AppendUtf8(out, ByteToChar(static_cast<unsigned char>(S[i]), TCodePage::Windows1252));
        else
            out.append(S, i, n);
        i += n ? n : 1;
    }
    return out;
}

AnsiString Utf16ToUtf8(std::u16string_view Units)
{
    AnsiString out;
    for (size_t i = 0; i < Units.size(); ++i) {
        char32_t c = Units[i];
        // Joins a high and a low surrogate and steps over the second: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600. An unpaired half consumes just itself, so the unit after it is
        // still read.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Units.size() && Units[i + 1] >= 0xDC00 && Units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (Units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

size_t Utf8Offset(std::string_view S, size_t Index)
{
    // Continuation bytes are passed over before Index is touched, so it counts down once per
    // character. In the bytes 61 C3 A9 62, Index 2 stops at offset 3.
    for (size_t i = 0; i < S.size(); ++i)
        if ((static_cast<unsigned char>(S[i]) & 0xC0) != 0x80 && Index-- == 0)
            return i;
    return S.size();
}

AnsiString CodePageToUtf8(const AnsiString& S, TCodePage CP)
{
    if (IsAscii(S))
        return S;
    AnsiString out;
    out.reserve(S.size() + S.size() / 4);
    for (const char ch : S)
        AppendUtf8(out, ByteToChar(static_cast<unsigned char>(ch), CP));
    return out;
}

namespace {

// Expects Bytes to begin with the two-byte mark, which the loop skips. Unlike Utf16ToUtf8 it fails
// on an unpaired surrogate instead of replacing it, and Text may then hold the part decoded so
// far.
bool DecodeUtf16(const AnsiString& Bytes, bool BigEndian, AnsiString& Text)
{
    if (Bytes.size() % 2 != 0)
        return false;
    auto unit = [&](size_t at) -> char32_t {
        const auto a = static_cast<unsigned char>(Bytes[at]), b = static_cast<unsigned char>(Bytes[at + 1]);
        return BigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    Text.clear();
    for (size_t i = 2; i < Bytes.size(); i += 2) {
        char32_t c = unit(i);
        // The bound makes sure that the whole second unit is there; a high surrogate at the very
        // end falls to the branch below and fails.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < Bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low >= 0xE000)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            return false;
        }
        AppendUtf8(Text, c);
    }
    return true;
}

} // namespace

TTextMark MarkOf(const AnsiString& Bytes)
{
    if (Bytes.starts_with("\xEF\xBB\xBF"))
        return TTextMark::Utf8;
    if (Bytes.starts_with("\xFF\xFE"))
        return TTextMark::Utf16LE;
    if (Bytes.starts_with("\xFE\xFF"))
        return TTextMark::Utf16BE;
    return TTextMark::None;
}

// Text and Mark are set even when the result is false, so callers must look at the result before
// using them. An empty file succeeds with empty text and mark None.
bool DecodeMarkedText(const AnsiString& Bytes, AnsiString& Text, TTextMark& Mark)
{
    bool ok = true;
    Mark = MarkOf(Bytes);
    if (Mark == TTextMark::Utf8) {
        Text = Bytes.substr(3);
        ok = IsValidUtf8(Text);
    } else if (Mark != TTextMark::None) {
        ok = DecodeUtf16(Bytes, Mark == TTextMark::Utf16BE, Text);
    } else if (IsValidUtf8(Bytes)) {
        Mark = TTextMark::None;
        Text = Bytes;
    } else {
        // Every byte has a Windows-1252 character, so from here only a NUL can make the result
        // false.
        Mark = TTextMark::Windows1252;
        Text = CodePageToUtf8(Bytes, TCodePage::Windows1252);
    }
    return ok && Text.find('\0') == AnsiString::npos;
}

AnsiString EncodeMarkedText(const AnsiString& Text, TTextMark Mark)
{
    switch (Mark) {
    case TTextMark::Utf8:
        return "\xEF\xBB\xBF" + Text;
    case TTextMark::Utf16LE:
        return "\xFF\xFE" + EncodeText(Text, Mark);
    case TTextMark::Utf16BE:
        return "\xFE\xFF" + EncodeText(Text, Mark);
    default:
        return EncodeText(Text, Mark);
    }
}

AnsiString EncodeText(const AnsiString& Text, TTextMark Mark)
{
    if (Mark == TTextMark::None || Mark == TTextMark::Utf8)
        return Text;
    if (Mark == TTextMark::Windows1252)
        return Utf8ToCodePage(Text, TCodePage::Windows1252);
    const bool big = Mark == TTextMark::Utf16BE;
    AnsiString out;
    // Always enough: a single byte becomes at most one two-byte unit, and a four-byte sequence
    // becomes two units.
    out.reserve(2 * Text.size());
    auto put = [&](char32_t u) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out += big ? hi : lo;
        out += big ? lo : hi;
    };
    for (size_t i = 0; i < Text.size();) {
        char32_t c = 0;
        const size_t n = DecodeUtf8(Text, i, c);
        // ASCII bytes come this way too, since DecodeUtf8 gives 0 for them; ByteToChar returns
        // them unchanged.
        if (n == 0)
            c = ByteToChar(static_cast<unsigned char>(Text[i]), TCodePage::Windows1252);
        i += n ? n : 1;
        if (c >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two units: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}
