// The command exchange with the instrument: one line out, one line back, paced by fixed
// waits; settings are read back and sent again while the instrument disagrees.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "components/comm/Sercomm.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "main/Lcr.h"
#include "link/AskWait.h"
#include "link/AskedLines.h"
#include "link/ExchangeTimes.h"
#include "link/LineSend.h"
#include "link/OwedRound.h"
#include "link/PlainSettings.h"
#include "link/PollingPause.h"
#include "link/ReplyRead.h"
#include "link/SettingVerify.h"
#include "main/Public.h"
#include "panel/PanelPublic.h"
#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Busy.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/Memo.h"
#include "platform/forms/Image.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Timer.h"
#include "platform/win/Timing.h"

namespace {

using namespace ExchangeTimes;

// Follows Read: the port read, the notice of a long wait (Waits names what waits), the looks'
// pace.
AnsiString ReadReplyOf(TReplyRead Read, const AnsiString& Waits);

bool LongWaits()
{
    return LCRForm->BaudIndex == 1;
}

void Wait(DWORD Long, DWORD Short)
{
    Pause(LongWaits() ? Long : Short);
}

// Writes a line straight to the port, outside SendCommand.
void WriteLine(const AnsiString& Line)
{
    WritePort(Line + "\n");
}

// Brings the polling back when an exchange that paused it ends, however it ends.
struct TPollingResume {
    bool Armed = false;
    ~TPollingResume()
    {
        if (TPollingPause::ResumesAfterTries(Armed, LCRForm->VerifyBusy)) {
            LCRForm->VerifyBusy = false;
            LCRForm->LCRTimer->SetEnabled(true);
            LCRForm->ReplyReady = true;
        }
    }
};

double PrefixFactor(char P)
{
    switch (P) {
    case 'k': return 1e3;
    case 'M': return 1e6;
    case 'G': return 1e9;
    case 'm': return 1e-3;
    case 'u': return 1e-6;
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    case 'f': return 1e-15;
    default: return 0;
    }
}

// A nominal text (number and an optional prefix letter) as a value.
bool NominalValueOf(const AnsiString& Text, double& Value)
{
    AnsiString t = Trim(Text);
    double factor = 1;
    if (!t.empty() && PrefixFactor(t.back()) != 0) {
        factor = PrefixFactor(t.back());
        t.pop_back();
    }
    double v = 0;
    if (!TryStrToFloat(t, v))
        return false;
    Value = v * factor;
    return true;
}

bool ReadBackMatches(const AnsiString& Reply, const AnsiString& Query, const AnsiString& Expected)
{
    if (Reply == Expected)
        return true;
    // The instrument may write the same nominal value with other digits.
    if (Query == "COMP:TOL:NOM?") {
        double a = 0, b = 0;
        if (NominalValueOf(Reply, a) && NominalValueOf(Expected, b))
            return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
    }
    return false;
}

AnsiString NormalizedReply(AnsiString Reply, const AnsiString& Query)
{
    if (Reply.empty())
        return Reply;
    // A reply of the numeric length that holds no number is left as it is: it then simply differs.
    if (Reply.size() == 12 && Query == "FREQ?")
        Reply = NormalizeQueryReply(Reply, "Freq");
    else if ((Reply.size() == 9 || Reply.size() == 10) && (Query == "VOLT?" || Query == "LEV:CURR?"))
        Reply = NormalizeQueryReply(Reply, Query == "LEV:CURR?" ? "Level(mA)" : "Level(V)");
    else if (Reply.size() == 11 && Query == "COMP:TOL:NOM?")
        Reply = NormalizeQueryReply(Reply, "Nominal");
    if (Query != "FUNC?" && Query != "COMP:TOL:NOM?")
        Reply = AnsiUpperCase(Reply);
    return Reply;
}

// The ledger and the reading wait are told what the lines of Text ask (NoteAskedLines).
void NoteWhatIsAsked(const AnsiString& Text, TReplyLedger::TAsker Asker)
{
    TLCRForm* f = LCRForm;
    TAskedFacts facts;
    facts.RunPolled = f->RunPolled();
    facts.MeasuringMs = MeasuringMs();
    facts.Dcr = ReplyInDcrForm();
    NoteAskedLines(f->Replies, f->ReadingWait, Text, Asker, GetTickCount64(), facts);
}

// A query whose reply cannot be mistaken goes out when the order of the replies is lost, or
// when a reply is overdue and nothing behind it would show whether it was lost.
void EnsureOrderKnown()
{
    LCRForm->Gate.EnsureOrderKnown(GetTickCount64());
}

// The status bar's text, on the screen before the next wait of the exchange begins.
void ShowStatusNow(const AnsiString& Text)
{
    TStatusBar* bar = LCRForm->StatusBar;
    bar->SetSimpleText(Text);
    bar->Repaint();
}

// A wait for the instrument long enough to notice shows the hour-glass and says what it waits
// for (a sequence under way says that itself); once nothing at all comes for a while, that the
// instrument does not answer and what waits for it. The user's clicks are kept for afterwards.
// The bar comes back as it was, unless something was said meanwhile.
class THeldNotice {
public:
    // Id: the reply waited for, whose silence past its due time is named; 0: none.
    explicit THeldNotice(AnsiString What, TReplyLedger::TId Id = 0)
        : FWhat(std::move(What)), FId(Id), FFrom(GetTickCount64())
    {
    }
    ~THeldNotice()
    {
        TStatusBar* bar = LCRForm->StatusBar;
        if (!FText.empty() && bar && bar->SimpleText() == FText)
            ShowStatusNow(FBefore);
    }
    THeldNotice(const THeldNotice&) = delete;
    THeldNotice& operator=(const THeldNotice&) = delete;

