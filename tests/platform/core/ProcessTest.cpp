// Another program run to its end: nothing it started outlives the run, and its output is
// taken as it comes while the window's thread waits.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

// A program that leaves processes behind, one in a session of its own and one that left its
// parent as a daemon does: both are ended with the run, whether it ends or runs out of time.
TEST(Process, NothingTheProgramStartedOutlivesTheRun)
{
    const std::string dir = TestDir("process").string();
    const std::string own = dir + "/own", daemon = dir + "/daemon";
    for (const bool waits : {false, true}) {
        SCOPED_TRACE(waits ? "its time runs out" : "it ends");
        std::filesystem::remove(own);
        std::filesystem::remove(daemon);
        const std::string script = "setsid /bin/sh -c 'echo $$ > " + own + "; exec /bin/sleep 600' &\n"
                                   "( /bin/sh -c 'echo $$ > " + daemon + "; exec /bin/sleep 600' & ) \n"
                                   "while [ ! -s " + own + " ] || [ ! -s " + daemon + " ]; do /bin/sleep 0.01; done\n" +
            (waits ? "/bin/sleep 600\n" : "exit 0\n");
        // Its six seconds pass in a second and a half, and do not run out before both have started,
        // however long that takes on a loaded machine: the window's first turn of waiting lasts until then.
        SetClockSpeed(waits ? 4 : 1);
        int turns = 0;
        SetMainThreadWaiter([&](std::uint64_t Ms) {
            if (++turns == 1)
                Comes([&] { return !FirstLineOf(own).empty() && !FirstLineOf(daemon).empty(); });
            std::this_thread::sleep_for(ClockWaitDuration(Ms));
        });
        const TProcessRun run = RunProcess("/bin/sh", {"-c", script}, waits ? 6000 : 60000);
        SetMainThreadWaiter(nullptr);
        SetClockSpeed(1);
        EXPECT_TRUE(run.Started);
        EXPECT_EQ(run.TimedOut, waits);
        EXPECT_EQ(run.ExitCode, waits ? -1 : 0);
        ASSERT_NE(FirstLineOf(own), "");
        EXPECT_TRUE(ProcessEnded(FirstLineOf(own)));
        EXPECT_TRUE(ProcessEnded(FirstLineOf(daemon)));
    }
}

// A run whose starter is killed: the program and what it started in its group end too, with no
// later run needed to find them.
TEST(Process, WhatTheProgramStartedEndsWhenTheProcessThatRanItIsKilled)
{
    const std::string dir = TestDir("process-killed").string();
    const std::string started = dir + "/started";
    std::filesystem::remove(started);
    TChildRun run([&] {
        RunProcess("/bin/sh", {"-c", "/bin/sh -c 'echo $$ > " + started + "; exec /bin/sleep 600' & wait"}, 600000);
        return std::string("ended");
    });
    for (int i = 0; i < 6000 && FirstLineOf(started).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(FirstLineOf(started), "");
    run.Signal(SIGKILL);
    const std::string pid = FirstLineOf(started);
    const bool ended = ProcessEnded(pid);
    EXPECT_TRUE(ended);
    if (!ended)
        ::kill(std::stoi(pid), SIGKILL);
}

// While the window's thread waits, the program's output is read as it is written, not one
// pipe's worth per turn of the window's wait: the program writes all of its 16 MB while the
// window's thread is in its first turn, which lasts until it has (taken 64 kB a turn, the
// program would wait on the full pipe until the next one, however fast the machine).
TEST(Process, OutputIsTakenAsItComesWhileTheWindowWaits)
{
    const std::string dir = TestDir("process-output").string(), go = dir + "/go", written = dir + "/written";
    int turns = 0;
    bool writtenInTheFirstTurn = false;
    SetMainThreadWaiter([&](std::uint64_t Ms) {
        if (++turns == 1) {
            WriteBytes(go, "");
            writtenInTheFirstTurn = Comes([&] { return std::filesystem::exists(written); });
        }
        std::this_thread::sleep_for(ClockWaitDuration(Ms));
    });
    // It writes once the window's thread waits.
    const TProcessRun run = RunProcess(
        "/bin/sh",
        {"-c", "while [ ! -e " + go + " ]; do /bin/sleep 0.01; done; /usr/bin/head -c 16777216 /dev/zero; : > " + written + "; echo end"},
        120000);
    SetMainThreadWaiter(nullptr);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output.size(), size_t(64 << 10));
    EXPECT_EQ(run.Output.substr(run.Output.size() - 4), "end\n");
    EXPECT_TRUE(writtenInTheFirstTurn) << "the output was not taken while the window's thread waited";
}
