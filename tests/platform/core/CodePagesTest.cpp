#include <gtest/gtest.h>

#include "platform/core/CodePages.h"

namespace {

struct CodePageCase {
    const char* Utf8;
    TCodePage CP;
    const char* Bytes;
};

// The characters that differ between the pages, and what each page makes of them.
const CodePageCase kCases[] = {
    {"plain ASCII, 1,2;3", TCodePage::Windows1252, "plain ASCII, 1,2;3"},
    {"\xE2\x82\xAC 5 \xC2\xB5" "F \xC3\xA9t\xC3\xA9", TCodePage::Windows1252, "\x80 5 \xB5" "F \xE9t\xE9"},
    {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94 \xC5\xB8", TCodePage::Windows1252, "\x93q\x94 \x97 \x9F"},
    {"\xC3\xA9t\xC3\xA9 \xC2\xB5 \xC3\x87", TCodePage::Oem850, "\x82t\x82 \xE6 \x80"},
    {"\xE2\x95\x90 \xC2\xA0", TCodePage::Oem850, "\xCD \xFF"},
    {"\xC3\xA9\xC3\xBF", TCodePage::Latin1, "\xE9\xFF"},
};

TEST(CodePagesTest, ConvertsBothWaysByTable)
{
    for (const auto& c : kCases) {
        EXPECT_EQ(Utf8ToCodePage(c.Utf8, c.CP), c.Bytes) << c.Utf8;
        EXPECT_EQ(CodePageToUtf8(c.Bytes, c.CP), c.Utf8) << c.Utf8;
    }
}

TEST(CodePagesTest, EveryByteReadsBackUnchanged)
{
    AnsiString all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (auto cp : {TCodePage::Windows1252, TCodePage::Oem850, TCodePage::Latin1})
        EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all, cp), cp), all) << int(cp);
}

TEST(CodePagesTest, CharactersThePageLacksAreReplacedOrReferenced)
{
    const AnsiString omega = "R=5\xE2\x84\xA6";      // ohm sign
    const AnsiString euro = "\xE2\x82\xAC";          // not in Latin-1
    EXPECT_EQ(Utf8ToCodePage(omega, TCodePage::Windows1252), "R=5?");
    EXPECT_EQ(Utf8ToCodePage(euro, TCodePage::Latin1, TUnmappable::CharRef), "&#8364;");
    EXPECT_EQ(Utf8ToCodePage(euro, TCodePage::Oem850), "?");
}

TEST(CodePagesTest, InvalidUtf8BytesPassThrough)
{
    // A lone 8-bit byte and a cut-off sequence are kept, not lost.
    EXPECT_EQ(Utf8ToCodePage("a\xE9z", TCodePage::Windows1252), "a\xE9z");
    EXPECT_EQ(Utf8ToCodePage("a\xE2\x82", TCodePage::Windows1252), "a\xE2\x82");
}

TEST(CodePagesTest, WellFormedUtf8IsToldFromOtherBytes)
{
    const struct {
        const char* Bytes;
        bool Valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"caf\xE9", false},          // Windows-1252
        {"\xC0\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xE2\x82", false},         // cut at the end
        {"\x80", false},             // a lone continuation byte
        {"\xF5\x80\x80\x80", false}, // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes;
}

// A file that says it is UTF-8 but holds other bytes (Windows-1252 behind the mark, a cut
// character) cannot be read as its mark says: it is refused, not shown with U+FFFD.
TEST(CodePagesTest, AUtf8MarkBeforeBytesThatAreNotUtf8IsRefused)
{
    const struct {
        const char* Bytes;
        bool Readable;
    } cases[] = {
        {"\xEF\xBB\xBF" "Zo\xC3\xAB,\xE2\x82\xAC 5\r\n", true},
        {"\xEF\xBB\xBF", true},
        {"\xEF\xBB\xBF" "Zo\xEB,\x80 5\r\n", false},
        {"\xEF\xBB\xBF" "ok\r\n\xE2\x82", false},
        {"\xEF\xBB\xBF" "\xED\xA0\x80", false},
    };
    for (const auto& c : cases) {
        AnsiString text;
        TTextMark mark = TTextMark::None;
        EXPECT_EQ(DecodeMarkedText(c.Bytes, text, mark), c.Readable) << c.Bytes;
        EXPECT_EQ(mark, TTextMark::Utf8) << c.Bytes;
    }
}

TEST(CodePagesTest, UnmarkedTextIsUtf8WhenItCanBeElseWindows1252)
{
    const struct {
        const char* Bytes;
        const char* Text;
        TTextMark Mark;
    } cases[] = {
        {"k=plain\r\n", "k=plain\r\n", TTextMark::None},
        {"k=caf\xC3\xA9\r\n", "k=caf\xC3\xA9\r\n", TTextMark::None},
        {"k=caf\xE9 \x80\r\n", "k=caf\xC3\xA9 \xE2\x82\xAC\r\n", TTextMark::Windows1252},
    };
    for (const auto& c : cases) {
        AnsiString text;
        TTextMark mark = TTextMark::Utf8;
        ASSERT_TRUE(DecodeMarkedText(c.Bytes, text, mark)) << c.Bytes;
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(mark, c.Mark) << c.Bytes;
        EXPECT_EQ(EncodeMarkedText(text, mark), c.Bytes);
    }
    EXPECT_TRUE(CodePageHolds("caf\xC3\xA9 \xE2\x82\xAC", TCodePage::Windows1252));
    EXPECT_TRUE(CodePageHolds("a\xE9z", TCodePage::Windows1252)); // a raw byte stays a byte
    EXPECT_FALSE(CodePageHolds("R=5\xE2\x84\xA6", TCodePage::Windows1252));
}

} // namespace
