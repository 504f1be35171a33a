// A list run whose every reading comes 25 s late from Start on, the instrument quick until then:
// the program has only seen readings come at once. The pages reached and the run started with
// the panel's keys and the page's buttons; the steps filled as a file would fill them.
#include <algorithm>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "list/ListPublic.h"
#include "list/ListUnits.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/StatusBar.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/SlowReadings.h"

class ListRunLateFromTheStart : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // POWER: the measurement display's quick readings, the only pace the program has seen.
        ASSERT_NO_FATAL_FAILURE(ConnectAndPowerOn());
        ASSERT_TRUE(RunUntil([&] {
            const auto lines = Sim->Lines();
            return std::count_if(lines.begin(), lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; }) > 3 &&
                !Form->PrimaryEdit->GetText().empty();
        }));
        ASSERT_NO_FATAL_FAILURE(ShowListSetupByItsKey());
    }

    void ClickTab(TTabSheet* Tab)
    {
        const TRect r = Form->LCRPag->TabRect(Tab->TabIndex());
        TestInput::Click(Form->LCRPag, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        TestInput::ProcessEvents();
    }
};

// Ten steps from 1 to 300 kHz, Start clicked with the readings 25 s late from then on: every step
// is measured, each with its own step's reading, and nothing is named unconfirmed or unmeasured.
TEST_F(ListRunLateFromTheStart, EveryStepGetsItsOwnReading)
{
    const int steps = 10;
    std::vector<std::vector<AnsiString>> rows;
    std::vector<double> kHz;
    for (int k = 1; k <= steps; ++k) {
        const double f = 1 + (300.0 - 1) * (k - 1) / (steps - 1);
        const AnsiString text = FixedText(f, f < 10 ? 3 : f < 100 ? 2 : 1);
        kHz.push_back(std::stod(text));
        rows.push_back({std::to_string(k), "Z-D", "Freq(kHz)", text, "Level(V)", "1.00", "OFF", "SEQ", "", "", "", "",
            "", "", "", "", "OFF", "OFF"});
    }
    FillSteps(rows);
    ClickTab(Form->ListMeasTab);
    ASSERT_EQ(Form->LCRPag->ActivePage(), Form->ListMeasTab);

    MakeReadingsLate(*Sim, 25000);
    const std::uint64_t started = ClockMilliseconds();
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }, 120000))
        << "the run did not end; status:" << Form->StatusBar->SimpleText();
    RecordProperty("run_program_ms", std::to_string(ClockMilliseconds() - started));

    const AnsiString status = Form->StatusBar->SimpleText();
    EXPECT_EQ(status.find("did not confirm"), AnsiString::npos) << status;
    EXPECT_EQ(status.find("sent no reading"), AnsiString::npos) << status;
    EXPECT_EQ(Form->UnconfirmedNotice, "");
    const AnsiString file = ListTestFolder("late-from-the-start") + "result.txt";
    WriteListMeasResultFile(file);
    const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), kHz);
    EXPECT_EQ(saved.Records, steps);
    EXPECT_EQ(saved.Measured, steps) << status;
}
