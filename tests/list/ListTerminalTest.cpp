// The terminal strip during a list run at a slow instrument: what the user asks while a step's
// reading is owed is answered in the reply box, below the latest reading shown once, and the run
// measures every step.
#include <algorithm>
#include <regex>
#include <sstream>
#include <thread>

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

// Through a run at a slow instrument the reply box holds the latest step's reading once, as its
// first line, and below it what the user's own query got: also when the user clicks Receive as
// a step's reading comes in (the reading stays the run's, asked once; the box is what came, so
// a reply that came before the click is gone with it), and when the query is one the instrument
// ignores (no reading is its reply).
TEST_F(ListTerminal, TheReplyBoxHoldsOneReadingFirstAndTheTypedReplyBelowIt)
{
    const struct { const char* Query; const char* Reply; bool Receive; } cases[] = {
        {"", "", true}, {"FREQ?", "", true}, {"FREQ?", "+1.00000e+03", false}, {"SYST:FOO?", "", false}};
    const int steps = 4;
    FillSteps({KHzStep("1", "1.000"), KHzStep("2", "1.000"), KHzStep("3", "1.000"), KHzStep("4", "1.000")});
    Form->MeasListSetupLoopEdit->SetText("1");
    MakeReadingsLate(*Sim, 2000);
    const std::regex reading(R"(^([+-]\d\.\d{5}e[+-]\d\d,){3}[+-]\d\.\d{5}e[+-]\d\d$)");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Query) + (c.Receive ? " and Receive" : ""));
        TestInput::Click(Form->SendClearBtn);
        const AnsiString query = c.Query;
        if (!query.empty())
            Retype(Form->mSend, query);
        Sim->ClearTranscript();
        // Each box shown with a reading below its first line.
        std::vector<AnsiString> wrong;
        const auto look = [&] {
            const AnsiString box = Form->mReceive->Text();
            const std::vector<AnsiString> lines = MemoLines(box);
            if (std::any_of(lines.begin() + std::min<std::ptrdiff_t>(1, lines.size()), lines.end(),
                    [&](const AnsiString& l) { return std::regex_match(l, reading); }) &&
                (wrong.empty() || wrong.back() != box))
                wrong.push_back(box);
        };
        RecordProgramWaits(look);
        ClickButton(Form->ListMeasStartBtn);
        // The query while step 2's reading is owed; Receive as step 3's has come in, before
        // the window takes it.
        bool sent = query.empty(), received = !c.Receive;
        ASSERT_TRUE(RunUntil([&] {
            look();
            if (!sent && Form->ListStep == 2 && Form->Replies.ReadingOwed()) {
                TestInput::Click(Form->btnSend);
                sent = true;
            }
            if (!received && Form->ListStep == 3 && Form->Replies.ReadingOwed()) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (Form->LCRCom->ReadBufUsed() == 0 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                received = Form->LCRCom->ReadBufUsed() > 0;
                TestInput::Click(Form->btnReceive);
            }
            return Form->TestIdle && !Form->LCRTimer->Enabled();
        }, 30000));
        SetClockSettleHook(nullptr);
        look();
        EXPECT_TRUE(sent && received);
        EXPECT_EQ(wrong, std::vector<AnsiString>{});

        const std::vector<AnsiString> lines = MemoLines(Form->mReceive->Text());
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(std::regex_match(lines[0], reading)) << Form->mReceive->Text();
        const std::vector<AnsiString> below(lines.begin() + 1, lines.end());
        EXPECT_EQ(below, *c.Reply ? std::vector<AnsiString>{c.Reply} : std::vector<AnsiString>{})
            << Form->mReceive->Text();
        const auto sentLines = Sim->Lines();
        if (c.Receive) {
            EXPECT_EQ(std::count(sentLines.begin(), sentLines.end(), AnsiString("FETC:IMP?")), steps);
        }
        ASSERT_EQ(Meas()->GetRowCountEx(), steps + 1);
        for (int r = 1; r <= steps; ++r)
            EXPECT_NE(Meas()->GetCellEx(7, r), "") << r;
    }
}
