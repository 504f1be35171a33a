/*
 * Starts an Xvfb server on an unused display, runs the current gtest case again in a child process
 * of the same executable, and turns the child's exit code into an expectation in the parent. An
 * environment variable tells the two processes apart: the child finds it set and goes on with the
 * test body. Spawn and WaitExit are a pair, since a started process has to be reaped by its pid.
 * Output of the server and the child goes to log files, which are read back for the skip reason or
 * the failure text.
 */
#include "tests/support/VirtualX.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Its presence alone marks the child, whatever the value. Without it the child would start a
// server and a child of its own, and so on without end.
const char* const kChildFlag = "ZV_TEST_ON_VIRTUAL_X";

// The process an X server's lock file names; -1 when it names none.
pid_t LockOwner(const fs::path& Lock)
{
    std::ifstream in(Lock);
    long pid = -1;
    return in >> pid ? static_cast<pid_t>(pid) : -1;
}

// A display number no X server uses, with the server started on it; -1 when none starts.
int StartXvfb(const std::string& Screen, pid_t& Server, const std::string& Log)
{
    // Tries displays 91 to 139. Server and Log are used anew for each try, so after a failure Log
    // holds the output of the last server started.
    for (int n = 91; n < 140; ++n) {
        const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const fs::path lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (fs::exists(socket) || fs::exists(lock))
            continue;
        Server = Spawn({"Xvfb", ":" + std::to_string(n), "-nolisten", "tcp", "-screen", "0", Screen}, {}, Log);
        if (Server < 0)
            return -1;
        // Another test may have started a server on the same number at the same time: the lock
        // file names the one that won. The loser ends: the number was taken after all.
        bool ended = false;
        // The condition also holds once the server has ended, so a lost race moves on to the next
        // number at once. A successful waitpid here has already reaped the process, which is why
        // ended is kept.
        const bool serves = Comes([&] {
            int status = 0;
            ended = waitpid(Server, &status, WNOHANG) == Server;
            return ended || (fs::exists(socket) && LockOwner(lock) == Server);
        });
        if (serves && !ended)
            return n;
        // Still running but not serving: it is stopped and reaped before the next try. After ended
        // the pid may belong to another process, so it must not be signalled.
        if (!ended) {
            kill(Server, SIGTERM);
            waitpid(Server, nullptr, 0);
        }
    }
    return -1;
}

} // namespace

bool OnPath(const std::string& Program)
{
    // An unset PATH counts as an empty one and gives false; empty entries are passed over.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && access((fs::path(d) / Program).c_str(), X_OK) == 0)
            return true;
    return false;
}

pid_t Spawn(const std::vector<std::string>& Args, const std::vector<std::string>& Env, const std::string& Output)
{
    // Both arrays hold pointers into strings owned by Args and env, so env must be complete before
    // envp is filled: a later push_back could move the strings.
    std::vector<char*> argv, envp;
    for (const std::string& a : Args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Env overrides this process's environment (DISPLAY, the toolkit's platform).
    std::vector<std::string> env(Env);
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        // Compares the names up to and including '=', so DISPLAY=:91 replaces DISPLAY=:0 but
        // leaves DISPLAY_X=1 alone. Each entry of Env needs its '=': without one the compared
        // length is 0 and all inherited variables would count as overridden.
        const auto named = [&](const std::string& o) { return v.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0; };
        if (std::none_of(Env.begin(), Env.end(), named))
            env.push_back(v);
    }
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The order matters: stdout is opened on the file first, then stderr becomes a copy of it.
    // Sharing one file offset, the two streams do not overwrite each other.
    posix_spawn_file_actions_addopen(&fa, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    // posix_spawnp returns an error number and may leave pid unspecified on failure, so it is set
    // back to -1.
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Reaps the process, so it can be called once per pid. An end by a signal gives -1, which keeps a
// crashed child from passing for exit code 0.
int WaitExit(pid_t Pid)
{
    int status = 0;
    if (waitpid(Pid, &status, 0) != Pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnVirtualX() { return std::getenv(kChildFlag) != nullptr; }

std::string RunAgainOnVirtualX(const std::vector<std::string>& Programs, const std::string& Screen)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Programs are looked for before the server starts, so that this early return leaves no
    // process behind.
    std::vector<std::string> needed{"Xvfb"};
    needed.insert(needed.end(), Programs.begin(), Programs.end());
    for (const std::string& p : needed)
        if (!OnPath(p))
            return p + " is not installed (scripts/setup.sh installs it): the test needs it on an X server";
    const std::string log = (TestDir("virtual-x") / (name + ".xvfb.txt")).string();
    pid_t server = -1;
    const int display = StartXvfb(Screen, server, log);
    if (display < 0)
        return "no X server could be started: " + ReadBytes(log);
    const std::string out = (TestDir("virtual-x") / (name + ".child.txt")).string();
    // The filter with the full name keeps the child to this one test. QT_QPA_PLATFORM has to be
    // given here, because the main() for window tests sets offscreen only where the variable is
    // not yet set.
    const pid_t child = Spawn({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + name},
                              {std::string(kChildFlag) + "=1", "DISPLAY=:" + std::to_string(display),
                               "QT_QPA_PLATFORM=xcb"},
                              out);
    const int rc = child < 0 ? -1 : WaitExit(child);
    // The server must outlive the child, so it is stopped after the child's end. A failing child
    // is no reason to skip: it fails the expectation below, and "" is still returned.
    kill(server, SIGTERM);
    WaitExit(server);
    EXPECT_EQ(rc, 0) << ReadBytes(out);
    return "";
}

std::vector<std::string> XdotoolClick(int X, int Y)
{
    return {"xdotool", "mousemove", std::to_string(X), std::to_string(Y), "click", "1"};
}

pid_t ShowOtherProgramBox(const std::string& Ready, const std::string& Output)
{
    return Spawn({ZV_OTHER_PROGRAM_BOX, Ready}, {}, Output);
}
