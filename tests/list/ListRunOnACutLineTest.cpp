// A list run started with the cable pulled out (nothing reaches the instrument, nothing comes
// back), the instrument left at another frequency and level typed at the terminal strip: no
// step is measured under a setting the instrument never took. Once the cable is back within a
// step's minute every step is measured at its own setting; a step that waits longer is left
// unmeasured and named, and the steps after it are measured at theirs.
#include <algorithm>

#include "components/controls/Voduriz.h"
#include "list/ListPublic.h"
#include "platform/forms/Button.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/CableTurns.h"
#include "tests/support/SilenceNamed.h"
#include "tests/support/SlowReadings.h"
#include "tools/instrument-sim/InstrumentState.h"

class ListRunOnACutLine : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ConnectForRun(false);
    }
    // Ten steps at 1 to 200 kHz, one loop, and the bus trigger the list page's soft key leaves
    // the instrument at (a fetch hands back the last triggered reading); their frequencies.
    std::vector<double> TenStepsOnTheBusTrigger()
    {
        const std::vector<double> kHz{1.0, 2.0, 5.0, 10.0, 20.0, 34.0, 50.0, 67.44, 100.0, 200.0};
        std::vector<std::vector<AnsiString>> rows;
        for (size_t k = 0; k < kHz.size(); ++k)
            rows.push_back(ZStep(static_cast<int>(k + 1), kHz[k]));
        FillSteps(rows);
        Form->MeasListSetupLoopEdit->SetText("1");
        SendTyped("TRIG:SOUR BUS");
        EXPECT_EQ(Sim->State().TrigSource, "BUS");
        return kHz;
    }
    // A line typed at the terminal strip and sent, as the user sends it.
    void SendTyped(const AnsiString& Line)
    {
        const size_t from = Sim->LineCount();
        TypeIntoStrip(Line);
        TestInput::Click(Form->btnSend);
        ASSERT_TRUE(RunUntil([&] { return Sim->WaitForLine(Line, 0, from); })) << Line;
    }
};

