// The spreadsheet program started for one save, in a folder of that save's own, through the script
// that travels inside this program (SpreadsheetBridge.py).
#include "platform/office/SpreadsheetBridge_p.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "platform/core/StringUtils.h"
#include "platform/core/TempFolder.h"
#include "platform/office/SpreadsheetBridgeScript.h"
#include "platform/office/XlsxPackage_p.h"

namespace SpreadsheetBridge {

namespace {

constexpr auto Fail = XlsxPackage::WriteFailure;

const char* const FolderPrefix = "zorvane-sheet-";

// Size bytes of Data written whole to Fd; false with errno set where they cannot be.
bool WriteAll(int Fd, const char* Data, size_t Size)
{
    while (Size > 0) {
        const ssize_t n = ::write(Fd, Data, Size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        Data += n;
        Size -= size_t(n);
    }
    return true;
}

// A new file of the work folder at Path, for writing.
int CreateTempFile(const AnsiString& Path, const AnsiString& FileName)
{
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw TempFolderFailure(FileName, errno);
    return fd;
}

// Fd closed; the failure of a write before (Error, 0 for none) or of the close raised.
void CloseTempFile(int Fd, int Error, const AnsiString& FileName)
{
    if (::close(Fd) != 0 && Error == 0)
        Error = errno;
    if (Error != 0)
        throw TempFolderFailure(FileName, Error);
}

// Whether the file system of Folder has less room left than the size of File: the spreadsheet
// program, which says nothing plain when a write of its own fails, could not store a copy of it.
bool OutOfRoom(const AnsiString& Folder, const AnsiString& File)
{
    struct statvfs fs;
    struct stat st;
    return ::statvfs(Folder.c_str(), &fs) == 0 && ::stat(File.c_str(), &st) == 0 &&
        uint64_t(fs.f_bavail) * fs.f_frsize < uint64_t(st.st_size);
}

// The temporary folder, a relative one (TMPDIR=tmp) taken from the current folder: the program
// and its script run in the work folder, and know it by its whole path.
std::filesystem::path WorkFolders()
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(TempFolder().c_str(), ec);
    return ec ? std::filesystem::path(TempFolder().c_str()) : folder;
}

// Removes the folders of saves that were killed, and ends what their spreadsheet program left
// running (it carries the folder as its tag).
void RemoveLeftWorkFolders()
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(WorkFolders(), ec)) {
        const AnsiString name = e.path().filename().string();
        if (name.rfind(FolderPrefix, 0) != 0)
            continue;
        const AnsiString path = e.path().string();
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            EndTaggedProcesses(path);
            std::error_code rm;
            std::filesystem::remove_all(path, rm);
        }
        ::close(fd);
    }
}

