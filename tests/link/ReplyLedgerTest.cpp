// The replies the instrument owes: each line answers the oldest query still owed when it has
// that query's form; where the order is lost, nothing is taken until a marker's answer comes.
#include <gtest/gtest.h>

#include <vector>

#include "link/ExchangeTimes.h"
#include "link/ReplyLedger.h"

namespace {

using namespace ExchangeTimes;

const AnsiString Ident = "ZVE,V2.03,ZV25110042,";
const AnsiString Reading = "+1.00006e-07,+1.99444e+00,+0.00000e+00,+0.00000e+00";
const AnsiString LaterReading = "+2.20000e-08,+5.00000e+00,+0.00000e+00,+0.00000e+00";
const AnsiString Freq = "+3.42200e+04";

// What a test does to the ledger, in order, all at one moment.
struct TStep {
    enum { Ask, Setting, Marker, Arrive, GiveUpLast, TryAgain } What;
    AnsiString Text; // the query asked (again), or the piece off the line
};

struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    AnsiString GivenOn;
    bool OrderKnown;
};

TStep Ask(const AnsiString& Q) { return {TStep::Ask, Q}; }
TStep Arrive(const AnsiString& T) { return {TStep::Arrive, T}; }
TStep TryAgain(const AnsiString& Q) { return {TStep::TryAgain, Q}; }
const TStep Setting{TStep::Setting, {}};
const TStep Marker{TStep::Marker, {}};
const TStep GiveUpLast{TStep::GiveUpLast, {}};

} // namespace

