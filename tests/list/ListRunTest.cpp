// A list run against the simulated instrument, started and ended with the page's buttons.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <thread>

#include "components/controls/Voduriz.h"
#include "components/grid/RavgridHint.h"
#include "list/ListButtons.h"
#include "list/ListPublic.h"
#include "list/ListUnits.h"
#include "platform/forms/Memo.h"
#include "platform/forms/Render.h"
#include "platform/forms/StatusBar.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "tests/components/grid/GridViewCheck.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/SlowReadings.h"
#include "tests/support/SlowRepliesTerminate.h"
#include "tests/support/TestOutput.h"
#include "tests/support/VirtualX.h"

namespace {

std::vector<AnsiString> Step(const char* N, const char* Function, const char* LimitType, const char* Unit,
    const char* Lo, const char* Hi, const char* SecondUnit = "", const char* SLo = "", const char* SHi = "")
{
    const bool dcr = AnsiString(Function) == "DCR";
    return {N, Function, dcr ? "" : "Freq(kHz)", dcr ? "" : "1.000", dcr ? "" : "Level(V)", dcr ? "" : "1.00",
        LimitType, "SEQ", "", Unit, Lo, Hi, "", SecondUnit, SLo, SHi, "OFF", "OFF"};
}

} // namespace

class ListRun : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        Connect();
    }

    void Connect()
    {
        ConnectSim();
        ASSERT_TRUE(Form->Connected);
        ShowListTab(false);
        Form->LCRTimer->SetEnabled(false);
        RunFor(100);
    }


    // What the run sent, without the fetch queries of the polling.
    std::vector<AnsiString> Sent() const
    {
        std::vector<AnsiString> lines;
        for (const AnsiString& l : Sim->Lines())
            if (l.rfind("FETC", 0) != 0)
                lines.push_back(l);
        return lines;
    }

    void StartAndWait()
    {
        Sim->ClearTranscript();
        ClickButton(Form->ListMeasStartBtn);
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
    }
};

TEST_F(ListRun, StepsSendWhatChangedAndEveryReadingIsJudged)
{
    // About 100 nF and 2 ohm come back; the limits of step 4 are both below the reading.
    FillSteps({Step("1", "Cs-Rs", "Primary", "nF", "90.0000", "110.000"),
        Step("2", "Cs-Rs", "Primary", "nF", "101.000", "110.000"),
        Step("3", "Cs-Rs", "Both", "uF", "0.09000", "0.11000", " ohm", "0.00000", "1.00000"),
        Step("4", "Cs-Rs", "Primary", "nF", "-200.000", "-100.000"),
        Step("5", "Cs-Rs", "Second", "", "", "", " ohm", "5.00000", "10.0000"),
        Step("6", "DCR", "Primary", " ohm", "0.00000", "10.0000")});
    Form->MeasListSetupLoopEdit->SetText("2");
    StartAndWait();

    const std::vector<AnsiString> firstStep{"FUNC Cs-Rs;:FUNC?", "FUNC:MON1 OFF;:FUNC:MON1?",
        "FUNC:MON2 OFF;:FUNC:MON2?", "FREQ 1.000k;:FREQ?", "LEV:VOLT 1.00;:VOLT?", "TRIG;:FUNC?"};
    const std::vector<AnsiString> laterSteps{"TRIG;:FUNC?", "TRIG;:FUNC?", "TRIG;:FUNC?", "TRIG;:FUNC?",
        "FUNC DCR;:FUNC?", "TRIG;:FUNC?"};
    // Asked a moment before Start, the instrument is not asked whether it still holds the setup.
    std::vector<AnsiString> expected = firstStep;
    for (int loop = 0; loop < 2; ++loop) {
        if (loop > 0)
            expected.insert(expected.end(), firstStep.begin(), firstStep.end());
        expected.insert(expected.end(), laterSteps.begin(), laterSteps.end());
    }
    EXPECT_EQ(Sent(), expected);

    ASSERT_EQ(Meas()->GetRowCountEx(), 13);
    const char* verdicts[] = {"PASS", "P-L", "PASS,S-H", "P-H", "S-L", "FAIL"};
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(Meas()->GetCellEx(0, r), r <= 6 ? "1" : "2") << r;
        EXPECT_EQ(Meas()->GetCellEx(1, r), std::to_string((r - 1) % 6 + 1)) << r;
        EXPECT_EQ(Meas()->GetCellEx(11, r), verdicts[(r - 1) % 6]) << r;
    }
    EXPECT_EQ(Meas()->GetCellEx(5, 1), "1.000 kHz");
    EXPECT_EQ(Meas()->GetCellEx(6, 1), "1.00 V");
    EXPECT_EQ(Meas()->GetCellEx(5, 6), "");
    EXPECT_NE(Meas()->GetCellEx(7, 6).find("OVERLOAD"), AnsiString::npos);

    // Colours and hints of the verdicts.
    TBrush brush;
    TFont font;
    const struct { int Row; TColor Back; const char* Hint; } shown[] = {
        {1, TColorOf(0x00FF00), "Primary PASS !"}, {2, TColorOf(0x0000FF), "Primary Lower Over !"},
        {3, TColorOf(0x0000FF), "Primary PASS and Second Upper Over !"},
        {4, TColorOf(0x0000FF), "Primary Upper Over !"}, {5, TColorOf(0x0000FF), "Second Lower Over !"},
        {6, TColorOf(0x0000FF), ""}};
    for (const auto& s : shown) {
        Form->ListMeasGridGetCellColor(Meas(), s.Row, 11, 0, &brush, &font);
        EXPECT_EQ(brush.Color(), s.Back) << s.Row;
        EXPECT_EQ(font.Color(), clBlack) << s.Row;
        AnsiString hint;
        Form->ListMeasGridGridHint(Meas(), s.Row, 11, hint);
        EXPECT_EQ(hint, s.Hint) << s.Row;
    }
    // The page is back in its idle state.
    EXPECT_TRUE(ButtonControl(Form->ListMeasStartBtn)->Enabled());
    EXPECT_FALSE(ButtonControl(Form->ListMeasTerminateBtn)->Enabled());
    EXPECT_TRUE(ButtonControl(Form->ListMeasResultSaveBtn)->Enabled());

    // What the user sees after the run.
    Form->ListMeasGrid->Repaint();
    EXPECT_TRUE(SaveControlToPng(Form->ListMeasPan, TestOutputPath("list_meas_after_run.png").c_str()));
    ShowListTab(true);
    EXPECT_TRUE(SaveControlToPng(Form->ListSetupPan, TestOutputPath("list_setup_after_run.png").c_str()));
}