    void Look()
    {
        const std::uint64_t now = GetTickCount64();
        if (now < FFrom + HeldNoticeMs)
            return;
        if (!FPointer)
            FPointer = std::make_unique<TBusyPointer>();
        TStatusBar* bar = LCRForm->StatusBar;
        if (!bar || TSequenceNotice::Running())
            return;
        const bool silent = FId != 0 && LCRForm->Replies.SilentFor(FId, now, NoAnswerNoticeMs);
        const AnsiString text = silent ? " The instrument does not answer: " + FWhat + " waits for it "
                                       : " Waiting for the instrument to answer " + FWhat + " ";
        if (text == FText)
            return;
        // Said over what stood before the wait, or over its own earlier words only.
        if (FText.empty())
            FBefore = bar->SimpleText();
        else if (bar->SimpleText() != FText)
            return;
        FText = text;
        ShowStatusNow(FText);
    }

private:
    AnsiString FWhat;
    TReplyLedger::TId FId;
    std::uint64_t FFrom;
    std::unique_ptr<TBusyPointer> FPointer;
    AnsiString FBefore, FText;
};

// The first line of Text, as the user would name it.
AnsiString FirstLineOf(const AnsiString& Text)
{
    return Text.substr(0, Text.find('\n'));
}

// What was written goes to the port as it is; the ledger is told what it asks.
bool WriteNow(const AnsiString& Text, TReplyLedger::TAsker Asker)
{
    TLCRForm* f = LCRForm;
    bool written = false;
    try {
        written = f->LCRCom->WriteText(Text);
    } catch (ESerCommError&) {
        // The device is gone. Once off line, there is nobody to tell twice.
        if (!f->Connected)
            return false;
        f->InstrumentOffLine();
        Abort();
    }
    if (written)
        NoteWhatIsAsked(Text, Asker);
    return written;
}

// A line's way out at the window, as Send orders it: a line waits at the gate after a marker,
// when one is due, and while a group of markers is owed, so that nothing asked after it can be
// taken for what was asked before it. Replies that come meanwhile are taken as they would be by
// the port's own event. A write is refused when the instrument answers nothing meanwhile. A
// run waits as long as it waits for a step's reading. Command: SendLine's line, the last
// command from its write on; WrittenAt: when it was written.
bool RunLineSend(TLineSend& Send, const AnsiString& Command = {}, std::uint64_t* WrittenAt = nullptr)
{
    TLCRForm* f = LCRForm;
    std::optional<THeldNotice> notice;
    using TDo = TLineSend::TDo;
    for (TLineSend::TStep step; (step = Send.Step()).Do != TDo::End;) {
        switch (step.Do) {
        case TDo::Look:
            if (step.First)
                notice.reset();
            Send.Looked(f->Gate.Look(step.Text, step.Asker, GetTickCount64()));
            break;
        case TDo::SendOwed: Send.OwedSent(!SendOwedSettings() || f->Gate.Holds(step.Text, GetTickCount64())); break;
        case TDo::Hold:
            if (!f->LCRCom->Active()) {
                Send.PortGone();
            } else if (!notice) {
                notice.emplace("before " + FirstLineOf(step.Text) + " goes out");
            } else {
                notice->Look();
                Sleep(static_cast<DWORD>(step.Ms));
            }
            break;
        // A typed line may go out meanwhile.
        case TDo::Read: f->LCRComRxChar(f, 0); break;
        case TDo::Trigger:
            notice.reset();
            // A new reading is on its way: the next fetch may go at once.
            f->ReadingWait.TriggeredNow(GetTickCount64());
            f->ReplyReady = true;
            break;
        case TDo::Write:
            notice.reset();
            if (!Command.empty())
                f->LastCommand = Command;
            Send.Wrote(WriteNow(step.Text, step.Asker));
            if (Send.Written() && WrittenAt)
                *WrittenAt = GetTickCount64();
            break;
        case TDo::Wait:
            notice.reset();
            Pause(static_cast<DWORD>(step.Ms));
            break;
        // The answer to the query on the trigger's line shows it arrived, however late it
        // comes; only the marker's answer before it shows the trigger lost.
        case TDo::Prove:
            notice.reset();
            Send.Proved(!ReadReplyOf(TReplyRead::Proof(f->Replies, step.Text, f->RunPolled() && f->TestRunning), f->TriggerName())
                             .empty());
            break;
        case TDo::End: break;
        }
    }
    return Send.Written();
}

// Text may go out now (see RunLineSend); nothing is written. False when it is refused.
bool WaitToAsk(const AnsiString& Text, TReplyLedger::TAsker Asker = TReplyLedger::TAsker::Program)
{
    TLineSend wait = TLineSend::WaitAlone(Text, Asker);
    return RunLineSend(wait);
}

void ShowOffLine()
{
    TLCRForm* f = LCRForm;
    ShowMessageBox("''" + f->ModelName + "'' ComPort Off_Line !", "Warning", MB_OK | MB_ICONWARNING);
    f->LockCompIma->SetVisible(false);
    f->ALCErrorLab->SetVisible(false);
    f->StatusBar->SetSimpleText(" ComPort Off_Line ");
    f->AlcErrorTicks = 1;
    f->ALCTimer->SetEnabled(false);
}

} // namespace