TEST(ReplyLedger, EachLineAnswersItsOwnQueryOrNone)
{
    const TCase cases[] = {
        {"replies in order, each to its query", {Ask("FETC:IMP?"), Ask("FREQ?"), Arrive(Reading + "\n"), Arrive(Freq + "\r\n")},
         Reading + "\n" + Freq + "\n", true},
        {"a reading asked before a setting is dropped, the read-back after it taken",
         {Ask("FETC:IMP?"), Setting, Ask("FREQ?"), Arrive(Reading + "\n"), Arrive(Freq + "\n")}, Freq + "\n", true},
        {"nothing of a line is given before its line end",
         {Ask("FETC:IMP?"), Arrive(Reading.substr(0, 10)), Arrive(Reading.substr(10))}, "", true},
        {"a reading that never came before a read-back: the order is lost, the read-back is nobody's",
         {Ask("FETC:IMP?"), Setting, Ask("FREQ?"), Arrive(Freq + "\n")}, "", false},
        {"a spoilt reply is its query's, and the order is lost after it",
         {Ask("FETC:IMP?"), Ask("FETC:IMP?"), Arrive("#?" + Reading.substr(2) + "\n"), Arrive(LaterReading + "\n")},
         "#?" + Reading.substr(2) + "\n", false},
        {"an unasked reading before a read-back is nobody's: the read-back after it is taken",
         {Ask("FREQ?"), Arrive(Reading + "\n"), Arrive(Freq + "\n")}, Freq + "\n", true},
        {"a reading while a read-back and a reading are owed: the read-back's reply may be lost; it gets the line, spoilt, and the order is lost",
         {Ask("FREQ?"), Ask("FETC:IMP?"), Arrive(Reading + "\n"), Arrive(Freq + "\n")}, Reading + "\n", false},
        {"a doubled reading in front of the next read-back is nobody's",
         {Ask("FETC:IMP?"), Setting, Ask("FREQ?"), Arrive(Reading + "\n" + Reading + "\n" + Freq + "\n")},
         Freq + "\n", true},
        {"a doubled reply with nothing owed is dropped, the order kept",
         {Ask("FETC:IMP?"), Arrive(Reading + "\n"), Arrive(Reading + "\n"), Ask("FETC:IMP?"), Arrive(LaterReading + "\n")},
         Reading + "\n" + LaterReading + "\n", true},
        {"after the order is lost, lines are dropped until the marker's answer; then in order again",
         {Ask("FETC:IMP?"), Ask("FETC:IMP?"), Arrive("#?" + Reading.substr(2) + "\n"), Marker, Arrive(Reading + "\n"),
          Arrive(Ident + "\n"), Ask("FETC:IMP?"), Arrive(LaterReading + "\n")},
         "#?" + Reading.substr(2) + "\n" + LaterReading + "\n", true},
        {"a reading cut short runs into the marker's answer: the marker is still known",
         {Ask("FETC:IMP?"), GiveUpLast, Marker, Arrive(Reading.substr(0, 20) + Ident + "\n"), Ask("FETC:IMP?"),
          Arrive(LaterReading + "\n")},
         LaterReading + "\n", true},
        {"a doubled marker's answer after the group is settled is nobody's",
         {Ask("FETC:IMP?"), Marker, Arrive(Ident + "\n" + Ident + "\n"), Ask("FETC:IMP?"), Marker,
          Arrive(LaterReading + "\n")},
         LaterReading + "\n", true},
        {"a probe behind a late reading: the reading first is taken",
         {Ask("FETC:IMP?"), Marker, Arrive(Reading + "\n"), Arrive(Ident + "\n")}, Reading + "\n", true},
        {"a probe behind a lost reading: its answer shows the reading lost, the next taken",
         {Ask("FETC:IMP?"), Marker, Arrive(Ident + "\n"), Ask("FETC:IMP?"), Arrive(LaterReading + "\n")},
         LaterReading + "\n", true},
        {"a comparator's field as the instrument sends it is part of the reading",
         {Ask("FETC?"), Setting, Ask("FUNC?"), Arrive("+1.00006e-07,+1.99444e+00,BIN1,AUX-OK,PA\n"), Arrive("Cs-Rs\n")},
         "Cs-Rs\n", true},
        {"a read-back given up, a marker, another query: the late first reply is not the later one's",
         {Ask("FREQ?"), GiveUpLast, Marker, Arrive("+1.00000e+03\n"), Arrive(Ident + "\n"), Ask("VOLT?"), Arrive(Freq + "\n")},
         Freq + "\n", true},
        {"the tries of one read-back: the first try's late reply is the answer the next try waits for",
         {Ask("FREQ?"), GiveUpLast, TryAgain("FREQ?"), Ask("FREQ?"), Arrive(Freq + "\n")}, Freq + "\n", true},
        {"a new setting's read-back of the same query is not handed the last setting's late reply",
         {Ask("FREQ?"), GiveUpLast, Ask("FREQ?"), Arrive(Freq + "\n")}, "", true},
        {"a reading no longer wanted is only late: it comes and is dropped, the later ones are their own",
         {Ask("FETC:IMP?"), Setting, Ask("FREQ?"), Ask("FETC:IMP?"), Arrive(Reading + "\n"), Arrive(Freq + "\n"),
          Arrive(LaterReading + "\n")},
         Freq + "\n" + LaterReading + "\n", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReplyLedger ledger;
        ledger.SetIdentification(Ident);
        TReplyLedger::TId last = 0;
        AnsiString givenOn;
        for (const TStep& s : c.Steps) {
            switch (s.What) {
            case TStep::Ask:
                last = ledger.Asked(s.Text, ReplyFormOf(s.Text, false), 1000, 0);
                break;
            case TStep::Setting: ledger.ReadingsNoLongerWanted(); break;
            case TStep::Marker: ledger.MarkerAsked(1000); break;
            case TStep::GiveUpLast: ledger.GiveUp(last, 1000); break;
            case TStep::TryAgain: ledger.Retrying(s.Text); break;
            case TStep::Arrive: givenOn += ledger.Take(s.Text, 1100); break;
            }
        }
        EXPECT_EQ(givenOn, c.GivenOn);
        EXPECT_EQ(ledger.OrderKnown(), c.OrderKnown);
    }
}

TEST(ReplyLedger, AReplyOverdueIsProbedForAndTakenHoweverLateItComes)
{
    TReplyLedger ledger;
    ledger.SetIdentification(Ident);
    const auto id = ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), 1000, 300);
    EXPECT_EQ(ledger.DueAt(id), 1300u);
    EXPECT_FALSE(ledger.MarkerDue(1300 + ProbeAfterMs - 1));
    ASSERT_TRUE(ledger.MarkerDue(1300 + ProbeAfterMs));
    ledger.MarkerAsked(1300 + ProbeAfterMs);
    // One probe is enough while the instrument answers; a silent line gets it again, so that
    // an instrument that answers again is read at once.
    EXPECT_FALSE(ledger.MarkerDue(1300 + ProbeAfterMs + SilenceMs - 1));
    EXPECT_TRUE(ledger.MarkerDue(1300 + ProbeAfterMs + SilenceMs));
    // 25 s late: still the reading's, and the pace is learned from it.
    EXPECT_TRUE(ledger.ReadingOwed());
    EXPECT_EQ(ledger.Take(Reading + "\n" + Ident + "\n", 26300), Reading + "\n");
    EXPECT_TRUE(ledger.OrderKnown());
    EXPECT_GE(ledger.ReplyDelayMs(true), 25000u);
    // The next reading is due at that pace: no probe before it.
    const auto next = ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), 27000, 300);
    EXPECT_GE(ledger.DueAt(next), 27000u + 300 + 25000);
    EXPECT_FALSE(ledger.MarkerDue(27000 + 20000));
}