// On a display server: the program's window shown as a user sees it, the run made there.
class ListRunOnScreen : public ListRun {
protected:
    void SetUp() override
    {
        if (!OnVirtualX())
            return;
        ListFixture::SetUp();
        // The window on the screen before the user works it: the display server's news of
        // it (exposure, activation) arriving later would come in the middle of the clicks.
        ASSERT_TRUE(TestScreen::WaitExposed(Form.get()));
        RunFor(200);
        Connect();
    }
    void TearDown() override
    {
        if (OnVirtualX())
            ListRun::TearDown();
    }
};

// The mouse resting on a verdict of the run shows its hint on the screen below the cell,
// and the next verdict's hint as the mouse moves on.
TEST_F(ListRunOnScreen, TheVerdictHintShowsAtItsCell)
{
    ON_VIRTUAL_X();
    // About 100 nF comes back: below the first step's limits, within the second's.
    FillSteps({Step("1", "Cs-Rs", "Primary", "nF", "101.000", "110.000"),
        Step("2", "Cs-Rs", "Primary", "nF", "90.0000", "110.000")});
    Form->MeasListSetupLoopEdit->SetText("1");
    StartAndWait();
    ASSERT_EQ(Meas()->GetCellEx(11, 1), "P-L");
    ASSERT_EQ(Meas()->GetCellEx(11, 2), "PASS");
    const struct { int Row; const char* Hint; } verdicts[] = {{1, "Primary Lower Over !"}, {2, "Primary PASS !"}};
    for (const auto& v : verdicts) {
        SCOPED_TRACE(v.Hint);
        const TRect R = Meas()->CellRect(11, v.Row);
        ASSERT_GT(R.Width(), 0) << "the verdict column is out of view";
        TestInput::MouseMove(Meas(), R.Left + R.Width() / 2, R.Top + R.Height() / 2);
        THTMLHintWindow* hint = Meas()->HintWindow();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->Caption(), v.Hint);
        ExpectPopupOnScreen(hint, TestInput::ShownScreenPoint(Meas(), TPoint(R.Left, R.Bottom + 6)), clInfoText,
            hint->TextWidth(), "list_meas_verdict_hint_row" + std::to_string(v.Row) + ".png");
    }
}

TEST_F(ListRun, TerminateStopsAfterTheStepUnderWay)
{
    FillSteps({Step("1", "Cs-Rs", "OFF", "", "", ""), Step("2", "Cs-Rs", "OFF", "", "", "")});
    Form->MeasListSetupLoopEdit->SetText("50");
    Sim->ClearTranscript();
    ClickButton(Form->ListMeasStartBtn);
    EXPECT_FALSE(ButtonControl(Form->ListMeasStartBtn)->Enabled());
    EXPECT_TRUE(ButtonControl(Form->ListMeasTerminateBtn)->Enabled());
    ASSERT_TRUE(RunUntil([&] { return Form->ListRecordNo >= 3; }));
    ClickButton(Form->ListMeasTerminateBtn);
    const int records = Form->ListRecordNo;
    RunFor(1500);
    EXPECT_LE(Form->ListRecordNo, records + 1);
    EXPECT_FALSE(Form->LCRTimer->Enabled());
    EXPECT_TRUE(ButtonControl(Form->ListMeasStartBtn)->Enabled());
    EXPECT_FALSE(ButtonControl(Form->ListMeasTerminateBtn)->Enabled());
    const auto sent = Sent();
    EXPECT_LE(std::count(sent.begin(), sent.end(), "TRIG;:FUNC?"), records);
    // An OFF limit leaves the verdict empty.
    EXPECT_EQ(Meas()->GetCellEx(11, 1), "");
}

