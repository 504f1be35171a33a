// The TRIG key under a manual trigger takes one reading, and the display shows one measured by a
// trigger sent after the press, whatever comes between the press and that reading: a late reply
// to the fetch before it, a late answer on the trigger's own line, or the instrument switched
// off and on.
#include <algorithm>
#include <functional>
#include <vector>

#include "components/controls/Owbuttons.h"
#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "tests/main/MainTestSupport.h"
#include "tools/instrument-sim/InstrumentState.h"

namespace {

using Lines = std::vector<AnsiString>;

// The number a value field shows, before its prefix and unit.
double ShownNumber(const AnsiString& Text)
{
    return std::stod(Text);
}

bool StartsWith(const AnsiString& Line, const AnsiString& Head)
{
    return Line.rfind(Head, 0) == 0;
}

// The first line from From on that starts with Head.
Lines::const_iterator FindFrom(Lines::const_iterator From, const Lines& L, const AnsiString& Head)
{
    return std::find_if(From, L.end(), [&](const AnsiString& l) { return StartsWith(l, Head); });
}

} // namespace

class TriggerKeyReading : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Primary = TShownTexts(Form->PrimaryEdit);
        Second = TShownTexts(Form->SecondEdit);
    }

    // The next case's window, its instrument started by the next ManualTriggerWithAReading.
    void ANewWindow()
    {
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
        Primary = TShownTexts(Form->PrimaryEdit);
        Second = TShownTexts(Form->SecondEdit);
    }

    // Connected, POWER pressed, Function chosen (1: Cs-Rs, 0: left at Cs-D), the trigger set to
    // MAN and a reading taken with the TRIG key.
    void ManualTriggerWithAReading(int Function = 0)
    {
        ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
        if (Function != 0) {
            ASSERT_NO_FATAL_FAILURE(ChooseFunction(Function));
            ClickKey(Form->UpBtn);
            ASSERT_EQ(Form->CursorField, 0);
        }
        ClickKey(Form->RightBtn); // the live log's row
        ClickKey(Form->DownBtn);
        ClickKey(Form->DownBtn);
        ASSERT_EQ(Form->CursorField, 6) << "the trigger source";
        SoftKey(2); // MAN
        ASSERT_EQ(Sim->State().TrigSource, "MAN");
        // The polling's timer ticks at real time: on the usual test clock a tick is 2 program s.
        SetClockSpeed(4);
        Form->PrimaryEdit->SetText("");
        ClickKey(Form->TrigBtn);
        ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }, 60000)) << "no reading after TRIG";
        ASSERT_NEAR(ShownNumber(Form->PrimaryEdit->GetText()), 100.0, 1.0) << "100 nF";
    }

    // From now on every reading the display shows, looked at each time the screen is asked to
    // show it anew and at every wait of the program; the fields emptied first, so that the
    // reading from before is seen again should it come back.
    void WatchReadings(const std::function<void()>& AtEachWait = {})
    {
        Form->PrimaryEdit->SetText("");
        Form->SecondEdit->SetText("");
        TestScreen::WatchChanges([this](TControl*) { Look(); });
        RecordProgramWaits([this, AtEachWait] {
            if (AtEachWait)
                AtEachWait();
            Look();
        });
    }
    void StopWatching()
    {
        TestScreen::WatchChanges(nullptr);
        RecordProgramWaits();
    }
    void Look()
    {
        Primary.Look();
        Second.Look();
    }
    bool ReadingShown() const { return !Primary.Shown().empty() && !Second.Shown().empty(); }

    // TRIG pressed with the 470 nF part in place: a reading comes, and every one the display
    // shows once the replies on their way have come is the part's.
    void PressTrigAndSeeTheNewPart()
    {
        WatchReadings();
        ClickKey(Form->TrigBtn);
        RunUntilWithin(20000, [&] { return ReadingShown(); });
        RunForProgramMs(3000);
        StopWatching();
        ASSERT_FALSE(Primary.Shown().empty()) << "no reading after the press; status:" << Form->StatusBar->SimpleText();
        for (const AnsiString& cs : Primary.Shown())
            EXPECT_NEAR(ShownNumber(cs), 470.0, 5.0) << "shown after the press: " << cs;
    }

    // Each reading shown in the display's fields since WatchReadings.
    TShownTexts Primary{nullptr};
    TShownTexts Second{nullptr};

};