TEST(ReplyLedger, ASlowLinkIsWaitedForAndASilentOneIsNot)
{
    TReplyLedger ledger;
    ledger.SetIdentification(Ident);
    // The identification takes 1.5 s: the next reply is due that much later, with some slack.
    ledger.Asked("*IDN?", ReplyFormOf("*IDN?", false), 0, 0);
    ledger.Take(Ident + "\n", 1500);
    EXPECT_EQ(ledger.ReplyDelayMs(false), 1500u);
    const auto id = ledger.Asked("SYST:SHAK?", ReplyFormOf("SYST:SHAK?", false), 2000, 0);
    EXPECT_GE(ledger.DueAt(id), 3500u + 300u);
    EXPECT_TRUE(ledger.OnItsWay(id, 3500));
    // It never comes: given up, the link counts as silent and the next is not waited for.
    ledger.GiveUp(id, 6000);
    const auto next = ledger.Asked("SYST:CODE?", ReplyFormOf("SYST:CODE?", false), 6000, 0);
    EXPECT_FALSE(ledger.OnItsWay(next, 6000));
}

TEST(ReplyLedger, TheTerminalsRepliesAreKeptForItThroughSettings)
{
    TReplyLedger ledger;
    ledger.SetIdentification(Ident);
    ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), 0, 0, TReplyLedger::TAsker::Terminal);
    ledger.ReadingsNoLongerWanted();
    ledger.Asked("FREQ?", ReplyFormOf("FREQ?", false), 0, 0);
    EXPECT_EQ(ledger.Take(Reading + "\n" + Freq + "\n", 100), Freq + "\n");
    EXPECT_EQ(ledger.TakeTerminalReplies(), Reading + "\n");
    // The user's own *IDN? behind a probe: answered like it, and shown.
    ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), 200, 0);
    ledger.MarkerAsked(800);
    ledger.Asked("*IDN?", ReplyFormOf("*IDN?", false), 900, 0, TReplyLedger::TAsker::Terminal);
    EXPECT_EQ(ledger.Take(Ident + "\n", 1000), "");
    EXPECT_EQ(ledger.TakeTerminalReplies(), Ident + "\n");
    EXPECT_TRUE(ledger.OrderKnown());
    EXPECT_FALSE(ledger.ReadingOwed());
}