// Terminate clicked once with the display server's own mouse while a step's settings go out at
// real time: that step is not triggered and its row goes, the steps before it stay read, and the
// page shows Start again.
TEST_F(ListRunOnScreen, TerminateClickedOnceDuringAStepsWaitsEndsTheRun)
{
    ON_VIRTUAL_X({"xdotool"});
    // The first step of every loop sets the instrument up again: read-backs before its measuring time.
    FillSteps({Step("1", "Cs-Rs", "OFF", "", "", ""), Step("2", "Cs-D", "OFF", "", "", "")});
    Form->MeasListSetupLoopEdit->SetText("20");
    TControl* start = ButtonControl(Form->ListMeasStartBtn);
    TControl* terminate = ButtonControl(Form->ListMeasTerminateBtn);
    TBitmap startIdle, terminateIdle, startRunning, terminateRunning;
    ScreenPicture(start, &startIdle);
    ScreenPicture(terminate, &terminateIdle);
    ASSERT_FALSE(startIdle.Empty());
    const auto centre = [](TControl* c) {
        const TPoint p = TestInput::ShownScreenPoint(c, TPoint(c->Width() / 2, c->Height() / 2));
        return XdotoolClick(p.x, p.y);
    };
    const std::string out = TestOutputPath("xdotool.txt");
    auto triggers = [&] {
        const auto sent = Sent();
        return std::count(sent.begin(), sent.end(), "TRIG;:FUNC?");
    };

    // The program's waits at real time; the user clicks Terminate at the first wait of the
    // third step, and that step's next wait comes after the click.
    SetClockSpeed(1);
    pid_t user = -1;
    int userExit = -1;
    long triggeredBefore = -1;
    RecordProgramWaits([&] {
        if (Form->ListRecordNo != 3 || userExit >= 0)
            return;
        if (user < 0) {
            ScreenPicture(start, &startRunning);
            ScreenPicture(terminate, &terminateRunning);
            triggeredBefore = triggers();
            user = Spawn(centre(terminate), {}, out);
        } else {
            userExit = WaitExit(user);
        }
    });
    Sim->ClearTranscript();
    ASSERT_EQ(WaitExit(Spawn(centre(start), {}, out)), 0);
    ASSERT_TRUE(RunUntil([&] { return userExit >= 0; })) << "the third step never came";
    ASSERT_EQ(userExit, 0) << ReadBytes(out);
    EXPECT_EQ(triggeredBefore, 2);
    EXPECT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }))
        << "the run goes on after Terminate";
    RunFor(300);
    SetClockSettleHook(nullptr);

    // The step under way was set up, not triggered; the one before it was read.
    EXPECT_EQ(triggers(), 2);
    EXPECT_EQ(Meas()->GetRowCountEx(), 3);
    EXPECT_EQ(Meas()->GetCellEx(1, 2), "2");
    EXPECT_NE(Meas()->GetCellEx(7, 2), "");
    // Start is shown as before the run, Terminate greyed again.
    TBitmap startAfter, terminateAfter;
    ScreenPicture(start, &startAfter);
    ScreenPicture(terminate, &terminateAfter);
    EXPECT_FALSE(SamePixels(&startRunning, &startIdle)) << "Start looks the same while running";
    EXPECT_TRUE(SamePixels(&startAfter, &startIdle));
    EXPECT_TRUE(SamePixels(&terminateAfter, &terminateIdle));
    EXPECT_TRUE(ButtonControl(Form->ListMeasStartBtn)->Enabled());
}

// Terminate clicked during a step's waits, then Start 0.2 s later while it is still grey: the
// run ends before the TRIG of the step under way and nothing starts again; the table keeps what
// was measured.
TEST_F(ListRunOnScreen, AClickOnTheGreyStartAfterTerminateStartsNothing)
{
    ON_VIRTUAL_X({"xdotool"});
    FillSteps({Step("1", "Cs-Rs", "OFF", "", "", ""), Step("2", "Cs-D", "OFF", "", "", "")});
    Form->MeasListSetupLoopEdit->SetText("20");
    TControl* start = ButtonControl(Form->ListMeasStartBtn);
    TControl* terminate = ButtonControl(Form->ListMeasTerminateBtn);
    const std::string user = XdotoolTwoClicks(terminate, "0.2", start);
    const std::string out = TestOutputPath("xdotool.txt");
    const auto triggers = [&] {
        const auto sent = Sent();
        return std::count(sent.begin(), sent.end(), "TRIG;:FUNC?");
    };

    // The program's waits at real time; the user's clicks come during the third step, whose
    // next wait lasts until the user is done.
    SetClockSpeed(1);
    pid_t clicks = -1;
    int userExit = -1;
    bool startGrey = false;
    RecordProgramWaits([&] {
        if (Form->ListRecordNo != 3 || userExit >= 0)
            return;
        if (clicks < 0) {
            clicks = Spawn({"sh", "-c", user}, {}, out);
        } else {
            userExit = WaitExit(clicks);
            startGrey = !start->Enabled();
        }
    });
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] { return userExit >= 0; })) << "the third step never came";
    ASSERT_EQ(userExit, 0) << ReadBytes(out);
    EXPECT_TRUE(startGrey) << "Start was live when the user clicked it";
    EXPECT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }))
        << "a run goes on after Terminate";
    const std::vector<AnsiString> atEnd = Sim->Lines();
    // Time enough for a second run to send its first step.
    RunFor(1500);
    SetClockSettleHook(nullptr);

    EXPECT_EQ(Sim->Lines(), atEnd) << "the instrument was sent more after the run";
    EXPECT_EQ(triggers(), 2);
    EXPECT_TRUE(Form->TestIdle);
    EXPECT_TRUE(start->Enabled());
    // The two steps measured are in the table.
    ASSERT_EQ(Meas()->GetRowCountEx(), 3);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(Meas()->GetCellEx(1, r), r == 2 ? "2" : "1") << r;
        EXPECT_NE(Meas()->GetCellEx(7, r), "") << r;
    }
}

