// A save holds a lock file of its own beside the workbook for its length: flock on it is
// exclusive between the saves of every thread and program, and is let go by a save that is
// killed. The spreadsheet program's lock file (".~lock.NAME#", which it keeps beside a
// workbook it has open) is respected: that program would later save over the change.
#include "platform/office/SpreadsheetLock_p.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/core/SafeSave.h"
#include "platform/office/Spreadsheet.h"
#include "platform/office/XlsxPackage_p.h"

namespace {

constexpr auto Fail = XlsxPackage::WriteFailure;

// A lock file names its holder in one short line; more is not read.
constexpr std::streamsize LockTextLimit = 4096;

AnsiString Beside(const AnsiString& FileName, const AnsiString& Name)
{
    const AnsiString dir = ExtractFileDir(FileName);
    return (dir.empty() ? AnsiString(".") : dir) + "/" + Name;
}

AnsiString OfficeLockOf(const AnsiString& FileName) { return Beside(FileName, ".~lock." + ExtractFileName(FileName) + "#"); }

// Control characters of a file's text shown as \xHH, so that they cannot garble the message.
AnsiString Shown(const AnsiString& Text)
{
    AnsiString r;
    for (char ch : Text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            r += hex;
        } else
            r += ch;
    }
    return r;
}

// The fields of the spreadsheet program's lock file: "Name,SystemUser,Host,Date,Profile;".
std::vector<AnsiString> LockFields(const AnsiString& LockFile)
{
    std::ifstream f(LockFile, std::ios::binary);
    AnsiString text(size_t(LockTextLimit), '\0');
    f.read(text.data(), LockTextLimit);
    text.resize(size_t(f.gcount()));
    text = text.substr(0, text.find_first_of(";\r\n"));
    std::vector<AnsiString> fields;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start));
        if (comma == AnsiString::npos)
            break;
        start = comma + 1;
    }
    fields.resize(std::max<size_t>(fields.size(), 4));
    return fields;
}

AnsiString Holder(const std::vector<AnsiString>& Fields)
{
    AnsiString who = !Fields[0].empty() ? Fields[0] : Fields[1];
    if (who.empty())
        who = "an unnamed user";
    if (!Fields[2].empty())
        who += " on " + Fields[2];
    if (!Fields[3].empty())
        who += " since " + Fields[3];
    return Shown(who);
}

AnsiString ShortHost(const AnsiString& Host) { return Host.substr(0, Host.find('.')); }

// Whether the lock file names this user on this machine.
bool NamesUsHere(const std::vector<AnsiString>& Fields)
{
    const passwd* pw = ::getpwuid(::getuid());
    char host[256] = {};
    if (!pw || ::gethostname(host, sizeof host - 1) != 0)
        return false;
    return Fields[1] == pw->pw_name && !Fields[2].empty() && ShortHost(Fields[2]) == ShortHost(host);
}

// Whether a process of this user other than this one has the file open: the spreadsheet program
// keeps a workbook open for as long as it shows it.
bool HeldOpen(const AnsiString& FileName)
{
    struct stat file;
    if (::stat(FileName.c_str(), &file) != 0)
        return false;
    const AnsiString self = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& proc : std::filesystem::directory_iterator("/proc", ec)) {
        const AnsiString pid = proc.path().filename().string();
        if (pid == self || pid.find_first_not_of("0123456789") != AnsiString::npos)
            continue;
        const AnsiString fds = proc.path().string() + "/fd";
        DIR* dir = ::opendir(fds.c_str()); // only this user's processes may be looked into
        if (!dir)
            continue;
        bool held = false;
        while (const dirent* e = ::readdir(dir)) {
            struct stat open;
            if (e->d_name[0] != '.' && ::stat((fds + "/" + e->d_name).c_str(), &open) == 0 &&
                open.st_dev == file.st_dev && open.st_ino == file.st_ino) {
                held = true;
                break;
            }
        }
        ::closedir(dir);
        if (held)
            return true;
    }
    return false;
}

// Refuses the save while the spreadsheet program's lock file is beside Workbook (the file
// itself) or beside FileName (the name it was given, perhaps a link to it).
void CheckOfficeLock(const AnsiString& FileName, const AnsiString& Workbook)
{
    for (const AnsiString& name : {Workbook, FileName}) {
        const AnsiString office = OfficeLockOf(name);
        struct stat st;
        if (::lstat(office.c_str(), &st) != 0)
            continue;
        const std::vector<AnsiString> fields = LockFields(office);
        if (NamesUsHere(fields) && !HeldOpen(Workbook))
            throw ESpreadsheetError(Fail(
                FileName, "the spreadsheet program's lock file " + Shown(office) + " says the workbook is open there, by " +
                              Holder(fields) + ", but no program of this user has it open: the lock file is probably "
                              "left over from a spreadsheet program that was ended; if the workbook is open nowhere, "
                              "remove " + Shown(office) + " and save again"));
        throw ESpreadsheetError(Fail(FileName, "the workbook is open in the spreadsheet program, by " + Holder(fields) +
                                                   " (its lock file " + Shown(ExtractFileName(office)) +
                                                   " is beside it): close it there first"));
    }
}

} // namespace