// Markers sent again and again while the line is silent are answered alike: the first answer
// settles them all, and those that still come are nobody's, also when a later probe is owed.
TEST(ReplyLedger, MarkersSentAgainOnASilentLineAreSettledByOneAnswer)
{
    for (const bool allAnswer : {false, true}) {
        SCOPED_TRACE(allAnswer ? "the instrument was slow: every marker is answered"
                               : "the instrument was off: only the last marker is answered");
        TReplyLedger ledger;
        ledger.SetIdentification(Ident);
        ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), 1000, 0);
        std::uint64_t now = 1000 + ProbeAfterMs;
        int markers = 0;
        for (; markers < 3; ++markers, now += SilenceMs) {
            ASSERT_TRUE(ledger.MarkerDue(now));
            ledger.MarkerAsked(now);
        }
        const AnsiString reading = allAnswer ? Reading + "\n" : AnsiString();
        EXPECT_EQ(ledger.Take(reading + Ident + "\n", now), reading);
        EXPECT_TRUE(ledger.OrderKnown());
        EXPECT_FALSE(ledger.ReadingOwed());
        ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), now, 0);
        ledger.MarkerAsked(now + 100);
        const AnsiString strays = allAnswer ? Ident + "\n" + Ident + "\n" : AnsiString();
        EXPECT_EQ(ledger.Take(strays + LaterReading + "\n" + Ident + "\n", now + 200), LaterReading + "\n");
        EXPECT_TRUE(ledger.OrderKnown());
    }
}

// A reply's own characters at a slow rate are no delay of the link, and one stall of the
// machine earns no slack: a read-back never answered waits the fixed waits. Two slow replies in
// a row make a slow link.
TEST(ReplyLedger, OnlyALinkSlowTwiceBeyondItsCharactersTimeIsWaitedFor)
{
    TReplyLedger ledger;
    ledger.SetBaud(1200);
    ledger.SetIdentification(Ident);
    // 22 characters at 1200 Bd take 183 ms.
    ledger.Asked("*IDN?", ReplyFormOf("*IDN?", false), 0, 0);
    ledger.Take(Ident + "\n", 190);
    EXPECT_LT(ledger.ReplyDelayMs(false), SlowLinkMs);
    auto id = ledger.Asked("BIAS?", ReplyFormOf("BIAS?", false), 1000, 0);
    EXPECT_LT(ledger.DueAt(id), 1000u + SlowLinkMs);
    ledger.Take("ON\n", 1030);
    // One reply held up 400 ms.
    ledger.Asked("FREQ?", ReplyFormOf("FREQ?", false), 2000, 0);
    ledger.Take(Freq + "\n", 2400 + 110);
    id = ledger.Asked("BIAS?", ReplyFormOf("BIAS?", false), 3000, 0);
    EXPECT_LT(ledger.DueAt(id), 3000u + SlowLinkMs);
    ledger.Take("ON\n", 3430);
    // The second in a row: now the link is slow.
    id = ledger.Asked("BIAS?", ReplyFormOf("BIAS?", false), 4000, 0);
    EXPECT_GE(ledger.DueAt(id), 4000u + 400u);
}

// However long the line is silent, the markers slow to one every SilentMarkerMs after its first
// seconds, and the group stays one entry.
TEST(ReplyLedger, ASilentLineCostsFewMarkersAndAShortLedger)
{
    TReplyLedger ledger;
    ledger.SetIdentification(Ident);
    ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), 0, 0);
    int markers = 0;
    for (std::uint64_t now = 0; now < 3600000; now += 10)
        if (ledger.MarkerDue(now)) {
            ledger.MarkerAsked(now);
            ++markers;
        }
    // The quicker markers of the first seconds: fewer than 10 beyond the slow pace's.
    EXPECT_LE(markers, 10 + 3600000 / static_cast<int>(SilentMarkerMs));
    EXPECT_GE(markers, 3600000 / static_cast<int>(SilentMarkerMs) - 1);
    EXPECT_EQ(ledger.OwedEntries(), 2u);
    // Nothing else is asked behind them; the instrument answering again is read at once.
    EXPECT_TRUE(ledger.Holds(3600000, "FETC:IMP?\n"));
    EXPECT_FALSE(ledger.Holds(3600000, "*IDN?\n"));
    EXPECT_EQ(ledger.Take(Ident + "\n", 3600100), "");
    EXPECT_TRUE(ledger.OrderKnown());
    // Once the strays that may follow had their time.
    EXPECT_TRUE(ledger.Holds(3600100, "FETC:IMP?\n"));
    EXPECT_FALSE(ledger.Holds(3600100 + StrayGapMs, "FETC:IMP?\n"));
}