// A file URL of an absolute path, every byte but the plain ones escaped.
AnsiString FileUrl(const AnsiString& Path)
{
    static const char hex[] = "0123456789ABCDEF";
    AnsiString url = "file://";
    for (char ch : Path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            url += ch;
        else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

bool Runnable(const AnsiString& Path) { return ::access(Path.c_str(), X_OK) == 0; }

// The last line the program wrote, to say why it failed.
AnsiString LastLine(const AnsiString& Output)
{
    size_t end = Output.find_last_not_of(" \t\r\n");
    if (end == AnsiString::npos)
        return "";
    const size_t start = Output.find_last_of("\r\n", end);
    return Output.substr(start == AnsiString::npos ? 0 : start + 1,
                         end - (start == AnsiString::npos ? 0 : start + 1) + 1);
}

} // namespace

ETempFolderFailure TempFolderFailure(const AnsiString& FileName, int Error)
{
    return ETempFolderFailure(Fail(FileName, TempFolderWhy(Error, false, TempFolder())));
}

void WriteFile(const AnsiString& Path, const std::string& Bytes, const AnsiString& FileName)
{
    const int fd = CreateTempFile(Path, FileName);
    CloseTempFile(fd, WriteAll(fd, Bytes.data(), Bytes.size()) ? 0 : errno, FileName);
}

// The workbook's bytes copied to Copy, with what the file was when they were read.
TFileLook CopyWorkbook(const AnsiString& Workbook, const AnsiString& Copy, const AnsiString& FileName)
{
    const int in = ::open(Workbook.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0 || ::fstat(in, &st) != 0) {
        if (in >= 0)
            ::close(in);
        throw ESpreadsheetError(Fail(FileName, "the file cannot be read"));
    }
    int out = -1;
    try {
        out = CreateTempFile(Copy, FileName);
    } catch (...) {
        ::close(in);
        throw;
    }
    char buf[1 << 16];
    ssize_t n = 0;
    int written = 0;
    while ((n = ::read(in, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0 && !WriteAll(out, buf, size_t(n))) {
            written = errno;
            break;
        }
    const bool read = n == 0 || written != 0;
    ::close(in);
    CloseTempFile(out, written, FileName);
    if (!read)
        throw ESpreadsheetError(Fail(FileName, "the file cannot be read"));
    return LookOf(st);
}

TProgram Installed()
{
    TProgram p;
    p.Soffice = ::FindProgram("soffice");
    if (p.Soffice.empty())
        return p;
    // The Python of the program's installation, else the system's, for which Debian's
    // python3-uno installs the bridge.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(p.Soffice.c_str(), ec);
    if (!ec && Runnable((real.parent_path() / "python").string()))
        p.Python = (real.parent_path() / "python").string();
    else if (Runnable("/usr/bin/python3"))
        p.Python = "/usr/bin/python3";
    return p;
}

TWorkFolder::TWorkFolder(const AnsiString& FileName)
{
    RemoveLeftWorkFolders();
    int error = 0;
    for (int tries = 0; tries < 10 && FLock < 0; ++tries) {
        // Made as the folder listing names it, so that a left one's processes are found by it.
        AnsiString pattern = (WorkFolders() / (AnsiString(FolderPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            error = errno;
            break;
        }
        FPath = pattern;
        FLock = ::open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Another save may have taken it for a left one before the lock was taken.
        struct stat st;
        if (FLock >= 0 && (::flock(FLock, LOCK_EX) != 0 || ::fstat(FLock, &st) != 0 || st.st_nlink == 0)) {
            ::close(FLock);
            FLock = -1;
        }
    }
    if (FLock < 0)
        throw ETempFolderFailure(Fail(FileName,
                                      "no temporary folder can be made for the spreadsheet program" +
                                          (error ? ": " + TempFolderWhy(error, true, TempFolder()) : AnsiString())));
}

TWorkFolder::~TWorkFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
    ::close(FLock);
}

AnsiString Escaped(const AnsiString& Text)
{
    AnsiString r;
    for (char c : Text)
        switch (c) {
        case '\\': r += "\\\\"; break;
        case '\t': r += "\\t"; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        default: r += c;
        }
    return r;
}

AnsiString Unescaped(const AnsiString& Text)
{
    AnsiString r;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '\\' || i + 1 == Text.size()) {
            r += Text[i];
            continue;
        }
        const char c = Text[++i];
        r += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return r;
}

ESpreadsheetProgramMissing BridgeMissing(const AnsiString& FileName, const AnsiString& Needing)
{
    return ESpreadsheetProgramMissing(Fail(FileName,
                                           "the spreadsheet program's Python bridge not found (" + Needing +
                                               " needs it: install the package python3-uno)"));
}

void RunScript(const TProgram& Program, const TWorkFolder& Work, const TRun& Run, const AnsiString& FileName)
{
    const AnsiString script = Work / "bridge.py";
    if (!FileExists(script))
        WriteFile(script, kSpreadsheetBridgeScript, FileName);
    const TProcessRun run =
        RunProcess(Program.Python,
                   {script, Program.Soffice, FileUrl(Work / "profile"), "zorvane-" + ExtractFileName(Work.Path()),
                    Run.Source, Run.Output, Run.Job, Work.Path(), Run.Action},
                   RunMs, Work.Path());
    auto failed = [&](const AnsiString& Why) {
        const AnsiString said = LastLine(run.Output);
        return ESpreadsheetError(Fail(FileName,
                                      "the spreadsheet program " + Program.Soffice + " " + Why +
                                          (said.empty() ? AnsiString() : " (it said: " + said + ")")));
    };
    if (!run.Started)
        throw failed("cannot be started");
    if (run.TimedOut)
        throw failed("did not finish " + Run.Doing + " within " + std::to_string(RunMs / 1000) +
                     " seconds and was stopped");
    if (run.ExitCode == 3)
        throw BridgeMissing(FileName, Run.Needing);
    // The workbook cannot take what was asked, as the program says.
    if (run.ExitCode == 4 && !LastLine(run.Output).empty())
        throw ESpreadsheetError(Fail(FileName, LastLine(run.Output)));
    int row = 0, col = 0;
    if (run.ExitCode == 5 && std::sscanf(LastLine(run.Output).c_str(), "%d %d", &row, &col) == 2)
        throw ESpreadsheetError(Fail(FileName, XlsxPackage::ProtectedCell(Run.Sheet, row, col)));
    if ((run.ExitCode != 0 || !FileExists(Run.Output)) && OutOfRoom(Work.Path(), Run.Source))
        throw TempFolderFailure(FileName, ENOSPC);
    if (run.ExitCode != 0)
        throw failed(Run.Failed + " (exit code " + std::to_string(run.ExitCode) + ")");
    if (!FileExists(Run.Output))
        throw failed(Run.Nothing);
}

} // namespace SpreadsheetBridge
