#include "link/StepTimerTick.h"

TStepTimerDo TStepTimerTick::Tick(const TStepTimerView& V)
{
    // What the tick is for is known before the presses are taken in: a Terminate among them
    // ends the run, and its TRIG then goes no more.
    FTrigger = V.Wait.TriggerOwed;
    // The replies still owed come in first, so that no reading of the step before is taken for
    // this one's; a Terminate held down sends nothing (let go of, the run goes on); the step's
    // measuring time passes with the window's loop running.
    if (V.RepliesOwed || V.TerminateHeld || V.Wait.TriggerWaiting(V.Now))
        return TStepTimerDo::Hold;
    return TStepTimerDo::TakeInput;
}

TStepTimerDo TStepTimerTick::InputTaken(const TStepTimerView& V, bool Passed) const
{
    if (!Passed)
        return TStepTimerDo::InputComing;
    if (!V.Connected || (FTrigger && !V.Running)) {
        V.Wait.TriggerOwed = false;
        return TStepTimerDo::Stop;
    }
    return FTrigger ? TStepTimerDo::Trigger : TStepTimerDo::NextStep;
}
