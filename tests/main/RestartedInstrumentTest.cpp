// The instrument switched off and on behind a port that stays open (a USB adapter, a relay):
// it comes back at its own defaults. The program notices, from a reading of another form or
// from the instrument answering again after a silence, sets it up again as it stands on the
// display, and says so; meanwhile it fetches no faster than the polling, and shows nothing
// measured under the instrument's defaults.
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "components/controls/Owbuttons.h"
#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Render.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/TestOutput.h"
#include "tools/instrument-sim/InstrumentState.h"

class RestartedInstrument : public MainWindowFixture {
protected:
    // MEAS DISPLAY, the cursor on its title keys.
    void ToDisplayTitleKeys()
    {
        ClickKey(Form->Setupbtn);
        SoftKey(1); // MEAS DISPLAY
        ASSERT_EQ(Form->PageId, 1);
        ASSERT_EQ(Form->CursorField, 0);
    }

    // Does what the user does (Act), then runs until the display shows a reading (the Second
    // field was emptied before); whether the bar was given meanwhile to show that the instrument
    // was set up again, looked at each time it asks the screen to show it anew.
    bool SetUpAgainNamedBeforeTheReading(const std::function<void()>& Act = {})
    {
        bool noticed = false;
        TestScreen::WatchChanges([&](TControl* Control) {
            noticed = noticed ||
                (Control == Form->StatusBar && Form->StatusBar->SimpleText().find("set up again") != AnsiString::npos);
        });
        if (Act)
            Act();
        const bool shown = RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000);
        TestScreen::WatchChanges(nullptr);
        EXPECT_TRUE(shown) << "no reading; status:" << Form->StatusBar->SimpleText();
        return noticed;
    }

    // What a set-up again under a trigger source the user chose showed and sent.
    struct TSetUpUnder {
        std::vector<AnsiString> TriggerField; // every text the display's trigger field was given
        std::vector<AnsiString> Lines;        // what the instrument took from its switch-on
        bool Noticed = false;                 // the bar said the instrument was set up again
    };
    // Powered on, the display's trigger source chosen with its soft key (1 INT, 2 MAN) and a
    // reading taken under it; the instrument switched off and on, then a reading again: the
    // polling's, or the TRIG key's.
    void SetUpAgainUnder(int TriggerKey, TSetUpUnder& Seen)
    {
        ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
        ASSERT_NO_FATAL_FAILURE(ToDisplayTitleKeys());
        ClickKey(Form->RightBtn);
        ClickKey(Form->DownBtn);
        ClickKey(Form->DownBtn);
        ASSERT_EQ(Form->CursorField, 6);
        SoftKey(TriggerKey);
        const bool manual = TriggerKey == 2;
        ASSERT_EQ(Sim->State().TrigSource, manual ? "MAN" : "INT");
        Form->SecondEdit->SetText("");
        if (manual)
            ClickKey(Form->TrigBtn);
        ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000));
        SetClockSpeed(4);

        Sim->ClearTranscript();
        TestScreen::WatchChanges([&](TControl* Control) {
            if (Control == Form->MeasDispTrigLab)
                Seen.TriggerField.push_back(Form->MeasDispTrigLab->Caption());
            Seen.Noticed = Seen.Noticed ||
                (Control == Form->StatusBar && Form->StatusBar->SimpleText().find("set up again") != AnsiString::npos);
        });
        SwitchOffAndOn(6000);
        RunFor(50);
        Form->SecondEdit->SetText("");
        if (manual)
            ClickKey(Form->TrigBtn);
        const bool shown = RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000);
        TestScreen::WatchChanges(nullptr);
        ASSERT_TRUE(shown) << "no reading; status:" << Form->StatusBar->SimpleText();
        Seen.Lines = Sim->Lines();
    }
};