// A cable back after a short time out is found within a third of that time, so that a cable
// going in and out by turns leaves most of each time in to the exchange, whatever its phase
// against the markers; after a long one within SilentMarkerMs.
TEST(ReplyLedger, ACableBackIsFoundWithinAThirdOfTheTimeItWasOut)
{
    for (const std::uint64_t outMs : {2000u, 3000u, 8000u, 60000u}) {
        for (std::uint64_t phase = 0; phase < 1000; phase += 100) {
            SCOPED_TRACE(std::to_string(outMs) + " ms out, back " + std::to_string(phase) + " ms later");
            TReplyLedger ledger;
            ledger.SetIdentification(Ident);
            ledger.Take("", 0);
            ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), 0, 0);
            const std::uint64_t back = outMs + phase;
            std::uint64_t found = 0;
            for (std::uint64_t now = 0; found == 0 && now < back + 10000; now += 10)
                if (ledger.MarkerDue(now)) {
                    ledger.MarkerAsked(now);
                    found = now >= back ? now : 0;
                }
            ASSERT_NE(found, 0u);
            EXPECT_LE(found - back, std::min(std::max(SilenceMs, back / 3), SilentMarkerMs) + 10);
        }
    }
}

// Characters that keep coming without a line end (answers run together) are no reply on its
// way once the line is longer than any reply: the wait for a read-back ends.
TEST(ReplyLedger, ALineLongerThanAnyReplyIsNoReplyOnItsWay)
{
    TReplyLedger ledger;
    ledger.SetIdentification(Ident);
    const auto id = ledger.Asked("FREQ?", ReplyFormOf("FREQ?", false), 0, 0);
    std::uint64_t now = 1000;
    ledger.Take(Ident.substr(0, 10), now);
    EXPECT_TRUE(ledger.OnItsWay(id, now));
    for (size_t sent = 10; sent <= LongestReplyChars; sent += Ident.size())
        ledger.Take(Ident, now += 100);
    EXPECT_FALSE(ledger.OnItsWay(id, now));
    EXPECT_FALSE(ledger.Answering(now));
}

