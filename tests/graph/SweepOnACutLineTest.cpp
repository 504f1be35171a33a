// A sweep started with the cable pulled out (nothing reaches the instrument, nothing comes back),
// the instrument left at another frequency and level typed at the terminal strip: no point is
// measured under a setting the instrument never took. Once the cable is back within a point's
// minute every point is measured at its own frequency and the sweep's level; a point that waits
// longer is left unmeasured and named, and the points after it are measured at theirs.
#include <gtest/gtest.h>

#include "components/comm/Sercomm.h"
#include "components/controls/Owbuttons.h"
#include "components/controls/Voduriz.h"
#include "graph/GraphPublic.h"
#include "main/Public.h"
#include "platform/core/Clock.h"
#include "platform/forms/Button.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/TestScreen.h"
#include "platform/forms/Timer.h"
#include "platform/forms/VirtualKeys.h"
#include "tests/graph/GraphTestSupport.h"
#include "tests/support/CableTurns.h"
#include "tests/support/SilenceNamed.h"
#include "tools/instrument-sim/InstrumentState.h"

namespace {

class SweepOnACutLine : public SweepGraphPanel {
protected:
    void SetUp() override
    {
        PanelSession::SetUp();
        Connect();
        PowerOn();
        SoftKey(4);
        ASSERT_EQ(Form->PageId, 9);
    }
    // A line typed at the terminal strip and sent, as the user sends it.
    void SendTyped(const AnsiString& Line)
    {
        const size_t from = Sim->LineCount();
        TestInput::Click(Form->mSend);
        TestInput::PressKey(Form->mSend, VK_HOME);
        TestInput::PressKey(Form->mSend, VK_END, ssShift);
        TestInput::TypeText(Form->mSend, Line);
        TestInput::Click(Form->btnSend);
        ASSERT_TRUE(RunUntil([&] { return Sim->WaitForLine(Line, 0, from); })) << Line;
    }
};

} // namespace

