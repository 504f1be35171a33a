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

// Three sheets of a few rows each, a formula and a bold text among them, as python3-openpyxl
// writes them.
const char* const ThreeSheets = "from openpyxl.styles import Font\n"
                                "s.title = 'First'\n"
                                "for t in ('Middle', 'Last'):\n"
                                "    b.create_sheet(t)\n"
                                "for w in b.worksheets:\n"
                                "    for r in range(1, 21):\n"
                                "        w.cell(r, 1, '%s %d' % (w.title, r))\n"
                                "        w.cell(r, 2, r * 1.5)\n"
                                "    w['C1'] = '=B1*2'\n"
                                "    w['A1'].font = Font(bold=True)\n";

// Book (openpyxl's) as another program stores it again: "" when it did.
std::string StoredBy(const std::string& Program, const fs::path& Book, const fs::path& Out)
{
    const fs::path work = Out.parent_path() / "convert";
    fs::create_directories(work);
    std::string command;
    if (Program == "gnumeric")
        command = "ssconvert --export-type=Gnumeric_Excel:xlsx2 '" + Book.string() + "' '" + Out.string() + "'";
    else
        command = "cd '" + work.string() + "' && cp '" + Book.string() + "' in.xlsx && LC_ALL=C.UTF-8 soffice "
                  "-env:UserInstallation=file://" + work.string() + "/profile --headless --norestore --convert-to "
                  "'xlsx:Calc MS Excel 2007 XML' --outdir out in.xlsx && mv out/in.xlsx '" + Out.string() + "'";
    const bool ok = std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0 && fs::exists(Out);
    fs::remove_all(work);
    return ok ? "" : Program + " did not store the workbook";
}

// Each sheet's name, first cell and rows as python3-openpyxl reads them, a line a sheet.
std::string OpenpyxlSheets(const fs::path& File)
{
    return RunPython(File.string() + ".read.py",
                     "import sys, warnings, openpyxl\n"
                     "warnings.simplefilter('ignore')\n" // gnumeric's books have no default style
                     "b = openpyxl.load_workbook(sys.argv[1])\n"
                     "for w in b.worksheets:\n"
                     "    print(w.title, w['A1'].value, w['B2'].value, w.max_row)\n",
                     File.string());
}

} // namespace

// A save into every sheet of a workbook openpyxl, gnumeric or LibreOffice wrote, and into a
// sheet it adds, returns, in a process that goes on; the other sheets stay as they were, and
// nothing is left beside the workbook.
TEST(SpreadsheetSave, EverySheetOfAnotherProgramsWorkbookTakesASaveAndTheProgramGoesOn)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const fs::path source = Folder("source") / "openpyxl.xlsx";
    ASSERT_EQ(WriteOpenpyxlWorkbook(source.string(), ThreeSheets), "");
    const std::string kept = "First First 1 3 20\nMiddle Middle 1 3 20\nLast Last 1 3 20\n";
    for (const std::string program : {"openpyxl", "gnumeric", "LibreOffice"}) {
        for (const std::string sheet : {"First", "Middle", "Last", "Added"}) {
            SCOPED_TRACE(program + ", sheet " + sheet);
            const fs::path folder = Folder(program + "-" + sheet), file = folder / "book.xlsx";
            if (program == "openpyxl")
                fs::copy_file(source, file);
            else
                ASSERT_EQ(StoredBy(program, source, file), "");
            const std::string said = InChildProcess([&] {
                return ErrorOf([&] { WriteWorkbookRange(file.string(), sheet, {{"new", "x"}, {"y", "z"}}); });
            });
            EXPECT_EQ(said, "no error");
            std::string expected = kept;
            if (sheet == "Added")
                expected += "Added new z 2\n";
            else {
                const size_t at = expected.find(sheet + " " + sheet);
                expected.replace(at, expected.find('\n', at) - at, sheet + " new z 20");
            }
            EXPECT_EQ(OpenpyxlSheets(file), expected);
            EXPECT_EQ(FolderEntries(folder), std::vector<std::string>({"book.xlsx", "book.xlsx.read.py"}));
        }
    }
}

namespace {

// In a child process with a mount namespace of its own: a file system of Bytes bytes over
// Folder (full when Full), seen by that process only. False where none can be made here.
bool TemporaryFolderOf(const fs::path& Folder, const char* Bytes, bool Full)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, (std::string("size=") + Bytes).c_str()) != 0)
        return false;
    if (Full) {
        std::ofstream fill(Folder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush())
            ;
    }
    return true;
}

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

// The .xlsx library writes each part into a temporary file of its own first. Where the temporary
// folder (TMPDIR) is full, too small for the parts or missing, a new workbook is refused naming the
// file and the reason, and the user's workbook stays as it was; where there is room it is whole.
TEST(SpreadsheetSave, ANewWorkbookIsRefusedWhereTheTemporaryFolderHasNoRoomAndWholeWhereItHas)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const struct {
        const char* name;
        const char* size; // of the temporary folder's file system; nullptr: no such folder
        bool full;
        const char* why; // "" when the workbook is written
    } cases[] = {
        {"a full 64 kB folder", "64k", true, "the disk is full (in the temporary folder TEMP)"},
        {"a full 1 MB folder", "1m", true, "the disk is full (in the temporary folder TEMP)"},
        {"an empty 64 kB folder", "64k", false, "the disk is full (in the temporary folder TEMP)"},
        {"an empty 256 kB folder", "256k", false, "the disk is full (in the temporary folder TEMP)"},
        {"a missing folder", nullptr, false, "the temporary folder TEMP does not exist"},
        {"an empty 16 MB folder", "16m", false, ""},
    };
    const TWorkbook small = Rows(3), large = Rows(3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = Folder("temp"), file = folder / "book.xlsx";
        fs::path temp = folder / "tmp";
        if (c.size)
            fs::create_directories(temp);
        else
            temp /= "missing";
        WriteXlsx(file.string(), small);
        const std::string before = ReadBytes(file);
        const std::string said = InChildProcess([&] {
            if (c.size && !TemporaryFolderOf(temp, c.size, c.full))
                return std::string("cannot be made here");
            const TEnvScope tmpdir("TMPDIR", temp.string());
            return ErrorOf([&] { WriteXlsx(file.string(), large); });
        });
        if (said == "cannot be made here")
            GTEST_SKIP() << "no mount namespace of its own can be made here";
        if (*c.why) {
            std::string why = c.why;
            why.replace(why.find("TEMP"), 4, temp.string());
            EXPECT_EQ(said, "ESpreadsheetError: Cannot write file " + file.string() + ": " + why);
            EXPECT_TRUE(ReadBytes(file) == before);
        } else {
            EXPECT_EQ(said, "no error");
            EXPECT_EQ(RunPython(folder.string() + "/read.py",
                                "import sys, openpyxl\n"
                                "w = openpyxl.load_workbook(sys.argv[1]).active\n"
                                "print(w.max_row, w['A3000'].value, w['E3000'].value)\n",
                                file.string()),
                      "3000 reading 3000 8\n");
        }
        EXPECT_EQ(LeftBeside(file), std::vector<std::string>{});
    }
}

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