bool WritePort(const AnsiString& Text, TReplyLedger::TAsker Asker)
{
    // Whatever this asks is answered after the order is known again. Not sent to an instrument
    // that answers nothing: the notice of a setting's tries names it.
    TLineSend send = TLineSend::Plain(Text, Asker);
    return RunLineSend(send);
}

namespace {

// SendCommand, telling whether the line went out, and when (WrittenAt, when given).
bool SendLine(const AnsiString& Command, std::uint64_t* WrittenAt = nullptr)
{
    TLCRForm* f = LCRForm;
    if (Command.empty())
        return false;
    const bool fetch = IsFetchQuery(Command);
    TPollingPause pause;
    if (TPollingPause::TakesRunReplies(fetch))
        TakeOwedRunReplies();
    if (pause.Pauses(fetch, f->LCRTimer->Enabled()))
        f->LCRTimer->SetEnabled(false);
    if (!f->LCRCom->Active()) {
        ShowOffLine();
        return false;
    }
    ReadPort();
    TLineSend out = TLineSend::Line(Command, LongWaits());
    RunLineSend(out, Command, WrittenAt);
    if (Command == "TRIG") {
        f->ReadingWait.TriggerWritten = out.Written();
        f->ReadingWait.TriggerArrived = out.Arrived();
    }
    if (pause.Resumes(f->VerifyBusy)) {
        f->LCRTimer->SetEnabled(true);
        f->ReplyReady = true;
    }
    return out.Written();
}

} // namespace

namespace {

// A setting line without a read-back now owed is named as a setting's tries name it.
void ShowPlainSettingOwed()
{
    TLCRForm* f = LCRForm;
    f->ShowSettingsOwed();
    // A sequence under way names it itself; the TRIG key's trigger not yet arrived is what
    // waits, its source line owed behind it goes out before it is sent again.
    if (!TSequenceNotice::Running() && !f->ReadingWait.KeyTriggerOwed)
        f->ShowStandingStatus();
}

bool LineUp()
{
    return LCRForm->Connected && LCRForm->LCRCom->Active();
}

// Owed rather than written, as the exchange decides: shown.
bool OwedInstead(const AnsiString& Command)
{
    if (!PlainSettingOwedInstead(LCRForm->Gate, Command, LineUp(), GetTickCount64()))
        return false;
    ShowPlainSettingOwed();
    return true;
}

// Owed after its write, as the exchange decides: shown.
void OwedUnwritten(const AnsiString& Command, bool Written)
{
    if (PlainSettingOwedUnwritten(LCRForm->Gate, Command, Written, LineUp()))
        ShowPlainSettingOwed();
}

} // namespace

void SendCommand(const AnsiString& Command)
{
    if (!IsPlainSetting(Command)) {
        SendLine(Command);
        return;
    }
    if (!OwedInstead(Command))
        OwedUnwritten(Command, SendLine(Command));
}

