/*
 * Picks the temporary folder and finds out whether it can take a file of a given size by writing
 * that many zero bytes there and discarding them. Failures become texts that name the folder.
 */
#include "platform/core/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/core/SafeSave.h"

AnsiString TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return tmp && *tmp ? AnsiString(tmp) : AnsiString("/tmp");
}

AnsiString TempFolderWhy(int Error, bool Creating, const AnsiString& Folder)
{
    const AnsiString why = SaveErrorWhy(Error, Creating, Folder), named = "the folder " + Folder;
    // A text starting "the folder /tmp" goes on as "the temporary folder /tmp"; other texts get
    // the folder appended.
    if (why.compare(0, named.size(), named) == 0)
        return "the temporary folder " + Folder + why.substr(named.size());
    return why + " (in the temporary folder " + Folder + ")";
}

AnsiString TempFileWhy(const AnsiString& Folder, size_t Bytes)
{
    int file = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // A file system without unnamed files: a named one, gone before anything is written.
    if (file < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string name = Folder + "/.zorvane-probe-XXXXXX";
        file = ::mkostemp(name.data(), O_CLOEXEC);
        if (file >= 0)
            ::unlink(name.c_str());
    }
    if (file < 0)
        return TempFolderWhy(errno, true, Folder);
    const std::string block(64 << 10, '\0');
    int error = 0;
    // With full writes, 150000 bytes go out as 65536, 65536 and 18928; a short write just leaves
    // more for the next round.
    for (size_t left = Bytes; left > 0 && !error;) {
        const ssize_t n = ::write(file, block.data(), std::min(left, block.size()));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of nothing is taken as a full disk, so the loop cannot spin.
        if (n <= 0)
            error = n < 0 ? errno : ENOSPC;
        else
            left -= size_t(n);
    }
    ::close(file);
    return error ? TempFolderWhy(error, false, Folder) : AnsiString();
}
