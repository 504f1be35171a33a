/*
 * Decides the order of the steps that send one line, while the caller does the work: it carries
 * out each returned step, reports a write through Wrote and a proof through Proved, then calls
 * Step again until End.
 */
#include "main/LineOut.h"

#include "main/LineWaits.h"
#include "main/ReplyForm.h"

TLineOut::TLineOut(const AnsiString& Command, bool LongWaits)
    : FCommand(Command),
      FLine((Command == "TRIG" ? AnsiString(TriggerLine) : Command) + "\n"),
      FTrigger(Command == "TRIG"),
      FFetch(IsFetchQuery(Command)),
      FLongWaits(LongWaits)
{
}

TLineOut::TStep TLineOut::Step()
{
    // Keeps its default, End, so calls made after Over go on returning End.
    TStep step;
    switch (FPhase) {
    case TPhase::Start:
        FPhase = TPhase::Looked;
        return {TDo::Look, FLine, 0};
    case TPhase::Looked:
        if (FTrigger) {
            FPhase = TPhase::Triggered;
            return {TDo::Trigger, {}, 0};
        }
        [[fallthrough]];
    case TPhase::Triggered:
        FPhase = TPhase::Writing;
        return {TDo::Write, FLine, 0};
    case TPhase::Writing:
        // A line that could not go out is not waited after; a fetch's reply is waited for as a
        // reading is.
        FPhase = TPhase::Waited;
        // With FWritten false, control falls through Waited to End: a TRIG that failed to go out
        // gets neither wait nor proof.
        if (FWritten && !FFetch)
            return {TDo::Wait, {}, AfterLineMs(FCommand, false, FLongWaits)};
        [[fallthrough]];
    case TPhase::Waited:
        FPhase = TPhase::Over;
        if (FTrigger && FWritten)
            return {TDo::Prove, TriggerProofQuery, 0};
        break;
    case TPhase::Over: break;
    }
    return step;
}
