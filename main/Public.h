#pragma once
// The free functions of the instrument link: the command exchange, identification,
// polling replies, value formatting, comparator result, page display and the live log.
// They work on the one main window through LCRForm, on the window's thread only.
#include <cstdint>

#include "link/ReplyLedger.h"
#include "link/SettingsOwed.h"
#include "platform/core/Types.h"

// ---- Command exchange ----
// Writes Text to the port; false when nothing went out. A line that fails under the write
// (the device vanished) is the instrument going off line: while connected, the off-line
// reaction runs and the operation in progress ends silently (EAbort).
// Asker: who waits for what it asks (the terminal strip's user keeps every reply).
bool WritePort(const AnsiString& Text, TReplyLedger::TAsker Asker = TReplyLedger::TAsker::Program);
// Writes one line (a line feed is added) and waits as the line needs; pauses polling for it.
void SendCommand(const AnsiString& Command);
// The reply to the newest Query asked, without its line feed (any wanted line for an empty
// Query); empty when none came. It is waited for while it is due (after the replies owed
// before it, at the link's delay) or while its characters come; then given up, and should it
// still come it is taken for nothing else. Waits: what the bar names as waiting for it, where
// the query is the program's own and not what the user asked for; empty: the query.
AnsiString ReadReply(const AnsiString& Query, const AnsiString& Waits = {});
// The whole lines waiting at the port that answer the program's wanted queries (TReplyLedger);
// the terminal strip's replies go to its reply box. Every read of the port goes through it.
// AsItCame: read at the port's own event, or at a look right after another (a loop looking
// every OwedReplyLookMs); else what is read may have waited through the program's fixed waits,
// and counts as come when the last of them saw it waiting.
AnsiString ReadPort(bool AsItCame = false);
// The exchange's fixed waits: Ms on the window's thread, looking at the port at the pace of a
// wait for a reply, so that what comes meanwhile counts as come then, not at the look that reads
// it: a slow link shows itself slow even when its reply is there by the wait's end.
void Pause(DWORD Ms);
// Whether the reading a list or sweep run asked for is still owed and within its time.
bool RunRepliesOwed();
// Waits, while it is on its way and at most AtMostMs, for the reading a list or sweep run asked
// for, so that no command meets it: on the run's pages it is received as the reception receives
// it, elsewhere dropped. Every command but a fetch waits so.
void TakeOwedRunReplies(std::uint64_t AtMostMs = UINT64_MAX);
// The one gate every line of the program passes (WritePort waits at it, the polling and the
// typed lines look at it): whether Next, written by Asker, may go out now. It asks for a marker
// first where the order of the replies must be made known (the polling calls it at every tick
// with Next empty for that alone); nothing that asks goes out behind markers owed; and a reading
// or its trigger waits for the settings the instrument may not have taken, sent again first
// once it answers (SendOwedSettings).
bool MayGoOut(const AnsiString& Next = {}, TReplyLedger::TAsker Asker = TReplyLedger::TAsker::Program);
// Text with each CR LF made a LF: a reply ended by CR LF is the same reply ended by LF.
AnsiString LineEndsAsLf(const AnsiString& Text);
// Sends Command with its read-back Query and repeats it while the reply differs from Expected;
// false when the instrument never confirmed it. While it repeats, the status bar says what it
// waits for; a setting never confirmed is named there (by Setting, e.g. "frequency", and
// Command; by Command alone when Setting is empty).
bool SendAndVerify(const AnsiString& Command, const AnsiString& Query, const AnsiString& Expected,
                   const AnsiString& Setting = {});
