// Every short sequence of the program's asks, the instrument's replies and the link's faults,
// and long random ones, run through the ledger beside a model of the instrument (it answers in
// order; in the random ones after a link's delay, at a line rate, a reading after its measuring)
// and of the program, which asks as it does once connected (its identification answered):
//   - a reading (FETC:IMP?) at a polling tick, once no wanted reading is owed, the order is
//     known and nothing Holds it;
//   - a setting joined with its read-back ("FREQ 1k;:FREQ?", "VOLT 1;:VOLT?", both answered with a
//     bare number): readings owed are no longer wanted, the polling pauses, and the read-back is
//     tried up to five times (the ledger told they are tries): again at once after a reply that
//     differs, after none can come any more, or after ReadReply gave the try up (no longer
//     OnItsWay);
//   - the user's typed query (FREQ?, answered in the terminal strip), and one the instrument
//     ignores; behind markers owed typed lines wait without holding the window, and go out one
//     at a time at a polling tick or a look at the port, also from within another write's wait;
//   - a marker wherever the program looks (EnsureOrderKnown: before each write, with its text
//     and asker, also at each look of its wait, and at every look after an event and every
//     100 ms); a write that asks waits while the
//     ledger Holds and is refused once nothing is Answering (WaitToAsk, outside a run).
// Each reply (a marker's answer too) is delivered, lost, cut short, garbled, doubled, or late:
// held back while later events happen, still in the instrument's order.
//
// Checked:
//   - a reply is handed to its own ask only; a read-back's try may take the reply of an earlier
//     try of the same setting, each sent right after the one before with no other query
//     between (a new setting's first try is no such try); a line that
//     does not fit its asker's form is spoilt for it (the program drops it); the user is shown
//     nothing of another query's reply, whole or spoilt; nothing is handed twice;
//   - with only late replies and no silence, every reply whose asker waits reaches it;
//   - the owed list holds at most MaxOwedEntries entries, however long a silence lasts;
//   - the cost of a fault: once the instrument answers everything again, a new reading gets its
//     own reply with at most one reading asked before it and MaxSettleMarkers markers (and one
//     behind each typed query that goes out meanwhile).
// Not checked, as no ledger can tell:
//   - the copy of a doubled reply that comes while the query sent right after it (no marker
//     between) awaits the very same form; and, until a marker's answer tells the order again,
//     the replies of that form shifted by it;
//   - markers are answered alike: a run of markers' answers beyond the strays the ledger counts
//     (one for each marker more, at most QuickSilentMarkers; a copy among them), coming only
//     after a query went out behind the run, cannot be told from a later marker's answer; nor,
//     until the newest marker's answer, what follows it.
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
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main/ExchangeTimes.h"
#include "main/ReplyLedger.h"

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
// SendAndVerify's shortest fixed wait before ReadReply looks; ReadReply gives a try up once its
// reply is no longer on its way.
constexpr std::uint64_t ReadBackLookMs = 150;
// The default depth of the search: a few seconds on a quiet machine.
constexpr int DefaultDepth = 6;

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
};
const char AllEvents[] = "RFVGYIDLCXWUTSZ";

enum TKind : unsigned char { Reading, FreqBack, LevelBack, Typed, Ignored, Marker };
struct TQueryText {
    const char* Line;  // as written
    const char* Query; // as the ledger names it
    const char* Label;
};
const TQueryText Queries[] = {
    {"FETC:IMP?", "FETC:IMP?", "reading"},       {"FREQ 1k;:FREQ?", "FREQ?", "FREQ? read-back"},
    {"VOLT 1;:VOLT?", "VOLT?", "VOLT? read-back"}, {"FREQ?", "FREQ?", "typed FREQ?"},
    {"SYST:FOO?", "SYST:FOO?", "typed SYST:FOO? (ignored)"}, {"*IDN?", "*IDN?", "marker"},
};

