#include "platform/core/SafeSave.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/core/FileUtils.h"

namespace {

constexpr size_t kBlock = 1 << 20;        // bytes gathered before one write
constexpr size_t kDirect = 64 << 10;      // a piece this large is written without gathering
constexpr off_t kStartEvery = 8 << 20;    // written bytes the disk is set to work on at once

// The gather buffer outlives its save and serves the next one on the thread: a fresh
// megabyte would cost a page fault for every 4 kB the save touches, which on a small file
// takes as long as its sync.
thread_local std::string tSpareBuffer;

// The folder of a POSIX path: a ':' or '\\' in a name separates nothing.
AnsiString FolderOf(const AnsiString& Path)
{
    const std::string folder = std::filesystem::path(Path).parent_path().string();
    return folder.empty() ? AnsiString(".") : folder;
}

// Whether a file open here can be named by its descriptor ("/proc/self/fd/N"), which gives an
// unnamed file its name without the privilege of linking a descriptor directly.
bool HasProcFiles() { return ::access("/proc/self/fd", X_OK) == 0; }

AnsiString ProcFileName(int File) { return "/proc/self/fd/" + std::to_string(File); }

// "<Path>.saving-" and eight letters or digits no one can guess, Path's name cut to fit.
AnsiString FreshName(const AnsiString& Path)
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[8] = {};
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
        for (unsigned char& r : random)
            r = static_cast<unsigned char>(std::rand());
    AnsiString suffix = ".saving-";
    for (const unsigned char r : random)
        suffix += kChars[r % (sizeof kChars - 1)];
    const std::filesystem::path folder = std::filesystem::path(Path).parent_path();
    return (folder / NameBeside(Path, "", suffix).c_str()).string();
}

// The save's own file in Folder: one without a name where the file system makes such; else one
// of a fresh name beside Path (Temp), made only where there is nothing of that name, never
// through a link. Either gets 0666 less the umask. -1 with errno when none can be made.
int OpenOwnFile(const AnsiString& Folder, const AnsiString& Path, AnsiString& Temp)
{
    if (HasProcFiles()) {
        const int file = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // A kernel or file system without unnamed files says so in one of these ways.
        if (file >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
            return file;
    }
    for (int tries = 0; tries < 100; ++tries) {
        const AnsiString name = FreshName(Path);
        const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file >= 0)
            Temp = name;
        if (file >= 0 || errno != EEXIST)
            return file;
    }
    return -1;
}

} // namespace

AnsiString NameBeside(const AnsiString& Path, const AnsiString& Prefix, const AnsiString& Suffix)
{
    const AnsiString name = std::filesystem::path(Path).filename().string();
    const long longest = ::pathconf(FolderOf(Path).c_str(), _PC_NAME_MAX);
    const size_t fits = longest > 0 ? size_t(longest) : size_t(NAME_MAX);
    if (Prefix.size() + name.size() + Suffix.size() <= fits)
        return Prefix + name + Suffix;
    // FNV-1a over the whole name: 64 bits, so that two names cut alike still differ.
    std::uint64_t digest = 14695981039346656037ull;
    for (const char c : name)
        digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char hex[20];
    std::snprintf(hex, sizeof hex, "~%016llx", static_cast<unsigned long long>(digest));
    const size_t room = fits > Prefix.size() + Suffix.size() + 17 ? fits - Prefix.size() - Suffix.size() - 17 : 0;
    size_t keep = std::min(room, name.size());
    // Not inside a UTF-8 character: its continuation bytes are 10xxxxxx.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return Prefix + name.substr(0, keep) + hex + Suffix;
}

