#include <gtest/gtest.h>

#include "tests/platform/checked/ProbeRun.h"

#include <cstdio>
#include <string>

namespace {

// The slow unwinder records the whole stack of each block, glib's frames included (the fast
// one stops early in libraries built without frame pointers), so that a suppression that
// names any frame of glib's dispatcher would take the handler's block.
ProbeRun RunProbe(const std::string& arguments)
{
    const std::string command = "QT_QPA_PLATFORM=offscreen "
                                "ASAN_OPTIONS=detect_leaks=1:exitcode=66:fast_unwind_on_malloc=0 \"" ZV_LEAK_PROBE
                                "\" " +
        arguments;
    return RunProbeCommand(command);
}

} // namespace

// What glib, fontconfig and Qt keep for the process's life is left out; a block our own
// timer handler loses, with glib's dispatcher below it on the stack, is still reported
// and fails the program.
TEST(LeakReports, OnlyLeaksOfOurOwnAreReported)
{
    const struct {
        const char* arguments;
        int reports;
    } cases[] = {{"", 0}, {"--leak", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProbeRun run = RunProbe(c.arguments);
        ASSERT_NE(run.output.find("ticks seen"), std::string::npos) << run.output;
        EXPECT_EQ(CountIn(run.output, "ERROR: LeakSanitizer"), c.reports) << run.output;
        EXPECT_EQ(CountIn(run.output, "Direct leak of") + CountIn(run.output, "Indirect leak of"), c.reports)
            << run.output;
        if (c.reports > 0) {
            EXPECT_NE(run.output.find("Direct leak of 4242 byte(s) in 1 object(s)"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("LoseOnPurpose"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("g_main_context_dispatch"), std::string::npos) << "glib is not on the stack";
        }
        EXPECT_EQ(run.exitCode, c.reports > 0 ? 66 : 0) << run.output;
    }
}
