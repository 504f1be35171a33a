// A list run whose instrument answers the query on each step's TRIG line late (a slow
// measurement, a slow link): the step is triggered once and measured, not triggered again for a
// trigger taken as lost.
#include <algorithm>

#include "list/ListPublic.h"
#include "platform/forms/StatusBar.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/SlowReadings.h"

class ListRunLateProof : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ConnectSim();
        ASSERT_TRUE(Form->Connected);
        ShowListTab(false);
        Form->LCRTimer->SetEnabled(false);
        RunFor(100);
    }
};

TEST_F(ListRunLateProof, ATriggersQueryAnsweredLateCostsNoSecondTrigger)
{
    const std::vector<double> kHz{1, 10, 50, 100};
    std::vector<std::vector<AnsiString>> rows;
    for (size_t k = 0; k < kHz.size(); ++k)
        rows.push_back(ZStep(static_cast<int>(k + 1), kHz[k]));
    FillSteps(rows);
    for (const int lateMs : {1500, 4000}) {
        SCOPED_TRACE("answered " + std::to_string(lateMs) + " ms late");
        TSimFaultSettings s;
        s.OnlyFor = "FUNC";
        s.SlowMs = lateMs;
        Sim->SetFaultSettings(s);
        Sim->SetFault(TSimFault::Slow);
        Sim->ClearTranscript();
        ClickButton(Form->ListMeasStartBtn);
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }, 120000))
            << Form->StatusBar->SimpleText();
        Sim->ClearFaults();
        const auto lines = Sim->Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), AnsiString("TRIG;:FUNC?")), 4);
        // From the first trigger on, the markers each late answer is probed with, no stream of
        // them: the silent line's pace (a quarter of the silence apart, 500 ms at least) sends
        // six in four seconds.
        const auto firstTrig = std::find(lines.begin(), lines.end(), AnsiString("TRIG;:FUNC?"));
        const auto late = std::count_if(firstTrig, lines.end(), [](const AnsiString& l) { return l.find("FUNC") != AnsiString::npos; });
        const auto markers = std::count(firstTrig, lines.end(), AnsiString("*IDN?"));
        EXPECT_LE(markers, late * (lateMs < 2000 ? 1 : 6));
        RecordProperty("markers_" + std::to_string(lateMs) + "ms_late", std::to_string(markers) + " for " +
                       std::to_string(late) + " late answers");
        const AnsiString file = ListTestFolder("lateproof") + "result.txt";
        WriteListMeasResultFile(file);
        std::vector<double> stepKHz;
        for (int k = 1; k <= 4; ++k)
            stepKHz.push_back(std::stod(Form->ListSetupGrid->GetCellEx(3, k)));
        EXPECT_EQ(ExpectListRecordsTheirOwnSteps(ReadAll(file), stepKHz).Measured, 4);
        ASSERT_TRUE(RunUntil([&] { return Sim->RepliesOnTheirWay() == 0; }));
        RunFor(1000);
    }
}