TEST_F(RestartedInstrument, IsSetUpAgainAsTheDisplayStandsAndFetchedNoFasterThanThePolling)
{
    // OffMs: how long the instrument is off (the line silent) before it is back at its defaults.
    for (const std::uint64_t offMs : {std::uint64_t{0}, std::uint64_t{10000}}) {
        SCOPED_TRACE("off for " + std::to_string(offMs) + " ms");
        ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
        ASSERT_NO_FATAL_FAILURE(ChooseFunction(1)); // Cs-Rs
        ASSERT_EQ(SimFunctionWord(Sim->State().Function), "Cs-Rs");
        SetClockSpeed(4);

        Sim->SetCut(true);
        RunForProgramMs(offMs);
        Sim->Modify([](TInstrumentModel& M) { M.State() = TInstrumentState(); });
        Sim->ClearTranscript();
        Sim->SetCut(false);
        const std::uint64_t on = ClockMilliseconds();
        Form->SecondEdit->SetText("");
        const bool noticed = SetUpAgainNamedBeforeTheReading();
        ASSERT_FALSE(Form->SecondEdit->GetText().empty());
        const std::uint64_t shown = ClockMilliseconds() - on;
        EXPECT_LT(shown, 10000u);
        // Rs of the part (2 ohm in series), not the instrument's D under the Rs label.
        EXPECT_NEAR(std::stod(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();
        const TInstrumentState state = Sim->State();
        EXPECT_EQ(SimFunctionWord(state.Function), "Cs-Rs");
        EXPECT_TRUE(state.CompOn);
        EXPECT_EQ(state.SystResult, "FETCH");
        EXPECT_TRUE(noticed) << "the bar never said the instrument was set up again";
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_EQ(bar.find("set up again"), AnsiString::npos) << "the notice outlived the reading: " << bar;
        TestInput::ProcessEvents();
        EXPECT_TRUE(SaveControlToPng(Form.get(), TestOutputPath("set-up-again-" + std::to_string(offMs) + ".png")));
        // No flood of fetches before the setup went out again.
        const std::vector<AnsiString> lines = Sim->Lines();
        const auto setup = std::find(lines.begin(), lines.end(), "DISP:PAGE MEAS");
        const auto fetches = std::count_if(lines.begin(), setup, [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; });
        EXPECT_LE(fetches, 5) << "fetches before the setup went out again";
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}

// The instrument switched off and on while nothing is asked of it: the user on MEAS SETUP (a page
// that does not poll), or the display under a manual trigger. The program's comparator is off,
// so the instrument's default readings have the form the program expects: nothing on the line
// shows the switch-off. The first reading after it is nevertheless measured at the program's
// settings (Cs-Rs: the part's 2 ohm, not the instrument's default D under the Rs label), the
// bar says the instrument was set up again, and that notice goes with the next reading.
TEST_F(RestartedInstrument, WhileNothingIsAskedIsSetUpAgainBeforeTheFirstReading)
{
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual trigger, the TRIG key" : "MEAS SETUP, then MEAS DISPLAY");
        ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
        ASSERT_NO_FATAL_FAILURE(ChooseFunction(1)); // Cs-Rs
        ClickKey(Form->Setupbtn);
        SoftKey(2); // BIN SETUP
        ASSERT_EQ(Form->PageId, 5);
        ClickKey(Form->DownBtn);
        ASSERT_EQ(Form->CursorField, 1);
        SoftKey(1); // the comparator off
        ASSERT_FALSE(Sim->State().CompOn);
        ClickKey(Form->UpBtn); // the title keys
        ASSERT_EQ(Form->CursorField, 0);
        if (manual) {
            SoftKey(1); // MEAS DISPLAY
            ASSERT_EQ(Form->PageId, 1);
            ClickKey(Form->RightBtn);
            ClickKey(Form->DownBtn);
            ClickKey(Form->DownBtn);
            ASSERT_EQ(Form->CursorField, 6);
            SoftKey(2); // MAN
            ASSERT_EQ(Sim->State().TrigSource, "MAN");
            // A press before: whatever the pages asked of the setup is answered by then.
            Form->SecondEdit->SetText("");
            ClickKey(Form->TrigBtn);
            ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000));
        } else {
            SoftKey(2); // MEAS SETUP
            ASSERT_EQ(Form->PageId, 2);
        }
        ASSERT_EQ(SimFunctionWord(Sim->State().Function), "Cs-Rs");
        SetClockSpeed(4);

        SwitchOffAndOn(6000);
        RunFor(50);
        Form->SecondEdit->SetText("");
        const bool noticed = SetUpAgainNamedBeforeTheReading([&] {
            if (manual)
                ClickKey(Form->TrigBtn);
            else
                SoftKey(1); // MEAS DISPLAY
        });
        ASSERT_FALSE(Form->SecondEdit->GetText().empty());
        // The first reading shown: Rs of the part, not the instrument's D under the Rs label.
        EXPECT_NEAR(std::stod(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();
        EXPECT_TRUE(noticed) << "the bar never said the instrument was set up again";
        const TInstrumentState state = Sim->State();
        EXPECT_EQ(SimFunctionWord(state.Function), "Cs-Rs");
        EXPECT_EQ(state.SystResult, "FETCH");
        EXPECT_FALSE(state.CompOn);
        EXPECT_EQ(state.TrigSource, manual ? "MAN" : "INT");
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_EQ(bar.find("set up again"), AnsiString::npos) << "the notice outlived the reading: " << bar;
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}

// A model that keeps its result mode through a switch-off comes back at its own function all
// the same: the display polling Cs-Rs shows Rs of the part again, never the instrument's D
// under the Rs label, and the bar says it was set up again.
TEST_F(RestartedInstrument, OneThatKeepsItsResultModeIsSetUpAgainByItsFunction)
{
    ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
    ASSERT_NO_FATAL_FAILURE(ChooseFunction(1)); // Cs-Rs
    ASSERT_EQ(SimFunctionWord(Sim->State().Function), "Cs-Rs");
    SetClockSpeed(4);
    SwitchOffAndOn(3000, true);
    ASSERT_EQ(Sim->State().SystResult, "FETCH");
    // Readings of the instrument's defaults that came before the program heard of it are gone
    // from the field; the next one shown is under the program's setup.
    TShownTexts shown(Form->SecondEdit);
    const auto look = [&] { shown.Look(); };
    Form->SecondEdit->SetText("");
    RecordProgramWaits(look);
    const bool noticed = SetUpAgainNamedBeforeTheReading();
    RunUntil([&] {
        look();
        return shown.Shown().size() >= 3;
    }, 20000);
    RecordProgramWaits();
    ASSERT_FALSE(shown.Shown().empty());
    for (const AnsiString& rs : shown.Shown())
        EXPECT_NEAR(std::stod(rs), 2.0, 0.1) << "shown under Rs: " << rs;
    EXPECT_EQ(SimFunctionWord(Sim->State().Function), "Cs-Rs");
    EXPECT_TRUE(noticed) << "the bar never said the instrument was set up again";
}

// The comparator switched off at the instrument's own keys while the display polls with it on:
// its readings come in the other form. The program sends the comparator again once, rather
// than asking at every tick whether the instrument was switched off and on, and the display
// shows readings again within seconds.
TEST_F(RestartedInstrument, AComparatorSwitchedOffAtTheInstrumentIsSentAgainOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
    ASSERT_TRUE(Sim->State().CompOn);
    // The polling's timer ticks at real time: on the usual test clock a tick is 2 program s.
    SetClockSpeed(4);
    Sim->ClearTranscript();
    Sim->Modify([](TInstrumentModel& M) { M.State().CompOn = false; });
    const std::uint64_t off = ClockMilliseconds();
    ASSERT_TRUE(RunUntil([&] { return Sim->State().CompOn; }, 60000)) << Form->StatusBar->SimpleText();
    Form->SecondEdit->SetText("");
    ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000))
        << "no reading after the comparator went off; status:" << Form->StatusBar->SimpleText();
    EXPECT_LT(ClockMilliseconds() - off, 5000u);
    EXPECT_NEAR(std::stod(Form->SecondEdit->GetText()), 0.0, 0.1) << "D of 100 nF with 2 ohm";
    // Polled on for a while: the readings stay, nothing more is asked of the setup.
    RunFor(2000);
    const std::vector<AnsiString> lines = Sim->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), AnsiString("COMP:STAT ON;:COMP:STAT?")), 1);
    EXPECT_LE(std::count(lines.begin(), lines.end(), AnsiString("SYST:RES?")), 1);
    EXPECT_GE(std::count_if(lines.begin(), lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; }),
              5);
}

