#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

// The slow unwinder records the whole stack of each block, glib's frames included (the fast
// one stops early in libraries built without frame pointers), so that a suppression that
// names any frame of glib's dispatcher would take the handler's block.
ProbeRun RunProbe(const std::string& arguments)
{
    ProbeRun run;
    const std::string command = "QT_QPA_PLATFORM=offscreen "
                                "ASAN_OPTIONS=detect_leaks=1:exitcode=66:fast_unwind_on_malloc=0 \"" ZV_LEAK_PROBE
                                "\" " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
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
        EXPECT_EQ(Count(run.output, "ERROR: LeakSanitizer"), c.reports) << run.output;
        EXPECT_EQ(Count(run.output, "Direct leak of") + Count(run.output, "Indirect leak of"), c.reports) << run.output;
        if (c.reports > 0) {
            EXPECT_NE(run.output.find("Direct leak of 4242 byte(s) in 1 object(s)"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("LoseOnPurpose"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("g_main_context_dispatch"), std::string::npos) << "glib is not on the stack";
        }
        EXPECT_EQ(run.exitCode, c.reports > 0 ? 66 : 0) << run.output;
    }
}
