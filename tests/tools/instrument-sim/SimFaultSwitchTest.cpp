// Each fault switch over the line, as the program would meet it.
#include <gtest/gtest.h>

#include "tests/tools/instrument-sim/SimClient.h"
#include "tools/instrument-sim/SimCommandLine.h"

namespace {

// The normal fetch reply with the comparator on: 40 characters and the LF.
constexpr size_t kFetchLength = 41;

// Members are built in the order they stand, so the simulator is linked as port 1 before the
// client opens it, and the client closes first at the end. The constructor waits for the reply to
// "COMP:STAT?", so the comparator is on before a test sets its fault.
struct Faulty {
    TLinkedSim S{1};
    TSimClient C{1};
    Faulty() { C.Query("COMP:STAT ON;:COMP:STAT?"); }
};

} // namespace

TEST(SimFaultSwitch, SilenceForSomeReplies)
{
    Faulty f;
    f.S.Sim.SetFault(TSimFault::Silence, 2);
    f.C.Send("FETC?");
    f.C.Send("*IDN?");
    // Both queries must have reached the simulator before the read; otherwise an empty read could
    // just mean they were still on their way.
    ASSERT_TRUE(f.S.Sim.WaitForLine("*IDN?", 2000));
    EXPECT_EQ(f.C.ReadFor(150), "");
    EXPECT_EQ(f.C.Query("FUNC?"), "Cp-D");  // the switch ran out
    // No count is given this time, and the replies come back only after ClearFaults.
    f.S.Sim.SetFault(TSimFault::Silence);
    f.C.Send("FUNC?");
    EXPECT_EQ(f.C.ReadFor(150), "");
    f.S.Sim.ClearFaults();
    EXPECT_EQ(f.C.Query("FUNC?"), "Cp-D");
}

TEST(SimFaultSwitch, ReplyCutShort)
{
    Faulty f;
    f.S.Sim.SetFaultSettings({.TruncateTo = 20});
    f.S.Sim.SetFault(TSimFault::Truncate, 1);
    f.C.Send("FETC?");
    // A cut reply has no LF, so ReadLine would sit out its whole 2000 ms; ReadFor collects
    // whatever comes in a fixed time.
    AnsiString cut = f.C.ReadFor(200);
    EXPECT_EQ(cut.size(), 20u);
    EXPECT_NE(cut.back(), '\n');
    f.C.Send("FETC?");
    // The count of 1 was spent on the first fetch, so the second arrives whole.
    EXPECT_EQ(f.C.ReadLine().size(), kFetchLength);
}

TEST(SimFaultSwitch, ReplySplitIntoPiecesWithPauses)
{
    Faulty f;
    f.S.Sim.SetFaultSettings({.SplitPieces = 3, .SplitPauseMs = 60});
    f.S.Sim.SetFault(TSimFault::Split);
    auto sent = std::chrono::steady_clock::now();
    f.C.Send("FETC?");
    AnsiString reply = f.C.ReadLine();
    // Three pieces have two pauses between them, 2 x 60 = 120 ms. The clock starts before the send
    // and only a lower bound is checked, so a slow machine cannot fail this.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(120));
    EXPECT_EQ(reply.size(), kFetchLength);
    EXPECT_EQ(reply.back(), '\n');
}

TEST(SimFaultSwitch, GarbageCharacters)
{
    Faulty f;
    f.S.Sim.SetFault(TSimFault::Garbage, 1);
    f.C.Send("FETC?");
    AnsiString reply = f.C.ReadLine();
    // Garbage overwrites the first characters instead of being put in front, so the length stays
    // 41 and only the content is wrong.
    EXPECT_EQ(reply.size(), kFetchLength);
    EXPECT_EQ(reply.substr(0, 2), "#?");
}

TEST(SimFaultSwitch, WrongLengthEitherWay)
{
    Faulty f;
    f.S.Sim.SetFault(TSimFault::WrongLength, 1);
    f.C.Send("FETC?");
    // With no LengthChange set the reply grows by one character, 41 to 42; with -4 it shrinks to
    // 37.
    EXPECT_EQ(f.C.ReadLine().size(), kFetchLength + 1);
    f.S.Sim.SetFaultSettings({.LengthChange = -4});
    f.S.Sim.SetFault(TSimFault::WrongLength, 1);
    f.C.Send("FETC?");
    EXPECT_EQ(f.C.ReadLine().size(), kFetchLength - 4);
}

TEST(SimFaultSwitch, CarriageReturnBeforeLineFeed)
{
    Faulty f;
    f.S.Sim.SetFault(TSimFault::CrLf, 1);
    f.C.Send("FETC?");
    AnsiString reply = f.C.ReadLine();
    // The CR is an extra byte before the LF, 41 + 1 = 42. ReadLine keeps the line end, which lets
    // the last two bytes be compared.
    EXPECT_EQ(reply.size(), kFetchLength + 1);
    EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n");
}

