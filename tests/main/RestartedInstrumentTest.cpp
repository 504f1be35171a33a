// The instrument switched off and on behind a port that stays open (a USB adapter, a relay):
// it comes back at its own defaults. The program notices, from a reading of another form or
// from the instrument answering again after a silence, sets it up again as it stands on the
// display, and says so; meanwhile it fetches no faster than the polling, and shows nothing
// measured under the instrument's defaults.
#include <algorithm>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/forms/Render.h"
#include "platform/forms/StatusBar.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/TestOutput.h"
#include "tools/instrument-sim/InstrumentState.h"

class RestartedInstrument : public MainWindowFixture {};

TEST_F(RestartedInstrument, IsSetUpAgainAsTheDisplayStandsAndFetchedNoFasterThanThePolling)
{
    // OffMs: how long the instrument is off (the line silent) before it is back at its defaults.
    for (const std::uint64_t offMs : {std::uint64_t{0}, std::uint64_t{10000}}) {
        SCOPED_TRACE("off for " + std::to_string(offMs) + " ms");
        StartSim();
        ConnectThroughPanel();
        ClickKey(Form->PowerBtn);
        ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000));
        ClickKey(Form->DownBtn);
        ASSERT_EQ(Form->CursorField, 1);
        SoftKey(1); // Cs-Rs
        ASSERT_EQ(SimFunctionWord(Sim->State().Function), "Cs-Rs");
        SetClockSpeed(4);

        Sim->SetCut(true);
        const std::uint64_t off = ClockMilliseconds();
        RunUntil([&] { return ClockMilliseconds() >= off + offMs; }, 60000);
        Sim->Modify([](TInstrumentModel& M) { M.State() = TInstrumentState(); });
        Sim->ClearTranscript();
        Sim->SetCut(false);
        const std::uint64_t on = ClockMilliseconds();
        Form->SecondEdit->SetText("");
        ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000))
            << "no reading after the instrument came back; status:" << Form->StatusBar->SimpleText();
        const std::uint64_t shown = ClockMilliseconds() - on;
        EXPECT_LT(shown, 10000u);
        // Rs of the part (2 ohm in series), not the instrument's D under the Rs label.
        EXPECT_NEAR(std::stod(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();
        const TInstrumentState state = Sim->State();
        EXPECT_EQ(SimFunctionWord(state.Function), "Cs-Rs");
        EXPECT_TRUE(state.CompOn);
        EXPECT_EQ(state.SystResult, "FETCH");
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_NE(bar.find("set up again"), AnsiString::npos) << bar;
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
