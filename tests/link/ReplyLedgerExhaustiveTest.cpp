// Every short sequence of the program's asks, the instrument's replies and the link's faults,
// and long random ones, run through the ledger beside a model of the instrument (it answers in
// order; in the random ones after a link's delay, at a line rate, a reading after its measuring;
// it holds a frequency and a level, set by the lines that reach it) and of the program, which
// asks as it does once connected (its identification answered), on the display or in a list run
// under the bus trigger. Every decision of what may go out comes from the program's own gate
// (TLineGate) over the ledger and the settings owed: the markers, what is held, a waiting write
// refused, settings owed first and which of them goes next, whether the instrument ignores a
// read-back, and whether a setting whose tries ended unconfirmed stays owed. A setting's
// confirmation is the program's own, step by step (TSettingVerify: the polling's pause first,
// then TSettingTries: another try, its wait at the gate, its line, the wait while the
// instrument takes it, its read-back, the marker behind them, their end), and so are the round
// of the settings owed (TOwedRound: which goes next) and the order of its timers (TTickOrder: the polling tick on the display and in a run, the
// step timer's TRIG, the owed settings' timer; what goes first at the gate, the setup check,
// asked again, triggered again, left unmeasured), the setup check's within it (TSetupCheck: its
// query held at the gate or behind the settings owed, its reply, spoilt ones too, and what it
// finds) and how long a reply is
// waited for (the fixed waits after a line and a try, then TReplyRead: its looks, each given up
// where TLineGate::AwaitReply waits no longer, as the reply's or the proof's patience has it),
// and so is each line's way out (TLineSend: each wait at the gate, which does
// not hold a line back at the look before it but refuses its write; the TRIG noted as a new
// reading, the wait after the line, the TRIG's proof; a typed line's wait and write; a wait
// alone), and so is what each line written tells the ledger and a run's reading wait
// (NoteAskedLines: each query owed with its form and time, a reading's limit in a run, readings
// no longer wanted after a setting or a trigger). The model keeps what the window does around them:
//   - a reading (FETC:IMP?) at a polling tick, once no wanted reading is owed, the order is
//     known and the gate lets it go: the settings owed go out again first where the gate asks
//     for them (SendOwedSettings); the owed settings' timer sends them too, whatever polls, at
//     each polling interval as time passes, once the order is known and nothing holds them;
//   - a setting joined with its read-back ("FREQ 1k;:FREQ?" or "FREQ 2k;:FREQ?", "VOLT 1;:VOLT?"
//     or "VOLT 2;:VOLT?", each chosen in turn, answered with a bare number): the display's
//     polling pauses and what is on its way to a reading is read first (TSettingVerify's),
//     readings owed are no longer wanted, and the read-back is tried up to five times (the ledger told they are tries): again at once after
//     a reply that differs, after none can come any more, or after ReadReply gave the try up
//     (no longer OnItsWay; a run probes for it while it waits out a silence); a try refused
//     ends the tries; where nothing answered them, the read-back's query waits at the gate for
//     the marker behind them (nothing is written); then it is confirmed, owed, or named not
//     confirmed;
//   - before a reading, once a silence ended (TSetupWatch, as the program keeps it): the result
//     mode is asked ("SYST:RES?"; the instrument here has no function to ask); an instrument
//     whose reply differs gets that mode and every setting as chosen again (a run's step under
//     way is triggered anew); no answer asks again before the next reading;
//   - in a run, at a tick: the step's TRIG (once the settings owed went out) with a query on
//     its line, answered once the instrument measured: a TRIG whose query nothing answered is
//     sent again; then its fetch. The instrument measures at the TRIG, under what it holds,
//     and a fetch answers the reading last triggered; the reading taken, the next step is
//     triggered;
//   - the user's typed query (FREQ?, answered in the terminal strip), and one the instrument
//     ignores; behind markers owed typed lines wait without holding the window, and go out one
//     at a time at a polling tick or a look at the port, also from within another write's wait
//     (a typed *IDN? is not modelled: it is a marker itself and goes out at once, each one an
//     entry more owed while the instrument is silent);
//   - a marker wherever the program looks (EnsureOrderKnown: before each write, with its text
//     and asker, also at each look of its wait, and at every look after an event and every
//     100 ms); a write waits at the gate and is refused once nothing is Answering (WaitToAsk,
//     each of its looks decided by the gate's Look, in a run too).
// Each reply (a marker's answer too) is delivered, lost, cut short, garbled, doubled, or late:
// held back while later events happen, still in the instrument's order. The line may be cut for
// 35 s: what is written meanwhile is lost, the instrument keeps its settings, and every reply on
// its way is lost; or a dropout may take a step's TRIG line or a setting's try alone. A lone CR may come
// (before a line, or within one), the instrument may take to
// ignoring the level's read-back for good (it takes the level all the same), and it may be
// switched off for 2 s (nothing crosses) and come back at its defaults (the first value of each
// setting, another result mode, no reading triggered).
//
// Checked:
//   - a reply is handed to its own ask only; a read-back's try may take the reply of an earlier
//     try of the same setting, each sent right after the one before with no other query
//     between (a new setting's first try is no such try); a line that
//     does not fit its asker's form is spoilt for it (the program drops it); the user is shown
//     nothing of another query's reply, whole or spoilt; nothing is handed twice;
//   - with only late replies and no silence, every reply whose asker waits reaches it;
//   - the owed list holds at most MaxOwedEntries entries, however long a silence lasts (this
//     test's bound for the program as modelled);
//   - the cost of a fault: once the instrument answers everything again, a new reading gets its
//     own reply with at most one reading asked before it and MaxSettleMarkers markers (this
//     test's bound; and one behind each typed query that goes out meanwhile; a typed query the
//     instrument ignores is a fault of its own, and costs the strays still counted as well).
//     After a misfiling of those below it is not checked: the pace learned from a reply taken
//     for the wrong query may cost more;
//   - a reading asked before a line that sets something or triggers went out is handed nothing
//     from then on: it was measured under what the instrument held before that line;
//   - no reading is handed to the program that the instrument measured under a frequency or a
//     level other than the latest the program had chosen as it asked (in a run: as it
//     triggered), unless that setting's tries ended named not confirmed (a read-back came, or
//     the instrument ignores it);
//   - no run step is handed a reading measured for another step's TRIG, or before any;
//   - neither check holds against the program a reading of an instrument switched off and on
//     before anything it was asked went unanswered: nothing on the line shows it;
//   - a setting whose read-back the instrument ignores costs a marker, never the readings.
// Not checked, as the ledger cannot tell:
//   - the copy of a doubled reply that comes while the query sent right after it (no marker
//     between) awaits the very same form: nothing in a line tells which query it answers. Until
//     a marker's answer tells the order again, the replies of that form are shifted by it;
//   - the answer of one marker from another's: so a settled group's other answers are counted
//     as strays, and by this ledger's choice only some of them: one for each of its markers
//     beyond the first, except those sent for an answer taken for a stray, three at most in
//     all. Counting more would cost a marker more for each query the instrument ignores, after
//     every silence whose markers were lost. Answers beyond that count that keep coming at the
//     link's pace are waited for, one more after each. An answer of a run of markers (sent one
//     after another) beyond that count, a copy too, that comes only after a query went out
//     behind the run is taken for a later marker's answer; nor is what follows it told until
//     the newest marker's answer.
// The instrument's unasked replies are pairs of limits, a form nothing asked here has.
// An event that changes nothing is left out of the search: the sequence without it is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "link/AskedLines.h"
#include "link/ExchangeTimes.h"
#include "link/LineGate.h"
#include "link/LineSend.h"
#include "link/OwedRound.h"
#include "link/OwedTimer.h"
#include "link/PlainSettings.h"
#include "link/PollingDrain.h"
#include "link/PollingPause.h"
#include "link/ReplyLedger.h"
#include "link/ReplyRead.h"
#include "link/PollingTick.h"
#include "link/SettingVerify.h"
#include "link/SettingsOwed.h"
#include "link/SetupCheck.h"
#include "link/SetupWatch.h"
#include "link/StepTimerTick.h"
#include "link/TickOrder.h"
#include "link/TypedLines.h"
#include "tests/support/CheckedBuild.h"

