#include "link/PollingTick.h"

#include "link/ExchangeTimes.h"

using namespace ExchangeTimes;

TRunDecision RunTickBeforeGate(TReadingWait& Wait, const TReplyLedger& Replies, bool Running, bool OnRunPage,
                               std::uint64_t Now)
{
    // A terminated run whose reading never came waits no longer.
    if (!Running && Wait.Triggered && OnRunPage && ++Wait.TicksWithoutReply >= LostReplyTicks)
        return {TRunAction::StopAwaiting};
    // One reading asked at a time, also by a run that ended: a query more would only queue
    // behind the one the instrument is answering, and its reply would come during the next step.
    if (Replies.ReadingOwed()) {
        // A late reading is waited for as long as it takes; only an instrument that answers
        // nothing at all leaves the step unmeasured.
        if (Running && Wait.Triggered && Replies.ReadingSilentFor(Now, StepSilenceMs))
            return {TRunAction::LeaveUnmeasured};
        // Beyond its due time the wait counts towards the notice of unusable replies.
        return {TRunAction::Nothing, Wait.Triggered && Replies.ReadingOverdue(Now)};
    }
    // A run terminated meanwhile asks nothing more: a reading asked and lost is given up.
    if (!Running && Wait.Asked())
        return {TRunAction::StopAwaiting};
    return {TRunAction::AskGate};
}

TRunDecision RunTickAfterGate(TReadingWait& Wait, bool Running, bool Held, bool ReplyReady,
                              std::uint64_t Now, std::uint64_t ServiceMs)
{
    if (Held)
        Wait.WaitingForOrder(Now, ServiceMs);
    // A step's reading asked before, neither taken nor due any more, and no reply came: lost,
    // and maybe its trigger too, so the instrument would hand back the reading before. Measured
    // again, also when the silence that lost it outlasted the reading's time: the instrument
    // answers again within the step's minute.
    const bool lost = Wait.Asked() && !ReplyReady;
    if (lost && Running)
        return {Wait.TriggerAgain(Now) ? TRunAction::TriggerAgain : TRunAction::LeaveUnmeasured, true};
    // A step's reading that did not come within its time is given up, never taken from a
    // later reply.
    if (Running && Wait.Overdue(Now))
        return {TRunAction::LeaveUnmeasured};
    return {Held ? TRunAction::Nothing : TRunAction::Fetch, lost};
}

TLostNote LostReplyNote(const TReadingWait& Wait, const TReplyLedger& Replies, std::uint64_t Now)
{
    if (Replies.CutShortSize() > 0)
        return TLostNote::CutShort;
    if (Replies.MarkerUnansweredFor(Now, NoAnswerNoticeMs))
        return TLostNote::Silent;
    return Replies.SilencesEnded() != Wait.SilencesAtFetch ? TLostNote::Nothing : TLostNote::Missing;
}

TRunDecision DisplayTickBeforeGate(TReadingWait& Wait, const TReplyLedger& Replies, bool ReplyReady,
                                   bool SingleShot, std::uint64_t Now)
{
    // The TRIG key's trigger first, once nothing is owed before it and the order is known.
    if (SingleShot && Wait.KeyTriggerOwed)
        return {Replies.ReadingOwed() || !Replies.OrderKnown() ? TRunAction::Nothing : TRunAction::TriggerAgain};
    if (ReplyReady)
        return {TRunAction::AskGate};
    // A reading shown lost or spoilt counts towards the notice at once; one still owed only
    // after a few ticks past its due time at the pace the instrument has shown.
    const bool owed = Replies.ReadingOwed();
    const bool noteLost = !owed || (Replies.ReadingOverdue(Now) && ++Wait.TicksWithoutReply >= LostReplyTicks);
    // One reading at a time, and none while the order of the replies is made known again: the
    // instrument is never asked faster than it answers.
    if (owed || !Replies.OrderKnown())
        return {TRunAction::Nothing, noteLost};
    // Nothing answered the fetch of a single measurement: its trigger may have been lost with
    // it, and the instrument would hand back the reading before.
    return {SingleShot ? TRunAction::TriggerAgain : TRunAction::AskGate, noteLost};
}

bool AskAgainAtOnce(const TReadingWait& Wait, const TReplyLedger& Replies, bool Polling, bool PageAwaits,
                    std::uint64_t IntervalMs, std::uint64_t Now)
{
    const bool awaited = Wait.Triggered || PageAwaits;
    const bool paced = Now >= Wait.FetchedAt + IntervalMs;
    return Polling && awaited && paced && Replies.OrderKnown() && !Replies.ReadingOwed();
}
