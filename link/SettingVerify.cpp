/*
 * Drives one setting's confirmation as a state machine: each Step call returns one action, which
 * the caller carries out, reporting its outcome where the action has one, before calling Step
 * again. The polling is drained first if it must pause, then the steps of FTries are translated.
 * One write of a try spans several calls, so FTry keeps the try and FPending what follows.
 */
#include "link/SettingVerify.h"

#include "link/ReplyForm.h"

// FTries is declared before FPausesPolling and so is built first; the command is read from it
// because Setting has been moved from by then.
TSettingVerify::TSettingVerify(TOwedSetting Setting, TSettingTries::TWaits Waits, bool Polling)
    : FTries(std::move(Setting), Waits), FPausesPolling(Polling && !IsFetchQuery(FTries.Setting().Command))
{
}

TSettingVerify::TStep TSettingVerify::Step(bool Awaited, const TLineGate& Gate, TReplyLedger& Replies)
{
    TStep step;
    switch (FStage) {
    case TStage::Start:
        FStage = FPausesPolling ? TStage::Draining : TStage::Tries;
        if (FPausesPolling) {
            step.Do = TDo::PausePolling;
            return step;
        }
        break;
    case TStage::Draining: {
        const TPollingDrain::TStep d = FDrain.Step(Awaited);
        if (d.Do == TPollingDrain::TDo::Pause) {
            step.Do = TDo::Pause;
            step.Ms = d.Ms;
        } else if (d.Do == TPollingDrain::TDo::Read) {
            step.Do = TDo::ReadDrain;
        } else {
            // Whatever did not come by now is no reply to wait for: the tries ask anew.
            FStage = TStage::Tries;
            step.Do = TDo::PollingPaused;
        }
        return step;
    }
    case TStage::Tries: break;
    }

    // Emptied as it is read, so each entry acts once. Try 2 gives Wait, Retry, then Write; try 1
    // skips Retry.
    switch (std::exchange(FPending, TPending::None)) {
    case TPending::Retry:
        FPending = TPending::Line;
        step.Do = TDo::Retry;
        step.Try = FTry.Try;
        step.Of = FTry.Of;
        step.Unanswered = FTry.Unanswered;
        return step;
    case TPending::Line:
        step.Do = TDo::Write;
        step.Line = FTry.Line;
        return step;
    // The caller has no call to report a Settle, so the next Step does; otherwise FTries would
    // pass over the read-back.
    case TPending::Settled: FTries.Did(true); break;
    case TPending::None: break;
    }

    const TSettingTries::TStep t = FTries.Step(Gate, Replies);
    step.Line = t.Line;
    step.Ms = t.Ms;
    step.Try = t.Try;
    step.Of = t.Of;
    step.Unanswered = t.Unanswered;
    step.Dcr = t.Dcr;
    switch (t.Do) {
    // A try waits at the gate for what it asks before its line goes.
    case TSettingTries::TDo::Write:
        FTry = t;
        FMarkerWaits = false;
        step.Do = TDo::Wait;
        step.Line = t.Asks;
        break;
    case TSettingTries::TDo::Settle:
        FPending = TPending::Settled;
        step.Do = TDo::Settle;
        break;
    case TSettingTries::TDo::WriteQuery: step.Do = TDo::Write; break;
    case TSettingTries::TDo::Read: step.Do = TDo::Read; break;
    case TSettingTries::TDo::AskWhetherIgnored:
        FMarkerWaits = true;
        step.Do = TDo::Wait;
        step.Line = t.Asks;
        step.Marker = true;
        break;
    case TSettingTries::TDo::End: step.Do = TDo::End; break;
    }
    return step;
}

void TSettingVerify::Waited(bool Went, const TLineGate& Gate)
{
    if (FMarkerWaits) {
        FMarkerWaits = false;
        FTries.MarkerBehind(Went, Gate);
    } else if (Went) {
        // Only a try that goes out is counted, and told.
        FPending = FTry.Try > 1 ? TPending::Retry : TPending::Line;
    } else {
        // The try's line never went out: FTries counts the setting as refused, and no further try
        // begins.
        FTries.Did(false);
    }
}