// A reply found at a look of the program's, after its fixed waits, may have waited at the port
// since the look before: only the delay the line certainly had is learned. Seen as it came, or
// seen waiting by the waits' own looks, its delay is all the link's; and a reply whose first
// characters were seen came whole only once the rest of them had come at the line's rate.
TEST(ReplyLedger, OnlyTheDelayALineCertainlyHadIsLearned)
{
    using TSeen = TReplyLedger::TSeen;
    const struct {
        const char* Name;
        int Baud;
        TSeen Seen;
        std::uint64_t LookBefore; // a look that found nothing, after the send (0: none)
        std::uint64_t SeenAfter;  // the waits saw characters waiting, after the send (0: not)
        size_t SeenChars;
        std::uint64_t LearnedAtLeast, LearnedAtMost;
    } cases[] = {
        {"seen as it came, 300 ms after its query", 0, TSeen::AsItCame, 0, 0, 0, 300, 300},
        {"found at the first look after a 300 ms wait", 0, TSeen::AtALook, 0, 0, 0, 0, 0},
        {"found at a look 10 ms after one that found nothing", 0, TSeen::AtALook, 290, 0, 0, 290, 300},
        {"found after a 300 ms wait whose look saw it 250 ms after its query", 0, TSeen::AtALook, 0, 250, 4,
         250, 250},
        // "OFF" and its line feed take 33 ms at 1200 Bd: its first character came 250 ms after
        // the query, its line end 25 ms later; the link's delay is the 250 ms but for that
        // character's own 8 ms (counted from the 33 ms before the line end: 275 - 33).
        {"its first character seen 250 ms after its query at 1200 Bd", 1200, TSeen::AtALook, 0, 250, 1, 240, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReplyLedger ledger;
        ledger.SetBaud(c.Baud);
        ledger.SetIdentification(Ident);
        // Two replies in a row, as SendCommand asks: a look at the port, then the query.
        std::uint64_t now = 1000;
        for (const char* query : {"SYST:SHAK?", "SYST:CODE?"}) {
            ledger.Take("", now, TSeen::AtALook);
            ledger.Asked(query, ReplyFormOf(query, false), now, 0);
            if (c.LookBefore > 0)
                ledger.Take("", now + c.LookBefore, TSeen::AtALook);
            const TPortWaiting seen{c.SeenAfter > 0 ? now + c.SeenAfter : 0, c.SeenChars};
            ledger.Take("OFF\n", now + 300, c.Seen, seen);
            now += 1000;
        }
        EXPECT_GE(ledger.ReplyDelayMs(false), c.LearnedAtLeast);
        EXPECT_LE(ledger.ReplyDelayMs(false), c.LearnedAtMost);
    }
}

// The connection at 1200 Bd reads its replies only after its fixed waits: what waited at the
// port meanwhile makes no slow link, and a read-back never answered is given up once those
// waits are over.
TEST(ReplyLedger, RepliesReadAfterTheFixedWaitsMakeNoSlowLink)
{
    using TSeen = TReplyLedger::TSeen;
    TReplyLedger ledger;
    ledger.SetBaud(1200);
    // *IDN? and its two waits; then each setting alone, its read-back after 300 ms.
    ledger.Take("", 0, TSeen::AtALook);
    const auto idn = ledger.Asked("*IDN?", ReplyFormOf("*IDN?", false), 0, 0);
    ledger.Take(Ident + "\n", 600, TSeen::AtALook);
    AnsiString line;
    ASSERT_TRUE(ledger.TakeAnswer(idn, line));
    ledger.SetIdentification(line);
    std::uint64_t now = 1000;
    for (const char* query : {"SYST:SHAK?", "SYST:CODE?", "SYST:RES?"}) {
        ledger.Take("", now, TSeen::AtALook);
        ledger.Asked(query, ReplyFormOf(query, false), now, 0);
        ledger.Take("OFF\n", now + 300, TSeen::AtALook);
        now += 1500;
    }
    EXPECT_EQ(ledger.ReplyDelayMs(false), 0u);
    // A read-back asked then is no longer on its way once the waits after it (300 + 100 ms) are over.
    ledger.Take("", now, TSeen::AtALook);
    const auto id = ledger.Asked("BIAS?", ReplyFormOf("BIAS?", false), now, 0);
    ledger.Take("", now + 400, TSeen::AtALook);
    EXPECT_FALSE(ledger.OnItsWay(id, now + 400));
}

// An instrument switched off twice while the display polls, each time for ten minutes, then
// answering the newest marker: the markers of a silence are answered alike, so the answer shows
// no delay of ten minutes, and nothing is held for minutes after it.
TEST(ReplyLedger, AnAnswerMinutesAfterTheFirstMarkerOfASilenceHoldsNothingForMinutes)
{
    TReplyLedger ledger;
    ledger.SetIdentification(Ident);
    std::uint64_t now = 1000;
    for (int outage = 0; outage < 2; ++outage) {
        SCOPED_TRACE("outage " + std::to_string(outage + 1));
        // A reading late enough to be probed for comes before the probe's answer, and the
        // instrument goes off at once.
        ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), now, 0);
        for (const std::uint64_t asked = now; !ledger.MarkerDue(now) && now < asked + 60000;)
            now += 10;
        ASSERT_TRUE(ledger.MarkerDue(now));
        ledger.MarkerAsked(now);
        EXPECT_EQ(ledger.Take(Reading + "\n", now + 50), Reading + "\n");
        const std::uint64_t off = now + 60;
        for (now = off; now < off + 10 * 60000; now += 10)
            if (ledger.MarkerDue(now))
                ledger.MarkerAsked(now);
        // Back: the newest marker is answered.
        ledger.Take(Ident + "\n", now += 20);
        ASSERT_TRUE(ledger.OrderKnown());
        // The display asks its next reading within the minute, and probes for it within the
        // minute should it be lost.
        std::uint64_t asked = now;
        while (ledger.Holds(asked, "FETC:IMP?\n") && asked < now + 600000)
            asked += 100;
        EXPECT_LT(asked, now + 60000);
        ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), asked, 0);
        std::uint64_t probe = asked;
        while (!ledger.MarkerDue(probe) && probe < asked + 3600000)
            probe += 100;
        EXPECT_LT(probe, asked + 60000);
        // It comes: the display goes on polling.
        ledger.Take(Reading + "\n", now = asked + 50);
    }
}