TEST_F(ListRunOnACutLine, NoStepIsMeasuredUnderASettingTheInstrumentNeverTook)
{
    const std::vector<double> kHz{1.0, 10.0, 34.0, 67.44, 100.0};
    std::vector<std::vector<AnsiString>> rows;
    for (size_t k = 0; k < kHz.size(); ++k)
        rows.push_back(ZStep(static_cast<int>(k + 1), kHz[k]));
    // BeforeMs: how long the cable is out before Start; CutMs: from the Start on; Unmeasured:
    // whether a step waits longer than its minute for it.
    const struct { std::uint64_t BeforeMs; std::uint64_t CutMs; bool Unmeasured; } cases[] = {
        {0, 35000, false}, {30000, 35000, false}, {0, 150000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cable out " + std::to_string(c.BeforeMs) + " ms before Start and " + std::to_string(c.CutMs) +
            " ms after");
        FillSteps(rows);
        Form->MeasListSetupLoopEdit->SetText("1");
        SendTyped("FREQ 50k");
        SendTyped("LEV:VOLT 0.5");
        ASSERT_DOUBLE_EQ(Sim->State().LevelVolt, 0.5);
        Sim->ClearTranscript();

        // The polling's timer ticks at real time: on the usual test clock it ticks only every
        // 2 program s, coarser than the markers' pace on a silent line.
        SetClockSpeed(4);
        Sim->SetCut(true);
        RunForProgramMs(c.BeforeMs);
        const std::uint64_t from = ClockMilliseconds();
        std::uint64_t back = 0;
        // Once a step is named left unmeasured, the bar keeps naming it while the cable is out.
        bool named = false;
        int unnamed = 0;
        // The cable goes back in when due, whether the program waits for it in the Start
        // click or later.
        const auto plugBackWhenDue = [&] {
            const bool says = Form->StatusBar->SimpleText().find("left unmeasured") != AnsiString::npos;
            named = named || says;
            unnamed += back == 0 && named && !says ? 1 : 0;
            if (back == 0 && ClockMilliseconds() >= from + c.CutMs) {
                Sim->SetCut(false);
                back = ClockMilliseconds();
            }
        };
        RecordProgramWaits(plugBackWhenDue);
        ClickButton(Form->ListMeasStartBtn);
        ASSERT_TRUE(RunUntil([&] {
            plugBackWhenDue();
            return back != 0 && Form->TestIdle && !Form->LCRTimer->Enabled();
        }, 120000)) << "the run did not end; status:" << Form->StatusBar->SimpleText();
        RecordProgramWaits();
        SetClockSpeed(kTestClockSpeed);

        // What the user keeps: every measured record holds its own step's reading, and the
        // instrument ends at the last step's setting, not at what was typed.
        const AnsiString file = ListTestFolder("cut-line") + "result" + std::to_string(c.CutMs) + ".txt";
        WriteListMeasResultFile(file);
        std::vector<double> stepKHz;
        for (const auto& step : rows)
            stepKHz.push_back(std::stod(step[3]));
        const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), stepKHz);
        EXPECT_EQ(saved.Records, static_cast<int>(kHz.size()));
        if (c.Unmeasured) {
            EXPECT_LT(saved.Measured, static_cast<int>(kHz.size()));
            EXPECT_GT(saved.Measured, 0) << "the steps after the cable came back";
        } else {
            EXPECT_EQ(saved.Measured, static_cast<int>(kHz.size())) << Form->StatusBar->SimpleText();
        }
        const TInstrumentState state = Sim->State();
        EXPECT_DOUBLE_EQ(state.LevelVolt, 1.0) << "the step's level never reached the instrument";
        EXPECT_DOUBLE_EQ(state.Frequency, 100000.0);
        // Every TRIG the instrument took came after the step's level and frequency.
        long triggers = 0;
        bool levelSet = false;
        for (const AnsiString& line : Sim->Lines()) {
            levelSet = levelSet || line == "LEV:VOLT 1.00;:VOLT?";
            if (line == "TRIG;:FUNC?") {
                ++triggers;
                EXPECT_TRUE(levelSet) << "a step triggered before its level went out";
            }
        }
        EXPECT_EQ(triggers, saved.Measured);
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_EQ(bar.find("did not confirm"), AnsiString::npos) << bar;
        EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
        if (c.Unmeasured) {
            EXPECT_NE(bar.find("left unmeasured"), AnsiString::npos) << bar;
            EXPECT_TRUE(named);
            EXPECT_EQ(unnamed, 0) << "looks at the bar during the cut without the step named";
        }
        Sim->ClearFaults();
    }
}

// The cable pulled out as a step's TRIG is due, so that the TRIG and its fetch go into the cut:
// nothing tells the program whether the TRIG arrived, and a fetch asked again without it would
// get the step before's reading. Each record holds its own step's reading; none is left
// unmeasured when the cable is back within the step's minute. A loose cable, in and out by turns
// 2 s each to the end of the run, costs no step either, whatever its phase against the run's
// lines.
TEST_F(ListRunOnACutLine, AStepWhoseTriggerWentIntoACutIsTriggeredAgain)
{
    // CutMs: how long the cable is out, DelayMs after step 4's TRIG is due; Flapping: from then
    // on it is in and out by turns, CutMs each, to the end of the run.
    const struct { std::uint64_t CutMs; bool Flapping; std::uint64_t DelayMs; } cases[] = {
        {3000, false, 0}, {10000, false, 0}, {2000, true, 0}, {2000, true, 500}, {2000, true, 1000}, {2000, true, 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cable out " + std::to_string(c.CutMs) + " ms" + (c.Flapping ? ", by turns" : "") + " from " +
                     std::to_string(c.DelayMs) + " ms after the TRIG is due");
        const std::vector<double> kHz = TenStepsOnTheBusTrigger();
        SetClockSpeed(4);
        TCableTurns cable(*Sim, c.CutMs, c.Flapping,
                          [this] { return Form->ListStep == 4 && Form->ReadingWait.TriggerOwed; }, c.DelayMs);
        RecordProgramWaits([&] { cable(); });
        ClickButton(Form->ListMeasStartBtn);
        ASSERT_TRUE(RunUntil([&] {
            cable();
            return Form->TestIdle && !Form->LCRTimer->Enabled();
        }, 240000)) << "the run did not end; status:" << Form->StatusBar->SimpleText();
        RecordProgramWaits();
        Sim->SetCut(false);
        SetClockSpeed(kTestClockSpeed);
        EXPECT_NE(cable.PulledAt(), 0u) << "step 4's TRIG never waited";
        EXPECT_FALSE(Sim->LinesLostInCut().empty());

        const AnsiString file = ListTestFolder("trigger-cut") + "result" + std::to_string(c.CutMs) + "-" +
            std::to_string(c.DelayMs) + ".txt";
        WriteListMeasResultFile(file);
        const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), kHz);
        EXPECT_EQ(saved.Records, static_cast<int>(kHz.size()));
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
        EXPECT_EQ(saved.Measured, static_cast<int>(kHz.size())) << bar;
        EXPECT_EQ(bar.find("left unmeasured"), AnsiString::npos) << bar;
    }
}