// Terminate clicked during a triggered step's waits, then Start pressed once it is live and let go
// just as the reading of the step under way comes in: one new run starts, each time. Only a run's first
// step sends its function, so each run sends it once.
TEST_F(ListRunOnScreen, StartLetGoAsTheTerminatedStepsReadingComesInStartsOneRun)
{
    ON_VIRTUAL_X({"xdotool"});
    std::vector<std::vector<AnsiString>> steps{Step("1", "Cs-Rs", "OFF", "", "", "")};
    for (const char* n : {"2", "3", "4", "5", "6"})
        steps.push_back(Step(n, "Cs-D", "OFF", "", "", ""));
    FillSteps(steps);
    Form->MeasListSetupLoopEdit->SetText("1");
    TControl* start = ButtonControl(Form->ListMeasStartBtn);
    TControl* terminate = ButtonControl(Form->ListMeasTerminateBtn);
    const auto centre = [](TControl* c) { return TestInput::ShownScreenPoint(c, TPoint(c->Width() / 2, c->Height() / 2)); };
    const TPoint onStart = centre(start), onTerminate = centre(terminate);
    const std::string out = TestOutputPath("xdotool.txt");
    const auto user = [&](std::vector<std::string> Args) {
        Args.insert(Args.begin(), "xdotool");
        return WaitExit(Spawn(Args, {}, out));
    };
    const auto runsStarted = [&] {
        const auto sent = Sent();
        return std::count(sent.begin(), sent.end(), "FUNC Cs-Rs;:FUNC?");
    };
    TSimFaultSettings onlyFetches;
    onlyFetches.OnlyFor = "FETC";
    Sim->SetFaultSettings(onlyFetches);

    SetClockSpeed(1);
    for (int round = 0; round < 3 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The user clicks Terminate during a wait of the third step once it is triggered; its
        // reading is held back.
        AnsiString reading;
        int clickExit = -1;
        RecordProgramWaits([&] {
            const auto sent = Sent();
            if (std::count(sent.begin(), sent.end(), "TRIG;:FUNC?") != 3 || clickExit >= 0)
                return;
            reading = Form->mReceive->Text();
            Sim->SetFault(TSimFault::Silence);
            clickExit = WaitExit(Spawn(XdotoolClick(onTerminate.x, onTerminate.y), {}, out));
        });
        Sim->ClearTranscript();
        ClickButton(Form->ListMeasStartBtn);
        ASSERT_TRUE(RunUntil([&] { return clickExit >= 0; })) << "the third step never came";
        ASSERT_EQ(clickExit, 0) << ReadBytes(out);
        SetClockSettleHook(nullptr);
        ASSERT_TRUE(RunUntil([&] { return start->Enabled(); })) << "Start stays grey after Terminate";
        ASSERT_EQ(user({"mousemove", std::to_string(onStart.x), std::to_string(onStart.y), "mousedown", "1"}), 0);
        RunFor(100);
        // The reading comes in, and Start goes up, before the window's loop has taken either.
        Sim->ClearTranscript();
        Sim->SendRaw(reading);
        ASSERT_EQ(user({"mouseup", "1"}), 0);
        ASSERT_TRUE(RunUntil([&] { return runsStarted() > 0; })) << "Start started nothing";
        Sim->ClearFaults();
        ASSERT_TRUE(RunUntil([&] { return Form->ListRecordNo >= 4 || Form->TestIdle; }));
        EXPECT_EQ(runsStarted(), 1) << [&] {
            AnsiString lines;
            for (const AnsiString& l : Sent())
                lines += l + "\n";
            return lines;
        }();
        ClickButton(Form->ListMeasTerminateBtn);
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
        RunFor(100);
    }
}