bool SendAndVerify(const TOwedSetting& Setting);
// The settings the instrument may never have taken (it answered nothing) go out again, in
// order, confirmed each, while it answers; true when none is owed any more. Nothing is measured
// while one is owed.
bool SendOwedSettings();
// Writes a setting's line that has no read-back; owed when it cannot go out.
void WriteSettingLine(const AnsiString& Line);
// The status bar while a setting is sent again until the instrument confirms it: which setting
// and which try, painted at once (the exchange holds the window's thread through its waits);
// at the end what it showed before, or the setting named when it was never confirmed.
class TConfirmationNotice {
public:
    // Query reads the setting back: it names the setting whatever the value sent.
    TConfirmationNotice(const AnsiString& Setting, const AnsiString& Command, const AnsiString& Query);
    // The same for a query asked again until the instrument answers it at all.
    static TConfirmationNotice Answer(const AnsiString& Query);
    // Try Try of Of, not the first, is about to go out; Unanswered > 0: a round after one whose
    // Unanswered tries went unanswered, and the bar says so.
    void Retry(int Try, int Of, int Unanswered = 0);
    // A setting not confirmed stays named until it is confirmed (outside the run that sent it)
    // or a new run starts.
    void End(bool Confirmed);
    // Nothing answered: the setting is owed, and Notice says what waits for the instrument.
    void Owed(const AnsiString& Notice);

private:
    TConfirmationNotice() = default;
    AnsiString FWaitFor, FFailed, FBefore, FShown;
    AnsiString FQuery;
    bool FSetting = false;       // a setting to confirm, not a query to answer
    bool FSequenceStood = false; // the running sequence's notice stood before the first retry
};
// The status bar while a sequence of exchanges holds the window (POWER, Setting Ok): what is
// being done and, step by step, how far, painted at once. A setting the instrument did not
// confirm meanwhile is named beside it ("<step>  /  <not confirmed>") and alone at the end;
// another text the sequence puts there (the line lost) stays. At the end what the bar showed
// before comes back where the notice still stands.
class TSequenceNotice {
public:
    TSequenceNotice(const AnsiString& What, int Steps = 0);
    ~TSequenceNotice();
    TSequenceNotice(const TSequenceNotice&) = delete;
    TSequenceNotice& operator=(const TSequenceNotice&) = delete;
    // The next step, about to go out: Name says what it sets.
    void Step(const AnsiString& Name);
    // The sequence running now; null when none.
    static TSequenceNotice* Running() { return gRunning; }
    // Whether the bar shows this notice now.
    bool Stands() const;
    // The instrument did not confirm a setting; Notice names it (" The instrument did not ... ").
    void NotConfirmed(const AnsiString& Notice);
    // The setting Notice names was confirmed since: the sequence names it no longer.
    void Confirmed(const AnsiString& Notice);

private:
    void Show();
    AnsiString FWhat, FDoing, FUnconfirmed, FBefore, FShown;
    int FSteps, FDone = 0;
    TSequenceNotice* FOuter;
    static inline TSequenceNotice* gRunning = nullptr;
};
// Kind: "Freq", "Level(V)", "Level(mA)" or "Nominal"; any other kind gives "".
AnsiString NormalizeQueryReply(const AnsiString& Reply, const AnsiString& Kind);
// The instrument's measuring time in ms, and a sleep for it.
long long MeasureTimeMs();
// The same as the exchange's waits count it: never below 0.
std::uint64_t MeasuringMs();
void WaitMeasureTime();
// A list step's or sweep point's TRIG, once Ms (its measuring time) has passed: the step timer
// sends it and starts the polling, the window's loop running meanwhile, so that a Terminate
// pressed in that time is drawn at once and no TRIG follows it.
void TriggerStepAfter(long long Ms);
void QueryRange();
void QueryFunction();

// ---- Connection ----
bool IdentifyInstrument();
// The settings the connection makes, sent and confirmed; false when one was not confirmed.
bool SendConnectionSettings();

// ---- Replies ----
// True when every character is one of "0123456789+-.e" (the empty text too).
bool IsNumericReply(const AnsiString& Text);
void ProcessFetchReply(const AnsiString& Reply);
// The fetch query the reply of LastCommand answers is in DCR form.
bool ReplyInDcrForm();

// ---- Measured values and number helpers ----
// Mantissa and exponent of a 12-character number field; false when it is no number.
bool ParseReplyField(const AnsiString& Field, double& Mantissa, int& Exponent);
AnsiString FormatReplyValue(const AnsiString& Field, int Digits);
// The engineering prefix letter of a power of ten (3 "k" ... -15 "f"); "" for any other.
AnsiString PrefixOfPower(int Power);
AnsiString FormatSignificant(double Value, int Digits);
int FunctionIndex(const AnsiString& Name);
// The function's word as the instrument names it (1-16); empty for any other code.
AnsiString FunctionWord(int Code);
int MonitorIndex(const AnsiString& Name);
int PrefixExponent(const AnsiString& Prefix);
int UnitPrefixIndex(int Function, const AnsiString& Prefix, const AnsiString& Part);
AnsiString NormalizeDecimalText(const AnsiString& Text);

// The unit step of one value: moves it into the unit the instrument's display uses,
// appends the unit and names the unit picture (a file of the bitmap folder, "" for none).
enum class TValueKind { Primary, Secondary, Monitor };
struct TValueUnit {
    AnsiString Text;    // the new display text with its unit
    AnsiString Number;  // the number text shown on the instrument pages
    AnsiString Picture; // file name of the unit picture, "" when the value has none
};
TValueUnit ApplyValueUnit(TValueKind Kind, int Function, int Monitor, const AnsiString& Display);

// ---- Comparator result ----
void ShowBinResult(const AnsiString& Field);

// ---- Page display ----
// Mode "Send" switches panel, instrument page and polling; any other mode only redraws.
void ShowPage(const AnsiString& Mode);
// The polling of a measurement page: on under the internal trigger, else off.
void PollingOn();
// The instrument's page word ("MEAS", "MSET", ...) for the program's page (PageId).
AnsiString InstrumentPageWord(int Page);
// The picture of title soft key 1-4 of page 1, 2, 4, 5 or 6 ("ViewParaFrame.bmp" elsewhere).
const char* TitleKeyPicture(int Page, int Key);

// ---- Live log ----
void StartLiveLog();
bool OpenLiveLog();
void CloseLiveLog();
void AppendLiveLogRecord();
void EndLiveLog();
// Ends a running log as the STOP LOG key does: end line, log off, the page's captions.
void StopLiveLog();
void ShowSetupCaptionColors();
