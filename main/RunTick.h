#pragma once
// What a run's polling tick does about the step's reading, decided without the window: the
// program and the exchange's exhaustive check take the same decision. The tick asks the gate
// in between (it may send what is owed), so the decision comes in two halves.
#include <cstdint>

#include "main/ReadingWait.h"
#include "main/ReplyLedger.h"

enum class TRunAction : unsigned char {
    Nothing,         // the tick ends
    StopAwaiting,    // the run ended: its reading is awaited no more
    LeaveUnmeasured, // the step gets no reading
    TriggerAgain,    // the step is triggered again (its settings confirmed first at the gate)
    AskGate,         // first half: the gate is asked whether the fetch may go
    Fetch,           // second half: the step's reading is asked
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
// ReplyReady: a reply to the last fetch came (usable or not), or none was asked since the trigger;
// Silences: as TReplyLedger::SilencesEnded counts them now.
TRunDecision RunTickAfterGate(TReadingWait& Wait, bool Running, bool Held, bool ReplyReady, int Silences,
                              std::uint64_t Now, std::uint64_t ServiceMs);