// Terminate pressed while a slow instrument's replies come, at moments of the third step's
// exchange: that step is read when it was triggered before, and nothing more goes out.
TEST_F(ListRunOnScreen, TerminateWhileASlowInstrumentsRepliesComeEndsTheRunAtThatReading)
{
    ON_VIRTUAL_X({"xdotool"});
    FillSteps({KHzStep("1", "1.000"), KHzStep("2", "2.000"), KHzStep("3", "3.000"), KHzStep("4", "4.000"),
        KHzStep("5", "5.000")});
    Form->MeasListSetupLoopEdit->SetText("1");
    // Each reading measured as after POWER: a step's setting, its measuring time, its TRIG.
    Form->AverageCount = 1;
    TSlowRepliesPage page;
    page.Sim = Sim.get();
    page.Start = ButtonControl(Form->ListMeasStartBtn);
    page.Terminate = ButtonControl(Form->ListMeasTerminateBtn);
    page.StartRun = [&] { ClickButton(Form->ListMeasStartBtn); };
    page.Ended = [&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); };
    page.ThirdReadingShown = [&] { return !Meas()->GetCellEx(7, 3).empty(); };
    page.AtEachProgramWait = [&](std::function<void()> AtWait) { RecordProgramWaits(std::move(AtWait)); };
    page.RunUntil = [](const std::function<bool()>& Done) { return RunUntil(Done); };
    PressTerminateWhileSlowRepliesCome(page, [&](int Measured) {
        // The steps measured are in the table, and no other.
        ASSERT_EQ(Meas()->GetRowCountEx(), Measured + 1);
        for (int r = 1; r <= Measured; ++r)
            EXPECT_NE(Meas()->GetCellEx(7, r), "") << r;
    });
}

TEST_F(ListRun, TheRowUnderWayStaysInViewAsTheTableGrows)
{
    FillSteps({Step("1", "Cs-Rs", "OFF", "", "", ""), Step("2", "Cs-D", "OFF", "", "", ""),
        Step("3", "Cs-Rs", "OFF", "", "", "")});
    Form->MeasListSetupLoopEdit->SetText("20");
    TRavArodozIdad* g = Form->ListMeasGrid;
    int checked = 0;
    ClickButton(Form->ListMeasStartBtn);
    const bool done = RunUntil([&] {
        const int row = Form->ListRecordNo;
        if (row >= 1 && row < g->RowCount() && g->Row() == row) {
            EXPECT_GE(row, g->TopRow()) << "row " << row;
            EXPECT_LT(row, g->TopRow() + g->VisibleRowCount()) << "row " << row;
            ++checked;
        }
        return Form->TestIdle && !Form->LCRTimer->Enabled();
    }, 60000);
    ASSERT_TRUE(done);
    EXPECT_EQ(g->RowCount(), 61);
    EXPECT_GT(checked, 60);
    // The last row is shown when the run ends.
    EXPECT_LT(60, g->TopRow() + g->VisibleRowCount());

    // A shorter run after it shows from its first record, nothing out of reach.
    Form->MeasListSetupLoopEdit->SetText("1");
    StartAndWait();
    ASSERT_EQ(g->RowCount(), 4);
    TBitmap shot;
    RenderControl(g, &shot);
    EXPECT_TRUE(TextShownIn(g, shot, 1, 1)) << "record 1 is out of view";
    ExpectNothingOutOfReach(g, shot, "list meas");
}

TEST_F(ListRun, AlcRetriggersTheFirstStepTwiceAndTheNominalGoesWithEveryLoop)
{
    auto abs = Step("1", "Cs-Rs", "OFF", "", "", "");
    abs[16] = "ABS";
    FillSteps({abs, Step("2", "Cs-Rs", "OFF", "", "", "")});
    SetupGrid()->SetCellEx(16, 2, "ABS");
    Form->AlcOn = 1;
    Form->MeasListSetupLoopEdit->SetText("2");
    StartAndWait();
    const auto sent = Sent();
    // Three triggers for the first step after Start, one for every later one.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "TRIG;:FUNC?"), 3 + 3);
    // A zero nominal still goes with step 1 of every loop, and with no other step.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "COMP:TOL:NOM 0.00000p;:COMP:TOL:NOM?"), 2);
    EXPECT_EQ(Meas()->GetRowCountEx(), 5);
}

TEST_F(ListRun, StepModeMeasuresOneStepPerStart)
{
    FillSteps({Step("1", "Cs-Rs", "OFF", "", "", ""), Step("2", "Cs-Rs", "OFF", "", "", "")});
    Form->TestModeGroup->SetItemIndex(1);
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] { return !Form->TestRunning && !Form->LCRTimer->Enabled(); }));
    EXPECT_FALSE(Form->TestIdle);
    EXPECT_EQ(Meas()->GetCellEx(1, 1), "1");
    EXPECT_EQ(Meas()->GetCellEx(1, 2), "");
    EXPECT_TRUE(ButtonControl(Form->ListMeasStartBtn)->Enabled());
    EXPECT_FALSE(ButtonControl(Form->ListMeasResultSaveBtn)->Enabled());
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
    EXPECT_EQ(Meas()->GetCellEx(1, 2), "2");
    EXPECT_TRUE(ButtonControl(Form->ListMeasResultSaveBtn)->Enabled());
}

