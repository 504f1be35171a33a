#pragma once
// What a run's step timer does at its tick, decided without the window: it holds while the
// run's readings are owed, while Terminate is held down and while the step's trigger waits for
// its measuring time; then a press the user already made is taken in; then it stops, and the
// step's TRIG or the next step goes out. The program follows it, and so does the exchange's
// exhaustive check.
#include <cstdint>

#include "link/ReadingWait.h"

enum class TStepTimerDo : unsigned char {
    Hold,        // looks again at its next tick; a press made meanwhile is taken in anew
    TakeInput,   // the presses the display server already has are taken in; then InputTaken
    InputComing, // they are not all in: looks again at its next tick
    Stop,        // the timer stops; nothing goes out
    Trigger,     // the timer stops; the step's TRIG goes out (TTickOrder::StepTrigger)
    NextStep,    // the timer stops; the run's next step goes out
};

struct TStepTimerView {
    TReadingWait& Wait;
    std::uint64_t Now = 0;
    bool RepliesOwed = false;   // readings the run asked are still owed
    bool TerminateHeld = false; // the run's Terminate is held down
    bool Connected = true;
    bool Running = false;       // the run measures (not terminated)
};

class TStepTimerTick {
public:
    // The tick: Hold or TakeInput.
    TStepTimerDo Tick(const TStepTimerView& V);
    // TakeInput ended: Passed, everything pressed before was taken in.
    TStepTimerDo InputTaken(const TStepTimerView& V, bool Passed) const;

private:
    bool FTrigger = false;
};
