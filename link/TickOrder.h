#pragma once
// The order of the exchange's timers without the window: what the polling tick, the step
// timer's trigger, the owed settings' timer and the setup check (TSetupCheck) do, one step after
// another, each step's outcome deciding the next. The window follows it as its timers tick; the exchange's exhaustive check
// follows the same order through its model of the line, so a rule left out here is left out of
// both.
#include <cstdint>
#include <optional>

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
    SendOwed,        // the settings owed go out first (SendOwedSettings)
    AskSetup,        // the setup check's query (SetupQuery) goes out, its reply read
    SendComparator,  // the setup holds but not the comparator: it goes out again
    SetUpAgain,      // the instrument came back at its defaults: it is set up again (SetUp)
    Fetch,           // the reading is asked
    TriggerOnce,     // the single measurement is triggered again
    TriggerAgain,    // the run's step is triggered again at the step timer
    Trigger,         // the step's TRIG goes out
    TriggerWaits,    // the TRIG waits at the gate: the step timer looks again
    TriggerLater,    // the step timer sends the TRIG again
    AwaitReading,    // the TRIG arrived: the polling asks for its reading
    StopAwaiting,    // the run ended: its reading is awaited no more
    LeaveUnmeasured, // the step gets no reading
    MeasureAgain,    // set up again within a run: the step under way is set up and measured anew
    Measure,         // the setup holds: the TRIG key's measurement goes on
};

// What a set-up again sends, in this order.
struct TSetUpParts {
    bool Connection = true; // the connection's settings
    bool Settings = false;  // every measurement setting as the display stands
    bool RunPage = false;   // the run page's own lines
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
    bool PowerOn = false;     // the display measures (POWER on)
    bool OwedEmpty = true;    // no setting is owed
    std::uint64_t ServiceMs = 0; // the reading's time from now
    AnsiString Function{};       // the function's read-back the setup check expects; empty: not asked
};

// What came of a step that Continues.
struct TTickOutcome {
    AnsiString Reply{};   // AskSetup: the query's reply ("": none)
    bool Written = true;  // Trigger: the TRIG went out
    bool Arrived = true;  // Trigger: the query on its line was answered
};

class TTickOrder {
public:
    // A step, and what the caller sets as it does it: ReplyReady and ReplyStartsNow before its
    // I/O, the timers after it; unset optionals are left as they stand.
    struct TStep {
        TTickStep Do = TTickStep::Done;
        bool NoteLost = false; // the reading lost or overdue counts towards the unusable-replies notice
        bool Lost = false;     // the display's last reading was lost: what came of it is no part of the next
        std::optional<bool> ReplyReady{}; // the view's ReplyReady from now on
        bool ReplyStartsNow = false;     // the reply to this step's query starts at what came so far
        std::optional<bool> Polling{};   // the polling's timer
        bool StepTimer = false;          // the step timer looks again
        bool Continues = false;          // Next decides what follows from what came of it
        TSetUpParts SetUp{};             // SetUpAgain: what it sends
    };

    // The polling tick on a page that shows readings, Fetch its query.
    TStep DisplayTick(const TTickView& V, const AnsiString& Fetch);
    // The polling tick of a run.
    TStep RunTick(const TTickView& V, const AnsiString& Fetch);
    // The step timer with the step's TRIG owed.
    TStep StepTrigger(const TTickView& V);
    // The owed settings' timer, with settings owed.
    TStep OwedTick(const TTickView& V);
    // The TRIG key pressed: the setup is checked first where due.
    TStep TriggerKey(const TTickView& V);
    // Setting Ok while connected and nothing runs: the setup is checked whatever is due.
    TStep SettingOk(const TTickView& V);
    // The last step, which Continues, ended with Outcome.
    TStep Next(const TTickView& V, const TTickOutcome& Outcome = {});
    // AskSetup's query.
    const AnsiString& SetupQuery() const { return FQuery; }
    // What the last setup check found.
    TSetupFound Found() const { return FFound; }

private:
    enum class TStage : unsigned char { None, DisplayGate, RunGate, TriggerGate, OwedTimer, SetupGate };
    // What waits for the setup check.
    enum class TCheckFor : unsigned char { Display, Run, Key, Ok };

    TStep Issue(const TTickView& V, TStep S);
    TStep Display(const TTickView& V, const AnsiString& Fetch);
    TStep Run(const TTickView& V, const AnsiString& Fetch);
    TStep Trigger(const TTickView& V);
    TStep OwedTimer(const TTickView& V);
    TStep Owed(const TTickView& V);
    TStep Triggered(const TTickView& V, bool Written, bool Arrived);
    TStep SetupAnswered(const TTickView& V, const AnsiString& Reply);
    TStep DisplayAfterGate(const TTickView& V);
    TStep RunAfterGate(const TTickView& V, bool Held);
    TStep TriggerHeld(const TTickView& V);
    bool SetupDue(const TTickView& V);
    TStep BeforeFetch(const TTickView& V, TCheckFor For, bool NoteLost = false);
    TStep StartCheck(const TTickView& V, TCheckFor For);
    TStep CheckGoesOn(const TTickView& V, const TSetupCheck::TStep& S);
    TStep SetupChecked(const TTickView& V, TSetupFound Found);
    TStep FetchNow(const TTickView& V, bool NoteLost);

    TTickStep FLast = TTickStep::Done;
    TStage FStage = TStage::None;
    AnsiString FLine;
    bool FDisplay = false;
    TSetupCheck FCheck{{}};
    TCheckFor FCheckFor = TCheckFor::Display;
    AnsiString FQuery;
    TSetupFound FFound = TSetupFound::NoAnswer;
};
