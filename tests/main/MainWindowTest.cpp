// Start, connection, the command exchange, going off line, the terminal strip and shut-down.
#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <thread>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <utime.h>

#include "components/controls/Owdesign.h"
#include "main/About.h"
#include "main/Program.h"
#include "platform/graphics/Picture.h"
#include "platform/forms/Button.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Memo.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/Timer.h"
#include "platform/win/SingleInstance.h"
#include "components/controls/Owbuttons.h"
#include "components/controls/Voduriz.h"
#include "tests/main/MainTestSupport.h"
#include "tools/instrument-sim/InstrumentState.h"

namespace {

size_t Count(const std::vector<AnsiString>& Lines, const AnsiString& Line)
{
    return static_cast<size_t>(std::count(Lines.begin(), Lines.end(), Line));
}

// What connecting sends, step by step: the identity query, then each setting with its read-back.
const std::vector<std::vector<AnsiString>> IdentificationSteps = {{"*IDN?"}, {"SYST:SHAK OFF", "SYST:SHAK?"},
    {"SYST:CODE OFF", "SYST:CODE?"}, {"SYST:RES fetch", "SYST:RES?"}};

std::vector<AnsiString> Flat(const std::vector<std::vector<AnsiString>>& Steps)
{
    std::vector<AnsiString> lines;
    for (const auto& s : Steps)
        lines.insert(lines.end(), s.begin(), s.end());
    return lines;
}

const std::vector<AnsiString> IdentificationLines = Flat(IdentificationSteps);

// The transcript with each step sent once: a reply that comes late (a loaded machine) has the
// program send the step again, the identity query and each setting with its read-back at most
// four times more. A step sent more often than that stays, and so does anything else.
std::vector<AnsiString> OneIdentification(const std::vector<AnsiString>& Lines)
{
    std::vector<AnsiString> kept;
    size_t at = 0;
    for (const auto& step : IdentificationSteps) {
        for (int sent = 0; sent < 5 && at + step.size() <= Lines.size() &&
             std::equal(step.begin(), step.end(), Lines.begin() + static_cast<std::ptrdiff_t>(at));
             ++sent) {
            if (sent == 0)
                kept.insert(kept.end(), step.begin(), step.end());
            at += step.size();
        }
    }
    kept.insert(kept.end(), Lines.begin() + static_cast<std::ptrdiff_t>(at), Lines.end());
    return kept;
}

} // namespace

TEST(ProgramStart, SecondStartBringsTheFirstToTheFront)
{
    TNamedMutex first("Zorvane");
    ASSERT_FALSE(first.AlreadyExists());
    int activations = 0;
    SetActivationHandler([&] { ++activations; });
    EXPECT_FALSE(RefuseSecondInstance(first));

    ModalScript::AnswerButton(IDOK);
    TNamedMutex second("Zorvane");
    EXPECT_TRUE(RefuseSecondInstance(second));
    EXPECT_EQ(ModalScript::LastRequest().Text, "'' Zorvane '' has already been opened!");
    EXPECT_TRUE(RunUntil([&] { return activations == 1; }));
    SetActivationHandler(nullptr);
    Application->SetTitle("");
}

TEST_F(MainWindowFixture, SecondStartRestoresTheFirstWindow)
{
    TNamedMutex first("Zorvane");
    ASSERT_FALSE(first.AlreadyExists());
    Application->SetMainForm(Form.get());
    ListenForLaterStarts();
    // The program's window minimised: the running instance's own handler answers.
    Form->SetWindowState(wsMinimized);

    ModalScript::AnswerButton(IDOK);
    TNamedMutex second("Zorvane");
    EXPECT_TRUE(RefuseSecondInstance(second));
    EXPECT_TRUE(RunUntil([&] { return Form->WindowState() == wsNormal; }));
    EXPECT_TRUE(Form->Visible());
    SetActivationHandler(nullptr);
    Application->SetMainForm(nullptr);
    Application->SetTitle("");
}

// Controls the window deletes while it lives (refilled radio groups) must not be
// left behind in its tab order: showing it again would read freed memory.
TEST_F(MainWindowFixture, TheWindowCanBeMadeShownAndDestroyedManyTimes)
{
    for (int i = 0; i < 100; ++i) {
        NewForm();
        Form->SelectNext(nullptr, true, true);
        Form->SetVisible(false);
        Form->SetVisible(true);
    }
    std::vector<TWinControl*> order;
    Form->GetTabOrderList(order);
    for (TWinControl* w : order)
        EXPECT_TRUE(w->Parent() != nullptr);
}

