/*
 * Sets up the folders, environment and locale of a test process, and runs code in forked children
 * or under limits on address space, file size and disk. Child runs rest on TChildRun: the child
 * writes its result string into a pipe, and Result reads that to its end, reaps the process and
 * turns a bad end into text. UnderAddressLimit uses the same pipe but replaces the forked child
 * with a fresh start of the program. Environment variables carry the request across, and
 * MakeFreshRunIfAsked answers it, so main has to call that before the tests.
 */
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/forms/TestInput.h"
#include "platform/win/Paths.h"
#include "tests/support/VirtualX.h"

namespace {

// A short folder name per test filter: socket paths under the prefix must stay
// within the system's 108 bytes.
std::string FolderName(const std::string& Filter)
{
    // Sixteen hex digits and the terminator fill the buffer; skipping the first eight leaves the
    // low 32 bits of the hash, so a filter of any length gives a name of nine characters.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(std::hash<std::string>{}(Filter)));
    return std::string("t") + (name + 8);
}

} // namespace

// The build folder the test program lives in, so runs from different build
// folders (or checkouts) never share files, links or sockets.
std::filesystem::path BuildRoot(const char* ProgramPath)
{
    std::error_code ec;
    // Normal, as the program names the files under it ("build/./tests" run by hand).
    std::filesystem::path dir = std::filesystem::absolute(ProgramPath, ec).lexically_normal().parent_path();
    // Climbs from the program's folder to the nearest one holding CMakeCache.txt, so a program in
    // build/tests/unit still finds build; the root itself is not looked at.
    for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::exists(dir / "CMakeCache.txt", ec))
            return dir;
    return std::filesystem::temp_directory_path() / "zv-test";
}

void UseTestPrefix(const char* ProgramPath)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // also for the programs a test starts
    const std::filesystem::path root = BuildRoot(ProgramPath);
    // The run of the same case under another locale gets folders of its own.
    const char* locale = std::getenv("LC_ALL");
    const std::string run = locale && *locale ? std::string("-") + locale : std::string();
    // The last argument 0 keeps a value that is already set, so ctest or the user can choose
    // another folder.
    setenv("ZV_TEST_OUTPUT", (root / ("test-output" + run)).c_str(), 0);
    std::filesystem::path prefix;
    const char* set = std::getenv("ZORVANE_PREFIX");
    if (set && *set)
        prefix = set;
    else
        prefix = root / "test-prefix" / std::filesystem::path(ProgramPath).filename();
    const std::string filter = GTEST_FLAG_GET(filter);
    // A test run again on a virtual X server keeps the folder its first run made for it.
    if (!filter.empty() && filter != "*" && !OnVirtualX())
        prefix /= FolderName(filter + run);
    std::filesystem::create_directories(prefix);
    // Overwrites the variable, so programs started from here inherit the final folder, sub-folder
    // included. Calling this twice with a filter set would therefore nest a second sub-folder in
    // the first.
    setenv("ZORVANE_PREFIX", prefix.c_str(), 1);
}

std::filesystem::path TestDir(const char* Name)
{
    static std::set<std::string> emptied;
    const std::filesystem::path dir = std::filesystem::path(ZorvanePrefix()) / Name;
    // insert reports true only for a path not seen before in this process, so later calls return
    // the folder with what the test has written there.
    if (emptied.insert(dir.string()).second)
        std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadBytes(const std::filesystem::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes)
{
    std::ofstream(Path, std::ios::binary) << Bytes;
}

std::vector<std::string> LeftBeside(const std::filesystem::path& File)
{
    const std::string name = File.filename().string();
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(File.parent_path()))
        if (const std::string n = e.path().filename().string(); n != name && n.rfind(name, 0) == 0)
            left.push_back(n);
    std::sort(left.begin(), left.end());
    return left;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& Folder)
{
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Folder))
        left.push_back(e.path().lexically_relative(Folder).string());
    std::sort(left.begin(), left.end());
    return left;
}

void UseEnvironmentLocale()
{
    std::setlocale(LC_ALL, "");
    // Left in the "C" locale, the run under the comma-decimal one would prove nothing.
    const char* all = std::getenv("LC_ALL");
    if (all && std::string(all) == kCommaDecimalLocale && std::string(std::localeconv()->decimal_point) != ",") {
        std::fprintf(stderr, "The locale %s is not installed: scripts/setup.sh generates it.\n", all);
        std::exit(1);
    }
}

// The name is copied into a string at once, because a later setlocale call may overwrite the text
// its pointer refers to.
TCommaDecimalLocale::TCommaDecimalLocale() : FOld(std::setlocale(LC_NUMERIC, nullptr))
{
    FActive = std::setlocale(LC_NUMERIC, kCommaDecimalLocale) != nullptr;
}

