// What a measurement page's polling tick does about the reading: one reading at a time, none
// while the order of the replies is made known again, and a single measurement whose reading
// was lost is triggered again (its trigger may have been lost with it) only once the order is
// known, so that the trigger never waits at the gate with the window held.
#include <gtest/gtest.h>

#include "link/PollingTick.h"
#include "link/ReplyForm.h"

TEST(DisplayTick, AReadingIsAskedOrTriggeredAgainOnlyOnceNoneIsOwedAndTheOrderIsKnown)
{
    enum TState { NothingAsked, ReadingOwed, ReadingLost, ReadingLostOrderUnknown };
    const struct {
        const char* Name;
        TState State;
        bool SingleShot;
        TRunAction Action;
    } cases[] = {
        {"a reply came", NothingAsked, false, TRunAction::AskGate},
        {"a reply came to a single measurement", NothingAsked, true, TRunAction::AskGate},
        {"the reading still owed", ReadingOwed, false, TRunAction::Nothing},
        {"the reading lost", ReadingLost, false, TRunAction::AskGate},
        {"a single measurement's reading lost", ReadingLost, true, TRunAction::TriggerAgain},
        {"the reading spoilt, the order unknown", ReadingLostOrderUnknown, false, TRunAction::Nothing},
        {"a single measurement's reading spoilt, the order unknown", ReadingLostOrderUnknown, true, TRunAction::Nothing},
    };
    for (const auto& c : cases) {
        TReplyLedger replies;
        TReadingWait wait;
        std::uint64_t now = 1000;
        if (c.State != NothingAsked) {
            const TReplyLedger::TId id = replies.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), now, 0);
            now += 500;
            if (c.State == ReadingLost)
                replies.GiveUp(id, now);
            // A garbled reply: nobody can tell whose the next lines are until a marker's answer.
            if (c.State == ReadingLostOrderUnknown)
                replies.Take("#?+9.99859e-08,+1.25875e-03\n", now);
        }
        const bool replyReady = c.State == NothingAsked;
        EXPECT_EQ(DisplayTickBeforeGate(wait, replies, replyReady, c.SingleShot, now).Action, c.Action) << c.Name;
    }
}