TEST_F(MainWindowFixture, StartsWithOnlyTheMainViewAndNoConnection)
{
    EXPECT_EQ(Form->Caption(), "Zorvane Series");
    EXPECT_EQ(Form->Width(), 1101);
    EXPECT_EQ(Form->Height(), 621) << Form->ClientHeight() << " " << Form->CaptionHeight() << " " << Form->MenuHeight();
    EXPECT_TRUE(Form->MainViewTab->TabVisible());
    for (TTabSheet* t : {Form->ListMeasTab, Form->ListSetupTab, Form->SweepGraphTab, Form->GraphReportTab})
        EXPECT_FALSE(t->TabVisible()) << t->Name();
    EXPECT_FALSE(Form->MainPanel->Enabled());
    for (TPanel* p : {Form->MeasDispPan, Form->MeasSetupPan, Form->EnlargeDispPan, Form->BinMeasPan,
             Form->BinSetupPan, Form->BinCountPan, Form->ComPortPanel})
        EXPECT_FALSE(p->Visible()) << p->Name();
    EXPECT_EQ(Form->PageId, 0);
    EXPECT_FALSE(Form->Connected);
    EXPECT_FALSE(Form->LCRCom->Active());
    EXPECT_EQ(Form->BaudIndex, 1);
    EXPECT_EQ(Form->ModelName, "");
    EXPECT_EQ(Form->FreqTypeLab->Caption(), "");
    EXPECT_EQ(Form->SendComboBox->Items()->Count(), 188);
    EXPECT_EQ(Form->SendComboBox->Items()->Strings(187), "SYST:RES?");
    EXPECT_EQ(Form->BaudRate->ItemIndex(), 4);
    EXPECT_EQ(Form->SetComPort->ItemIndex(), 0);
    EXPECT_EQ(Form->TraceColorOf(1), 0xFF0000);
    EXPECT_EQ(Form->TraceColorOf(8), 0x4080FF);
}

// The window's size follows its contents: dragging its frame changes nothing, it has no
// maximise button, and minimise and restore bring it back as it was.
TEST_F(MainWindowFixture, TheUserCannotChangeTheWindowsSize)
{
    EXPECT_EQ(TestInput::ShownTitleButtons(Form.get()), TBorderIcons(biSystemMenu | biMinimize));
    const TRect client = Form->ClientRect();
    for (const auto& [dx, dy] : {std::pair{200, 150}, std::pair{-300, -250}, std::pair{-1000, 0}, std::pair{0, 400}}) {
        TestInput::DragWindowFrame(Form.get(), dx, dy);
        EXPECT_EQ(Form->Width(), 1101) << dx << " " << dy;
        EXPECT_EQ(Form->Height(), 621) << dx << " " << dy;
        EXPECT_EQ(Form->ClientRect(), client);
    }
    EXPECT_THROW(TestInput::ClickTitleButton(Form.get(), biMaximize), EInvalidOperation);
    TestInput::ClickTitleButton(Form.get(), biMinimize);
    EXPECT_EQ(Form->WindowState(), wsMinimized);
    TestInput::RestoreWindow(Form.get());
    EXPECT_EQ(Form->WindowState(), wsNormal);
    EXPECT_EQ(Form->Width(), 1101);
    EXPECT_EQ(Form->Height(), 621);
}

TEST_F(MainWindowFixture, ConnectsAtEachBaudRateToEachKindOfModel)
{
    const struct { int BaudItem; const char* Token; const char* Model; const char* KHz; } cases[] = {
        {0, "ZVA", "ZV-A", "2"}, {1, "ZVC", "ZV-C", "100"}, {2, "ZV-XB", "ZV-XB", "20"},
        {3, "ZVD", "ZV-D", "200"}, {4, "ZV-XE", "ZV-XE", "300"}};
    const char* baudTexts[] = {"1200", "9600", "38400", "57600", "115200"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Token);
        NewForm();
        StartSim(c.Token);
        ConnectThroughPanel(kTestPort, c.BaudItem);
        EXPECT_EQ(OneIdentification(Sim->Lines()), IdentificationLines);
        EXPECT_TRUE(Form->Connected);
        EXPECT_EQ(Form->BaudIndex, c.BaudItem + 1);
        EXPECT_EQ(Form->ModelName, c.Model);
        EXPECT_EQ(Form->TypeLab->Caption(), c.Model);
        EXPECT_EQ(Form->FreqTypeLab->Caption(), AnsiString("  10 Hz - ") + c.KHz + " kHz");
        EXPECT_EQ(Form->SweepEndEdit->GetText(), AnsiString(c.KHz) + ".00"); // a float field of 2 decimals
        EXPECT_EQ(Form->StatusBar->SimpleText(), AnsiString(" Serial No: ZV25110042  /  FW Version: V2.03  /  ") +
                "Com Port: 7  /  Baud Rate: " + baudTexts[c.BaudItem]);
        EXPECT_TRUE(Form->MainPanel->Enabled());
        EXPECT_FALSE(Form->ComPortPanel->Visible());
        EXPECT_TRUE(Sim->State().SystResult == "FETCH");
        Form.reset();
        Sim->Stop();
    }
}

TEST_F(MainWindowFixture, EnterInThePortListActsAsOk)
{
    StartSim();
    Form->Setting1->Click();
    TestInput::ProcessEvents();
    TestInput::Click(Form->BaudRate->Buttons(4));
    SelectPort(kTestPort);
    TestInput::PressKey(Form->SetComPort, VK_RETURN);
    EXPECT_TRUE(Form->Connected);
    EXPECT_EQ(Sim->Lines().front(), "*IDN?");
}

