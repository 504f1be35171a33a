#include "platform/core/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Clock.h"

extern char** environ;

namespace {

constexpr size_t kKeptOutput = 64 << 10;

class TFd {
public:
    explicit TFd(int Fd = -1) : FFd(Fd) {}
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

// Reads what is there now; false at the end of the output (every writer gone).
bool ReadSome(int Fd, AnsiString& Output)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(Fd, buf, sizeof buf);
        if (n > 0) {
            Output.append(buf, size_t(n));
            if (Output.size() > 2 * kKeptOutput)
                Output.erase(0, Output.size() - kKeptOutput);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && errno == EAGAIN;
    }
}

// Whether the program has ended, leaving it unreaped: while it is, no other process can take
// its number, so its process group can still be ended safely.
bool HasEnded(pid_t Pid)
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    return ::waitid(P_PID, id_t(Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == Pid;
}

int Reap(pid_t Pid)
{
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(Pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // A status never collected is no success.
    return got == Pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TProcessRun RunProcess(const AnsiString& Program, const std::vector<AnsiString>& Args, std::uint64_t TimeoutMs)
{
    TProcessRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.Output = std::strerror(errno);
        return run;
    }
    TFd readEnd(fds[0]), writeEnd(fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(Program.c_str()));
    for (const AnsiString& a : Args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), 1);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so that what it starts can be ended with it.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, Program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        run.Output = std::strerror(err);
        return run;
    }
    run.Started = true;
    writeEnd.Close();
    ::fcntl(readEnd.Get(), F_SETFL, ::fcntl(readEnd.Get(), F_GETFL) | O_NONBLOCK);

    using steady = std::chrono::steady_clock;
    const steady::time_point deadline = steady::now() + ClockWaitDuration(TimeoutMs);
    bool open = true;
    for (;;) {
        if (HasEnded(pid))
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (left <= 0) {
            run.TimedOut = true;
            break;
        }
        // The window's thread keeps its windows painted meanwhile, as in every wait of its own.
        if (WaitOnMainThread(std::uint64_t(std::min<long long>(left, 20)))) {
            if (open)
                open = ReadSome(readEnd.Get(), run.Output);
            continue;
        }
        // Short steps: the output may close long before the program ends, or stay open after.
        pollfd p{readEnd.Get(), POLLIN, 0};
        const int ready = ::poll(&p, open ? 1 : 0, int(std::min<long long>(left, 20)));
        if (ready > 0 && open)
            open = ReadSome(readEnd.Get(), run.Output);
    }
    ::kill(-pid, SIGKILL);
    const int code = Reap(pid);
    if (!run.TimedOut)
        run.ExitCode = code;
    if (open)
        ReadSome(readEnd.Get(), run.Output);
    if (run.Output.size() > kKeptOutput)
        run.Output.erase(0, run.Output.size() - kKeptOutput);
    return run;
}

AnsiString FindProgram(const AnsiString& Name)
{
    auto runnable = [](const AnsiString& Path) {
        struct stat st;
        return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(Path.c_str(), X_OK) == 0;
    };
    if (Name.empty())
        return "";
    if (Name.find('/') != AnsiString::npos)
        return runnable(Name) ? Name : AnsiString();
    const char* path = std::getenv("PATH");
    AnsiString dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == AnsiString::npos)
            end = dirs.size();
        const AnsiString dir = dirs.substr(start, end - start);
        if (!dir.empty() && runnable(dir + "/" + Name))
            return dir + "/" + Name;
        start = end + 1;
    }
    return "";
}