namespace {

using namespace ExchangeTimes;
using TAsker = TReplyLedger::TAsker;

const AnsiString Ident = "ZVE,V2.03,ZV25110042,";

// What the ledger is held to.
constexpr size_t MaxOwedEntries = 8;
constexpr int MaxSettleMarkers = 4;
constexpr int MaxSettleReadings = 2; // the new reading and one asked again
// An idle program's looks are leapt over this many at a time (see Advance).
constexpr std::uint64_t LeapTicks = 10;
constexpr std::uint64_t EventMs = 10;
constexpr std::uint64_t WaitMs = 300;
constexpr std::uint64_t SilenceEventMs = 1500;
constexpr std::uint64_t LongSilenceMs = 20000;
constexpr std::uint64_t CutLineMs = 35000;
// The default depth of the search: a few seconds on a quiet machine; one less in a checked
// build, which runs it several times slower (a tenth of the sequences).
constexpr int DefaultDepth = kCheckedBuild ? 5 : 6;

// One event of a sequence.
enum TEvent : char {
    AskReading = 'R',   // a polling tick: a reading is asked, if the program would
    SetFrequency = 'F', // a setting with its read-back (FREQ?) starts; readings owed are no longer wanted
    SetLevel = 'V',     // ... (VOLT?)
    GiveUp = 'G',       // time passes until the read-back's try is given up; the next try goes out
    Type = 'Y',         // the user sends FREQ? from the terminal strip
    TypeIgnored = 'I',  // ... a query the instrument ignores
    Deliver = 'D',      // the instrument's next reply comes whole (once the link's delay passed)
    Lose = 'L',         // ... is lost
    Cut = 'C',          // ... comes cut short, without its line end
    Garble = 'X',       // ... comes with its start overwritten
    Double = 'W',       // ... comes twice
    Unasked = 'U',      // a pair of limits nobody asked for comes
    Wait = 'T',         // 300 ms pass
    Silence = 'S',      // 1.5 s pass
    LongSilence = 'Z',  // 20 s pass
    CutLine = 'K',      // for 35 s nothing reaches the instrument and nothing comes back
    Stray = 'B',        // a lone CR comes (the end of a reply that ends LF CR, a byte as a cable goes)
    IgnoreLevel = 'N',  // from now on the instrument takes the level but ignores its read-back
    SwitchOffOn = 'O',  // the instrument is off for 2 s (nothing crosses) and back at its defaults
    DropLine = 'J',     // the next TRIG or setting line is lost alone (a dropout too short to see)
    SetLimits = 'P',    // the user types the comparator's limits: a line without a read-back
};
const char AllEvents[] = "RFVGYIDLCXWUTSZKBNOJP";

// IgnoredCheck: the marker behind a setting's tries that nothing answered, which tells an instrument
// that ignores the read-back from a silent one. Trigger: a run step's TRIG.
// ResultQuery: whether the instrument still holds the connection's result mode (it does not
// once switched off and on); ResultSetting: that mode set again.
// Limits: the comparator's limits, a setting line without a read-back.
enum TKind : unsigned char { Reading, FreqBack, LevelBack, Typed, Ignored, Marker, IgnoredCheck, Trigger, ResultQuery,
                             ResultSetting, Limits };
struct TQueryText {
    const char* Line; // as the program names it to its line's way out
    const char* Label;
};
// A read-back's line is its setting's (Settings).
const TQueryText Queries[] = {
    {"FETC:IMP?", "reading"},       {nullptr, "FREQ? read-back"},
    {nullptr, "VOLT? read-back"},   {"FREQ?", "typed FREQ?"},
    {"SYST:FOO?", "typed SYST:FOO? (ignored)"}, {"*IDN?", "marker"},
    {nullptr, "check whether the read-back is ignored"}, {"TRIG", "trigger"},
    {"SYST:RES?", "result mode query"}, {"SYST:RES fetch", "result mode"},
    {nullptr, "comparator limits"},
};

// The two settings, each chosen in turn between two values so that one the instrument never
// took shows: its command, read-back and what confirms it.
constexpr int SettingKinds = 2;
const TOwedSetting Settings[SettingKinds][2] = {
    {{"FREQ 1k", "FREQ?", "1k", "frequency"}, {"FREQ 2k", "FREQ?", "2k", "frequency"}},
    {{"VOLT 1", "VOLT?", "1", "level"}, {"VOLT 2", "VOLT?", "2", "level"}},
};

// The comparator's limits, chosen in turn between two pairs; the instrument starts at the first.
const AnsiString LimitLines[2] = {"COMP:SLIM 0.00000,3.00000", "COMP:SLIM 0.00000,5.00000"};

int LimitsOf(const AnsiString& Command)
{
    return Command == LimitLines[1] ? 1 : 0;
}

const TReplyForm& FormOf(TKind K)
{
    static const TReplyForm forms[] = {ReplyFormOf("FETC:IMP?", false), ReplyFormOf("FREQ?", false),
                                       ReplyFormOf("VOLT?", false),     ReplyFormOf("FREQ?", false),
                                       ReplyFormOf("SYST:FOO?", false), ReplyFormOf("*IDN?", false),
                                       ReplyFormOf("FREQ?", false),     ReplyFormOf("FUNC?", false),
                                       ReplyFormOf("SYST:RES?", false), ReplyFormOf("*IDN?", false),
                                       ReplyFormOf("*IDN?", false)};
    return forms[K];
}

bool IsReadBack(TKind K)
{
    return K == FreqBack || K == LevelBack;
}

bool IsUsers(TKind K)
{
    return K == Typed || K == Ignored;
}

// The setting a read-back reads, 0 (frequency) or 1 (level).
int SettingOf(TKind K)
{
    return K == FreqBack ? 0 : 1;
}

// The value a setting's command carries.
int ValueOf(const TOwedSetting& S)
{
    const int s = S.Query == "FREQ?" ? 0 : 1;
    return S.Command == Settings[s][0].Command ? 0 : 1;
}

// The link: the delay of each reply, the line's rate (0: characters take no time), and how long
// the instrument takes to measure a reading.
struct TLink {
    std::uint64_t DelayMs = 0;
    int Baud = 0;
    std::uint64_t ReadingServiceMs = 0;
    // A list run under the bus trigger: each step's reading is triggered by its TRIG, and a
    // fetch answers the reading last triggered. Else the display polls, each fetch measured.
    bool Run = false;
};

// The program's read of a reply (ReadReply, or a TRIG's proof), and when it looks next.
struct TReplyWait {
    std::optional<TReplyRead> Read;
    std::uint64_t LookAt = 0;
};

// One query the program wrote (or a marker), in the order the instrument answers them.
struct TAsk {
    TKind Kind;
    TReplyLedger::TId Id = 0;
    int PrevTry = -1;     // the try of the same setting's read-back right before this one, nothing between
    bool Waiting = false; // its asker waits for it
    bool GivenUp = false;
    bool GotOwn = false;  // handed its own reply (or its earlier try's)
    std::uint64_t SentAt = 0;
    int Handed = 0;       // how often its reply was handed to an asker that takes it
    int Run = -1;         // markers: the run of markers sent one after another it went out in
    int Value = 0;        // a read-back: the value its setting carries
    AnsiString Unchosen;  // a reading: a setting the instrument held, as it took it, that the program had not chosen
    int Step = -1;        // a run's reading: the step whose TRIG the instrument measured it for (-1: none)
    bool Fetch = false;   // a result mode query: the instrument held the connection's mode
    int Silences = 0;     // a reading: the silences that had ended as it was asked
    int SettingLines = 0; // a reading: the lines that set something or triggered, written before it
};

// A reply on its way, and where a piece of a line came from.
struct TOutput {
    int Ask;
    std::uint64_t ArrivesAt;
};
struct TPiece {
    int Ask; // -1: unasked
    bool Whole;
    bool Copy;
    bool Garbled;
};

struct TWorld {
    TReplyLedger Ledger;
    TLink Link;
    std::vector<TAsk> Asks;
    std::deque<TOutput> Pending;
    std::vector<TPiece> Line; // the pieces of the line under way
    AnsiString LineText;
    std::uint64_t Now = 1000;
    std::uint64_t InstrumentFreeAt = 0;
    int MarkersSent = 0;
    int UnaskedSent = 0;
    int IgnoredSent = 0;
    int TypedSent = 0;
    int LastReading = -1;
    long Actions = 0;      // what happened; an event that adds none changed nothing
    bool Faults = false;   // a reply was lost, cut, garbled, doubled or unasked, or a query ignored
    bool Silenced = false; // a silence passed
    int SettingLines = 0;  // the lines written that set something or triggered
    bool EverShifted = false; // a misfiling of those the top names happened
    bool Shifted = false;  // a copy was taken for the next query's reply (see the top)
    // Each run of markers sent one after another until one of them is answered: its answers
    // that came, and its last marker.
    struct TRun {
        int Markers = 0;
        int ForStrays = 0; // sent for an answer the ledger took for a stray
        int Answers = 0;
        int Last = -1;
    };
    std::vector<TRun> Runs;
    // A setting's tries, decided by the program's own TSettingTries; around them, whether they
    // are under way, what they read back, whether they are owed ones sent again, the current
    // try's ask, and whether the next try is due.
    struct {
        bool Active = false;
        TKind Query = FreqBack;
        bool Resend = false; // owed, sent again (SendOwedSettings)
        int Current = -1;
        bool RetryDue = false;
        std::uint64_t LookFrom = 0; // the current try's read-back is looked at from then on
        TReplyWait Read;
        // Before the tries, the polling paused: what is on its way to a reading is read first;
        // its next read, and the lines handed to the program by then.
        bool Draining = false;
        std::uint64_t DrainReadAt = 0;
        long GivenAtRead = 0;
    } Verify;
    TSettingVerify Tries{TOwedSetting{}, {}, false};
    long Given = 0; // lines the ledger handed to the program
    TOwedRound Round;
    // The order of the program's timers: what waits for the settings owed or the setup check
    // to end.
    TTickOrder Order;
    TSettingsOwed Owed;
    // The line is cut until then: what is written is lost, and so is every reply on its way.
    std::uint64_t CutUntil = 0;
    bool DropNext = false; // the next TRIG or setting line is lost alone
    // The value of each setting the instrument holds, the latest the program chose, and whether
    // that one ended not confirmed with a read-back the instrument sent.
    int Instrument[SettingKinds] = {0, 0};
    int Chosen[SettingKinds] = {0, 0};
    bool Refuted[SettingKinds] = {false, false};
    // The comparator's limits the instrument holds and the latest the program chose; whether
    // the instrument may hold others unseen: the latest was written into a cut line (one pulled
    // before the silence shows takes it), or the instrument was switched off and on since (the
    // program sends limits only as the user types them).
    int InstrumentLimits = 0;
    int ChosenLimits = 0;
    bool LimitsUnseen = false;
    // The owed round's line without a read-back, as the program's own orders it: under way,
    // and the fixed wait after it (until PlainLookFrom).
    TOwedPlainLine PlainOut{TOwedSetting{}, false};
    bool PlainRound = false;
    bool PlainWaits = false;
    std::uint64_t PlainLookFrom = 0;
    // The lines on their way out, the innermost last: a typed line may go out from within
    // another's wait. Typed lines: what the user sent behind markers owed, one line a write.
    struct TWrite {
        TKind Kind = Reading;
        int Value = 0; // a read-back: its setting's value
        TLineSend Send = TLineSend::WaitAlone({}, TAsker::Program);
        bool Alone = false; // a wait alone: a setting's try at the gate, or the marker behind them
    };
    std::vector<TWrite> Writes;
    TTypedLines TypedWaiting;
    AnsiString Failure;
    bool Trace = false;
    bool GroupOwed = false;           // a marker went out since the order was last settled
    std::uint64_t StrayTakenAt = 0;
    // The instrument ignores the level's read-back (it takes the level all the same).
    bool IgnoresLevel = false;
    // A run (Link.Run): the step under way, its reading's wait as the program keeps it, whether
    // a reply came to the last fetch, and the steps left unmeasured. The instrument: the step
    // and the settings of the reading it last triggered.
    int Step = 0;
    TReadingWait RunWait;
    bool ReplyReady = true;
    // The polling's timer and the step timer run.
    bool Polling = true;
    bool StepTimerOn = false;
    int Unmeasured = 0;
    int TriggeredStep = -1;
    AnsiString TriggeredUnchosen;
    std::uint64_t MeasuredAt = 0;
    // The instrument holds the connection's result mode; it was switched off and on, and the
    // silences that had ended then (an instrument back before anything went unanswered cannot
    // be told from one never gone: its readings are not held against the program).
    bool ResultFetch = true;
    bool SwitchedOffOn = false;
    int SilencesAtOffOn = 0;
    // The program: whether the setup is asked before the next reading, the result mode query
    // under way (-2: waiting to go out), and the settings it sends again after it.
    TSetupWatch Watch;
    int CheckAsk = -1;
    std::vector<TOwedSetting> SetupQueue;
    // The step's TRIG whose line's query is awaited: its answer shows the TRIG arrived; its
    // line's way out, and when the query is first looked at. The same for the setup check's query.
    int TriggerAsk = -1;
    TLineSend TriggerOut = TLineSend::Line("TRIG", false);
    TReplyWait TriggerRead;
    TReplyWait CheckRead;
    std::uint64_t SetupLookFrom = 0;
    bool SetupWaits = false;
    bool SettingUp = false;

