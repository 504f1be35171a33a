// After the instrument went off line and came back: the live log, the list and sweep tabs, and
// replies the program cannot use. Driven as a bench user drives it: POWER, soft keys, arrows.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "components/controls/Owbuttons.h"
#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "graph/GraphPublic.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringUtils.h"
#include "platform/graphics/Font.h"
#include "platform/forms/Label.h"
#include "platform/forms/Memo.h"
#include "platform/forms/PageControl.h"
#include "platform/chart/Chart.h"
#include "platform/forms/Render.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"

namespace {

std::vector<AnsiString> FileLines(const AnsiString& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::vector<AnsiString> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The value after a header line's label, without its padding.
AnsiString HeaderValue(const std::vector<AnsiString>& Lines, const AnsiString& Label)
{
    for (const AnsiString& l : Lines)
        if (l.rfind(Label, 0) == 0)
            return Trim(l.substr(Label.size()));
    return "(no " + Label + " line)";
}

// Lines after the column header: the records, and the end line when there is one.
std::vector<AnsiString> Records(const std::vector<AnsiString>& Lines)
{
    std::vector<AnsiString> records;
    bool after = false;
    for (const AnsiString& l : Lines) {
        if (after)
            records.push_back(l);
        after = after || l.find("Record_No") != AnsiString::npos;
    }
    return records;
}

} // namespace

class OffLine : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Connect();
    }

    // A fresh instrument on the bench port (comparator off, as at its own power-on); Setting, Ok.
    void Connect()
    {
        StartSim("ZVE", [](TSimOptions& o) { o.MeasureTimeScale = 0.05; });
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        ConnectedStatus = Form->StatusBar->SimpleText();
    }

    void Click(TControl* Key, int X = -1, int Y = -1)
    {
        TestInput::Click(Key, X, Y);
        TestInput::ProcessEvents();
    }
    void SoftKey(int N)
    {
        TOwBitmapButton* keys[5] = {Form->View1Btn, Form->View2Btn, Form->View3Btn, Form->View4Btn, Form->View5Btn};
        Click(keys[N - 1]);
    }
    void Power()
    {
        Click(Form->PowerBtn);
        TestInput::ProcessEvents();
    }

    // The cable pulled while the program works; the user reads the warning for a second, the
    // window's loop running under it, and answers OK.
    void PullCable()
    {
        ModalScript::ClearLog();
        {
            TReadingUser reader(1000);
            ModalScript::AnswerButton(IDOK);
            Sim->HangUp();
            ASSERT_TRUE(RunUntil([&] { return !Form->Connected && ModalScript::PendingAnswers() == 0; }));
            RunFor(300);
        }
        ASSERT_EQ(ModalScript::Log().size(), 1u);
        EXPECT_EQ(ModalScript::Log()[0].Text, "''ZV-E'' ComPort Off_Line !");
        ModalScript::ClearLog();
    }

    // The instrument switched off and on again, then Setting, Ok.
    void RestartInstrument()
    {
        Sim->Stop();
        Connect();
    }

    // Each case of a table on an instrument started anew (all but the first), taken over by POWER.
    void PowerOnAfresh(bool& First)
    {
        if (!First)
            RestartInstrument();
        First = false;
        Power();
    }

    // Page 1 to a list or sweep tab by its title soft key, with a run set up: two points, or
    // two steps taken Loops times.
    void OpenRunTab(bool Sweep, int Loops = 1)
    {
        SoftKey(Sweep ? 4 : 3);
        ASSERT_EQ(Form->PageId, Sweep ? 9 : 7);
        if (Sweep) {
            Form->SweepGraphFunBox->SetItemIndex(1); // Cs-D
            Form->SweepGraphMon1Box->SetItemIndex(0);
            Form->SweepGraphMon2Box->SetItemIndex(0);
            Form->SweepGraphPointEdit->SetText(std::to_string(2 * Loops));
            SetupSweepGraph();
            return;
        }
        Form->ListSetupGrid->SetRowCountEx(3);
        for (int step = 1; step <= 2; ++step) {
            const std::vector<AnsiString> cells = {std::to_string(step), "Cp-D", "Freq(kHz)",
                step == 1 ? "1.000" : "2.000", "Level(V)", "1.00", "OFF", "", "", "", "", "", "", "", "", "", "OFF",
                "OFF"};
            for (size_t c = 0; c < cells.size(); ++c)
                Form->ListSetupGrid->SetCellEx(static_cast<int>(c), step, cells[c]);
        }
        Form->ListStepCount = 2;
        Form->MeasListSetupLoopEdit->SetText(std::to_string(Loops));
    }
    TControl* StartButton(bool Sweep) const
    {
        if (Sweep)
            return Form->SweepGraphStartBtn;
        return Form->ListMeasStartBtn;
    }
    TTabSheet* RunTab(bool Sweep) const { return Sweep ? Form->SweepGraphTab : Form->ListMeasTab; }
    TRavArodozIdad* Results(bool Sweep) const { return Sweep ? Form->SweepResultGrid : Form->ListMeasGrid; }
    void ClickTab(TTabSheet* Tab, TPageControl* Pages = nullptr)
    {
        Pages = Pages ? Pages : Form->LCRPag;
        ASSERT_TRUE(Tab->TabVisible()) << Tab->Name();
        const TRect r = Pages->TabRect(Tab->TabIndex());
        Click(Pages, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    int PrimaryColumn(bool Sweep) const { return Sweep ? 4 : 7; }
    TLabel* StartHint(bool Sweep) const { return Sweep ? Form->SweepGraphStartHintLab : Form->ListMeasStartHintLab; }
    // The hint beside the grey Start on the screen: a line of dark text painted where it stands.
    bool StartHintPainted(bool Sweep)
    {
        TestInput::ProcessEvents();
        TBitmap shown;
        ScreenPicture(StartHint(Sweep), &shown);
        if (shown.Empty())
            return false;
        const TRect ink = InkWhere(&shown, [](TColor c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 200; });
        return ink.Right - ink.Left > StartHint(Sweep)->Width() / 2;
    }

    AnsiString ConnectedStatus;
};

TEST_F(OffLine, GoingOffLineOrPowerOffEndsTheLiveLogAndTheNextLogHasATrueHeader)
{
    const struct { const char* Case; bool Pull; } cases[] = {{"cable pulled", true}, {"POWER off", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Form->LiveLogFolder = AnsiString("C:\\Zorvane\\LiveMeasResult\\") + (c.Pull ? "Pulled" : "PowerOff");
        Power();
        ASSERT_TRUE(Form->PowerOn);
        // The function field, Cp-Rp on the first menu page, back to the title, the LOG field.
        Click(Form->DownBtn);
        ASSERT_EQ(Form->CursorField, 1);
        SoftKey(3);
        ASSERT_EQ(Form->MeasFunction, 3);
        Click(Form->UpBtn);
        Click(Form->RightBtn);
        ASSERT_EQ(Form->CursorField, 4);
        SoftKey(1);
        ASSERT_EQ(Form->LogRunning, 1);
        const AnsiString first = MapWindowsPath(Form->LiveLogPath);
        ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= 3; }));

        if (c.Pull) {
            PullCable();
            RestartInstrument();
        } else {
            Power();
            ASSERT_FALSE(Form->PowerOn);
        }
        // The log ended there, as STOP LOG ends it.
        EXPECT_EQ(Form->LogRunning, 0);
        const std::vector<AnsiString> ended = FileLines(first);
        ASSERT_FALSE(ended.empty());
        EXPECT_EQ(ended.back(), "**********END**********");
        EXPECT_EQ(HeaderValue(ended, "FUNC:"), "Cp-Rp");
        const std::vector<AnsiString> records = Records(ended);
        EXPECT_EQ(records.size(), static_cast<size_t>(Form->LiveLogRecordCount) + 1);

        // POWER sets Cs-D; the readings that follow do not go into the ended file.
        Power();
        ASSERT_TRUE(Form->PowerOn);
        EXPECT_EQ(Form->MeasFunction, 2);
        EXPECT_EQ(Form->MeasDispLogLab->Caption(), " OFF");
        EXPECT_EQ(Form->MeasDispFuncLab->Font()->Color(), 0x00FF00);
        const AnsiString shown = Form->PrimaryEdit->GetText();
        ASSERT_TRUE(RunUntil([&] { return Form->PrimaryEdit->GetText() != shown; }));
        RunFor(200);
        EXPECT_EQ(FileLines(first), ended);

        // The next START LOG makes a new file whose header says Cs-D.
        const AnsiString firstName = ExtractFileName(first);
        ASSERT_TRUE(RunUntil([&] { return FormatDateTime("yyMMdd'-'HHmmss", Now()) != firstName.substr(0, 13); }));
        Click(Form->RightBtn);
        ASSERT_EQ(Form->CursorField, 4);
        SoftKey(1);
        ASSERT_EQ(Form->LogRunning, 1);
        const AnsiString second = MapWindowsPath(Form->LiveLogPath);
        EXPECT_NE(second, first);
        ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= 2; }));
        SoftKey(1);
        EXPECT_EQ(Form->LogRunning, 0);
        const std::vector<AnsiString> next = FileLines(second);
        EXPECT_EQ(HeaderValue(next, "FUNC:"), "Cs-D");
        EXPECT_EQ(next.back(), "**********END**********");
        EXPECT_EQ(Records(next).size(), static_cast<size_t>(Form->LiveLogRecordCount) + 1);
        EXPECT_TRUE(ModalScript::Log().empty());

        Power();
        ASSERT_FALSE(Form->PowerOn);
        ModalScript::ClearLog();
    }
}

