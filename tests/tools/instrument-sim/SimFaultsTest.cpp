// How each fault switch shapes a reply, without a line.
#include <gtest/gtest.h>

#include "tools/instrument-sim/SimFaults.h"

namespace {

// Two 12-character number fields and a comma, 25 characters without a LF; the cut positions below
// count from this.
const AnsiString kReply = "+1.00000e-07,+2.00000e+00";

// Puts the pieces together in sending order and drops their pauses, for tests that look at the
// bytes alone.
AnsiString Joined(const std::vector<TSimChunk>& chunks)
{
    AnsiString s;
    for (const auto& c : chunks)
        s += c.Bytes;
    return s;
}

// Starts from fresh switches on each call, so no fault carries over from one check to the next.
// The -1 turns the fault on without a count to run out.
std::vector<TSimChunk> Shape(TSimFault fault, const TSimFaultSettings& settings = {}, const AnsiString& unasked = "")
{
    TSimFaultSwitches sw;
    sw[fault] = -1;
    return ShapeReply("FETC?", kReply, unasked, sw, settings);
}

} // namespace

TEST(SimFaults, NoFaultSendsTheReplyWithOneLf)
{
    TSimFaultSwitches sw;
    auto chunks = ShapeReply("FETC?", kReply, "", sw, {});
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].Bytes, kReply + "\n");
    EXPECT_EQ(chunks[0].PauseMs, 0);
}

TEST(SimFaults, EachFaultChangesTheBytesAsNamed)
{
    EXPECT_TRUE(Shape(TSimFault::Silence).empty());
    // A cut reply loses its LF along with its tail: 12 of the 25 characters are left when no
    // length is set.
    EXPECT_EQ(Joined(Shape(TSimFault::Truncate)), kReply.substr(0, 12));
    EXPECT_EQ(Joined(Shape(TSimFault::Truncate, {.TruncateTo = 5})), "+1.00");
    EXPECT_EQ(Joined(Shape(TSimFault::Garbage)), "#?" + kReply.substr(2) + "\n");
    EXPECT_EQ(Joined(Shape(TSimFault::WrongLength)), kReply + "0\n");
    EXPECT_EQ(Joined(Shape(TSimFault::WrongLength, {.LengthChange = -3})), kReply.substr(0, kReply.size() - 3) + "\n");
    EXPECT_EQ(Joined(Shape(TSimFault::CrLf)), kReply + "\r\n");
    EXPECT_EQ(Joined(Shape(TSimFault::LfCr)), kReply + "\n\r");
    EXPECT_EQ(Joined(Shape(TSimFault::UpperCaseE)), "+1.00000E-07,+2.00000E+00\n");
    // The unasked reply gets a LF of its own and goes out ahead of the real one.
    EXPECT_EQ(Joined(Shape(TSimFault::UnaskedReply, {}, "Cs-D")), "Cs-D\n" + kReply + "\n");
    EXPECT_EQ(Joined(Shape(TSimFault::Doubled)), kReply + "\n" + kReply + "\n");
}

TEST(SimFaults, SplitAndSlowPause)
{
    auto split = Shape(TSimFault::Split, {.SplitPieces = 3, .SplitPauseMs = 40});
    ASSERT_EQ(split.size(), 3u);
    // A pause belongs before its piece, so the first piece of a split goes at once, while a slow
    // reply has its whole delay on its single piece.
    EXPECT_EQ(split[0].PauseMs, 0);
    EXPECT_EQ(split[1].PauseMs, 40);
    EXPECT_EQ(split[2].PauseMs, 40);
    EXPECT_EQ(Joined(split), kReply + "\n");
    EXPECT_EQ(split[2].Bytes.back(), '\n');

    auto slow = Shape(TSimFault::Slow, {.SlowMs = 250});
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_EQ(slow[0].PauseMs, 250);
}

TEST(SimFaults, CountedFaultsRunOutAndOnlyForSelectsQueries)
{
    TSimFaultSwitches sw;
    sw[TSimFault::Silence] = 2;
    // Lower case on purpose: the filter must match "FETC?" whatever the case, and ":FETC:IMP?"
    // despite its leading colon.
    TSimFaultSettings only{.OnlyFor = "fetc"};
    EXPECT_FALSE(ShapeReply("FUNC?", "Cs-D", "", sw, only).empty());  // not a fetch: untouched, not counted
    // The count goes from 2 to 1 here and to 0 on the next line; the third fetch is then answered.
    EXPECT_TRUE(ShapeReply(":FETC:IMP?", kReply, "", sw, only).empty());
    EXPECT_TRUE(ShapeReply("FETC?", kReply, "", sw, only).empty());
    EXPECT_FALSE(ShapeReply("FETC?", kReply, "", sw, only).empty());
    EXPECT_FALSE(sw.Any());
}

TEST(SimFaults, CutEveryCutsEveryNthReplyTruncateHits)
{
    TSimFaultSwitches sw;
    sw[TSimFault::Truncate] = -1;
    // With CutEvery at 2 the first and third replies are cut and the second goes whole. All three
    // calls must share one sw, since a fresh one would begin the cycle again.
    const TSimFaultSettings settings{.TruncateTo = 5, .CutEvery = 2};
    EXPECT_EQ(Joined(ShapeReply("FETC?", kReply, "", sw, settings)), "+1.00");
    EXPECT_EQ(Joined(ShapeReply("FETC?", kReply, "", sw, settings)), kReply + "\n");
    EXPECT_EQ(Joined(ShapeReply("FETC?", kReply, "", sw, settings)), "+1.00");
}
