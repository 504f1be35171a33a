/*
 * Checks free functions that classify, read and write number text, and one that sets the capitals
 * in names. NumberClass, EStrToFloat and FormatDecimals follow the separators in FormatSettings
 * and are tried with point and comma in both roles. ValFloat and ValInt instead take the number a
 * text starts with and stop at the first character that does not fit. Tests that depend on the
 * separators use the Separators fixture, which sets point and comma before and after each test,
 * since the settings are global.
 */
#include <gtest/gtest.h>

#include "platform/core/FormatSettings.h"
#include "components/controls/VodurizNumbers.h"
#include "tests/support/TestSupport.h"

namespace {
void SetSeparators(char Decimal, char Thousand)
{
    FormatSettings.DecimalSeparator = Decimal;
    FormatSettings.ThousandSeparator = Thousand;
}

struct Separators : ::testing::Test {
    void SetUp() override { SetSeparators('.', ','); }
    void TearDown() override { SetSeparators('.', ','); }
};

struct ClassCase {
    const char* text;
    int expected;
};

class NumberClassTest : public Separators, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(NumberClassTest, Classifies)
{
    EXPECT_EQ(NumberClass(GetParam().text), GetParam().expected) << "'" << GetParam().text << "'";
}

// The narrowest class wins: "12" would also do as hex but is an integer. A group separator makes a
// number a float, so "1,234" is ncFloat, while "1,2,3" has its groups too close together and is
// none.
INSTANTIATE_TEST_SUITE_P(Table, NumberClassTest,
                         ::testing::Values(ClassCase{"12", ncInteger}, ClassCase{"1.5", ncFloat},
                                           ClassCase{"1,234", ncFloat}, ClassCase{"1,2,3", ncNone},
                                           ClassCase{"1.2.3", ncNone}, ClassCase{"AB", ncHex},
                                           ClassCase{"1f", ncHex}, ClassCase{"1-2-3", ncNone},
                                           ClassCase{"", ncNone}, ClassCase{",12", ncNone},
                                           ClassCase{"-12", ncInteger}, ClassCase{"-1.5", ncFloat},
                                           ClassCase{"--1", ncNone}, ClassCase{"abc x", ncNone},
                                           // a sign stands only in front
                                           ClassCase{"1-2", ncNone}, ClassCase{"12-", ncNone},
                                           ClassCase{"1.5-", ncNone}, ClassCase{"A-1", ncNone}));

TEST_F(Separators, ClassificationFollowsTheLocaleSeparators)
{
    // With the roles swapped, the comma is the decimal separator and the point marks the groups.
    SetSeparators(',', '.');
    EXPECT_EQ(NumberClass("1,5"), ncFloat);
    EXPECT_EQ(NumberClass("1.234,5"), ncFloat);
    EXPECT_EQ(NumberClass("1,5,5"), ncNone);  // two decimal separators
    EXPECT_EQ(NumberClass("1.2.3"), ncNone);  // groups too close
}

TEST_F(Separators, EStrToFloatDropsGroupsAndNeverThrows)
{
    EXPECT_DOUBLE_EQ(EStrToFloat("1,234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(EStrToFloat("-2.25"), -2.25);
    // Text that is no number gives 0 instead of an exception, so a caller cannot tell it from a
    // real zero.
    EXPECT_DOUBLE_EQ(EStrToFloat("abc"), 0);
    EXPECT_DOUBLE_EQ(EStrToFloat(""), 0);
    SetSeparators(',', '.');
    EXPECT_DOUBLE_EQ(EStrToFloat("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(EStrToFloat("1,5"), 1.5);
}

TEST(VodurizNumbers, HexValueWeighsFromTheRight)
{
    EXPECT_EQ(HexValue("ff"), 255);
    EXPECT_EQ(HexValue("FF"), 255);
    EXPECT_EQ(HexValue("-1"), 1); // the minus counts 0
    EXPECT_EQ(HexValue("10"), 16);
    // All 32 bits are set, which is -1 as a signed integer.
    EXPECT_EQ(HexValue("FFFFFFFF"), -1);
    EXPECT_EQ(HexValue("1FFFFFFFF"), -1); // wraps at 32 bits
}

// Letters after Mc and Mac get a capital and Roman numerals are written in capitals throughout. A
// dash or slash starts a new word, but an apostrophe does not: "o'neil" becomes "O'neil".
TEST(VodurizNumbers, MixedCaseNames)
{
    EXPECT_EQ(MixedCase("ronald mcdonald iii"), "Ronald McDonald III");
    EXPECT_EQ(MixedCase("JOHN SMITH"), "John Smith");
    EXPECT_EQ(MixedCase("macarthur"), "MacArthur");
    EXPECT_EQ(MixedCase("henry ii"), "Henry II");
    EXPECT_EQ(MixedCase("o'neil-smith/jones"), "O'neil-Smith/Jones");
    EXPECT_EQ(MixedCase(""), "");
}

// The result is one more than the number of integer digits. "1234.5" has four, so 5; the group
// comma is not counted, and empty text gives 1.
TEST_F(Separators, FixedLengthCountsTheIntegerPart)
{
    EXPECT_EQ(FixedLength("1234.5"), 5);
    EXPECT_EQ(FixedLength("1,234.5"), 5);
    EXPECT_EQ(FixedLength("12"), 3);
    EXPECT_EQ(FixedLength(""), 1);
}

TEST(VodurizNumbers, RuntimeReadersTakeTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(ValFloat("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(ValFloat("2.5 V"), 2.5);
    EXPECT_DOUBLE_EQ(ValFloat("-1e3"), -1000);
    EXPECT_DOUBLE_EQ(ValFloat("x"), 0);
    EXPECT_EQ(ValInt("12"), 12);
    EXPECT_EQ(ValInt("-7"), -7);
    EXPECT_EQ(ValInt("1.9"), 1);
    // ValInt knows no groups and stops at the comma.
    EXPECT_EQ(ValInt("1,234"), 1);
}

// A typed "2.5" is two and a half whatever the user's locale says of the C library's numbers.
TEST(VodurizNumbers, ValFloatReadsThePointUnderACommaDecimalLocale)
{
    TCommaDecimalLocale comma;
    // Asserted, not just expected: without the comma locale in force the checks below would pass
    // without proving anything.
    ASSERT_TRUE(comma.Active()) << kCommaDecimalLocale << " is not installed (scripts/setup.sh generates it)";
    EXPECT_DOUBLE_EQ(ValFloat("3.14159"), 3.14159);
    EXPECT_DOUBLE_EQ(ValFloat(" 0.25 V"), 0.25);
    EXPECT_DOUBLE_EQ(ValFloat("-2.5e-3"), -0.0025);
}

TEST_F(Separators, FormatPatternsOfTheEdit)
{
    // Pattern 'f' writes no groups, 'n' does.
    EXPECT_EQ(FormatDecimals(2.5, 3, 'f'), "2.500");
    EXPECT_EQ(FormatDecimals(1234.5, 2, 'n'), "1,234.50");
    SetSeparators(',', '.');
    EXPECT_EQ(FormatDecimals(1.5, 2, 'f'), "1,50");
    EXPECT_EQ(FormatDecimals(1234.5, 2, 'n'), "1.234,50");
}
}