// No run starts on settings the restarted instrument was never given: the tab in use stays up
// with its Start refused until POWER and the tab's soft key have set the instrument up again.
TEST_F(OffLine, AfterAReconnectARunStartsOnlyThroughPowerAndTheTabsSoftKey)
{
    const struct { const char* Run; bool Sweep; } runs[] = {{"list", false}, {"sweep", true}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.Run);
        Power();
        ASSERT_TRUE(Form->PowerOn);
        OpenRunTab(r.Sweep);
        // The cable goes while the tab is in front; a fresh instrument (comparator off) comes back.
        PullCable();
        EXPECT_FALSE(StartHint(r.Sweep)->Showing()); // off line the status bar says so
        RestartInstrument();
        // Beside the grey Start, what brings it back.
        EXPECT_TRUE(StartHint(r.Sweep)->Showing());
        EXPECT_EQ(StartHint(r.Sweep)->Caption(),
            r.Sweep ? "Start: POWER, SWEEP GRAPH" : "To start: press POWER, then LIST MEAS");
        EXPECT_TRUE(StartHintPainted(r.Sweep));
        SaveControlToPng(RunTab(r.Sweep), TestOutputPath(std::string("start_hint_") + r.Run + ".png"));

        // The tab stays in front beside the front panel's, its Start refused.
        EXPECT_EQ(Form->LCRPag->ActivePage(), RunTab(r.Sweep));
        EXPECT_TRUE(Form->MainViewTab->TabVisible());
        EXPECT_FALSE(Form->GraphReportTab->TabVisible());
        ASSERT_TRUE(StartButton(r.Sweep)->Showing());
        EXPECT_FALSE(StartButton(r.Sweep)->Enabled());
        Sim->ClearTranscript();
        Click(StartButton(r.Sweep));
        RunFor(300);
        EXPECT_FALSE(Form->TestRunning);
        EXPECT_TRUE(Sim->Lines().empty());
        EXPECT_FALSE(Form->LCRTimer->Enabled());

        // To the front panel: POWER puts the tabs away, as at start.
        Click(r.Sweep ? Form->SweepGraphMeasDispBtn : Form->MeasDispBtn);
        EXPECT_EQ(Form->LCRPag->ActivePage(), Form->MainViewTab);
        EXPECT_TRUE(RunTab(r.Sweep)->TabVisible());
        Power();
        ASSERT_TRUE(Form->PowerOn);
        for (TTabSheet* t : {Form->ListMeasTab, Form->ListSetupTab, Form->SweepGraphTab, Form->GraphReportTab})
            EXPECT_FALSE(t->TabVisible()) << t->Name();

        // The tab's soft key sets the instrument up again: the run measures every point.
        OpenRunTab(r.Sweep);
        ASSERT_TRUE(StartButton(r.Sweep)->Showing());
        EXPECT_TRUE(StartButton(r.Sweep)->Enabled());
        EXPECT_FALSE(StartHint(r.Sweep)->Showing());
        Results(r.Sweep)->SetCellEx(PrimaryColumn(r.Sweep), 2, "");
        Click(StartButton(r.Sweep));
        ASSERT_TRUE(Form->TestRunning);
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle; }));
        EXPECT_NE(Results(r.Sweep)->GetCellEx(PrimaryColumn(r.Sweep), 2), "");
        EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
        EXPECT_TRUE(ModalScript::Log().empty());

        // Back to the front panel for the next case.
        Click(r.Sweep ? Form->SweepGraphMeasDispBtn : Form->MeasDispBtn);
        ASSERT_EQ(Form->PageId, 1);
        Power();
        ASSERT_FALSE(Form->PowerOn);
        ModalScript::ClearLog();
    }
}