// Whatever the instrument answers to the first "*IDN?" is its identification, read at its
// commas: a model token alone, or one that begins with a digit or a blank, is no model of the
// family, said at once, not after four more questions as if nothing had come.
TEST_F(MainWindowFixture, AnIdentificationOfNoKnownModelIsRefusedAfterOneQuestion)
{
    for (const char* reply : {"ZVC", "1ZVE,V2.03,ZV25110042,", " ZVE,V2.03,ZV25110042,", "ZVE V2.03"}) {
        SCOPED_TRACE(reply);
        StartSim("ZVE", [&](TSimOptions& o) { o.Identification = reply; });
        ModalScript::AnswerButton(IDOK);
        ConnectThroughPanel(kTestPort, 1);
        EXPECT_EQ(ModalScript::LastRequest().Text, "The ''Model''  error !");
        EXPECT_EQ(Form->StatusBar->SimpleText(), " The ''Model''  error ! ");
        EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>{"*IDN?"});
        EXPECT_FALSE(Form->Connected);
        Sim->Stop();
        NewForm();
    }
}

TEST_F(MainWindowFixture, SilentInstrumentAndWrongModelAreRefused)
{
    StartSim();
    Sim->SetFault(TSimFault::Silence);
    ModalScript::AnswerButton(IDOK);
    ConnectThroughPanel(kTestPort, 1);
    EXPECT_EQ(ModalScript::LastRequest().Text, "'''' ComPort Off_Line !");
    EXPECT_EQ(ModalScript::LastRequest().Caption, "Warning");
    EXPECT_EQ(Count(Sim->Lines(), "*IDN?"), 5u);
    EXPECT_EQ(Form->StatusBar->SimpleText(), " ComPort Off_Line ");
    EXPECT_FALSE(Form->Connected);
    EXPECT_FALSE(Form->MainPanel->Enabled());

    // The next Ok closes the port first and tries again; a garbled model is no model.
    Sim->ClearFaults();
    Sim->ClearTranscript();
    TSimFaultSettings garble;
    garble.OnlyFor = "*IDN";
    garble.GarbageText = "XX";
    Sim->SetFaultSettings(garble);
    Sim->SetFault(TSimFault::Garbage, 1);
    ModalScript::AnswerButton(IDOK);
    ConnectThroughPanel(kTestPort, 1);
    EXPECT_EQ(ModalScript::LastRequest().Text, "The ''Model''  error !");
    EXPECT_EQ(Form->StatusBar->SimpleText(), " The ''Model''  error ! ");
    EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>{"*IDN?"});
    EXPECT_FALSE(Form->Connected);
    EXPECT_EQ(Form->ModelName, "");

    // A port that does not exist: the component's message, pages stay off.
    Sim->Stop();
    ModalScript::AnswerButton(IDOK);
    ConnectThroughPanel(kTestPort + 1, 1);
    EXPECT_EQ(ModalScript::LastRequest().Kind, TModalKind::MessageBox);
    EXPECT_NE(ModalScript::LastRequest().Text.find("COM8"), AnsiString::npos) << ModalScript::LastRequest().Text;
    EXPECT_FALSE(Form->ComPortPanel->Visible());
    EXPECT_FALSE(Form->MainPanel->Enabled());
}

TEST_F(MainWindowFixture, OkWhileConnectedKeepsTheLinkAsItIs)
{
    StartSim();
    ConnectThroughPanel(kTestPort, 2);
    Sim->ClearTranscript();
    ModalScript::AnswerButton(IDOK);
    ConnectThroughPanel(kTestPort, 0);
    EXPECT_EQ(ModalScript::LastRequest().Text, "Com port have been opened!");
    EXPECT_EQ(Form->BaudIndex, 3);
    EXPECT_EQ(Form->LCRCom->Baudrate(), br38400);
    EXPECT_TRUE(Form->Connected);
    EXPECT_TRUE(Form->MainPanel->Enabled());
    // Only whether the instrument still holds the connection's setup is asked.
    EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>{"SYST:RES?"});
}

// Ok while connected, the instrument switched off and on behind the open port (back at its
// defaults), or switched off: it is set up again and the bar says so, or it is named off line
// as when connecting.
TEST_F(MainWindowFixture, OkWhileConnectedSetsUpAnInstrumentSwitchedOffAndOnOrSaysWhatToDo)
{
    StartSim();
    ConnectThroughPanel(kTestPort, 2);
    ASSERT_TRUE(Form->Connected);
    Sim->Modify([](TInstrumentModel& M) { M.State() = TInstrumentState(); });
    ModalScript::AnswerButton(IDOK);
    ConnectThroughPanel(kTestPort, 0);
    EXPECT_EQ(ModalScript::LastRequest().Text, "Com port have been opened!");
    const TInstrumentState state = Sim->State();
    EXPECT_EQ(state.SystResult, "FETCH");
    EXPECT_FALSE(state.SystShake);
    EXPECT_FALSE(state.SystCode);
    EXPECT_EQ(Form->StatusBar->SimpleText(), " The instrument came back at its own defaults: it was set up again ");

    Sim->SetCut(true);
    ModalScript::AnswerButton(IDOK);
    ConnectThroughPanel(kTestPort, 0);
    EXPECT_EQ(ModalScript::LastRequest().Text, "''ZV-E'' ComPort Off_Line !");
    EXPECT_TRUE(Form->Connected);
}

