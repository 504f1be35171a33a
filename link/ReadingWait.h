#pragma once
// What the polling and a run wait for from the instrument: one home beside the ledger of owed
// replies (ReplyLedger) and the exchange's waits (ExchangeTimes), so that a change to the
// exchange is made in one place. All times are program ms.
#include "link/ExchangeTimes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct TReadingWait {
    // A list step or sweep point was triggered at TriggeredAt and its reading is not taken yet.
    bool Triggered = false;
    std::uint64_t TriggeredAt = 0;
    // When the reading asked for the step under way is given up; 0 before it is asked.
    std::uint64_t DueBy = 0;
    // The step's settings are out and its TRIG waits until TriggerDueAt, its measuring time,
    // for the step timer to send it.
    bool TriggerOwed = false;
    std::uint64_t TriggerDueAt = 0;
    // Polling ticks that passed while a fetch reply was awaited.
    int TicksWithoutReply = 0;
    // What the receive buffer held when the polling last asked: the reply starts there.
    std::size_t BufferAtFetch = 0;
    // When the polling last asked for a reading: a reply dropped as unusable is asked again no
    // sooner than a polling tick after, whatever keeps coming back.
    std::uint64_t FetchedAt = 0;
    // How often the instrument had answered again after a silence when the reading was asked.
    int SilencesAtFetch = 0;
    // Every fetch reply since UnusableSince was dropped as unusable.
    bool Unusable = false;
    std::uint64_t UnusableSince = 0;

    // A query rides on the TRIG's own line: its answer shows the TRIG arrived. False when
    // nothing answered it, or the line did not go out (TriggerWritten false).
    bool TriggerArrived = true;
    bool TriggerWritten = true;
    // The TRIG key was pressed and no trigger of it is known to have arrived: nothing is fetched
    // before one has, whatever let the polling go on meanwhile (a fetch would hand back the
    // reading from before the press).
    bool KeyTriggerOwed = false;

    // A new reading is on its way: the next fetch may go at once.
    void TriggeredNow(std::uint64_t Now)
    {
        Triggered = true;
        TriggeredAt = Now;
        DueBy = 0;
    }
    void TriggerAfter(std::uint64_t Now, std::uint64_t Ms)
    {
        TriggerDueAt = Now + Ms;
        TriggerOwed = true;
        Retriggers = 0;
    }
    // Nothing answered the step's fetch: its TRIG may have been lost with it, and the instrument
    // would hand back the reading before. The step is triggered again once its settings are
    // confirmed; false once it was triggered again as often as a setting is tried.
    bool TriggerAgain(std::uint64_t Now)
    {
        ReadingDone();
        if (++Retriggers >= ExchangeTimes::ConfirmTries)
            return false;
        TriggerDueAt = Now;
        TriggerOwed = true;
        return true;
    }
    int Retriggers = 0;
    // The step is measured once more: its reading is taken, and its TRIG goes out at once.
    void TriggerNow(std::uint64_t Now)
    {
        ReadingDone();
        TriggerDueAt = Now;
        TriggerOwed = true;
    }
    bool TriggerWaiting(std::uint64_t Now) const { return TriggerOwed && Now < TriggerDueAt; }
    // The step's reading is asked for and has a time by which it is given up.
    bool Asked() const { return Triggered && DueBy != 0; }
    bool Overdue(std::uint64_t Now) const { return Asked() && Now >= DueBy; }
    // When the instrument has the triggered reading measured.
    std::uint64_t MeasuredAt(std::uint64_t MeasuringMs) const { return TriggeredAt + MeasuringMs; }
    // How long the instrument takes to have ready a reading asked at Now: a run's is measured
    // from its trigger on; the pages' polling asks for one at once.
    std::uint64_t ReadingServiceMs(bool RunPolled, std::uint64_t MeasuringMs, std::uint64_t Now) const
    {
        if (!RunPolled)
            return MeasuringMs;
        const std::uint64_t ready = MeasuredAt(MeasuringMs);
        return ready > Now ? ready - Now : 0;
    }
    // A lost or spoilt reply costs one ask more, not the step: each ask has its own time, up
    // to twice the first one's.
    void AskedBy(std::uint64_t ReplyDueAt, std::uint64_t MeasuringMs)
    {
        constexpr std::uint64_t patience = ExchangeTimes::RunReadingPatienceMs;
        DueBy = std::min(ReplyDueAt + patience, MeasuredAt(MeasuringMs) + 2 * patience);
    }
    // While the order of the replies is made known again nothing is asked; the step's time
    // runs all the same.
    void WaitingForOrder(std::uint64_t Now, std::uint64_t ServiceMs)
    {
        if (Triggered && DueBy == 0)
            DueBy = Now + ServiceMs + ExchangeTimes::RunReadingPatienceMs;
    }
    // The reading is taken, or given up: the next one asked has a time of its own.
    void ReadingDone()
    {
        Triggered = false;
        DueBy = 0;
    }
    // Nothing more is awaited, not even a step's trigger.
    void Stop()
    {
        ReadingDone();
        TicksWithoutReply = 0;
        TriggerOwed = false;
    }
    // A reply came unusable; true once nothing but unusable replies came for long enough to
    // tell the user.
    bool UnusableLongEnough(std::uint64_t Now)
    {
        if (!Unusable) {
            Unusable = true;
            UnusableSince = Now;
        }
        return Now - UnusableSince >= ExchangeTimes::UnusableRepliesNoticeMs;
    }
};
