#pragma once
// The order of the exchange's timers without the window: what the polling tick, the step
// timer's trigger and the owed settings' timer do, one step after another, each step's outcome
// deciding the next. The window follows it as its timers tick; the exchange's exhaustive check
// follows the same order through its model of the line, so a rule left out here is left out of
// both.
#include <cstdint>

#include "main/LineGate.h"
#include "main/PollingTick.h"
#include "main/ReadingWait.h"
#include "main/ReplyLedger.h"
#include "main/SetupWatch.h"
#include "platform/core/Types.h"

// What the caller does next.
enum class TTickStep : unsigned char {
    Done,            // the tick ends
    SendOwed,        // the settings owed go out first (SendOwedSettings); then Owed
    CheckSetup,      // the instrument is asked whether it holds the setup; then SetupChecked
    Fetch,           // the reading is asked
    TriggerOnce,     // the single measurement is triggered again
    TriggerAgain,    // the run's step is triggered again at the step timer
    Trigger,         // the step's TRIG goes out; then Triggered
    TriggerWaits,    // the TRIG waits at the gate: the step timer looks again
    TriggerLater,    // the step timer sends the TRIG again
    AwaitReading,    // the TRIG arrived: the polling asks for its reading
    StopAwaiting,    // the run ended: its reading is awaited no more
    LeaveUnmeasured, // the step gets no reading
    MeasureAgain,    // set up again within a run: the step under way is set up and measured anew
    Measure,         // the setup holds: the TRIG key's measurement goes on
};

// What the setup check found.
enum class TSetupFound : unsigned char { NoAnswer, Kept, SetUpAgain };

// What the tick looks at, as it stands at each call.
struct TTickView {
    TReadingWait& Wait;
    TReplyLedger& Replies;
    mutable TLineGate Gate; // a copy: it looks at the same ledger and settings owed
    TSetupWatch& Watch;
    std::uint64_t Now = 0;
    bool ReplyReady = true;   // a reply to the last fetch came, usable or not, or none was asked
    bool SingleShot = false;  // the display measures once a trigger
    bool Running = false;     // a run measures (not terminated)
    bool OnRunPage = false;   // a run's page shows
    bool RunPolled = false;   // the tick is a run's
    bool Measuring = false;   // the instrument measures under the program's setup
    bool OwedEmpty = true;    // no setting is owed
    std::uint64_t ServiceMs = 0; // the reading's time from now
};

class TTickOrder {
public:
    struct TStep {
        TTickStep Do = TTickStep::Done;
        bool NoteLost = false; // the reading lost or overdue counts towards the unusable-replies notice
        bool Lost = false;     // the display's last reading was lost: what came of it is no part of the next
    };

    // The polling tick on a page that shows readings, Fetch its query.
    TStep DisplayTick(const TTickView& V, const AnsiString& Fetch);
    // The polling tick of a run.
    TStep RunTick(const TTickView& V, const AnsiString& Fetch);
    // The step timer with the step's TRIG owed.
    TStep StepTrigger(const TTickView& V);
    // The owed settings' timer, with settings owed.
    TStep OwedTick(const TTickView& V);
    // The step's TRIG went out (Written), and the query on its line was answered (Arrived).
    TStep Triggered(const TTickView& V, bool Written, bool Arrived);
    // The TRIG key pressed: the setup is checked first where due.
    TStep TriggerKey(const TTickView& V);
    // SendOwed ended.
    TStep Owed(const TTickView& V);
    // CheckSetup ended.
    TStep SetupChecked(const TTickView& V, TSetupFound Found);

private:
    enum class TStage : unsigned char { None, DisplayGate, RunGate, TriggerGate, OwedTimer, DisplaySetup, RunSetup, KeySetup };

    TStep DisplayAfterGate(const TTickView& V);
    TStep RunAfterGate(const TTickView& V, bool Held);
    TStep TriggerHeld(const TTickView& V);
    bool SetupDue(const TTickView& V);
    TStep BeforeFetch(const TTickView& V, TStage Setup, bool NoteLost = false);
    TStep FetchNow(const TTickView& V, bool NoteLost);

    TStage FStage = TStage::None;
    AnsiString FLine;
    bool FDisplay = false;
};
