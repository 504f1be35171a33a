// Every short sequence of queries, replies and faults, and long random ones, run through the
// ledger beside a model of the instrument that answers in order, asked as the program asks: a
// reading once no wanted reading is owed, a setting with its read-back once no wanted read-back
// is owed, read-backs given up. Checked: no reply is handed to another query (but to a later
// try of the same read-back, which asks the same thing), none twice; with only late replies and
// no silence, every wanted reply reaches its asker; after the last fault, the order is known
// again within a few rounds and a new query gets its own reply.
// Not checked, as no ledger can tell: an unasked or doubled reply of the very form the oldest
// owed query awaits (the instrument's unasked replies are readings of the present setting).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "main/ExchangeTimes.h"
#include "main/ReplyLedger.h"

namespace {

using namespace ExchangeTimes;

const AnsiString Ident = "ZVE,V2.03,ZV25110042,";
constexpr int MarkerOwner = -1;
constexpr int UnaskedOwner = -2;

// One event of a sequence.
enum TEvent : char {
    AskReading = 'R',  // the program asks for a reading
    SetFrequency = 'F', // a setting goes out with its read-back: readings owed are no longer wanted
    GiveUp = 'G',      // the read-back's asker stops waiting
    Deliver = 'D',     // the instrument's next reply comes whole
    Lose = 'L',        // ... is lost
    Cut = 'C',         // ... comes cut short, without its line end
    Garble = 'X',      // ... comes with its start overwritten
    Double = 'W',      // ... comes twice
    Unasked = 'U',     // a pair of limits nobody asked for comes
    Wait = 'T',        // 300 ms pass
    Silence = 'S',     // 1.5 s pass
};
const char AllEvents[] = "RFGDLCXWUTS";

bool IsFault(char E)
{
    return E == Lose || E == Cut || E == Garble || E == Double || E == Unasked;
}

struct TAsk {
    TReplyLedger::TId Id;
    AnsiString Query;
    AnsiString Reply;
    bool Wanted = true;
};

struct TOutput {
    AnsiString Text;
    int Owner; // index into the asks, or MarkerOwner
};

// The program's side (the ledger and what it asked) and the instrument's (its replies in order).
struct TWorld {
    TReplyLedger Ledger;
    std::vector<TAsk> Asks;
    std::deque<TOutput> Pending;
    std::map<int, int> Answers; // ask -> owner of the clean reply it was handed
    std::set<int> Handed;       // owners whose clean reply was handed to someone
    std::uint64_t Now = 1000;
    std::uint64_t LastCame = 1000;
    bool QuietTooLong = false;  // the line was silent for SilenceMs at some point
    int UnaskedSent = 0;
    int MarkersSent = 0;
    AnsiString Failure;
    bool Trace = false;

    TWorld() { Ledger.SetIdentification(Ident); }

    static AnsiString ReplyFor(const AnsiString& Query, int Index)
    {
        char text[80];
        if (Query == "FREQ?")
            std::snprintf(text, sizeof text, "+%d.00000e+03", Index + 1);
        else
            std::snprintf(text, sizeof text, "+%d.00000e-07,+1.00000e+00,+0.00000e+00,+0.00000e+00", Index + 1);
        return text;
    }

    // The owner of a clean reply text, or -3 for a spoilt one.
    int OwnerOf(const AnsiString& Line) const
    {
        for (size_t i = 0; i < Asks.size(); ++i)
            if (Asks[i].Reply == Line)
                return static_cast<int>(i);
        return Line.rfind("+9", 0) == 0 ? UnaskedOwner : -3;
    }

    // What the program does on every look at the port: a marker when one is due.
    void Look(const AnsiString& Next = {})
    {
        if (Ledger.MarkerDue(Now, Next)) {
            Ledger.MarkerAsked(Now);
            Pending.push_back({Ident, MarkerOwner});
            ++MarkersSent;
            if (Trace)
                std::printf("  %llu marker\n", static_cast<unsigned long long>(Now));
        }
    }

    // A wanted query Query is owed, as far as the program knows: its asker still waits.
    bool Owes(const AnsiString& Query) const
    {
        for (size_t k = 0; k < Asks.size(); ++k)
            if (Asks[k].Query == Query && Asks[k].Wanted && Ledger.Owed(Asks[k].Id))
                return true;
        return false;
    }

    void Ask(const AnsiString& Query)
    {
        Look(Query + "\n");
        const int index = static_cast<int>(Asks.size());
        const TReplyForm form = ReplyFormOf(Query, false);
        const auto id = Ledger.Asked(Query, form, Now, 0);
        Asks.push_back({id, Query, ReplyFor(Query, index)});
        if (Trace)
            std::printf("  %llu asked %d %s\n", static_cast<unsigned long long>(Now), index, Query.c_str());
        Pending.push_back({Asks.back().Reply, index});
    }

    void Come(const AnsiString& Text)
    {
        if (Trace)
            std::printf("  %llu came %s", static_cast<unsigned long long>(Now), Text.c_str());
        if (Now >= LastCame + SilenceMs)
            QuietTooLong = true;
        LastCame = Now;
        Ledger.Take(Text, Now);
        Collect();
    }

    void Collect()
    {
        for (size_t k = 0; k < Asks.size(); ++k) {
            AnsiString line;
            if (!Ledger.TakeAnswer(Asks[k].Id, line))
                continue;
            const int owner = OwnerOf(line);
            // A line not of the asker's form is spoilt for it: the program drops it as unusable.
            if (owner == -3 || !ReplyFormOf(Asks[k].Query, false).Fits(line))
                continue;
            const auto self = static_cast<int>(k);
            const bool ownTry = owner >= 0 && owner < self && Asks[static_cast<size_t>(owner)].Query == Asks[k].Query;
            if (owner != self && !ownTry)
                Failure = "reply of " + std::to_string(owner) + " handed to " + std::to_string(k);
            if (owner >= 0 && !Handed.insert(owner).second)
                Failure = "reply of " + std::to_string(owner) + " handed twice";
            Answers[self] = owner;
        }
    }