TEST_F(MainWindowFixture, SettingIsJoinedWithItsQueryAndRepeatedWhileTheReadBackDiffers)
{
    StartSim("ZVE", [](TSimOptions& o) { o.RefuseAlc = true; });
    ConnectThroughPanel();
    Sim->ClearTranscript();
    SendAndVerify("FUNC Cs-D", "FUNC?", "Cs-D");
    EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>{"FUNC Cs-D;:FUNC?"});
    EXPECT_EQ(Form->LastCommand, "FUNC Cs-D;:FUNC?");

    Sim->ClearTranscript();
    SendAndVerify("LEV:ALC ON", "LEV:ALC?", "ON");
    EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>(5, "LEV:ALC ON;:LEV:ALC?"));

    // The page query is a line of its own; a lower-case page word matches after upper-casing.
    Sim->ClearTranscript();
    SendAndVerify("DISP:PAGE MSET", "DISP:PAGE?", "MSET");
    EXPECT_EQ(Sim->Lines(), (std::vector<AnsiString>{"DISP:PAGE MSET", "DISP:PAGE?"}));

    // A read-back of the numeric length that is no number is a mismatch, not an error.
    TSimFaultSettings garble;
    garble.OnlyFor = "FREQ";
    garble.GarbageText = "xx";
    Sim->SetFaultSettings(garble);
    Sim->SetFault(TSimFault::Garbage, 2);
    Sim->ClearTranscript();
    Form->LCRTimer->SetEnabled(true);
    Form->ReplyReady = true;
    SendAndVerify("FREQ 1.000k", "FREQ?", "1.000");
    EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>(3, "FREQ 1.000k;:FREQ?"));
    EXPECT_TRUE(Form->LCRTimer->Enabled());
    EXPECT_TRUE(Form->ReplyReady);
    EXPECT_FALSE(Form->VerifyBusy);
    Form->LCRTimer->SetEnabled(false);

    // A nominal read-back ("1.00000e-07" for 100n) matches when it is the same number, however
    // either side writes it; another number is a mismatch, repeated like any other.
    const struct { int Function; const char* Sent; const char* Expected; size_t Writes; } nominals[] = {
        {1, "100n", "100.000n", 1}, {1, "0.1u", "0.1u", 1}, {1, "100n", "100n", 1}, {1, "100n", "0.0001m", 1},
        {6, "1.5k", "1.5k", 1}, {1, "100n", "100.1n", 5}, {1, "100n", "100u", 5}, {6, "1.5k", "1.5", 5}};
    for (const auto& c : nominals) {
        Form->MeasFunction = c.Function;
        Sim->ClearTranscript();
        const AnsiString command = AnsiString("COMP:TOL:NOM ") + c.Sent;
        SendAndVerify(command, "COMP:TOL:NOM?", c.Expected);
        EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>(c.Writes, command + ";:COMP:TOL:NOM?"))
            << c.Sent << " read back as " << c.Expected;
    }
}

TEST_F(MainWindowFixture, PendingReadingsAreDrainedBeforeAVerifiedExchange)
{
    StartSim("ZVE", [](TSimOptions& o) { o.LevelReplySigned = true; });
    ConnectThroughPanel();
    ShowMeasurementDisplay();
    ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }));
    // A fetch is on its way when the setting goes out: its reply must not count as the read-back.
    TestInput::ProcessEvents();
    Form->LCRTimerTimer(nullptr);
    Sim->ClearTranscript();
    SendAndVerify("LEV:VOLT 1.00", "VOLT?", "1.00");
    EXPECT_EQ(Count(Sim->Lines(), "LEV:VOLT 1.00;:VOLT?"), 1u);
    EXPECT_TRUE(Form->LCRTimer->Enabled());

    // A 10-character level read-back is normalised on the repeats too.
    Sim->ClearTranscript();
    SendAndVerify("LEV:VOLT 0.50", "VOLT?", "1.00");
    EXPECT_EQ(Count(Sim->Lines(), "LEV:VOLT 0.50;:VOLT?"), 5u);
    Sim->ClearTranscript();
    TSimFaultSettings once;
    once.OnlyFor = "VOLT";
    Sim->SetFaultSettings(once);
    Sim->SetFault(TSimFault::Silence, 1);
    SendAndVerify("LEV:VOLT 2.00", "VOLT?", "2.00");
    EXPECT_EQ(Count(Sim->Lines(), "LEV:VOLT 2.00;:VOLT?"), 2u);
}

