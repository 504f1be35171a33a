#include "main/Lcr.h"

#include <algorithm>
#include <cstdlib>

#include "components/comm/Sercomm.h"
#include "components/controls/Owbuttons.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "graph/GraphPublic.h"
#include "list/ListPublic.h"
#include "main/About.h"
#include "link/ExchangeTimes.h"
#include "main/Public.h"
#include "main/RunTabs.h"
#include "link/OwedTimer.h"
#include "link/PollingTick.h"
#include "link/ReplyVerdict.h"
#include "link/SetupCheck.h"
#include "link/StepTimerTick.h"
#include "panel/PanelPublic.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Application.h"
#include "platform/forms/Busy.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Memo.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Timer.h"
#include "platform/forms/VirtualKeys.h"
#include "platform/win/Locale.h"
#include "platform/win/Paths.h"
#include "platform/win/Process.h"
#include "platform/win/Timing.h"

TLCRForm* LCRForm = nullptr;

namespace {

using namespace ExchangeTimes;

const char* const BaudTexts[] = {"1200", "9600", "38400", "57600", "115200"};
const TSerBaudrate BaudRates[] = {br1200, br9600, br38400, br57600, br115200};

} // namespace

TLCRForm::TLCRForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("LCRForm");
    SetCaption("Zorvane Series");
    SetBorderIcons(biSystemMenu | biMinimize);
    SetScaled(false);
    CreateControls();
    // The pointer serves the free functions from here on.
    LCRForm = this;

    const TSystemNumberFormat system = GetSystemNumberFormat();
    DecimalComma = system.DecimalSeparator == ',' || system.ThousandSeparator == '.';
    SetPriorityClass(HIGH_PRIORITY_CLASS);
    if (Application)
        Application->SetUpdateFormatSettings(false);
    FormatSettings.ShortDateFormat = "MM/DD/yyyy";
    FormatSettings.LongDateFormat = "MM/DD/yyyy";
    FormatSettings.ShortTimeFormat = "HH:mm:ss";
    FormatSettings.LongTimeFormat = "HH:mm:ss";
    FormatSettings.DateSeparator = '/';
    FormatSettings.TimeSeparator = ':';
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ThousandSeparator = ',';

    InitFormState();
    LoadPanelBitmaps();
    ReadProgramFileDate();
    FillCommandExamples();
}

TLCRForm::~TLCRForm()
{
    // The port goes first: its last deliveries must not reach controls already freed.
    LCRCom->OnRxChar = nullptr;
    LCRCom->OnDsr = nullptr;
    LCRCom->Close();
    for (TTimer* t : {LCRTimer, StepTimer, ALCTimer})
        t->SetEnabled(false);
    CloseLiveLog();
    if (LCRForm == this)
        LCRForm = nullptr;
}

Int64 TLCRForm::MeasSetupField(int n) const
{
    const int* const fields[MeasSetupFieldCount] = {&LogRunning, &MeasFunction, &Frequency, &Level, &SourceRes, &Bias,
        &AutoLcz, &TrigDelay, &AlcOn, &RangeCode, &TrigSource, &Speed, &AverageCount, &Monitor1, &Monitor2,
        nullptr, &NominalUnit};
    return fields[n] ? *fields[n] : NominalValue;
}

void TLCRForm::SetMeasSetupField(int n, Int64 v)
{
    int* const fields[MeasSetupFieldCount] = {&LogRunning, &MeasFunction, &Frequency, &Level, &SourceRes, &Bias,
        &AutoLcz, &TrigDelay, &AlcOn, &RangeCode, &TrigSource, &Speed, &AverageCount, &Monitor1, &Monitor2,
        nullptr, &NominalUnit};
    if (fields[n])
        *fields[n] = static_cast<int>(v);
    else
        NominalValue = v;
}

int& TLCRForm::TraceColorOf(int Trace)
{
    return TraceColor[Trace - 1];
}

void TLCRForm::InitFormState()
{
    AlcErrorTicks = 0;
    FreqTypeLab->SetCaption("");
    ModelName.clear();
    SerialNumber.clear();
    FirmwareVersion.clear();
    RightButtonDown = false;

    SetHeight(621);
    SetWidth(1101);
    SetAutoSize(true);

    BitmapFolder = "C:\\Zorvane\\GraphView\\";
    LiveLogFolder = "C:\\Zorvane\\LiveMeasResult";
    ListSetupFolder = "C:\\Zorvane\\ListSetup";
    ListMeasResultFolder = "C:\\Zorvane\\ListMeasResult";
    SweepGraphResultFolder = "C:\\Zorvane\\SweepGraphResult";
    ProgramVersionText = "Version:2.05";
    ProgramDateText = "Version_Date:2021/11/25";
    ExeDateTimeText.clear();

    BaudIndex = 1;
    PageId = 0;
    PowerOn = false;
    EnlargeMode = false;
    CursorField = 0;
    FunctionKeyPage = 0;
    FreqStep = 0;
    LevelStep = 0;

    for (int i = 0; i < 15; ++i)
        SetMeasSetupField(i, 0);
    CompOn = CompMode = BinNumber = AuxOn = BeepMode = OpenLimit = 0;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 11; ++col)
            BinLimits[row][col] = (row == 2 || row == 3 || row == 8 || row == 9) ? 1 : 0;
    for (int& c : BinCounts)
        c = 0;
    for (auto& pass : SweepValueText)
        for (auto& trace : pass)
            for (auto& text : trace)
                text.clear();
    for (int i = 0; i <= 1000; ++i)
        StepNominal[i] = StepNominalUnit[i] = 0;
    for (auto& t : TracePrefix)
        t.clear();
    for (auto& t : MeasValueText)
        t.clear();

    FreqEntryKHz = LevelIsCurrent = LevelEntryMilliVolt = LevelEntryMicroAmp = false;
    DelayEntryMs = true;
    Monitor1KeyPage = Monitor2KeyPage = 0;
    EntryText.clear();
    EntryNegative = DcrLayout = DcrSettlePending = false;
    EntryUnit = 1;
    AutoLczFunction = 6;
    OpenKeyPage = 0;
    SingleShot = false;

    ShowFrontPanelOnly();

    ListStepCount = 1;
    ListMeasGrid->SetRowCountEx(2);
    ListSetupGrid->SetCellEx(0, 1, "1");
    ListSetupGrid->SetRowCountEx(2);
    EditedRow = InvalidCellRow = InvalidCellCol = 0;
    InvalidCellPending = InputError = false;
    ListMeasGrid->SetSelectionColor(TColorOf(0xFFFF00));
    ListMeasGrid->SetRowCountEx(2);
    ListMeasGrid->SetRow(1);
    ListMeasGrid->SelectRange(0, 10, 1, 1);
    ListSetupGrid->ClearRect(0, 1, 17, ListStepCount);

    SweepTypeGroup->SetItemIndex(0);
    SweepFreqTypeLab->Font()->SetColor(TColorOf(0x808080));
    SweepFreqTypeBox->SetEnabled(false);
    SweepFreqTypeBox->SetItemIndex(0);
    SweepFreqEdit->SetEnabledEx(false);
    SweepFreqEdit->SetText("1.00");
    SweepLevelTypeLab->Font()->SetColor(clBlack);
    SweepLevelTypeBox->SetEnabled(true);
    SweepLevelTypeBox->SetItemIndex(0);
    SweepLevelEdit->SetEnabledEx(true);
    SweepLevelEdit->SetText("1.00");
    SweepFunBox->SetItemIndex(0);
    SweepLimitTypeBox->SetItemIndex(3);
    SweepLimitModeBox->SetItemIndex(0);
    SweepMon1Box->SetItemIndex(0);
    SweepMon2Box->SetItemIndex(0);
    SweepStartEdit->SetText("1.00");
    SweepEndEdit->SetText("200");
    SweepPointEdit->SetText("10");
    SweepDesEdit->SetText("1");

    SweepResultGrid->SetRowCountEx(2);

    SweepGraphTypeGroup->SetItemIndex(0);
    SweepGraphFreqTypeLab->Font()->SetColor(TColorOf(0x808080));
    SweepGraphFreqTypeBox->SetEnabled(false);
    SweepGraphFreqTypeBox->SetItemIndex(0);
    SweepGraphFreqEdit->SetEnabledEx(false);
    SweepGraphFreqEdit->SetText("1.00");
    SweepGraphLevelTypeLab->Font()->SetColor(TColorOf(0x00FF00));
    SweepGraphLevelTypeBox->SetEnabled(true);
    SweepGraphLevelTypeBox->SetItemIndex(0);
    SweepGraphLevelEdit->SetEnabledEx(true);
    SweepGraphLevelEdit->SetText("1.00");
    SweepGraphFunBox->SetItemIndex(0);
    SweepGraphMon1Box->SetItemIndex(0);
    SweepGraphMon2Box->SetItemIndex(0);
    SweepGraphStartEdit->SetText("1.00");
    SweepGraphEndEdit->SetText("200");
    SweepGraphPointEdit->SetText("10");

    ComparePass = 1;
    InitGraphParameters();

    CompareRowsAdded = false;
    Connected = false;
    RxBuffer.clear();
    LastCommand.clear();
    FetchStage = ListStep = ListLoop = ListRecordNo = 1;
    SweepIsActiveTest = ListMeasRunning = TestRunning = false;
    TestIdle = true;
    SweepPoint = SweepPointCount = 1;
    ReplyReady = true;
    DiscardReply = VerifyBusy = SweepRunning = false;
    LiveLogRecordCount = 0;
    LiveLogPath.clear();
}

void TLCRForm::ReadProgramFileDate()
{
    ExeDateTimeText.clear();
    AnsiString path = MapWindowsPath("C:\\Program Files\\ZorvanePC\\Zorvane_PC.exe");
    if (!FileExists(path))
        path = MapWindowsPath("C:\\Program Files (x86)\\ZorvanePC\\Zorvane_PC.exe");
    // Not installed there: the program file is the one running.
    if (!FileExists(path) && Application)
        path = Application->ExeName();
    if (!FileExists(path))
        return;
    const int age = FileAge(path);
    if (age != -1)
        ExeDateTimeText = FormatDateTime("yyyy'/'MM'/'DD'-'HH':'mm':'ss", FileDateToDateTime(age));
}

void TLCRForm::FormCloseQuery(TObject*, bool& CanClose)
{
    if (ShowMessageBox("Sure to quit ?", "Warning", MB_OKCANCEL) != IDOK) {
        CanClose = false;
        return;
    }
    if (TestRunning) {
        // A test runs: when it is not the list, it is the sweep.
        ShowMessageBox(ListMeasRunning ? "''List Setup'' is testing !" : "''Sweep Graph'' is testing !", "Warning",
            MB_OK | MB_ICONWARNING);
        CanClose = false;
        return;
    }
    if (LCRCom->Active()) {
        LCRTimer->SetEnabled(false);
        SendCommand("DISP:PAGE MEAS");
        SendCommand("SYST:KEYLOCK OFF");
        LCRCom->Close();
    }
    CanClose = true;
}

void TLCRForm::About1Click(TObject*)
{
    if (AboutBox)
        AboutBox->ShowModal();
}

// ---- Connection ----

void TLCRForm::SetPagesEnabled(bool Enabled)
{
    MainPanel->SetEnabled(Enabled);
    // Without an instrument the list and sweep pages start no run: they stay usable for what
    // they hold, whatever the Setting panel does.
    for (TPanel* p : {ListMeasPan, ListSetupPan, SweepGraphPan})
        p->SetEnabled(Enabled || !Connected);
}

void TLCRForm::Setting1Click(TObject*)
{
    ComPortPanel->SetVisible(true);
    SetPagesEnabled(false);
}

void TLCRForm::ComtOkBtnClick(TObject*)
{
    // While connected the link stays as it is: changing only the computer's rate would cut
    // the instrument off.
    if (Connected) {
        ComPortPanel->SetVisible(false);
        // The instrument is looked for: one switched off and on behind the open port is set up
        // again now (the bar says so); one that does not answer is named off line, as when
        // connecting.
        TSetupFound check = TSetupFound::Kept;
        if (!TestRunning) {
            TBusyScope busy;
            TTickOrder order;
            FollowTick(order, order.SettingOk(TickView()), {});
            check = order.Found();
        }
        if (check == TSetupFound::NoAnswer)
            ShowMessageBox("''" + ModelName + "'' ComPort Off_Line !", "Warning", MB_OK | MB_ICONWARNING);
        else
            Application->MessageBox("Com port have been opened!", Application->Title(), MB_OK);
        SetPagesEnabled(true);
        return;
    }
    LCRCom->Close();
    ForgetReadings();
    SetComBaudRate(BaudRate->ItemIndex() + 1);
    if (!OpenComPort(SetComPort->ItemIndex() + 1)) {
        ComPortPanel->SetVisible(false);
        return;
    }
    ComPortPanel->SetVisible(false);
    {
        // The window stays painted through the identification's waits, and what the user
        // does meanwhile is not carried out after it.
        TBusyScope busy;
        TSequenceNotice notice("Connecting to the instrument on COM" + std::to_string(LCRCom->PortNum()));
        if (!IdentifyInstrument())
            return;
    }
    Connected = true;
    SetPagesEnabled(true);
    ShowStartHints();
}

void TLCRForm::ComCancelBtnClick(TObject*)
{
    ComPortPanel->SetVisible(false);
    SetPagesEnabled(Connected);
}

void TLCRForm::SetComPortKeyDown(TObject* Sender, Word& Key, TShiftState)
{
    if (Key == VK_RETURN)
        ComtOkBtnClick(Sender);
}

bool TLCRForm::OpenComPort(int Port)
{
    if (LCRCom->Active()) {
        Application->MessageBox("Com port have been opened!", Application->Title(), MB_OK);
        SetPagesEnabled(true);
        return false;
    }
    try {
        LCRCom->SetPortNum(Port);
        LCRCom->Open();
        LCRCom->SetDTR(true);
        LCRCom->SetRTS(true);
    } catch (Exception& e) {
        Application->MessageBox(e.Message(), Application->Title(), MB_OK);
        return false;
    }
    return true;
}

void TLCRForm::SetComBaudRate(int Index)
{
    if (Index >= 1 && Index <= 5)
        LCRCom->SetBaudrate(BaudRates[Index - 1]);
    BaudIndex = Index;
    Replies.SetBaud(Index >= 1 && Index <= 5 ? std::atoi(BaudTexts[Index - 1]) : 0);
}

void TLCRForm::ForgetReadings()
{
    for (TVodUriz* e : {PrimaryEdit, SecondEdit, Mon1Edit, Mon2Edit})
        e->SetText("");
    for (AnsiString& t : MeasValueText)
        t.clear();
    RxBuffer.clear();
    mReceive->Clear();
    ReplyShown.clear();
    TypedWaiting.Clear();
    // A line opened anew owes nothing.
    Replies.Clear();
    OwedSettings.Clear();
    ShowSettingsOwed();
}

void TLCRForm::ShowConnectionStatus()
{
    const AnsiString baud = BaudIndex >= 1 && BaudIndex <= 5 ? BaudTexts[BaudIndex - 1] : "";
    StatusBar->SetSimpleText(" Serial No: " + SerialNumber + "  /  FW Version: " + FirmwareVersion +
        "  /  Com Port: " + std::to_string(LCRCom->PortNum()) + "  /  Baud Rate: " + baud);
}

// ---- Polling and replies ----

bool TLCRForm::RunPolled() const
{
    return (PageId >= 7 && PageId <= 9) || ListMeasRunning || SweepRunning;
}

void TLCRForm::LCRTimerTimer(TObject*)
{
    // Nothing is asked of an instrument that is not there.
    if (!Connected) {
        LCRTimer->SetEnabled(false);
        return;
    }
    MayGoOut();
    SendTypedWaiting();
    AnsiString query;
    // The bin count page is polled like the bin measurement page while counting is on.
    const bool counting = PageId == 6 && BinCounts[0] == 1;
    if (FetchStage == 2)
        query = "FETC:MON1?";
    else if (FetchStage == 3)
        query = "FETC:MON2?";
    else
        query = PageId == 4 || counting ? "FETC?" : "FETC:IMP?";
    const bool instrumentPage = PageId == 1 || PageId == 3 || PageId == 4 || counting;
    if (!instrumentPage && !RunPolled())
        return;
    TTickOrder order;
    FollowTick(order, instrumentPage ? order.DisplayTick(TickView(), query) : order.RunTick(TickView(), query), query);
}

TTickView TLCRForm::TickView()
{
    TTickView v{ReadingWait, Replies, Gate, SetupWatch};
    v.Now = GetTickCount64();
    v.ReplyReady = ReplyReady;
    v.SingleShot = SingleShot;
    v.Running = TestRunning;
    v.OnRunPage = PageId >= 7 && PageId <= 9;
    v.RunPolled = RunPolled();
    v.Measuring = RunPolled() ? TestRunning : PowerOn;
    v.PowerOn = PowerOn;
    v.OwedEmpty = OwedSettings.Empty();
    v.ServiceMs = ReadingServiceMs();
    v.Function = ExpectedFunction();
    return v;
}

TTickOrder::TStep TLCRForm::FollowTick(TTickOrder& Order, TTickOrder::TStep Step, const AnsiString& Query)
{
    for (;;) {
        if (Step.NoteLost)
            NoteLostReply();
        // What came of a reading lost is no part of the next.
        if (Step.Lost)
            RxBuffer.clear();
        if (Step.ReplyReady)
            ReplyReady = *Step.ReplyReady;
        if (Step.ReplyStartsNow)
            ReadingWait.BufferAtFetch = RxBuffer.size();
        TTickOutcome outcome;
        switch (Step.Do) {
        case TTickStep::SendOwed: SendOwedSettings(); break;
        case TTickStep::AskSetup:
            SendCommand(Order.SetupQuery());
            outcome.Reply = ReadReply(Order.SetupQuery(), SetupCheckWaits());
            break;
        case TTickStep::SendComparator: SetCompSwitch("COMP", CompOn); break;
        case TTickStep::SetUpAgain: SetUpAgain(Step.SetUp); break;
        case TTickStep::Fetch: SendCommand(Query); break;
        case TTickStep::TriggerOnce: TriggerOnce(); break;
        case TTickStep::Trigger:
            SendCommand("TRIG");
            outcome.Written = ReadingWait.TriggerWritten;
            outcome.Arrived = ReadingWait.TriggerArrived;
            break;
        case TTickStep::StopAwaiting: StopAwaitingReadings(); break;
        case TTickStep::LeaveUnmeasured: LeaveStepUnmeasured(); break;
        case TTickStep::MeasureAgain: MeasureStepAgain(); break;
        default: break;
        }
        if (Step.Polling)
            LCRTimer->SetEnabled(*Step.Polling);
        if (Step.StepTimer)
            StepTimer->SetEnabled(true);
        if (!Step.Continues)
            return Step;
        Step = Order.Next(TickView(), outcome);
    }
}

bool TLCRForm::SetupKept()
{
    TTickOrder order;
    return FollowTick(order, order.TriggerKey(TickView()), {}).Do == TTickStep::Measure;
}

void TLCRForm::MeasureStepAgain()
{
    // The step under way was triggered under the instrument's defaults: set up and measured anew.
    ReadingWait.ReadingDone();
    StepSendsAll = true;
    if (SweepIsActiveTest)
        RunSweepGraphPoint(SweepPoint);
    else
        RunListStep(ListStep);
}

AnsiString TLCRForm::ExpectedFunction() const
{
    // Under automatic LCZ the instrument chooses it.
    if (SweepIsActiveTest)
        return FunctionWord(FunctionIndex(SweepGraphFunBox->Text()));
    if (RunPolled())
        return FunctionWord(FunctionIndex(ListSetupGrid->GetCellEx(1, ListStep)));
    return AutoLcz == 1 ? AnsiString() : FunctionWord(MeasFunction);
}

void TLCRForm::SetUpAgain(const TSetUpParts& Parts)
{
    {
        TBusyScope busy;
        if (Parts.Connection)
            SendConnectionSettings();
        if (Parts.Settings)
            SendSettingsAgain();
        if (Parts.RunPage)
            SendRunPageSetup();
    }
    SetUpAgainNotice = " The instrument came back at its own defaults: it was set up again ";
    StatusBar->SetSimpleText(SetUpAgainNotice);
}

void TLCRForm::ReadingShown()
{
    SetupWatch.FormKept();
    // The notice of a set-up again goes with the first reading under it.
    if (SetUpAgainNotice.empty())
        return;
    if (StatusBar->SimpleText() == SetUpAgainNotice)
        ShowStandingStatus();
    SetUpAgainNotice.clear();
}

std::uint64_t TLCRForm::ReadingServiceMs() const
{
    return ReadingWait.ReadingServiceMs(RunPolled(), MeasuringMs(), GetTickCount64());
}

AnsiString TLCRForm::ReadingName() const
{
    if (SweepIsActiveTest)
        return "point " + IntToStr(SweepPoint) + "'s reading";
    if (RunPolled())
        return "step " + IntToStr(ListStep) + "'s reading";
    return SingleShot ? "the TRIG key's reading" : "the display's reading";
}

AnsiString TLCRForm::SetupCheckWaits() const
{
    // The check is the program's own: the bar names what the user asked for that waits behind
    // it, the TRIG key's trigger where it goes out after the check, else the reading.
    if (SingleShot && ReadingWait.KeyTriggerOwed && !RunPolled())
        return TriggerName();
    return ReadingName();
}

AnsiString TLCRForm::TriggerName() const
{
    if (SweepIsActiveTest)
        return "point " + IntToStr(SweepPoint) + "'s trigger";
    if (RunPolled())
        return "step " + IntToStr(ListStep) + "'s trigger";
    return "the TRIG key's trigger";
}

void TLCRForm::LeaveStepUnmeasured()
{
    // Should its reply still come, it is dropped: it is no later step's reading.
    Replies.ReadingsNoLongerWanted();
    ReadingWait.DueBy = 0;
    NoteLostReply();
    ++UnmeasuredSteps;
    const AnsiString what = SweepIsActiveTest ? "point" : "step";
    const int at = SweepIsActiveTest ? SweepPoint : ListStep;
    UnmeasuredNotice = UnmeasuredSteps == 1
        ? " The instrument sent no reading of " + what + " " + IntToStr(at) + " in time: it is left unmeasured "
        : " The instrument sent no reading of " + IntToStr(UnmeasuredSteps) + " " + what +
            "s in time (the last: " + what + " " + IntToStr(at) + "): they are left unmeasured ";
    // Over the notice of unusable replies, if it stands: the steps without a reading stay
    // named until the next run, that notice comes back while the next reading is awaited.
    ShowStandingStatus();
    ReadingWait.ReadingDone();
    LCRTimer->SetEnabled(false);
    NextRunStep(!TestIdle, false);
}

void TLCRForm::LCRComRxChar(TObject* Sender, int)
{
    DiscardReply = false;
    // The port's own event reads what came as it came; a look of the program's may find what
    // waited at the port through its fixed waits.
    const AnsiString piece = ReadPort(Sender == LCRCom);
    SendTypedWaiting();
    if (!Connected && Replies.LateIdentificationMs() > 0)
        NoteTooSlowLink();
    RxBuffer += piece;
    if (piece.empty() || piece.back() != '\n') {
        // A marker's answer showed the reading asked for lost: it is asked again now, not a
        // tick later.
        if (Sender == LCRCom)
            AskAgainIfLost();
        return;
    }
    // What came since the last fetch is this reply; anything before it was left of a reply
    // cut short, and the notice names what this one held.
    const size_t replyFrom = ReadingWait.BufferAtFetch < RxBuffer.size() ? ReadingWait.BufferAtFetch : 0;
    const AnsiString reply = LineEndsAsLf(RxBuffer.substr(replyFrom));
    const size_t replyLength = reply.size();
    RxBuffer = LineEndsAsLf(RxBuffer);
    // The reply box shows this reply in place of the one before; what came for the user's own
    // queries since the box was last emptied stays below it.
    const AnsiString box = LineEndsAsLf(mReceive->Text());
    const size_t before =
        !ReplyShown.empty() && box.compare(0, ReplyShown.size(), ReplyShown) == 0 ? ReplyShown.size() : 0;
    ReplyShown = reply;
    mReceive->SetText(reply + box.substr(before));
    const AnsiString cmd = LastCommand;
    const bool main = ReplyFormOf(cmd, false).Main;
    const bool runReply = PageId >= 7 && PageId <= 9;
    TReplyFacts facts;
    facts.Query = cmd;
    facts.Dcr = ReplyInDcrForm();
    facts.Comparator = CompOn == 1;
    facts.RunPage = runReply;
    facts.Triggered = ReadingWait.Triggered;
    facts.ComparatorSentAgain = SetupWatch.ComparatorSentAgain();
    TReplyVerdict verdict = JudgeReply(RxBuffer, replyLength, facts);
    if (verdict.Take == TReplyTake::NoReading)
        return;
    if (verdict.Taken()) {
        ProcessReply(verdict.Take == TReplyTake::Whole ? RxBuffer : RxBuffer.substr(0, verdict.Length));
        if (DiscardReply)
            verdict.FieldsSpoilt();
    }
    if (verdict.OtherComparatorForm)
        SetupWatch.FormChanged();

    if (verdict.Dropped()) {
        if (verdict.Take == TReplyTake::Unusable)
            NoteUnusableReply(verdict.Unusable);
        if (cmd == "FETC:MON1?")
            FetchStage = 2;
        else if (cmd == "FETC:MON2?")
            FetchStage = 3;
        else
            FetchStage = 1;
        RxBuffer.clear();
        ReplyReady = true;
        DiscardReply = false;
        // A spoilt reply is asked for again as soon as the order of the replies is known.
        if (Sender == LCRCom)
            AskAgainIfLost();
        return;
    }
    RxBuffer.clear();
    ReadingWait.TicksWithoutReply = 0;
    ClearUnusableRepliesNotice();
    ReadingShown();
    if (runReply) {
        AdvanceRun();
        return;
    }
    if (main || cmd == "FETC:MAIN?") {
        // The bin pages ask "FETC?" for the main values alone.
        const bool binPage = PageId == 4 || PageId == 6;
        if (cmd == "FETC?" && (Monitor1 != 0 || Monitor2 != 0) && MeasFunction != 12 && !binPage) {
            if (FetchStage == 1)
                FetchStage = Monitor1 != 0 ? 2 : 3;
        } else {
            EndOfCycle(true);
            FetchStage = 1;
        }
    } else if (cmd == "FETC:MON1?" && Monitor2 != 0 && FetchStage == 2) {
        FetchStage = 3;
    } else {
        EndOfCycle(false);
        FetchStage = 1;
    }
    ReplyReady = true;
}

void TLCRForm::AskAgainIfLost()
{
    const bool pageAwaits = PageId == 1 || PageId == 3 || PageId == 4 || PageId == 6;
    if (AskAgainAtOnce(ReadingWait, Replies, Connected && LCRTimer->Enabled(), pageAwaits, LCRTimer->Interval(),
                       GetTickCount64()))
        LCRTimerTimer(this);
}

void TLCRForm::ProcessReply(const AnsiString& Reply)
{
    ProcessFetchReply(Reply);
}

int TLCRForm::ExpectedReplyLength(const AnsiString& Command) const
{
    return ReadingLength(Command, ReplyInDcrForm(), CompOn == 1);
}

void TLCRForm::NoteLostReply()
{
    const int expected = ExpectedReplyLength(LastCommand);
    if (expected == 0)
        return;
    const AnsiString wanted = std::to_string(expected) + " characters expected, ";
    switch (LostReplyNote(ReadingWait, Replies, GetTickCount64())) {
    case TLostNote::Nothing: break;
    case TLostNote::Silent:
        ReadingWait.UnusableLongEnough(GetTickCount64());
        ShowUnusableRepliesNotice(" The instrument does not answer: " + ReadingName() + " waits for it ");
        break;
    case TLostNote::Missing: NoteUnusableReply("missing: " + wanted + "none received"); break;
    case TLostNote::CutShort:
        NoteUnusableReply("cut short: " + wanted + std::to_string(Replies.CutShortSize()) + " received without a line end");
        break;
    }
}

void TLCRForm::NoteTooSlowLink()
{
    const std::uint64_t ms = Replies.LateIdentificationMs();
    StatusBar->SetSimpleText(" The instrument answered *IDN? only after " + FormatFloat("0.0", ms / 1000.0) +
        " s: the link is too slow to use (check the baud rate and the cable) ");
}

void TLCRForm::NoteUnusableReply(const AnsiString& What)
{
    // Polling goes on asking; after a few seconds of nothing but unusable replies the user is
    // told what is wrong rather than left before a page that never changes.
    if (!ReadingWait.UnusableLongEnough(GetTickCount64()))
        return;
    ShowUnusableRepliesNotice(" Replies to " + LastCommand + " " + What + " ");
}

void TLCRForm::ShowUnusableRepliesNotice(const AnsiString& Notice)
{
    UnusableRepliesNotice = Notice;
    // The steps left unmeasured stay named beside it until the next Start.
    if (!UnmeasuredNotice.empty())
        UnusableRepliesNotice += " /  " + Trim(UnmeasuredNotice) + " ";
    if (StatusBar->SimpleText() != UnusableRepliesNotice)
        StatusBar->SetSimpleText(UnusableRepliesNotice);
}

AnsiString TLCRForm::StandingNotice() const
{
    AnsiString text;
    for (const AnsiString* n : {&OwedNotice, &UnconfirmedNotice, &UnmeasuredNotice})
        if (!n->empty())
            text += (text.empty() ? "" : "  /  ") + Trim(*n);
    return text.empty() ? text : " " + text + " ";
}

void TLCRForm::ShowStandingStatus()
{
    const AnsiString standing = StandingNotice();
    if (standing.empty())
        ShowConnectionStatus();
    else
        StatusBar->SetSimpleText(standing);
}

void TLCRForm::ShowSettingsOwed()
{
    OwedTimer->SetEnabled(Connected && !OwedSettings.Empty());
    const AnsiString standing = StandingNotice();
    const AnsiString old = OwedNotice;
    OwedNotice = OwedSettings.Notice();
    if (OwedNotice == old)
        return;
    // Where the bar shows what stands (or the words just put there), it follows the change.
    const AnsiString bar = StatusBar->SimpleText();
    if (bar == standing || (!old.empty() && bar == old) || (!OwedNotice.empty() && bar == OwedNotice))
        ShowStandingStatus();
}

void TLCRForm::ClearUnusableRepliesNotice()
{
    ReadingWait.Unusable = false;
    if (UnusableRepliesNotice.empty())
        return;
    // What stands until the next Start comes back.
    if (StatusBar->SimpleText() == UnusableRepliesNotice)
        ShowStandingStatus();
    UnusableRepliesNotice.clear();
}

void TLCRForm::ClearUnmeasuredNotice()
{
    UnmeasuredSteps = 0;
    if (UnmeasuredNotice.empty())
        return;
    const bool shown = StatusBar->SimpleText() == StandingNotice();
    UnmeasuredNotice.clear();
    if (shown)
        ShowStandingStatus();
}

void TLCRForm::ClearUnconfirmedNotice()
{
    if (UnconfirmedNotice.empty())
        return;
    if (TSequenceNotice* sequence = TSequenceNotice::Running())
        sequence->Confirmed(UnconfirmedNotice);
    const bool shown = StatusBar->SimpleText() == StandingNotice() || StatusBar->SimpleText() == UnconfirmedNotice;
    UnconfirmedNotice.clear();
    UnconfirmedSetting.clear();
    if (shown)
        ShowStandingStatus();
}

void TLCRForm::StopAwaitingReadings()
{
    // A reading given up is dropped should it still come.
    Replies.ReadingsNoLongerWanted();
    ReadingWait.Stop();
    FetchStage = 1;
    ReplyReady = true;
    LCRTimer->SetEnabled(false);
    StepTimer->SetEnabled(false);
    ClearUnusableRepliesNotice();
}

void TLCRForm::EndPreviousRun()
{
    // A reading still on its way would land in the new run's table: it is taken if it comes
    // soon, else given up and dropped when it comes.
    TakeOwedRunReplies(EndedRunReadingMs);
    if (ReadingWait.Triggered)
        StopAwaitingReadings();
    ListReplyTimer->SetEnabled(false);
    StepTimer->SetEnabled(false);
    ReadingWait.TriggerOwed = false;
}

void TLCRForm::EndOfCycle(bool AlcCheck)
{
    // The reading goes onto the screen now: the read-backs below hold the window's thread
    // for their waits, the range's after every reading in automatic range.
    Update();
    if (LogRunning)
        AppendLiveLogRecord();
    if (AutoLcz == 1 && TrigSource == 1)
        QueryFunction();
    if (AlcCheck) {
        if (AlcOn == 1) {
            SendCommand("DISP:LINE?");
            const AnsiString reply = ReadReply("DISP:LINE?");
            if (reply != "NULL") {
                ALCErrorLab->SetVisible(true);
                if (TrigSource != 1 && !ALCTimer->Enabled()) {
                    AlcErrorTicks = 1;
                    ALCTimer->SetEnabled(true);
                }
            } else {
                ALCErrorLab->SetVisible(false);
                ALCTimer->SetEnabled(false);
                AlcErrorTicks = 1;
            }
        } else {
            ALCErrorLab->SetVisible(false);
        }
    }
    if ((PageId == 1 || PageId == 4) && RangeCode >= 10 && RangeCode <= 18)
        QueryRange();
    if (SingleShot) {
        SingleShot = false;
        LCRTimer->SetEnabled(false);
    }
}

void TLCRForm::AdvanceRun()
{
    // A usable reading came: the next one asked has a time of its own.
    ReadingWait.DueBy = 0;
    const AnsiString cmd = LastCommand;
    const bool main = ReplyFormOf(cmd, false).Main || cmd == "FETC:MAIN?";
    // A run terminated while a step was under way: that step is read, and nothing of the run
    // follows it, not even into a run started meanwhile.
    const bool next = !TestIdle;
    // Under ALC the level settles over the first readings: the step is triggered again, its
    // TRIG going out as any step's.
    if (AlcSettle.TriggerAgain(AlcOn == 1, main, next)) {
        ReadingWait.TriggerNow(GetTickCount64());
        LCRTimer->SetEnabled(false);
        StepTimer->SetEnabled(true);
        return;
    }
    AnsiString function, mon1, mon2;
    if (SweepIsActiveTest) {
        function = SweepGraphFunBox->Text();
        mon1 = SweepGraphMon1Box->Text();
        mon2 = SweepGraphMon2Box->Text();
    } else {
        function = ListSetupGrid->GetCellEx(1, ListStep);
        mon1 = ListSetupGrid->GetCellEx(16, ListStep);
        mon2 = ListSetupGrid->GetCellEx(17, ListStep);
    }
    if (cmd == "FETC?" && (mon1 != "OFF" || mon2 != "OFF") && function != "DCR" && FetchStage == 1) {
        FetchStage = mon1 != "OFF" ? 2 : 3;
        ReplyReady = true;
        return;
    }
    if (cmd == "FETC:MON1?" && mon2 != "OFF" && FetchStage == 2) {
        FetchStage = 3;
        ReplyReady = true;
        return;
    }
    ReadingWait.Triggered = false;
    LCRTimer->SetEnabled(false);
    NextRunStep(next, true);
}

void TLCRForm::NextRunStep(bool Next, bool Measured)
{
    ReadingWait.DueBy = 0;
    if (!SweepIsActiveTest) {
        const int steps = ListSetupGrid->GetRowCountEx() - 1;
        int loops = 0;
        TryStrToInt(Trim(MeasListSetupLoopEdit->GetText()), loops);
        if (ListStep != steps) {
            ++ListStep;
            StepTimer->SetEnabled(Next);
        } else if (ListLoop != loops) {
            ++ListLoop;
            ListStep = 1;
            StepTimer->SetEnabled(Next);
        } else {
            ListMeasGrid->SetSelectionColor(TColorOf(0xFFFF00));
            TestRunning = false;
            TestIdle = true;
            SetListMeasState("OK");
        }
    } else {
        if (Measured)
            PlotSweepGraphPoint(SweepPoint);
        if (SweepPoint != SweepPointCount) {
            ++SweepPoint;
            StepTimer->SetEnabled(Next);
        } else {
            StoreSweepGraphData();
            SweepResultGrid->SetSelectionColor(TColorOf(0xFFFF00));
            TestRunning = false;
            TestIdle = true;
            SetSweepGraphState("OK");
        }
    }
    FetchStage = 1;
    ReplyReady = true;
}

bool TLCRForm::RunTerminateHeld() const
{
    return (SweepIsActiveTest ? SweepGraphTerminateBtn : ListMeasTerminateBtn)->Held();
}

void TLCRForm::StepTimerTimer(TObject*)
{
    // The step's measuring time passes with the window's loop running, so that a Terminate
    // pressed meanwhile is drawn at once.
    TStepTimerTick tick;
    TStepTimerView view{ReadingWait};
    view.Now = GetTickCount64();
    view.RepliesOwed = RunRepliesOwed();
    view.TerminateHeld = RunTerminateHeld();
    if (tick.Tick(view) == TStepTimerDo::Hold) {
        RunInputMark.Forget();
        return;
    }
    const bool passed = RunInputMark.Passed();
    view.Connected = Connected;
    view.Running = TestRunning;
    switch (tick.InputTaken(view, passed)) {
    case TStepTimerDo::Hold:
    case TStepTimerDo::TakeInput:
    case TStepTimerDo::InputComing: return;
    case TStepTimerDo::Stop: StepTimer->SetEnabled(false); return;
    case TStepTimerDo::Trigger: {
        StepTimer->SetEnabled(false);
        TTickOrder order;
        FollowTick(order, order.StepTrigger(TickView()), {});
        return;
    }
    case TStepTimerDo::NextStep: StepTimer->SetEnabled(false); break;
    }
    if (!SweepIsActiveTest) {
        ++ListRecordNo;
        if (!TestRunning)
            return;
        if (TestModeGroup->ItemIndex() == 0) {
            RunListStep(ListStep);
        } else {
            TestRunning = false;
            SetListMeasState("Step");
        }
    } else if (TestRunning) {
        RunSweepGraphPoint(SweepPoint);
    }
}

void TLCRForm::OwedTimerTimer(TObject*)
{
    TOwedTimerView view;
    view.Connected = Connected;
    view.OwedEmpty = OwedSettings.Empty();
    view.VerifyBusy = VerifyBusy;
    view.RoundBusy = OwedTimerBusy;
    view.PortOpen = LCRCom->Active();
    switch (OwedTimerTick(view)) {
    case TOwedTimerDo::Stop: OwedTimer->SetEnabled(false); return;
    case TOwedTimerDo::Skip: return;
    case TOwedTimerDo::Tick: break;
    }
    struct TBusy {
        bool& Flag;
        explicit TBusy(bool& F) : Flag(F) { Flag = true; }
        ~TBusy() { Flag = false; }
    } busy(OwedTimerBusy);
    TTickOrder order;
    FollowTick(order, order.OwedTick(TickView()), {});
}

void TLCRForm::ALCTimerTimer(TObject*)
{
    ++AlcErrorTicks;
    if (AlcErrorTicks > 5) {
        ALCTimer->SetEnabled(false);
        ALCErrorLab->SetVisible(false);
    }
}

