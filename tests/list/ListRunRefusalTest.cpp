// Start and Main View refused on the List Meas tab: a step with a setting it has no value to
// send, and a refused cell that still waits for its value. What the instrument received, the
// message and the results the user keeps.
#include "components/controls/Voduriz.h"
#include "list/ListButtons.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Render.h"
#include "platform/forms/StatusBar.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestOutput.h"
#include "tests/support/VirtualX.h"

namespace {

// While it lives, the window's loop runs a while under every box, as under a real one
// (timers, the display server's news).
struct TLoopUnderBoxes {
    TLoopUnderBoxes() : Previous(ModalScript::SetWhileShown([](const TModalRequest&) { RunFor(150); })) {}
    ~TLoopUnderBoxes() { ModalScript::SetWhileShown(Previous); }
    std::function<void(const TModalRequest&)> Previous;
};

} // namespace

class ListRunRefusal : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ConnectForRun(true);
    }

    void ClickTab(TTabSheet* Tab)
    {
        const TRect r = Form->LCRPag->TabRect(Tab->TabIndex());
        TestInput::Click(Form->LCRPag, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        TestInput::ProcessEvents();
    }
    void ClickCell(int Col, int Row)
    {
        const TRect r = SetupGrid()->CellRect(Col, Row);
        TestInput::Click(SetupGrid(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void StartAndWait()
    {
        ClickButton(Form->ListMeasStartBtn);
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));
    }
    std::vector<std::vector<AnsiString>> Results() const
    {
        std::vector<std::vector<AnsiString>> rows;
        for (int r = 1; r < Meas()->GetRowCountEx(); ++r)
            rows.push_back(Row(Meas(), r, 12));
        return rows;
    }
    // The run refused as the page shows it: nothing went out, the page idle, Start offered.
    void ExpectNothingStarted()
    {
        RunFor(300);
        EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>{});
        EXPECT_TRUE(Form->TestIdle);
        EXPECT_FALSE(Form->TestRunning);
        EXPECT_TRUE(ButtonControl(Form->ListMeasStartBtn)->Enabled());
        EXPECT_FALSE(ButtonControl(Form->ListMeasTerminateBtn)->Enabled());
        EXPECT_FALSE(Form->LCRTimer->Enabled());
    }

};

// 999 typed into a kHz step: the warning empties the cell. Start then names the step and the
// field and sends nothing, the last run's results stay; Main View says again what waits to be
// corrected. Corrected, the list runs with the step's new frequency.
TEST_F(ListRunRefusal, AFrequencyTheWarningEmptiedStopsTheRunBeforeAnythingIsSent)
{
    ModalScript::AnswerText("3");
    ClickButton(Form->ListSetupInsertBtn);
    ASSERT_EQ(SetupGrid()->GetRowCountEx(), 4);
    ClickTab(Form->ListMeasTab);
    Sim->ClearTranscript();
    StartAndWait();
    ASSERT_EQ(Meas()->GetRowCountEx(), 4);
    const auto measured = Results();

    ClickTab(Form->ListSetupTab);
    ClickCell(3, 2);
    Type("999\r");
    const AnsiString refused = "Step2 ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <= 300 kHz !";
    ASSERT_EQ(Messages(), std::vector<AnsiString>{refused});
    ASSERT_EQ(SetupGrid()->GetCellEx(3, 2), "");

    ClickTab(Form->ListMeasTab);
    ASSERT_EQ(Form->LCRPag->ActivePage(), Form->ListMeasTab);
    ModalScript::ClearLog();
    Sim->ClearTranscript();
    ClickButton(Form->ListMeasStartBtn);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{"Step2 ''Freq_Value'' is blank !"});
    EXPECT_EQ(ModalScript::LastRequest().Caption, "Warning");
    ExpectNothingStarted();
    EXPECT_EQ(Results(), measured);
    EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);

    // Main View does not leave with a value missing, and says which.
    ModalScript::ClearLog();
    ClickButton(Form->MeasDispBtn);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{refused});
    EXPECT_EQ(ModalScript::LastRequest().Caption, "Warning");
    EXPECT_EQ(Form->LCRPag->ActivePage(), Form->ListMeasTab);
    EXPECT_TRUE(Sim->Lines().empty());
    EXPECT_TRUE(SaveControlToPng(Form->ListMeasPan, TestOutputPath("list_meas_refused_start.png")));

    ClickTab(Form->ListSetupTab);
    ModalScript::ClearLog();
    ClickCell(3, 2);
    Type("12\r");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(SetupGrid()->GetCellEx(3, 2), "12.00");
    ClickTab(Form->ListMeasTab);
    Sim->ClearTranscript();
    StartAndWait();
    const auto lines = Sim->Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FREQ 12.00k;:FREQ?"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "FREQ k;:FREQ?"), lines.end());
    EXPECT_EQ(Meas()->GetCellEx(5, 2), "12.00 kHz");
    EXPECT_NE(Meas()->GetCellEx(7, 2), "");
}