    // The connection: the identification asked and answered, over the link as it is.
    explicit TWorld(const TLink& L) : Link(L)
    {
        Ledger.SetBaud(L.Baud);
        const auto id = NoteAskedLines(Ledger, RunWait, LineOf(Marker), TAsker::Program, Now, Facts()).Ids.front();
        Now += L.DelayMs + (L.Baud > 0 ? (Ident.size() + 1) * 10000 / static_cast<unsigned>(L.Baud) : 0);
        Ledger.Take(Ident + "\n", Now);
        AnsiString line;
        Ledger.TakeAnswer(id, line);
        Ledger.SetIdentification(line);
        Now += EventMs;
        InstrumentFreeAt = Now;
        if (L.Run)
            TriggerStep();
    }

    // Text: what to show, made only when the sequence is traced.
    template <class TText>
    void Log(TText&& Text) const
    {
        if (Trace)
            std::printf("  %7llu %s\n", static_cast<unsigned long long>(Now), AnsiString(Text()).c_str());
    }

    void Fail(const AnsiString& Why)
    {
        if (Failure.empty())
            Failure = "at " + std::to_string(Now) + " ms: " + Why;
        Log([&] { return "FAIL " + Why; });
    }

    AnsiString Describe(int K) const
    {
        return K < 0 ? AnsiString("an unasked line") : "#" + std::to_string(K) + " " + Queries[Asks[static_cast<size_t>(K)].Kind].Label;
    }

    AnsiString ReplyOf(int K) const
    {
        const TKind kind = Asks[static_cast<size_t>(K)].Kind;
        if (kind == Marker)
            return Ident;
        if (kind == ResultQuery)
            return Asks[static_cast<size_t>(K)].Fetch ? "FETCH" : "REAL";
        if (kind == Trigger)
            return "CPD";
        const AnsiString n = "+" + std::to_string(K + 1);
        return kind == Reading ? n + ".00000e-07,+1.00000e+00,+0.00000e+00,+0.00000e+00" : n + ".00000e+03";
    }

    // The line of a query the user types.
    static AnsiString LineOf(TKind K) { return AnsiString(Queries[K].Line) + "\n"; }

    bool ProgramFree() const
    {
        return !Verify.Active && Writes.empty() && CheckAsk == -1 && TriggerAsk == -1 && !SetupWaits && !PlainRound;
    }

    // The instrument takes the line and queues the reply (none for an ignored query), unless the
    // line is cut.
    int Send(TKind Kind, TReplyLedger::TId Id, int Value = 0)
    {
        const int k = static_cast<int>(Asks.size());
        TAsk ask{};
        ask.Kind = Kind;
        ask.Id = Id;
        ask.SentAt = Now;
        ask.Value = Value;
        Asks.push_back(ask);
        if (Kind == Marker) {
            const bool joins = k > 0 && Asks[static_cast<size_t>(k - 1)].Kind == Marker && Runs.back().Answers == 0;
            if (!joins)
                Runs.emplace_back();
            Runs.back().Last = k;
            Runs.back().ForStrays += StrayTakenAt == Now ? 1 : 0;
            ++Runs.back().Markers;
            Asks.back().Run = static_cast<int>(Runs.size()) - 1;
        }
        ++Actions;
        Log([&] { return AnsiString(Kind == Marker ? "marker " : "asked ") + Describe(k); });
        const bool dropped = DropNext && (Kind == Trigger || IsReadBack(Kind)) && Now >= CutUntil;
        if (Now < CutUntil || dropped) {
            Log([&] { return dropped ? "  lost alone on the line" : "  lost on the cut line"; });
            LimitsUnseen = LimitsUnseen || (Kind == Limits && Value == ChosenLimits);
            DropNext = DropNext && !dropped;
            return k;
        }
        if (IsReadBack(Kind))
            Instrument[SettingOf(Kind)] = Value;
        if (Kind == Limits) {
            InstrumentLimits = Value;
            LimitsUnseen = LimitsUnseen && Value != ChosenLimits;
            return k;
        }
        if (Kind == ResultSetting) {
            ResultFetch = true;
            return k;
        }
        Asks.back().Fetch = ResultFetch;
        if (Kind == Trigger) {
            // Measured now, under what the instrument holds; fetched later. The query on its
            // line is answered once it measured.
            TriggeredStep = Value;
            MeasuredAt = Now + Link.ReadingServiceMs;
            TriggeredUnchosen = UnchosenNow();
        }
        if (Kind == Reading) {
            Asks.back().Unchosen = Link.Run ? TriggeredUnchosen : UnchosenNow();
            Asks.back().Step = TriggeredStep;
        }
        if (Kind == LevelBack && IgnoresLevel) {
            ++IgnoredSent;
            return k;
        }
        if (Kind == Ignored)
            return k;
        // Under the bus trigger the reading is measured from its TRIG on.
        const std::uint64_t measured = Kind == Trigger ? MeasuredAt
            : Kind != Reading                          ? Now
            : Link.Run                                 ? std::max(Now, MeasuredAt)
                                                       : Now + Link.ReadingServiceMs;
        const std::uint64_t start = std::max(measured, InstrumentFreeAt);
        const std::uint64_t chars = Link.Baud > 0 ? (ReplyOf(k).size() + 1) * 10000 / static_cast<unsigned>(Link.Baud) : 0;
        InstrumentFreeAt = start + chars;
        Pending.push_back({k, start + chars + Link.DelayMs});
        return k;
    }

    // A setting the instrument holds, as it took it, that the program had not chosen; empty
    // when none (one the program named not confirmed is no such setting).
    AnsiString UnchosenNow() const
    {
        for (int s = 0; s < SettingKinds; ++s)
            if (Instrument[s] != Chosen[s] && !Refuted[s])
                return Settings[s][Instrument[s]].Command + " while the program had chosen " + Settings[s][Chosen[s]].Command;
        return {};
    }

    // The program's gate, over its ledger and settings owed; its markers go to the instrument.
    TLineGate Gate()
    {
        return TLineGate(Ledger, Owed, [this](const AnsiString&) {
            GroupOwed = true;
            ++MarkersSent;
            Send(Marker, 0);
            return true;
        });
    }

    // EnsureOrderKnown: a marker when one is due before Next.
    void Look(const AnsiString& Next = {}, TAsker Asker = TAsker::Program)
    {
        Gate().EnsureOrderKnown(Now, Next, Asker);
    }

    // SendLine of Command (readings, the TRIG, the setup check's lines), step by step as the
    // program's own TLineSend orders it.
    void StartWrite(TKind K, const AnsiString& Command, int Value = 0)
    {
        ++Actions;
        Writes.push_back({K, Value, TLineSend::Line(Command, false)});
        Look();
        SendGoesOn();
    }

    // The fixed wait after a line went out (none after a fetch), as its own order has it.
    static std::uint64_t WaitAfter(TLineSend& Send)
    {
        const TLineSend::TStep s = Send.Step();
        return s.Do == TLineSend::TDo::Wait ? s.Ms : 0;
    }

    // WritePort of what the user typed.
    void StartTyped(TKind K)
    {
        ++Actions;
        Writes.push_back({K, 0, TLineSend::Plain(LineOf(K), TAsker::Terminal)});
        SendGoesOn();
    }

    // The typed lines waiting go out one at a time once the gate lets them (SendTypedWaiting).
    void SendTypedWaiting()
    {
        TLineGate gate = Gate();
        const AnsiString line = TypedWaiting.Next(gate, Now);
        if (!line.empty())
            StartTyped(line == LineOf(Typed) ? Typed : Ignored);
    }

    static AnsiString FirstLine(const AnsiString& Text) { return Text.substr(0, Text.find('\n')); }

    // The innermost line goes on, step by step as the program's own TLineSend orders it: a
    // hold that waits goes on at the program's next look at the port.
    void SendGoesOn()
    {
        const size_t depth = Writes.size();
        for (;;) {
            TWrite& w = Writes.back();
            const TLineSend::TStep s = w.Send.Step();
            switch (s.Do) {
            case TLineSend::TDo::Look: w.Send.Looked(Gate().Look(s.Text, s.Asker, Now)); continue;
            // A write under way never finds settings owed: they change only as a setting's tries
            // end, and none end within a write.
            case TLineSend::TDo::SendOwed: return Fail("settings owed found by a write under way: not modelled");
            case TLineSend::TDo::Hold:
                if (s.Ms > 0)
                    return;
                Log([&] { return "held: " + FirstLine(s.Text) + " waits"; });
                continue;
            case TLineSend::TDo::Read:
                Look();
                SendTypedWaiting();
                if (Writes.size() != depth)
                    return;
                continue;
            case TLineSend::TDo::Trigger:
                RunWait.TriggeredNow(Now);
                ReplyReady = true;
                continue;
            case TLineSend::TDo::Write: {
                TWrite done = w;
                Writes.pop_back();
                done.Send.Wrote(true);
                return Written(done, s.Text, s.Asker);
            }
            case TLineSend::TDo::End: return Ended();
            default: return Fail("a line's step out of order");
            }
        }
    }