// A function chosen just as a reading was asked: the polling pauses until that reading's reply
// came, and only then does the instrument get the function, so it is never sent a setting while
// it still owes an answer. The next reading shown is of the new function.
TEST_F(MainWindowFixture, ASettingChosenWhileAReadingIsOnItsWayReachesTheInstrumentAfterTheReading)
{
    std::mutex lock;
    std::vector<AnsiString> log;
    std::atomic<bool> armed{false}, asked{false};
    const TStopsInstrument stops{Sim};
    SimLog = [&](const AnsiString& Line) {
        std::lock_guard<std::mutex> hold(lock);
        log.push_back(Line);
        if (armed && Line == "<< FETC:IMP?")
            asked = true;
    };
    ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    // At real time, each reading 80 ms on its way: the key comes while one is.
    TSimFaultSettings slow;
    slow.OnlyFor = "FETC";
    slow.SlowMs = 80;
    Sim->SetFaultSettings(slow);
    Sim->SetFault(TSimFault::Slow);
    SetClockSpeed(1);
    armed = true;
    ASSERT_TRUE(RunUntil([&] { return asked.load(); }));
    SoftKey(1);
    Form->SecondEdit->SetText("");
    ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000));
    // Rs of the part (2 ohm in series), not D under the Rs label.
    EXPECT_NEAR(std::stod(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();

    std::lock_guard<std::mutex> hold(lock);
    const auto function = std::find(log.begin(), log.end(), "<< FUNC Cs-Rs;:FUNC?");
    ASSERT_NE(function, log.end()) << "Cs-Rs never reached the instrument";
    const auto fetch = std::find(std::make_reverse_iterator(function), log.rend(), "<< FETC:IMP?");
    ASSERT_NE(fetch, log.rend());
    EXPECT_TRUE(std::any_of(fetch.base(), function, [](const AnsiString& l) { return l.rfind(">> ", 0) == 0; }))
        << "the function reached the instrument before it answered the reading asked before it";
}

TEST_F(MainWindowFixture, ReadBacksAreNormalisedToTheSettersTexts)
{
    const struct { const char* Reply; const char* Kind; int Function; const char* Text; } cases[] = {
        {"+1.00000e+03", "Freq", 1, "1.000"}, {"+5.00000e+01", "Freq", 1, "50.00"}, {"+2.00000e+05", "Freq", 1, "200.0"},
        {"1.000e+00", "Level(V)", 1, "1.00"}, {"1.000e-02", "Level(V)", 1, "10.00"},
        {"+1.000e-02", "Level(mA)", 1, "10.00"}, {"+1.0000e-15", "Nominal", 2, "0.00100p"},
        {"+1.0000e-07", "Nominal", 1, "100.000n"}, {"+1.5000e+03", "Nominal", 6, "1500.00"},
        {"+2.0000e+09", "Nominal", 9, "2000.00M"}, {"+1.0000e+00", "Other", 1, ""}};
    for (const auto& c : cases) {
        Form->MeasFunction = c.Function;
        EXPECT_EQ(NormalizeQueryReply(c.Reply, c.Kind), c.Text) << c.Reply << " " << c.Kind;
    }
}

TEST_F(MainWindowFixture, WaitsAreLongerAt1200Baud)
{
    StartSim();
    ConnectThroughPanel(kTestPort, 0);
    // At the real clock: what is measured is the time between the lines the instrument got.
    SetClockSpeed(1);
    // Without a query: SendCommand alone. With one: SendAndVerify, its query on a line of its
    // own ("DISP:PAGE?") or joined to the command ("APER?"). The program waits after each line,
    // and before it reads the reply, for its fixed waits in all.
    const struct { int BaudIndex; const char* Command; const char* Query; const char* Reply;
        std::vector<std::uint64_t> Waits; } cases[] = {
        {1, "APER FAST", nullptr, nullptr, {200}}, {1, "APER?", nullptr, nullptr, {300}},
        {2, "APER FAST", nullptr, nullptr, {100}}, {2, "APER?", nullptr, nullptr, {50}},
        {5, "APER?", nullptr, nullptr, {50}},
        {1, "DISP:PAGE MEAS", "DISP:PAGE?", "MEAS", {200 + 800, 300}},
        {3, "DISP:PAGE MEAS", "DISP:PAGE?", "MEAS", {100 + 400, 50}},
        {1, "APER FAST", "APER?", "FAST", {300 + 100}}, {4, "APER FAST", "APER?", "FAST", {50 + 100}}};
    // Neither shorter (the instrument needs them; but for the millisecond a line may take to
    // reach it) nor much longer.
    constexpr std::uint64_t LineTakesMs = 1, LongerAtMostMs = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(AnsiString(c.Command) + " at " + std::to_string(c.BaudIndex));
        Form->BaudIndex = c.BaudIndex;
        const size_t from = Sim->LineCount();
        if (c.Query)
            SendAndVerify(c.Command, c.Query, c.Reply);
        else
            SendCommand(c.Command);
        std::vector<std::uint64_t> at;
        const std::vector<TSimLineRecord> got = Sim->Transcript();
        for (size_t i = from; i < got.size(); ++i)
            at.push_back(static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(got[i].Time.time_since_epoch()).count()));
        at.push_back(ClockMilliseconds());
        ASSERT_EQ(at.size(), c.Waits.size() + 1);
        for (size_t i = 0; i < c.Waits.size(); ++i) {
            EXPECT_GE(at[i + 1] - at[i] + LineTakesMs, c.Waits[i]) << "after line " << i + 1;
            EXPECT_LE(at[i + 1] - at[i], c.Waits[i] + LongerAtMostMs) << "after line " << i + 1;
        }
    }
    EXPECT_TRUE(Sim->WaitForLineCount(IdentificationLines.size() + 11, TestInput::kEventWaitMs));
}

