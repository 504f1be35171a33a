// The fixed keys of the panel: POWER, MEAS, SETUP, enlarge/normal and TRIG; the power-on
// defaults; and the measurement setup kept while the list and sweep pages are used.
#include <iterator>
#include <optional>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "main/Public.h"
#include "main/RunTabs.h"
#include "panel/PanelForm.h"
#include "panel/PanelPictures.h"
#include "panel/PanelPublic.h"
#include "platform/core/IntConvert.h"
#include "platform/forms/Busy.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/Timer.h"
#include "platform/win/Timing.h"

using namespace panel;

namespace {

void ShowOnly(TPanel* shown)
{
    auto& f = Form();
    for (TPanel* p : {f.MeasDispPan, f.MeasSetupPan, f.EnlargeDispPan, f.BinMeasPan, f.BinSetupPan, f.BinCountPan})
        Show(p, p == shown);
}

// The settings go out as they stand, not as the power-on defaults set them; the trigger source
// among them is the user's.
bool ResendingCurrent = false;
int ResentTrigger = 1;

// The power-on defaults in the order they go out, each a step of the set-up.
const struct {
    const char* Setting;
    void (*Send)();
} DefaultSettings[] = {
    // The instrument measures nothing while the settings go out; sent again as they stand, the
    // field shows the user's source meanwhile.
    {"trigger source",
        [] {
            if (ResendingCurrent)
                HoldTriggerSource();
            else
                SetTriggerSource(4);
        }},
    {"frequency", [] { SetFrequency(Form().Frequency); }},
    {"automatic LCZ", [] { SetLczOrAlc("LCZ", Form().AutoLcz); }},
    {"ALC", [] { SetLczOrAlc("ALC", Form().AlcOn); }},
    {"function", [] { SetFunction(Form().MeasFunction); }},
    {"level", [] { SetLevel(Form().Level, "Send"); }},
    {"range", [] { SetRange(Form().RangeCode, "Send"); }},
    {"speed", [] { SetSpeed(Form().Speed); }},
    {"source resistance", [] { SetSourceResistance(Form().SourceRes, "Send"); }},
    {"bias", [] { SetBias(Form().Bias); }},
    {"trigger delay", [] { SetTriggerDelay(Form().TrigDelay); }},
    {"averaging", [] { SetAverage(Form().AverageCount); }},
    {"monitor 1", [] { SetMonitor("Mon1", Form().Monitor1); }},
    {"monitor 2", [] { SetMonitor("Mon2", Form().Monitor2); }},
    {"nominal value", [] { SetCompValue(Form().NominalValue, Form().NominalUnit, 15, "", "Send"); }},
    {"comparator",
        [] {
            auto& f = Form();
            if (!ResendingCurrent) {
                f.CompOn = 1;
                f.CompMode = 1;
                f.BinNumber = 1;
                f.AuxOn = 1;
                f.BeepMode = 0;
                f.OpenLimit = 0;
            }
            SetCompSwitch("COMP", f.CompOn);
        }},
    {"comparator mode", [] { SetCompMode(Form().CompMode, "Send"); }},
    {"bins", [] { SetBinNumber(Form().BinNumber); }},
    {"auxiliary bin", [] { SetCompSwitch("AUX", Form().AuxOn); }},
    {"beep", [] { SetBeep(Form().BeepMode); }},
    // The open limit is a default like the others: drawn and sent.
    {"open limit", [] { SetOpenLimit(Form().OpenLimit); }},
    // Straight from the bus trigger to the user's source: an INT between would have the
    // instrument run free under a manual trigger.
    {"trigger source", [] { SetTriggerSource(ResendingCurrent ? ResentTrigger : 1); }},
};

void RefuseWhileLogging()
{
    ShowMessageBox("Must stop log before switching page !", "Warning", MB_OK | MB_ICONWARNING);
}

} // namespace

// The enlarged display, entered from the measurement display, a page's title key or MEAS.
void ShowEnlargedDisplay()
{
    auto& f = Form();
    ShowPage("NO_Send");
    SendAndVerify("DISP:PAGE ENLA", "DISP:PAGE?", "ENLA", "page");
    f.PageId = 3;
    f.EnlargeMode = true;
    ShowOnly(f.EnlargeDispPan);
    LoadPanelPicture(f.View8Ima, "Normal.bmp");
    PollingOn();
}

