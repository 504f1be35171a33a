/*
 * Turns one line to send into steps that the caller carries out one at a time. While a wait is
 * open, Step relays what FWait asks for; otherwise Next moves FPhase on. The caller must report
 * each result through Looked, OwedSent or Wrote before the next Step, because the wait and
 * FWritten decide what follows. Once the phase is Over, each further Step returns End.
 */
#include "link/LineSend.h"

#include <utility>

#include "link/LineWaits.h"
#include "link/ReplyForm.h"

TLineSend::TLineSend(TWay Way, const AnsiString& Command, const AnsiString& Text, TAsker Asker, bool LongWaits)
    : FWay(Way),
      FCommand(Command),
      FText(Text),
      FAsker(Asker),
      FTrigger(Way == TWay::Line && Command == "TRIG"),
      FFetch(Way == TWay::Line && IsFetchQuery(Command)),
      FLongWaits(LongWaits)
{
}

TLineSend TLineSend::Line(const AnsiString& Command, bool LongWaits)
{
    // FCommand stays the bare TRIG whatever text goes out, so the wait after it is a setting's 100
    // or 200 ms, not a query's.
    const AnsiString line = (Command == "TRIG" ? AnsiString(TriggerLine) : Command) + "\n";
    return TLineSend(TWay::Line, Command, line, TAsker::Program, LongWaits);
}

TLineSend TLineSend::Plain(const AnsiString& Text, TAsker Asker)
{
    return TLineSend(TWay::Plain, {}, Text, Asker, false);
}

TLineSend TLineSend::WaitAlone(const AnsiString& Text, TAsker Asker)
{
    return TLineSend(TWay::WaitAlone, {}, Text, Asker, false);
}

TLineSend::TStep TLineSend::BeginWait()
{
    FWait = TAskWait();
    FWaiting = true;
    FFirst = true;
    return Step();
}

TLineSend::TStep TLineSend::Step()
{
    if (!FWaiting)
        return Next();
    const TAskWait::TStep s = FWait.Step();
    switch (s.Do) {
    // First is true for one look per wait: the exchange clears it, and BeginWait sets it again.
    case TAskWait::TDo::Look: return {TDo::Look, FText, 0, FAsker, std::exchange(FFirst, false)};
    case TAskWait::TDo::SendOwed: return {TDo::SendOwed, FText, 0, FAsker, false};
    case TAskWait::TDo::Hold: return {TDo::Hold, FText, s.Ms, FAsker, false};
    case TAskWait::TDo::Read: return {TDo::Read, {}, 0, FAsker, false};
    case TAskWait::TDo::Go:
    case TAskWait::TDo::Refuse:
        FWaiting = false;
        FWent = s.Do == TAskWait::TDo::Go;
        return AfterWait();
    }
    return {};
}

TLineSend::TStep TLineSend::AfterWait()
{
    // The look before a line does not hold it back; the write's own does.
    if (FPhase == TPhase::Looking)
        return Next();
    // The phase moves on even when nothing is written; FWritten then stays false, which skips both
    // the fixed wait and the proof.
    FPhase = TPhase::Wrote;
    if (FWent && FWay != TWay::WaitAlone)
        return {TDo::Write, FText, 0, FAsker, false};
    return Next();
}

TLineSend::TStep TLineSend::Next()
{
    switch (FPhase) {
    case TPhase::Start:
        FPhase = FWay == TWay::Line ? TPhase::Looking : TPhase::Writing;
        return BeginWait();
    case TPhase::Looking:
        if (FTrigger) {
            FPhase = TPhase::Triggered;
            return {TDo::Trigger, {}, 0, FAsker, false};
        }
        [[fallthrough]];
    case TPhase::Triggered:
        FPhase = TPhase::Writing;
        return BeginWait();
    case TPhase::Writing: break; // within its wait
    case TPhase::Wrote:
        // A line that could not go out is not waited after; a fetch's reply is waited for as a
        // reading is.
        FPhase = TPhase::Waited;
        // Fetches are excluded here, hence the false. With LongWaits a command ending in a
        // question mark waits 300 ms and a setting 200 ms.
        if (FWay == TWay::Line && FWritten && !FFetch)
            return {TDo::Wait, {}, AfterLineMs(FCommand, false, FLongWaits), FAsker, false};
        [[fallthrough]];
    case TPhase::Waited:
        FPhase = TPhase::Over;
        if (FTrigger && FWritten)
            return {TDo::Prove, TriggerProofQuery, 0, FAsker, false};
        break;
    case TPhase::Over: break;
    }
    return {};
}