TEST(SimFaultSwitch, ReplyToAQueryNobodyAsked)
{
    Faulty f;
    f.S.Sim.SetFaultSettings({.UnaskedQuery = "FETC:IMP?"});
    f.S.Sim.SetFault(TSimFault::UnaskedReply, 1);
    f.C.Send("FUNC?");
    // Both lines arrive together: the fetch reply nobody asked for, then the real one.
    AnsiString got = f.C.ReadUntil([](const AnsiString& s) { return s.size() >= 72; }, 2000);
    // ReadLine could stop at the first LF, so the read above goes by size: 67 bytes for
    // "FETC:IMP?" with the comparator on and 5 for "Cp-D" with its LF make 72.
    ASSERT_EQ(got.size(), 72u) << got;
    // Index 66 is the LF of the 67-byte unasked line, so the real answer starts at 67.
    EXPECT_EQ(got[66], '\n');
    EXPECT_EQ(got.substr(67), "Cp-D\n");
}

TEST(SimFaultSwitch, SlowReply)
{
    Faulty f;
    f.S.Sim.SetFaultSettings({.SlowMs = 250});
    f.S.Sim.SetFault(TSimFault::Slow, 1);
    auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(f.C.Query("FUNC?"), "Cp-D");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(250));
}

TEST(SimFaultSwitch, UpperCaseExponentLetter)
{
    Faulty f;
    f.S.Sim.SetFault(TSimFault::UpperCaseE, 1);
    AnsiString reply = f.C.Query("FETC?");
    // Sign, digit, point and five decimals fill indexes 0 to 7, which puts the exponent letter of
    // the first field at 8.
    EXPECT_EQ(reply[8], 'E');
    EXPECT_EQ(reply.find('e'), AnsiString::npos);
}

TEST(SimFaultSwitch, FaultsCanBeKeptToSomeQueries)
{
    Faulty f;
    f.S.Sim.SetFaultSettings({.OnlyFor = "FETC"});
    f.S.Sim.SetFault(TSimFault::Silence);
    f.C.Send("FETC:IMP?");
    // Had the fetch been answered, its line would have come first and Query would have returned it
    // in place of "Cp-D".
    EXPECT_EQ(f.C.Query("FUNC?"), "Cp-D");  // only the fetch went unanswered
}

TEST(SimCommandLine, SwitchesSetTheSameFaultsAsTheLibrary)
{
    // Each switch is given alone and without a value, so the case shows which fault it turns on by
    // itself.
    struct Case {
        std::vector<AnsiString> args;
        TSimFault fault;
    };
    const Case cases[] = {
        {{"--silence"}, TSimFault::Silence},        {{"--cut"}, TSimFault::Truncate},
        {{"--split"}, TSimFault::Split},            {{"--garbage"}, TSimFault::Garbage},
        {{"--wrong-length"}, TSimFault::WrongLength}, {{"--crlf"}, TSimFault::CrLf},
        {{"--unasked"}, TSimFault::UnaskedReply},   {{"--slow"}, TSimFault::Slow},
        {{"--upper-e"}, TSimFault::UpperCaseE},     {{"--double"}, TSimFault::Doubled},
        {{"--lfcr"}, TSimFault::LfCr},
    };
    for (const Case& c : cases) {
        TSimCommandLine line;
        AnsiString error;
        ASSERT_TRUE(ParseSimCommandLine(c.args, line, error)) << c.args[0] << ": " << error;
        // Every counter is looked at, not just the expected one: -1 (on without a count) for the
        // named fault and 0 for the rest. A switch that also set a neighbour would fail here.
        for (int f = 0; f < kSimFaultCount; ++f)
            EXPECT_EQ(line.Faults.Remaining[f], f == static_cast<int>(c.fault) ? -1 : 0) << c.args[0];
    }
}

TEST(SimCommandLine, ValuesReachTheSettings)
{
    TSimCommandLine line;
    AnsiString error;
    // Values are given both ways, joined with "=" and as the next argument, so the parser has to
    // take the two forms mixed in one call.
    ASSERT_TRUE(ParseSimCommandLine({"--port", "7", "--cut=4", "--split=5", "--garbage=##", "--wrong-length=-2",
                                     "--unasked=FREQ?", "--slow=1500", "--only-for", "FETC", "--hang-up-after", "30",
                                     "-v", "--dut", "res", "--model", "ZVC"},
                                    line, error))
        << error;
    EXPECT_EQ(line.Port, 7);
    EXPECT_EQ(line.FaultSettings.TruncateTo, 4);
    EXPECT_EQ(line.FaultSettings.SplitPieces, 5);
    EXPECT_EQ(line.FaultSettings.GarbageText, "##");
    EXPECT_EQ(line.FaultSettings.LengthChange, -2);
    EXPECT_EQ(line.FaultSettings.UnaskedQuery, "FREQ?");
    EXPECT_EQ(line.FaultSettings.SlowMs, 1500);
    EXPECT_EQ(line.FaultSettings.OnlyFor, "FETC");
    EXPECT_EQ(line.HangUpAfterSeconds, 30);
    EXPECT_TRUE(line.Verbose);
    EXPECT_EQ(line.Options.Dut, TDutKind::Resistor);
    EXPECT_EQ(line.Options.Model, "ZVC");
    EXPECT_NE(SimUsage().find("--hang-up-after"), AnsiString::npos);
}