// A dropout under a line's length takes step 4's TRIG line and nothing else: the fetch after it
// gets through and would hand back step 3's reading. The query on the TRIG's own line went with
// it, so the step is triggered again: every record holds its own step's reading.
TEST_F(ListRunOnACutLine, AStepWhoseTriggerLineAloneIsLostIsTriggeredAgain)
{
    const std::vector<double> kHz = TenStepsOnTheBusTrigger();
    bool dropped = false;
    const auto dropout = [&] {
        if (!dropped && Form->ListStep == 4 && Form->ReadingWait.TriggerOwed) {
            Sim->LoseLines("TRIG");
            dropped = true;
        }
    };
    RecordProgramWaits(dropout);
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] {
        dropout();
        return Form->TestIdle && !Form->LCRTimer->Enabled();
    }, 240000)) << "the run did not end; status:" << Form->StatusBar->SimpleText();
    RecordProgramWaits();
    ASSERT_TRUE(dropped);
    const std::vector<AnsiString> lost = Sim->LinesLostInCut();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].substr(0, 4), "TRIG");

    const AnsiString file = ListTestFolder("trigger-line-lost") + "result.txt";
    WriteListMeasResultFile(file);
    const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), kHz);
    EXPECT_EQ(saved.Records, static_cast<int>(kHz.size()));
    EXPECT_EQ(saved.Measured, static_cast<int>(kHz.size())) << Form->StatusBar->SimpleText();
}

// The instrument switched off as step 4's TRIG is due and on again 3 s later, behind a port that
// stays open: it is back at its own defaults (internal trigger, Cs-D at 1 kHz, results sent on
// its own). The program finds that out once it answers, sets it up again, measures step 4 anew
// at its own settings and the steps after it at theirs, says so, and fetches no faster than it
// polls meanwhile.
TEST_F(ListRunOnACutLine, AnInstrumentSwitchedOffAndOnIsSetUpAgainAndEveryStepMeasuredAtItsOwn)
{
    const std::vector<double> kHz = TenStepsOnTheBusTrigger();
    SetClockSpeed(4);
    std::uint64_t offAt = 0;
    size_t onAt = 0;
    // The bar says so from the set-up until the next reading.
    bool named = false;
    const auto power = [&] {
        named = named || Form->StatusBar->SimpleText().find("set up again") != AnsiString::npos;
        const std::uint64_t now = ClockMilliseconds();
        if (offAt == 0 && Form->ListStep == 4 && Form->ReadingWait.TriggerOwed) {
            Sim->SetCut(true);
            offAt = now;
        } else if (offAt != 0 && onAt == 0 && now >= offAt + 3000) {
            Sim->Modify([](TInstrumentModel& M) { M.State() = TInstrumentState(); });
            onAt = Sim->LineCount();
            Sim->SetCut(false);
        }
    };
    RecordProgramWaits(power);
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] {
        power();
        return Form->TestIdle && !Form->LCRTimer->Enabled();
    }, 240000)) << "the run did not end; status:" << Form->StatusBar->SimpleText();
    RecordProgramWaits();
    SetClockSpeed(kTestClockSpeed);
    ASSERT_NE(onAt, 0u) << "the instrument was never switched off and on";

    const AnsiString file = ListTestFolder("switched-off-and-on") + "result.txt";
    WriteListMeasResultFile(file);
    const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), kHz);
    EXPECT_EQ(saved.Records, static_cast<int>(kHz.size()));
    EXPECT_EQ(saved.Measured, static_cast<int>(kHz.size())) << Form->StatusBar->SimpleText();
    const TInstrumentState state = Sim->State();
    EXPECT_EQ(state.TrigSource, "BUS");
    EXPECT_EQ(state.SystResult, "FETCH");
    EXPECT_FALSE(state.SystShake);
    EXPECT_TRUE(named) << "the bar never said the instrument was set up again";
    // No flood of fetches before the setup went out again.
    const std::vector<AnsiString> lines = Sim->Lines();
    const auto from = lines.begin() + static_cast<long>(onAt);
    const auto setup = std::find_if(from, lines.end(), [](const AnsiString& l) { return l.rfind("SYST:SHAK OFF", 0) == 0; });
    ASSERT_NE(setup, lines.end()) << "the connection's settings never went out again";
    EXPECT_LE(std::count_if(from, setup, [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; }), 3);
}

