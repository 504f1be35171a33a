// A list run whose instrument loses, cuts, spoils, doubles or sends unasked one reading's reply,
// or has fallen silent: every saved record holds its own step's reading, at the cost of one ask
// more, and nothing holds the window longer than a silent read-back.
#include <random>

#include "components/controls/Voduriz.h"
#include "list/ListPublic.h"
#include "platform/forms/StatusBar.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/SlowReadings.h"

class ListRunFaults : public ListFixture {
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

    // Steps at these frequencies: one setting for all, or one each.
    void FillAt(const std::vector<double>& KHz)
    {
        std::vector<std::vector<AnsiString>> rows;
        for (size_t k = 0; k < KHz.size(); ++k)
            rows.push_back(ZStep(static_cast<int>(k + 1), KHz[k]));
        FillSteps(rows);
        StepKHz = KHz;
    }

    // Runs the list; gives its time in program ms (ProgramMsOf).
    std::uint64_t Run()
    {
        return ProgramMsOf([&] {
            ClickButton(Form->ListMeasStartBtn);
            EXPECT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
        });
    }

    // The saved file's records: every one its own step's reading, or "(null)" and named.
    // Gives how many were measured.
    int ExpectEachRecordItsOwnStepsReading()
    {
        const AnsiString file = ListTestFolder("faults") + "result.txt";
        WriteListMeasResultFile(file);
        // The frequencies as the step cells hold them.
        std::vector<double> stepKHz;
        for (int k = 1; k <= static_cast<int>(StepKHz.size()); ++k)
            stepKHz.push_back(std::stod(Form->ListSetupGrid->GetCellEx(3, k)));
        const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), stepKHz);
        const int records = saved.Records, measured = saved.Measured;
        EXPECT_EQ(records, static_cast<int>(StepKHz.size()));
        ExpectUnmeasuredNamed(Form->StatusBar->SimpleText(), records - measured, "step");
        return measured;
    }

    std::vector<double> StepKHz;
};

TEST_F(ListRunFaults, OneReplyLostCutGarbledDoubledOrUnaskedCostsOneAskNotAStep)
{
    const std::vector<double> oneSetting(6, 10.0);
    const std::vector<double> changing{1, 34, 67, 100, 200, 300};
    for (const auto* kHz : {&oneSetting, &changing}) {
        FillAt(*kHz);
        for (const TOneReplyFault& f : kOneReplyFaults) {
            SCOPED_TRACE(std::string(f.Name) + (kHz == &oneSetting ? ", one setting" : ", changing settings"));
            // A run without a fault right before, timed under the same load as the faulty one.
            const std::uint64_t quick = Run();
            ASSERT_EQ(ExpectEachRecordItsOwnStepsReading(), 6);
            // The third reading's reply.
            TSimFaultSettings s;
            s.OnlyFor = "FETC";
            Sim->SetFaultSettings(s);
            Sim->ClearTranscript();
            const std::uint64_t took = ProgramMsOf([&] {
                ClickButton(Form->ListMeasStartBtn);
                ASSERT_TRUE(RunUntil([&] {
                    const auto lines = Sim->Lines();
                    return std::count(lines.begin(), lines.end(), "TRIG;:FUNC?") >= 3 || Form->TestIdle;
                }));
                Sim->SetFault(f.Fault, 1);
                ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
            });
            Sim->ClearFaults();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(ExpectEachRecordItsOwnStepsReading(), 6);
            EXPECT_EQ(Form->UnconfirmedNotice, "");
            // Less than a step given up costs: that waits the patience from the reply's time, then
            // triggers and measures the step again.
            EXPECT_LT(took, OneReplySpoiltBound(quick, 6)) << "quick run " << quick;
            // One ask more at the most.
            const auto lines = Sim->Lines();
            const auto fetches = std::count_if(lines.begin(), lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; });
            EXPECT_LE(fetches, 7);
        }
    }
}