TEST_F(MainWindowFixture, OffLineThenReconnect)
{
    // Behind a real serial device: its hang-up is the kernel's.
    StartSim("ZVE", {}, TLine::Pty);
    ConnectThroughPanel();
    ShowMeasurementDisplay();
    ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }));

    ModalScript::AnswerButton(IDOK);
    Sim->HangUp();
    ASSERT_TRUE(RunUntil([&] { return !Form->Connected; }));
    EXPECT_EQ(ModalScript::LastRequest().Text, "''ZV-E'' ComPort Off_Line !");
    EXPECT_EQ(Form->StatusBar->SimpleText(), " ComPort Off_Line ");
    EXPECT_FALSE(Form->PowerOn);
    EXPECT_FALSE(Form->LCRTimer->Enabled());
    EXPECT_FALSE(Form->MeasDispPan->Visible());
    EXPECT_FALSE(Form->MainPanel->Enabled());
    EXPECT_EQ(Form->PageId, 0);
    EXPECT_TRUE(Form->LCRCom->Active());
    RunFor(200);
    EXPECT_EQ(ModalScript::Log().size(), 1u);

    // The instrument is back: Setting, Ok identifies it again.
    Sim->Stop();
    StartSim("ZVE", {}, TLine::Pty);
    ConnectThroughPanel();
    EXPECT_TRUE(Form->Connected);
    EXPECT_EQ(OneIdentification(Sim->Lines()), IdentificationLines);
}

TEST_F(MainWindowFixture, APulledCableIsOneOffLineEventWhileTheUserReadsItsBox)
{
    // The device vanishes while the program polls. The kernel reports the hang-up; or the next
    // tick writes to the dead line before that report is handled. Either way the user, who
    // reads every box for a second while the window's loop runs, sees one warning.
    const struct { const char* Case; bool WriteFirst; } cases[] = {{"hang-up reported first", false},
        {"a tick writes first", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        StartSim("ZVE", {}, TLine::Pty);
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        ShowMeasurementDisplay();
        ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }));

        ModalScript::ClearLog();
        std::vector<AnsiString> seen;
        {
            // What the program looks like while the box is up.
            TReadingUser reader(1000, [&](const TModalRequest& R) {
                seen.push_back(R.Text);
                EXPECT_FALSE(Form->LCRTimer->Enabled()) << R.Text;
                EXPECT_FALSE(Form->MeasDispPan->Visible()) << R.Text;
                EXPECT_FALSE(Form->Connected) << R.Text;
            });
            ModalScript::AnswerButton(IDOK);
            Sim->HangUp();
            ASSERT_TRUE(Sim->HungUp());
            if (c.WriteFirst) {
                Form->ReplyReady = true;
                Application->Guard([&] { Form->LCRTimerTimer(Form->LCRTimer); }, Form->LCRTimer);
            }
            ASSERT_TRUE(RunUntil([&] { return !Form->Connected && ModalScript::PendingAnswers() == 0; }));
            // Long enough for many more ticks, had any timer stayed on.
            RunFor(600);
        }
        AnsiString boxes;
        for (const TModalRequest& r : ModalScript::Log())
            boxes += r.Text + " | ";
        ASSERT_EQ(ModalScript::Log().size(), 1u) << boxes;
        EXPECT_EQ(seen, std::vector<AnsiString>{"''ZV-E'' ComPort Off_Line !"});
        EXPECT_EQ(ModalScript::Log()[0].Caption, "Warning");
        EXPECT_EQ(Form->StatusBar->SimpleText(), " ComPort Off_Line ");
        EXPECT_FALSE(Form->PowerOn);
        EXPECT_FALSE(Form->MainPanel->Enabled());
        EXPECT_EQ(Form->PageId, 0);
        ModalScript::ClearLog();
        if (c.WriteFirst) {
            // Nor does closing stick on the gone line: it goes without a word and closes the port.
            ModalScript::AnswerButton(IDOK);
            EXPECT_TRUE(Form->CloseQuery());
            EXPECT_FALSE(Form->LCRCom->Active());
            EXPECT_EQ(ModalScript::Log().size(), 1u);
            ModalScript::ClearLog();
        } else {
            // The port stays open until Ok closes and opens it again.
            EXPECT_TRUE(Form->LCRCom->Active());
        }

        // The instrument is back: Setting and Ok connect again, and polling reads again.
        Sim->Stop();
        StartSim("ZVE", {}, TLine::Pty);
        Sim->ClearTranscript();
        ConnectThroughPanel();
        EXPECT_TRUE(Form->Connected);
        ASSERT_FALSE(Sim->Lines().empty());
        EXPECT_EQ(Sim->Lines()[0], "*IDN?");
        Form->PrimaryEdit->SetText("");
        ShowMeasurementDisplay();
        EXPECT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }));
        EXPECT_TRUE(ModalScript::Log().empty());
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}