// Every value a step sends can go out: one emptied, blank or no number stops the run before
// anything is sent, naming the step and the field.
TEST_F(ListRunRefusal, EveryValueAStepSendsMustBeThere)
{
    const struct { int Col; const char* Cell; const char* Message; } cases[] = {
        {1, "", "Step2 is blank !"},
        {3, "", "Step2 ''Freq_Value'' is blank !"},
        {3, " ", "Step2 ''Freq_Value'' is blank !"},
        {3, "1.2.3", "Step2 ''Freq_Value'' is not a number !"},
        {5, "", "Step2 ''Level_Value'' is blank !"},
        {5, "m", "Step2 ''Level_Value'' is not a number !"},
        {16, "", "Step2 ''Monitor(1)'' is blank !"},
        {17, "", "Step2 ''Monitor(2)'' is blank !"},
    };
    ClickTab(Form->ListMeasTab);
    for (const auto& c : cases) {
        SCOPED_TRACE(AnsiString(c.Message) + " [" + c.Cell + "]");
        FillSteps({KHzStep("1", "1.000"), KHzStep("2", "2.000"), KHzStep("3", "3.000")});
        SetupGrid()->SetCellEx(c.Col, 2, c.Cell);
        ModalScript::ClearLog();
        Sim->ClearTranscript();
        ClickButton(Form->ListMeasStartBtn);
        EXPECT_EQ(Messages(), std::vector<AnsiString>{c.Message});
        ExpectNothingStarted();
    }
    // A "DCR" step sends its function alone: its empty frequency and level stop nothing.
    FillSteps({KHzStep("1", "1.000"), {"2", "DCR", "", "", "", "", "OFF", "SEQ", "", "", "", "", "", "", "", "", "",
        ""}});
    ModalScript::ClearLog();
    Sim->ClearTranscript();
    StartAndWait();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Meas()->GetRowCountEx(), 3);
}

// A loop count out of range: Main View says so again and gives the field the keys; corrected,
// whether the cursor left the field or Enter took the value with the cursor still in it,
// Main View leaves for the front panel at the first click, with no box.
TEST_F(ListRunRefusal, MainViewNamesTheLoopCountOutOfRange)
{
    const AnsiString refused = " ''Loop'' over  range!  1 <= Loop  <= 1000 !";
    for (const Word mended : {VK_TAB, VK_RETURN}) {
        SCOPED_TRACE(mended == VK_TAB ? "left with Tab" : "taken with Enter");
        ShowListTab(false);
        ModalScript::ClearLog();
        Retype(Form->MeasListSetupLoopEdit, "0");
        Press(VK_TAB);
        ASSERT_EQ(Messages(), std::vector<AnsiString>{refused});

        ModalScript::ClearLog();
        ClickButton(Form->MeasDispBtn);
        EXPECT_EQ(Messages(), std::vector<AnsiString>{refused});
        EXPECT_EQ(Form->LCRPag->ActivePage(), Form->ListMeasTab);
        EXPECT_EQ(Focus(), Form->MeasListSetupLoopEdit);

        Retype(Form->MeasListSetupLoopEdit, "2");
        ModalScript::ClearLog();
        Press(mended);
        ClickButton(Form->MeasDispBtn);
        EXPECT_EQ(Messages(), std::vector<AnsiString>{});
        EXPECT_EQ(Form->LCRPag->ActivePage(), Form->MainViewTab);
        EXPECT_EQ(Form->MeasListSetupLoopEdit->GetText(), "2");
    }
}

