#include "tests/support/TestSupport.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/win/Paths.h"
#include "tests/support/VirtualX.h"

namespace {

// A short folder name per test filter: socket paths under the prefix must stay
// within the system's 108 bytes.
std::string FolderName(const std::string& Filter)
{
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
    std::filesystem::path dir = std::filesystem::absolute(ProgramPath, ec).parent_path();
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
    setenv("ZORVANE_PREFIX", prefix.c_str(), 1);
}

std::filesystem::path TestDir(const char* Name)
{
    static std::set<std::string> emptied;
    const std::filesystem::path dir = std::filesystem::path(ZorvanePrefix()) / Name;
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

TCommaDecimalLocale::TCommaDecimalLocale() : FOld(std::setlocale(LC_NUMERIC, nullptr))
{
    FActive = std::setlocale(LC_NUMERIC, kCommaDecimalLocale) != nullptr;
}

TCommaDecimalLocale::~TCommaDecimalLocale() { std::setlocale(LC_NUMERIC, FOld.c_str()); }

std::string FirstLineOf(const std::string& File)
{
    const std::string s = ReadBytes(File);
    return s.substr(0, s.find('\n'));
}

bool ProcessEnded(const std::string& Pid)
{
    for (int i = 0; i < 200; ++i) {
        std::ifstream stat("/proc/" + Pid + "/stat");
        std::string pid, name, state;
        if (!(stat >> pid >> name >> state) || state == "Z")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string InChildProcess(const std::function<std::string()>& Run)
{
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const std::string said = Run();
        const ssize_t written = ::write(out[1], said.data(), said.size());
        ::_exit(written == ssize_t(said.size()) ? 0 : 1);
    }
    ::close(out[1]);
    if (child < 0) {
        ::close(out[0]);
        return "no child process";
    }
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        said.append(buf, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "ended with code " + std::to_string(WEXITSTATUS(status));
    return said;
}
