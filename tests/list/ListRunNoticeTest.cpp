// The status bar after a list run whose step the instrument did not confirm, or whose step was
// left unmeasured: the notice names the setting or the step through the rest of that run and goes
// when the next run starts.
#include <algorithm>
#include <functional>

#include "platform/forms/Render.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/SlowReadings.h"
#include "tests/support/TestOutput.h"

class ListRunNotice : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ConnectForRun(false);
    }
    void TearDown() override
    {
        TestScreen::WatchChanges(nullptr);
        ListFixture::TearDown();
    }
    // Start, and every text the status bar shows until the run is over, each once in a row: as
    // the bar asks the screen to show it, however seldom a loaded machine turns the window's
    // loop, and at each of the program's waits and each turn of the loop. Also, when given, is
    // called at each look after the text is taken.
    std::vector<AnsiString> RunAndWatchStatus(std::function<void()> Also = {})
    {
        std::vector<AnsiString> seen;
        const auto look = [&] {
            if (seen.empty() || seen.back() != Form->StatusBar->SimpleText())
                seen.push_back(Form->StatusBar->SimpleText());
            if (Also)
                Also();
        };
        RecordProgramWaits(look);
        TestScreen::WatchChanges([&](TControl* Changed) {
            if (Changed == Form->StatusBar)
                look();
        });
        ClickButton(Form->ListMeasStartBtn);
        EXPECT_TRUE(RunUntil([&] {
            look();
            return Form->TestIdle && !Form->LCRTimer->Enabled();
        }));
        TestScreen::WatchChanges(nullptr);
        SetClockSettleHook(nullptr);
        return seen;
    }
};

TEST_F(ListRunNotice, ANotConfirmedStepIsNamedUntilTheNextRunStarts)
{
    // Step 1's frequency is never read back right; step 2's, a different one, is.
    FillSteps({KHzStep("1", "1.000"), KHzStep("2", "2.000")});
    TSimFaultSettings onlyFrequency;
    onlyFrequency.OnlyFor = "FREQ";
    Sim->SetFaultSettings(onlyFrequency);
    Sim->SetFault(TSimFault::Garbage, 5);
    Sim->ClearTranscript();
    RunAndWatchStatus();
    const auto lines = Sim->Lines();
    ASSERT_EQ(std::count(lines.begin(), lines.end(), "FREQ 1.000k;:FREQ?"), 5);
    ASSERT_EQ(std::count(lines.begin(), lines.end(), "FREQ 2.000k;:FREQ?"), 1);
    // The frequency confirmed for step 2 does not hide that step 1 was measured without it.
    const AnsiString notice = " The instrument did not confirm FREQ 1.000k ";
    EXPECT_EQ(Form->StatusBar->SimpleText(), notice);
    TestInput::ProcessEvents();
    EXPECT_TRUE(SaveControlToPng(Form->StatusBar, TestOutputPath("list_run_unconfirmed_step.png")));

    // The next run: from its start the bar no longer names the old run's setting.
    Sim->ClearFaults();
    const std::vector<AnsiString> seen = RunAndWatchStatus();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), ConnectedStatus);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), notice), 0);
    EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
    EXPECT_EQ(Meas()->GetRowCountEx(), 3);
}

