// Text, number, date and matching functions of the grid library.
#include <gtest/gtest.h>

#include "components/grid/Ravutil.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "tests/support/TestSupport.h"

namespace {

// The format settings are global. The destructor puts them back even when a failed assertion
// leaves the test early, so the guard must be declared before the first change.
struct SettingsGuard {
    TFormatSettings saved = FormatSettings;
    ~SettingsGuard() { FormatSettings = saved; }
};

} // namespace

TEST(RavutilScan, SinglePosSkipsDoubledRunsAndIgnoresARunAtTheEnd)
{
    int pos = -1;
    // Positions count from 1 and 0 means not found. The doubled quotes at 2 and 3 are skipped,
    // which leaves the single one at 5.
    EXPECT_EQ(SinglePos('"', "a\"\"b\"c", pos), 5);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(SinglePos('"', "ab\"", pos), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(NumSingleChar('"', "\"a\",\"b\",x"), 4);
}

TEST(RavutilScan, NameToCellAndLimits)
{
    TPoint p;
    ASSERT_TRUE(NameToCell("r12c3", p));
    // The name gives the row first, but the point holds the column in x and the row in y: "r12c3"
    // becomes (3, 12). Small letters work too.
    EXPECT_EQ(p, TPoint(3, 12));
    EXPECT_FALSE(NameToCell("R1C", p));
    EXPECT_FALSE(NameToCell("RC", p));
    EXPECT_FALSE(NameToCell("R1Cx", p));
    // Equal limits switch the check off, so 50 passes unchanged.
    EXPECT_EQ(CheckLimits(50, 0, 0), 50);
    EXPECT_EQ(CheckLimits(50, 0, 10), 10);
    EXPECT_EQ(CheckLimits(-5, 0, 10), 0);
    EXPECT_EQ(RectString(TRect(1, 2, 3, 4)), "[1:2][3:4]");
}

TEST(RavutilScan, TokensAndLines)
{
    AnsiString s = "a;b;c";
    // The token and its delimiter are both cut from the caller's string.
    EXPECT_EQ(GetToken(s, ";"), "a");
    EXPECT_EQ(s, "b;c");
    AnsiString none = "abc";
    // Without a delimiter the result is empty and the string stays whole, so a loop over tokens
    // must take the remainder itself as the last one.
    EXPECT_EQ(GetToken(none, ";"), "");
    EXPECT_EQ(none, "abc");
    AnsiString m = "one\r\ntwo\rthree";
    EXPECT_EQ(GetNextLine(m, true), "one");
    EXPECT_EQ(m, "two\rthree");
    AnsiString single = "one\r\ntwo";
    // With false only the first line counts: the rest of the caller's string is thrown away
    // instead of being kept for the next call.
    EXPECT_EQ(GetNextLine(single, false), "one");
    EXPECT_EQ(single, "");
    EXPECT_EQ(LinesInText("a\rb\rc", true), 3);
    EXPECT_EQ(LinesInText("a\rb\rc", false), 1);
    TStringList list;
    EXPECT_EQ(StringListToText(&list), "");
    list.Add("ab");
    list.Add("");
    list.Add("c d");
    // The items are joined with nothing between them, so the empty one leaves no trace and the
    // list cannot be rebuilt from the text.
    EXPECT_EQ(StringListToText(&list), "abc d");
}

TEST(RavutilEscape, LineBreakConversions)
{
    AnsiString csv = "a\r\nb";
    // The break shrinks to a line feed and the text is put in quotes, which keeps a break inside
    // one CSV field.
    LineFeedsToCSV(csv);
    EXPECT_EQ(csv, "\"a\nb\"");
    AnsiString back = "a\nb";
    CSVToLineFeeds(back);
    EXPECT_EQ(back, "a\r\nb");
    // The round trip is not exact: a carriage return and line feed come back as a lone carriage
    // return.
    EXPECT_EQ(CLFToLF(LFToCLF("x\r\ny")), "x\ry");
    EXPECT_EQ(CLFToLF("Freq\\n(kHz)"), "Freq\r(kHz)");
    // A run of any length shrinks to one character, so three quotes also become one.
    EXPECT_EQ(DoubleToSingleChar('"', "a\"\"b\"\"\"c"), "a\"b\"c");
    EXPECT_EQ(HTMLLineBreaks("a\r\nb"), "a<br>\nb");
    EXPECT_EQ(FileToLf(LfToFile("a\r\nb"), true), "a\r\nb");
    // With false the text ends at its first line break.
    EXPECT_EQ(FileToLf(LfToFile("a\r\nb"), false), "a");
    AnsiString j = "a\r\nb";
    LineFeedsToJava(j);
    EXPECT_EQ(j, "a~b");
    JavaToLineFeeds(j);
    EXPECT_EQ(j, "a\r\nb");
}

TEST(RavutilClassify, TextTypeAndColours)
{
    EXPECT_EQ(TextType("=A1+B1", true), ttFormula);
    EXPECT_EQ(TextType("{\\rtf1 x}", false), ttRTF);
    // Markup is recognised as HTML only when the flag is set. RTF is recognised without it.
    EXPECT_EQ(TextType("<B>x</B>", false), ttPlain);
    EXPECT_EQ(TextType("<B>x</B>", true), ttHTML);
    // A colour value keeps red in its lowest byte, while HTML writes red first. So 255 is pure
    // red, "FF0000", and 16711680 (0xFF0000) is pure blue.
    EXPECT_EQ(HTMLColor(255), "FF0000");
    EXPECT_EQ(HTMLColor(16711680), "0000FF");
    EXPECT_EQ(HTMLColor(clWindow), "FFFFFF"); // a system colour as the RGB it stands for
    // Each channel is halved as an integer: 255 / 2 gives 127.
    EXPECT_EQ(DarkenColor(clWhite), RGB(127, 127, 127));
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(DarkenColor(clBtnFace), RGB(GetRValue(face) / 2, GetGValue(face) / 2, GetBValue(face) / 2));
}

struct IsTypeCase {
    const char* text;
    int type;
};

TEST(RavutilClassify, IsTypeWithCommaThousandsAndPointDecimals)
{
    SettingsGuard g;
    FormatSettings.ThousandSeparator = ',';
    FormatSettings.DecimalSeparator = '.';
    // The edge cases follow from the separators set above: a second decimal point or a leading
    // thousand separator makes the text a string. A lone minus already counts as numeric, but
    // empty text does not.
    const IsTypeCase cases[] = {{"1,000.5", atFloat}, {"12", atNumeric}, {"1.2.3", atString}, {"--1", atString},
                                {"-", atNumeric},     {"12a", atString}, {"", atString},       {",5", atString},
                                {"-3.25", atFloat}};
    for (const auto& c : cases)
        EXPECT_EQ(IsType(c.text), c.type) << c.text;
}

TEST(RavutilClassify, RemoveSepsAndShiftCase)
{
    SettingsGuard g;
    FormatSettings.ThousandSeparator = ',';
    FormatSettings.DecimalSeparator = '.';
    // Brackets are the bookkeeping form of a negative number, so they turn into a minus sign while
    // the thousand separator is dropped.
    EXPECT_EQ(RemoveSeps("(1,234.50)"), "-1234.50");
    EXPECT_EQ(RemoveSeps("$ 12"), "12");
    EXPECT_EQ(RemoveSeps("  -7.5 V"), "-7.5");
    EXPECT_EQ(ShiftCase("o'neil-smith"), "O'Neil-Smith");
    EXPECT_EQ(ShiftCase("john mcdonald"), "John McDonald");
    EXPECT_EQ(ShiftCase("henry iii"), "Henry III");
}

TEST(RavutilDates, ShortDatesWithTwoAndFourDigitYears)
{
    // Two-digit years fall on both sides of the century: 99 becomes 1999 and 05 becomes 2005.
    EXPECT_EQ(StrToShortdateUS("12/31/99"), EncodeDate(1999, 12, 31));
    EXPECT_EQ(StrToShortDateEU("31.12.05"), EncodeDate(2005, 12, 31));
    // Text without separators gives 0 rather than an exception, so callers have two outcomes to
    // handle.
    EXPECT_EQ(StrToShortdateUS("2002"), 0);
    // A year written with four digits is read as written, not shifted by a century.
    EXPECT_EQ(StrToShortdateUS("3/15/2002"), EncodeDate(2002, 3, 15));
    EXPECT_EQ(StrToShortDateEU("15-03-1998"), EncodeDate(1998, 3, 15));
    EXPECT_THROW(StrToShortdateUS("2/30/02"), EConvertError);
    // An impossible date is an error for the caller, never a silent "no date".
    EXPECT_THROW(StrToShortdateUS("13/45/99"), EConvertError);
    EXPECT_THROW(StrToShortDateEU("13/45/99"), EConvertError);
}

TEST(RavutilDates, NextDate)
{
    const TDateTime d = EncodeDate(2002, 1, 31);
    EXPECT_EQ(GetNextDate(d, 0, 0, 5, 0), d + 5);
    EXPECT_EQ(GetNextDate(d, 2, 0, 0, 0), EncodeDate(2004, 1, 31));
    // The month step is read as a signed 16-bit number, in which 65535 is -1: January 2002 goes
    // back to December 2001.
    EXPECT_EQ(GetNextDate(EncodeDate(2002, 1, 15), 0, 65535, 0, 0), EncodeDate(2001, 12, 15));
    EXPECT_EQ(GetNextDate(EncodeDate(2002, 12, 15), 0, 1, 0, 0), EncodeDate(2003, 1, 15));
    // A step in the last argument overrides the others: the year and month given here are ignored
    // and 7.5 days are added.
    EXPECT_EQ(GetNextDate(d, 1, 1, 0, 7.5), d + 7.5);
}

struct MatchCase {
    const char* condition;
    const char* value;
    bool result;
};

TEST(RavutilMatch, ConditionsAndWildcards)
{
    SettingsGuard g;
    FormatSettings.ShortDateFormat = "d.M.yyyy";
    FormatSettings.DateSeparator = '.';
    // Conditions join strictly from left to right, without precedence: "x|y&z" on "x" is (true or
    // false) and false, hence false. Numbers compare by value, so "10" passes ">5" although it
    // sorts lower as text.
    const MatchCase cases[] = {
        {">5 & <10", "7", true},   {">5 & <10", "10", false}, {">=10", "10", true},     {"a*;b*", "beta", true},
        {"a*&*z", "abz", true},    {"a*&*z", "abc", false},   {"x|y&z", "x", false},    {">5", "10", true},
        {">10", "9", false},       {">ab", "abc", true},      {">1.2.2002", "15.3.2002", true},
        {"*", "", true},           {"*", "anything", true},   {"?", "", false},         {"a?c", "abc", true},
        {"a?c", "ac", false},      {"!a*", "bcd", true},      {"!a*", "abc", false},    {"", "", true},
        {"", "x", false},          {"<5", "3", true},         {"<=5", "5", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchStrEx(c.condition, c.value, true), c.result) << c.condition << " on " << c.value;
    // The last argument asks for case to matter.
    EXPECT_TRUE(MatchStr("a*", "ABC", false));
    EXPECT_FALSE(MatchStr("a*", "ABC", true));
}

// A filter ">2.5" keeps 2.75 and drops 2.25 under every locale.
TEST(RavutilMatch, DecimalConditionsUnderACommaDecimalLocale)
{
    TCommaDecimalLocale comma;
    // Without this check the cases could pass under a point locale and prove nothing.
    ASSERT_TRUE(comma.Active()) << kCommaDecimalLocale << " is not installed (scripts/setup.sh generates it)";
    // The second case is the telling one: a parser that followed the locale would stop at the
    // point, read the limit as 2 and let 2.25 through.
    const MatchCase cases[] = {
        {">2.5", "2.75", true}, {">2.5", "2.25", false}, {"<0.5", "0.25", true}, {">=1e-3 & <1.5e-3", "0.0012", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchStrEx(c.condition, c.value, true), c.result) << c.condition << " on " << c.value;
}

// Several stars: the answers of the plain wildcard, found without trying every
// split (twenty stars against thirty characters used to take seconds).
TEST(RavutilMatch, ManyStarsMatchLikeTheWildcard)
{
    // "*ab*ab" needs two separate pairs: "abab" has them, while in "aba" only an "a" is left after
    // the first. The long pattern ending in "b" is the costly kind, since no split can succeed and
    // a naive search would try them all.
    const MatchCase cases[] = {
        {"*a*b*c", "xxaxxbxxc", true},
        {"*a*b*c", "xxaxxcxxb", false},
        {"a*b?d*", "axxbcdyy", true},
        {"a*b?d*", "axxbdyy", false},
        {"**a**", "a", true},
        {"*?*?*", "a", false},
        {"*ab*ab", "abxab", true},
        {"*ab*ab", "abab", true},
        {"*ab*ab", "aba", false},
        {"*x!*", "ax", false},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchStr(c.condition, c.value, true), c.result) << c.condition << " on " << c.value;
        // Both entry points must give the same answer for each pattern.
        EXPECT_EQ(Matches(c.condition, c.value), c.result) << c.condition << " on " << c.value;
    }
}