    // The innermost line's way ended without a write: a wait alone that lets its line go, or
    // a line refused.
    void Ended()
    {
        TWrite done = Writes.back();
        Writes.pop_back();
        if (done.Send.Went()) {
            // The setting's try, or the read-back's query behind the marker, may go.
            Tries.Waited(true, Gate());
            return VerifyGoesOn();
        }
        ++Actions;
        Log([&] { return "refused: " + AnsiString(Queries[done.Kind].Label); });
        if (done.Kind == Limits && PlainRound) {
            PlainOut.Wrote(false);
            PlainGoesOn();
        } else if (done.Kind == Limits) {
            TLineGate gate = Gate();
            if (PlainSettingOwedUnwritten(gate, LimitLines[done.Value], false, true))
                LimitsOwed();
        } else if (IsReadBack(done.Kind) || done.Kind == IgnoredCheck) {
            // The setting's tries end.
            if (done.Alone)
                Tries.Waited(false, Gate());
            else
                Tries.Wrote(false);
            VerifyGoesOn();
        } else if (done.Kind == ResultQuery) {
            CheckAsk = -1;
            FollowOrder(Order.Next(View()));
        } else if (done.Kind == ResultSetting) {
            ContinueSetup();
        } else if (done.Kind == Trigger) {
            TriggerOut = done.Send;
            FollowOrder(Order.Next(View(), {{}, TriggerOut.Written(), TriggerOut.Arrived()}));
        }
    }

    // A setting went out: the program's readings still owed answer nothing asked from now on.
    void ReadingsNoLongerWanted()
    {
        for (TAsk& a : Asks)
            if (a.Kind == Reading)
                a.Waiting = false;
    }

    // What the window knows as a line goes out.
    TAskedFacts Facts() const
    {
        TAskedFacts f;
        f.RunPolled = Link.Run;
        f.MeasuringMs = Link.ReadingServiceMs;
        return f;
    }

    // Text went out by Asker: the ledger and the run's reading wait are told what it asks, as
    // the program tells them; the model keeps its asks beside them.
    void Written(TWrite& W, const AnsiString& Text, TAsker Asker)
    {
        const TKind K = W.Kind;
        const TAskedLines asked = NoteAskedLines(Ledger, RunWait, Text, Asker, Now, Facts());
        if (asked.ReadingsUnwanted)
            ReadingsNoLongerWanted();
        if (asked.Ids.size() != (K == ResultSetting || K == Limits ? 0u : 1u))
            return Fail("a line of " + std::to_string(asked.Ids.size()) + " queries: not modelled");
        const TReplyLedger::TId id = asked.Ids.empty() ? 0 : asked.Ids.front();
        SettingLines += K == Trigger || IsReadBack(K) || K == ResultSetting || K == Limits ? 1 : 0;
        if (K == Limits) {
            Send(K, 0, W.Value);
            if (PlainRound) {
                PlainOut.Wrote(true);
                PlainGoesOn();
            }
        } else if (K == Reading) {
            LastReading = Send(K, id);
            Asks.back().Silences = Ledger.SilencesEnded();
            Asks.back().SettingLines = SettingLines;
            Asks.back().Waiting = true;
        } else if (K == Trigger) {
            TriggerAsk = Send(K, id, W.Value);
            Asks.back().Waiting = true;
            TriggerOut = W.Send;
            const std::uint64_t lookFrom = Now + WaitAfter(TriggerOut);
            const TLineSend::TStep prove = TriggerOut.Step();
            if (prove.Do != TLineSend::TDo::Prove)
                return Fail("a TRIG without its query's proof");
            StartRead(TriggerRead, TReplyRead::Proof(Ledger, prove.Text, Link.Run), lookFrom);
        } else if (K == ResultQuery) {
            CheckAsk = Send(K, id);
            Asks.back().Waiting = true;
            StartRead(CheckRead, TReplyRead::Reply(Ledger, Queries[ResultQuery].Line, Link.Run), Now + WaitAfter(W.Send));
        } else if (K == ResultSetting) {
            // The set-up goes on after the line's fixed wait, in which what comes is read.
            Send(K, 0);
            SetupLookFrom = Now + WaitAfter(W.Send);
            SetupWaits = true;
        } else if (IsReadBack(K)) {
            const int prev = Verify.Current;
            const bool retry = prev >= 0 && prev + 1 == static_cast<int>(Asks.size());
            Verify.Current = Send(K, id, W.Value);
            Asks.back().Waiting = true;
            Asks.back().PrevTry = retry ? prev : -1;
            Tries.Wrote(true, Now);
            Verify.LookFrom = Now + WaitAfter(W.Send);
            VerifyGoesOn();
        } else {
            Send(K, id);
            Asks.back().Waiting = true;
            Faults = Faults || K == Ignored;
            IgnoredSent += K == Ignored ? 1 : 0;
            ++TypedSent;
        }
    }

    void GiveUpTry()
    {
        TAsk& c = Asks[static_cast<size_t>(Verify.Current)];
        c.Waiting = false;
        c.GivenUp = true;
        ++Actions;
        Log([&] { return "gave up " + Describe(Verify.Current); });
        Tries.ReadBack(false, false);
        VerifyGoesOn();
    }

    void BeginTries(const TOwedSetting& S, bool Resend)
    {
        Verify.Active = true;
        Verify.Query = S.Query == "FREQ?" ? FreqBack : LevelBack;
        Verify.Resend = Resend;
        Verify.Current = -1;
        Verify.RetryDue = false;
        // The display's polling pauses for them; a run's does not poll on.
        Tries = TSettingVerify(S, {false, false, Link.ReadingServiceMs}, !Link.Run);
        Verify.Draining = Tries.PausesPolling();
        Verify.DrainReadAt = Now;
        Verify.GivenAtRead = Given;
        VerifyGoesOn();
    }

    // The polling's pause before the tries goes on at each look.
    void DrainGoesOn()
    {
        if (Verify.Active && Verify.Draining && Now >= Verify.DrainReadAt)
            VerifyGoesOn();
    }

    // What the setting's confirmation does next, as the program's own orders it: the polling's
    // pause (its reads at the program's looks), then a try (it waits at the gate alone, then its
    // line goes; the wait while the instrument takes it; its read-back, read as the line answers)
    // or, where nothing answered them, the read-back's query waiting at the gate for the marker
    // behind them (nothing is written), or their end.
    void VerifyGoesOn()
    {
        for (;;) {
            const TSettingVerify::TStep s = Tries.Step(!ReplyReady, Gate(), Ledger);
            switch (s.Do) {
            case TSettingVerify::TDo::PausePolling: continue;
            case TSettingVerify::TDo::Pause: Verify.DrainReadAt = Now + s.Ms; return;
            case TSettingVerify::TDo::ReadDrain:
                Tries.Drained(Given != Verify.GivenAtRead);
                Verify.GivenAtRead = Given;
                continue;
            case TSettingVerify::TDo::PollingPaused:
                Verify.Draining = false;
                ReplyReady = false;
                ++Actions;
                Log([&] { return AnsiString("the polling paused"); });
                continue;
            case TSettingVerify::TDo::Wait:
                ++Actions;
                Writes.push_back({s.Marker ? IgnoredCheck : Verify.Query, s.Marker ? 0 : ValueOf(Tries.Tries().Setting()),
                                  TLineSend::WaitAlone(s.Line, TAsker::Program), true});
                if (!s.Marker)
                    Look();
                return SendGoesOn();
            case TSettingVerify::TDo::Retry: continue;
            case TSettingVerify::TDo::Write:
                if (s.Line.find(";:") == AnsiString::npos)
                    return Fail("a read-back on a line of its own: not modelled");
                Writes.push_back({Verify.Query, ValueOf(Tries.Tries().Setting()), TLineSend::Line(s.Line, false)});
                return SendGoesOn();
            case TSettingVerify::TDo::Settle: Verify.LookFrom += s.Ms; continue;
            case TSettingVerify::TDo::Read:
                return StartRead(Verify.Read, TReplyRead::Reply(Ledger, s.Line, Link.Run), Verify.LookFrom);
            case TSettingVerify::TDo::End: return EndVerify();
            }
        }
    }

    // The tries ended: the gate tells whether the setting stays owed.
    void EndVerify()
    {
        Verify.Active = false;
        const TOwedSetting setting = Tries.Tries().Setting();
        TLineGate gate = Gate();
        const bool owed = Tries.End(gate, Ledger);
        const bool confirmed = Tries.Tries().Confirmed();
        const bool ignored = Tries.Tries().Ignored();
        if (owed)
            ReadingsNoLongerWanted();
        // The polling paused for them goes on as if a reply had come.
        if (TPollingPause::ResumesAfterTries(Tries.PausesPolling(), true))
            ReplyReady = true;
        const int s = SettingOf(Verify.Query);
        // Named not confirmed: the user is told the instrument may hold another value.
        if (ValueOf(setting) == Chosen[s])
            Refuted[s] = !confirmed && !owed && (Tries.Tries().Replied() || ignored);
        ++Actions;
        Log([&] {
            return setting.Command + (confirmed ? " confirmed" : owed ? " owed" : " not confirmed") +
                (Tries.Tries().Replied() ? "" : ignored ? ", its read-back ignored" : ", no read-back came") +
                (Tries.Tries().WasRefused() ? ", refused" : "");
        });
        if (!Verify.Resend)
            return ContinueSetup();
        OwedRoundGoesOn();
    }

    // SendOwedSettings: the settings owed go out again, confirmed, as the program's round
    // names them; then what waited for them goes on.
    void SendOwedSettings()
    {
        Round = TOwedRound();
        OwedRoundGoesOn();
    }

