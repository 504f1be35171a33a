#pragma once
// Tests that need a real display server: the test starts a virtual X server (Xvfb), runs
// itself again on it in a child process and reports the child's result. Skipped, saying
// why, where no X server can be had.
//
//   TEST(Suite, Case)
//   {
//       ON_VIRTUAL_X();
//       ... here on the X server ...
//   }
#include <sys/types.h>

#include <string>
#include <vector>

// Whether this process is the child that runs on the virtual X server.
bool OnVirtualX();

// Runs the current test again in a child process on a fresh virtual X server of Screen
// ("WIDTHxHEIGHTxDEPTH") and checks that it passed. Programs are what the test runs on the
// server besides Xvfb (xdotool, ...). Returns the reason to skip when no server can be
// had, else "".
std::string RunAgainOnVirtualX(const std::vector<std::string>& Programs = {},
                               const std::string& Screen = "1280x1024x24");

// In the test process: runs the test again on a virtual X server (RunAgainOnVirtualX with
// these arguments) and ends it here, skipped when no server can be had. On the server the
// test goes on.
#define ON_VIRTUAL_X(...)                                                                                              \
    if (!OnVirtualX()) {                                                                                               \
        if (const std::string zvSkipReason = RunAgainOnVirtualX(__VA_ARGS__); !zvSkipReason.empty())                   \
            GTEST_SKIP() << zvSkipReason;                                                                              \
        return;                                                                                                        \
    }

// The display server's own mouse clicking once at screen point (X, Y), as arguments for Spawn.
std::vector<std::string> XdotoolClick(int X, int Y);

// Another program's box on the X server: it takes the keys from the window that has them and,
// once a key goes down in it, closes and hands them back while the key is still held, as a box
// closed with Enter does. Its process; Ready is made once the box has the keys.
pid_t ShowOtherProgramBox(const std::string& Ready, const std::string& Output);

// Whether Program is on the PATH.
bool OnPath(const std::string& Program);
// Starts Args with Env over this process's environment, its output into the file Output;
// -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& Args, const std::vector<std::string>& Env, const std::string& Output);
// Waits for the process to end: its exit code, -1 when it did not exit normally.
int WaitExit(pid_t Pid);