// The fetch of a TRIG press answered late; meanwhile the part is swapped (100 nF for 470 nF) and
// TRIG pressed again. The late reply measured the old part before the press: it is never shown
// after it. The display shows the new part, measured by a trigger sent after the press.
TEST_F(TriggerKeyReading, ALateReplyToTheFetchBeforeThePressIsNeverShownAfterIt)
{
    const struct { const char* Name; int LateMs; } cases[] = {
        {"the press's trigger answered behind it", 1500},
        {"the press's trigger given up behind it, sent again", 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(ManualTriggerWithAReading());
        TSimFaultSettings late;
        late.OnlyFor = "FETC";
        late.SlowMs = c.LateMs;
        Sim->SetFaultSettings(late);
        Sim->SetFault(TSimFault::Slow, 1);
        Sim->ClearTranscript();
        ClickKey(Form->TrigBtn);
        ASSERT_TRUE(RunUntil([&] {
            const Lines l = Sim->Lines();
            return FindFrom(l.begin(), l, "FETC") != l.end();
        }, 60000)) << "no fetch after TRIG";
        ASSERT_GT(Sim->RepliesOnTheirWay(), 0u) << "the fetch was answered in time";
        Sim->Modify([](TInstrumentModel& M) { M.Dut().Capacitance = 470e-9; });

        const size_t press = Sim->LineCount();
        // The late reply and whatever follows it have come by the end.
        ASSERT_NO_FATAL_FAILURE(PressTrigAndSeeTheNewPart());
        EXPECT_EQ(Sim->RepliesOnTheirWay(), 0u);
        const Lines all = Sim->Lines();
        const auto trig = std::find(all.begin() + static_cast<long>(press), all.end(), AnsiString("TRIG;:FUNC?"));
        EXPECT_NE(trig, all.end()) << "no trigger after the press";
        EXPECT_NE(FindFrom(trig, all, "FETC"), all.end()) << "no fetch after the press's trigger";
        EXPECT_EQ(Sim->State().TrigSource, "MAN");
        ANewWindow();
    }
}

// The instrument switched off and on between the TRIG press's trigger and its fetch, back at its
// own defaults (its source INT, Cp-D), the part swapped meanwhile (100 nF for 470 nF): the
// program sets it up again and triggers anew. Every reading shown after the press is the new
// part under Cs-Rs (Rs the part's 2 ohm), never the reading from before the press nor one at
// the instrument's defaults under the Rs label. OffMs: how long it is off (the line silent);
// 0: at once, the fetch's reply of the defaults' form showing it.
TEST_F(TriggerKeyReading, AnInstrumentSwitchedOffAndOnBeforeTheFetchIsSetUpAndTriggeredAgain)
{
    for (const std::uint64_t offMs : {std::uint64_t{0}, std::uint64_t{6000}}) {
        SCOPED_TRACE("off for " + std::to_string(offMs) + " ms");
        ASSERT_NO_FATAL_FAILURE(ManualTriggerWithAReading(1)); // Cs-Rs
        ASSERT_NEAR(ShownNumber(Form->SecondEdit->GetText()), 2.0, 0.1) << "Rs of the part";

        // Off as soon as the trigger's lines are in, before any fetch.
        bool off = false;
        size_t on = 0; // the line count when it came back
        const auto backAtDefaults = [&] {
            Sim->Modify([](TInstrumentModel& M) {
                M.State() = TInstrumentState();
                M.Dut().Capacitance = 470e-9;
            });
            on = Sim->LineCount();
        };
        Sim->ClearTranscript();
        WatchReadings([&] {
            if (off)
                return;
            const Lines l = Sim->Lines();
            const auto trig = std::find(l.begin(), l.end(), AnsiString("TRIG;:FUNC?"));
            if (trig == l.end() || std::find(trig, l.end(), AnsiString("TRIG:SOUR MAN")) == l.end())
                return;
            EXPECT_EQ(FindFrom(trig, l, "FETC"), l.end()) << "fetched before the switch-off";
            off = true;
            if (offMs == 0)
                backAtDefaults();
            else
                Sim->SetCut(true);
        });
        ClickKey(Form->TrigBtn);
        ASSERT_TRUE(RunUntil([&] { return off; }, 60000)) << "the trigger never went out";
        if (offMs != 0) {
            RunForProgramMs(offMs);
            backAtDefaults();
            Sim->SetCut(false);
        }
        RunUntilWithin(60000, [&] { return ReadingShown(); });
        RunForProgramMs(2000);
        StopWatching();
        ASSERT_TRUE(ReadingShown()) << "no reading after the press; status:" << Form->StatusBar->SimpleText();
        for (const AnsiString& cs : Primary.Shown())
            EXPECT_NEAR(ShownNumber(cs), 470.0, 5.0) << "Cs shown after the press: " << cs;
        for (const AnsiString& rs : Second.Shown())
            EXPECT_NEAR(ShownNumber(rs), 2.0, 0.1) << "Rs shown after the press: " << rs;
        const TInstrumentState state = Sim->State();
        EXPECT_EQ(SimFunctionWord(state.Function), "Cs-Rs");
        EXPECT_EQ(state.TrigSource, "MAN");
        EXPECT_EQ(state.SystResult, "FETCH");
        // Since it came back: set up, then triggered, then fetched.
        const Lines all = Sim->Lines();
        const auto from = all.begin() + static_cast<long>(std::min(on, all.size()));
        const auto function = std::find(from, all.end(), AnsiString("FUNC Cs-Rs;:FUNC?"));
        const auto trig = std::find(function, all.end(), AnsiString("TRIG;:FUNC?"));
        EXPECT_NE(function, all.end()) << "not set up again";
        EXPECT_NE(trig, all.end()) << "not triggered after the set-up again";
        EXPECT_NE(FindFrom(trig, all, "FETC"), all.end()) << "no fetch after that trigger";
        ANewWindow();
    }
}

// The query on the TRIG press's line answered after its due time while the instrument still
// answers (LateMs: before the marker behind it is due, or after it went out), the part swapped
// (100 nF for 470 nF) before the press: a late answer shows the trigger arrived. The press sends
// one trigger, and the display shows the new part.
TEST_F(TriggerKeyReading, ALateAnswerOnTheTriggersLineCostsNoSecondTrigger)
{
    for (const int lateMs : {800, 1300}) {
        SCOPED_TRACE("answered " + std::to_string(lateMs) + " ms late");
        ASSERT_NO_FATAL_FAILURE(ManualTriggerWithAReading());
        TSimFaultSettings late;
        late.OnlyFor = "FUNC";
        late.SlowMs = lateMs;
        Sim->SetFaultSettings(late);
        Sim->SetFault(TSimFault::Slow, 1);
        Sim->Modify([](TInstrumentModel& M) { M.Dut().Capacitance = 470e-9; });
        Sim->ClearTranscript();

        ASSERT_NO_FATAL_FAILURE(PressTrigAndSeeTheNewPart());
        const Lines all = Sim->Lines();
        EXPECT_EQ(std::count(all.begin(), all.end(), AnsiString("TRIG;:FUNC?")), 1) << "triggers for one press";
        EXPECT_EQ(Sim->State().TrigSource, "MAN");
        ANewWindow();
    }
}