TCommaDecimalLocale::~TCommaDecimalLocale() { std::setlocale(LC_NUMERIC, FOld.c_str()); }

std::string FirstLineOf(const std::string& File)
{
    const std::string s = ReadBytes(File);
    // Without a line end find gives npos, and substr then returns the whole text.
    return s.substr(0, s.find('\n'));
}

bool SmallDiskOver(const std::filesystem::path& Folder, const char* Bytes)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // Mounts are made private first; where they are shared, the tmpfs would otherwise spread to
    // the namespace this one was copied from and be seen by other processes.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, (std::string("size=") + Bytes).c_str()) == 0;
}

void FillDiskOf(const std::filesystem::path& Folder)
{
    // If the file cannot be opened, the descriptor is negative and both loops and the close are
    // skipped.
    const int file = ::open((Folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string block(4096, 'f');
    while (file >= 0 && ::write(file, block.data(), block.size()) > 0) {
    }
    // A file system counted in bytes takes a last few.
    while (file >= 0 && ::write(file, "f", 1) > 0) {
    }
    if (file >= 0)
        ::close(file);
}

std::string CommandOutput(const std::string& Command)
{
    std::string out;
    if (FILE* f = ::popen(Command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, n);
        ::pclose(f);
    }
    return out;
}

std::string PdfReadBack(const std::string& File)
{
    const std::string info = CommandOutput("pdfinfo '" + File + "' 2>&1");
    const size_t pages = info.find("Pages:");
    // When pdfinfo prints no "Pages:" line, its whole output is kept, error text included, so a
    // failed comparison shows why.
    const std::string said = (pages == std::string::npos ? info : info.substr(pages, info.find('\n', pages) - pages)) +
        " | " + CommandOutput("pdftotext '" + File + "' - 2>&1");
    std::string out;
    // A run of white space becomes one space and leading white space is dropped: "Pages:    2"
    // followed by a line end comes out as "Pages: 2 ".
    for (const char c : said)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

namespace {

// Whether the process Pid is gone or only waits to be reaped, now.
bool ProcessGone(const std::string& Pid)
{
    // The third field of the stat file is the state, Z for a zombie; a file that can't be read
    // means the process no longer exists.
    std::ifstream stat("/proc/" + Pid + "/stat");
    std::string pid, name, state;
    return !(stat >> pid >> name >> state) || state == "Z";
}

} // namespace

bool Comes(const std::function<bool()>& Came)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestInput::kEventWaitMs);
    // The condition is asked before the deadline is checked, so it is tried at least once, and
    // once more after the last sleep.
    while (!Came()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool ProcessEnded(const std::string& Pid)
{
    return Comes([&] { return ProcessGone(Pid); });
}

std::string InChildProcess(const std::function<std::string()>& Run) { return TChildRun(Run).Result(); }

namespace {

// The address space the process holds now, in bytes.
long long AddressSpace()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::atoll(line.c_str() + 7) * 1024;
    return 0;
}

} // namespace

namespace {

std::map<std::string, TFreshRun>& FreshRuns()
{
    // Built on first use, because ZV_FRESH_RUN registers during static initialisation, whose order
    // between source files is not fixed.
    static std::map<std::string, TFreshRun> runs;
    return runs;
}

// What a fresh run's process is told: the run, the room it has, the descriptor its result goes to.
const char* const kFreshRunName = "ZV_FRESH_RUN";
const char* const kFreshRunRoom = "ZV_FRESH_RUN_ROOM";
const char* const kFreshRunOut = "ZV_FRESH_RUN_OUT";

// In a child of TChildRun: the descriptor its result goes to.
int ChildOut = -1;

} // namespace

bool RegisterFreshRun(const char* Name, TFreshRun Run)
{
    FreshRuns()[Name] = Run;
    return true;
}

std::string UnderAddressLimit(long long Room, const char* Name, const std::vector<std::string>& Args)
{
    return InChildProcess([&] {
        // The result's descriptor stays open in the new program.
        ::fcntl(ChildOut, F_SETFD, 0);
        // Set after the fork, so the variables reach the new program without changing the
        // environment of the test that asked.
        setenv(kFreshRunName, Name, 1);
        setenv(kFreshRunRoom, std::to_string(Room).c_str(), 1);
        setenv(kFreshRunOut, std::to_string(ChildOut).c_str(), 1);
        std::error_code ec;
        std::vector<std::string> args{std::filesystem::read_symlink("/proc/self/exe", ec).string()};
        args.insert(args.end(), Args.begin(), Args.end());
        // These pointers refer into the strings of args, so args must not change from here until
        // execv.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        // Reached only when execv fails; the text then goes back through the pipe like any other
        // result.
        return "cannot start the test program again: " + std::string(std::strerror(errno));
    });
}

void MakeFreshRunIfAsked(int Argc, char** Argv)
{
    const char* name = std::getenv(kFreshRunName);
    if (!name)
        return;
    const auto run = FreshRuns().find(name);
    const long long room = std::atoll(std::getenv(kFreshRunRoom));
    const int out = std::atoi(std::getenv(kFreshRunOut));
    std::string said = "no fresh run " + std::string(name);
    if (run != FreshRuns().end()) {
        const std::vector<std::string> args(Argv + 1, Argv + Argc);
        // The limit counts from the size held now: a process holding 200 MB with a Room of 50 MB
        // may grow to 250 MB. The hard limit is lowered as well, so an unprivileged run can't
        // raise it again.
        const rlimit limit{rlim_t(AddressSpace() + room), rlim_t(AddressSpace() + room)};
        ::setrlimit(RLIMIT_AS, &limit);
        said = run->second(args);
    }
    // A short write ends with code 1, which Result reports instead of passing on a cut-off text.
    // _exit leaves without running static destructors or exit handlers under the limit.
    const ssize_t written = ::write(out, said.data(), said.size());
    ::_exit(written == ssize_t(said.size()) ? 0 : 1);
}

TChildRun::TChildRun(const std::function<std::string()>& Run)
{
    int out[2];
    if (::pipe(out) != 0)
        return;
    FPid = ::fork();
    if (FPid == 0) {
        ::close(out[0]);
        ChildOut = out[1];
        const std::string said = Run();
        const ssize_t written = ::write(out[1], said.data(), said.size());
        ::_exit(written == ssize_t(said.size()) ? 0 : 1);
    }
    ::close(out[1]);
    // The parent has just closed its copy of the write end; while that stayed open, Result would
    // never see the end of the pipe. After a failed fork the read end goes too, and Result answers
    // "no child process".
    if (FPid < 0)
        ::close(out[0]);
    else
        FOut = out[0];
}

TChildRun::~TChildRun()
{
    // After Result both members are -1 and nothing is left to do here; otherwise the child is
    // killed and reaped so that no zombie remains.
    if (FPid > 0) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
    }
    if (FOut >= 0)
        ::close(FOut);
}

bool TChildRun::HoldsAFileIn(const std::filesystem::path& Folder, const std::string& Except) const
{
    namespace fs = std::filesystem;
    // The links under /proc show resolved paths, so the folder is resolved too. The closing slash
    // keeps "/tmp/ab" from counting as inside "/tmp/a".
    const std::string folder = fs::weakly_canonical(Folder).string() + "/";
    const fs::path fds = "/proc/" + std::to_string(FPid) + "/fd";
    // Each round sleeps at least 100 microseconds, so ten rounds per millisecond add up to
    // kEventWaitMs or somewhat more.
    for (int waited = 0; FPid > 0 && waited < TestInput::kEventWaitMs * 10; ++waited) {
        std::error_code ec;
        for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
            // Has an error code of its own: a descriptor closed between listing and reading is
            // passed over and must not end the search.
            std::error_code lec;
            const std::string file = fs::read_symlink(it->path(), lec).string();
            if (!lec && file.rfind(folder, 0) == 0 && file != folder + Except)
                return true;
        }
        if (ec || ProcessGone(std::to_string(FPid)))
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}

void TChildRun::Signal(int Signal) const
{
    if (FPid > 0)
        ::kill(FPid, Signal);
}

std::string TChildRun::Result()
{
    if (FPid < 0)
        return "no child process";
    std::string said;
    char buf[4096];
    // Reads to the end before waiting: a child with more to say than the pipe holds blocks in
    // write and could not end if waitpid came first.
    for (ssize_t n; (n = ::read(FOut, buf, sizeof buf)) > 0;)
        said.append(buf, size_t(n));
    ::close(FOut);
    FOut = -1;
    int status = 0;
    ::waitpid(FPid, &status, 0);
    // Forgotten once reaped, since the system may give the number to another process, which Signal
    // or the destructor would then hit.
    FPid = -1;
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "ended with code " + std::to_string(WEXITSTATUS(status));
    return said;
}

TFileSizeLimit::TFileSizeLimit(long Bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // An unlimited value may turn negative as a long, but converting it back to rlim_t in the
    // destructor restores it.
    FOld = long(limit.rlim_cur);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; the hard one stays, which lets the destructor raise the soft
    // limit again without privileges.
    limit.rlim_cur = rlim_t(Bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(FOld);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Restored after the limit is lifted, so no write meets the small limit with the old handler
    // in place.
    std::signal(SIGXFSZ, FOldHandler);
}
