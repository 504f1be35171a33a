#pragma once
// The order of the exchange's timers without the window: what the polling tick, the step
// timer's trigger, the owed settings' timer and the setup check (TSetupCheck) do, one step after
// another, each step's outcome deciding the next. The window follows it as its timers tick; the exchange's exhaustive check
// follows the same order through its model of the line, so a rule left out here is left out of
// both.
#include <cstdint>

#include "link/LineGate.h"
#include "link/PollingTick.h"
#include "link/ReadingWait.h"
#include "link/ReplyLedger.h"
#include "link/SetupCheck.h"
#include "link/SetupWatch.h"
#include "platform/core/Types.h"

// What the caller does next.
enum class TTickStep : unsigned char {
    Done,            // the tick ends
    SendOwed,        // the settings owed go out first (SendOwedSettings); then Owed
    AskSetup,        // the setup check's query (SetupQuery) goes out, its reply read; then SetupAnswered
    SendComparator,  // the setup holds but not the comparator: it goes out again; then SetupDone
    SetUpAgain,      // the instrument came back at its defaults: it is set up again; then SetupDone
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
    AnsiString Function{};       // the function's read-back the setup check expects; empty: not asked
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
    // Setting Ok while connected and nothing runs: the setup is checked whatever is due.
    TStep SettingOk(const TTickView& V);
    // SendOwed ended.
    TStep Owed(const TTickView& V);
    // AskSetup ended: Reply came ("": none).
    TStep SetupAnswered(const TTickView& V, const AnsiString& Reply);
    // SendComparator or SetUpAgain ended.
    TStep SetupDone(const TTickView& V);
    // AskSetup's query.
    const AnsiString& SetupQuery() const { return FQuery; }
    // What the last setup check found.
    TSetupFound Found() const { return FFound; }

private:
    enum class TStage : unsigned char { None, DisplayGate, RunGate, TriggerGate, OwedTimer, SetupGate };
    // What waits for the setup check.
    enum class TCheckFor : unsigned char { Display, Run, Key, Ok };

    TStep DisplayAfterGate(const TTickView& V);
    TStep RunAfterGate(const TTickView& V, bool Held);
    TStep TriggerHeld(const TTickView& V);
    bool SetupDue(const TTickView& V);
    TStep BeforeFetch(const TTickView& V, TCheckFor For, bool NoteLost = false);
    TStep StartCheck(const TTickView& V, TCheckFor For);
    TStep CheckGoesOn(const TTickView& V, const TSetupCheck::TStep& S);
    TStep SetupChecked(const TTickView& V, TSetupFound Found);
    TStep FetchNow(const TTickView& V, bool NoteLost);

    TStage FStage = TStage::None;
    AnsiString FLine;
    bool FDisplay = false;
    TSetupCheck FCheck{{}};
    TCheckFor FCheckFor = TCheckFor::Display;
    AnsiString FQuery;
    TSetupFound FFound = TSetupFound::NoAnswer;
};
