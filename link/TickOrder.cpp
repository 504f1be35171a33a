#include "link/TickOrder.h"

#include <utility>

#include "link/ExchangeTimes.h"
#include "link/ReplyForm.h"

using namespace ExchangeTimes;
using TAsker = TReplyLedger::TAsker;

TTickOrder::TStep TTickOrder::DisplayTick(const TTickView& V, const AnsiString& Fetch)
{
    return Issue(V, Display(V, Fetch));
}

TTickOrder::TStep TTickOrder::RunTick(const TTickView& V, const AnsiString& Fetch)
{
    return Issue(V, Run(V, Fetch));
}

TTickOrder::TStep TTickOrder::StepTrigger(const TTickView& V)
{
    return Issue(V, Trigger(V));
}

TTickOrder::TStep TTickOrder::Next(const TTickView& V, const TTickOutcome& Outcome)
{
    switch (FLast) {
    case TTickStep::SendOwed: return Issue(V, Owed(V));
    case TTickStep::AskSetup: return Issue(V, SetupAnswered(V, Outcome.Reply));
    case TTickStep::SendComparator:
    case TTickStep::SetUpAgain: return Issue(V, SetupChecked(V, FFound));
    case TTickStep::Trigger: return Issue(V, Triggered(V, Outcome.Written, Outcome.Arrived));
    default: return Issue(V, {});
    }
}

// What the caller sets around each step is decided here, in one place for every timer.
TTickOrder::TStep TTickOrder::Issue(const TTickView& V, TStep S)
{
    FLast = S.Do;
    switch (S.Do) {
    case TTickStep::SendOwed:
    case TTickStep::AskSetup:
    case TTickStep::SendComparator:
    case TTickStep::Trigger: S.Continues = true; break;
    case TTickStep::SetUpAgain:
        S.Continues = true;
        // The connection's settings, then the display's while it measures (POWER on), then a
        // polling run's page's own lines.
        S.SetUp.Settings = V.PowerOn;
        S.SetUp.RunPage = V.RunPolled;
        break;
    case TTickStep::Fetch:
        // Until a reply to it comes, usable or not.
        S.ReplyReady = false;
        S.ReplyStartsNow = true;
        break;
    // A TRIG going out makes ReplyReady true itself (TLineSend), before any fetch reads it.
    case TTickStep::TriggerAgain:
        // The step timer sends the TRIG again; nothing is fetched before it arrives.
        S.Polling = false;
        S.StepTimer = true;
        break;
    case TTickStep::TriggerWaits:
    case TTickStep::TriggerLater: S.StepTimer = true; break;
    case TTickStep::AwaitReading: S.Polling = true; break;
    default: break;
    }
    return S;
}

TTickOrder::TStep TTickOrder::Display(const TTickView& V, const AnsiString& Fetch)
{
    FStage = TStage::None;
    FDisplay = true;
    FLine = Fetch + "\n";
    const bool lost = !V.ReplyReady;
    const TRunDecision tick = DisplayTickBeforeGate(V.Wait, V.Replies, V.ReplyReady, V.SingleShot, V.Now);
    if (tick.Action == TRunAction::Nothing)
        return {TTickStep::Done, tick.NoteLost};
    if (tick.Action == TRunAction::TriggerAgain)
        return {TTickStep::TriggerOnce, tick.NoteLost, lost};
    // Nothing is asked behind markers owed (one may be due before it): their answer tells what
    // was lost before them. The settings owed go out first.
    switch (V.Gate.Way(FLine, TAsker::Program, V.Now)) {
    case TLineGate::TWay::Go: break;
    case TLineGate::TWay::Hold: return {TTickStep::Done, tick.NoteLost, lost};
    case TLineGate::TWay::OwedFirst: FStage = TStage::DisplayGate; return {TTickStep::SendOwed, tick.NoteLost, lost};
    }
    TStep step = DisplayAfterGate(V);
    step.NoteLost = tick.NoteLost;
    step.Lost = lost;
    return step;
}

TTickOrder::TStep TTickOrder::DisplayAfterGate(const TTickView& V)
{
    return BeforeFetch(V, TCheckFor::Display);
}