AnsiString LineEndsAsLf(const AnsiString& Text)
{
    // Most instruments end with LF alone: their replies pass unchanged.
    if (Text.find('\r') == AnsiString::npos)
        return Text;
    AnsiString text;
    text.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i)
        if (!(Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n'))
            text += Text[i];
    return text;
}

AnsiString ReadReply(const AnsiString& Query, const AnsiString& Waits)
{
    TLCRForm* f = LCRForm;
    return ReadReplyOf(TReplyRead::Reply(f->Replies, Query, f->RunPolled() && f->TestRunning), Waits.empty() ? Query : Waits);
}

namespace {

AnsiString ReadReplyOf(TReplyRead Read, const AnsiString& Waits)
{
    TLCRForm* f = LCRForm;
    f->RxBuffer.clear();
    THeldNotice notice(Waits, Read.Id());
    using TDo = TReplyRead::TDo;
    for (;;) {
        const TReplyRead::TStep step = Read.Step(f->Replies, f->Gate, GetTickCount64());
        switch (step.Do) {
        case TDo::Read: {
            const AnsiString text = ReadPort();
            Read.Read(text, f->LCRCom->Active());
            break;
        }
        case TDo::Notice: notice.Look(); break;
        case TDo::Sleep: Sleep(step.Ms); break;
        case TDo::Line: return step.Line;
        case TDo::Nothing: return {};
        }
    }
}

} // namespace

void Pause(DWORD Ms)
{
    TLCRForm* f = LCRForm;
    // Counted in microseconds: a wait begun within a millisecond is never a part of one short.
    const std::uint64_t until = ClockMicroseconds() + std::uint64_t{Ms} * 1000;
    // Over once the time has passed, or once the looks have slept it all (a clock held still).
    for (std::uint64_t now = ClockMicroseconds(), left = Ms; now < until && left > 0; now = ClockMicroseconds()) {
        const std::uint64_t look = std::min({(until - now + 999) / 1000, left, std::uint64_t{OwedReplyLookMs}});
        Sleep(static_cast<DWORD>(look));
        left -= look;
        if (f->PortWaiting.At == 0) {
            const int chars = f->LCRCom->ReadBufUsed();
            if (chars > 0)
                f->PortWaiting = {GetTickCount64(), static_cast<size_t>(chars)};
        }
    }
}

AnsiString ReadPort(bool AsItCame)
{
    TLCRForm* f = LCRForm;
    const AnsiString came = f->LCRCom->ReadText();
    const TPortWaiting waiting = std::exchange(f->PortWaiting, {});
    if (f->SeeingPortText)
        f->PortTextSeen += came;
    const AnsiString text = f->Replies.Take(came, GetTickCount64(),
        AsItCame ? TReplyLedger::TSeen::AsItCame : TReplyLedger::TSeen::AtALook, waiting);
    // The user's own queries are answered in the terminal strip, whatever was sent meanwhile.
    const AnsiString typed = f->Replies.TakeTerminalReplies();
    if (!typed.empty())
        f->mReceive->SetText(f->mReceive->Text() + typed);
    EnsureOrderKnown();
    return text;
}

bool MayGoOut(const AnsiString& Next, TReplyLedger::TAsker Asker)
{
    TLCRForm* f = LCRForm;
    switch (f->Gate.Way(Next, Asker, GetTickCount64())) {
    case TLineGate::TWay::Go: return true;
    case TLineGate::TWay::Hold: return false;
    case TLineGate::TWay::OwedFirst: break;
    }
    return SendOwedSettings() && !f->Gate.Holds(Next, GetTickCount64());
}

bool RunRepliesOwed()
{
    TLCRForm* f = LCRForm;
    return f->RunPolled() && f->Connected && f->LCRCom->Active() && f->Replies.ReadingOwed();
}

void TakeOwedRunReplies(std::uint64_t AtMostMs)
{
    TLCRForm* f = LCRForm;
    const std::uint64_t until = GetTickCount64() + AtMostMs;
    // A reading that stopped coming is not waited for: a silent instrument holds nothing.
    while (RunRepliesOwed() && GetTickCount64() < until && f->Replies.ReadingOnItsWay(GetTickCount64())) {
        Sleep(OwedReplyLookMs);
        if (f->PageId >= 7 && f->PageId <= 9)
            f->LCRComRxChar(f, 0);
        else
            ReadPort(true);
    }
}

TSequenceNotice::TSequenceNotice(const AnsiString& What, int Steps)
    : FWhat(What), FDoing(What), FSteps(Steps), FOuter(gRunning)
{
    gRunning = this;
    if (!LCRForm->StatusBar)
        return;
    FBefore = LCRForm->StatusBar->SimpleText();
    Show();
}

TSequenceNotice::~TSequenceNotice()
{
    gRunning = FOuter;
    if (Stands())
        ShowStatusNow(FUnconfirmed.empty() ? FBefore : " " + FUnconfirmed + " ");
}

bool TSequenceNotice::Stands() const
{
    return !FShown.empty() && LCRForm->StatusBar && LCRForm->StatusBar->SimpleText() == FShown;
}

void TSequenceNotice::Step(const AnsiString& Name)
{
    ++FDone;
    FDoing = FWhat + ": step " + std::to_string(FDone) + " of " + std::to_string(FSteps) + ", the " + Name;
    if (Stands())
        Show();
}

void TSequenceNotice::NotConfirmed(const AnsiString& Notice)
{
    FUnconfirmed = Trim(Notice);
    Show();
}

void TSequenceNotice::Confirmed(const AnsiString& Notice)
{
    if (FUnconfirmed.empty() || FUnconfirmed != Trim(Notice))
        return;
    const bool stood = Stands();
    FUnconfirmed.clear();
    if (stood)
        Show();
}

void TSequenceNotice::Show()
{
    FShown = " " + FDoing + (FUnconfirmed.empty() ? "" : "  /  " + FUnconfirmed) + " ";
    ShowStatusNow(FShown);
}

TConfirmationNotice::TConfirmationNotice(const AnsiString& Setting, const AnsiString& Command,
    const AnsiString& Query)
    : FQuery(Query)
{
    const AnsiString what = Setting.empty() ? Command : "the " + Setting + " (" + Command + ")";
    FWaitFor = "confirm " + what;
    FSetting = true;
    FFailed = " The instrument did not confirm " + what + " ";
}

TConfirmationNotice TConfirmationNotice::Answer(const AnsiString& Query)
{
    TConfirmationNotice n;
    n.FWaitFor = "answer " + Query;
    n.FFailed = " The instrument did not answer " + Query + " ";
    return n;
}

void TConfirmationNotice::Retry(int Try, int Of, int Unanswered)
{
    TStatusBar* bar = LCRForm->StatusBar;
    if (!bar)
        return;
    if (FShown.empty()) {
        FBefore = bar->SimpleText();
        FSequenceStood = TSequenceNotice::Running() && TSequenceNotice::Running()->Stands();
    }
    FShown = " Waiting for the instrument to " + FWaitFor + ": try " + std::to_string(Try) + " of " +
        std::to_string(Of) + (Unanswered > 0 ? ", the first " + std::to_string(Unanswered) + " went unanswered " : " ");
    ShowStatusNow(FShown);
}

void TConfirmationNotice::End(bool Confirmed)
{
    TStatusBar* bar = LCRForm->StatusBar;
    if (!bar)
        return;
    TSequenceNotice* sequence = TSequenceNotice::Running();
    // A setting within a sequence whose notice stood before the tries: that notice goes on,
    // naming it. An unanswered query ends the sequence: it is said alone.
    if (!Confirmed && FSetting && sequence && (FShown.empty() ? sequence->Stands() : FSequenceStood))
        sequence->NotConfirmed(FFailed);
    else if (!Confirmed)
        bar->SetSimpleText(FFailed);
    else if (!FShown.empty() && bar->SimpleText() == FShown)
        bar->SetSimpleText(FBefore);
    if (!FSetting)
        return;
    TLCRForm* f = LCRForm;
    if (!Confirmed) {
        f->UnconfirmedNotice = FFailed;
        f->UnconfirmedSetting = FQuery;
        f->UnconfirmedInRun = !f->TestIdle;
        // Beside the steps left unmeasured, if any: both stand until the next Start.
        if (bar->SimpleText() == FFailed)
            f->ShowStandingStatus();
    } else if (FQuery == f->UnconfirmedSetting && !(f->UnconfirmedInRun && !f->TestIdle)) {
        // Within the run that missed it, a later step's value confirmed would hide which
        // step was measured on the wrong setting.
        f->ClearUnconfirmedNotice();
    }
}

void TConfirmationNotice::Owed(const AnsiString& Notice)
{
    TStatusBar* bar = LCRForm->StatusBar;
    if (!bar)
        return;
    TSequenceNotice* sequence = TSequenceNotice::Running();
    if (FSetting && sequence && (FShown.empty() ? sequence->Stands() : FSequenceStood)) {
        sequence->NotConfirmed(Notice);
        return;
    }
    // Beside what else stands (a step left unmeasured, a setting not confirmed).
    LCRForm->OwedNotice = Notice;
    LCRForm->ShowStandingStatus();
}

namespace {

// SendAndVerify of Setting. What is owed from before goes out at the owed settings' next tick,
// or before the next reading; a later value of the same setting, confirmed, is owed no more.
bool VerifySetting(const TOwedSetting& Setting)
{
    TLCRForm* f = LCRForm;
    const AnsiString& Command = Setting.Command;
    const AnsiString& Query = Setting.Query;
    const AnsiString& Expected = Setting.Expected;
    // Off line: one notice, then nothing more to try.
    if (!f->LCRCom->Active()) {
        SendCommand(Command);
        return false;
    }
    // Before the polling is looked at: taking a run's reading may end its polling.
    TakeOwedRunReplies();
    TPollingResume resume;
    // A try goes out only when its read-back can follow it (the instrument answers, no markers
    // owed): a setting is never sent alone, try after try, into a silence.
    const std::uint64_t measureMs = Query == "FREQ?" ? static_cast<std::uint64_t>(std::max(0LL, MeasureTimeMs())) : 0;
    TSettingVerify verify(Setting, {LongWaits(), f->DcrSettlePending, measureMs}, f->LCRTimer->Enabled());
    TConfirmationNotice notice(Setting.Setting, Command, Query);
    // Whatever ends them, the ledger is told the tries are over.
    struct TTriesOver {
        ~TTriesOver() { LCRForm->Replies.Retrying({}); }
    } over;
    using TDo = TSettingVerify::TDo;
    for (TSettingVerify::TStep step; (step = verify.Step(!f->ReplyReady, f->Gate, f->Replies)).Do != TDo::End;) {
        switch (step.Do) {
        case TDo::PausePolling:
            f->VerifyBusy = true;
            f->LCRTimer->SetEnabled(false);
            resume.Armed = true;
            break;
        case TDo::Pause: Pause(static_cast<DWORD>(step.Ms)); break;
        case TDo::ReadDrain: verify.Drained(!ReadReply({}).empty()); break;
        case TDo::PollingPaused: f->ReplyReady = false; break;
        case TDo::Wait: {
            const bool went = WaitToAsk(step.Line);
            // The port gone while a try waits: the off-line notice says so.
            if (!step.Marker && !f->LCRCom->Active())
                return false;
            verify.Waited(went, f->Gate);
            break;
        }
        case TDo::Retry: notice.Retry(step.Try, step.Of, step.Unanswered); break;
        case TDo::Write: {
            std::uint64_t out = 0;
            const bool written = SendLine(step.Line, &out);
            // The port gone: nothing more to try, and the off-line notice says so.
            if (!f->LCRCom->Active())
                return false;
            verify.Wrote(written, out);
            break;
        }
        case TDo::Settle:
            if (step.Dcr)
                f->DcrSettlePending = false;
            Pause(static_cast<DWORD>(step.Ms));
            break;
        case TDo::Read: {
            const AnsiString reply = ReadReply(step.Line);
            if (!f->LCRCom->Active())
                return false;
            verify.ReadBack(!reply.empty(), ReadBackMatches(NormalizedReply(reply, Query), Query, Expected));
            break;
        }
        case TDo::End: break;
        }
    }
    const bool confirmed = verify.Tries().Confirmed();
    if (verify.End(f->Gate, f->Replies))
        notice.Owed(f->OwedSettings.Notice());
    else
        notice.End(confirmed);
    f->ShowSettingsOwed();
    return confirmed;
}

} // namespace

bool SendAndVerify(const AnsiString& Command, const AnsiString& Query, const AnsiString& Expected,
                   const AnsiString& Setting)
{
    return VerifySetting({Command, Query, Expected, Setting});
}

bool SendAndVerify(const TOwedSetting& Setting)
{
    return VerifySetting(Setting);
}

void WriteSettingLine(const AnsiString& Line)
{
    if (!OwedInstead(Line))
        OwedUnwritten(Line, WritePort(Line + "\n"));
}

bool SendOwedSettings()
{
    TLCRForm* f = LCRForm;
    TOwedRound round;
    TOwedSetting s;
    while (f->Connected && f->LCRCom->Active() && round.Next(f->Gate, s)) {
        if (!s.Query.empty()) {
            // ALC switched on is stored only as the instrument confirms it.
            if (VerifySetting(s) && s.Command == AlcOnSetting().Command)
                AlcOnConfirmed();
            continue;
        }
        // A line without read-back: out is all it needs.
        TOwedPlainLine line(s, LongWaits());
        using TDo = TOwedPlainLine::TDo;
        for (TOwedPlainLine::TStep step; (step = line.Step(f->OwedSettings)).Do != TDo::End;) {
            switch (step.Do) {
            case TDo::Write: line.Wrote(WritePort(step.Text)); break;
            case TDo::Out: f->ShowSettingsOwed(); break;
            case TDo::Pause: Pause(static_cast<DWORD>(step.Ms)); break;
            case TDo::End: break;
            }
        }
    }
    return f->OwedSettings.Empty();
}

AnsiString NormalizeQueryReply(const AnsiString& Reply, const AnsiString& Kind)
{
    const auto e = Reply.rfind('e');
    double mantissa = 0;
    int exponent = 0;
    // Not in the instrument's number form: nothing to normalise, the text stays as it came.
    if (e == AnsiString::npos || !TryStrToFloat(Reply.substr(0, e), mantissa) ||
        !TryStrToInt(Reply.substr(e + 1, 3), exponent))
        return Reply;

    if (Kind == "Freq" || Kind == "Level(V)" || Kind == "Level(mA)") {
        double scale = 1;
        if (exponent >= 0)
            scale = std::pow(10.0, exponent);
        else if (exponent == -1 || exponent == -2)
            scale = std::pow(10.0, exponent + 3);
        else if (exponent == -4 || exponent == -5)
            scale = std::pow(10.0, exponent + 6);
        double value = scale * mantissa;
        if (value >= 1000)
            value *= 0.001;
        else if (Kind == "Level(mA)" && value > 20)
            value *= 0.001;
        if (Kind == "Freq") {
            if (value < 10)
                return FloatToStrF(value, ffFixed, 5, 3);
            if (value >= 100)
                return FloatToStrF(value, ffFixed, 5, 1);
            return FloatToStrF(value, ffFixed, 5, 2);
        }
        if (value < 10)
            return FloatToStrF(value, ffFixed, 4, 2);
        if (value >= 100)
            return FloatToStrF(value, ffFixed, 5, 1);
        return FloatToStrF(value, ffFixed, 5, 2);
    }
    if (Kind != "Nominal")
        return {};

    TLCRForm* f = LCRForm;
    double value = mantissa;
    const auto inside = [](double v) { return (v > 0 && v < 1) || (v < 0 && v > -1); };
    if (exponent >= 0) {
        if (exponent == 1 || exponent == 2) { value /= std::pow(10.0, 3 - exponent); exponent = 3; }
        else if (exponent == 4 || exponent == 5) { value /= std::pow(10.0, 6 - exponent); exponent = 6; }
        else if (exponent == 7 || exponent == 8) { value /= std::pow(10.0, 9 - exponent); exponent = 9; }
        else if (exponent >= 10) value = 0;
        if (exponent > 0 && inside(value)) { value *= 1000; exponent -= 3; }
    } else {
        for (int base : {-3, -6, -9, -12, -15})
            if (exponent == base + 2 || exponent == base + 1) {
                value *= std::pow(10.0, exponent - base);
                exponent = base;
                break;
            }
        if (exponent < 0 && inside(value)) { value *= 0.001; exponent += 3; }
    }
    AnsiString prefix = PrefixOfPower(exponent);
    int function = f->MeasFunction;
    if (f->SweepIsActiveTest)
        function = FunctionIndex(f->SweepGraphFunBox->Text());
    else if (f->PageId >= 7 && f->PageId <= 9)
        function = FunctionIndex(f->ListSetupGrid->GetCellEx(1, f->ListStep));
    if (function >= 1 && function <= 4) {
        if (prefix == "f") { prefix = "p"; value *= 0.001; }
    } else if (function >= 5 && function <= 8) {
        if (prefix == "k") { prefix = ""; value *= 1000; }
    } else if (function >= 9) {
        const bool dcrRangeField = f->MeasFunction == 12 &&
            ((f->PageId == 2 && f->CursorField == 15) || (f->PageId == 5 && f->CursorField == 14));
        if (prefix == "G") { prefix = "M"; value *= 1000; }
        else if (prefix == "M" && dcrRangeField) { prefix = "k"; value *= 1000; }
        else if (prefix == "m" && f->MeasFunction != 12) { prefix = ""; value *= 0.001; }
        else if (prefix == "n") { prefix = "m"; value *= 0.000001; }
    }
    return Trim(FormatSignificant(value, 7)) + prefix;
}

std::uint64_t MeasuringMs()
{
    return static_cast<std::uint64_t>(std::max(0LL, MeasureTimeMs()));
}

long long MeasureTimeMs()
{
    TLCRForm* f = LCRForm;
    int frequency = f->Frequency;
    int speed = f->Speed;
    if (f->PageId >= 7 && f->PageId <= 9) {
        speed = 2;
        AnsiString cell;
        // A list step's frequency is in the unit its own row names.
        double scale = 100000;
        if (f->PageId == 7 || f->ListMeasRunning) {
            cell = f->ListSetupGrid->GetCellEx(3, f->ListStep);
            if (f->ListSetupGrid->GetCellEx(2, f->ListStep) == "Freq(Hz)")
                scale = 100;
        } else if (f->PageId == 9 || f->SweepRunning) {
            cell = f->SweepResultGrid->GetCellEx(2, f->SweepPoint);
        }
        // A cell that holds no number gives no band: no measuring time to wait.
        frequency = static_cast<int>(std::lround(StrToFloatDef(Trim(cell), 0) * scale));
    }
    int base = 0;
    const int col = speed == 1 ? 0 : speed == 2 ? 1 : speed == 3 ? 2 : -1;
    static const int table[4][3] = {{500, 235, 67}, {580, 225, 160}, {580, 260, 180}, {820, 440, 270}};
    int band = -1;
    if (frequency >= 1000000 && frequency <= 20000000)
        band = 0;
    else if (frequency >= 12000 && frequency <= 999999)
        band = 1;
    else if (frequency >= 10000 && frequency <= 11999)
        band = 2;
    else if (frequency >= 1000 && frequency <= 9999)
        band = 3;
    if (band >= 0 && col >= 0)
        base = table[band][col];
    return static_cast<long long>(f->AverageCount) * base + f->TrigDelay;
}

void WaitMeasureTime()
{
    const long long ms = MeasureTimeMs();
    if (ms > 0)
        Pause(static_cast<DWORD>(ms));
}

void TriggerStepAfter(long long Ms)
{
    TLCRForm* f = LCRForm;
    // Nothing is asked for the reading before it is triggered.
    f->LCRTimer->SetEnabled(false);
    const auto ms = static_cast<std::uint64_t>(std::max(0LL, Ms));
    // A wait of the window's thread all the same: a test's instrument settles for it.
    if (ms > 0)
        SettleClock(ms);
    f->ReadingWait.TriggerAfter(GetTickCount64(), ms);
    f->StepTimer->SetEnabled(true);
}

void QueryRange()
{
    TLCRForm* f = LCRForm;
    const AnsiString query = f->MeasFunction == 12 ? "FUNC:DCR:RANG?" : "FUNC:IMP:RANG?";
    AnsiString reply;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ReadPort();
        WriteLine(query);
        Wait(100, 50);
        reply = ReadReply(query);
        if (reply.size() <= 1)
            break;
    }
    if (reply.size() != 1 || reply[0] < '0' || reply[0] > '8')
        return;
    f->RangeCode = (reply[0] - '0') + 10;
    const AnsiString caption = " [" + reply + "]" + "  AUTO";
    if (f->MeasDispRangeLab->Caption() != caption) {
        f->MeasDispRangeLab->SetCaption(caption);
        f->MeasSetupRangeLab->SetCaption(caption);
        f->BinMeasRangeLab->SetCaption(caption);
    }
}

