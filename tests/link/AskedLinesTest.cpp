// What each line written tells the ledger and a run's reading wait: when its replies are due, a
// run's limit for its reading, and whether a reading owed before it still gets its reply, in
// the form of the function measured.
#include <gtest/gtest.h>

#include "link/AskedLines.h"
#include "link/ExchangeTimes.h"

namespace {

using TAsker = TReplyLedger::TAsker;

constexpr std::uint64_t TriggeredAt = 1000;
constexpr std::uint64_t WrittenAt = 1100;
constexpr std::uint64_t MeasuringMs = 500;
const AnsiString Ident = "ZVE,V2.03,ZV25110042,";
const AnsiString Reading = "+1.00006e-07,+1.99444e+00,+0.00000e+00,+0.00000e+00";
const AnsiString DcrReading = "+1.00006e+03";

} // namespace

TEST(AskedLines, EachReplyIsDueOnceMeasuredAndASettingOrTriggerEndsTheReadingsOwed)
{
    constexpr std::uint64_t patience = ExchangeTimes::RunReadingPatienceMs;
    const struct {
        const char* Name;
        const char* Text;
        bool Run;
        bool Dcr; // the function measured is DCR
        TAsker Asker;
        std::uint64_t DueAfter;    // the line's last reply is due so long after the line
        std::uint64_t RunLimit;    // when the run gives its reading up; 0: not set
        bool EarlierReadingWanted; // a reading asked before the line still gets its reply
    } cases[] = {
        {"the display's fetch: its measuring", "FETC:IMP?\n", false, false, TAsker::Program, MeasuringMs, 0, true},
        {"the display's fetch of DCR: one number", "FETC?\n", false, true, TAsker::Program, MeasuringMs, 0, true},
        {"a run's fetch: what is left of the measuring since the trigger, with a limit", "FETC:IMP?\n", true, false,
         TAsker::Program, TriggeredAt + MeasuringMs - WrittenAt, TriggeredAt + MeasuringMs + patience, true},
        {"the user's fetch in a run sets no limit of the run's", "fetch:imp?\n", true, false, TAsker::Terminal,
         TriggeredAt + MeasuringMs - WrittenAt, 0, true},
        {"the query on a trigger's line: the measuring", "TRIG;:FUNC?\n", true, false, TAsker::Program, MeasuringMs, 0,
         false},
        {"a setting's read-back: at once", "FREQ 1k;:FREQ?\n", false, false, TAsker::Program, 0, 0, false},
        {"a setting on a line of its own, its read-back on the next", "VOLT 1\nVOLT?\n", false, false, TAsker::Program,
         0, 0, false},
        {"a typed query: at once", ":freq?\n", false, false, TAsker::Terminal, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAskedFacts facts;
        facts.RunPolled = c.Run;
        facts.MeasuringMs = MeasuringMs;
        facts.Dcr = c.Dcr;
        TReplyLedger ledger;
        TReadingWait wait;
        wait.TriggeredNow(TriggeredAt);
        const TAskedLines asked = NoteAskedLines(ledger, wait, c.Text, c.Asker, WrittenAt, facts);
        ASSERT_FALSE(asked.Ids.empty());
        EXPECT_EQ(ledger.DueAt(asked.Ids.back()), WrittenAt + c.DueAfter);
        EXPECT_EQ(wait.DueBy, c.RunLimit);

        // A reading asked before the line, answered after it: a whole reply of its form.
        TReplyLedger before;
        before.SetIdentification(Ident);
        NoteAskedLines(before, wait, c.Dcr ? "FETC?\n" : "FETC:IMP?\n", TAsker::Program, TriggeredAt, facts);
        NoteAskedLines(before, wait, c.Text, c.Asker, WrittenAt, facts);
        const AnsiString reply = (c.Dcr ? DcrReading : Reading) + "\n";
        EXPECT_EQ(before.Take(reply, WrittenAt + 1), c.EarlierReadingWanted ? reply : "");
        EXPECT_TRUE(before.OrderKnown());
    }
}