// Each typed query the instrument ignores costs the one marker that shows its reply will not
// come: strays counted once (after a silence of which only the newest marker was answered, or
// after a doubled answer) are not counted again for the markers sent for them.
TEST(ReplyLedger, EachIgnoredTypedQueryCostsOneMarkerOnceTheStraysCountedAreSpent)
{
    using TAsker = TReplyLedger::TAsker;
    const struct {
        const char* Name;
        bool Silence; // else: one marker, answered twice
    } cases[] = {{"after a silence of which only the newest marker was answered", true},
                 {"after a marker's answer that came twice", false}};
    const AnsiString typed = "SYST:FOO?\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReplyLedger ledger;
        ledger.SetIdentification(Ident);
        std::uint64_t now = 1000;
        ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), now, 0);
        for (const std::uint64_t end = now + (c.Silence ? 5000 : ProbeAfterMs); now <= end; now += 10)
            if (ledger.MarkerDue(now))
                ledger.MarkerAsked(now);
        ledger.Take(Ident + "\n" + (c.Silence ? AnsiString() : Ident + "\n"), now);
        ASSERT_TRUE(ledger.OrderKnown());
        // The user sends queries the instrument ignores, one after another; each waits for the
        // markers behind the one before. The instrument answers every marker 20 ms after it.
        std::vector<int> costs;
        for (int query = 0; query < 4; ++query) {
            now += 1000;
            ASSERT_FALSE(ledger.Holds(now, typed));
            ledger.Asked("SYST:FOO?", ReplyFormOf("SYST:FOO?", false), now, 0, TAsker::Terminal);
            std::vector<std::uint64_t> answers;
            int markers = 0;
            for (const std::uint64_t until = now + 60000; now < until; now += 10) {
                while (!answers.empty() && answers.front() <= now) {
                    ledger.Take(Ident + "\n", now);
                    answers.erase(answers.begin());
                }
                if (ledger.MarkerDue(now, typed, TAsker::Terminal)) {
                    ledger.MarkerAsked(now);
                    answers.push_back(now + 20);
                    ++markers;
                }
                if (answers.empty() && !ledger.Holds(now, typed))
                    break;
            }
            costs.push_back(markers);
        }
        EXPECT_LE(costs[0], 1 + QuickSilentMarkers);
        EXPECT_EQ(std::vector<int>(costs.begin() + 1, costs.end()), std::vector<int>(3, 1));
    }
}

// A reading 12 s late at 1200 Bd: the markers sent behind it are all answered after it, one
// identification every 200 ms, more of them than are counted as strays. A query typed meanwhile
// waits until the last has come: sent between two of them, it would have the next taken for its
// own marker's answer, and its reply for nobody's.
TEST(ReplyLedger, AGroupAnsweredMoreOftenThanCountedHoldsWhileItsAnswersKeepComing)
{
    TReplyLedger ledger;
    ledger.SetBaud(1200);
    ledger.SetIdentification(Ident);
    std::uint64_t now = 1000;
    ledger.Asked("FETC:IMP?", ReplyFormOf("FETC:IMP?", false), now, 0);
    int markers = 0;
    for (const std::uint64_t late = now + 12000; now < late; now += 10)
        if (ledger.MarkerDue(now)) {
            ledger.MarkerAsked(now);
            ++markers;
        }
    ASSERT_GT(markers, QuickSilentMarkers + 2);
    const AnsiString typed = "FREQ?\n";
    ledger.Take(Reading + "\n", now);
    for (int answer = 1; answer <= markers; ++answer) {
        SCOPED_TRACE("answer " + std::to_string(answer));
        ledger.Take(Ident + "\n", now += 200);
        EXPECT_TRUE(ledger.Holds(now + 100, typed));
    }
    EXPECT_FALSE(ledger.Holds(now + 1000, typed));
}