// A value refused on leaving it still waits while the user goes to the other list tab: one
// click on that tab says so once, and the tab changes. Corrected, the value lets the tabs be.
TEST_F(ListRunRefusal, OneTabClickSaysOnceWhatWaitsAndChangesTheTab)
{
    const struct {
        const char* What;
        TTabSheet* From;
        TTabSheet* To;
        TWinControl* Shown;
        AnsiString Message;
        std::function<void()> Refuse;
        std::function<void()> Correct;
    } cases[] = {
        {"a frequency cell", Form->ListSetupTab, Form->ListMeasTab, Form->ListMeasPan,
            "Step2 ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <= 300 kHz !",
            [&] {
                ClickCell(3, 2);
                Type("999\r");
            },
            [&] {
                ClickCell(3, 2);
                Type("12\r");
            }},
        {"the loop count", Form->ListMeasTab, Form->ListSetupTab, Form->ListSetupPan,
            " ''Loop'' over  range!  1 <= Loop  <= 1000 !",
            [&] {
                Retype(Form->MeasListSetupLoopEdit, "0");
                Press(VK_TAB);
            },
            [&] {
                Retype(Form->MeasListSetupLoopEdit, "2");
                Press(VK_TAB);
            }},
    };
    const TLoopUnderBoxes loop;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        FillSteps({KHzStep("1", "1.000"), KHzStep("2", "2.000"), KHzStep("3", "3.000")});
        ClickTab(c.From);
        ModalScript::ClearLog();
        c.Refuse();
        ASSERT_EQ(Messages(), std::vector<AnsiString>{c.Message});

        ModalScript::ClearLog();
        ClickTab(c.To);
        EXPECT_EQ(Messages(), std::vector<AnsiString>{c.Message});
        EXPECT_EQ(Form->LCRPag->ActivePage(), c.To);
        EXPECT_TRUE(c.Shown->Showing());
        EXPECT_FALSE(c.From->Showing());
        EXPECT_TRUE(Form->InputError);

        // Nothing is left behind on the way back.
        ModalScript::ClearLog();
        ClickTab(c.From);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Form->LCRPag->ActivePage(), c.From);

        ModalScript::ClearLog();
        c.Correct();
        ClickTab(c.To);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Form->LCRPag->ActivePage(), c.To);
        EXPECT_FALSE(Form->InputError);
    }
}

// On a display server, without an instrument (a refusal sends nothing): the refused cell
// waits, and the display server's own mouse clicks the List Meas tab once.
class ListRefusalOnScreen : public ListFixture {
protected:
    void SetUp() override
    {
        if (!OnVirtualX())
            return;
        ListFixture::SetUp();
        Form->ModelName = "ZV-E";
        ShowListTab(true);
        ASSERT_TRUE(TestScreen::WaitExposed(Form.get()));
        RunFor(200);
        ModalScript::ClearLog();
    }
    void TearDown() override
    {
        if (OnVirtualX())
            ListFixture::TearDown();
    }
};

TEST_F(ListRefusalOnScreen, OneClickOnTheOtherTabSaysOnceWhatWaits)
{
    ON_VIRTUAL_X({"xdotool"});
    const AnsiString refused = "Step2 ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <= 300 kHz !";
    FillSteps({KHzStep("1", "1.000"), KHzStep("2", "2.000"), KHzStep("3", "3.000")});
    const TRect cell = SetupGrid()->CellRect(3, 2);
    TestInput::Click(SetupGrid(), (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    Type("999\r");
    ASSERT_EQ(Messages(), std::vector<AnsiString>{refused});
    RunFor(200);

    const TLoopUnderBoxes loop;
    ModalScript::ClearLog();
    const TRect r = Form->LCRPag->TabRect(Form->ListMeasTab->TabIndex());
    const TPoint p = TestInput::ShownScreenPoint(Form->LCRPag, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    const std::string out = TestOutputPath("xdotool.txt");
    ASSERT_EQ(WaitExit(Spawn(XdotoolClick(p.x, p.y), {}, out)), 0) << ReadBytes(out);
    EXPECT_TRUE(RunUntil([&] { return Form->LCRPag->ActivePage() == Form->ListMeasTab; }));
    RunFor(500);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{refused});
    EXPECT_EQ(Form->LCRPag->ActivePage(), Form->ListMeasTab);
    EXPECT_TRUE(TestScreen::WindowOf(Form->ListMeasPan).Visible);
    EXPECT_FALSE(TestScreen::WindowOf(Form->ListSetupPan).Visible);
    EXPECT_EQ(Form->PageId, 7);
}