// A step-by-step list run waiting for its next Start when the line goes ends there, as a
// continuous run ends: its steps can be saved at once, without Terminate.
TEST_F(OffLine, AStepByStepListRunWaitingForItsNextStartEndsWhenTheLineGoes)
{
    Power();
    ASSERT_TRUE(Form->PowerOn);
    OpenRunTab(false);
    Click(Form->TestModeGroup->Buttons(1)); // Step
    ASSERT_EQ(Form->TestModeGroup->ItemIndex(), 1);
    Click(StartButton(false));
    ASSERT_TRUE(RunUntil([&] { return !Form->TestRunning; }));
    ASSERT_NE(Form->ListMeasGrid->GetCellEx(7, 1), "");
    ASSERT_TRUE(Form->ListMeasTerminateBtn->Enabled()); // waiting for Start
    ASSERT_FALSE(Form->ListMeasResultSaveBtn->Enabled());
    PullCable();

    // Ended: the row no longer red, Terminate grey, Save and Main View live.
    TestInput::ProcessEvents();
    TBitmap table;
    RunFor(300);
    ScreenPicture(Form->ListMeasGrid, &table);
    ASSERT_FALSE(table.Empty());
    SaveControlToPng(Form->ListMeasTab, TestOutputPath("offline_step_run.png"));
    // No cell painted red (the focus rectangle's dots on aqua read red, a few pixels).
    const std::vector<TColor> pixels = PixelsOf(&table);
    EXPECT_LT(std::count(pixels.begin(), pixels.end(), TColorOf(0x0000FF)), 400);
    EXPECT_FALSE(Form->ListMeasTerminateBtn->Enabled());
    EXPECT_TRUE(Form->MeasDispBtn->Enabled());
    ASSERT_TRUE(Form->ListMeasResultSaveBtn->Enabled());
    const AnsiString chosen = TestOutputPath("offline_step_run");
    const AnsiString saved = chosen + "_ListMeasResult.txt";
    DeleteFile(saved);
    ModalScript::AnswerFile(chosen);
    Click(Form->ListMeasResultSaveBtn);
    const AnsiString reading = Trim(Form->ListMeasGrid->GetCellEx(7, 1));
    const AnsiString number = reading.substr(0, reading.find(' '));
    const std::vector<AnsiString> lines = FileLines(saved);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                  [&](const AnsiString& l) { return l.find(number) != AnsiString::npos; }),
        lines.end());
}

