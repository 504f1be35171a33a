#include "platform/core/Process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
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

// The variable that marks every process a run starts, and whatever they start in turn.
const char* const kTagVariable = "ZORVANE_PROCESS_TAG";

void Keep(AnsiString& Output, const char* Data, size_t Size)
{
    Output.append(Data, Size);
    if (Output.size() > 2 * kKeptOutput)
        Output.erase(0, Output.size() - kKeptOutput);
}

// Reads the program's output as it comes, so that it never waits on a full pipe, until its
// end or until Stop is signalled; then it takes what is there without waiting.
void Drain(int Fd, int Stop, AnsiString& Output)
{
    char buf[64 << 10];
    for (;;) {
        pollfd p[2] = {{Fd, POLLIN, 0}, {Stop, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        const bool stop = p[1].revents != 0;
        for (;;) {
            const ssize_t n = ::read(Fd, buf, sizeof buf);
            if (n > 0) {
                Keep(Output, buf, size_t(n));
                if (!stop)
                    break; // back to the wait, which also hears Stop
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN && !stop)
                break;
            return; // the end of the output, or all there was after Stop
        }
    }
}

AnsiString NewTag()
{
    static std::atomic<unsigned> runs{0};
    return std::to_string(::getpid()) + "-" + std::to_string(++runs) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The environment of this program with Tag in place of any tag it carries itself.
std::vector<AnsiString> TaggedEnvironment(const AnsiString& Tag)
{
    const AnsiString prefix = AnsiString(kTagVariable) + "=";
    std::vector<AnsiString> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0)
            env.emplace_back(*e);
    env.push_back(prefix + Tag);
    return env;
}

// Waits up to Ms for Pid's end, or for that long where the system cannot tell sooner.
void WaitForEnd(int PidFd, long long Ms)
{
    if (PidFd >= 0) {
        pollfd p{PidFd, POLLIN, 0};
        ::poll(&p, 1, int(Ms));
    } else
        std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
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

// The first process of a run, a copy of this program that only waits (so it calls nothing but
// the system, as a copy of a program with threads must): in a session and group of its own it
// starts the program, whose end it ends with alike; when this program ends first, killed too,
// Life closes and it ends its whole group, the program and what it started with it.
[[noreturn]] void Guard(int Life, int LifeWrite, int Failed, int Output, char* const* Argv, char* const* Envp)
{
    ::close(LifeWrite);
    // None of this program's files either (a lock it holds goes with its own descriptor).
    int keep[3] = {Life, Failed, Output};
    std::sort(keep, keep + 3);
    int from = 3;
    for (int i = 0; i <= 3; ++i) {
        const int to = i < 3 ? keep[i] - 1 : INT_MAX;
        if (from <= to && ::syscall(SYS_close_range, unsigned(from), unsigned(to), 0u) != 0) {
            rlimit files{};
            ::getrlimit(RLIMIT_NOFILE, &files);
            for (int fd = from; fd <= to && rlim_t(fd) < files.rlim_cur; ++fd)
                ::close(fd);
        }
        if (i < 3)
            from = keep[i] + 1;
    }
    ::setsid();
    // None of this program's signal handlers or blocked signals, which are not the program's.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const pid_t program = ::fork();
    if (program == 0) {
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (in >= 0 && ::dup2(in, 0) == 0 && ::dup2(Output, 1) == 1 && ::dup2(Output, 2) == 2)
            ::execve(Argv[0], Argv, Envp);
        const int err = errno;
        if (::write(Failed, &err, sizeof err) < 0) {
        }
        ::_exit(127);
    }
    if (program < 0) {
        const int err = errno;
        if (::write(Failed, &err, sizeof err) < 0) {
        }
        ::_exit(127);
    }
    ::close(Failed);
    const int programFd = int(::syscall(SYS_pidfd_open, program, 0));
    for (;;) {
        pollfd p[2] = {{Life, POLLIN, 0}, {programFd, POLLIN, 0}};
        ::poll(p, programFd >= 0 ? 2 : 1, programFd >= 0 ? -1 : 20);
        if (p[0].revents != 0)
            ::kill(0, SIGKILL);
        int status = 0;
        if (::waitpid(program, &status, WNOHANG) != program)
            continue;
        if (WIFEXITED(status))
            ::_exit(WEXITSTATUS(status));
        // Ended by a signal: this one ends by it too, without a core of this program's copy.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::kill(::getpid(), WTERMSIG(status));
        ::_exit(128 + WTERMSIG(status));
    }
}

} // namespace

TProcessRun RunProcess(const AnsiString& Program, const std::vector<AnsiString>& Args, std::uint64_t TimeoutMs,
                       const AnsiString& Tag)
{
    TProcessRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.Output = std::strerror(errno);
        return run;
    }
    TFd readEnd(fds[0]), writeEnd(fds[1]);
    const TFd stop(::eventfd(0, EFD_CLOEXEC));
    if (stop.Get() < 0) {
        run.Output = std::strerror(errno);
        return run;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(Program.c_str()));
    for (const AnsiString& a : Args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const AnsiString tag = Tag.empty() ? NewTag() : Tag;
    std::vector<AnsiString> env = TaggedEnvironment(tag);
    std::vector<char*> envp;
    for (AnsiString& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The exec's failure comes back through failed; the write end of life is held by this process
    // alone, and closes at its end however it ends.
    int failedFds[2] = {-1, -1}, lifeFds[2] = {-1, -1};
    const bool piped = ::pipe2(failedFds, O_CLOEXEC) == 0 && ::pipe2(lifeFds, O_CLOEXEC) == 0;
    const int pipeError = errno;
    TFd failedRead(failedFds[0]), failedWrite(failedFds[1]), lifeRead(lifeFds[0]);
    const TFd life(lifeFds[1]);
    if (!piped) {
        run.Output = std::strerror(pipeError);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0)
        Guard(lifeRead.Get(), life.Get(), failedWrite.Get(), writeEnd.Get(), argv.data(), envp.data());
    failedWrite.Close();
    lifeRead.Close();
    if (pid < 0) {
        run.Output = std::strerror(errno);
        return run;
    }
    int err = 0;
    ssize_t got;
    while ((got = ::read(failedRead.Get(), &err, sizeof err)) < 0 && errno == EINTR) {
    }
    if (got == ssize_t(sizeof err)) {
        Reap(pid);
        run.Output = std::strerror(err);
        return run;
    }
    run.Started = true;
    writeEnd.Close();
    ::fcntl(readEnd.Get(), F_SETFL, ::fcntl(readEnd.Get(), F_GETFL) | O_NONBLOCK);
    AnsiString output;
    std::thread reader(Drain, readEnd.Get(), stop.Get(), std::ref(output));
    const TFd pidFd(int(::syscall(SYS_pidfd_open, pid, 0)));

    using steady = std::chrono::steady_clock;
    const steady::time_point deadline = steady::now() + ClockWaitDuration(TimeoutMs);
    while (!HasEnded(pid)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (left <= 0) {
            run.TimedOut = true;
            break;
        }
        // The window's thread keeps its windows painted meanwhile, as in every wait of its own.
        if (!WaitOnMainThread(std::uint64_t(std::min<long long>(left, 20))))
            WaitForEnd(pidFd.Get(), std::min<long long>(left, 20));
    }
    // Its group goes at once (its number is not free before it is reaped), then whatever
    // left the group or the session.
    ::kill(-pid, SIGKILL);
    EndTaggedProcesses(tag);
    const int code = Reap(pid);
    if (!run.TimedOut)
        run.ExitCode = code;
    const std::uint64_t one = 1;
    if (::write(stop.Get(), &one, sizeof one) < 0) {
    }
    reader.join();
    run.Output = std::move(output);
    if (run.Output.size() > kKeptOutput)
        run.Output.erase(0, run.Output.size() - kKeptOutput);
    return run;
}

void EndTaggedProcesses(const AnsiString& Tag)
{
    const AnsiString entry = AnsiString(kTagVariable) + "=" + Tag;
    // A process may start another while the first is ended: look again until none is left.
    for (int round = 0; round < 500; ++round) {
        bool found = false;
        DIR* proc = ::opendir("/proc");
        if (!proc)
            return;
        while (const dirent* e = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(e->d_name, &end, 10);
            if (pid <= 0 || *end || pid == ::getpid())
                continue;
            // An ended process that waits to be reaped has no environment any more.
            std::ifstream f(std::string("/proc/") + e->d_name + "/environ", std::ios::binary);
            std::string var;
            while (std::getline(f, var, '\0'))
                if (var == entry) {
                    ::kill(pid_t(pid), SIGKILL);
                    found = true;
                    break;
                }
        }
        ::closedir(proc);
        if (!found)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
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