namespace {

// What a lock file of this program holds, so that one left by a killed save is known from a
// file of the same name that another put there.
const std::string LockText = "zorvane save lock\n";

bool IsLockText(int File)
{
    char text[64];
    const ssize_t n = ::pread(File, text, sizeof text, 0);
    return n == ssize_t(LockText.size()) && LockText.compare(0, LockText.size(), text, size_t(n)) == 0;
}

// A lock file made whole where there is nothing of its name: it appears holding its text and
// locked. -1 with errno (EEXIST when something has the name).
int MakeLockFile(const AnsiString& Path)
{
    // An unnamed file is named through /proc.
    int file = ::access("/proc/self/fd", X_OK) == 0 ? ::open(ExtractFileDir(Path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)
                                                     : (errno = EOPNOTSUPP, -1);
    const bool unnamed = file >= 0;
    // A file system without unnamed files: made under its name, its text a moment later.
    if (!unnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        file = ::open(Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return -1;
    if (::flock(file, LOCK_EX | LOCK_NB) != 0 ||
        ::write(file, LockText.data(), LockText.size()) != ssize_t(LockText.size()) ||
        (unnamed && !LinkUnnamed(file, Path))) {
        const int error = errno;
        if (!unnamed)
            ::unlink(Path.c_str());
        ::close(file);
        errno = error;
        return -1;
    }
    return file;
}

} // namespace

TWorkbookLock::TWorkbookLock(const AnsiString& FileName)
{
    const AnsiString workbook = SavedPath(FileName);
    CheckOfficeLock(FileName, workbook);
    // Beside the workbook itself, so that saves through a link and through its own name meet.
    // A long name's lock file has a shortened name: the file's own name may take all the folder's room.
    FPath = Beside(workbook, NameBeside(workbook, ".~zorvane-save.", "#"));
    // Only a lock file of this program is taken, and removed: one that is held is another save's;
    // one that is not was left by a killed save. Whatever else has the name stays as it is.
    for (int tries = 0; tries < 100; ++tries) {
        FFile = MakeLockFile(FPath);
        if (FFile >= 0)
            return;
        if (errno != EEXIST) {
            const int error = errno;
            const AnsiString why = SaveRefusal(FileName, LookAt(FileName));
            // What keeps the lock file from being made keeps the save from it too: said as for the save.
            throw ESpreadsheetError(Fail(FileName, why.empty() ? SaveErrorWhy(error, true, ExtractFileDir(FPath)) : why));
        }
        FFile = ::open(FPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (FFile < 0 && errno == ENOENT)
            continue; // a save that just ended removed its own
        struct stat held;
        if (FFile < 0 || ::fstat(FFile, &held) != 0 || !S_ISREG(held.st_mode)) {
            const int error = FFile < 0 ? errno : 0;
            Release();
            throw ESpreadsheetError(Fail(
                FileName, error == ELOOP ? "its lock file " + FPath + " is a symbolic link, which a save does not "
                                           "follow: remove the link and save again"
                          : error        ? "its lock file " + FPath + " cannot be read: " + SaveErrorWhy(error, false)
                                         : "the name of its lock file " + FPath + " is taken by something that is no "
                                           "file: move it away and save again"));
        }
        if (::flock(FFile, LOCK_EX | LOCK_NB) != 0) {
            Release();
            throw ESpreadsheetError(Fail(FileName, "another save into the workbook is under way"));
        }
        if (!IsLockText(FFile)) {
            Release();
            throw ESpreadsheetError(Fail(FileName, "the name of its lock file " + FPath + " is taken by a file this "
                                                   "program did not make: move it away and save again"));
        }
        // Still the file of that name: a save that just ended removes its own.
        struct stat named;
        if (::lstat(FPath.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return;
        Release();
    }
    throw ESpreadsheetError(Fail(FileName, "another save into the workbook is under way"));
}

void TWorkbookLock::Release()
{
    if (FFile >= 0)
        ::close(FFile);
    FFile = -1;
}

TWorkbookLock::~TWorkbookLock()
{
    // Removed while still held, so that no later save takes a lock on a file without a name;
    // only while the name is still this lock file's.
    struct stat held, named;
    if (::fstat(FFile, &held) == 0 && ::lstat(FPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        ::unlink(FPath.c_str());
    Release();
}