// Every reading's reply spoilt or missing, from the start or after a silence that left step 1
// unmeasured: the notice of the replies that takes the bar for the steps after it names the steps
// left unmeasured beside them, so that the run never ends looking as if only its replies had been
// spoilt. The next run starts without them.
TEST_F(ListRunNotice, AStepLeftUnmeasuredStaysNamedBesideTheNoticeOfUnusableReplies)
{
    FillSteps({KHzStep("1", "1.000"), KHzStep("2", "2.000"), KHzStep("3", "5.000")});
    TSimFaultSettings onlyReadings;
    onlyReadings.OnlyFor = "FETC";
    // CutFirst: the cable out from Start until the bar names a step left unmeasured.
    const struct { const char* Case; TSimFault Fault; bool CutFirst; } cases[] = {
        {"every reading garbled", TSimFault::Garbage, false}, {"every reading missing", TSimFault::Silence, false},
        {"a silence, then every reading garbled", TSimFault::Garbage, true}};
    const auto namesUnmeasured = [](const AnsiString& s) { return s.find("left unmeasured") != AnsiString::npos; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Sim->SetFaultSettings(onlyReadings);
        Sim->SetFault(c.Fault);
        Sim->SetCut(c.CutFirst);
        const std::vector<AnsiString> seen = RunAndWatchStatus([&] {
            if (c.CutFirst && namesUnmeasured(Form->StatusBar->SimpleText()))
                Sim->SetCut(false);
        });
        Sim->SetCut(false);
        Sim->ClearFaults();
        const auto named = std::find_if(seen.begin(), seen.end(), namesUnmeasured);
        ASSERT_NE(named, seen.end());
        int replyNotices = 0;
        for (auto s = named; s != seen.end(); ++s)
            if (s->rfind(" Replies to FETC", 0) == 0) {
                ++replyNotices;
                EXPECT_TRUE(namesUnmeasured(*s)) << *s;
            }
        EXPECT_GE(replyNotices, 1) << "the replies' notice never took the bar after a step was left unmeasured";
        ExpectUnmeasuredNamed(Form->StatusBar->SimpleText(), 3, "step");

        ASSERT_TRUE(RunUntil([&] { return Sim->RepliesOnTheirWay() == 0; }));
        const std::vector<AnsiString> next = RunAndWatchStatus();
        ASSERT_FALSE(next.empty());
        EXPECT_EQ(next.front(), ConnectedStatus);
        EXPECT_TRUE(std::none_of(next.begin(), next.end(), namesUnmeasured));
        EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
    }
}

// A model whose frequencies end at 100 kHz.
class ListRunNoticeOnASmallerModel : public ListRunNotice {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ConnectForRun(false, "ZVC");
    }
};

// The last step's frequency is one the instrument does not take. Readings so late that the
// notice of unusable replies takes the bar meanwhile do not wipe the step's notice: the run
// ends naming it, not as if every step were measured at its setting. The program learns how late
// the readings come and names none missing while they come at that pace, so the notice shows
// only where a reading comes far later than those before: at 40 s after 12 s.
TEST_F(ListRunNoticeOnASmallerModel, ANotConfirmedStepStaysNamedThroughTheNoticeOfLateReadings)
{
    FillSteps({KHzStep("1", "1.000"), KHzStep("2", "150.0")});
    const AnsiString notice = " The instrument did not confirm FREQ 150.0k ";
    int lateNamed = 0;
    std::string bars;
    for (const int lateMs : {0, 1500, 4500, 6000, 12000, 40000}) {
        SCOPED_TRACE(std::to_string(lateMs) + " ms late");
        if (lateMs > 0)
            MakeReadingsLate(*Sim, lateMs);
        const std::vector<AnsiString> seen = RunAndWatchStatus();
        Sim->ClearFaults();
        EXPECT_EQ(Form->StatusBar->SimpleText(), notice);
        // Named missing, or, with nothing at all coming meanwhile, as a reading the instrument
        // does not answer.
        lateNamed += std::any_of(seen.begin(), seen.end(), [](const AnsiString& s) {
            return s.find(" Replies to FETC") == 0 || s.find("does not answer: step ") != AnsiString::npos;
        });
        bars += std::to_string(lateMs) + " ms late:\n";
        for (size_t i = 0; i < seen.size(); ++i)
            if (i == 0 || seen[i] != seen[i - 1])
                bars += "  [" + seen[i] + "]\n";
        EXPECT_EQ(Meas()->GetRowCountEx(), 3);
    }
    // The case this is about: the late readings' notice took the bar during a run.
    EXPECT_GE(lateNamed, 1) << bars;
}