// The cable pulled, or Terminate pressed, while a step is set up and before its TRIG: at the
// wait for its measuring time, or during its settings. That step is neither triggered nor kept,
// as Terminate leaves it; the steps measured before it stay, in the table and in the saved file,
// and no record without a reading is left in either.
TEST_F(OffLine, AStepSetUpButNotTriggeredGoesWhenTheCableIsPulledAsAtTerminate)
{
    const struct {
        const char* Case;
        bool Pull;
        bool AtTriggerWait;
    } cases[] = {{"Terminate at the trigger wait", false, true},
                 {"cable pulled at the trigger wait", true, true},
                 {"cable pulled during the settings", true, false}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        PowerOnAfresh(first);
        ASSERT_TRUE(Form->PowerOn);
        OpenRunTab(false, 50);
        // From the first wait of the third step (step 1 of loop 2, which sends every setting)
        // program time stands still: its trigger waits until the cable or Terminate has come.
        bool pulledInSettings = false;
        SetClockSettleHook([&](std::uint64_t Ms) {
            HoldClock(true);
            Sim->SettleForWait(Ms, [this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
            const bool third = Form->ListRecordNo == 3 && Form->TestRunning;
            if (third && !c.AtTriggerWait && !pulledInSettings) {
                pulledInSettings = true;
                Sim->HangUp();
            }
            HoldClock(third && c.AtTriggerWait);
        });
        ModalScript::ClearLog();
        if (c.Pull)
            ModalScript::AnswerButton(IDOK);
        {
            TReadingUser reader(500);
            Click(StartButton(false));
            if (c.AtTriggerWait) {
                ASSERT_TRUE(RunUntil([&] { return Form->ListRecordNo == 3 && Form->ReadingWait.TriggerOwed; }));
                if (c.Pull)
                    Sim->HangUp();
                else
                    Click(Form->ListMeasTerminateBtn);
            }
            ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && (!c.Pull || !Form->Connected); }));
            RunFor(300);
        }
        SetClockSettleHook(nullptr);
        HoldClock(false);
        if (c.Pull) {
            ASSERT_EQ(ModalScript::Log().size(), 1u);
            EXPECT_EQ(ModalScript::Log()[0].Text, "''ZV-E'' ComPort Off_Line !");
        } else {
            EXPECT_TRUE(ModalScript::Log().empty());
        }
        ModalScript::ClearLog();
        const auto sent = Sim->Lines();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "TRIG;:FUNC?"), 2);

        // On the screen: the two steps measured, and no row after them.
        TRavArodozIdad* results = Results(false);
        EXPECT_EQ(results->GetRowCountEx(), 3);
        for (int r = 1; r <= 2; ++r) {
            EXPECT_EQ(results->GetCellEx(1, r), std::to_string(r)) << r;
            EXPECT_NE(Trim(results->GetCellEx(7, r)), "") << r;
        }
        SaveControlToPng(
            Form->ListMeasTab,
            TestOutputPath(std::string("offline_untriggered_") +
                           (c.Pull ? (c.AtTriggerWait ? "pulled_at_trigger" : "pulled_in_settings") : "terminate") +
                           ".png")
                .c_str());

        // Saved: the two records, each with its reading.
        ASSERT_TRUE(Form->ListMeasResultSaveBtn->Enabled());
        const AnsiString chosen =
            TestOutputPath(std::string("offline_untriggered_") + (c.Pull ? "pulled" : "terminate") +
                           (c.AtTriggerWait ? "" : "_settings"));
        const AnsiString saved = chosen + "_ListMeasResult.txt";
        DeleteFile(saved);
        ModalScript::AnswerFile(chosen);
        Click(Form->ListMeasResultSaveBtn);
        std::vector<AnsiString> records;
        bool after = false;
        for (const AnsiString& l : FileLines(saved)) {
            if (after && l != "**********END**********")
                records.push_back(l);
            after = after || l.find("List_Meas_Result") != AnsiString::npos;
        }
        ASSERT_EQ(records.size(), 3u) << "column header and two records expected";
        for (size_t r = 1; r < records.size(); ++r) {
            std::istringstream words(records[r]);
            std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
            ASSERT_GE(w.size(), 11u) << records[r];
            EXPECT_EQ(w[0], std::to_string(r)) << records[r];
            // Record_No Loop Step Function Mon(1) Mon(2) Freq Level Unit, then the primary reading.
            EXPECT_NE(w[9], "(null)") << records[r];
        }
        ModalScript::ClearLog();
        if (!c.Pull)
            PullCable();
    }
}