    void OwedRoundGoesOn()
    {
        TOwedSetting next;
        if (!Round.Next(Gate(), next))
            return FollowOrder(Order.Next(View()));
        if (next.Query.empty())
            return BeginPlainLine(next);
        BeginTries(next, true);
    }

    // WriteSettingLine of the limits chosen: owed instead, or written straight and owed when
    // the write is refused, as the program's own rules decide.
    void WriteLimits()
    {
        const AnsiString line = LimitLines[ChosenLimits];
        TLineGate gate = Gate();
        if (PlainSettingOwedInstead(gate, line, true, Now))
            return LimitsOwed();
        Writes.push_back({Limits, ChosenLimits, TLineSend::Plain(line + "\n", TAsker::Program)});
        SendGoesOn();
    }

    // The limits are owed now: readings owed are no longer wanted.
    void LimitsOwed()
    {
        ReadingsNoLongerWanted();
        ++Actions;
        Log([&] { return AnsiString("the limits owed"); });
    }

    // The round's line without a read-back goes out its own way.
    void BeginPlainLine(const TOwedSetting& S)
    {
        PlainRound = true;
        PlainOut = TOwedPlainLine(S, false);
        PlainGoesOn();
    }

    // What the round's line without a read-back does next, as the program's own orders it:
    // its write (held or refused by its own wait at the gate), owed no more, the fixed wait after
    // it; then the round goes on.
    void PlainGoesOn()
    {
        for (;;) {
            const TOwedPlainLine::TStep s = PlainOut.Step(Owed);
            switch (s.Do) {
            case TOwedPlainLine::TDo::Write:
                ++Actions;
                Writes.push_back({Limits, LimitsOf(FirstLine(s.Text)), TLineSend::Plain(s.Text, TAsker::Program)});
                return SendGoesOn();
            case TOwedPlainLine::TDo::Out:
                ++Actions;
                Log([&] { return AnsiString("the limits owed no more"); });
                continue;
            case TOwedPlainLine::TDo::Pause:
                PlainWaits = true;
                PlainLookFrom = Now + s.Ms;
                return;
            case TOwedPlainLine::TDo::End:
                PlainRound = false;
                return OwedRoundGoesOn();
            }
        }
    }

    // What the program's timers look at, as the window hands it.
    TTickView View()
    {
        TTickView v{RunWait, Ledger, Gate(), Watch};
        v.Now = Now;
        v.ReplyReady = ReplyReady;
        v.Running = v.OnRunPage = v.RunPolled = Link.Run;
        v.Measuring = v.PowerOn = true;
        v.OwedEmpty = Owed.Empty();
        v.ServiceMs = RunWait.ReadingServiceMs(Link.Run, Link.ReadingServiceMs, Now);
        return v;
    }

    // A step of the timers' order, done as the window does it: its I/O, and what it sets (the
    // model keeps no receive buffer and no notice); what waits on the line goes on as the line
    // answers, then Next.
    void FollowOrder(const TTickOrder::TStep& S)
    {
        if (S.ReplyReady)
            ReplyReady = *S.ReplyReady;
        switch (S.Do) {
        case TTickStep::SendOwed: SendOwedSettings(); break;
        case TTickStep::AskSetup:
            ++Actions;
            CheckAsk = -2;
            StartWrite(ResultQuery, Queries[ResultQuery].Line);
            break;
        case TTickStep::SetUpAgain: SetUpAgain(S.SetUp); break;
        case TTickStep::Fetch: StartWrite(Reading, Queries[Reading].Line); break;
        case TTickStep::TriggerAgain:
            ++Actions;
            Log([&] { return "step " + std::to_string(Step) + " triggered again"; });
            break;
        case TTickStep::Trigger: StartTrigger(); break;
        case TTickStep::LeaveUnmeasured: LeaveStepUnmeasured(); break;
        case TTickStep::MeasureAgain:
            RunWait.ReadingDone();
            TriggerStep();
            ++Actions;
            Log([&] { return "step " + std::to_string(Step) + " measured anew"; });
            break;
        default: break;
        }
        if (S.Polling)
            Polling = *S.Polling;
        if (S.StepTimer)
            StepTimerOn = true;
    }

    bool CurrentTryWaits() const
    {
        return Verify.Active && Writes.empty() && Verify.Current >= 0 && Asks[static_cast<size_t>(Verify.Current)].Waiting;
    }

    bool InChain(int K, int J) const
    {
        for (int t = Asks[static_cast<size_t>(K)].PrevTry; t >= 0; t = Asks[static_cast<size_t>(t)].PrevTry)
            if (t == J)
                return true;
        return false;
    }

    // Who waits for J's reply, as it comes now: -1 for nobody.
    int Receiver(int J) const
    {
        const TAsk& a = Asks[static_cast<size_t>(J)];
        if (a.Kind == Marker)
            return -1;
        if (!IsReadBack(a.Kind))
            return a.Waiting ? J : -1;
        if (a.Waiting)
            return J;
        const int c = Verify.Current;
        return Verify.Active && c >= 0 && Asks[static_cast<size_t>(c)].Waiting && InChain(c, J) ? c : -1;
    }

    // What the program does at each look at the port.
    void Program()
    {
        // Within a wait to ask, or at the polling's tick and the port's event (paused with the
        // polling while a setting is read back).
        if (!Writes.empty()) {
            SendGoesOn();
        } else {
            Look();
            if (!Verify.Active && !PlainRound)
                SendTypedWaiting();
            DrainGoesOn();
        }
        // A reading whose wait a marker's answer ended is asked again at the next tick.
        if (LastReading >= 0) {
            TAsk& a = Asks[static_cast<size_t>(LastReading)];
            if (a.Waiting && !Ledger.Owed(a.Id)) {
                a.Waiting = false;
                ++Actions;
                Log([&] { return Describe(LastReading) + " owed no more"; });
            }
        }
        if (Verify.Active && Writes.empty() && Verify.RetryDue) {
            Verify.RetryDue = false;
            VerifyGoesOn();
        }
        // The read-back's read, and the proof of the TRIG on its query's answer.
        if (CurrentTryWaits() && !ReadGoesOn(Verify.Read, Verify.Current))
            GiveUpTry();
        if (TriggerWaits() && !ReadGoesOn(TriggerRead, TriggerAsk))
            TriggerAnswered(false);
        if (SetupWaits && Writes.empty() && Now >= SetupLookFrom) {
            SetupWaits = false;
            ContinueSetup();
        }
        if (PlainWaits && Writes.empty() && Now >= PlainLookFrom) {
            PlainWaits = false;
            PlainGoesOn();
        }
        // The result mode query: no answer leaves the check due.
        if (CheckWaits() && !ReadGoesOn(CheckRead, CheckAsk))
            NoSetupAnswer();
        if (Ledger.OwedEntries() > MaxOwedEntries)
            Fail(std::to_string(Ledger.OwedEntries()) + " entries owed");
    }

    // The program's read of a reply begins: its first look at LookFrom, after the line's fixed
    // waits.
    void StartRead(TReplyWait& W, const TReplyRead& Read, std::uint64_t LookFrom)
    {
        W.Read = Read;
        W.LookAt = LookFrom;
        if (Read.Id() != Asks.back().Id)
            Fail("a read waits for another query's reply: not modelled");
    }

    // The read of K's reply goes on at its looks, as the program's own orders them: false once
    // it ended with nothing. A reply that comes was handed to its ask as the line brought it.
    bool ReadGoesOn(TReplyWait& W, int K)
    {
        if (!W.Read) {
            Fail(Describe(K) + " is waited for without a read");
            return true;
        }
        TLineGate gate = Gate();
        while (Now >= W.LookAt) {
            const TReplyRead::TStep s = W.Read->Step(Ledger, gate, Now);
            switch (s.Do) {
            case TReplyRead::TDo::Read: W.Read->Read({}, true); break;
            case TReplyRead::TDo::Notice: break;
            case TReplyRead::TDo::Sleep: W.LookAt = Now + s.Ms; break;
            case TReplyRead::TDo::Line:
                Fail("the read of " + Describe(K) + " took a reply the line did not hand");
                return true;
            case TReplyRead::TDo::Nothing: W.Read.reset(); return false;
            }
        }
        return true;
    }

    bool TriggerWaits() const
    {
        return TriggerAsk >= 0 && Writes.empty() && Asks[static_cast<size_t>(TriggerAsk)].Waiting;
    }

    void TriggerAnswered(bool Arrived)
    {
        Asks[static_cast<size_t>(TriggerAsk)].Waiting = false;
        TriggerAsk = -1;
        ++Actions;
        Log([&] { return Arrived ? AnsiString("the TRIG arrived") : AnsiString("nothing showed the TRIG arrived"); });
        TriggerOut.Proved(Arrived);
        FollowOrder(Order.Next(View(), {{}, TriggerOut.Written(), TriggerOut.Arrived()}));
    }

    bool CheckWaits() const { return CheckAsk >= 0 && Writes.empty() && Asks[static_cast<size_t>(CheckAsk)].Waiting; }

    void NoSetupAnswer()
    {
        Asks[static_cast<size_t>(CheckAsk)].Waiting = false;
        CheckAsk = -1;
        FollowOrder(Order.Next(View()));
    }

    // The instrument back at its defaults (the setup check's reply differs): the parts the
    // program's order names go out again: the connection's (the result mode), every setting as
    // chosen; a run's page has no line the model holds.
    void SetUpAgain(const TSetUpParts& Parts)
    {
        ++Actions;
        Log([&] { return AnsiString("back at its defaults: set up again"); });
        SwitchedOffOn = false;
        SettingUp = true;
        if (Parts.Settings)
            for (int s = 0; s < SettingKinds; ++s)
                SetupQueue.push_back(Settings[s][Chosen[s]]);
        if (Parts.Connection)
            StartWrite(ResultSetting, Queries[ResultSetting].Line);
        else
            ContinueSetup();
    }