void TLCRForm::PowerBtnClick(TObject*)
{
    // The window stays painted through the sequence's waits, and what the user does
    // meanwhile is not carried out after it.
    TBusyScope busy;
    ALCErrorLab->SetVisible(false);
    AlcErrorTicks = 1;
    ALCTimer->SetEnabled(false);
    const bool start = !PowerOn && Connected;
    const char* picture = start ? "Power_Green.bmp" : "Power_White.bmp";
    PowerOn = start;
    // The page before and after the defaults are steps of the set-up too.
    std::optional<TSequenceNotice> setUp;
    if (start) {
        setUp.emplace("Setting up the instrument", static_cast<int>(std::size(DefaultSettings)) + 2);
        setUp->Step("page");
        SendAndVerify("DISP:PAGE MEAS", "DISP:PAGE?", "MEAS", "page");
        // Results kept up while the line was gone go back behind their soft keys, which set
        // the instrument up for a run again.
        ShowFrontPanelOnly();
        LockCompIma->SetVisible(true);
        EnlargeMode = false;
        ShowOnly(MeasDispPan);
        PresetDefaults(*setUp);
        PageId = 1;
    } else {
        if (Typing()) {
            InputValuePan->SetVisible(false);
            EntryNegative = false;
            EntryText = "";
            InputValueEdit->SetText("");
        }
        // The log ends with remote operation: the next POWER's defaults are not its header's.
        StopLiveLog();
        LockCompIma->SetVisible(false);
        EnlargeMode = false;
        ShowOnly(nullptr);
        PageId = 0;
        // The page command drains a fetch still under way before polling stops, so that its
        // reply is not taken for the page's read-back.
        SendAndVerify("DISP:PAGE MEAS", "DISP:PAGE?", "MEAS", "page");
        StopAwaitingReadings();
        SendCommand("SYST:KEYLOCK OFF");
    }
    LoadPanelGlyph(PowerBtn, picture);
    for (int n = 1; n <= 8; ++n) {
        CurViewIma = Find<TImage>("View" + IntToStr(n) + "Ima");
        panel::Show(CurViewIma, PowerOn);
    }
    if (PowerOn) {
        PageId = 1;
        if (setUp)
            setUp->Step("page");
        ShowPage("Send");
    }
}

void TLCRForm::MeasBtnClick(TObject*)
{
    if (!PowerOn || Typing())
        return;
    if (EnlargeMode) {
        if (!EnlargeDispPan->Visible())
            ShowEnlargedDisplay();
        return;
    }
    if (PageId == 2 || PageId == 4 || PageId == 5 || PageId == 6) {
        ShowPage("NO_Send");
        PageId = 1;
        ShowPage("Send");
    } else if (CursorField != 0) {
        ShowPage("Send");
    }
}

void TLCRForm::SetupbtnClick(TObject*)
{
    if (!PowerOn || Typing())
        return;
    if ((PageId == 1 || PageId == 4) && LogRunning != 0) {
        RefuseWhileLogging();
        return;
    }
    if (PageId == 3) {
        EnlargeDispPan->SetVisible(false);
        PageId = 2;
    } else if (PageId == 1 || PageId == 4 || PageId == 5 || PageId == 6) {
        ShowPage("NO_Send");
        PageId = 2;
    } else if (CursorField == 0) {
        return;
    }
    ShowPage("Send");
}

void TLCRForm::View8BtnClick(TObject*)
{
    PressedSoftKey = 8;
    if (PageId == 1) {
        ShowPage("NO_Send");
        SendAndVerify("DISP:PAGE ENLA", "DISP:PAGE?", "ENLA", "page");
        PageId = 3;
        EnlargeMode = true;
        ShowOnly(EnlargeDispPan);
        LoadPanelPicture(View8Ima, "Normal.bmp");
    } else if (PageId == 3) {
        PageId = 1;
        ShowPage("Send");
        EnlargeMode = false;
        ShowOnly(MeasDispPan);
        LoadPanelPicture(View8Ima, "Enlarge.bmp");
    }
    PressedSoftKey = 0;
}

void TLCRForm::TrigBtnClick(TObject*)
{
    if (!PowerOn || Typing())
        return;
    TriggerOnce();
}

void TLCRForm::TriggerOnce()
{
    if (TrigSource < 2 || TrigSource > 4)
        return;
    SingleShot = true;
    // Whatever reading was asked before the press answers nothing shown from now on.
    Replies.ReadingsNoLongerWanted();
    ReadingWait.KeyTriggerOwed = true;
    FetchStage = 1;
    // An instrument left alone may have been switched off and on: whether it holds the setup
    // is asked before it measures (set up again, its trigger source too). Neither that nor the
    // TRIG answered: the display's tick triggers again once the instrument answers.
    const bool kept = SetupKept();
    LCRTimer->SetEnabled(true);
    ReplyReady = false;
    // The trigger goes out whole, after the settings owed, or not at all: none of its lines is
    // owed into a silence, where the source would stand at BUS or the reading under an old
    // setting. The display's tick triggers again once the instrument answers.
    const auto namedIfSilent = [this] {
        if (Gate.Refused(GetTickCount64()))
            ShowUnusableRepliesNotice(" The instrument does not answer: " + TriggerName() + " waits for it ");
    };
    if (!kept || !SendOwedSettings() || Gate.OwesPlainSetting(GetTickCount64())) {
        namedIfSilent();
        return;
    }
    ReadingWait.TriggerArrived = false;
    if (TrigSource == 4) {
        SendCommand("TRIG");
    } else {
        // The instrument takes a bus trigger only with the source BUS.
        SendCommand("TRIG:SOUR BUS");
        SendCommand("TRIG");
        SendCommand(TrigSource == 2 ? "TRIG:SOUR MAN" : "TRIG:SOUR EXT");
    }
    ReadingWait.KeyTriggerOwed = !ReadingWait.TriggerArrived;
    if (!ReadingWait.TriggerArrived) {
        ReplyReady = false;
        // What waits is the trigger, as the display's tick names it; its source line, owed
        // behind it in a silence, goes out before it is sent again.
        namedIfSilent();
        return;
    }
    WaitMeasureTime();
    ReplyReady = true;
}