// The comparator held off at the instrument (its user switches it off again as soon as it comes
// on): the program sends it again once, then names it on the bar rather than setting it and
// asking after the setup at every tick.
TEST_F(RestartedInstrument, AComparatorHeldOffAtTheInstrumentIsSentAgainOnceThenNamed)
{
    ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
    ASSERT_TRUE(Sim->State().CompOn);
    SetClockSpeed(4);
    Sim->ClearTranscript();
    const auto holdOff = [&] { Sim->Modify([](TInstrumentModel& M) { M.State().CompOn = false; }); };
    RecordProgramWaits(holdOff);
    const std::uint64_t from = ClockMilliseconds();
    const bool named = RunUntil([&] {
        holdOff();
        return Form->StatusBar->SimpleText().find("though it was sent again") != AnsiString::npos &&
            ClockMilliseconds() >= from + 8000;
    }, 60000);
    RecordProgramWaits();
    EXPECT_TRUE(named) << Form->StatusBar->SimpleText();
    const std::vector<AnsiString> lines = Sim->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), AnsiString("COMP:STAT ON;:COMP:STAT?")), 1);
    EXPECT_LE(std::count(lines.begin(), lines.end(), AnsiString("SYST:RES?")), 1);
    EXPECT_GE(std::count_if(lines.begin(), lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; }),
              5);
}

