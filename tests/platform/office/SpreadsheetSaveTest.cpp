// Saves into .xlsx workbooks as the user meets them: workbooks other programs wrote, a
// temporary folder that is full or small, and what others put at the name of the save's lock file.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "XlsFixture.h"
#include "XlsxFixture.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder(const std::string& Name)
{
    const fs::path f = TestDir("office-saves") / Name;
    fs::remove_all(f);
    fs::create_directories(f);
    return f;
}

} // namespace

namespace {

TWorkbook Rows(int Count)
{
    TSheet sheet{"Run", {}, ""};
    for (int r = 1; r <= Count; ++r) {
        sheet.Cells[{r, 1}] = TSheetCell{TSheetCell::ckText, "reading " + std::to_string(r), 0};
        for (int c = 2; c <= 5; ++c)
            sheet.Cells[{r, c}] = TSheetCell{TSheetCell::ckNumber, "", r * 0.001 + c};
    }
    return TWorkbook{{sheet}, 0};
}

} // namespace

// What another put at the name of the save's lock file (the user's own file, a link, a folder)
// is never followed, written or removed: the save is refused naming the lock file and why.
TEST(SpreadsheetSave, WhatAnotherPutAtTheLockFilesNameIsNamedAndKept)
{
    const bool legacy = WriteXlwtWorkbook(Folder("probe").string() + "/x.xls", "b.add_sheet('Run')\n") == "";
    const struct {
        const char* name;
        std::function<void(const fs::path& Lock, const fs::path& Victim)> plant;
        const char* why; // LOCK for the lock file's path
    } cases[] = {
        {"the user's own file", [](const fs::path& l, const fs::path&) { WriteBytes(l, "mine"); },
         "the name of its lock file LOCK is taken by a file this program did not make: move it away and save again"},
        {"an empty file", [](const fs::path& l, const fs::path&) { WriteBytes(l, ""); },
         "the name of its lock file LOCK is taken by a file this program did not make: move it away and save again"},
        {"a link to a file", [](const fs::path& l, const fs::path& v) { fs::create_symlink(v, l); },
         "its lock file LOCK is a symbolic link, which a save does not follow: remove the link and save again"},
        {"a link to nowhere", [](const fs::path& l, const fs::path& v) { fs::create_symlink(v.string() + "-none", l); },
         "its lock file LOCK is a symbolic link, which a save does not follow: remove the link and save again"},
        {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); },
         "the name of its lock file LOCK is taken by something that is no file: move it away and save again"},
    };
    for (const std::string ext : {".xlsx", ".xls"}) {
        if (ext == ".xls" && !legacy) {
            std::printf("python3-xlwt is not installed: the .xls save not checked\n");
            continue;
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + ext);
            const fs::path folder = Folder("lock"), file = folder / ("book" + ext), victim = folder / "victim";
            const fs::path lock = folder / (".~zorvane-save.book" + ext + "#");
            if (ext == ".xlsx")
                WriteXlsx(file.string(), Rows(2));
            else
                ASSERT_EQ(WriteXlwtWorkbook(file.string(), "b.add_sheet('Run').write(0, 0, 'old')\n"), "");
            WriteBytes(victim, "the victim");
            c.plant(lock, victim);
            const std::string before = ReadBytes(file);
            const std::vector<std::string> entries = FolderEntries(folder);
            std::string why = c.why;
            why.replace(why.find("LOCK"), 4, lock.string());
            EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file.string(), "Run", {{"new"}}); }),
                      "ESpreadsheetError: Cannot write file " + file.string() + ": " + why);
            EXPECT_TRUE(ReadBytes(file) == before);
            EXPECT_EQ(FolderEntries(folder), entries);
            EXPECT_EQ(ReadBytes(victim), "the victim");
            if (fs::is_regular_file(fs::symlink_status(lock))) {
                EXPECT_EQ(ReadBytes(lock), std::string(c.name) == "an empty file" ? "" : "mine");
            }
        }
    }
}