void TLCRForm::LCRComDsr(TObject*)
{
    if (!LCRCom->Active() || !Connected)
        return;
    InstrumentOffLine();
}

void TLCRForm::InstrumentOffLine()
{
    // All of it before the warning: the user reads the box while the window's loop runs, and
    // no tick may talk to the instrument meanwhile.
    Connected = false;
    PowerOn = false;
    // An exchange cut short must not start polling again as it ends.
    VerifyBusy = false;
    LCRTimer->SetEnabled(false);
    StepTimer->SetEnabled(false);
    // A run in progress ends as its Terminate ends it, with no reading left to wait for; so
    // does a step-by-step run waiting for its next Start, so that its steps can be saved.
    const bool readingAwaited = ReadingWait.Triggered;
    ReadingWait.Triggered = false;
    Replies.Clear();
    if (TestRunning || !TestIdle) {
        if (SweepIsActiveTest)
            SweepGraphTerminateBtnClick(nullptr);
        else
            ListMeasTerminateBtnClick(nullptr);
    }
    if (readingAwaited && !SweepIsActiveTest)
        DropUnreadListStep();
    ReadingWait.TriggerOwed = false;
    ListReplyTimer->SetEnabled(false);
    // The log ends as STOP LOG ends it, while its page is still known: what comes after the
    // instrument is back (POWER's defaults) is not what its header says.
    StopLiveLog();
    ReadingWait.Unusable = false;
    UnusableRepliesNotice.clear();
    LockCompIma->SetVisible(false);
    MainPanel->SetEnabled(false);
    for (TPanel* p : {MeasDispPan, MeasSetupPan, EnlargeDispPan, BinMeasPan, BinSetupPan, BinCountPan})
        p->SetVisible(false);
    // What was measured stays in reach; no run starts until POWER and the tab's soft key have
    // set the instrument up again.
    RunSetupLost = true;
    KeepMeasuredTabs();
    PageId = 0;
    try {
        LoadPowerKeyPicture("Power_White.bmp");
    } catch (Exception&) {
        // The key keeps its picture; going off line must finish all the same.
    }
    for (TImage* ima : {View1Ima, View2Ima, View3Ima, View4Ima, View5Ima, View6Ima, View7Ima, View8Ima})
        ima->SetVisible(false);
    StatusBar->SetSimpleText(" ComPort Off_Line ");
    ALCErrorLab->SetVisible(false);
    AlcErrorTicks = 1;
    ALCTimer->SetEnabled(false);
    ShowMessageBox("''" + ModelName + "'' ComPort Off_Line !", "Warning", MB_OK | MB_ICONWARNING);
}

// ---- Terminal strip ----

void TLCRForm::FillCommandExamples()
{
    static const char* const examples[] = {
        "DISP:PAGE MEAS", "DISP:PAGE ENLA", "DISP:PAGE BINM", "DISP:PAGE BCO", "DISP:PAGE LIST", "DISP:PAGE MSET",
        "DISP:PAGE CSET", "DISP:PAGE BSET", "DISP:PAGE LSET", "DISP:PAGE SYST", "DISP:PAGE SINF", "DISP:PAGE?",
        "FUNC Cs-Rs", "FUNC Cs-D", "FUNC Cp-Rp", "FUNC Cp-D", "FUNC Lp-Rp", "FUNC LP-Q", "FUNC Ls-Rs", "FUNC Ls-Q",
        "FUNC Rs-Q", "FUNC Rp-Q", "FUNC R-X", "FUNC DCR", "FUNC Z-thr", "FUNC Z-thd", "FUNC Z-D", "FUNC Z-Q",
        "FUNC?", "FUNC:IMP:RANG 0", "FUNC:IMP:RANG 1", "FUNC:IMP:RANG 2", "FUNC:IMP:RANG 3", "FUNC:IMP:RANG 4",
        "FUNC:IMP:RANG 5", "FUNC:IMP:RANG 6", "FUNC:IMP:RANG 7", "FUNC:IMP:RANG 8", "FUNC:IMP:RANG?",
        "FUNC:DCR:RANG 0", "FUNC:DCR:RANG 1", "FUNC:DCR:RANG 2", "FUNC:DCR:RANG 3", "FUNC:DCR:RANG 4",
        "FUNC:DCR:RANG 5", "FUNC:DCR:RANG 6", "FUNC:DCR:RANG 7", "FUNC:DCR:RANG 8", "FUNC:DCRP:RANG?",
        "FUNC:RANG:AUTO AUTO", "FUNC:RANG:AUTO OFF", "FUNC:RANG:AUTO?", "FUNC:MON1 off", "FUNC:MON1 Z",
        "FUNC:MON1 D", "FUNC:MON1 Q", "FUNC:MON1 THR", "FUNC:MON1 THD", "FUNC:MON1 R", "FUNC:MON1 X", "FUNC:MON1 G",
        "FUNC:MON1 B", "FUNC:MON1 Y", "FUNC:MON1 ABS", "FUNC:MON1 PER", "FUNC:MON1 VAC", "FUNC:MON1 IAC",
        "FUNC:MON1?", "FUNC:MON2 off", "FUNC:MON2 Z", "FUNC:MON2 D", "FUNC:MON2 Q", "FUNC:MON2 THR",
        "FUNC:MON2 THD", "FUNC:MON2 R", "FUNC:MON2 X", "FUNC:MON2 G", "FUNC:MON2 B", "FUNC:MON2 Y",
        "FUNC:MON2 ABS", "FUNC:MON2 PER", "FUNC:MON2 VAC", "FUNC:MON2 IAC", "FUNC:MON2?",
        "FREQ 10.00", "FREQ 50.00", "FREQ 60.00", "FREQ 100.0", "FREQ 120.0", "FREQ 1.000k", "FREQ 10.00k",
        "FREQ 20.00k", "FREQ 40.00k", "FREQ 50.00k", "FREQ 100.0k", "FREQ 200.0k", "FREQ?",
        "LEV:VOLT MAX", "LEV:VOLT MIN", "LEV:VOLT 10.00m", "LEV:VOLT 100.0m", "LEV:VOLT 300.0m", "LEV:VOLT 500.0m",
        "LEV:VOLT 1.00", "LEV:VOLT 1.50", "LEV:VOLT 2.00", "LEV:VOLT?", "LEV:CURR 0.1m", "LEV:CURR 0.5m",
        "LEV:CURR 1.00m", "LEV:CURR 5.00m", "LEV:CURR 10.00m", "LEV:CURR MAX", "LEV:CURR MIN", "LEV:SRES 30",
        "LEV:SRES 50", "LEV:SRES 100", "LEV:SRES?", "LEV:ALC on", "LEV:ALC off", "LEV:ALC?",
        "APER FAST", "APER MED", "APER SLOW", "APER:RATE?", "APER:AVG 2", "APER:AVG?",
        "FETCH?", "FETCH:MAIN?", "FETCH:MON1?", "FETCH;MON2?",
        "COMP:STAT ON", "COMP:STAT OFF", "COMP:STAT?", "COMP:MODE ABS", "COMP:MODE PER", "COMP:MODE SEQ",
        "COMP:MODE?", "COMP:AUX ON", "COMP:AUX OFF", "COMP:AUX?", "COMP:BINS 1", "COMP:BINS 2", "COMP:BINS 3",
        "COMP:BINS 4", "COMP:BINS 5", "COMP:BINS 6", "COMP:BINS 7", "COMP:BINS 8", "COMP:BINS 9", "COMP:BINS?",
        "COMP:TOL:NOM 100n", "COMP:TOL:NOM?", "COMP:TOL:BIN 1,100p,200p", "COMP:TOL:BIN? 1",
        "COMP:SLIM 0.0001,0.0010", "COMP:SLIM?", "COMP:BEEP OFF", "COMP:BEEP PASS", "COMP:BEEP FAIL", "COMP:BEEP?",
        "COMP:OPEN OFF", "COMP:OPEN 2", "COMP:OPEN 5", "COMP:OPEN 10", "COMP:OPEN 20", "COMP:OPEN 50", "COMP:OPEN?",
        "TRIG:SOUR INT", "TRIG:SOUR MAN", "TRIG:SOUR EXT", "TRIG:SOUR BUS", "TRIG:SOUR?",
        "BIAS 2.00V", "BIAS 1.50V", "BIAS -2.00V", "BIAS -1.50V", "BIAS?",
        "ERR:SHAK OFF", "ERR:SHAK ON", "ERR:SHAK?", "ERR:CODE OFF", "ERR:CODE ON", "ERR:CODE?",
        "SYST:KEYLOCK OFF", "SYST:RES fetch", "SYST:RES auto", "SYST:RES?"};
    for (const char* e : examples)
        SendComboBox->Items()->Add(e);
}

void TLCRForm::btnSendClick(TObject*)
{
    RxBuffer.clear();
    ReplyShown.clear();
    // A reading still owed is taken as the reading it is when it comes.
    if (!Replies.ReadingOwed())
        LastCommand.clear();
    mReceive->Clear();
    const AnsiString line = mSend->GetText() + "\n";
    // Behind markers owed, the line goes out once they are answered; the window is not held.
    if (!TypedWaiting.Typed(line, Gate, GetTickCount64())) {
        if (StatusBar->SimpleText() != TypedWaitingNotice)
            TypedWaitingBarBefore = StatusBar->SimpleText();
        TypedWaitingNotice = " Waiting for the instrument to answer before " + mSend->GetText() + " goes out ";
        StatusBar->SetSimpleText(TypedWaitingNotice);
        return;
    }
    WritePort(line, TReplyLedger::TAsker::Terminal);
    Pause(BaudIndex == 1 ? 300 : 150);
}

void TLCRForm::SendTypedWaiting()
{
    if (!Connected)
        return;
    const AnsiString line = TypedWaiting.Next(Gate, GetTickCount64());
    if (line.empty())
        return;
    if (!TypedWaiting.Waiting()) {
        if (StatusBar->SimpleText() == TypedWaitingNotice)
            StatusBar->SetSimpleText(TypedWaitingBarBefore);
        TypedWaitingNotice.clear();
    }
    WritePort(line, TReplyLedger::TAsker::Terminal);
}

void TLCRForm::btnReceiveClick(TObject*)
{
    // What waits at the port replaces the box, nothing empties it; a reading owed to the
    // polling or a run is still taken as theirs first, as the port's own event takes it.
    PortTextSeen.clear();
    // Lines the instrument sent unasked before, which the port's event took off.
    const AnsiString kept = Replies.TakeUnasked();
    SeeingPortText = true;
    LCRComRxChar(this, 0);
    SeeingPortText = false;
    // Those read now stand in what came.
    Replies.TakeUnasked();
    PortTextSeen = kept + PortTextSeen;
    // A reading taken from what came stays the one the next reading replaces.
    if (LineEndsAsLf(PortTextSeen).compare(0, ReplyShown.size(), ReplyShown) != 0)
        ReplyShown.clear();
    mReceive->SetText(PortTextSeen);
    PortTextSeen.clear();
}

void TLCRForm::SendClearBtnClick(TObject*)
{
    RxBuffer.clear();
    ReplyShown.clear();
    LastCommand.clear();
    mReceive->Clear();
}

// ---- Tabs ----

void TLCRForm::MeasDispBtnClick(TObject*)
{
    // What waits to be corrected is said again, as its refusal said it.
    if (RefusedForInputError())
        return;
    if (RunSetupLost) {
        // Nothing to restore on an instrument not set up again; the results stay beside the
        // front panel's tab.
        LCRPag->SetActivePageIndex(0);
        KeepMeasuredTabs();
        PageId = 0;
        return;
    }
    ShowFrontPanelOnly();
    PageId = 1;
    StoreOrRestoreMeasSetup();
}

void TLCRForm::LCRPagChange(TObject*)
{
    if (ComPortPanel->Visible())
        return;
    auto refuse = [this](const AnsiString& text, TTabSheet* back) {
        ShowMessageBox(text, "Warning", MB_OK | MB_ICONWARNING);
        LCRPag->SetActivePage(back);
    };
    if (ListSweepPan->Visible())
        return refuse(" ''Set List Sweep'' has not been close !", ListSetupTab);
    if (SetNominalPan->Visible())
        return refuse(" ''Set Mon1 / Mon2  REL and  ABS Nominal'' has not been close !", ListSetupTab);
    if (CopyStepPanel->Visible())
        return refuse(" ''Copy List Step'' has not been close !", ListSetupTab);
    if (SweepGraphParaPanel->Visible()) {
        SweepGraphResultPage->SetActivePageIndex(0);
        if (SweepGraphParaPage->ActivePageIndex() == 0)
            return refuse(" ''Sweep Parameter'' has not been close !", SweepGraphTab);
        return refuse(" ''Graph Parameter'' has not been close !", SweepGraphTab);
    }
    TTabSheet* active = LCRPag->ActivePage();
    const bool idle = !TestRunning && TestIdle;
    if (active == ListMeasTab) {
        PageId = 7;
        if (idle)
            FocusControl(MeasResultGroup);
    } else if (active == ListSetupTab) {
        PageId = 8;
        if (idle)
            FocusControl(ListSetupGroup);
    } else if (active == SweepGraphTab) {
        PageId = 9;
    } else if (active == MainViewTab && !PowerOn) {
        PageId = 0;
    }
}