bool LinkUnnamed(int File, const AnsiString& Name)
{
    if (::linkat(File, "", AT_FDCWD, Name.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != ENOENT && errno != EPERM)
        return false;
    return ::linkat(AT_FDCWD, ProcFileName(File).c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

namespace {

// A fresh name beside Path for the unnamed file File; "" with errno when it cannot have one.
AnsiString LinkFreshName(int File, const AnsiString& Path)
{
    for (int tries = 0; tries < 100; ++tries) {
        const AnsiString name = FreshName(Path);
        if (LinkUnnamed(File, name))
            return name;
        if (errno != EEXIST)
            return AnsiString();
    }
    return AnsiString();
}

// Renames From to To only where there is nothing called To (EEXIST otherwise).
bool RenameNoReplace(const AnsiString& From, const AnsiString& To)
{
    if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot: a second name, which is refused just as well, then the first goes.
    if (::link(From.c_str(), To.c_str()) != 0)
        return false;
    ::unlink(From.c_str());
    return true;
}

// Waits for the lock of the folder Dir, which this program's saves take for their last look
// and rename. One that cannot be had (a file system without locks, or another program that
// holds it for ten seconds) lets the save go on without it.
void LockFolder(int Dir)
{
    for (int waited = 0; Dir >= 0 && waited < 10000; ++waited) {
        if (::flock(Dir, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return;
        ::usleep(1000);
    }
}

} // namespace

AnsiString SaveErrorWhy(int Error, bool Creating, const AnsiString& Folder)
{
    switch (Error) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EROFS: return "the file system is read-only";
    default: break;
    }
    const AnsiString folder = Folder.empty() ? AnsiString("its folder") : "the folder " + Folder;
    // In the program's own language, whatever the user's locale.
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    AnsiString system = plain ? ::strerror_l(Error, plain) : std::generic_category().message(Error);
    if (!system.empty())
        system[0] = char(std::tolower(static_cast<unsigned char>(system[0])));
    if (Creating && (Error == EACCES || Error == EPERM))
        return folder + " may not be written (" + system + ")";
    // A file where the folder, or one above it, should be: the one to move away.
    if (Creating && Error == ENOTDIR && !Folder.empty())
        for (std::filesystem::path p(Folder.c_str()); p.has_relative_path(); p = p.parent_path()) {
            struct stat st;
            if (::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                return p.string() + " is a file, not a folder";
        }
    if (Creating && (Error == ENOENT || Error == ENOTDIR))
        return folder + " does not exist";
    return system;
}

void SyncFolderOf(const AnsiString& Path)
{
    const int dir = ::open(FolderOf(Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool operator==(const TFileLook& A, const TFileLook& B)
{
    auto same = [](const timespec& X, const timespec& Y) { return X.tv_sec == Y.tv_sec && X.tv_nsec == Y.tv_nsec; };
    return A.Exists == B.Exists && A.Device == B.Device && A.Inode == B.Inode && A.Size == B.Size &&
        same(A.Modified, B.Modified) && same(A.Changed, B.Changed) && A.Links == B.Links;
}

TFileLook LookOf(const struct stat& St)
{
    return {true, St.st_dev, St.st_ino, St.st_size, St.st_mtim, St.st_ctim, St.st_nlink};
}

TFileLook LookAt(const AnsiString& Path)
{
    struct stat st;
    return ::stat(SavedPath(Path).c_str(), &st) == 0 ? LookOf(st) : TFileLook{};
}

AnsiString SaveRefusal(const AnsiString& Path, const TFileLook& First)
{
    const AnsiString target = SavedPath(Path);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return "its symbolic links cannot be followed to a file (they lead round in a circle, or too far)";
    if (!First.Exists && ::lstat(Path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
        !std::filesystem::is_directory(std::filesystem::path(target).parent_path()))
        return "it is a symbolic link to " + target + ", whose folder does not exist";
    if (First.Exists && ::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "it is a folder, not a file";
    // A file that may not be written is not replaced either.
    if (First.Exists && ::access(target.c_str(), W_OK) != 0 && errno != ENOENT)
        return errno == EROFS ? SaveErrorWhy(errno, false) : AnsiString("the file may not be written");
    // The new file takes the place of one name only; writing in place instead would risk a torn
    // file, and change what a backup that links the file keeps.
    if (First.Exists && First.Links > 1)
        return "the file has " + std::to_string(First.Links) +
            " names (hard links), of which a save would change only this one: save into a copy of it that has a "
            "name of its own";
    return AnsiString();
}

TSafeSave::TSafeSave(const AnsiString& Path) : TSafeSave(Path, LookAt(Path)) {}

// Through a symbolic link the file it names is replaced, and the link stays.
TSafeSave::TSafeSave(const AnsiString& Path, const TFileLook& First) : FPath(SavedPath(Path)), FFirst(First)
{
    FWhy = SaveRefusal(Path, FFirst);
    if (!FWhy.empty())
        return;
    FFile = OpenOwnFile(FolderOf(FPath), FPath, FTemp);
    if (FFile < 0) {
        Fail(errno, true);
        return;
    }
    // The new file takes the old one's permissions: a file only its owner may read stays so.
    struct stat old;
    if (::stat(FPath.c_str(), &old) == 0 && ::fchmod(FFile, old.st_mode & 07777) != 0) {
        Fail(errno, true);
        Discard();
        return;
    }
    FBuffer.swap(tSpareBuffer);
    FBuffer.clear();
}

TSafeSave::~TSafeSave()
{
    if (IsOpen())
        Abandon();
    if (FBuffer.capacity() > tSpareBuffer.capacity())
        FBuffer.swap(tSpareBuffer);
}

bool TSafeSave::Fail(int Error, bool Creating)
{
    FFailed = true;
    if (FWhy.empty())
        FWhy = SaveErrorWhy(Error, Creating, FolderOf(FPath));
    return false;
}

bool TSafeSave::WriteOut(const char* Data, size_t Size)
{
    while (Size > 0) {
        const ssize_t n = ::write(FFile, Data, Size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : ENOSPC);
        Data += n;
        Size -= static_cast<size_t>(n);
        FWritten += n;
    }
    // Without this the disk would start on a large file only at the final sync, after all
    // of it was made; so its writing overlaps the making of the rest. The final sync still
    // decides what is on the disk.
    if (FWritten - FStarted >= kStartEvery) {
        ::sync_file_range(FFile, FStarted, FWritten - FStarted, SYNC_FILE_RANGE_WRITE);
        FStarted = FWritten;
    }
    return true;
}

bool TSafeSave::Flush()
{
    if (!FBuffer.empty() && !FFailed)
        WriteOut(FBuffer.data(), FBuffer.size());
    FBuffer.clear();
    return !FFailed;
}

bool TSafeSave::Write(std::string_view Bytes)
{
    if (FFailed || !IsOpen())
        return false;
    if (FBuffer.size() + Bytes.size() > kBlock && !Flush())
        return false;
    // A large piece goes out as it is, without a copy into the buffer.
    if (Bytes.size() >= kDirect) {
        if (Flush())
            WriteOut(Bytes.data(), Bytes.size());
    } else {
        if (FBuffer.capacity() < kBlock)
            FBuffer.reserve(kBlock);
        FBuffer.append(Bytes);
    }
    return !FFailed;
}

bool TSafeSave::WriteFileOf(const AnsiString& FileName)
{
    if (FFailed || !IsOpen())
        return false;
    const int in = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n = in < 0 ? -1 : 0;
    int err = in < 0 ? errno : 0;
    char buf[kDirect];
    while (in >= 0 && ((n = ::read(in, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0 && !Write(std::string_view(buf, size_t(n))))
            break;
    if (n < 0 && in >= 0)
        err = errno;
    if (in >= 0)
        ::close(in);
    // A file that cannot be read whole fails the save as a failed write does.
    if (n != 0 && !FFailed) {
        FFailed = true;
        FWhy = FileName + " cannot be read (" + SaveErrorWhy(err, false) + ")";
    }
    return !FFailed;
}

AnsiString TSafeSave::OwnFileName() const
{
    if (!IsOpen())
        return AnsiString();
    return HasProcFiles() ? ProcFileName(FFile) : FTemp;
}

// Under the folder's lock: the last look at the target, then the rename (for a new file, the
// name made only where there is none still), so that no other save of this program comes
// between them.
bool TSafeSave::Publish(bool SyncFolder)
{
    const AnsiString folder = FolderOf(FPath);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    LockFolder(dir);
    bool ok = LookAt(FPath) == FFirst;
    if (ok) {
        if (FFirst.Exists)
            ok = ::rename(FTemp.c_str(), FPath.c_str()) == 0;
        else
            ok = FTemp.empty() ? LinkUnnamed(FFile, FPath) : RenameNoReplace(FTemp, FPath);
        if (ok)
            FTemp.clear();
        // A file that appeared under the name meanwhile is another program's.
        else if (errno != EEXIST)
            Fail(errno);
    }
    if (!ok && FWhy.empty()) {
        FChanged = true;
        FWhy = "another program changed the file during the save: the save is given up, and the file is as that "
               "program left it";
    }
    // The rename itself reaches the disk with the folder.
    if (ok && dir >= 0 && SyncFolder)
        ::fsync(dir);
    if (dir >= 0)
        ::close(dir); // and the lock goes
    return ok;
}

bool TSafeSave::Commit(bool SyncFolder)
{
    if (!IsOpen())
        return false;
    bool ok = Flush();
    // The data must be on the disk before the rename makes it the file.
    if (ok && ::fdatasync(FFile) != 0)
        ok = Fail(errno);
    // An unnamed file is named, beside the target, only to be renamed onto it.
    if (ok && FFirst.Exists && FTemp.empty()) {
        FTemp = LinkFreshName(FFile, FPath);
        if (FTemp.empty())
            ok = Fail(errno);
    }
    ok = ok && Publish(SyncFolder);
    Discard();
    return ok;
}

void TSafeSave::Abandon()
{
    if (IsOpen())
        Discard();
}

void TSafeSave::Discard()
{
    // Only the save's own name goes: whatever has taken it since stays.
    struct stat mine, named;
    if (!FTemp.empty() && FFile >= 0 && ::fstat(FFile, &mine) == 0 && ::lstat(FTemp.c_str(), &named) == 0 &&
        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
        ::unlink(FTemp.c_str());
    FTemp.clear();
    if (FFile >= 0)
        ::close(FFile);
    FFile = -1;
}