    // The next setting of the set-up, or, the set-up done, what waited for it.
    void ContinueSetup()
    {
        if (!SetupQueue.empty()) {
            const TOwedSetting s = SetupQueue.front();
            SetupQueue.erase(SetupQueue.begin());
            return BeginTries(s, false);
        }
        if (!std::exchange(SettingUp, false))
            return;
        FollowOrder(Order.Next(View()));
    }

    // A reading measured under the instrument's defaults that nothing could have told.
    bool DefaultsUnseen() const { return SwitchedOffOn && Ledger.SilencesEnded() + Ledger.IdlesEnded() == SilencesAtOffOn; }

    void Advance(std::uint64_t Ms)
    {
        const std::uint64_t end = Now + Ms;
        while (Now < end && Failure.empty()) {
            // While the program only looks, nothing but a marker can happen, and once due one
            // stays due: the looks before it change nothing and are leapt over.
            const std::uint64_t leap = std::min(end, Now + LeapTicks * PollingTickMs);
            const bool idle = Writes.empty() && !TypedWaiting.Waiting() && !Verify.RetryDue && !Verify.Draining && !CurrentTryWaits() &&
                !CheckWaits() && !TriggerWaits() && !SetupWaits && !PlainWaits && Owed.Empty();
            Now = idle && !Ledger.MarkerDue(leap) ? leap : std::min(end, Now + PollingTickMs);
            Program();
            // The owed settings' timer ticks as time passes, whatever polls.
            if (Failure.empty() && ProgramFree())
                OwedTimerTicks();
        }
    }

    void Judge(int K, const AnsiString& Text, const std::vector<TPiece>& Pieces)
    {
        if (Shifted)
            return;
        const TAsk& a = Asks[static_cast<size_t>(K)];
        const bool clean = Pieces.size() == 1 && Pieces[0].Whole && !Pieces[0].Garbled && Pieces[0].Ask >= 0;
        if (!clean) {
            for (const TPiece& p : Pieces)
                if (IsUsers(a.Kind) && p.Ask != K)
                    return Fail("the user's " + Describe(K) + " was shown a spoilt line of " + Describe(p.Ask));
            return; // spoilt: the program drops it
        }
        const int j = Pieces[0].Ask;
        if (Asks[static_cast<size_t>(j)].Kind == Marker)
            return Fail("an identification was handed to " + Describe(K));
        if (j == K || InChain(K, j)) {
            if (++Asks[static_cast<size_t>(j)].Handed > 1)
                Fail("the reply of " + Describe(j) + " was handed twice");
            return;
        }
        if (!FormOf(a.Kind).Fits(Text) && !IsUsers(a.Kind))
            return; // spoilt for it
        Fail("the reply of " + Describe(j) + " was handed to " + Describe(K));
    }

    // A reading handed to the program was asked after the last line that set something or
    // triggered, and measured under the settings it had chosen last as it asked, or under one
    // whose tries ended not confirmed with a read-back the instrument sent.
    void JudgeSettings(int K, const std::vector<TPiece>& Pieces)
    {
        if (Asks[static_cast<size_t>(K)].Kind == Reading && Asks[static_cast<size_t>(K)].SettingLines != SettingLines)
            return Fail(Describe(K) + " was handed a line after a setting or a trigger went out behind it");
        const bool clean = Pieces.size() == 1 && Pieces[0].Whole && !Pieces[0].Garbled && Pieces[0].Ask >= 0;
        if (Asks[static_cast<size_t>(K)].Kind != Reading || !clean)
            return;
        const TAsk& measured = Asks[static_cast<size_t>(Pieces[0].Ask)];
        if (measured.Kind == Reading && !measured.Unchosen.empty() && DefaultsUnseen())
            Log([&] { return "(measured under the defaults of an instrument switched off and on unseen)"; });
        else if (measured.Kind == Reading && !measured.Unchosen.empty())
            Fail("the reading of " + Describe(Pieces[0].Ask) + " was handed to " + Describe(K) + ", measured under " +
                 measured.Unchosen);
    }

    // K was handed Text, made of Pieces.
    void React(int K, const std::vector<TPiece>& Pieces, const AnsiString& Text)
    {
        TAsk& a = Asks[static_cast<size_t>(K)];
        const bool clean = Pieces.size() == 1 && Pieces[0].Whole && !Pieces[0].Garbled && Pieces[0].Ask >= 0;
        const bool own = clean && (Pieces[0].Ask == K || InChain(K, Pieces[0].Ask));
        a.Waiting = false;
        a.GotOwn = own;
        if (a.Kind == ResultQuery && K == CheckAsk) {
            CheckAsk = -1;
            return FollowOrder(Order.Next(View(), {Text}));
        }
        if (a.Kind == Trigger && K == TriggerAsk)
            return TriggerAnswered(own);
        if (a.Kind == Reading) {
            // Any reply shows that the fetch (in a run, and the trigger before it) reached the
            // instrument.
            ReplyReady = true;
            if (own && Link.Run)
                TakeStepReading(Pieces[0].Ask);
            return;
        }
        if (!IsReadBack(a.Kind) || !Verify.Active || Verify.Current != K)
            return;
        Tries.ReadBack(true, own);
        if (own)
            VerifyGoesOn();
        else
            Verify.RetryDue = true; // the reply differs: sent again
    }

    // A piece of text comes off the line.
    void Come(const AnsiString& Text, const TPiece& Piece)
    {
        AnsiString shown = Text;
        if (!shown.empty() && shown.back() == '\n')
            shown.pop_back();
        Log([&] { return "came " + shown + (Text.back() == '\n' ? "" : " (no line end)"); });
        const bool lineEnd = Text.back() == '\n';
        int expected = -1;
        if (lineEnd && !Faults && !Silenced && Line.empty() && Piece.Ask >= 0 && Piece.Whole && !Piece.Garbled && !Piece.Copy)
            expected = Receiver(Piece.Ask);
        // A copy that comes as the reply of the query sent right after its own would: no ledger
        // can tell it from that reply.
        const size_t next = static_cast<size_t>(Piece.Ask) + 1;
        if (Piece.Copy && Line.empty() && next < Asks.size() && Asks[next].Kind != Marker &&
            FormOf(Asks[next].Kind).Fits(shown) && !Shifted) {
            Shifted = EverShifted = true;
            Log([&] { return "(the copy comes as " + Describe(static_cast<int>(next)) + "'s reply would: no ledger can tell)"; });
        }
        // Markers are answered alike, so the ledger counts a few of a run's answers beyond its
        // first as strays, one for each marker more but those sent for a stray; more of them
        // (copies among them), coming once a query went out behind the run, cannot be told from
        // the answer of a marker sent after that query.
        if (lineEnd && Piece.Ask >= 0 && Asks[static_cast<size_t>(Piece.Ask)].Kind == Marker &&
            Ledger.IsIdentification(LineText + shown)) {
            TRun& run = Runs[static_cast<size_t>(Asks[static_cast<size_t>(Piece.Ask)].Run)];
            const bool behind = std::any_of(Asks.begin() + run.Last + 1, Asks.end(), [](const TAsk& a) { return a.Kind != Marker; });
            if (++run.Answers > std::min(run.Markers - run.ForStrays, QuickSilentMarkers + 1) && behind && !Shifted) {
                Shifted = EverShifted = true;
                Log([&] { return "(a run's answer beyond the strays the ledger counts, behind a query: it cannot tell)"; });
            }
        }
        Line.push_back(Piece);
        LineText += shown;
        const bool groupOwed = GroupOwed;
        const AnsiString given = Ledger.Take(Text, Now);
        Given += given.empty() ? 0 : 1;
        // An identification that leaves the group owed was taken for a stray: the marker sent
        // now stands for it.
        if (Ledger.OwedEntries() == 0)
            GroupOwed = false;
        else if (lineEnd && groupOwed && Ledger.IsIdentification(LineText))
            StrayTakenAt = Now;
        if (!lineEnd)
            return;
        Log([&] { return "  (" + std::to_string(Ledger.OwedEntries()) + " owed, order " + (Ledger.OrderKnown() ? "known" : "unknown") +
            ", delays learned " + std::to_string(Ledger.ReplyDelayMs(false)) + "/" + std::to_string(Ledger.ReplyDelayMs(true)) + " ms)"; });
        std::vector<TPiece> pieces;
        pieces.swap(Line);
        AnsiString line;
        line.swap(LineText);
        AnsiString program, user;
        bool expectedGot = false;
        // Every answer the ledger keeps went to the program or the terminal strip.
        const AnsiString shownToUser = Ledger.TakeTerminalReplies();
        const bool handed = !given.empty() || !shownToUser.empty();
        for (size_t k = 0; handed && k < Asks.size(); ++k) {
            if (Asks[k].Kind == Marker)
                continue;
            AnsiString got;
            while (Ledger.TakeAnswer(Asks[k].Id, got)) {
                const int ki = static_cast<int>(k);
                Log([&] { return "  handed to " + Describe(ki); });
                if (got != line)
                    Fail(Describe(ki) + " was handed " + got + ", not the line that came");
                (IsUsers(Asks[k].Kind) ? user : program) += got + "\n";
                expectedGot = expectedGot || ki == expected;
                Judge(ki, line, pieces);
                JudgeSettings(ki, pieces);
                React(ki, pieces, got);
            }
        }
        if (given != program)
            Fail("the program was given other lines than its queries were handed");
        if (shownToUser != user)
            Fail("the terminal strip shows other lines than its queries were handed");
        if (expected >= 0 && !expectedGot)
            Fail("the late reply of " + Describe(Piece.Ask) + " was not handed to " + Describe(expected));
        // Once the newest marker's answer settles everything, nothing of the shift is left.
        if (Ledger.IsIdentification(line) && Ledger.OwedEntries() == 0 && Piece.Ask + 1 == static_cast<int>(Asks.size()))
            Shifted = false;
    }

