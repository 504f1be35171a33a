// The replies the instrument owes: what comes off the line is given on, or dropped when it
// answers a reading nobody wants any more.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "main/ReplyLedger.h"

namespace {

const AnsiString Reading = "+1.00006e-07,+1.99444e+00,+0.00000e+00,+0.00000e+00";
const AnsiString LaterReading = "+2.20000e-08,+5.00000e+00,+0.00000e+00,+0.00000e+00";
const AnsiString Freq = "+3.42200e+04";

struct TAsk {
    const char* Query;
    int Fields;
    bool SettingBefore; // a setting or TRIG went out just before it
};

struct TCase {
    const char* Name;
    std::vector<TAsk> Asked;
    std::vector<AnsiString> Arrive; // pieces off the line, in order
    AnsiString GivenOn;
};

} // namespace

TEST(ReplyLedger, GivesOnOnlyTheRepliesSomebodyStillWants)
{
    const TCase cases[] = {
        {"a reading asked before a setting is dropped, the read-back after it taken",
         {{"FETC:IMP?", 4, false}, {"FREQ?", 0, true}},
         {Reading + "\n", Freq + "\n"},
         Freq + "\n"},
        {"late readings of an earlier step, however many, never stand in for this step's",
         {{"FETC:IMP?", 4, false}, {"FETC:IMP?", 4, false}, {"FREQ?", 0, true}, {"FETC:IMP?", 4, true}},
         {Reading + "\n", Reading + "\n", Freq + "\n", LaterReading + "\n"},
         Freq + "\n" + LaterReading + "\n"},
        {"a dropped reading in pieces takes no piece with it",
         {{"FETC:IMP?", 4, false}, {"FREQ?", 0, true}},
         {Reading.substr(0, 10), Reading.substr(10) + "\r\n" + Freq, "\n"},
         Freq + "\n"},
        {"a reading that never came: the read-back, of another form, is still taken",
         {{"FETC:IMP?", 4, false}, {"FREQ?", 0, true}},
         {Freq + "\n"},
         Freq + "\n"},
        {"nothing unwanted owed: every piece goes on as it comes",
         {{"FETC:IMP?", 4, false}},
         {Reading.substr(0, 5), Reading.substr(5) + "\n"},
         Reading + "\n"},
        {"a spoilt reply nobody wants is dropped with it",
         {{"FETC:IMP?", 4, false}, {"FREQ?", 0, true}},
         {"#?" + Reading.substr(2) + "\n", Freq + "\n"},
         Freq + "\n"},
        {"a reply of no owed form stands in for the oldest wanted one",
         {{"FETC:IMP?", 4, false}},
         {"#?" + Reading.substr(2) + "\n"},
         "#?" + Reading.substr(2) + "\n"},
        {"a comparator's result behind the numbers is still a reading",
         {{"FETC?", 2, false}, {"FUNC?", 0, true}},
         {"+1.00006e-07,+1.99444e+00,BIN1\n", "Cs-Rs\n"},
         "Cs-Rs\n"},
        {"an unasked line is given on for the reception to judge", {}, {"hello\n"}, "hello\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReplyLedger ledger;
        for (const TAsk& a : c.Asked) {
            if (a.SettingBefore)
                ledger.ReadingsNoLongerWanted();
            ledger.Asked(a.Query, a.Fields, 1000, 500);
        }
        AnsiString givenOn;
        for (const AnsiString& piece : c.Arrive)
            givenOn += ledger.Take(piece, 1100);
        EXPECT_EQ(givenOn, c.GivenOn);
    }
}

TEST(ReplyLedger, AReplyIsOwedWithinItsTimeAfterThoseBeforeIt)
{
    TReplyLedger ledger;
    EXPECT_EQ(ledger.Asked("FETC:IMP?", 4, 1000, 500), 1500u);
    // Answered after the one before it: due within its own time from then on.
    EXPECT_EQ(ledger.Asked("FETC:IMP?", 4, 1100, 500), 2000u);
    EXPECT_TRUE(ledger.ReadingDue(1999));
    EXPECT_FALSE(ledger.ReadingDue(2000));
    EXPECT_FALSE(ledger.UnwantedOwed(1100));
    ledger.ReadingsNoLongerWanted();
    EXPECT_FALSE(ledger.ReadingDue(1100));
    // Past its time a reading nobody wants is still counted on for a while, then forgotten.
    EXPECT_TRUE(ledger.UnwantedOwed(2000 + TReplyLedger::LateReadingMs - 1));
    EXPECT_FALSE(ledger.UnwantedOwed(2000 + TReplyLedger::LateReadingMs));
    EXPECT_EQ(ledger.Take(Reading + "\n", 2000 + TReplyLedger::LateReadingMs), Reading + "\n");
}