TEST_F(ListRunFaults, RandomFaultsNeverPutAReadingInAnotherStep)
{
    // Each reply to anything a fault now and then, the faults drawn at random: every record is
    // its own step's reading or none (named), whatever came in what order.
    FillAt({1, 50, 120, 200, 300, 20, 5, 250});
    std::mt19937 random(20261214);
    const TSimFault faults[] = {TSimFault::Silence, TSimFault::Truncate, TSimFault::Garbage, TSimFault::Doubled,
        TSimFault::UnaskedReply, TSimFault::Slow};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TSimFaultSettings s;
        s.SlowMs = std::uniform_int_distribution<int>(200, 12000)(random);
        Sim->SetFaultSettings(s);
        ClickButton(Form->ListMeasStartBtn);
        const std::uint64_t started = ClockMilliseconds();
        while (!Form->TestIdle) {
            // Each step given up at worst: never a stall.
            ASSERT_LT(ClockMilliseconds() - started, 8 * 60000u)
                << "the run stands at step " << Form->ListStep << "; status:" << Form->StatusBar->SimpleText();
            Sim->SetFault(faults[std::uniform_int_distribution<size_t>(0, std::size(faults) - 1)(random)], 1);
            RunUntil([&] { return Form->TestIdle; }, std::uniform_int_distribution<int>(20, 400)(random));
        }
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
        Sim->ClearFaults();
        ExpectEachRecordItsOwnStepsReading();
    }
    // The instrument well again and nothing of the faulty runs still held back: the next run
    // measures every step.
    ASSERT_TRUE(RunUntil([&] { return Sim->RepliesOnTheirWay() == 0; }));
    Run();
    EXPECT_EQ(ExpectEachRecordItsOwnStepsReading(), 8) << Form->StatusBar->SimpleText();
}

TEST_F(ListRunFaults, StartRightAfterTerminateWaitsForTheOwedReadingNoLongerThanTwoSeconds)
{
    FillAt({1, 10});
    // How long Start holds the window when nothing is owed: the first step's settings.
    std::uint64_t pressed = ClockMilliseconds();
    ClickButton(Form->ListMeasStartBtn);
    const std::uint64_t quick = ClockMilliseconds() - pressed;
    ClickButton(Form->ListMeasTerminateBtn);
    ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
    // The readings never come: Terminate while one is owed, and Start at once.
    TSimFaultSettings s;
    s.OnlyFor = "FETC";
    Sim->SetFaultSettings(s);
    Sim->SetFault(TSimFault::Silence);
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] { return Form->ReadingWait.Asked(); }));
    ClickButton(Form->ListMeasTerminateBtn);
    pressed = ClockMilliseconds();
    ClickButton(Form->ListMeasStartBtn);
    EXPECT_LE(ClockMilliseconds() - pressed, quick + 2000);
    EXPECT_EQ(Form->UnconfirmedNotice, "");
    Sim->ClearFaults();
    ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
    EXPECT_EQ(ExpectEachRecordItsOwnStepsReading(), 2);
}

// An instrument that answers nothing but sends bytes without a line end all the time: the first
// step's function is tried as it would be outside a run, not held while the bytes keep coming.
TEST_F(ListRunFaults, AReadBackIsNotWaitedForWhileBytesWithoutALineEndKeepComing)
{
    FillAt({1.0, 10.0});
    Form->MeasListSetupLoopEdit->SetText("1");
    Sim->SetFault(TSimFault::Silence);
    Sim->ClearTranscript();
    const std::uint64_t started = ClockMilliseconds();
    std::uint64_t junkAt = started;
    const auto junk = [&] {
        for (; junkAt <= ClockMilliseconds() && ClockMilliseconds() < started + 60000; junkAt += 100)
            Sim->SendRaw("####################");
    };
    RecordProgramWaits(junk);
    const auto tries = [&] {
        const std::vector<AnsiString> lines = Sim->Lines();
        return std::count(lines.begin(), lines.end(), AnsiString("FUNC Z-D;:FUNC?"));
    };
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] {
        junk();
        return tries() >= 5 || ClockMilliseconds() >= started + 60000;
    }, 60000));
    EXPECT_EQ(tries(), 5);
    EXPECT_LT(ClockMilliseconds() - started, 30000u) << "the tries held while the bytes came";
    RecordProgramWaits();
    Sim->ClearFaults();
    ClickButton(Form->ListMeasTerminateBtn);
    EXPECT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
}