TTickOrder::TStep TTickOrder::Run(const TTickView& V, const AnsiString& Fetch)
{
    FStage = TStage::None;
    FDisplay = false;
    FLine = Fetch + "\n";
    const TRunDecision run = RunTickBeforeGate(V.Wait, V.Replies, V.Running, V.OnRunPage, V.Now);
    if (run.Action != TRunAction::AskGate) {
        switch (run.Action) {
        case TRunAction::StopAwaiting: return {TTickStep::StopAwaiting, run.NoteLost};
        case TRunAction::LeaveUnmeasured: return {TTickStep::LeaveUnmeasured, run.NoteLost};
        default: return {TTickStep::Done, run.NoteLost};
        }
    }
    if (!V.Replies.OrderKnown())
        return RunAfterGate(V, true);
    switch (V.Gate.Way(FLine, TAsker::Program, V.Now)) {
    case TLineGate::TWay::Go: return RunAfterGate(V, false);
    case TLineGate::TWay::Hold: return RunAfterGate(V, true);
    case TLineGate::TWay::OwedFirst: break;
    }
    FStage = TStage::RunGate;
    return {TTickStep::SendOwed};
}

TTickOrder::TStep TTickOrder::RunAfterGate(const TTickView& V, bool Held)
{
    const TRunDecision run =
        RunTickAfterGate(V.Wait, V.Running, Held, V.ReplyReady, V.Now, V.ServiceMs);
    switch (run.Action) {
    case TRunAction::StopAwaiting: return {TTickStep::StopAwaiting, run.NoteLost};
    case TRunAction::LeaveUnmeasured: return {TTickStep::LeaveUnmeasured, run.NoteLost};
    case TRunAction::TriggerAgain: return {TTickStep::TriggerAgain, run.NoteLost};
    case TRunAction::Fetch:
        // An instrument that came back at its defaults is set up again first.
        return V.Running ? BeforeFetch(V, TCheckFor::Run, run.NoteLost) : FetchNow(V, run.NoteLost);
    default: return {TTickStep::Done, run.NoteLost};
    }
}

TTickOrder::TStep TTickOrder::Trigger(const TTickView& V)
{
    FStage = TStage::None;
    FLine = AnsiString(TriggerLine) + "\n";
    // The gate sends the settings owed before a trigger.
    switch (V.Gate.Way(FLine, TAsker::Program, V.Now)) {
    case TLineGate::TWay::Go: return {TTickStep::Trigger};
    case TLineGate::TWay::Hold: return TriggerHeld(V);
    case TLineGate::TWay::OwedFirst: break;
    }
    FStage = TStage::TriggerGate;
    return {TTickStep::SendOwed};
}

TTickOrder::TStep TTickOrder::Triggered(const TTickView& V, bool Written, bool Arrived)
{
    // Owed until it went out: a TRIG the line takes no more leaves its step untriggered.
    V.Wait.TriggerOwed = false;
    if (Arrived)
        return {TTickStep::AwaitReading};
    // Not written (the instrument fell silent at the gate): owed as before, as long as a
    // reading would be waited for.
    if (!Written) {
        V.Wait.TriggerOwed = true;
        return {TTickStep::TriggerLater};
    }
    // Nothing answered the query on the TRIG's line: the TRIG may never have reached the
    // instrument, which would hand back the reading before. Sent again once it answers.
    return {V.Wait.TriggerAgain(V.Now) ? TTickStep::TriggerLater : TTickStep::LeaveUnmeasured};
}

TTickOrder::TStep TTickOrder::TriggerHeld(const TTickView& V)
{
    // The step's settings, or the markers owed, wait for the instrument to answer, as long as a
    // reading would, the window free meanwhile; never measured under others.
    if (V.Now < V.Wait.TriggerDueAt + StepSilenceMs)
        return {TTickStep::TriggerWaits};
    V.Wait.TriggerOwed = false;
    return {TTickStep::LeaveUnmeasured};
}

TTickOrder::TStep TTickOrder::OwedTick(const TTickView& V)
{
    return Issue(V, OwedTimer(V));
}

TTickOrder::TStep TTickOrder::OwedTimer(const TTickView& V)
{
    FStage = TStage::None;
    // A marker goes out at the silent line's pace; the window is not held while the group is
    // owed. Once it is answered, the settings go out, each tried as any setting.
    V.Gate.EnsureOrderKnown(V.Now);
    if (!V.Replies.OrderKnown() || V.Replies.Holds(V.Now, "FUNC?\n"))
        return {};
    FStage = TStage::OwedTimer;
    return {TTickStep::SendOwed};
}