void QueryFunction()
{
    TLCRForm* f = LCRForm;
    WriteLine("FUNC?");
    Wait(100, 50);
    AnsiString reply = ReadReply("FUNC?");
    for (int i = 0; i < 3 && reply.empty(); ++i) {
        WriteLine("FUNC?");
        Wait(200, 100);
        reply = ReadReply("FUNC?");
    }
    if (reply.empty())
        return;
    const int code = FunctionIndex(reply);
    f->MeasFunction = code;
    f->AutoLczFunction = code;
    SetFunction(code);
}

bool SendConnectionSettings()
{
    bool confirmed = SendAndVerify("SYST:SHAK OFF", "SYST:SHAK?", "OFF", "handshake");
    confirmed = SendAndVerify("SYST:CODE OFF", "SYST:CODE?", "OFF", "error codes") && confirmed;
    return SendAndVerify("SYST:RES fetch", "SYST:RES?", "FETCH", "result mode") && confirmed;
}

bool IdentifyInstrument()
{
    TLCRForm* f = LCRForm;
    AnsiString reply;
    TConfirmationNotice notice = TConfirmationNotice::Answer("*IDN?");
    // Every try's answer counts, however many tries went out before it came: over a slow link
    // the first one's answer comes while the last is on its way.
    std::vector<TReplyLedger::TId> asked;
    const auto answered = [&] {
        for (TReplyLedger::TId id : asked)
            if (f->Replies.TakeAnswer(id, reply))
                return true;
        return false;
    };
    const std::uint64_t patience = LongWaits() ? IdentifyPatienceLongMs : IdentifyPatienceMs;
    const std::uint64_t askedAt = GetTickCount64();
    for (int attempt = 0; attempt < ConfirmTries && reply.empty(); ++attempt) {
        if (attempt > 0)
            notice.Retry(attempt + 1, ConfirmTries);
        SendCommand("*IDN?");
        asked.push_back(f->Replies.Newest("*IDN?"));
        if (attempt == 0)
            Wait(300, 100);
        else
            Wait(400, 200);
        ReadPort();
        answered();
    }
    while (reply.empty() && GetTickCount64() < askedAt + patience && f->LCRCom->Active()) {
        Sleep(OwedReplyLookMs);
        ReadPort(true);
        answered();
    }
    // Answers still to come are nobody's; one that comes is said to have come too late.
    for (TReplyLedger::TId id : asked)
        f->Replies.GiveUp(id, GetTickCount64());
    notice.End(!reply.empty());
    if (reply.empty()) {
        ShowMessageBox("''" + f->ModelName + "'' ComPort Off_Line !", "Warning", MB_OK | MB_ICONWARNING);
        f->LockCompIma->SetVisible(false);
        f->StatusBar->SetSimpleText(" ComPort Off_Line ");
        return false;
    }
    // Fields count only when the comma after them is there.
    std::vector<AnsiString> fields;
    size_t start = 0;
    for (size_t comma = reply.find(','); comma != AnsiString::npos && fields.size() < 3;
         comma = reply.find(',', start)) {
        fields.push_back(reply.substr(start, comma - start));
        start = comma + 1;
    }
    AnsiString model = fields.size() > 0 ? fields[0] : AnsiString();
    if (model.size() == 3 && model.compare(0, 2, "ZV") == 0 && model[2] >= 'A' && model[2] <= 'E')
        model = "ZV-" + model.substr(2);
    static const struct { const char* Name; const char* KHz; } models[] = {{"ZV-A", "2"}, {"ZV-B", "20"},
        {"ZV-C", "100"}, {"ZV-D", "200"}, {"ZV-E", "300"}, {"ZV-XA", "2"}, {"ZV-XB", "20"}, {"ZV-XC", "100"},
        {"ZV-XD", "200"}, {"ZV-XE", "300"}};
    const char* kHz = nullptr;
    for (const auto& m : models)
        if (model == m.Name)
            kHz = m.KHz;
    if (!kHz) {
        ShowMessageBox("The ''Model''  error !", "Warning", MB_OK | MB_ICONWARNING);
        f->LockCompIma->SetVisible(false);
        f->StatusBar->SetSimpleText(" The ''Model''  error ! ");
        return false;
    }
    f->ModelName = model;
    f->TypeLab->SetCaption(model);
    // From now on a query whose answer cannot be mistaken is at hand.
    f->Replies.SetIdentification(reply);
    f->FirmwareVersion = fields.size() > 1 ? fields[1] : AnsiString();
    f->SerialNumber = fields.size() > 2 ? fields[2] : AnsiString();
    const bool confirmed = SendConnectionSettings();
    // The connection shows once its last setting is confirmed; a setting the instrument did not
    // confirm is named in its place.
    if (confirmed)
        f->ShowConnectionStatus();
    f->SweepEndEdit->SetText(kHz);
    f->SweepGraphEndEdit->SetText(kHz);
    f->FreqTypeLab->SetCaption(AnsiString("  10 Hz - ") + kHz + " kHz");
    return true;
}