// The cable pulled while a triggered step waits for its reading, which the instrument holds
// back: that reading can no longer come, and the step goes with the line, as one not triggered.
TEST_F(OffLine, AStepWhoseReadingCanNoLongerComeGoesWhenTheCableIsPulled)
{
    // The third step's reading does not come, or comes 6 s late, when the cable is pulled.
    const struct { const char* Case; TSimFault Fault; } cases[] = {
        {"no reply", TSimFault::Silence}, {"replies 6 s late", TSimFault::Slow}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        PowerOnAfresh(first);
        ASSERT_TRUE(Form->PowerOn);
        OpenRunTab(false, 50);
        bool faulty = false;
        SetClockSettleHook([&](std::uint64_t Ms) {
            HoldClock(true);
            Sim->SettleForWait(Ms, [this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
            if (Form->ListRecordNo == 3 && !faulty) {
                faulty = true;
                TSimFaultSettings onlyFetches;
                onlyFetches.OnlyFor = "FETC";
                onlyFetches.SlowMs = 6000;
                Sim->SetFaultSettings(onlyFetches);
                Sim->SetFault(c.Fault);
            }
            HoldClock(false);
        });
        const auto triggers = [&] {
            const auto sent = Sim->Lines();
            return std::count(sent.begin(), sent.end(), "TRIG;:FUNC?");
        };
        Click(StartButton(false));
        ASSERT_TRUE(RunUntil([&] { return triggers() == 3 && Form->ReadingWait.Triggered; }));
        RunFor(200);
        SetClockSettleHook(nullptr);
        PullCable();

        TRavArodozIdad* results = Results(false);
        EXPECT_EQ(results->GetRowCountEx(), 3);
        for (int r = 1; r <= 2; ++r)
            EXPECT_NE(Trim(results->GetCellEx(7, r)), "") << r;
        const AnsiString chosen = TestOutputPath("offline_unread");
        const AnsiString saved = chosen + "_ListMeasResult.txt";
        DeleteFile(saved);
        ModalScript::AnswerFile(chosen);
        Click(Form->ListMeasResultSaveBtn);
        const std::vector<AnsiString> lines = FileLines(saved);
        const auto records = std::find_if(lines.begin(), lines.end(),
            [](const AnsiString& l) { return l.find("List_Meas_Result") != AnsiString::npos; });
        ASSERT_NE(records, lines.end());
        // The column header, two records and the end line.
        EXPECT_EQ(lines.end() - records, 5) << lines.back();
        Sim->ClearFaults();
    }
}

// What a run measured before the line went can be seen, saved and printed while the
// instrument stays away: the tab stays, or comes up beside the front panel's tab, and a
// reconnection that fails takes nothing away.
TEST_F(OffLine, ResultsMeasuredBeforeTheLineWentStayInReachWhileOffLine)
{
    const struct { const char* Case; bool Sweep; bool Behind; } cases[] = {
        {"list run cut short", false, false}, {"sweep cut short", true, false},
        {"list results behind the front panel", false, true}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        PowerOnAfresh(first);
        ASSERT_TRUE(Form->PowerOn);
        OpenRunTab(c.Sweep, c.Behind ? 1 : 50);
        Click(StartButton(c.Sweep));
        ASSERT_TRUE(Form->TestRunning);
        TRavArodozIdad* results = Results(c.Sweep);
        const int column = PrimaryColumn(c.Sweep);
        if (c.Behind) {
            ASSERT_TRUE(RunUntil([&] { return Form->TestIdle; }));
            Click(Form->MeasDispBtn);
            ASSERT_EQ(Form->LCRPag->ActivePage(), Form->MainViewTab);
            ASSERT_FALSE(RunTab(c.Sweep)->TabVisible());
        } else {
            ASSERT_TRUE(RunUntil([&] { return results->GetCellEx(column, 2) != ""; }));
        }
        PullCable();
        const AnsiString reading = results->GetCellEx(column, 1);
        // The number as the result file writes it, apart from its unit.
        const AnsiString number = Trim(reading).substr(0, Trim(reading).find(' '));
        ASSERT_NE(number, "");
        ASSERT_NE(results->GetCellEx(column, 2), "");

        // The results where they were, the front panel's tab beside them; no run to start.
        EXPECT_EQ(Form->LCRPag->ActivePage(), c.Behind ? Form->MainViewTab : RunTab(c.Sweep));
        EXPECT_TRUE(Form->MainViewTab->TabVisible());
        EXPECT_TRUE(RunTab(c.Sweep)->TabVisible());
        EXPECT_FALSE(StartButton(c.Sweep)->Enabled());
        if (c.Behind)
            ClickTab(RunTab(c.Sweep));
        ASSERT_EQ(Form->LCRPag->ActivePage(), RunTab(c.Sweep));
        TestInput::ProcessEvents();
        EXPECT_TRUE(SaveControlToPng(Form.get(), TestOutputPath(std::string("offline_results_") +
            (c.Sweep ? "sweep" : c.Behind ? "list_behind" : "list") + ".png").c_str()));
        if (c.Sweep) {
            // The chart in front, the table behind its own tab.
            EXPECT_TRUE(Form->SweepGraphChart->Showing());
            EXPECT_TRUE(Form->SweepGraphChart->Enabled());
            ClickTab(Form->SweepResultTab, Form->SweepGraphResultPage);
        }
        EXPECT_TRUE(results->Showing());
        EXPECT_EQ(results->GetCellEx(column, 1), reading);

        // The front panel's tab and back again; a reconnection given up on the way.
        Click(c.Sweep ? Form->SweepGraphMeasDispBtn : Form->MeasDispBtn);
        EXPECT_EQ(Form->LCRPag->ActivePage(), Form->MainViewTab);
        EXPECT_EQ(Form->PageId, 0);
        Form->Setting1->Click();
        ASSERT_TRUE(Form->ComPortPanel->Visible());
        Click(Form->ComCancelBtn);
        ASSERT_FALSE(Form->ComPortPanel->Visible());
        ClickTab(RunTab(c.Sweep));
        ASSERT_EQ(Form->LCRPag->ActivePage(), RunTab(c.Sweep));

        // Saved as on line, and for the sweep printed.
        TControl* save = c.Sweep ? static_cast<TControl*>(Form->SweepGraphSaveBtn) : Form->ListMeasResultSaveBtn;
        ASSERT_TRUE(save->Showing());
        ASSERT_TRUE(save->Enabled());
        ASSERT_TRUE(save->Parent()->Enabled());
        const AnsiString chosen = TestOutputPath(std::string("offline_") + (c.Sweep ? "sweep" : "list") +
            (c.Behind ? "_behind" : ""));
        const AnsiString saved = chosen + (c.Sweep ? "_SweepGraphResult.txt" : "_ListMeasResult.txt");
        DeleteFile(saved);
        ModalScript::ClearLog();
        ModalScript::AnswerFile(chosen);
        Click(save);
        const std::vector<AnsiString> lines = FileLines(saved);
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                      [&](const AnsiString& l) { return l.find(number) != AnsiString::npos; }),
            lines.end());
        if (c.Sweep) {
            TModalAnswer a;
            ModalScript::Answer(a);
            Click(Form->SweepGraphPreviewBtn);
            ASSERT_EQ(ModalScript::Log().size(), 2u);
            EXPECT_EQ(ModalScript::Log()[1].Kind, TModalKind::Preview);
        } else {
            EXPECT_EQ(ModalScript::Log().size(), 1u);
        }
        EXPECT_FALSE(Form->TestRunning);
        ModalScript::ClearLog();
        Click(c.Sweep ? Form->SweepGraphMeasDispBtn : Form->MeasDispBtn);
        ASSERT_EQ(Form->LCRPag->ActivePage(), Form->MainViewTab);
    }
}