TEST_F(SweepOnACutLine, NoPointIsMeasuredUnderASettingTheInstrumentNeverTook)
{
    const int points = 10;
    // Sweep Parameter: frequency from 1 to 300 kHz, Z-D, no monitors.
    ASSERT_NO_FATAL_FAILURE(SetUpSweep(0, "1", "300", std::to_string(points), 13, 0, 0));
    // CutMs: how long the cable is out from the Start on; Unmeasured: whether a point waits
    // longer than its minute for it.
    const struct { std::uint64_t CutMs; bool Unmeasured; } cases[] = {{35000, false}, {150000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cable out for " + std::to_string(c.CutMs) + " ms");
        SendTyped("FREQ 50k");
        SendTyped("LEV:VOLT 0.5");
        ASSERT_DOUBLE_EQ(Sim->State().LevelVolt, 0.5);
        Sim->ClearTranscript();

        // The polling's timer ticks at real time: on the usual test clock it ticks only every
        // 2 program s, coarser than the markers' pace on a silent line.
        SetClockSpeed(4);
        Sim->SetCut(true);
        const std::uint64_t from = ClockMilliseconds();
        bool back = false;
        const auto plugBackWhenDue = [&] {
            if (!back && ClockMilliseconds() >= from + c.CutMs) {
                Sim->SetCut(false);
                back = true;
            }
        };
        SetClockSettleHook([&](std::uint64_t Ms) {
            HoldClock(true);
            Sim->SettleForWait(Ms, [this] { return Form->LCRCom->WriteBufUsed(); });
            plugBackWhenDue();
            HoldClock(false);
        });
        Click(Form->SweepGraphStartBtn);
        const bool ended = RunUntil([&] {
            plugBackWhenDue();
            return back && Form->TestIdle && !Form->LCRTimer->Enabled();
        }, 120000);
        Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
        SetClockSpeed(20);
        ASSERT_TRUE(ended) << Form->StatusBar->SimpleText();
        TestInput::ProcessEvents();

        // What the user keeps: each measured point the part's reading at its own frequency.
        const auto [records, measured] = ExpectSweepRecordsOfThePart(SweepGraphResultText("x"));
        EXPECT_EQ(records, points);
        if (c.Unmeasured) {
            EXPECT_LT(measured, points);
            EXPECT_GT(measured, 0) << "the points after the cable came back";
        } else {
            EXPECT_EQ(measured, points) << Form->StatusBar->SimpleText();
        }
        // Every TRIG the instrument took came after the sweep's level.
        bool levelSet = false;
        long triggers = 0;
        for (const AnsiString& line : Sim->Lines()) {
            levelSet = levelSet || line.rfind("LEV:VOLT 1.00;:", 0) == 0;
            if (line == "TRIG;:FUNC?") {
                ++triggers;
                EXPECT_TRUE(levelSet) << "a point triggered before the sweep's level went out";
            }
        }
        EXPECT_EQ(triggers, measured);
        EXPECT_DOUBLE_EQ(Sim->State().LevelVolt, 1.0) << "the sweep's level never reached the instrument";
        EXPECT_DOUBLE_EQ(Sim->State().Frequency, 300000.0);
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_EQ(bar.find("did not confirm"), AnsiString::npos) << bar;
        EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
        if (c.Unmeasured) {
            EXPECT_NE(bar.find("left unmeasured"), AnsiString::npos) << bar;
        }
    }
}

// The cable pulled out as point 4's TRIG is due, under the bus trigger the sweep page sets (a
// fetch hands back the last triggered reading): the TRIG and its fetch go into the cut. Once the
// cable is back the point is triggered again and measured at its own frequency, never saved with
// the point before's reading. A loose cable, in and out by turns 2 s each to the end of the sweep,
// costs no point either, whatever its phase against the sweep's lines.
TEST_F(SweepOnACutLine, APointWhoseTriggerWentIntoACutIsTriggeredAgain)
{
    const int points = 10;
    ASSERT_NO_FATAL_FAILURE(SetUpSweep(0, "1", "300", std::to_string(points), 13, 0, 0));
    ASSERT_EQ(Sim->State().TrigSource, "BUS");
    // CutMs: how long the cable is out, DelayMs after point 4's TRIG is due; Flapping: from then
    // on it is in and out by turns, CutMs each, to the end of the sweep.
    const struct { std::uint64_t CutMs; bool Flapping; std::uint64_t DelayMs; } cases[] = {
        {3000, false, 0}, {10000, false, 0}, {2000, true, 0}, {2000, true, 500}, {2000, true, 1000}, {2000, true, 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cable out " + std::to_string(c.CutMs) + " ms" + (c.Flapping ? ", by turns" : "") + " from " +
                     std::to_string(c.DelayMs) + " ms after the TRIG is due");
        Sim->ClearTranscript();
        SetClockSpeed(4);
        TCableTurns cable(*Sim, c.CutMs, c.Flapping,
                          [this] { return Form->SweepPoint == 4 && Form->ReadingWait.TriggerOwed; }, c.DelayMs);
        SetClockSettleHook([&](std::uint64_t Ms) {
            HoldClock(true);
            Sim->SettleForWait(Ms, [this] { return Form->LCRCom->WriteBufUsed(); });
            cable();
            HoldClock(false);
        });
        Click(Form->SweepGraphStartBtn);
        const bool ended = RunUntil([&] {
            cable();
            return Form->TestIdle && !Form->LCRTimer->Enabled();
        }, 240000);
        Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
        Sim->SetCut(false);
        SetClockSpeed(20);
        ASSERT_TRUE(ended) << Form->StatusBar->SimpleText();
        EXPECT_NE(cable.PulledAt(), 0u) << "point 4's TRIG never waited";
        TestInput::ProcessEvents();

        const auto [records, measured] = ExpectSweepRecordsOfThePart(SweepGraphResultText("x"));
        EXPECT_EQ(records, points);
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
        EXPECT_EQ(measured, points) << bar;
        EXPECT_EQ(bar.find("left unmeasured"), AnsiString::npos) << bar;
    }
}

// A dropout under a line's length takes point 4's TRIG line and nothing else: the fetch after it
// gets through and would hand back point 3's reading. The query on the TRIG's own line went with
// it, so the point is triggered again and measured at its own frequency.
TEST_F(SweepOnACutLine, APointWhoseTriggerLineAloneIsLostIsTriggeredAgain)
{
    const int points = 10;
    ASSERT_NO_FATAL_FAILURE(SetUpSweep(0, "1", "300", std::to_string(points), 13, 0, 0));
    ASSERT_EQ(Sim->State().TrigSource, "BUS");
    Sim->ClearTranscript();
    bool dropped = false;
    const auto dropout = [&] {
        if (!dropped && Form->SweepPoint == 4 && Form->ReadingWait.TriggerOwed) {
            Sim->LoseLines("TRIG");
            dropped = true;
        }
    };
    SetClockSettleHook([&](std::uint64_t Ms) {
        HoldClock(true);
        Sim->SettleForWait(Ms, [this] { return Form->LCRCom->WriteBufUsed(); });
        dropout();
        HoldClock(false);
    });
    Click(Form->SweepGraphStartBtn);
    const bool ended = RunUntil([&] {
        dropout();
        return Form->TestIdle && !Form->LCRTimer->Enabled();
    }, 240000);
    Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
    ASSERT_TRUE(ended) << Form->StatusBar->SimpleText();
    ASSERT_TRUE(dropped);
    const std::vector<AnsiString> lost = Sim->LinesLostInCut();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].substr(0, 4), "TRIG");
    TestInput::ProcessEvents();

    const auto [records, measured] = ExpectSweepRecordsOfThePart(SweepGraphResultText("x"));
    EXPECT_EQ(records, points);
    EXPECT_EQ(measured, points) << Form->StatusBar->SimpleText();
}

// The cable pulled for 10 s as point 4's TRIG is due: within a few seconds the bar says that the
// instrument does not answer and that point 4's trigger waits for it, until it answers again.
TEST_F(SweepOnACutLine, ACutDuringASweepIsNamedWithWhatWaitsForTheInstrument)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSweep(0, "1", "300", "10", 13, 0, 0));
    SetClockSpeed(4);
    TCableTurns cable(*Sim, 10000, false, [this] { return Form->SweepPoint == 4 && Form->ReadingWait.TriggerOwed; });
    TBarTexts bar;
    const auto look = [&] {
        cable();
        bar.Look(Form->StatusBar->SimpleText());
    };
    SetClockSettleHook([&](std::uint64_t Ms) {
        HoldClock(true);
        Sim->SettleForWait(Ms, [this] { return Form->LCRCom->WriteBufUsed(); });
        look();
        HoldClock(false);
    });
    TestScreen::WatchChanges([&](TControl* Changed) {
        if (Changed == Form->StatusBar)
            look();
    });
    Click(Form->SweepGraphStartBtn);
    const bool ended = RunUntil([&] {
        look();
        return Form->TestIdle && !Form->LCRTimer->Enabled();
    }, 240000);
    TestScreen::WatchChanges(nullptr);
    Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
    Sim->SetCut(false);
    SetClockSpeed(20);
    ASSERT_TRUE(ended) << Form->StatusBar->SimpleText();
    ASSERT_NE(cable.PulledAt(), 0u);
    bar.ExpectSilenceNamed("point 4's trigger", cable.PulledAt(), cable.PulledAt() + 10000);
    EXPECT_EQ(Form->StatusBar->SimpleText().find("does not answer"), AnsiString::npos);
}
