// The terminal strip during a list run at a slow instrument: what the user asks while a step's
// reading is owed is answered in the reply box, and the run measures every step.
#include <algorithm>

#include "components/controls/Voduriz.h"
#include "platform/forms/Button.h"
#include "platform/forms/Memo.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/SlowReadings.h"

class ListTerminal : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ConnectForRun(false);
    }
};

TEST_F(ListTerminal, AQueryTypedWhileAStepsReadingIsOwedIsAnsweredInTheReplyBox)
{
    const struct { const char* Query; const char* Reply; } queries[] = {
        {"FREQ?", "+1.00000e+03"}, {"*IDN?", "ZVE,V2.03,ZV25110042,"}};
    const int steps = 4;
    FillSteps({KHzStep("1", "1.000"), KHzStep("2", "1.000"), KHzStep("3", "1.000"), KHzStep("4", "1.000")});
    Form->MeasListSetupLoopEdit->SetText("1");
    MakeReadingsLate(*Sim, 2000);
    for (const auto& q : queries) {
        SCOPED_TRACE(q.Query);
        Retype(Form->mSend, q.Query);
        Sim->ClearTranscript();
        ClickButton(Form->ListMeasStartBtn);
        ASSERT_TRUE(RunUntil([&] { return Form->ListStep == 2 && Form->Replies.ReadingOwed(); }, 20000));
        TestInput::Click(Form->btnSend);
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }, 30000));

        // The last step's reading, once, and the reply below it.
        AnsiString shown = Form->mReceive->Text();
        shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << shown;
        EXPECT_EQ(std::count(shown.begin(), shown.begin() + shown.find('\n'), ','), 3) << shown;
        EXPECT_EQ(shown.substr(shown.find('\n') + 1), AnsiString(q.Reply) + "\n") << shown;
        const auto sent = Sim->Lines();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), AnsiString(q.Query)), 1);
        ASSERT_EQ(Meas()->GetRowCountEx(), steps + 1);
        for (int r = 1; r <= steps; ++r)
            EXPECT_NE(Meas()->GetCellEx(7, r), "") << r;
    }
}