TEST_F(OffLine, UnusableReadingsForSecondsOnEndAreNamedInTheStatusBarUntilTheyAreUsableAgain)
{
    // Whatever keeps the readings from being usable, on the measurement display and in a list
    // run: replies of the wrong length or with other characters, cut short without their line
    // end, or none at all.
    const struct { const char* Case; bool ListRun; int Fault; const char* Notice; } cases[] = {
        {"one character too long", false, static_cast<int>(TSimFault::WrongLength),
            " Replies to FETC:IMP? dropped: 67 characters expected, 68 received "},
        {"garbage", false, static_cast<int>(TSimFault::Garbage),
            " Replies to FETC:IMP? dropped: numbers expected, other characters received "},
        {"cut short", false, static_cast<int>(TSimFault::Truncate),
            " Replies to FETC:IMP? cut short: 67 characters expected, 33 received without a line end "},
        {"no reply", false, static_cast<int>(TSimFault::Silence),
            " Replies to FETC:IMP? missing: 67 characters expected, none received "},
        {"list run, cut short", true, static_cast<int>(TSimFault::Truncate),
            " Replies to FETC:IMP? cut short: 67 characters expected, 33 received without a line end "},
        {"list run, no reply", true, static_cast<int>(TSimFault::Silence),
            " Replies to FETC:IMP? missing: 67 characters expected, none received "}};
    Power();
    ASSERT_TRUE(Form->PowerOn);
    ASSERT_EQ(Form->CompOn, 1);
    TSimFaultSettings settings;
    settings.OnlyFor = "FETC";
    Sim->SetFaultSettings(settings);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // A run waits for each reading it asked for, then goes on to its next step: long
        // enough to ask more after the notice.
        if (c.ListRun)
            OpenRunTab(false, 3);
        if (c.Fault < 0)
            Sim->Modify([](TInstrumentModel& m) { m.State().CompOn = false; });
        else
            Sim->SetFault(static_cast<TSimFault>(c.Fault));
        if (c.ListRun) {
            Click(StartButton(false));
            ASSERT_TRUE(Form->TestRunning);
        }
        // Only after seconds (of program time) of nothing but unusable replies; polling goes on
        // asking all the while.
        const std::uint64_t from = ClockMilliseconds();
        ASSERT_TRUE(RunUntil([&] { return Form->StatusBar->SimpleText() != ConnectedStatus; }));
        EXPECT_GE(ClockMilliseconds() - from, 3000u);
        EXPECT_EQ(Form->StatusBar->SimpleText(), c.Notice);
        // A run whose reading was lost may be triggering its step again at that moment.
        EXPECT_TRUE(Form->LCRTimer->Enabled() || (c.ListRun && Form->StepTimer->Enabled()));
        const size_t later = Sim->LineCount();
        ASSERT_TRUE(RunUntil([&] { return Sim->LineCount() > later + 3; }));
        // A run names the steps it left without a reading once it gives them up.
        const AnsiString unmeasured = " The instrument sent no reading of ";
        if (!c.ListRun || Form->StatusBar->SimpleText().rfind(unmeasured, 0) != 0) {
            EXPECT_EQ(Form->StatusBar->SimpleText(), c.Notice);
        }
        // On the screen too. A run goes on meanwhile and may change the text after its paint,
        // so the loop runs until the screen shows the one of these texts that the bar holds.
        ASSERT_TRUE(RunUntil([&] {
            const AnsiString held = Form->StatusBar->SimpleText();
            return (held == c.Notice || (c.ListRun && held.rfind(unmeasured, 0) == 0)) && StatusBarShows(held);
        }));
        EXPECT_TRUE(SaveControlToPng(Form->StatusBar, TestOutputPath("notice-" + std::to_string(&c - cases) + ".png")));

        // Usable again: the notice goes and the connection's status is back.
        if (c.Fault < 0)
            Sim->Modify([](TInstrumentModel& m) { m.State().CompOn = true; });
        else
            Sim->ClearFaults();
        ASSERT_TRUE(RunUntil([&] {
            return Form->StatusBar->SimpleText() == ConnectedStatus ||
                (c.ListRun && Form->StatusBar->SimpleText().rfind(unmeasured, 0) == 0);
        }));
        if (c.ListRun) {
            ASSERT_TRUE(RunUntil([&] { return Form->TestIdle; }));
            EXPECT_NE(Form->ListMeasGrid->GetCellEx(7, Form->ListMeasGrid->GetRowCountEx() - 1), "");
            Click(Form->MeasDispBtn);
            ASSERT_EQ(Form->PageId, 1);
        }
        EXPECT_TRUE(ModalScript::Log().empty());
    }
}