    void Apply(char E)
    {
        Now += 10;
        switch (E) {
        case AskReading:
            if (!Owes("FETC:IMP?"))
                Ask("FETC:IMP?");
            break;
        case SetFrequency:
            if (Owes("FREQ?"))
                break;
            Look("FREQ 1k;:FREQ?\n");
            Ledger.ReadingsNoLongerWanted();
            for (TAsk& a : Asks)
                if (a.Query == "FETC:IMP?")
                    a.Wanted = false;
            Ask("FREQ?");
            break;
        case GiveUp:
            for (TAsk& a : Asks)
                if (a.Query == "FREQ?" && a.Wanted) {
                    a.Wanted = false;
                    Ledger.GiveUp(a.Id, Now);
                }
            break;
        case Wait: Now += 300; break;
        case Silence: Now += 1500; break;
        case Unasked: Come("+9" + std::to_string(UnaskedSent++) + ".0000e-07,+1.00000e+00\n"); break;
        default: {
            if (Pending.empty())
                break;
            const TOutput out = Pending.front();
            Pending.pop_front();
            if (E == Deliver)
                Come(out.Text + "\n");
            else if (E == Cut)
                Come(out.Text.substr(0, out.Text.size() / 2));
            else if (E == Garble)
                Come("#?" + out.Text.substr(2) + "\n");
            else if (E == Double)
                Come(out.Text + "\n" + out.Text + "\n");
            break;
        }
        }
        Look();
    }

    // The instrument answers everything, and the program looks at the port as time goes by.
    // True once the order is known, nothing is owed and a new query gets its own reply, with
    // at most Markers markers sent meanwhile (time goes by as the pace learned asks).
    bool SettlesWithin(int Markers)
    {
        const int before = MarkersSent;
        while (MarkersSent - before <= Markers && Now < 1000 + 3600000) {
            while (!Pending.empty())
                Apply(Deliver);
            // The program asks once nothing it waits for is owed (a marker first, where one is due).
            if (Ledger.OrderKnown() && !Owes("FETC:IMP?") && !Owes("FREQ?")) {
                const auto index = static_cast<int>(Asks.size());
                Ask("FETC:IMP?");
                while (!Pending.empty())
                    Apply(Deliver);
                if (Answers.count(index))
                    return Answers[index] == index;
            }
            Apply(GiveUp);
            Apply(Silence);
        }
        return false;
    }

    // With nothing but late replies and no silence, every wanted reply reached its asker.
    AnsiString LateRepliesArrived() const
    {
        for (size_t k = 0; k < Asks.size(); ++k) {
            if (!Asks[k].Wanted)
                continue;
            const bool came = std::none_of(Pending.begin(), Pending.end(),
                                           [&](const TOutput& o) { return o.Owner == static_cast<int>(k); });
            if (came && !Answers.count(static_cast<int>(k)))
                return "the late reply of " + std::to_string(k) + " was not handed to it";
        }
        return {};
    }
};

// Checks one sequence; empty when it holds.
AnsiString Check(const std::string& Events)
{
    TWorld w;
    w.Trace = std::getenv("ZV_LEDGER_TRACE") && Events == std::getenv("ZV_LEDGER_TRACE");
    bool faults = false;
    for (char e : Events) {
        if (w.Trace)
            std::printf("%c\n", e);
        w.Apply(e);
        faults = faults || IsFault(e);
        if (!w.Failure.empty())
            return w.Failure;
    }
    if (!faults && !w.QuietTooLong) {
        const AnsiString late = w.LateRepliesArrived();
        if (!late.empty())
            return late;
    }
    if (!w.SettlesWithin(8))
        return "the order is not known again after the last fault";
    return w.Failure;
}

void CheckAll(std::string& Prefix, int Depth, int& Checked, std::vector<std::string>& Failed)
{
    if (Failed.size() >= 5)
        return;
    const AnsiString failure = Check(Prefix);
    ++Checked;
    if (!failure.empty()) {
        Failed.push_back(Prefix + ": " + failure);
        return;
    }
    if (static_cast<int>(Prefix.size()) == Depth)
        return;
    for (const char* e = AllEvents; *e; ++e) {
        Prefix.push_back(*e);
        CheckAll(Prefix, Depth, Checked, Failed);
        Prefix.pop_back();
    }
}

} // namespace

TEST(ReplyLedgerExhaustive, EverySequenceOfSixEventsKeepsEachReplyWithItsQuery)
{
    // ZV_LEDGER_DEPTH=8 checks longer sequences (minutes); ZV_LEDGER_TRACE=EVENTS shows one.
    const char* depth = std::getenv("ZV_LEDGER_DEPTH");
    std::string prefix;
    int checked = 0;
    std::vector<std::string> failed;
    CheckAll(prefix, depth ? std::atoi(depth) : 6, checked, failed);
    for (const std::string& f : failed)
        ADD_FAILURE() << f;
    EXPECT_GE(checked, 1000000);
}

TEST(ReplyLedgerExhaustive, LongRandomSequencesKeepEachReplyWithItsQuery)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<size_t> pick(0, sizeof AllEvents - 2);
    for (int run = 0; run < 3000; ++run) {
        std::string events;
        for (int i = 0; i < 40; ++i)
            events.push_back(AllEvents[pick(random)]);
        const AnsiString failure = Check(events);
        ASSERT_TRUE(failure.empty()) << events << ": " << failure;
    }
}