TEST_F(MainWindowFixture, SavedFilesCarryTheProgramFilesDate)
{
    const auto stamp = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        local.tm_sec -= local.tm_sec % 2; // file dates count in steps of two seconds
        char text[32];
        std::strftime(text, sizeof text, "%Y/%m/%d-%H:%M:%S", &local);
        return AnsiString(text);
    };
    struct stat self {};
    ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
    // Installed under the prefix: that file's date; not installed: the running program's.
    std::tm installed{};
    installed.tm_year = 121;
    installed.tm_mon = 10;
    installed.tm_mday = 25;
    installed.tm_hour = 14;
    installed.tm_min = 3;
    installed.tm_sec = 22;
    installed.tm_isdst = -1;
    const std::time_t installedAt = std::mktime(&installed);
    const struct { const char* Installed; AnsiString Date; } cases[] = {
        {nullptr, stamp(self.st_mtime)},
        {"C:\\Program Files (x86)\\ZorvanePC\\Zorvane_PC.exe", "2021/11/25-14:03:22"},
        {"C:\\Program Files\\ZorvanePC\\Zorvane_PC.exe", "2021/11/25-14:03:22"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Installed ? c.Installed : "not installed");
        AnsiString path;
        if (c.Installed) {
            path = MapWindowsPath(c.Installed);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path) << "program";
            const utimbuf times{installedAt, installedAt};
            ASSERT_EQ(::utime(path.c_str(), &times), 0);
        }
        NewForm();
        EXPECT_EQ(Form->ExeDateTimeText, c.Date);
        if (c.Installed)
            std::filesystem::remove(path);
    }
}

TEST_F(MainWindowFixture, ExchangeOffLineShowsOneNotice)
{
    ModalScript::AnswerButton(IDOK);
    SendAndVerify("FUNC Cs-D", "FUNC?", "Cs-D");
    EXPECT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::LastRequest().Text, "'''' ComPort Off_Line !");
    EXPECT_EQ(Form->StatusBar->SimpleText(), " ComPort Off_Line ");
    EXPECT_FALSE(Form->VerifyBusy);
}

TEST_F(MainWindowFixture, TerminalStripSendsTypedLinesAndShowsReplies)
{
    StartSim();
    ConnectThroughPanel();
    Sim->ClearTranscript();
    TestInput::Click(Form->mSend);
    TestInput::TypeText(Form->mSend, "FREQ?");
    TestInput::Click(Form->btnSend);
    EXPECT_EQ(Sim->Lines(), std::vector<AnsiString>{"FREQ?"});
    EXPECT_EQ(Form->LastCommand, "");
    ASSERT_TRUE(RunUntil([&] { return !Form->mReceive->Text().empty(); }));
    EXPECT_NE(Form->mReceive->Text().find("e+03"), AnsiString::npos) << Form->mReceive->Text();

    TestInput::Click(Form->SendClearBtn);
    EXPECT_EQ(Form->mReceive->Text(), "");
    TestInput::Click(Form->btnReceive);
    EXPECT_EQ(Form->mReceive->Text(), "");

    // Receive: what waits at the port replaces the box, and with nothing waiting the box empties.
    TestInput::Click(Form->btnSend);
    ASSERT_TRUE(RunUntil([&] { return !Form->mReceive->Text().empty(); }));
    Sim->SendRaw("+1.23450e+03\n");
    // Waiting at the port: the window's loop not run, which would take it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Form->LCRCom->ReadBufUsed() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(Form->LCRCom->ReadBufUsed(), 0);
    TestInput::Click(Form->btnReceive);
    EXPECT_EQ(MemoLines(Form->mReceive->Text()), std::vector<AnsiString>{"+1.23450e+03"});
    TestInput::Click(Form->btnReceive);
    EXPECT_EQ(Form->mReceive->Text(), "");

    // A line the instrument sends unasked, taken off the port by the window's loop before the
    // click: kept for Receive, shown once.
    Sim->SendRaw("+6.54321e+02\n");
    ASSERT_TRUE(RunUntil([&] { return Sim->RepliesOnTheirWay() == 0 && Form->LCRCom->ReadBufUsed() == 0; }));
    RunFor(100);
    TestInput::Click(Form->btnReceive);
    EXPECT_EQ(MemoLines(Form->mReceive->Text()), std::vector<AnsiString>{"+6.54321e+02"});
    TestInput::Click(Form->btnReceive);
    EXPECT_EQ(Form->mReceive->Text(), "");
}

