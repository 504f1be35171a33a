// What becomes of a line that came in reply to the program's fetch: the reading is taken whole,
// or the first of readings run together; anything else is dropped with what the bar says of it,
// and a run takes only the reading of its trigger.
#include <gtest/gtest.h>

#include "link/ReplyVerdict.h"

TEST(ReplyVerdict, AReadingIsTakenWholeOrUpToItsLineEndElseDroppedAndNamed)
{
    const AnsiString plain = "+1.00000e-09,+2.00000e-03,+1.00000e+03,+1.00000e+00\n";
    const AnsiString judged = "+1.00000e-09,+2.00000e-03,+1.00000e+03,+1.00000e+00,BIN3 AUX-OK P \n";
    const AnsiString sentAgain = "come without the comparator's result though it was sent again: switch the "
                                 "comparator on at the instrument, or off in BIN SETUP";
    const struct {
        const char* Name;
        AnsiString Line;
        bool Comparator;
        bool SentAgain;
        TReplyTake Take;
        std::size_t Length;
        AnsiString Named;
        bool OtherForm;
    } cases[] = {
        {"its own form", plain, false, false, TReplyTake::Whole, 52, "", false},
        {"a comparator's field the program does not look at", judged, false, false, TReplyTake::Whole, 67, "", false},
        {"two run together", plain + plain, false, false, TReplyTake::First, 52, "", false},
        {"no line end where it ends", plain.substr(0, 51) + "xyz\n", false, false, TReplyTake::Unusable, 0,
            "dropped: 52 characters expected, 55 received", false},
        {"without the comparator's field the program has on", plain, true, false, TReplyTake::Unusable, 0,
            "dropped: 67 characters expected, 52 received", true},
        {"so again, the comparator sent again", plain, true, true, TReplyTake::Unusable, 0, sentAgain, true},
    };
    for (const auto& c : cases) {
        TReplyFacts facts;
        facts.Query = "FETC:IMP?";
        facts.Comparator = c.Comparator;
        facts.ComparatorSentAgain = c.SentAgain;
        const TReplyVerdict v = JudgeReply(c.Line, c.Line.size(), facts);
        EXPECT_EQ(v.Take, c.Take) << c.Name;
        if (v.Taken()) {
            EXPECT_EQ(v.Length, c.Length) << c.Name;
        }
        EXPECT_EQ(v.Unusable, c.Named) << c.Name;
        EXPECT_EQ(v.OtherComparatorForm, c.OtherForm) << c.Name;
    }

    // A run's page takes a reading only while a step awaits its trigger's; other readings are
    // dropped unnamed.
    TReplyFacts run;
    run.Query = "FETC:IMP?";
    run.RunPage = true;
    EXPECT_EQ(JudgeReply(plain, plain.size(), run).Take, TReplyTake::Unasked);
    run.Triggered = true;
    EXPECT_EQ(JudgeReply(plain, plain.size(), run).Take, TReplyTake::Whole);
}
