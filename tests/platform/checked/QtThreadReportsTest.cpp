#include <gtest/gtest.h>

#include "tests/platform/checked/ProbeRun.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

ProbeRun RunProbe(const std::string& arguments)
{
    const std::string command = "QT_QPA_PLATFORM=offscreen \"" ZV_RACE_PROBE "\" " + arguments;
    return RunProbeCommand(command);
}

} // namespace

// Qt paints on the calling thread, without its pool, and leaves no report; a race
// between two threads of ours still is reported, and fails the program, also when it is
// made in a function glib calls directly.
TEST(QtThreadReports, OnlyRacesBetweenOurThreadsAreReported)
{
    const struct {
        const char* arguments;
        int reports;
        const char* caller; // on the stack of the report
    } cases[] = {{"", 0, ""}, {"--race", 1, "main"}, {"--race-in-glib", 1, "libglib-2.0.so"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProbeRun run = RunProbe(c.arguments);
        std::smatch pool;
        ASSERT_TRUE(std::regex_search(run.output, pool, std::regex("pool threads ([0-9]+)"))) << run.output;
        EXPECT_EQ(std::stoi(pool[1]), 0) << "Qt's pool is in use in this build";
        EXPECT_EQ(CountIn(run.output, "WARNING: ThreadSanitizer"), c.reports) << run.output;
        if (c.reports > 0) {
            EXPECT_NE(run.output.find("RaceOnPurpose"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(c.caller), std::string::npos) << run.output;
        }
        EXPECT_EQ(run.exitCode, c.reports > 0 ? 66 : 0);
    }
}