TEST_F(ListRun, StartRefusesABlankStep)
{
    FillSteps({Step("1", "Cs-Rs", "OFF", "", "", ""), {"2"}});
    Sim->ClearTranscript();
    ClickButton(Form->ListMeasStartBtn);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{"Step2 is blank !"});
    EXPECT_TRUE(Form->TestIdle);
    RunFor(200);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ListRun, TerminateGivesUpAReadingThatNeverComes)
{
    FillSteps({Step("1", "Cs-Rs", "OFF", "", "", ""), Step("2", "Cs-Rs", "OFF", "", "", "")});
    TSimFaultSettings onlyFetches;
    onlyFetches.OnlyFor = "FETC";
    Sim->SetFaultSettings(onlyFetches);
    Sim->SetFault(TSimFault::Silence);
    auto fetches = [&] {
        const auto lines = Sim->Lines();
        return std::count_if(lines.begin(), lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; });
    };
    Sim->ClearTranscript();
    ClickButton(Form->ListMeasStartBtn);
    // The step is triggered and its reading asked for, and none comes.
    ASSERT_TRUE(RunUntil([&] { return fetches() >= 1; }));
    ClickButton(Form->ListMeasTerminateBtn);
    const auto atTerminate = fetches();
    ASSERT_TRUE(RunUntil([&] { return !Form->LCRTimer->Enabled() && !Form->ReadingWait.Triggered; }));
    // Within a few polling intervals; the reading still owed is not asked for again.
    EXPECT_EQ(fetches(), atTerminate);
    const auto stopped = fetches();
    RunFor(600);
    EXPECT_EQ(fetches(), stopped);
    EXPECT_EQ(Form->ListRecordNo, 1);
    EXPECT_EQ(Meas()->GetCellEx(7, 1), "");
    EXPECT_TRUE(ButtonControl(Form->ListMeasStartBtn)->Enabled());

    // The instrument answers again: the next Start runs the list through.
    Sim->ClearFaults();
    StartAndWait();
    ASSERT_EQ(Meas()->GetRowCountEx(), 3);
    EXPECT_NE(Meas()->GetCellEx(7, 2), "");
}

// Terminate while a step's reading is on its way, then Start at once: that reading's reply
// comes before the new run's first setting is read back, so each run sends its settings once
// and the new run's table holds its own readings.
TEST_F(ListRun, StartAtOnceAfterTerminateDuringAReadingSendsEachSettingOnce)
{
    FillSteps({Step("1", "Cs-Rs", "OFF", "", "", ""), Step("2", "Cs-Rs", "OFF", "", "", "")});
    Form->MeasListSetupLoopEdit->SetText("20");
    // The first reading's reply comes late, after the first read-back of a run started at once.
    TSimFaultSettings slow;
    slow.OnlyFor = "FETC";
    slow.SlowMs = 300;
    Sim->SetFaultSettings(slow);
    Sim->SetFault(TSimFault::Slow, 1);
    const auto asked = [&] {
        const auto lines = Sim->Lines();
        return std::find(lines.begin(), lines.end(), "FETC:IMP?") != lines.end();
    };
    // At real time until the reading is asked for; then time stands still until the program's
    // next wait, so the clicks come while its reply is still on its way.
    SetClockSpeed(1);
    Sim->ClearTranscript();
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil(asked));
    HoldClock(true);
    SetClockSpeed(kTestClockSpeed);
    ASSERT_EQ(Form->ListRecordNo, 1);
    // Another part on the leads for the new run: its readings are told from the old one's.
    Sim->Modify([](TInstrumentModel& m) { m.Dut().Capacitance = 47e-9; });
    ClickButton(Form->ListMeasTerminateBtn);
    Form->MeasListSetupLoopEdit->SetText("1");
    ClickButton(Form->ListMeasStartBtn);
    HoldClock(false);
    ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));

    const std::vector<AnsiString> firstStep{"FUNC Cs-Rs;:FUNC?", "FUNC:MON1 OFF;:FUNC:MON1?",
        "FUNC:MON2 OFF;:FUNC:MON2?", "FREQ 1.000k;:FREQ?", "LEV:VOLT 1.00;:VOLT?", "TRIG;:FUNC?"};
    // Asked a moment before each Start, the instrument is not asked whether it still holds the setup.
    std::vector<AnsiString> expected;
    for (int start = 0; start < 2; ++start)
        expected.insert(expected.end(), firstStep.begin(), firstStep.end());
    expected.push_back("TRIG;:FUNC?");
    EXPECT_EQ(Sent(), expected);
    ASSERT_EQ(Meas()->GetRowCountEx(), 3);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(Row(Meas(), r, 3), (std::vector<AnsiString>{"1", std::to_string(r), "Cs-Rs"})) << r;
        const TValueParts primary = ParseValueText(Meas()->GetCellEx(7, r));
        EXPECT_EQ(primary.Prefix, "n") << Meas()->GetCellEx(7, r);
        EXPECT_NEAR(primary.Value, 47, 1) << Meas()->GetCellEx(7, r);
    }
}