const TReplyForm& FormOf(TKind K)
{
    static const TReplyForm forms[] = {ReplyFormOf("FETC:IMP?", false), ReplyFormOf("FREQ?", false),
                                       ReplyFormOf("VOLT?", false),     ReplyFormOf("FREQ?", false),
                                       ReplyFormOf("SYST:FOO?", false), ReplyFormOf("*IDN?", false)};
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

// The link: the delay of each reply, the line's rate (0: characters take no time), and how long
// the instrument takes to measure a reading.
struct TLink {
    std::uint64_t DelayMs = 0;
    int Baud = 0;
    std::uint64_t ReadingServiceMs = 0;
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
    bool Shifted = false;  // a copy was taken for the next query's reply (see the top)
    // Each run of markers sent one after another until one of them is answered: its answers
    // that came, and its last marker.
    struct TRun {
        int Markers = 0;
        int Answers = 0;
        int Last = -1;
    };
    std::vector<TRun> Runs;
    struct {
        bool Active = false;
        TKind Query = FreqBack;
        int Tries = 0;
        int Current = -1;
        bool RetryDue = false;
    } Verify;
    // The writes waiting in WaitToAsk, the innermost last: a typed line may go out from within
    // another's wait. Typed lines: what the user sent behind markers owed, one line a write.
    struct TWrite {
        TKind Kind = Reading;
        int Stage = 0; // 1: SendCommand's wait, 2: WritePort's
        AnsiString Text;
    };
    std::vector<TWrite> Writes;
    std::vector<TKind> TypedWaiting;
    AnsiString Failure;
    bool Trace = false;

    // The connection: the identification asked and answered, over the link as it is.
    explicit TWorld(const TLink& L) : Link(L)
    {
        Ledger.SetBaud(L.Baud);
        const auto id = Ledger.Asked("*IDN?", FormOf(Marker), Now, 0);
        Now += L.DelayMs + (L.Baud > 0 ? (Ident.size() + 1) * 10000 / static_cast<unsigned>(L.Baud) : 0);
        Ledger.Take(Ident + "\n", Now);
        AnsiString line;
        Ledger.TakeAnswer(id, line);
        Ledger.SetIdentification(line);
        Now += EventMs;
        InstrumentFreeAt = Now;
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
        const AnsiString n = "+" + std::to_string(K + 1);
        return kind == Reading ? n + ".00000e-07,+1.00000e+00,+0.00000e+00,+0.00000e+00" : n + ".00000e+03";
    }

    static const AnsiString& LineOf(TKind K)
    {
        static const AnsiString lines[] = {AnsiString(Queries[0].Line) + "\n", AnsiString(Queries[1].Line) + "\n",
                                           AnsiString(Queries[2].Line) + "\n", AnsiString(Queries[3].Line) + "\n",
                                           AnsiString(Queries[4].Line) + "\n", AnsiString(Queries[5].Line) + "\n"};
        return lines[K];
    }

    bool ProgramFree() const { return !Verify.Active && Writes.empty(); }

    // The instrument queues the reply (none for an ignored query).
    int Send(TKind Kind, TReplyLedger::TId Id)
    {
        const int k = static_cast<int>(Asks.size());
        Asks.push_back({Kind, Id});
        Asks.back().SentAt = Now;
        if (Kind == Marker) {
            const bool joins = k > 0 && Asks[static_cast<size_t>(k - 1)].Kind == Marker && Runs.back().Answers == 0;
            if (!joins)
                Runs.emplace_back();
            Runs.back().Last = k;
            ++Runs.back().Markers;
            Asks.back().Run = static_cast<int>(Runs.size()) - 1;
        }
        ++Actions;
        Log([&] { return AnsiString(Kind == Marker ? "marker " : "asked ") + Describe(k); });
        if (Kind == Ignored)
            return k;
        const std::uint64_t start = std::max(Now + (Kind == Reading ? Link.ReadingServiceMs : 0), InstrumentFreeAt);
        const std::uint64_t chars = Link.Baud > 0 ? (ReplyOf(k).size() + 1) * 10000 / static_cast<unsigned>(Link.Baud) : 0;
        InstrumentFreeAt = start + chars;
        Pending.push_back({k, start + chars + Link.DelayMs});
        return k;
    }

    // EnsureOrderKnown: a marker when one is due before Next.
    void Look(const AnsiString& Next = {}, TAsker Asker = TAsker::Program)
    {
        if (!Ledger.MarkerDue(Now, Next, Asker))
            return;
        Ledger.MarkerAsked(Now);
        ++MarkersSent;
        Send(Marker, 0);
    }

    // SendCommand (readings, settings: it reads the port and waits, then WritePort does again).
    void StartWrite(TKind K)
    {
        ++Actions;
        Writes.push_back({K, 1, LineOf(K)});
        Look();
        Gate();
    }

    // WritePort of what the user typed.
    void StartTyped(TKind K)
    {
        ++Actions;
        const AnsiString text = LineOf(K);
        Writes.push_back({K, 2, text});
        Gate();
    }

    // The typed lines waiting go out one at a time once nothing holds them (SendTypedWaiting).
    void SendTypedWaiting()
    {
        if (TypedWaiting.empty())
            return;
        const TKind k = TypedWaiting.front();
        Look(LineOf(k), TAsker::Terminal);
        if (Ledger.Holds(Now, LineOf(k)))
            return;
        TypedWaiting.erase(TypedWaiting.begin());
        StartTyped(k);
    }

    // The innermost write's EnsureOrderKnown.
    void LookBefore()
    {
        const TWrite& w = Writes.back();
        Look(w.Text, IsUsers(w.Kind) ? TAsker::Terminal : TAsker::Program);
    }

    // WaitToAsk of the innermost write.
    void Gate()
    {
        LookBefore();
        if (!Ledger.Holds(Now, Writes.back().Text)) {
            Pass();
            return;
        }
        Log([&] { return "held: " + FirstLine(Writes.back().Text) + " waits"; });
        WaitLook();
    }

    static AnsiString FirstLine(const AnsiString& Text) { return Text.substr(0, Text.find('\n')); }

    // One look of WaitToAsk's loop: the port is read (typed lines waiting may go out), then the
    // write goes, waits on, or is refused.
    void WaitLook()
    {
        const size_t depth = Writes.size();
        Look();
        SendTypedWaiting();
        if (Writes.size() != depth)
            return;
        // What went out meanwhile may need a marker behind it.
        LookBefore();
        if (!Ledger.Holds(Now, Writes.back().Text))
            Pass();
        else if (!Ledger.Answering(Now))
            Refuse();
    }

    void Pass()
    {
        TWrite& w = Writes.back();
        if (w.Stage == 1) {
            w.Stage = 2;
            Gate();
            return;
        }
        const TWrite done = w;
        Writes.pop_back();
        Written(done.Kind);
    }

    void Refuse()
    {
        // SendCommand goes on to WritePort whatever its own wait found.
        if (Writes.back().Stage == 1) {
            Pass();
            return;
        }
        const TWrite done = Writes.back();
        Writes.pop_back();
        ++Actions;
        Log([&] { return "refused: " + FirstLine(done.Text); });
        // ReadReply finds no reply: the next try.
        if (IsReadBack(done.Kind))
            Verify.RetryDue = true;
    }

    void Written(TKind K)
    {
        const AnsiString query = Queries[K].Query;
        if (K == Reading) {
            const auto id = Ledger.Asked(query, FormOf(K), Now, Link.ReadingServiceMs);
            LastReading = Send(K, id);
            Asks.back().Waiting = true;
        } else if (IsReadBack(K)) {
            Ledger.ReadingsNoLongerWanted();
            for (TAsk& a : Asks)
                if (a.Kind == Reading)
                    a.Waiting = false;
            const int prev = Verify.Current;
            const bool retry = prev >= 0 && prev + 1 == static_cast<int>(Asks.size());
            const auto id = Ledger.Asked(query, FormOf(K), Now, 0);
            Verify.Current = Send(K, id);
            Asks.back().Waiting = true;
            Asks.back().PrevTry = retry ? prev : -1;
        } else {
            const auto id = Ledger.Asked(query, FormOf(K), Now, 0, TAsker::Terminal);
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
        Ledger.GiveUp(c.Id, Now);
        c.Waiting = false;
        c.GivenUp = true;
        ++Actions;
        Log([&] { return "gave up " + Describe(Verify.Current); });
        NextTry();
    }

    void EndVerify()
    {
        Verify.Active = false;
        Ledger.Retrying({});
    }

    void NextTry()
    {
        if (Verify.Tries == ConfirmTries) {
            EndVerify();
            Log([&] { return "read-back unconfirmed"; });
            return;
        }
        // The tries after the first ask what the one before asked.
        Ledger.Retrying(Verify.Tries == 0 ? AnsiString() : AnsiString(Queries[Verify.Query].Query));
        ++Verify.Tries;
        StartWrite(Verify.Query);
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
            WaitLook();
        } else {
            Look();
            if (!Verify.Active)
                SendTypedWaiting();
        }
        // A wait ended by a marker's answer: that query is asked again (readings at the next tick).
        for (int k : {LastReading, Verify.Current}) {
            if (k < 0)
                continue;
            TAsk& a = Asks[static_cast<size_t>(k)];
            if (a.Waiting && !Ledger.Owed(a.Id)) {
                a.Waiting = false;
                ++Actions;
                Log([&] { return Describe(k) + " owed no more"; });
                if (k == Verify.Current && Verify.Active)
                    Verify.RetryDue = true;
            }
        }
        if (Verify.Active && Writes.empty() && Verify.RetryDue) {
            Verify.RetryDue = false;
            NextTry();
        }
        if (CurrentTryWaits()) {
            const TAsk& c = Asks[static_cast<size_t>(Verify.Current)];
            if (Now >= c.SentAt + ReadBackLookMs && !Ledger.OnItsWay(c.Id, Now))
                GiveUpTry();
        }
        if (Ledger.OwedEntries() > MaxOwedEntries)
            Fail(std::to_string(Ledger.OwedEntries()) + " entries owed");
    }

    void Advance(std::uint64_t Ms)
    {
        const std::uint64_t end = Now + Ms;
        while (Now < end && Failure.empty()) {
            // While the program only looks, nothing but a marker can happen, and once due one
            // stays due: the looks before it change nothing and are leapt over.
            const std::uint64_t leap = std::min(end, Now + LeapTicks * PollingTickMs);
            const bool idle = Writes.empty() && TypedWaiting.empty() && !Verify.RetryDue && !CurrentTryWaits();
            Now = idle && !Ledger.MarkerDue(leap) ? leap : std::min(end, Now + PollingTickMs);
            Program();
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

    void React(int K, const std::vector<TPiece>& Pieces)
    {
        TAsk& a = Asks[static_cast<size_t>(K)];
        const bool clean = Pieces.size() == 1 && Pieces[0].Whole && !Pieces[0].Garbled && Pieces[0].Ask >= 0;
        const bool own = clean && (Pieces[0].Ask == K || InChain(K, Pieces[0].Ask));
        a.Waiting = false;
        a.GotOwn = own;
        if (!IsReadBack(a.Kind) || !Verify.Active || Verify.Current != K)
            return;
        if (own) {
            EndVerify();
            Log([&] { return "read-back confirmed"; });
        } else {
            Verify.RetryDue = true; // the reply differs: sent again
        }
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
            Shifted = true;
            Log([&] { return "(the copy comes as " + Describe(static_cast<int>(next)) + "'s reply would: no ledger can tell)"; });
        }
        // Markers are answered alike, so the ledger counts a few of a run's answers beyond its
        // first as strays, one for each marker more; more of them (copies among them), coming
        // once a query went out behind the run, cannot be told from the answer of a marker sent
        // after that query.
        if (lineEnd && Piece.Ask >= 0 && Asks[static_cast<size_t>(Piece.Ask)].Kind == Marker &&
            Ledger.IsIdentification(LineText + shown)) {
            TRun& run = Runs[static_cast<size_t>(Asks[static_cast<size_t>(Piece.Ask)].Run)];
            const bool behind = std::any_of(Asks.begin() + run.Last + 1, Asks.end(), [](const TAsk& a) { return a.Kind != Marker; });
            if (++run.Answers > std::min(run.Markers, QuickSilentMarkers + 1) && behind && !Shifted) {
                Shifted = true;
                Log([&] { return "(a run's answer beyond the strays counted, behind a query: no ledger can tell)"; });
            }
        }
        Line.push_back(Piece);
        LineText += shown;
        const AnsiString given = Ledger.Take(Text, Now);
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
                React(ki, pieces);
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
        if (Pending.front().ArrivesAt > Now)
            Advance(Pending.front().ArrivesAt - Now);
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

    bool CanAskReading()
    {
        return ProgramFree() && !Ledger.ReadingOwed() && Ledger.OrderKnown() && !Ledger.Holds(Now, LineOf(Reading));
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
            // LookAtReplies, SendTypedWaiting, then a reading if one may be asked.
            Look();
            if (ProgramFree())
                SendTypedWaiting();
            if (CanAskReading())
                StartWrite(Reading);
            break;
        case SetFrequency:
        case SetLevel:
            if (ProgramFree()) {
                Verify.Active = true;
                Verify.Query = E == SetFrequency ? FreqBack : LevelBack;
                Verify.Tries = 0;
                Verify.Current = -1;
                Verify.RetryDue = false;
                NextTry();
            }
            break;
        case GiveUp: {
            const int c = Verify.Current;
            const std::uint64_t until = Now + 600000;
            while (CurrentTryWaits() && Verify.Current == c && Failure.empty() && Now < until) {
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
            Look(LineOf(k), TAsker::Terminal);
            if (!TypedWaiting.empty() || Ledger.Holds(Now, LineOf(k))) {
                TypedWaiting.push_back(k);
                ++Actions;
                Log([&] { return AnsiString(Queries[k].Line) + " waits to go out"; });
            } else {
                StartTyped(k);
            }
            break;
        }
        case Unasked:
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
        while (Failure.empty()) {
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
            if (CurrentTryWaits()) {
                Apply(GiveUp);
                continue;
            }
            if (asked < 0 && ProgramFree()) {
                const size_t before = Asks.size();
                Apply(AskReading);
                for (size_t k = before; k < Asks.size(); ++k)
                    if (Asks[k].Kind == Reading) {
                        asked = static_cast<int>(k);
                        ++readings;
                    }
                if (asked >= 0 || !Writes.empty())
                    continue;
            }
            Advance(PollingTickMs);
        }
        if (!Failure.empty())
            return;
        if (readings > MaxSettleReadings)
            Fail("a new reading got its own reply only as the " + std::to_string(readings) + "th asked");
        if (MarkersSent - markers > MaxSettleMarkers + (TypedSent - typed))
            Fail(std::to_string(MarkersSent - markers) + " markers went out before a new reading got its own reply");
    }
};

AnsiString LinkName(const TLink& L)
{
    return std::to_string(L.DelayMs) + "/" + std::to_string(L.Baud) + "/" + std::to_string(L.ReadingServiceMs) + ":";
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
        const TWorld start{TLink{}};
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

int EnvInt(const char* Name, int Default)
{
    const char* v = std::getenv(Name);
    return v ? std::atoi(v) : Default;
}

} // namespace

TEST(ReplyLedgerExhaustive, EveryShortSequenceKeepsEachReplyWithItsQuery)
{
    // ZV_LEDGER_DEPTH=7 checks longer sequences (minutes; ZV_LEDGER_THREADS=N spreads them);
    // ZV_LEDGER_SHOW=N lists the N shortest failing ones.
    if (TraceAsked())
        return;
    TSearch search;
    search.Depth = EnvInt("ZV_LEDGER_DEPTH", DefaultDepth);
    search.Kept = static_cast<size_t>(std::max(0, EnvInt("ZV_LEDGER_SHOW", 0)));
    search.Run(std::max(1, EnvInt("ZV_LEDGER_THREADS", 1)));
    for (const auto& k : search.Kinds)
        ADD_FAILURE() << k.second.Count << " sequences fail so; the shortest: " << k.second.Shortest;
    if (search.Failures >= TSearch::EnoughFailures)
        ADD_FAILURE() << "the search ended after " << search.Failures << " failing sequences";
    for (const auto& f : search.Failed)
        std::printf("%s\n", f.second.c_str());
    std::printf("%ld sequences checked\n", search.Checked.load());
    if (search.Depth == DefaultDepth) {
        EXPECT_GE(search.Checked.load(), 100000);
    }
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