TEST_F(MainWindowFixture, ClosingAsksRefusesDuringATestAndLeavesTheInstrumentClean)
{
    StartSim();
    ConnectThroughPanel();
    ShowMeasurementDisplay();
    RunFor(100);

    ModalScript::AnswerButton(IDCANCEL);
    EXPECT_FALSE(Form->CloseQuery());
    EXPECT_EQ(ModalScript::LastRequest().Text, "Sure to quit ?");
    EXPECT_TRUE(Form->LCRTimer->Enabled());

    const struct { bool List; bool Sweep; const char* Text; } tests[] = {{true, false, "''List Setup'' is testing !"},
        {false, true, "''Sweep Graph'' is testing !"}, {false, false, "''Sweep Graph'' is testing !"}};
    for (const auto& t : tests) {
        Form->TestRunning = true;
        Form->ListMeasRunning = t.List;
        Form->SweepRunning = t.Sweep;
        ModalScript::AnswerButton(IDOK);
        ModalScript::AnswerButton(IDOK);
        EXPECT_FALSE(Form->CloseQuery());
        EXPECT_EQ(ModalScript::LastRequest().Text, t.Text);
    }
    Form->TestRunning = Form->ListMeasRunning = Form->SweepRunning = false;

    ModalScript::AnswerButton(IDOK);
    EXPECT_TRUE(Form->CloseQuery());
    const auto lines = Sim->Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "DISP:PAGE MEAS");
    EXPECT_EQ(lines.back(), "SYST:KEYLOCK OFF");
    EXPECT_FALSE(Form->LCRCom->Active());
    EXPECT_FALSE(Form->LCRTimer->Enabled());
}

TEST_F(MainWindowFixture, TabsRefuseToLeaveAnOpenPanelAndSetThePage)
{
    for (TTabSheet* t : {Form->ListMeasTab, Form->ListSetupTab, Form->SweepGraphTab})
        t->SetTabVisible(true);
    TestInput::ProcessEvents();
    auto clickTab = [&](TTabSheet* tab) {
        const TRect r = Form->LCRPag->TabRect(tab->TabIndex());
        TestInput::Click(Form->LCRPag, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    clickTab(Form->ListSetupTab);
    EXPECT_EQ(Form->PageId, 8);
    clickTab(Form->ListMeasTab);
    EXPECT_EQ(Form->PageId, 7);

    clickTab(Form->ListSetupTab);
    Form->SetNominalPan->SetVisible(true);
    ModalScript::AnswerButton(IDOK);
    clickTab(Form->SweepGraphTab);
    EXPECT_EQ(ModalScript::LastRequest().Text, " ''Set Mon1 / Mon2  REL and  ABS Nominal'' has not been close !");
    EXPECT_EQ(Form->LCRPag->ActivePage(), Form->ListSetupTab);
    EXPECT_EQ(Form->PageId, 8);
    Form->SetNominalPan->SetVisible(false);

    // Main View stays, naming the value, while an entry is out of range (a loop count as its
    // refusal leaves it), and returns to the front panel once it is in range.
    Form->SetPagesEnabled(true);
    TestInput::ProcessEvents();
    Form->MeasListSetupLoopEdit->SetText("0");
    Form->InputError = true;
    ModalScript::AnswerButton(IDOK);
    TestInput::Click(Form->ListSetupMeasDispBtn);
    EXPECT_EQ(ModalScript::LastRequest().Text, " ''Loop'' over  range!  1 <= Loop  <= 1000 !");
    EXPECT_EQ(ModalScript::LastRequest().Caption, "Warning");
    EXPECT_EQ(Form->LCRPag->ActivePage(), Form->ListSetupTab);
    Form->MeasListSetupLoopEdit->SetText("2");
    TestInput::Click(Form->ListSetupMeasDispBtn);
    EXPECT_EQ(Form->LCRPag->ActivePage(), Form->MainViewTab);
    EXPECT_FALSE(Form->ListSetupTab->TabVisible());
    EXPECT_EQ(Form->PageId, 1);
}

TEST_F(MainWindowFixture, AboutShowsTheAboutWindowModally)
{
    auto box = std::make_unique<TAboutBox>(nullptr);
    AboutBox = box.get();
    EXPECT_EQ(box->Caption(), "About");
    EXPECT_EQ(box->ClientWidth(), 495);
    EXPECT_EQ(box->ClientHeight(), 291);
    EXPECT_NE(box->QNAboutIma->Picture()->Graphic(), nullptr);
    EXPECT_NE(box->LCRIma->Picture()->Graphic(), nullptr);
    TModalAnswer ok;
    ok.Result = mrOk;
    ModalScript::Answer(ok);
    Form->About1->Click();
    EXPECT_EQ(ModalScript::LastRequest().Kind, TModalKind::Form);
    EXPECT_EQ(ModalScript::LastRequest().Form, box.get());
    AboutBox = nullptr;
}
