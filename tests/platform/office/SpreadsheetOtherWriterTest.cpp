// Another program that saves a workbook while a sheet is being saved into it keeps its save:
// ours is refused, saying why. The other program is made to act at one moment of the save, the
// moment the save has begun to read the workbook: this executable takes the C library's fopen
// and lets the other program write just after the save opened the workbook to read it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/office/Spreadsheet.h"
#include "tests/platform/office/XlsxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string gWatched;                 // the workbook whose first opening sets the other program off
std::function<void()> gOtherProgram;  // run once, then forgotten

} // namespace

extern "C" FILE* fopen(const char* Path, const char* Mode)
{
    using TFopen = FILE* (*)(const char*, const char*);
    static const TFopen real = reinterpret_cast<TFopen>(::dlsym(RTLD_NEXT, "fopen"));
    FILE* f = real(Path, Mode);
    if (gOtherProgram && Mode[0] == 'r' && gWatched == Path) {
        const std::function<void()> other = std::move(gOtherProgram);
        gOtherProgram = nullptr;
        other();
    }
    return f;
}

namespace {

std::string Path(const std::string& Name) { return (TestDir("other-writer") / Name).string(); }

std::string ReadByAnotherProgram(const std::string& File)
{
    return RunPython(File + ".read.py",
                     "import sys, openpyxl\nb = openpyxl.load_workbook(sys.argv[1])\n"
                     "print(b.sheetnames, b['Run']['A1'].value)\n",
                     File);
}

} // namespace

TEST(SpreadsheetOtherWriter, AWorkbookAnotherProgramSavesDuringASheetSaveKeepsThatProgramsBytes)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const std::string file = Path("book.xlsx"), theirs = Path("theirs.xlsx");
    ASSERT_EQ(WriteOpenpyxlWorkbook(file, "s.title = 'Run'\ns['A1'] = 'old'\n"), "");
    ASSERT_EQ(WriteOpenpyxlWorkbook(theirs, "s.title = 'Run'\ns['A1'] = 'theirs'\nb.create_sheet('Notes')\n"), "");
    const std::string original = ReadBytes(file), other = ReadBytes(theirs);
    const struct {
        const char* name;
        std::function<void()> write;
    } writers[] = {
        {"writes into it", [&] { WriteBytes(file, other); }},
        {"replaces it",
         [&] {
             WriteBytes(file + ".new", other);
             fs::rename(file + ".new", file);
         }},
    };
    const struct {
        const char* name;
        std::function<void()> save;
    } saves[] = {
        {"range", [&] { WriteWorkbookRange(file, "Run", {{"ours"}}); }},
        {"sheet",
         [&] { WriteWorkbookSheet(file, TSheet{"Run", {{{1, 1}, TSheetCell{TSheetCell::ckText, "ours", 0}}}, ""}); }},
    };
    for (const auto& s : saves)
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(s.name) + ", the other program " + w.name);
            WriteBytes(file, original);
            // Written an hour ago: the other program's write shows in the file's times.
            fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
            gWatched = file;
            gOtherProgram = w.write;
            EXPECT_EQ(ErrorOf(s.save), "ESpreadsheetError: Cannot write file " + file +
                                           ": another program changed the file during the save: the save is given up, "
                                           "and the file is as that program left it");
            EXPECT_FALSE(gOtherProgram); // it did write
            EXPECT_TRUE(ReadBytes(file) == other);
            EXPECT_EQ(ReadByAnotherProgram(file), "['Run', 'Notes'] theirs\n");
            std::vector<std::string> left;
            for (const auto& e : fs::directory_iterator(TestDir("other-writer")))
                if (e.path().extension() != ".py")
                    left.push_back(e.path().filename().string());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (std::vector<std::string>{"book.xlsx", "theirs.xlsx"}));
        }
}
