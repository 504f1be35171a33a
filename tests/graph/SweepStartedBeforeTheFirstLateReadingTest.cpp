// A sweep started at an instrument whose every reading comes 40 s late, while the measurement
// display's first reading is still on its way: the program has never seen how late they come.
// Every point is measured, each setting goes out once, and nothing is reported unconfirmed.
#include <gtest/gtest.h>

#include <algorithm>

#include "components/controls/Owbuttons.h"
#include "graph/GraphPublic.h"
#include "main/Public.h"
#include "platform/chart/Chart.h"
#include "platform/core/Clock.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestInput.h"
#include "tests/graph/GraphTestSupport.h"
#include "tests/support/SlowReadings.h"

namespace {

class SweepStartedBeforeTheFirstLateReading : public SweepGraphPanel {
protected:
    void SetUp() override
    {
        PanelSession::SetUp();
        // Late from the connection on: no reading came at any pace before.
        MakeReadingsLate(*Sim, 40000);
        Connect();
        PowerOn();
        // The measurement display asks for its first reading, which is on its way.
        ASSERT_TRUE(WaitForFetch());
        SoftKey(4);
        ASSERT_EQ(Form->PageId, 9);
    }
};

} // namespace

TEST_F(SweepStartedBeforeTheFirstLateReading, MeasuresEveryPointWithEachSettingSentOnce)
{
    const int points = 10;
    // Sweep Parameter: frequency from 1 to 300 kHz, Z-D, no monitors.
    ASSERT_NO_FATAL_FAILURE(SetUpSweep(0, "1", "300", std::to_string(points), 13, 0, 0));

    ASSERT_GT(Sim->RepliesOnTheirWay(), 0u) << "the first reading came before Start";
    const size_t from = Sim->LineCount();
    Click(Form->SweepGraphStartBtn);
    ASSERT_TRUE(Form->TestRunning);
    ASSERT_TRUE(RunUntil([&] { return Form->TestIdle; }, 120000)) << Form->StatusBar->SimpleText();
    TestInput::ProcessEvents();

    const auto [records, measured] = ExpectSweepRecordsOfThePart(SweepGraphResultText("x"));
    EXPECT_EQ(records, points);
    EXPECT_EQ(measured, points) << Form->StatusBar->SimpleText();
    EXPECT_EQ(Form->SweepGraphChart->Series(0)->Count(), measured);
    EXPECT_EQ(Form->StatusBar->SimpleText().find("did not confirm"), AnsiString::npos) << Form->StatusBar->SimpleText();
    EXPECT_EQ(Form->UnconfirmedNotice, "");

    // Each setting with its read-back once: the sweep's function and monitors, a frequency a point.
    const std::vector<AnsiString> all = Sim->Lines();
    std::vector<AnsiString> settings;
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].find(";:") != AnsiString::npos && all[i] != "TRIG;:FUNC?")
            settings.push_back(all[i]);
    EXPECT_GE(settings.size(), static_cast<size_t>(points));
    std::vector<AnsiString> distinct = settings;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (const AnsiString& s : distinct)
        EXPECT_EQ(std::count(settings.begin(), settings.end(), s), 1) << s;
    const long frequencies = std::count_if(distinct.begin(), distinct.end(),
        [](const AnsiString& s) { return s.rfind("FREQ ", 0) == 0; });
    EXPECT_EQ(frequencies, points);
}