    void Reply(char E)
    {
        if (Pending.empty())
            return;
        // The program's looks until then; the look in the millisecond it comes reads it.
        if (Pending.front().ArrivesAt > Now + 1)
            Advance(Pending.front().ArrivesAt - Now - 1);
        Now = std::max(Now, Pending.front().ArrivesAt);
        if (Pending.empty() || !Failure.empty())
            return;
        const TOutput o = Pending.front();
        Pending.pop_front();
        ++Actions;
        const AnsiString text = ReplyOf(o.Ask);
        Faults = Faults || E != Deliver;
        switch (E) {
        case Deliver: Come(text + "\n", {o.Ask, true, false, false}); break;
        case Lose: Log([&] { return "lost the reply of " + Describe(o.Ask); }); break;
        case Cut: Come(text.substr(0, text.size() / 2), {o.Ask, false, false, false}); break;
        case Garble: Come("#?" + text.substr(2) + "\n", {o.Ask, true, false, true}); break;
        case Double:
            Come(text + "\n", {o.Ask, true, false, false});
            Come(text + "\n", {o.Ask, true, true, false});
            break;
        default: break;
        }
    }

    // The step's reading J came: it must be the one the instrument measured for this step's
    // TRIG. The next step is triggered.
    void TakeStepReading(int J)
    {
        const int measured = Asks[static_cast<size_t>(J)].Step;
        if (measured != Step && DefaultsUnseen())
            Log([&] { return "(the instrument was switched off and on unseen)"; });
        else if (measured != Step)
            Fail("step " + std::to_string(Step) + " was handed the reading of " + Describe(J) + ", measured " +
                 (measured < 0 ? AnsiString("before any TRIG") : "for step " + std::to_string(measured)));
        NextStep();
    }

    void NextStep()
    {
        ++Step;
        RunWait.ReadingDone();
        TriggerStep();
        ++Actions;
        Log([&] { return "step " + std::to_string(Step) + " begins"; });
    }

    // The step's TRIG is owed at once: nothing is fetched before it (TriggerStepAfter).
    void TriggerStep()
    {
        RunWait.TriggerAfter(Now, 0);
        Polling = false;
        StepTimerOn = true;
    }

    // The step timer sends the step's TRIG.
    void StartTrigger() { StartWrite(Trigger, Queries[Trigger].Line, Step); }

    void LeaveStepUnmeasured()
    {
        Ledger.ReadingsNoLongerWanted();
        ReadingsNoLongerWanted();
        ++Unmeasured;
        Log([&] { return "step " + std::to_string(Step) + " left unmeasured"; });
        NextStep();
    }

    // In a run the step timer with the step's TRIG owed, else the polling tick where its timer
    // runs, as the program's own order has them.
    void AskReadingNow()
    {
        if (!ProgramFree())
            return;
        if (Link.Run && StepTimerOn && RunWait.TriggerOwed)
            return StepTimerTicks();
        const AnsiString fetch = Queries[Reading].Line;
        if (Polling)
            FollowOrder(Link.Run ? Order.RunTick(View(), fetch) : Order.DisplayTick(View(), fetch));
    }

    // The step timer, as the program's own tick decides; the run goes on, nobody presses
    // anything, and the step's TRIG is due at once.
    void StepTimerTicks()
    {
        TStepTimerTick tick;
        TStepTimerView view{RunWait};
        view.Now = Now;
        view.RepliesOwed = Ledger.ReadingOwed();
        view.Running = true;
        if (tick.Tick(view) == TStepTimerDo::Hold)
            return;
        // Past its hold the timer stops; the trigger's step starts it again where it must.
        StepTimerOn = false;
        if (tick.InputTaken(view, true) == TStepTimerDo::Trigger)
            FollowOrder(Order.StepTrigger(View()));
    }

    // The owed settings' timer, whatever polls; it never ticks within the program's own
    // exchange (ProgramFree), nor within its own round.
    void OwedTimerTicks()
    {
        TOwedTimerView view;
        view.OwedEmpty = Owed.Empty();
        view.VerifyBusy = Verify.Active;
        if (OwedTimerTick(view) == TOwedTimerDo::Tick)
            FollowOrder(Order.OwedTick(View()));
    }

    // False when E changed nothing.
    bool Apply(char E)
    {
        const long before = Actions;
        Now += EventMs;
        if (Trace)
            std::printf("%c\n", E);
        switch (E) {
        case AskReading:
            // The polling tick: MayGoOut, SendTypedWaiting, then a reading if one may be asked,
            // the settings owed sent first at the gate.
            Look();
            if (ProgramFree())
                SendTypedWaiting();
            if (ProgramFree())
                AskReadingNow();
            break;
        case SetFrequency:
        case SetLevel:
            if (ProgramFree()) {
                const int s = E == SetFrequency ? 0 : 1;
                Chosen[s] = 1 - Chosen[s];
                Refuted[s] = false;
                ++Actions;
                BeginTries(Settings[s][Chosen[s]], false);
            }
            break;
        case SetLimits:
            if (ProgramFree()) {
                ChosenLimits = 1 - ChosenLimits;
                LimitsUnseen = false;
                ++Actions;
                WriteLimits();
            }
            break;
        case GiveUp: {
            const int c = Verify.Current;
            const int check = CheckAsk;
            const int trigger = TriggerAsk;
            const std::uint64_t until = Now + 600000;
            // A run waits out a silence for the read-back: until a reply comes, if one is on its way.
            while (((CurrentTryWaits() && Verify.Current == c) || (CheckWaits() && CheckAsk == check) ||
                    (TriggerWaits() && TriggerAsk == trigger)) &&
                   Failure.empty() && Now < until &&
                   !(Link.Run && !Pending.empty() && Pending.front().ArrivesAt <= Now)) {
                Now += PollingTickMs;
                Program();
            }
            break;
        }
        case Type:
        case TypeIgnored: {
            if (!ProgramFree())
                break;
            const TKind k = E == Type ? Typed : Ignored;
            // Behind markers owed, or behind lines already waiting, the line waits; the window
            // is not held.
            TLineGate gate = Gate();
            if (!TypedWaiting.Typed(LineOf(k), gate, Now)) {
                ++Actions;
                Log([&] { return AnsiString(Queries[k].Line) + " waits to go out"; });
            } else {
                StartTyped(k);
            }
            break;
        }
        case Unasked:
            if (Now < CutUntil)
                break;
            Faults = true;
            ++Actions;
            Come("+9" + std::to_string(UnaskedSent++) + ".0000e-07,+1.00000e+00\n", {-1, true, false, false});
            break;
        case Wait: ++Actions; Advance(WaitMs); break;
        case Silence:
            ++Actions;
            Silenced = true;
            Advance(SilenceEventMs);
            break;
        case LongSilence:
            ++Actions;
            Silenced = true;
            Advance(LongSilenceMs);
            break;
        case Stray:
            if (Now < CutUntil)
                break;
            Faults = true;
            ++Actions;
            // Before a line it is no part of the line; within one it spoils it.
            if (!Line.empty()) {
                Come("\r", {-1, false, false, false});
            } else {
                Log([&] { return "came a lone CR"; });
                if (!Ledger.Take("\r", Now).empty())
                    Fail("a lone CR was handed as a reply");
            }
            break;
        case SwitchOffOn:
            if (Now < CutUntil)
                break;
            ++Actions;
            Faults = Silenced = true;
            Log([&] { return "the instrument is switched off, and on at its defaults 2 s later"; });
            CutUntil = Now + 2000;
            Pending.erase(std::remove_if(Pending.begin(), Pending.end(), [&](const TOutput& o) { return o.ArrivesAt < CutUntil; }),
                          Pending.end());
            for (int& v : Instrument)
                v = 0;
            InstrumentLimits = 0;
            LimitsUnseen = true;
            ResultFetch = false;
            TriggeredStep = -1;
            TriggeredUnchosen.clear();
            MeasuredAt = 0;
            SwitchedOffOn = true;
            SilencesAtOffOn = Ledger.SilencesEnded() + Ledger.IdlesEnded();
            break;
        case DropLine:
            if (DropNext)
                break;
            DropNext = Faults = true;
            ++Actions;
            Log([&] { return "the next TRIG or setting line will be lost"; });
            break;
        case IgnoreLevel:
            if (IgnoresLevel)
                break;
            IgnoresLevel = Faults = true;
            ++Actions;
            Log([&] { return "the instrument ignores the level's read-back from now on"; });
            break;
        case CutLine:
            if (Now < CutUntil)
                break;
            ++Actions;
            Faults = Silenced = true;
            CutUntil = Now + CutLineMs;
            Log([&] { return "the line is cut"; });
            Pending.erase(std::remove_if(Pending.begin(), Pending.end(), [&](const TOutput& o) { return o.ArrivesAt < CutUntil; }),
                          Pending.end());
            break;
        default: Reply(E); break;
        }
        if (Failure.empty())
            Program();
        return Actions != before;
    }