void PresetDefaults(TSequenceNotice& Notice)
{
    auto& f = Form();
    f.LevelIsCurrent = false;
    f.LevelEntryMilliVolt = false;
    f.LevelEntryMicroAmp = false;
    f.MeasFunction = 2;
    f.Frequency = 6;
    f.Level = 5;
    f.SourceRes = 3;
    f.Bias = 0;
    f.AutoLcz = 0;
    f.TrigDelay = 0;
    f.AlcOn = 0;
    f.RangeCode = 15;
    f.TrigSource = 1;
    f.Speed = 1;
    f.AverageCount = 1;
    f.Monitor1 = 0;
    f.Monitor2 = 0;
    f.NominalValue = 1000000;
    f.NominalUnit = 1;
    f.FreqStep = 6;
    f.LevelStep = 5;

    for (const auto& d : DefaultSettings) {
        Notice.Step(d.Setting);
        d.Send();
    }

    SetFontColor(f.BinMeasMessage1, kLime);
    SetFontColor(f.BinMeasMessage3, kLime);
    SetFontColor(f.BinMeasMessage2, kOrange);
    for (TControl* c : std::initializer_list<TControl*>{f.BinMeasMessage1, f.BinMeasMessage2, f.BinMeasMessage3})
        SetText(c, "");
    ShowBinCounts(2);
}

namespace {

// What the list and sweep pages hold the instrument at besides the bus trigger.
void SendRunPageLines()
{
    for (const char* line : {"FUNC Cs-Rs", "FUNC:MON1 OFF", "FUNC:MON2 OFF", "FUNC:IMP:RANG:AUTO AUTO"})
        SendCommand(line);
}

} // namespace

void SendSettingsAgain()
{
    auto& f = Form();
    TSequenceNotice notice("Setting up the instrument again", static_cast<int>(std::size(DefaultSettings)) + 1);
    notice.Step("page");
    // The page the program shows.
    const AnsiString page = InstrumentPageWord(f.PageId);
    SendAndVerify("DISP:PAGE " + page, "DISP:PAGE?", page, "page");
    struct TResending {
        explicit TResending(int Trigger)
        {
            ResendingCurrent = true;
            ResentTrigger = Trigger;
        }
        ~TResending() { ResendingCurrent = false; }
    } resending(f.TrigSource);
    for (const auto& d : DefaultSettings) {
        notice.Step(d.Setting);
        d.Send();
    }
}

void SendRunPageSetup()
{
    SendCommand("TRIG:SOUR BUS");
    SendRunPageLines();
}

void StoreOrRestoreMeasSetup()
{
    auto& f = Form();
    // Without an instrument there is nothing to send, and no off-line notice for every setting.
    const bool link = f.Connected;
    if (f.PageId != 1) {
        if (link)
            SendCommand("TRIG:SOUR BUS");
        for (int i = 0; i < TLCRForm::MeasSetupFieldCount; ++i)
            f.SavedMeasSetup[i] = f.MeasSetupField(i);
        if (link)
            SendRunPageLines();
        f.ListMeasRunning = false;
        f.SweepRunning = false;
        return;
    }
    f.ListMeasRunning = false;
    f.SweepRunning = false;
    if (!link)
        return;
    const auto saved = [&](int i) { return static_cast<int>(f.SavedMeasSetup[i]); };
    if (saved(6) == 1) {
        // Automatic LCZ is switched off on return, so that the saved function is sent.
        f.SavedMeasSetup[6] = 0;
        f.AutoLcz = 0;
        SetLczOrAlc("LCZ", 0);
    }
    f.MeasFunction = saved(1);
    SetFunction(f.MeasFunction);
    if (saved(1) != 12) {
        SetMonitor("Mon1", saved(13));
        SetMonitor("Mon2", saved(14));
        SetFrequency(saved(2));
        SetLevel(saved(3), "Send");
        SetLczOrAlc("ALC", saved(8));
    }
    f.RangeCode = saved(9);
    SetRange(f.RangeCode, "Send");
    SetSpeed(saved(11));
    SetTriggerSource(saved(10));
}