// The comparator switched off behind the program's back as a list or sweep run starts: its
// readings come in the other form. The comparator is sent again once, and every step or point
// is measured with it; nothing is named.
TEST_F(OffLine, AComparatorSwitchedOffBehindARunIsSentAgainAndEveryStepMeasured)
{
    Power();
    ASSERT_TRUE(Form->PowerOn);
    ASSERT_EQ(Form->CompOn, 1);
    for (const bool sweep : {false, true}) {
        SCOPED_TRACE(sweep ? "sweep" : "list run");
        OpenRunTab(sweep, 3);
        Sim->Modify([](TInstrumentModel& m) { m.State().CompOn = false; });
        const size_t from = Sim->LineCount();
        Click(StartButton(sweep));
        ASSERT_TRUE(Form->TestRunning);
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }, 120000))
            << Form->StatusBar->SimpleText();
        EXPECT_TRUE(Sim->State().CompOn);
        const std::vector<AnsiString> lines = Sim->Lines();
        EXPECT_EQ(std::count(lines.begin() + static_cast<long>(from), lines.end(), AnsiString("COMP:STAT ON;:COMP:STAT?")),
                  1);
        TRavArodozIdad* results = Results(sweep);
        const int rows = sweep ? Form->SweepPointCount : results->GetRowCountEx() - 1;
        EXPECT_EQ(rows, 6);
        for (int r = 1; r <= rows; ++r)
            EXPECT_NE(Trim(results->GetCellEx(sweep ? 4 : 7, r)), "") << "row " << r;
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_EQ(bar.find("Replies to"), AnsiString::npos) << bar;
        EXPECT_EQ(bar.find("unmeasured"), AnsiString::npos) << bar;
        Click(sweep ? Form->SweepGraphMeasDispBtn : Form->MeasDispBtn);
        ASSERT_EQ(Form->PageId, 1);
    }
}

// In a run the rest of a reply cut short (no line end) still waits when the next reply comes;
// the notice names what that reply held, not the two together.
TEST_F(OffLine, TheNoticeOfAReplyAfterACutOneNamesWhatThatReplyHeld)
{
    const struct { const char* Case; int LengthChange; const char* Notice; } cases[] = {
        {"a cut reply, then a short one", -27, " Replies to FETC:IMP? dropped: 67 characters expected, 40 received "},
        {"a cut reply, then one too long", 1, " Replies to FETC:IMP? dropped: 67 characters expected, 68 received "}};
    Power();
    ASSERT_TRUE(Form->PowerOn);
    ASSERT_EQ(Form->CompOn, 1);
    OpenRunTab(false);
    const AnsiString dropped = " Replies to FETC:IMP? dropped: ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Every other reply cut to 26 characters; each reply first made shorter or longer.
        TSimFaultSettings settings;
        settings.OnlyFor = "FETC";
        settings.TruncateTo = 26;
        settings.CutEvery = 2;
        settings.LengthChange = c.LengthChange;
        Sim->SetFaultSettings(settings);
        Sim->SetFault(TSimFault::Truncate);
        Sim->SetFault(TSimFault::WrongLength);
        Click(StartButton(false));
        ASSERT_TRUE(Form->TestRunning);
        ASSERT_TRUE(RunUntil([&] { return Form->StatusBar->SimpleText().rfind(dropped, 0) == 0; }));
        EXPECT_EQ(Form->StatusBar->SimpleText(), c.Notice);
        Sim->ClearFaults();
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle; }));
        ASSERT_TRUE(RunUntil([&] { return Form->StatusBar->SimpleText() == ConnectedStatus; }))
            << Form->StatusBar->SimpleText();
    }
}

