// What ends a setting's being owed: only a whole line the instrument began to send after the
// setting's last try went out. Anything else shows nothing of whether the setting reached it.
// Nor does an answer after a silence behind tries nothing answered.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "link/LineGate.h"
#include "link/ReplyLedger.h"
#include "link/SettingTries.h"
#include "link/SettingsOwed.h"

namespace {

const TOwedSetting Function{"FUNC CSRS", "FUNC?", "CSRS", "function"};

struct TPiece {
    std::uint64_t At;
    AnsiString Text;
};

struct TCase {
    const char* Name;
    std::vector<TPiece> Came; // what came from the port, the first try having gone out at 1000
    bool StaysOwed;
};

// The program's side of a line that takes every write.
struct TLine {
    TReplyLedger Replies;
    TSettingsOwed Owed;
    TLineGate Gate{Replies, Owed, [](const AnsiString&) { return true; }};
};

using TDo = TSettingTries::TDo;

// Tries goes out from its step First on (else from its next), one try every 300 ms from From,
// none read back, until it asks no more tries; AfterTry(At) runs after each. Gives the step
// it takes then.
TDo TryAll(TSettingTries& Tries, TLine& Line, const std::function<void(std::uint64_t)>& AfterTry = {},
           std::uint64_t From = 1000, std::optional<TSettingTries::TStep> First = {})
{
    std::uint64_t at = From;
    TSettingTries::TStep step = First ? *First : Tries.Step(Line.Gate, Line.Replies);
    for (; step.Do == TDo::Write; step = Tries.Step(Line.Gate, Line.Replies)) {
        Tries.Did(true, at);
        EXPECT_EQ(Tries.Step(Line.Gate, Line.Replies).Do, TDo::Settle);
        Tries.Did(true);
        EXPECT_EQ(Tries.Step(Line.Gate, Line.Replies).Do, TDo::Read);
        Tries.ReadBack(false, false);
        if (AfterTry)
            AfterTry(at);
        at += 300;
    }
    return step.Do;
}

} // namespace

TEST(LineGate, OnlyALineBegunAfterTheFirstTryEndsASettingsBeingOwed)
{
    constexpr std::uint64_t firstOut = 1000;
    const TCase cases[] = {
        {"nothing came", {}, true},
        {"a line begun in the very millisecond the try went out", {{firstOut, "+1.00000e+03\n"}}, true},
        {"a line begun before, ended after", {{firstOut - 5, "+1.000"}, {firstOut + 40, "00e+03\n"}}, true},
        {"a lone CR", {{firstOut + 40, "\r"}}, true},
        {"a lone LF", {{firstOut + 40, "\n"}}, true},
        {"CR LF alone", {{firstOut + 40, "\r\n"}}, true},
        {"a stray byte without its line end", {{firstOut + 40, "+"}}, true},
        {"a whole line a millisecond after", {{firstOut + 1, "ZVE,V2.03,ZV25110042,\n"}}, false},
        {"a line cut by the cable, then a whole one", {{firstOut + 40, "+1.0"}, {firstOut + 900, "\n+2.0\n"}}, false},
    };
    for (const TCase& c : cases) {
        TLine line;
        for (const TPiece& p : c.Came)
            line.Replies.Take(p.Text, p.At);
        const bool stays = line.Gate.EndsOwed(Function, false, false, false, line.Gate.AnsweredSince(firstOut));
        EXPECT_EQ(stays, c.StaysOwed) << c.Name;
        EXPECT_EQ(line.Owed.Owed(Function.Key()), c.StaysOwed) << c.Name;
    }
}

// Tries nothing answered: the instrument ignores the read-back only when the marker right behind
// them is answered at once, for two rounds of tries: a short cut may take a whole round and end
// before its marker. A marker answered after others were lost shows a silence the tries may
// have gone into: the setting stays owed and goes out again.
TEST(LineGate, TriesNothingAnsweredAreTakenForAnIgnoredReadBackOnlyWhenTheMarkerBehindThemIsAnsweredAtOnce)
{
    const struct {
        const char* Name;
        // Each round's markers behind its tries; the last of a round is answered.
        std::vector<std::vector<std::uint64_t>> Rounds;
        bool StaysOwed;
    } cases[] = {
        {"both rounds' markers answered at once", {{3000}, {6000}}, false},
        {"a marker lost in a silence, the next one answered", {{3000, 5000}}, true},
        {"the first round's marker answered at once, the second's after a silence", {{3000}, {6000, 8000}}, true},
    };
    for (const auto& c : cases) {
        TLine line;
        TSettingTries tries(Function);
        std::uint64_t from = 1000;
        std::optional<TSettingTries::TStep> first;
        for (size_t round = 0; round < c.Rounds.size(); ++round) {
            ASSERT_EQ(TryAll(tries, line, {}, from, first), TDo::AskWhetherIgnored) << c.Name;
            for (const std::uint64_t markerAt : c.Rounds[round])
                line.Replies.MarkerAsked(markerAt);
            line.Replies.Take("ZVE,V2.03,ZV25110042,\n", c.Rounds[round].back() + 20);
            tries.MarkerBehind(true, line.Gate);
            from = c.Rounds[round].back() + 100;
            const bool last = round + 1 == c.Rounds.size();
            first = tries.Step(line.Gate, line.Replies);
            EXPECT_EQ(first->Do == TDo::End, last) << c.Name;
        }
        EXPECT_EQ(tries.End(line.Gate, line.Replies), c.StaysOwed) << c.Name;
        EXPECT_EQ(line.Owed.Owed(Function.Key()), c.StaysOwed) << c.Name;
    }
}

// Only a line that came after the last try shows an instrument that took the tries: the tries
// are named not confirmed at once, with no marker asked behind them. One that came after an
// earlier try alone may have come just before a cut took the rest: a marker behind them asks,
// and with it lost as well, the setting stays owed.
TEST(LineGate, OnlyALineAfterTheLastTryNamesTheSettingNotConfirmedWithNoMarkerBehind)
{
    const struct {
        const char* Name;
        std::uint64_t LineAfterTryAt; // the tries go out at 1000, 1300, ... 2200
        TDo Next;
        bool StaysOwed; // the marker behind them, if asked, is lost
    } cases[] = {
        {"after the last try", 2200, TDo::End, false},
        {"after the first try alone", 1000, TDo::AskWhetherIgnored, true},
        {"after the second to last", 1900, TDo::AskWhetherIgnored, true},
    };
    for (const auto& c : cases) {
        TLine line;
        TSettingTries tries(Function);
        const auto next = TryAll(tries, line, [&](std::uint64_t At) {
            if (At == c.LineAfterTryAt)
                line.Replies.Take("ZVE,V2.03,ZV25110042,\n", At + 100);
        });
        EXPECT_EQ(next, c.Next) << c.Name;
        if (next == TDo::AskWhetherIgnored)
            tries.MarkerBehind(false, line.Gate);
        EXPECT_EQ(tries.Step(line.Gate, line.Replies).Do, TDo::End) << c.Name;
        EXPECT_EQ(tries.End(line.Gate, line.Replies), c.StaysOwed) << c.Name;
        EXPECT_EQ(line.Owed.Owed(Function.Key()), c.StaysOwed) << c.Name;
    }
}
