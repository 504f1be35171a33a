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

// A reading shown lost or dropped as unusable is asked again at once, without waiting for the
// next tick, only where it is awaited, nothing is owed before it and the order is known; and never
// sooner than a polling interval after the last fetch, however quickly spoilt replies come.
TEST(DisplayTick, ALostReadingIsAskedAgainAtOnceNoSoonerThanATickAfterTheLastFetch)
{
    enum TState { ReadingLost, ReadingOwed, OrderUnknown };
    constexpr std::uint64_t interval = 100;
    const struct {
        const char* Name;
        TState State;
        bool Polling;
        bool PageAwaits;
        bool Triggered;
        std::uint64_t SinceFetch;
        bool Again;
    } cases[] = {
        {"a display page, a tick after the fetch", ReadingLost, true, true, false, interval, true},
        {"sooner than a tick after the fetch", ReadingLost, true, true, false, interval - 1, false},
        {"a run's step awaits its reading", ReadingLost, true, false, true, interval, true},
        {"nothing awaits a reading", ReadingLost, true, false, false, interval, false},
        {"the polling stopped", ReadingLost, false, true, false, interval, false},
        {"the reading still owed", ReadingOwed, true, true, false, interval, false},
        {"the order unknown", OrderUnknown, true, true, false, interval, false},
    };
    for (const auto& c : cases) {
        TReplyLedger replies;
        TReadingWait wait;
        const std::uint64_t fetched = 1000;
        wait.FetchedAt = fetched;
        wait.Triggered = c.Triggered;
        const TReplyLedger::TId id = replies.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), fetched, 0);
        const std::uint64_t now = fetched + c.SinceFetch;
        if (c.State == ReadingLost)
            replies.GiveUp(id, now);
        if (c.State == OrderUnknown)
            replies.Take("#?+9.99859e-08,+1.25875e-03\n", now);
        EXPECT_EQ(AskAgainAtOnce(wait, replies, c.Polling, c.PageAwaits, interval, now), c.Again) << c.Name;
    }
}