// The instrument switched off and on while the program shows the bin measurement or the
// enlarged display: set up again, it is left at the page the program shows.
TEST_F(RestartedInstrument, IsLeftAtThePageTheProgramShows)
{
    for (const bool enlarged : {false, true}) {
        SCOPED_TRACE(enlarged ? "ENLARGE" : "BIN MEAS");
        ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
        if (enlarged) {
            ClickKey(Form->View8Btn);
        } else {
            ClickKey(Form->Setupbtn);
            SoftKey(3); // BIN MEAS
        }
        const AnsiString page = enlarged ? "ENLA" : "BINM";
        ASSERT_EQ(Sim->State().Page, page);
        SetClockSpeed(4);
        SwitchOffAndOn(3000);
        ASSERT_TRUE(RunUntil([&] { return Sim->State().SystResult == "FETCH" && !Form->StatusBar->SimpleText().empty(); },
                             60000));
        RunFor(1000);
        EXPECT_EQ(Sim->State().Page, page);
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}

// The instrument switched off and on while nothing was asked of it, then back to readings by a
// way that starts the polling of its own: INT chosen again on the trigger field after MAN, Main
// View from the list page, COUNT ON on BIN COUNT. Whatever the way, the instrument is set up
// again before the first reading is taken, and the bar says so.
TEST_F(RestartedInstrument, EveryWayBackToReadingsSetsUpAnInstrumentSwitchedOffAndOn)
{
    struct TWay {
        const char* Name;
        std::function<void()> Away; // to where nothing is asked
        std::function<void()> Back; // to the readings
        int Page;                   // where the readings come
    };
    const std::vector<TWay> ways = {
        {"INT on the trigger field after MAN",
         [&] {
             ToDisplayTitleKeys();
             ClickKey(Form->RightBtn);
             ClickKey(Form->DownBtn);
             ClickKey(Form->DownBtn);
             ASSERT_EQ(Form->CursorField, 6);
             SoftKey(2); // MAN
             ASSERT_EQ(Sim->State().TrigSource, "MAN");
             // A reading under it, as a user takes one.
             Form->SecondEdit->SetText("");
             ClickKey(Form->TrigBtn);
             ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000));
         },
         [&] { SoftKey(1); }, 1},
        {"Main View from the list page",
         [&] {
             ToDisplayTitleKeys();
             SoftKey(3); // LIST MEAS
             ASSERT_EQ(Form->LCRPag->ActivePage(), Form->ListMeasTab);
         },
         [&] { ClickKey(Form->MeasDispBtn); }, 1},
        {"COUNT ON on BIN COUNT",
         [&] {
             ClickKey(Form->Setupbtn);
             SoftKey(4); // BIN COUNT
             ASSERT_EQ(Form->PageId, 6);
             ClickKey(Form->DownBtn);
             SoftKey(2); // COUNT OFF
             ASSERT_FALSE(Form->LCRTimer->Enabled());
         },
         [&] { SoftKey(1); }, 6},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
        ASSERT_NO_FATAL_FAILURE(ChooseFunction(1)); // Cs-Rs
        ASSERT_NO_FATAL_FAILURE(way.Away());
        SetClockSpeed(4);
        SwitchOffAndOn(6000);
        RunFor(50);
        Sim->ClearTranscript();
        bool noticed = false;
        TestScreen::WatchChanges([&](TControl* Control) {
            noticed = noticed ||
                (Control == Form->StatusBar && Form->StatusBar->SimpleText().find("set up again") != AnsiString::npos);
        });
        way.Back();
        // The first reading asked after the way back is measured at the program's settings.
        const bool fetched = RunUntil([&] {
            const std::vector<AnsiString> lines = Sim->Lines();
            return std::any_of(lines.begin(), lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; });
        }, 60000);
        TestScreen::WatchChanges(nullptr);
        ASSERT_TRUE(fetched) << "no reading asked; status:" << Form->StatusBar->SimpleText();
        const std::vector<AnsiString> lines = Sim->Lines();
        const auto fetch = std::find_if(lines.begin(), lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; });
        EXPECT_NE(std::find(lines.begin(), fetch, "SYST:RES?"), fetch) << "no setup check before the first reading";
        const TInstrumentState state = Sim->State();
        EXPECT_EQ(SimFunctionWord(state.Function), "Cs-Rs");
        EXPECT_EQ(state.SystResult, "FETCH");
        EXPECT_TRUE(noticed) << "the bar never said the instrument was set up again";
        EXPECT_EQ(Form->PageId, way.Page);
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}

