// A save holds a lock file of its own beside the workbook for its length: flock on it is
// exclusive between the saves of every thread and program, and is let go by a save that is
// killed. The spreadsheet program's lock file (".~lock.NAME#", which it keeps beside a
// workbook it has open) is respected: that program would later save over the change.
#include "platform/office/SpreadsheetLock_p.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/office/Spreadsheet.h"
#include "platform/office/XlsxPackage_p.h"

namespace {

constexpr auto Fail = XlsxPackage::WriteFailure;

AnsiString Beside(const AnsiString& FileName, const AnsiString& Name)
{
    const AnsiString dir = ExtractFileDir(FileName);
    return (dir.empty() ? AnsiString(".") : dir) + "/" + Name;
}

// Who the spreadsheet program's lock file names: "Name,SystemUser,Host,Date,Profile;".
AnsiString Holder(const AnsiString& LockFile)
{
    std::ifstream f(LockFile, std::ios::binary);
    AnsiString text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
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
    AnsiString who = !fields[0].empty() ? fields[0] : fields[1];
    if (who.empty())
        who = "an unnamed user";
    if (!fields[2].empty())
        who += " on " + fields[2];
    if (!fields[3].empty())
        who += " since " + fields[3];
    return who;
}

} // namespace

TWorkbookLock::TWorkbookLock(const AnsiString& FileName)
{
    const AnsiString name = ExtractFileName(FileName);
    const AnsiString office = Beside(FileName, ".~lock." + name + "#");
    struct stat st;
    if (::lstat(office.c_str(), &st) == 0)
        throw ESpreadsheetError(Fail(FileName, "the workbook is open in the spreadsheet program, by " + Holder(office) +
                                                   " (its lock file " + ExtractFileName(office) +
                                                   " is beside it): close it there first"));
    FPath = Beside(FileName, ".~zorvane-save." + name + "#");
    // The file a lock is taken on must still be the one of that name: a save that just ended
    // removes its own.
    for (int tries = 0; tries < 100; ++tries) {
        FFile = ::open(FPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (FFile < 0)
            throw ESpreadsheetError(Fail(FileName, "its folder may not be written"));
        if (::flock(FFile, LOCK_EX | LOCK_NB) != 0) {
            ::close(FFile);
            FFile = -1;
            throw ESpreadsheetError(Fail(FileName, "another save into the workbook is under way"));
        }
        struct stat held, named;
        if (::fstat(FFile, &held) == 0 && ::stat(FPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return;
        ::close(FFile);
        FFile = -1;
    }
    throw ESpreadsheetError(Fail(FileName, "another save into the workbook is under way"));
}

TWorkbookLock::~TWorkbookLock()
{
    // Removed while still held, so that no later save takes a lock on a file without a name.
    ::unlink(FPath.c_str());
    ::close(FFile);
}
