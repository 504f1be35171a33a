#pragma once
// What the polling tick does about the reading, on a measurement page and for a run's step,
// decided without the window: the program and the exchange's exhaustive check take the same
// decision. The tick asks the gate in between (it may send what is owed), so a decision comes
// before the gate and, for a run, after it.
#include <cstdint>

#include "link/ReadingWait.h"
#include "link/ReplyLedger.h"

enum class TRunAction : unsigned char {
    Nothing,         // the tick ends
    StopAwaiting,    // the run ended: its reading is awaited no more
    LeaveUnmeasured, // the step gets no reading
    TriggerAgain,    // the step, or the single measurement, is triggered again (its settings
                     // confirmed first at the gate)
    AskGate,         // before the gate: the gate is asked whether the fetch may go
    Fetch,           // a run's step after the gate: its reading is asked
};

struct TRunDecision {
    TRunAction Action = TRunAction::Nothing;
    // The reading lost or overdue counts towards the notice of unusable replies.
    bool NoteLost = false;
};

// Before the gate. Running: the run measures (not terminated); OnRunPage: a run's page shows.
TRunDecision RunTickBeforeGate(TReadingWait& Wait, const TReplyLedger& Replies, bool Running, bool OnRunPage,
                               std::uint64_t Now);
// After the gate: Held when the order of the replies is not known or the gate holds the fetch;
// ReplyReady: a reply to the last fetch came (usable or not), or none was asked since the trigger.
// A TRIG lost in a silence is the TRIG's own query's to show, not this tick's.
TRunDecision RunTickAfterGate(TReadingWait& Wait, bool Running, bool Held, bool ReplyReady, std::uint64_t Now,
                              std::uint64_t ServiceMs);

// A measurement page's tick, before the gate (the reading is asked once the gate lets it).
// ReplyReady: a reply to the last fetch came, usable or not, or none was asked; SingleShot: the
// instrument measures once a trigger, so a reading lost may have lost its trigger too.
TRunDecision DisplayTickBeforeGate(TReadingWait& Wait, const TReplyLedger& Replies, bool ReplyReady,
                                   bool SingleShot, std::uint64_t Now);

// What the bar says of a reading asked and not come (NoteLost): nothing at all came, not even a
// marker's answer (the instrument does not answer); nothing came of it while the instrument
// answers (missing); part of it (cut short). A reading asked before a silence that has ended
// since is the silence's: its notice stands until the next reading, never "missing" for what
// the cut took.
enum class TLostNote : unsigned char { Nothing, Silent, Missing, CutShort };
TLostNote LostReplyNote(const TReadingWait& Wait, const TReplyLedger& Replies, std::uint64_t Now);

// A reading shown lost by a marker's answer, or dropped as unusable: whether it is asked again at
// once rather than at the next tick. Only while it is awaited (PageAwaits: a measurement page
// polls), the order of the replies known and no reading owed, and never sooner than the polling's
// IntervalMs after the last fetch: an instrument whose every reply is of another form is not
// flooded with fetches. Polling: connected, and the polling's timer runs.
bool AskAgainAtOnce(const TReadingWait& Wait, const TReplyLedger& Replies, bool Polling, bool PageAwaits,
                    std::uint64_t IntervalMs, std::uint64_t Now);