// The list page's soft key pressed while the cable is out and the instrument answers nothing:
// the lines it sends without a read-back (the bus trigger, the monitors off, the automatic
// range) are owed like any setting, named on the bar, and go out once the cable is back.
class ListKeyOnACutLine : public ListFixture {};

TEST_F(ListKeyOnACutLine, ThePlainSettingsOfTheListPageGoOutWhenTheCableIsBack)
{
    ConnectAndPowerOn();
    ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000));
    SetClockSpeed(4);
    Sim->SetCut(true);
    // The polling's fetch goes unanswered: the program learns the instrument is silent.
    RunForProgramMs(5000);
    ShowListSetupByItsKey();
    const std::vector<AnsiString> lost = Sim->LinesLostInCut();
    EXPECT_EQ(std::count(lost.begin(), lost.end(), "TRIG:SOUR BUS"), 0) << "written into the silence";
    const AnsiString cutBar = Form->StatusBar->SimpleText();
    EXPECT_NE(cutBar.find("The instrument does not answer: TRIG:SOUR BUS"), AnsiString::npos) << cutBar;

    Sim->SetCut(false);
    const std::uint64_t back = ClockMilliseconds();
    RunUntilWithin(10000, [&] {
        const TInstrumentState s = Sim->State();
        return s.TrigSource == "BUS" && SimFunctionWord(s.Function) == "Cs-Rs";
    });
    const TInstrumentState state = Sim->State();
    EXPECT_EQ(state.TrigSource, "BUS");
    EXPECT_EQ(SimFunctionWord(state.Function), "Cs-Rs");
    EXPECT_EQ(state.RangeMode, "AUTO");
    EXPECT_LT(ClockMilliseconds() - back, 5000u);
    RunUntil([&] { return Form->OwedSettings.Empty(); }, 10000);
    const AnsiString bar = Form->StatusBar->SimpleText();
    EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
    SetClockSpeed(kTestClockSpeed);
}

// The cable pulled for 10 s as step 4's TRIG is due: within a few seconds the bar says that the
// instrument does not answer and that step 4's trigger waits for it, until it answers again.
TEST_F(ListRunOnACutLine, ACutDuringARunIsNamedWithWhatWaitsForTheInstrument)
{
    TenStepsOnTheBusTrigger();
    SetClockSpeed(4);
    TCableTurns cable(*Sim, 10000, false, [this] { return Form->ListStep == 4 && Form->ReadingWait.TriggerOwed; });
    TBarTexts bar;
    const auto look = [&] {
        cable();
        bar.Look(Form->StatusBar->SimpleText());
    };
    RecordProgramWaits(look);
    TestScreen::WatchChanges([&](TControl* Changed) {
        if (Changed == Form->StatusBar)
            look();
    });
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] {
        look();
        return Form->TestIdle && !Form->LCRTimer->Enabled();
    }, 240000)) << "the run did not end; status:" << Form->StatusBar->SimpleText();
    TestScreen::WatchChanges(nullptr);
    RecordProgramWaits();
    Sim->SetCut(false);
    SetClockSpeed(kTestClockSpeed);
    ASSERT_NE(cable.PulledAt(), 0u);
    bar.ExpectSilenceNamed("step 4's trigger", cable.PulledAt(), cable.PulledAt() + 10000);
    bar.ExpectNotSaid("missing", cable.PulledAt());
    // Said no more once the instrument answers.
    EXPECT_EQ(Form->StatusBar->SimpleText().find("does not answer"), AnsiString::npos);
}
