#pragma once
// Helpers every test program shares: a folder of the test's own under its
// prefix, and the text of the error a call raises.
#include <filesystem>
#include <vector>
#include <functional>
#include <string>

#include "platform/core/Exceptions.h"

// Sets a prefix of the test's own. Under ctest the prefix of the program gets a
// short-named sub-folder per test case (each case runs as a process of its own, possibly
// side by side with the others); run by hand, a folder in the temp directory.
void UseTestPrefix(const char* ProgramPath);

// The locale the environment names, as the toolkit sets it when the application object is
// made; test programs without one call this. The file tests run a second time under
// kCommaDecimalLocale (LC_ALL): a run where it is missing stops at once.
constexpr const char* kCommaDecimalLocale = "de_DE.UTF-8";
void UseEnvironmentLocale();

// While it lives, the C library's numbers follow kCommaDecimalLocale ("3,5"), as under a
// user's comma-decimal locale; Active() is false when that locale is not installed.
class TCommaDecimalLocale {
public:
    TCommaDecimalLocale();
    ~TCommaDecimalLocale();
    TCommaDecimalLocale(const TCommaDecimalLocale&) = delete;
    TCommaDecimalLocale& operator=(const TCommaDecimalLocale&) = delete;
    bool Active() const { return FActive; }

private:
    std::string FOld;
    bool FActive = false;
};

// <prefix>/Name, created, and emptied the first time this program asks for it.
std::filesystem::path TestDir(const char* Name);

// The bytes of a file ("" when it cannot be read), and a file made of Bytes.
std::string ReadBytes(const std::filesystem::path& Path);
void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes);
// The first line of a file, without its line end.
std::string FirstLineOf(const std::string& File);
// Each entry below Folder, relative to it, sorted: what a save left there.
std::vector<std::string> FolderEntries(const std::filesystem::path& Folder);

// The entries beside File whose names start with File's own name: what a save of it left there.
std::vector<std::string> LeftBeside(const std::filesystem::path& File);

// Runs Run in a child process (a fork of this one), so that a crash ends only the child:
// what Run returned, or how the child ended when it did not return ("ended by signal 11").
std::string InChildProcess(const std::function<std::string()>& Run);

// A run a test makes in a fresh process of its test program (UnderAddressLimit), given Args:
// what it returns is handed back. Defined with ZV_FRESH_RUN.
using TFreshRun = std::string (*)(const std::vector<std::string>& Args);
bool RegisterFreshRun(const char* Name, TFreshRun Run);
#define ZV_FRESH_RUN(Name)                                                                                             \
    std::string Name(const std::vector<std::string>& Args);                                                            \
    const bool zvFreshRun##Name = RegisterFreshRun(#Name, Name);                                                       \
    std::string Name(const std::vector<std::string>& Args)

// Makes the fresh run Name with Args in a process of this test program started anew, whose
// address space may grow by Room bytes more than it holds when the run starts, as under
// `ulimit -v`: every allocation past it fails, in the libraries too. Anew, so that nothing this
// process did before counts: a forked child would take the memory pools of every thread that
// ran here as its own, already counted, and grow into them past the limit. What the run
// returned, or how the process ended (as InChildProcess). (A checked build reserves address
// space of its own: see kCheckedBuild.)
std::string UnderAddressLimit(long long Room, const char* Name, const std::vector<std::string>& Args);
// In a test program's main, before the tests: where this process was started for a fresh run,
// makes it and ends.
void MakeFreshRunIfAsked(int Argc, char** Argv);
// Run in a child process (a fork of this one) while this one goes on; killed if still running
// when dropped.
class TChildRun {
public:
    explicit TChildRun(const std::function<std::string()>& Run);
    ~TChildRun();
    TChildRun(const TChildRun&) = delete;
    TChildRun& operator=(const TChildRun&) = delete;
    int Pid() const { return FPid; }
    // Waits (up to the suite's cap) until the child has a file of Folder open, other than one
    // named Except (a save's file once it has taken its place); false when it ended first.
    bool HoldsAFileIn(const std::filesystem::path& Folder, const std::string& Except = std::string()) const;
    void Signal(int Signal) const;
    // Waits for its end: what Run returned, or how the child ended (as InChildProcess).
    std::string Result();

private:
    int FPid = -1;
    int FOut = -1;
};

// While it lives, no file this process writes may grow past Bytes (RLIMIT_FSIZE, which binds
// root too): a write past it fails (EFBIG, "file too large") instead of ending the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(long Bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    long FOld = 0;
    void (*FOldHandler)(int) = nullptr;
};

// A mount namespace of the calling thread's own (in a child process, or a thread that keeps it
// to the process's end): a file system of Bytes bytes over Folder, seen by that thread only. False where the system lets this user make none.
bool SmallDiskOver(const std::filesystem::path& Folder, const char* Bytes);
// Fills the file system of Folder with a file "filler" in it, until it holds no more.
void FillDiskOf(const std::filesystem::path& Folder);

// What a command prints on its standard output.
std::string CommandOutput(const std::string& Command);
// The pages and the text pdfinfo and pdftotext read from a PDF file ("Pages: 2 | Page one Page
// two"), each run of spaces and line ends one space.
std::string PdfReadBack(const std::string& File);

// Whether Came() holds within the time something that must come may take on a loaded machine
// (TestInput::kEventWaitMs), asked every few milliseconds.
bool Comes(const std::function<bool()>& Came);

// Whether the process Pid is gone (or only waits to be reaped), as Comes waits: a killed process
// goes within milliseconds on a quiet machine, seconds on a loaded one.
bool ProcessEnded(const std::string& Pid);

// "EClassName: message" of the exception F raises, "no error" when none.
template <typename F>
AnsiString ErrorOf(F f)
{
    try {
        f();
    } catch (const Exception& e) {
        return AnsiString(e.ClassName()) + ": " + e.Message();
    }
    return "no error";
}
