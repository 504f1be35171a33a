// A sweep started at an instrument whose every reading comes 40 s late, while the measurement
// display's first reading is still on its way: the program has never seen how late they come.
// Every point is measured, each setting goes out once, and nothing is reported unconfirmed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "../panel/PanelTestSupport.h"
#include "components/controls/Owbuttons.h"
#include "components/controls/Voduriz.h"
#include "graph/GraphPublic.h"
#include "main/Public.h"
#include "platform/chart/Chart.h"
#include "platform/core/Clock.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/Panel.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/VirtualKeys.h"
#include "tests/support/SlowReadings.h"

namespace {

bool RunUntil(const std::function<bool()>& Done, int TimeoutMs = TestInput::kEventWaitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        TestInput::RunFor(5);
    }
    return true;
}

class SweepStartedBeforeTheFirstLateReading : public PanelSession {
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

    // The user's typing: the old text deleted, the new one typed, then Tab.
    void Enter(TVodUriz* Field, const AnsiString& Text)
    {
        Field->SetFocus();
        TestInput::PressKey(Field, VK_HOME);
        for (size_t i = Field->GetText().size(); i > 0; --i)
            TestInput::PressKey(Field, VK_DELETE);
        TestInput::TypeText(Field, Text);
        TestInput::PressKey(Field, VK_TAB);
        TestInput::ProcessEvents();
    }

    void Choose(TComboBox* Box, int Item)
    {
        Box->SetFocus();
        TestInput::PressKey(Box, VK_HOME);
        for (int i = 0; i < Item; ++i) {
            Box->SetFocus();
            TestInput::PressKey(Box, VK_DOWN);
        }
        TestInput::ProcessEvents();
    }
};

} // namespace

TEST_F(SweepStartedBeforeTheFirstLateReading, MeasuresEveryPointWithEachSettingSentOnce)
{
    const int points = 10;
    // Sweep Parameter: frequency from 1 to 300 kHz, Z-D, no monitors.
    Click(Form->SweepParaBtn);
    ASSERT_TRUE(Form->SweepGraphParaPanel->Visible());
    Click(Form->SweepGraphTypeGroup->Buttons(0));
    Choose(Form->SweepGraphFunBox, 13);
    Choose(Form->SweepGraphMon1Box, 0);
    Choose(Form->SweepGraphMon2Box, 0);
    Enter(Form->SweepGraphEndEdit, "300");
    Enter(Form->SweepGraphStartEdit, "1");
    Enter(Form->SweepGraphPointEdit, std::to_string(points));
    Click(Form->SweepGraphOkBtn);
    ASSERT_FALSE(Form->SweepGraphParaPanel->Visible()) << ModalScript::LastRequest().Text;

    ASSERT_GT(Sim->RepliesOnTheirWay(), 0u) << "the first reading came before Start";
    const size_t from = Sim->LineCount();
    Click(Form->SweepGraphStartBtn);
    ASSERT_TRUE(Form->TestRunning);
    ASSERT_TRUE(RunUntil([&] { return Form->TestIdle; }, 120000)) << Form->StatusBar->SimpleText();
    TestInput::ProcessEvents();

    int records = 0, measured = 0;
    for (const auto& f : RecordsOf(SweepGraphResultText("x"), 12)) {
        if (f[0] == "Step")
            continue;
        ++records;
        if (f[4] == "(null)")
            continue;
        ++measured;
        const double kHz = std::stod(f[2]);
        EXPECT_NEAR(Ohms(f[4], f[5]), PartImpedance(kHz), PartImpedance(kHz) * 0.02) << "point " << f[0];
    }
    EXPECT_EQ(records, points);
    EXPECT_EQ(measured, points) << Form->StatusBar->SimpleText();
    EXPECT_EQ(Form->SweepGraphChart->Series(0)->Count(), measured);
    EXPECT_EQ(Form->StatusBar->SimpleText().find("did not confirm"), AnsiString::npos) << Form->StatusBar->SimpleText();
    EXPECT_EQ(Form->UnconfirmedNotice, "");

    // Each setting with its read-back once: the sweep's function and monitors, a frequency a point.
    const std::vector<AnsiString> all = Sim->Lines();
    std::vector<AnsiString> settings;
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].find(";:") != AnsiString::npos)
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