// A slow instrument: every reading's reply comes late, by less or more than the program waits
// for it. Each saved record holds the reading measured at its own step (|Z| of the part at that
// step's frequency) or none, no setting the instrument confirmed is reported unconfirmed, and
// the run takes about the instrument's time, not a multiple of it.
TEST_F(ListRun, ASlowInstrumentsReadingsLandInTheStepsTheyWereMeasuredAt)
{
    const int steps = 10;
    std::vector<std::vector<AnsiString>> rows;
    std::vector<double> kHz;
    for (int k = 1; k <= steps; ++k) {
        kHz.push_back(1 + (300.0 - 1) * (k - 1) / (steps - 1));
        auto row = Step(std::to_string(k).c_str(), "Z-D", "OFF", "", "", "");
        row[3] = FixedText(kHz.back(), kHz.back() < 10 ? 3 : kHz.back() < 100 ? 2 : 1);
        rows.push_back(row);
    }
    FillSteps(rows);
    const AnsiString file = ListTestFolder("slow") + "result.txt";
    for (const int lateMs : kLateReadingsMs) {
        SCOPED_TRACE("replies " + std::to_string(lateMs) + " ms late");
        // The run with its readings on time right before, timed under the same load.
        const std::uint64_t onTime = ProgramMsOf([&] { StartAndWait(); });
        MakeReadingsLate(*Sim, lateMs);
        const std::uint64_t took = ProgramMsOf([&] { StartAndWait(); });
        Sim->ClearFaults();
        EXPECT_EQ(Form->UnconfirmedNotice, "");
        // Each reading is waited for once: a step takes its reading's lateness longer.
        EXPECT_LT(took, LateReadingsBound(onTime, steps, lateMs)) << "on time " << onTime;

        WriteListMeasResultFile(file);
        // The frequencies as the step cells hold them.
        std::vector<double> stepKHz;
        for (const auto& row : rows)
            stepKHz.push_back(std::stod(row[3]));
        const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), stepKHz);
        const int records = saved.Records, measured = saved.Measured;
        EXPECT_EQ(records, steps);
        EXPECT_EQ(measured, steps);
        ExpectUnmeasuredNamed(Form->StatusBar->SimpleText(), steps - measured, "step");
    }
}

// An instrument that answers the query on the TRIG's line later than its measuring time says
// (a slow line, a slow measurement) got each TRIG all the same: each step is triggered once and
// saved with its own reading.
TEST_F(ListRun, ATriggerAnsweredLateIsSentOnce)
{
    const int steps = 6;
    std::vector<std::vector<AnsiString>> rows;
    std::vector<double> kHz;
    for (int k = 1; k <= steps; ++k) {
        kHz.push_back(k * 10.0);
        auto row = Step(std::to_string(k).c_str(), "Z-D", "OFF", "", "", "");
        row[3] = FixedText(kHz.back(), 2);
        rows.push_back(row);
    }
    FillSteps(rows);
    TSimFaultSettings late;
    late.OnlyFor = "FUNC";
    late.SlowMs = 400;
    Sim->SetFaultSettings(late);
    Sim->SetFault(TSimFault::Slow);
    Sim->ClearTranscript();
    StartAndWait();
    Sim->ClearFaults();
    const std::vector<AnsiString> sent = Sim->Lines();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), AnsiString(TriggerLine)), steps);
    const AnsiString file = ListTestFolder("late-trigger") + "result.txt";
    WriteListMeasResultFile(file);
    const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), kHz);
    EXPECT_EQ(saved.Records, steps);
    EXPECT_EQ(saved.Measured, steps);
}

// The measuring time of a step goes by the step's frequency in its own unit, and the TRIG
// follows the wait.
TEST_F(ListRun, MeasuringTimeGoesByTheStepsOwnFrequencyUnitBeforeTheTrigger)
{
    const struct { const char* Type; const char* Value; std::uint64_t Base; } steps[] = {
        {"Freq(Hz)", "50.00", 440}, {"Freq(kHz)", "50.00", 235}, {"Freq(Hz)", "100.0", 260},
        {"Freq(kHz)", "1.000", 225}, {"Freq(kHz)", "0.050", 440}};
    std::vector<std::vector<AnsiString>> rows;
    for (const auto& s : steps) {
        auto row = Step(std::to_string(rows.size() + 1).c_str(), "Cs-Rs", "OFF", "", "", "");
        row[2] = s.Type;
        row[3] = s.Value;
        rows.push_back(row);
    }
    FillSteps(rows);
    Form->AverageCount = 2;
    Form->TrigDelay = 3;
    // Every wait of the program, with the triggers the instrument had when it began.
    struct TWait { std::uint64_t Ms; long Triggers; };
    std::vector<TWait> waits;
    SetClockSettleHook([&](std::uint64_t Ms) {
        HoldClock(true);
        Sim->SettleForWait(Ms, [this] { return Form->LCRCom->WriteBufUsed(); });
        const auto lines = Sim->Lines();
        waits.push_back({Ms, std::count(lines.begin(), lines.end(), "TRIG;:FUNC?")});
        HoldClock(false);
    });
    StartAndWait();
    SetClockSettleHook(nullptr);
    // The last wait before each step's "TRIG;:FUNC?" went out is that step's measuring time.
    std::vector<std::uint64_t> lastBeforeTrigger(std::size(steps)), expected;
    for (const auto& s : steps)
        expected.push_back(2 * s.Base + 3);
    for (const TWait& w : waits)
        if (w.Triggers < static_cast<long>(std::size(steps)))
            lastBeforeTrigger[static_cast<size_t>(w.Triggers)] = w.Ms;
    EXPECT_EQ(lastBeforeTrigger, expected);
    const auto sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "TRIG;:FUNC?"), static_cast<long>(std::size(steps)));
}

// The result table's own handlers, without an instrument.
class ListMeasTable : public ListFixture {};