// The instrument set up again after it was switched off and on: throughout, the display's
// trigger field shows the source the user chose, never the bus trigger the instrument is held
// at while its settings go out.
TEST_F(RestartedInstrument, TheTriggerFieldShowsTheUsersSourceThroughASetUpAgain)
{
    for (const auto& [key, word] : {std::pair{1, " INT"}, std::pair{2, " MAN"}}) {
        SCOPED_TRACE(word);
        TSetUpUnder seen;
        ASSERT_NO_FATAL_FAILURE(SetUpAgainUnder(key, seen));
        EXPECT_TRUE(seen.Noticed) << "the bar never said the instrument was set up again";
        std::vector<AnsiString> others;
        std::copy_if(seen.TriggerField.begin(), seen.TriggerField.end(), std::back_inserter(others),
                     [&](const AnsiString& Text) { return Text != word; });
        EXPECT_EQ(others, std::vector<AnsiString>{}) << "the field showed another source meanwhile";
        EXPECT_EQ(Form->MeasDispTrigLab->Caption(), word);
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}

// A set-up again goes from the bus trigger it holds the instrument at straight to the user's
// source: under a manual trigger no INT between, so the instrument never measures of its own.
TEST_F(RestartedInstrument, ASetUpAgainSendsTheUsersTriggerSourceWithNoIntBefore)
{
    const struct {
        int Key;
        const char* Source;
        std::vector<AnsiString> Lines; // the trigger's lines, from the switch-on to the reading
    } cases[] = {
        {1, "INT", {"TRIG:SOUR BUS;:TRIG:SOUR?", "TRIG:SOUR INT;:TRIG:SOUR?"}},
        // Then the TRIG key's own.
        {2, "MAN",
         {"TRIG:SOUR BUS;:TRIG:SOUR?", "TRIG:SOUR MAN;:TRIG:SOUR?", "TRIG:SOUR BUS", "TRIG;:FUNC?", "TRIG:SOUR MAN"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        TSetUpUnder seen;
        ASSERT_NO_FATAL_FAILURE(SetUpAgainUnder(c.Key, seen));
        EXPECT_TRUE(seen.Noticed) << "the bar never said the instrument was set up again";
        std::vector<AnsiString> trigger;
        std::copy_if(seen.Lines.begin(), seen.Lines.end(), std::back_inserter(trigger), [](const AnsiString& l) {
            return l.rfind("TRIG:SOUR", 0) == 0 || l.rfind("TRIG;", 0) == 0 || l == "TRIG";
        });
        EXPECT_EQ(trigger, c.Lines);
        EXPECT_EQ(Sim->State().TrigSource, c.Source);
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}