TTickOrder::TStep TTickOrder::Owed(const TTickView& V)
{
    const TStage stage = std::exchange(FStage, TStage::None);
    const bool goes = V.OwedEmpty && !V.Gate.Holds(FLine, V.Now);
    switch (stage) {
    case TStage::SetupGate:
        // Held behind the settings owed: no answer, the check stays due.
        return goes ? TStep{TTickStep::AskSetup} : CheckGoesOn(V, FCheck.Answered(false, {}, V.Watch));
    case TStage::DisplayGate: return goes ? DisplayAfterGate(V) : TStep{};
    case TStage::RunGate: return RunAfterGate(V, !goes);
    case TStage::TriggerGate: return goes ? TStep{TTickStep::Trigger} : TriggerHeld(V);
    default: return {};
    }
}

bool TTickOrder::SetupDue(const TTickView& V)
{
    if (!V.Watch.CheckDue(V.Replies.MayHaveRestarted(V.Now)))
        return false;
    // The instrument under its own keys holds what its user set, unless a run measures.
    if (!V.Measuring) {
        V.Watch.Checked();
        return false;
    }
    return true;
}

TTickOrder::TStep TTickOrder::BeforeFetch(const TTickView& V, TCheckFor For, bool NoteLost)
{
    if (!SetupDue(V))
        return FetchNow(V, NoteLost);
    TStep step = StartCheck(V, For);
    step.NoteLost = NoteLost;
    return step;
}

TTickOrder::TStep TTickOrder::TriggerKey(const TTickView& V)
{
    FStage = TStage::None;
    if (!SetupDue(V))
        return Issue(V, {TTickStep::Measure});
    return Issue(V, StartCheck(V, TCheckFor::Key));
}

TTickOrder::TStep TTickOrder::SettingOk(const TTickView& V)
{
    FStage = TStage::None;
    return Issue(V, StartCheck(V, TCheckFor::Ok));
}

TTickOrder::TStep TTickOrder::StartCheck(const TTickView& V, TCheckFor For)
{
    FCheckFor = For;
    FCheck = TSetupCheck(V.Function);
    FFound = TSetupFound::NoAnswer;
    return CheckGoesOn(V, FCheck.Start(V.Watch));
}

TTickOrder::TStep TTickOrder::CheckGoesOn(const TTickView& V, const TSetupCheck::TStep& S)
{
    switch (S.Do) {
    case TSetupCheck::TDo::Ask:
        // Asked as any line of the program: not behind markers owed, after the settings owed.
        FQuery = S.Query;
        FLine = S.Query + "\n";
        switch (V.Gate.Way(FLine, TAsker::Program, V.Now)) {
        case TLineGate::TWay::Go: return {TTickStep::AskSetup};
        case TLineGate::TWay::Hold: return CheckGoesOn(V, FCheck.Answered(false, {}, V.Watch));
        case TLineGate::TWay::OwedFirst: break;
        }
        FStage = TStage::SetupGate;
        return {TTickStep::SendOwed};
    case TSetupCheck::TDo::SendComparator: FFound = S.Found; return {TTickStep::SendComparator};
    case TSetupCheck::TDo::SetUpAgain: FFound = S.Found; return {TTickStep::SetUpAgain};
    case TSetupCheck::TDo::Over: break;
    }
    return SetupChecked(V, S.Found);
}

TTickOrder::TStep TTickOrder::SetupAnswered(const TTickView& V, const AnsiString& Reply)
{
    return CheckGoesOn(V, FCheck.Answered(true, Reply, V.Watch));
}

TTickOrder::TStep TTickOrder::SetupChecked(const TTickView& V, TSetupFound Found)
{
    FFound = Found;
    // No answer: asked again at the next tick, never faster.
    if (Found == TSetupFound::NoAnswer)
        return {};
    V.Watch.Checked();
    switch (FCheckFor) {
    case TCheckFor::Ok: return {};
    // The step under way was triggered under the instrument's defaults: set up and measured anew.
    case TCheckFor::Key: return {Found == TSetupFound::SetUpAgain && V.RunPolled ? TTickStep::MeasureAgain : TTickStep::Measure};
    default:
        if (Found != TSetupFound::SetUpAgain)
            return FetchNow(V, false);
        if (V.RunPolled)
            return {TTickStep::MeasureAgain};
        // The TRIG key's trigger went before the switch-off: what a fetch hands back now is no
        // reading of it. Triggered anew under the setup just sent.
        if (V.SingleShot)
            return {TTickStep::TriggerOnce};
        return FetchNow(V, false);
    }
}

TTickOrder::TStep TTickOrder::FetchNow(const TTickView& V, bool NoteLost)
{
    V.Wait.FetchedAt = V.Now;
    V.Wait.SilencesAtFetch = V.Replies.SilencesEnded();
    if (FDisplay)
        V.Wait.TicksWithoutReply = 0;
    return {TTickStep::Fetch, NoteLost};
}