// The judgement of one reading against its step's limits, whatever their signs.
TEST_F(ListMeasTable, VerdictsByLimitsUnitsAndSigns)
{
    const struct { const char* Function; const char* Type; const char* Unit; const char* Lo; const char* Hi;
        const char* Primary; const char* SecondUnit; const char* SLo; const char* SHi; const char* Second;
        const char* Verdict; } cases[] = {
        {"Cs-Rs", "Primary", "uF", "1.00000", "2.00000", " 1.50000 uF", "", "", "", "", "PASS"},
        {"Cs-Rs", "Primary", "uF", "1.00000", "2.00000", " 999.999 nF", "", "", "", "", "P-L"},
        {"Cs-Rs", "Primary", "uF", "1.00000", "2.00000", " 2.00000 uF", "", "", "", "", "PASS"},
        {"Cs-Rs", "Primary", "uF", "1.00000", "2.00000", " 2001.00 nF", "", "", "", "", "P-H"},
        {"R-X", "Primary", "Kohm", "1.00000", "2.00000", " 1.50000 kohm", "", "", "", "", "PASS"},
        {"R-X", "Primary", " ohm", "0.00000", "500.000", " 0.25000 kohm", "", "", "", "", "PASS"},
        {"Cs-Rs", "Primary", "pF", "", "", " 1.00000 pF", "", "", "", "", "P-H"},
        {"Cs-Rs", "Primary", "pF", "", "", "0.00000 pF", "", "", "", "", "PASS"},
        // Negative limits keep their sense: below lo is low, above hi is high.
        {"Cs-Rs", "Primary", "pF", "-5.00000", "-1.00000", "-3.00000 pF", "", "", "", "", "PASS"},
        {"Cs-Rs", "Primary", "pF", "-5.00000", "-1.00000", "0.00000 pF", "", "", "", "", "P-H"},
        {"Cs-Rs", "Primary", "pF", "-5.00000", "-1.00000", "-1.00000 pF", "", "", "", "", "PASS"},
        {"Cs-Rs", "Primary", "pF", "-5.00000", "-1.00000", "-6.00000 pF", "", "", "", "", "P-L"},
        {"Cs-Rs", "Primary", "nF", "-5.00000", "5.00000", "-4.00000 nF", "", "", "", "", "PASS"},
        {"Cs-Rs", "Second", "", "", "", "", " ohm", "5.00000", "10.0000", " 2.00000  ohm", "S-L"},
        {"Cs-Rs", "Second", "", "", "", "", "Kohm", "1.00000", "2.00000", " 1.50000 kohm", "PASS"},
        {"Cs-Rs", "Second", "", "", "", "", " ohm", "0.00000", "500.000", " 0.60000 kohm", "S-H"},
        {"Cs-D", "Second", "", "", "", "", "", "-0.50000", "-0.10000", "-0.05000", "S-H"},
        {"Cs-D", "Second", "", "", "", "", "", "-0.50000", "-0.10000", "-0.60000", "S-L"},
        {"Cs-D", "Second", "", "", "", "", "", "-0.50000", "-0.10000", "-0.30000", "PASS"},
        {"Cs-Rs", "Both", "nF", "90.0000", "110.000", " 100.000 nF", " ohm", "-1.00000", "1.00000", " 2.00000  ohm",
            "PASS,S-H"},
        {"Cs-Rs", "Both", "nF", "90.0000", "110.000", "OVERLOAD  F", " ohm", "-1.00000", "1.00000", "0.50000  ohm",
            "FAIL,PASS"},
    };
    Form->ListRecordNo = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(AnsiString(c.Function) + " " + c.Primary + c.Second + " " + c.Lo + c.SLo);
        FillSteps({Step("1", c.Function, c.Type, c.Unit, c.Lo, c.Hi, c.SecondUnit, c.SLo, c.SHi)});
        Form->MeasValueText[0] = c.Primary;
        Form->MeasValueText[1] = c.Second;
        CompareListStep(1);
        EXPECT_EQ(Meas()->GetCellEx(11, 1), c.Verdict);
    }
}

// The window-size keys on the result table, with the right button held: the letters O and
// C, capital or small, and no other key.
TEST_F(ListMeasTable, WindowSizeKeysAreTheLettersOAndCOnly)
{
    ShowListTab(false);
    Meas()->SetFocus();
    const struct { Word Key; TShiftState Shift; bool Held; int Height; } presses[] = {
        {'O', 0, true, 818}, {VK_NUMPAD3, 0, true, 818}, {'C', 0, true, 621}, {VK_DIVIDE, 0, true, 621},
        {'O', ssShift, true, 818}, {'C', 0, false, 818}, {'C', ssShift, true, 621}};
    for (const auto& p : presses) {
        SCOPED_TRACE(std::to_string(p.Key) + (p.Held ? " held" : ""));
        if (p.Held)
            TestInput::MouseDown(Meas(), 40, 40, mbRight);
        TestInput::PressKey(Meas(), p.Key, p.Shift);
        if (p.Held)
            TestInput::MouseUp(Meas(), 40, 40, mbRight);
        EXPECT_FALSE(Form->RightButtonDown);
        EXPECT_EQ(Form->Height(), p.Height);
        EXPECT_EQ(Form->Width(), 1101);
    }
}