// MEAS SETUP asks for no reading, nor does the program once POWER has handed the instrument
// back: a notice up when the user goes there is taken away, not left standing for good.
TEST_F(OffLine, TheNoticeGoesOnAPageThatAsksForNoReading)
{
    const struct { const char* Case; bool Power; } cases[] = {{"MEAS SETUP", false}, {"POWER pressed again", true}};
    TSimFaultSettings settings;
    settings.OnlyFor = "FETC";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Power();
        ASSERT_TRUE(Form->PowerOn);
        Sim->SetFaultSettings(settings);
        Sim->SetFault(TSimFault::Garbage);
        ASSERT_TRUE(RunUntil([&] { return Form->StatusBar->SimpleText() != ConnectedStatus; }));
        ASSERT_EQ(Form->StatusBar->SimpleText(),
            " Replies to FETC:IMP? dropped: numbers expected, other characters received ");
        if (c.Power)
            Power();
        else
            SoftKey(1); // MEAS SETUP
        ASSERT_EQ(Form->PageId, c.Power ? 0 : 2);
        RunFor(1000);
        EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
        TestInput::ProcessEvents();
        EXPECT_TRUE(StatusBarShows(ConnectedStatus));
        Sim->ClearFaults();
        EXPECT_TRUE(ModalScript::Log().empty());
        if (!c.Power) {
            SoftKey(1); // MEAS DISPLAY
            ASSERT_EQ(Form->PageId, 1);
            Power();
        }
        ASSERT_FALSE(Form->PowerOn);
    }
}

// A run stopped while its replies are unusable gives up the reading it waited for and asks no
// more: the notice goes with it and the status bar shows the connection again.
TEST_F(OffLine, TheNoticeGoesWhenARunStopsAwaitingItsReading)
{
    const struct { const char* Case; bool Sweep; TSimFault Fault; int CutEvery; } cases[] = {
        {"list run terminated, replies with other characters", false, TSimFault::Garbage, 1},
        {"list run terminated, replies cut short", false, TSimFault::Truncate, 1},
        {"list run terminated, every other reply cut, the rest too short", false, TSimFault::Truncate, 2},
        {"sweep terminated, no replies", true, TSimFault::Silence, 1},
        {"sweep terminated, replies cut short", true, TSimFault::Truncate, 1}};
    Power();
    ASSERT_TRUE(Form->PowerOn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        OpenRunTab(c.Sweep, 50);
        TSimFaultSettings settings;
        settings.OnlyFor = "FETC";
        settings.CutEvery = c.CutEvery;
        if (c.CutEvery > 1) {
            settings.TruncateTo = 26;
            settings.LengthChange = -27;
            Sim->SetFault(TSimFault::WrongLength);
        }
        Sim->SetFaultSettings(settings);
        Sim->SetFault(c.Fault);
        Click(StartButton(c.Sweep));
        ASSERT_TRUE(Form->TestRunning);
        ASSERT_TRUE(RunUntil([&] { return Form->StatusBar->SimpleText().rfind(" Replies to ", 0) == 0; }));
        Click(c.Sweep ? Form->SweepGraphTerminateBtn : Form->ListMeasTerminateBtn);
        ASSERT_FALSE(Form->TestRunning);
        EXPECT_TRUE(RunUntil([&] { return Form->StatusBar->SimpleText() == ConnectedStatus; }));
        TestInput::ProcessEvents();
        EXPECT_TRUE(StatusBarShows(ConnectedStatus));
        // Nothing is asked any more, so nothing would put the notice right again.
        const size_t asked = Sim->LineCount();
        RunFor(1000);
        EXPECT_EQ(Sim->LineCount(), asked);
        EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);

        Sim->ClearFaults();
        Click(c.Sweep ? Form->SweepGraphMeasDispBtn : Form->MeasDispBtn);
        ASSERT_EQ(Form->PageId, 1);
        EXPECT_TRUE(ModalScript::Log().empty());
    }
}

TEST_F(OffLine, AfterAReconnectOnlyTheNewInstrumentsReadingsAreShown)
{
    // The instrument that comes back gives no usable reading: replies of the wrong length, or none.
    const struct { const char* Case; TSimFault Fault; } cases[] = {{"wrong length", TSimFault::WrongLength},
        {"no reply", TSimFault::Silence}};
    TVodUriz* const fields[] = {Form->PrimaryEdit, Form->SecondEdit, Form->Mon1Edit, Form->Mon2Edit};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        if (!Form->Connected)
            RestartInstrument();
        Power();
        ASSERT_TRUE(Form->PowerOn);
        ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty() && !Form->mReceive->Text().empty(); }));
        ASSERT_FALSE(Form->SecondEdit->GetText().empty());
        RunFor(100);
        const AnsiString reply = Form->mReceive->Text();
        const AnsiString shown = Form->MeasDispFunc1ValueSta->Caption();
        ASSERT_NE(Trim(shown), "");
        PullCable();

        Sim->Stop();
        StartSim("ZVE", [](TSimOptions& o) { o.MeasureTimeScale = 0.05; });
        TSimFaultSettings settings;
        settings.OnlyFor = "FETC";
        Sim->SetFaultSettings(settings);
        Sim->SetFault(c.Fault);
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        Power();
        ASSERT_TRUE(Form->PowerOn);
        const size_t asked = Sim->LineCount();
        ASSERT_TRUE(RunUntil([&] { return Sim->LineCount() > asked + 3; }));
        TestInput::ProcessEvents();
        for (TVodUriz* f : fields)
            EXPECT_EQ(f->GetText(), "") << f->Name();
        // The reply box holds what this instrument sent, if anything.
        if (c.Fault == TSimFault::Silence)
            EXPECT_EQ(Form->mReceive->Text(), "");
        else
            EXPECT_NE(Form->mReceive->Text(), reply);
        EXPECT_NE(Form->MeasDispFunc1ValueSta->Caption(), shown);
        EXPECT_TRUE(ModalScript::Log().empty());
        if (&c != std::end(cases) - 1)
            PullCable();
    }
}
