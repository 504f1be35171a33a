/*
 * Wraps POSIX calls on files and folders and takes paths apart as plain text. The path functions
 * accept both '\' and '/' as separators, while the system calls get the name as it was given,
 * except that FindFirst turns '\' into '/' in the folder part. Failures are reported by return
 * values such as false, -1 or an errno value, and ForceDirectories also throws on an empty name. A
 * search lives in its TSearchRec: FindFirst opens the folder, FindNext reads on from there, and
 * FindClose releases it.
 */
#include "platform/core/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Index just past the last '\', '/' or ':' (0 when none).
size_t NameStart(const AnsiString& s)
{
    size_t p = s.find_last_of("\\/:");
    return p == AnsiString::npos ? 0 : p + 1;
}

// Packs the same layout that FileDateToDateTime reads. The -1 for a year that does not fit cannot
// be mistaken for a date, since its month bits would read 15.
int PackLocalTime(time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    if (tm.tm_year + 1900 < 1980 || tm.tm_year + 1900 > 2107)
        return -1;
    unsigned date = static_cast<unsigned>((tm.tm_year + 1900 - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    // A leap second of 60 would pack as 30 and unpack to second 60, which TryEncodeTime refuses,
    // so it is held at 59.
    unsigned time = static_cast<unsigned>(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
    return static_cast<int>(date << 16 | time);
}

} // namespace

bool FileExists(const AnsiString& FileName)
{
    // stat follows links, so a link that leads nowhere does not count as an existing file.
    struct stat st {};
    return !FileName.empty() && ::stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

// Resolves links and relative parts of an existing path; an empty result means that it could not
// be resolved.
AnsiString RealPath(const AnsiString& Path)
{
    char* real = Path.empty() ? nullptr : ::realpath(Path.c_str(), nullptr);
    if (!real)
        return AnsiString();
    // With a null second argument realpath allocates the result, so it is copied and then freed
    // here.
    const AnsiString path = real;
    std::free(real);
    return path;
}

} // namespace

AnsiString SavedPath(const AnsiString& FileName)
{
    if (const AnsiString real = RealPath(FileName); !real.empty())
        return real;
    // A link that leads nowhere yet: followed link by link to the name at its end, which the
    // save creates. As many links as the system itself follows.
    AnsiString path = FileName;
    for (int links = 0; links < 40; ++links) {
        struct stat st {};
        if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        // readlink neither ends the text with a zero nor reports that it was cut. The extra byte
        // shows it: a read that fills the buffer may be incomplete, and the name is then returned
        // as it came. Some file systems report a link size of 0, hence the fallback length.
        std::string target(size_t(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size())
            return FileName;
        target.resize(size_t(n));
        const size_t slash = path.rfind('/');
        // A relative target counts from the folder of the link, not from the current one:
        // /a/b/link pointing to ../c becomes /a/b/../c.
        path = target[0] == '/' || slash == AnsiString::npos ? target : path.substr(0, slash + 1) + target;
    }
    // The folder by its own path, as realpath gives a file that exists.
    const size_t slash = path.rfind('/');
    // A bare name or one directly under the root has no folder to resolve.
    if (slash == AnsiString::npos || slash == 0)
        return path;
    const AnsiString folder = RealPath(path.substr(0, slash));
    return folder.empty() ? path : folder + path.substr(slash);
}

bool DirectoryExists(const AnsiString& Directory)
{
    struct stat st {};
    return !Directory.empty() && ::stat(Directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const AnsiString& Dir) { return !Dir.empty() && ::mkdir(Dir.c_str(), 0777) == 0; }
bool RemoveDir(const AnsiString& Dir) { return !Dir.empty() && ::rmdir(Dir.c_str()) == 0; }

bool ForceDirectories(const AnsiString& Dir)
{
    if (Dir.empty())
        throw EInOutError("Unable to create directory");
    AnsiString d = ExcludeTrailingPathDelimiter(Dir);
    // Ends the recursion at a folder that exists or at a root such as "/" or "C:", which is its
    // own path.
    if (d.empty() || DirectoryExists(d) || ExtractFilePath(d) == d)
        return true;
    // Parents are made first: for "a/b/c" the calls create a, then a/b, then a/b/c.
    AnsiString parent = ExcludeTrailingPathDelimiter(ExtractFilePath(d));
    if (!parent.empty() && parent != d && !ForceDirectories(parent))
        return false;
    // The second test accepts a folder that something else created in the meantime.
    return CreateDir(d) || DirectoryExists(d);
}

bool DeleteFile(const AnsiString& FileName) { return !FileName.empty() && ::unlink(FileName.c_str()) == 0; }

bool RenameFile(const AnsiString& OldName, const AnsiString& NewName)
{
    // The class library's rename fails when the new name exists.
    if (::access(NewName.c_str(), F_OK) == 0)
        return false;
    // POSIX rename replaces an existing file, hence the test before it.
    return ::rename(OldName.c_str(), NewName.c_str()) == 0;
}

AnsiString GetCurrentDir()
{
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? AnsiString(buf) : AnsiString();
}

int FileAge(const AnsiString& FileName)
{
    struct stat st {};
    if (FileName.empty() || ::stat(FileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return PackLocalTime(st.st_mtime);
}

int FileGetDate(int Handle)
{
    struct stat st {};
    if (::fstat(Handle, &st) != 0)
        return -1;
    return PackLocalTime(st.st_mtime);
}

int FileSetDate(const AnsiString& FileName, int Age)
{
    TDateTime dt = 0;
    // A date that does not unpack is reported as EINVAL, so the caller gets 0 or an error number
    // for it rather than an exception.
    try {
        dt = FileDateToDateTime(Age);
    } catch (const EConvertError&) {
        return EINVAL;
    }
    Word y, m, d, h, n, s, ms;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, h, n, s, ms);
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = n;
    tm.tm_sec = s;
    // Lets mktime work out whether summer time applied on that date.
    tm.tm_isdst = -1;
    struct utimbuf times {};
    times.actime = times.modtime = std::mktime(&tm);
    return ::utime(FileName.c_str(), &times) == 0 ? 0 : errno;
}

Int64 FileSizeOf(const AnsiString& FileName)
{
    struct stat st {};
    // -1 stands for a missing file or a folder, which keeps them apart from an empty file with
    // size 0.
    if (FileName.empty() || ::stat(FileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return static_cast<Int64>(st.st_size);
}

AnsiString ExtractFilePath(const AnsiString& FileName) { return FileName.substr(0, NameStart(FileName)); }

AnsiString ExtractFileDir(const AnsiString& FileName)
{
    // "C:\dir\a.txt" gives "C:\dir", while "C:\a.txt" gives "C:\" and "/a.txt" gives "/".
    size_t i = NameStart(FileName);
    // Keep the separator of a root ("C:\", "\", "/").
    if (i > 0 && IsSep(FileName[i - 1]) && i > 1 && !IsSep(FileName[i - 2]) && FileName[i - 2] != ':')
        --i;
    return FileName.substr(0, i);
}

AnsiString ExtractFileName(const AnsiString& FileName) { return FileName.substr(NameStart(FileName)); }

AnsiString ExtractFileExt(const AnsiString& FileName)
{
    size_t dot = FileName.rfind('.');
    // A dot in a folder name is no extension: "a.b/c" has none. A name that starts with its only
    // dot, such as ".profile", is all extension.
    if (dot == AnsiString::npos || dot < NameStart(FileName))
        return AnsiString();
    return FileName.substr(dot);
}

AnsiString ExtractFileDrive(const AnsiString& FileName)
{
    if (FileName.size() >= 2 && FileName[1] == ':')
        return FileName.substr(0, 2);
    return AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension)
{
    size_t dot = FileName.rfind('.');
    if (dot == AnsiString::npos || dot < NameStart(FileName))
        return FileName + Extension;
    return FileName.substr(0, dot) + Extension;
}

bool IsPathDelimiter(const AnsiString& S, int Index)
{
    // Index counts from 1, and one outside the text gives false.
    return Index >= 1 && static_cast<size_t>(Index) <= S.size() && IsSep(S[static_cast<size_t>(Index - 1)]);
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& S)
{
    if (!S.empty() && IsSep(S.back()))
        return S;
    // '/' is added only when the path uses it and has no '\'. Any other text, an empty one
    // included, gets '\'.
    bool posix = S.find('/') != AnsiString::npos && S.find('\\') == AnsiString::npos;
    return S + (posix ? '/' : '\\');
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S)
{
    // Removes one separator at most and keeps a lone one, so the root "/" stays a root.
    if (S.size() > 1 && IsSep(S.back()))
        return S.substr(0, S.size() - 1);
    return S;
}

namespace {

bool MatchesNoCase(const AnsiString& pattern, const AnsiString& name)
{
    // "*.*" stands for every name, but fnmatch would demand a dot in it.
    if (pattern == "*.*" || pattern == "*")
        return true;
    return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

int FindMatching(TSearchRec& F)
{
    // Reads on from where the last call stopped, which is how FindFirst and FindNext share this
    // loop. A closed or unopened record gives EBADF.
    auto* dir = static_cast<DIR*>(F.FindHandle.get());
    if (!dir)
        return EBADF;
    while (dirent* e = ::readdir(dir)) {
        AnsiString name = e->d_name;
        if (!MatchesNoCase(F.FPattern, name))
            continue;
        struct stat st {};
        AnsiString full = F.FDir + name;
        // lstat is the fallback for a link that leads nowhere, which is still listed. An entry
        // that fails both calls is skipped.
        if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0)
            continue;
        int attr = 0;
        if (S_ISDIR(st.st_mode))
            attr |= faDirectory;
        else
            attr |= faArchive;
        // "." and ".." are not marked hidden, so a search that asks for folders can return them.
        if (name[0] == '.' && name != "." && name != "..")
            attr |= faHidden;
        if (::access(full.c_str(), W_OK) != 0)
            attr |= faReadOnly;
        if (attr & F.ExcludeAttr)
            continue;
        F.Name = name;
        F.Attr = attr;
        F.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<Int64>(st.st_size);
        F.Time = PackLocalTime(st.st_mtime);
        return 0;
    }
    return ENOENT;
}

} // namespace

int FindFirst(const AnsiString& Path, int Attr, TSearchRec& F)
{
    FindClose(F);
    F.FDir = ExtractFilePath(Path);
    for (char& c : F.FDir)
        if (c == '\\')
            c = '/';
    F.FPattern = ExtractFileName(Path);
    // Only these special kinds are left out when Attr does not name them. Read-only and archive
    // are not in the mask, so such files come back even for an Attr of 0.
    F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    DIR* dir = ::opendir(F.FDir.empty() ? "." : F.FDir.c_str());
    if (!dir)
        return errno;
    // The deleter closes the folder once the last copy of the handle is gone, so a search dropped
    // without FindClose is still released.
    F.FindHandle = std::shared_ptr<void>(dir, [](void* d) { ::closedir(static_cast<DIR*>(d)); });
    int rc = FindMatching(F);
    // A first search without a match closes at once, so the caller has nothing to release.
    if (rc != 0)
        FindClose(F);
    return rc;
}

int FindNext(TSearchRec& F) { return FindMatching(F); }

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }
