#include "platform/core/SafeSave.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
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

} // namespace

AnsiString SavingPath(const AnsiString& Path) { return Path + ".saving"; }

void SyncFolderOf(const AnsiString& Path)
{
    // A POSIX path: a ':' or '\\' in a name separates nothing.
    const std::string folder = std::filesystem::path(Path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    // A file that may not be written is not replaced either.
    if (First.Exists && ::access(target.c_str(), W_OK) != 0 && errno != ENOENT)
        return "the file may not be written";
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
    FFile = ::open(SavingPath(FPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // The new file takes the old one's permissions: a file only its owner may read stays so.
    struct stat old;
    if (FFile >= 0 && ::stat(FPath.c_str(), &old) == 0 && ::fchmod(FFile, old.st_mode & 07777) != 0) {
        ::close(FFile);
        FFile = -1;
        std::remove(SavingPath(FPath).c_str());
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

bool TSafeSave::WriteOut(const char* Data, size_t Size)
{
    while (Size > 0) {
        const ssize_t n = ::write(FFile, Data, Size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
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
        FFailed = !WriteOut(FBuffer.data(), FBuffer.size());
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
        FFailed = !Flush() || !WriteOut(Bytes.data(), Bytes.size());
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
    char buf[kDirect];
    while (in >= 0 && ((n = ::read(in, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0 && !Write(std::string_view(buf, size_t(n))))
            break;
    if (in >= 0)
        ::close(in);
    // A file that cannot be read whole fails the save as a failed write does.
    if (n != 0)
        FFailed = true;
    return !FFailed;
}

bool TSafeSave::Commit()
{
    if (!IsOpen())
        return false;
    const AnsiString temp = SavingPath(FPath);
    bool ok = Flush();
    // The data must be on the disk before the rename makes it the file.
    ok = ok && ::fdatasync(FFile) == 0;
    ok = ::close(FFile) == 0 && ok;
    FFile = -1;
    if (ok && !(LookAt(FPath) == FFirst)) {
        FChanged = true;
        FWhy = "another program changed the file during the save: the save is given up, and the file is as that "
               "program left it";
        ok = false;
    }
    ok = ok && std::rename(temp.c_str(), FPath.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    SyncFolderOf(FPath);
    return true;
}

void TSafeSave::Abandon()
{
    if (!IsOpen())
        return;
    ::close(FFile);
    FFile = -1;
    std::remove(SavingPath(FPath).c_str());
}