    // The instrument answers everything from now on and the program goes on polling: the order
    // is known again and a new reading gets its own reply, at the cost the ledger is held to.
    void Settle()
    {
        int markers = MarkersSent;
        int readings = 0;
        int asked = -1;
        int ignored = IgnoredSent;
        // Each typed query held until now is marked off from what follows it.
        const int typed = TypedSent;
        const std::uint64_t until = Now + 600000;
        CutUntil = std::min(CutUntil, Now);
        DropNext = false;
        size_t seen = Asks.size();
        while (Failure.empty()) {
            // A reading may go out at a tick, or once the settings owed went out before it.
            for (; seen < Asks.size(); ++seen)
                if (Asks[seen].Kind == Reading) {
                    asked = static_cast<int>(seen);
                    ++readings;
                }
            if (Now > until)
                return Fail("the order is not known again after ten minutes");
            if (MarkersSent - markers > 10 * MaxSettleMarkers)
                return Fail("markers keep going out and a new reading gets no reply of its own");
            // A typed query the instrument ignores, held until now, is a fault of its own.
            if (IgnoredSent != ignored) {
                ignored = IgnoredSent;
                markers = MarkersSent;
                readings = 0;
            }
            if (asked >= 0 && !Asks[static_cast<size_t>(asked)].Waiting) {
                if (Asks[static_cast<size_t>(asked)].GotOwn)
                    break;
                asked = -1;
            }
            if (!Pending.empty()) {
                Apply(Deliver);
                continue;
            }
            if (CurrentTryWaits() || CheckWaits() || TriggerWaits()) {
                Apply(GiveUp);
                continue;
            }
            if (asked < 0 && ProgramFree()) {
                const size_t before = Asks.size();
                Apply(AskReading);
                if (!ProgramFree() || std::any_of(Asks.begin() + static_cast<long>(before), Asks.end(),
                                                  [](const TAsk& a) { return a.Kind == Reading; }))
                    continue;
            }
            Advance(PollingTickMs);
        }
        if (!Failure.empty())
            return;
        if (readings > MaxSettleReadings)
            Fail("a new reading got its own reply only as the " + std::to_string(readings) + "th asked");
        if (InstrumentLimits != ChosenLimits && !LimitsUnseen)
            Fail("the instrument holds " + LimitLines[InstrumentLimits] + " while the program had chosen " +
                 LimitLines[ChosenLimits]);
        if (!EverShifted && MarkersSent - markers > MaxSettleMarkers + (TypedSent - typed))
            Fail(std::to_string(MarkersSent - markers) + " markers went out before a new reading got its own reply");
    }
};

AnsiString LinkName(const TLink& L)
{
    return std::to_string(L.DelayMs) + "/" + std::to_string(L.Baud) + "/" + std::to_string(L.ReadingServiceMs) +
        (L.Run ? "/run" : "") + ":";
}

// Checks one sequence; empty when it holds.
AnsiString Check(const std::string& Events, const TLink& Link, bool Trace = false)
{
    TWorld w(Link);
    w.Trace = Trace;
    for (char e : Events) {
        w.Apply(e);
        if (!w.Failure.empty())
            return w.Failure;
    }
    if (Trace)
        std::printf("settle\n");
    w.Settle();
    return w.Failure;
}

// ZV_LEDGER_TRACE=EVENTS (or DELAY/BAUD/SERVICE:EVENTS) shows one sequence as it runs.
bool TraceAsked()
{
    const char* trace = std::getenv("ZV_LEDGER_TRACE");
    if (!trace)
        return false;
    std::string events = trace;
    TLink link;
    const size_t colon = events.find(':');
    if (colon != std::string::npos) {
        unsigned long long delay = 0, service = 0;
        int baud = 0;
        if (std::sscanf(events.c_str(), "%llu/%d/%llu", &delay, &baud, &service) == 3) {
            link.DelayMs = delay;
            link.Baud = baud;
            link.ReadingServiceMs = service;
        }
        link.Run = events.substr(0, colon).find("/run") != std::string::npos;
        events = events.substr(colon + 1);
    }
    const AnsiString failure = Check(events, link, true);
    std::printf("%s%s: %s\n", LinkName(link).c_str(), events.c_str(), failure.empty() ? "holds" : failure.c_str());
    return true;
}

// A failure without its numbers: what kind of failure it is.
std::string KindOf(const AnsiString& Failure)
{
    std::string kind;
    for (char c : Failure.substr(Failure.find(": ") + 2))
        if (c < '0' || c > '9')
            kind += c;
    return kind;
}

struct TSearch {
    TLink Link;
    int Depth = DefaultDepth;
    std::atomic<long> Checked{0};
    std::mutex Lock;
    std::multimap<size_t, std::string> Failed; // the shortest failing sequences: "EVENTS: why"
    size_t Kept = 0;
    struct TKindSeen {
        long Count = 0;
        std::string Shortest;
    };
    std::map<std::string, TKindSeen> Kinds; // each kind of failure, with its shortest sequence
    // So many failing sequences end the search: a ledger that broken need not be timed out.
    static constexpr long EnoughFailures = 1000000;
    std::atomic<long> Failures{0};

    void Record(const std::string& Events, const AnsiString& Why)
    {
        std::lock_guard<std::mutex> lock(Lock);
        ++Failures;
        TKindSeen& kind = Kinds[KindOf(Why)];
        ++kind.Count;
        const std::string shown = Events + ": " + Why;
        if (kind.Shortest.empty() || Events.size() < kind.Shortest.find(':'))
            kind.Shortest = shown;
        Failed.emplace(Events.size(), shown);
        if (Failed.size() > Kept)
            Failed.erase(std::prev(Failed.end()));
    }

    // W after one more event, and settled; a sequence that fails is not continued.
    bool Holds(TWorld& W, const std::string& Events)
    {
        ++Checked;
        if (W.Failure.empty()) {
            TWorld settled = W;
            settled.Settle();
            W.Failure = settled.Failure;
        }
        if (W.Failure.empty())
            return true;
        Record(Events, W.Failure);
        return false;
    }

    // Every continuation of W (the world after Prefix) up to Depth events.
    void Below(const TWorld& W, std::string& Prefix)
    {
        for (const char* e = AllEvents; *e; ++e) {
            TWorld w = W;
            if (!w.Apply(*e))
                continue;
            Prefix.push_back(*e);
            if (Holds(w, Prefix) && static_cast<int>(Prefix.size()) < Depth && Failures < EnoughFailures)
                Below(w, Prefix);
            Prefix.pop_back();
        }
    }

    // Spread over Threads by the first event.
    void Run(int Threads)
    {
        const TWorld start{Link};
        std::atomic<size_t> next{0};
        const auto work = [&] {
            for (size_t i = next++; i + 1 < sizeof AllEvents; i = next++) {
                TWorld w = start;
                if (!w.Apply(AllEvents[i]))
                    continue;
                std::string prefix(1, AllEvents[i]);
                if (Holds(w, prefix) && Depth > 1)
                    Below(w, prefix);
            }
        };
        std::vector<std::thread> threads;
        for (int t = 1; t < Threads; ++t)
            threads.emplace_back(work);
        work();
        for (std::thread& t : threads)
            t.join();
    }
};

// Events leaves out, one at a time, while the same kind of failure stays.
std::string Shortened(std::string Events, const TLink& Link, const std::string& Kind)
{
    for (size_t i = Events.size(); i-- > 0;) {
        std::string shorter = Events;
        shorter.erase(i, 1);
        const AnsiString failure = Check(shorter, Link);
        if (!failure.empty() && KindOf(failure) == Kind)
            Events = shorter;
    }
    return Events;
}

// The search is spread over the machine's cores, four at most.
int DefaultThreads()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

int EnvInt(const char* Name, int Default)
{
    const char* v = std::getenv(Name);
    return v ? std::atoi(v) : Default;
}

// Every short sequence on the display (Run false) or in a list run under the bus trigger.
// ZV_LEDGER_DEPTH=7 checks longer sequences (minutes; ZV_LEDGER_THREADS=N spreads them);
// ZV_LEDGER_SHOW=N lists the N shortest failing ones; ZV_LEDGER_TRACE shows one sequence.
void SearchEveryShortSequence(bool Run)
{
    if (TraceAsked())
        return;
    TSearch search;
    search.Link.Run = Run;
    search.Depth = EnvInt("ZV_LEDGER_DEPTH", DefaultDepth);
    search.Kept = static_cast<size_t>(std::max(0, EnvInt("ZV_LEDGER_SHOW", 0)));
    search.Run(std::max(1, EnvInt("ZV_LEDGER_THREADS", DefaultThreads())));
    for (const auto& k : search.Kinds)
        ADD_FAILURE() << k.second.Count << " sequences fail so; the shortest: " << LinkName(search.Link)
                      << k.second.Shortest;
    if (search.Failures >= TSearch::EnoughFailures)
        ADD_FAILURE() << "the search ended after " << search.Failures << " failing sequences";
    for (const auto& f : search.Failed)
        std::printf("%s\n", f.second.c_str());
    std::printf("%ld sequences checked\n", search.Checked.load());
    if (search.Depth == DefaultDepth) {
        EXPECT_GE(search.Checked.load(), 100000);
    }
}

} // namespace

// Two cases, each well within a test's time on a loaded machine.
TEST(ReplyLedgerExhaustive, EveryShortSequenceOnTheDisplayKeepsEachReplyWithItsQuery)
{
    SearchEveryShortSequence(false);
}

TEST(ReplyLedgerExhaustive, EveryShortSequenceInAListRunKeepsEachReplyWithItsQuery)
{
    SearchEveryShortSequence(true);
}

TEST(ReplyLedgerExhaustive, LongRandomSequencesKeepEachReplyWithItsQuery)
{
    if (std::getenv("ZV_LEDGER_TRACE"))
        return;
    // ZV_LEDGER_SEED and ZV_LEDGER_RUNS try other sequences, more of them.
    std::mt19937 random(static_cast<unsigned>(EnvInt("ZV_LEDGER_SEED", 20261215)));
    std::uniform_int_distribution<size_t> pick(0, sizeof AllEvents - 2);
    const std::uint64_t delays[] = {0, 200, 1200};
    const int bauds[] = {0, 1200, 9600};
    const std::uint64_t services[] = {0, 300};
    // Each kind of failure once, shortened to the events it needs.
    std::map<std::string, std::string> kinds;
    int failed = 0;
    const int runs = EnvInt("ZV_LEDGER_RUNS", 3000);
    for (int run = 0; run < runs; ++run) {
        TLink link;
        link.DelayMs = delays[run % 3];
        link.Baud = bauds[(run / 3) % 3];
        link.ReadingServiceMs = services[(run / 9) % 2];
        link.Run = (run / 18) % 2 == 1;
        std::string events;
        for (int i = 0; i < 40; ++i)
            events.push_back(AllEvents[pick(random)]);
        const AnsiString failure = Check(events, link);
        if (failure.empty())
            continue;
        ++failed;
        const std::string kind = KindOf(failure);
        if (kinds.count(kind) && kinds[kind].size() < 60)
            continue;
        const std::string shortest = Shortened(events, link, kind);
        const std::string shown = LinkName(link) + shortest + ": " + Check(shortest, link);
        if (!kinds.count(kind) || shown.size() < kinds[kind].size())
            kinds[kind] = shown;
    }
    for (const auto& k : kinds)
        ADD_FAILURE() << k.second;
    EXPECT_EQ(failed, 0);
}
