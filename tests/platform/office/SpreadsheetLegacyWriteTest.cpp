// Texts written into a legacy .xls workbook through the spreadsheet program, where that program
// is missing, fails, has no temporary folder to work in (as an .xlsx save is refused then) or
// writes something else than asked, where the workbook is in use, and where an earlier save was
// killed: the workbook keeps its bytes and the user is told why. Stand-in programs play the
// spreadsheet program's Python here; the grid's tests run the real one.
#include <gtest/gtest.h>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "XlsFixture.h"
#include "XlsxFixture.h"
#include "platform/core/Clock.h"
#include "platform/core/Process.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/AsAUser.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UnusableTempFolders.h"

namespace {

namespace fs = std::filesystem;

std::string Path(const std::string& Name) { return (TestDir("office-legacy-write") / Name).string(); }

// A stand-in "soffice" in Folder (made anew) and, beside it, the "python" of its installation,
// which runs Body under /bin/sh with the arguments the real one gets: the workbook's copy and
// the file to store it as are in $src and $out.
void WriteProgram(const std::string& Folder, const std::string& Body)
{
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    WriteBytes(Folder + "/soffice", "#!/bin/sh\nexit 1\n");
    WriteBytes(Folder + "/python", "#!/bin/sh\nsrc=$5\nout=$6\n" + Body);
    ::chmod((Folder + "/soffice").c_str(), 0755);
    ::chmod((Folder + "/python").c_str(), 0755);
}

// Waits until File exists, up to a minute.
bool Appears(const std::string& File)
{
    for (int i = 0; i < 6000 && !fs::exists(File); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(File);
}

// The process id a shell wrote into File ("echo $$ > File"), once its line is whole: the file
// is there before its line is; "" when none came within a minute.
std::string WrittenPid(const std::string& File)
{
    for (int i = 0; i < 6000; ++i) {
        const std::string bytes = ReadBytes(File);
        if (!bytes.empty() && bytes.back() == '\n')
            return bytes.substr(0, bytes.size() - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

const TTextRange kNew = {{"new"}};

// A child process that saves "new" into sheet Run of File and ends, to be killed midway.
pid_t SaveInAChildProcess(const std::string& File)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            WriteWorkbookRange(File, "Run", kNew);
        } catch (...) {
        }
        ::_exit(0);
    }
    return child;
}

// A workbook name of exactly the longest the folder takes (NAME_MAX), its lock file's name and
// the save's temporary names then being too long unless shortened.
std::string LongestWorkbookName(const std::string& Folder)
{
    const std::string ext = ".xls";
    return std::string(size_t(::pathconf(Folder.c_str(), _PC_NAME_MAX)) - ext.size(), 'w') + ext;
}

// The folder made anew, with a workbook of the longest name in it; "" when none can be written.
std::string LongNamedWorkbook(const std::string& Folder)
{
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    // Written under a short name (the writer's script takes the workbook's name and more).
    const std::string file = Folder + "/" + LongestWorkbookName(Folder), source = Folder + "-source.xls";
    if (WriteXlwtWorkbookWithFormulas(source) != "")
        return "";
    fs::copy_file(source, file);
    return file;
}


// The bytes this process has read from files and pipes so far.
uint64_t BytesRead()
{
    const std::string io = ReadBytes("/proc/self/io");
    const size_t at = io.find("rchar: ");
    return at == std::string::npos ? 0 : std::stoull(io.substr(at + 7));
}

} // namespace

TEST(SpreadsheetLegacyWrite, AWorkbookTheSpreadsheetProgramDoesNotWriteAsAskedKeepsItsBytes)
{
    const std::string file = Path("run.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string before = ReadBytes(file);
    // What a run could store: a workbook without the sheet Calc, but with the text written.
    const std::string runOnly = Path("run-only.xls"), good = Path("good.xls");
    ASSERT_EQ(WriteXlwtWorkbook(runOnly, "b.add_sheet('Run').write(0, 0, 'new')\n"), "");
    // What a run should store, but then followed by more.
    ASSERT_EQ(WriteXlwtWorkbook(good, "b.add_sheet('Calc')\nb.add_sheet('Run').write(0, 0, 'new')\n"), "");
    // Its header alone, counting allocation table sectors enough for 4 GB.
    const std::string header = Path("4g.header");
    WriteBytes(header, ReadBytes(good).substr(0, 0x2C) + XlsFixture::U32(0x10000) + ReadBytes(good).substr(0x30, 512 - 0x30));
    const std::string bin = Path("bin"), tmp = Path("tmp"), pidFile = Path("pid");
    const std::string program = bin + "/soffice";
    const std::string prefix = "ESpreadsheetError: Cannot write file " + file + ": ";
    const struct {
        const char* name;
        std::string body;
        const char* sheet;
        std::string error;
    } cases[] = {
        {"none installed", "", "Run", "ESpreadsheetProgramMissing: " + NoSpreadsheetProgram(file)},
        {"no bridge", "exec /usr/bin/python3 -S \"$@\"\n", "Run",
         "ESpreadsheetProgramMissing: Cannot write file " + file +
             ": the spreadsheet program's Python bridge not found (writing into a legacy .xls workbook needs it: "
             "install the package python3-uno)"},
        {"it fails", "echo 'Error: source file could not be loaded' >&2\nexit 2\n", "Run",
         prefix + "the spreadsheet program " + program +
             " failed to write the workbook (exit code 2) (it said: Error: source file could not be loaded)"},
        {"it writes nothing", "exit 0\n", "Run", prefix + "the spreadsheet program " + program + " wrote no workbook"},
        {"the workbook cannot take the texts", "echo 'Warning: a word first' >&2\necho 'cell A1 of sheet Run lies in the array formula A1:A2' >&2\nexit 4\n",
         "Run", prefix + "cell A1 of sheet Run lies in the array formula A1:A2"},
        {"it never ends", "/usr/bin/setsid /bin/sleep 600 &\necho $! > " + pidFile + "\nwait\n", "Run",
         prefix + "the spreadsheet program " + program +
             " did not finish writing the workbook within 120 seconds and was stopped"},
        {"a compound file's first bytes, then noise",
         "printf '\\320\\317\\021\\340\\241\\261\\032\\341' > \"$out\"\n/usr/bin/head -c 4096 /dev/zero | /usr/bin/tr '\\0' x >> \"$out\"\n",
         "Run",
         prefix + "the spreadsheet program wrote a workbook that cannot be read back: damaged file (its sector "
                  "tables cannot be followed)"},
        {"a sheet lost", "/bin/cp " + runOnly + " \"$out\"\n", "Run",
         prefix + "the spreadsheet program wrote a workbook without the sheet Calc"},
        {"the texts not written", "/bin/cp \"$src\" \"$out\"\n", "Run",
         prefix + "the spreadsheet program did not write cell A1 as it was given"},
        {"the workbook, then 4 kB of noise", "/bin/cp " + good + " \"$out\"\n/usr/bin/head -c 4096 /dev/urandom >> \"$out\"\n",
         "Run", prefix + "the spreadsheet program wrote a workbook followed by bytes that are not part of it"},
        {"the workbook, then 1 GB of zeros", "/bin/cp " + good + " \"$out\"\n/usr/bin/truncate -s +1G \"$out\"\n", "Run",
         prefix + "the spreadsheet program wrote a workbook followed by bytes that are not part of it"},
        {"a workbook's header counting tables for 4 GB, then 1 GB of zeros",
         "/bin/cp " + header + " \"$out\"\n/usr/bin/truncate -s +1G \"$out\"\n", "Run",
         prefix + "the spreadsheet program wrote a workbook that cannot be read back: damaged file (its sector "
                  "tables cannot be followed)"},
        {"the sheet is refused", "exit 0\n", "a/b", prefix + "the sheet name \"a/b\" cannot be used"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        WriteProgram(bin, k.body);
        if (k.body.empty())
            fs::remove(program);
        // The program's two minutes pass in a fraction of a second.
        const bool waits = k.body.find("sleep") != std::string::npos;
        SetClockSpeed(waits ? 1000 : 1);
        {
            const TEnvScope path("PATH", bin), temp("TMPDIR", tmp);
            const uint64_t read = BytesRead();
            EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, k.sheet, kNew); }), k.error);
            // A result is judged by its header and tables, whatever follows them.
            EXPECT_LT(BytesRead() - read, 16u << 20);
        }
        SetClockSpeed(1);
        EXPECT_TRUE(ReadBytes(file) == before);
        // Nothing is left beside the workbook or in the temporary folder.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
            if (e.path().extension() == ".xls" || e.path().filename().string()[0] == '.')
                left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"good.xls", "run-only.xls", "run.xls"}));
        EXPECT_TRUE(fs::is_empty(tmp));
    }
    // What the program started in a session of its own is ended with it.
    EXPECT_TRUE(ProcessEnded(FirstLineOf(pidFile)));
}

// Another program can store sheets whose names differ only in case, which the spreadsheet
// program renames as it reads them: the save is refused before that program runs, the workbook
// keeps its bytes, and the message names the sheet asked for (and the two sheets).
// Where the temporary folder (TMPDIR) is not there, a file, or one the user may not write, the
// spreadsheet program has nowhere to work: a save into an .xlsx workbook whose formula reads the
// written cell is refused as one into an .xls workbook is, in the same words, and neither file
// changes (the formula keeps its stored result).
TEST(SpreadsheetLegacyWrite, ATemporaryFolderTheProgramCannotWorkInRefusesAnXlsxSaveAsAnXlsSave)
{
    const std::string xls = Path("no-temp.xls"), xlsx = Path("no-temp.xlsx"), bin = Path("bin-no-temp");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(xls); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    WriteXlsxParts(
        xlsx,
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>old</t></is></c>"
        "<c r=\"B1\" t=\"str\"><f>A1&amp;\"!\"</f><v>old!</v></c></row>",
        "",
        {{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"}});
    WriteProgram(bin, "exit 1\n");
    for (const TUnusableTempFolder& c : UnusableTempFolders()) {
        const fs::path temp = Path(std::string("temp-") + c.Name);
        fs::remove_all(temp);
        c.Make(temp);
        for (const auto& [file, sheet] : {std::make_pair(xls, "Run"), std::make_pair(xlsx, "Only")}) {
            SCOPED_TRACE(std::string(c.Name) + " " + file);
            const std::string before = ReadBytes(file);
            std::string error;
            {
                const TEnvScope path("PATH", bin), tmpdir("TMPDIR", temp.string());
                const TAsAUser user;
                ASSERT_TRUE(user.Ok());
                error = ErrorOf([&] { WriteWorkbookRange(file, sheet, kNew); });
            }
            EXPECT_EQ(error,
                      "ETempFolderFailure: Cannot write file " + file +
                          ": no temporary folder can be made for the spreadsheet program: " + c.Why(temp));
            EXPECT_TRUE(ReadBytes(file) == before);
        }
    }
}

TEST(SpreadsheetLegacyWrite, SheetsWhoseNamesDifferOnlyInCaseAreRefusedNamingTheSheetAskedFor)
{
    const std::string file = Path("case.xls");
    if (const std::string out = WriteXlwtWorkbook(file, "b.add_sheet('First').write(0, 0, 'f')\n"
                                                        "b.add_sheet('SECOND').write(0, 0, 'upper')\n"
                                                        "t = b.add_sheet('other')\n"
                                                        "t.write(0, 0, 'lower')\n"
                                                        "t.name = 'second'\n");
        out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::vector<AnsiString> names = {"First", "SECOND", "second"};
    std::vector<AnsiString> read;
    for (const TSheet& s : ReadXls(file).Sheets)
        read.push_back(s.Name);
    ASSERT_EQ(read, names);
    const std::string before = ReadBytes(file);
    const std::string bin = Path("bin-case"), ran = Path("ran");
    WriteProgram(bin, ": > " + ran + "\n/bin/cp \"$src\" \"$out\"\n");
    const TEnvScope path("PATH", bin);
    for (const char* sheet : {"SECOND", "Second", "second", "First", "Third"}) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, sheet, kNew); }),
                  "ESpreadsheetError: Cannot write file " + file + ": the sheet \"" + sheet +
                      "\" cannot be written: the sheets \"SECOND\" and \"second\" differ only in case, and the "
                      "spreadsheet program would rename one of them");
        EXPECT_TRUE(ReadBytes(file) == before);
    }
    EXPECT_FALSE(fs::exists(ran));
}

// A workbook the spreadsheet program has open (its lock file beside it) is not written: that
// program would save over the change. The user learns who has it open.
TEST(SpreadsheetLegacyWrite, AWorkbookOpenInTheSpreadsheetProgramIsRefusedNamingWhoHasIt)
{
    const std::string xls = Path("open.xls"), xlsx = Path("open.xlsx");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(xls); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    WriteXlsx(xlsx, TWorkbook{{TSheet{"Run", {}, ""}}, 0});
    const struct {
        const char* lock;
        const char* who;
    } holders[] = {
        {",ann,bench-pc,12.12.2026 16:27,file:///home/ann/.config/libreoffice/4;", "ann on bench-pc since 12.12.2026 16:27"},
        {"Ann Smith,ann,bench-pc,12.12.2026 16:27,file:///home/ann/.config/libreoffice/4;",
         "Ann Smith on bench-pc since 12.12.2026 16:27"},
        {"Ann\x1B[2J\x07,ann,bench\tpc,12.12.2026 16:27;", "Ann\\x1B[2J\\x07 on bench\\x09pc since 12.12.2026 16:27"},
    };
    for (const std::string& file : {xls, xlsx})
        for (const auto& h : holders) {
            SCOPED_TRACE(file + " " + h.lock);
            const std::string lock = Path(".~lock." + fs::path(file).filename().string() + "#");
            WriteBytes(lock, h.lock);
            const std::string before = ReadBytes(file);
            for (const bool range : {true, false})
                EXPECT_EQ(ErrorOf([&] {
                              if (range)
                                  WriteWorkbookRange(file, "Run", kNew);
                              else
                                  WriteWorkbookSheet(file, TSheet{"Run", {{{1, 1}, {TSheetCell::ckText, "new", 0}}}, ""});
                          }),
                          "ESpreadsheetError: Cannot write file " + file +
                              ": the workbook is open in the spreadsheet program, by " + h.who + " (its lock file " +
                              fs::path(lock).filename().string() + " is beside it): close it there first");
            EXPECT_TRUE(ReadBytes(file) == before);
            EXPECT_EQ(ReadBytes(lock), h.lock);
            fs::remove(lock);
        }
}

// Two saves into one workbook at the same time, from two threads or two processes: the one that
// comes second is refused, the first one's workbook stands; also in a workbook whose name takes all
// the folder's room, its lock file's name then shortened, where nothing stays beside it.
TEST(SpreadsheetLegacyWrite, OfTwoSavesAtTheSameTimeOnlyOneIsDone)
{
    const std::string shortName = Path("both.xls"), result = Path("result.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(shortName); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string longFolder = Path("longest-both"), longest = LongNamedWorkbook(longFolder);
    ASSERT_NE(longest, "");
    ASSERT_EQ(WriteXlwtWorkbook(result, "b.add_sheet('Calc')\nb.add_sheet('Run').write(0, 0, 'new')\n"), "");
    const std::string original = ReadBytes(shortName);
    const std::string bin = Path("bin-both"), started = Path("started"), go = Path("go");
    // The first save's program waits for the word before it stores the workbook.
    WriteProgram(bin, ": > " + started + "\nwhile [ ! -e " + go + " ]; do /bin/sleep 0.01; done\n/bin/cp " + result +
                          " \"$out\"\n");
    const TEnvScope path("PATH", bin);
    for (const auto& run : {std::pair{shortName, false}, {shortName, true}, {longest, false}, {longest, true}}) {
        // Named, not bound: lambdas below take it, which clang's C++20 allows no binding.
        const std::string& file = run.first;
        const bool process = run.second;
        SCOPED_TRACE((process ? "two processes, " : "two threads, ") +
                     std::to_string(fs::path(file).filename().string().size()) + "-byte name");
        WriteBytes(file, original);
        fs::remove(started);
        fs::remove(go);
        std::string first = "no error";
        std::thread thread;
        pid_t child = -1;
        if (process) {
            child = ::fork();
            if (child == 0) {
                try {
                    WriteWorkbookRange(file, "Run", kNew);
                    ::_exit(0);
                } catch (...) {
                    ::_exit(1);
                }
            }
        } else
            thread = std::thread([&] { first = ErrorOf([&] { WriteWorkbookRange(file, "Run", kNew); }); });
        const bool up = Appears(started);
        EXPECT_TRUE(up);
        if (up) {
            EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "run", {{"second"}}); }),
                      "ESpreadsheetError: Cannot write file " + file + ": another save into the workbook is under way");
            EXPECT_TRUE(ReadBytes(file) == original);
        }
        WriteBytes(go, "");
        if (process) {
            int status = -1;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            thread.join();
            EXPECT_EQ(first, "no error");
        }
        EXPECT_TRUE(ReadBytes(file) == ReadBytes(result));
        if (file == longest) {
            EXPECT_EQ(FolderEntries(longFolder), std::vector<std::string>{fs::path(longest).filename().string()});
        }
    }
}

// A save that was killed leaves its temporary folder and its spreadsheet program behind; the
// next save removes the one and ends the other.
TEST(SpreadsheetLegacyWrite, WhatAKilledSaveLeftIsClearedByTheNextSave)
{
    const std::string file = Path("killed.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string before = ReadBytes(file);
    const std::string bin = Path("bin-killed"), tmp = Path("tmp-killed"), pidFile = Path("left-pid");
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    WriteProgram(bin, "/usr/bin/setsid /bin/sh -c 'echo $$ > " + pidFile + "; exec /bin/sleep 600' &\n"
                      "/usr/bin/head -c 1048576 /dev/zero > \"$out\"\nwait\n");
    const TEnvScope path("PATH", bin), temp("TMPDIR", tmp);
    const pid_t child = SaveInAChildProcess(file);
    const std::string left = WrittenPid(pidFile);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_NE(left, "");
    ASSERT_FALSE(fs::is_empty(tmp));
    // The next save, which fails at once, clears them.
    WriteProgram(bin, "exit 2\n");
    EXPECT_NE(ErrorOf([&] { WriteWorkbookRange(file, "Run", kNew); }), "no error");
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(ProcessEnded(left));
    EXPECT_TRUE(ReadBytes(file) == before);
}

namespace {

// The processes whose command line holds Text.
std::vector<std::string> ProcessesNaming(const std::string& Text)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string line = ReadBytes(it->path() / "cmdline");
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(Text) != std::string::npos)
            found.push_back(pid + " " + line);
    }
    return found;
}

} // namespace

// A save killed while the spreadsheet program works for it leaves none of that program's
// processes running (its script held meanwhile, so that they do not end by finishing the save).
TEST(SpreadsheetLegacyWrite, AKilledSavesSpreadsheetProgramEndsWithIt)
{
    if (!HasPythonModule("uno") || FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-uno or LibreOffice Calc is not installed (scripts/setup.sh installs them)";
    const std::string file = Path("killed-real.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string tmp = Path("tmp-killed-real");
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const TEnvScope temp("TMPDIR", tmp);
    TChildRun save([&] { return std::string(ErrorOf([&] { WriteWorkbookRange(file, "Run", kNew); })); });
    bool running = false;
    for (int i = 0; i < 6000 && !running; ++i) {
        for (const std::string& p : ProcessesNaming(tmp))
            running = running || p.find("soffice.bin") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(running) << "the spreadsheet program never started";
    // Held where it is, its work cannot end the program by itself.
    for (const std::string& p : ProcessesNaming(tmp))
        if (p.find("bridge.py") != std::string::npos)
            ::kill(std::stoi(p), SIGSTOP);
    save.Signal(SIGKILL);
    std::vector<std::string> left = ProcessesNaming(tmp);
    for (int i = 0; i < 6000 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = ProcessesNaming(tmp);
    }
    EXPECT_EQ(left, std::vector<std::string>());
    for (const std::string& p : left)
        ::kill(std::stoi(p), SIGKILL);
}

// Through a symbolic link the workbook it names is written, and the link stays a link; the
// spreadsheet program's lock file is looked for beside that workbook. A workbook with more than
// one name (hard links) is refused: a save gives the file a new body under one name only.
TEST(SpreadsheetLegacyWrite, ThroughALinkTheWorkbookItNamesIsWrittenAndOneWithHardLinksIsRefused)
{
    const std::string folder = Path("linked"), real = folder + "/books/real.xls", link = folder + "/link.xls";
    fs::remove_all(folder);
    fs::create_directories(folder + "/books");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(real); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string original = ReadBytes(real), result = Path("linked-result.xls");
    ASSERT_EQ(WriteXlwtWorkbook(result, "b.add_sheet('Calc')\nb.add_sheet('Run').write(0, 0, 'new')\n"), "");
    fs::create_symlink("books/real.xls", link);
    const std::string bin = Path("bin-linked");
    WriteProgram(bin, "/bin/cp " + result + " \"$out\"\n");
    const TEnvScope path("PATH", bin);
    const std::string prefix = "ESpreadsheetError: Cannot write file " + link + ": ";

    const std::string lock = folder + "/books/.~lock.real.xls#";
    WriteBytes(lock, ",ann,bench-pc,12.12.2026 16:27,file:///home/ann/.config/libreoffice/4;");
    EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(link, "Run", kNew); }),
              prefix + "the workbook is open in the spreadsheet program, by ann on bench-pc since 12.12.2026 16:27 (its "
                       "lock file .~lock.real.xls# is beside it): close it there first");
    fs::remove(lock);
    EXPECT_TRUE(ReadBytes(real) == original);

    const std::string hard = folder + "/books/same.xls";
    fs::create_hard_link(real, hard);
    EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(link, "Run", kNew); }),
              prefix + "the file has 2 names (hard links), of which a save would change only this one: save into a copy "
                       "of it that has a name of its own");
    EXPECT_TRUE(ReadBytes(real) == original);
    fs::remove(hard);

    EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(link, "Run", kNew); }), "no error");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "books/real.xls");
    EXPECT_TRUE(ReadBytes(real) == ReadBytes(result));
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        left.push_back(e.path().lexically_relative(folder).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"books", "books/real.xls", "books/real.xls.py", "link.xls"}));
}

// Another program that saves the workbook while the spreadsheet program works on its copy keeps
// its save: ours is refused, whether that program replaced the file or wrote into it.
TEST(SpreadsheetLegacyWrite, AWorkbookAnotherProgramWritesDuringTheSaveKeepsThatProgramsBytes)
{
    const std::string file = Path("contended.xls"), theirs = Path("theirs.xls"), result = Path("contended-result.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string original = ReadBytes(file);
    ASSERT_EQ(WriteXlwtWorkbook(theirs, "b.add_sheet('Calc').write(0, 0, 'theirs')\nb.add_sheet('Run')\n"), "");
    ASSERT_EQ(WriteXlwtWorkbook(result, "b.add_sheet('Calc')\nb.add_sheet('Run').write(0, 0, 'new')\n"), "");
    const std::string bin = Path("bin-contended");
    const struct {
        const char* name;
        std::string how;
    } writers[] = {
        {"replaces it", "/bin/cp " + theirs + " " + file + ".new && /bin/mv " + file + ".new " + file + "\n"},
        {"writes into it", "/bin/cat " + theirs + " > " + file + "\n"},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        WriteBytes(file, original);
        WriteProgram(bin, w.how + "/bin/cp " + result + " \"$out\"\n");
        const TEnvScope path("PATH", bin);
        EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Run", kNew); }),
                  "ESpreadsheetError: Cannot write file " + file +
                      ": another program changed the file while the workbook was saved into: the save is given up, "
                      "and the file is as that program left it");
        EXPECT_TRUE(ReadBytes(file) == ReadBytes(theirs));
        EXPECT_EQ(LeftBeside(file), std::vector<std::string>{fs::path(file).filename().string() + ".py"}); // the fixture's script
    }
}

// A lock file of the spreadsheet program that names this user on this machine, while no program
// of this user has the workbook open, was left by a program that was ended: the message says so
// and names the file to remove. While a program holds the workbook open, it is as any lock.
TEST(SpreadsheetLegacyWrite, ALeftOverLockFileIsNamedAsSuchWithThePathToRemove)
{
    const std::string file = Path("left-lock.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string before = ReadBytes(file);
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string me = getpwuid(getuid())->pw_name;
    const std::string lock = Path(".~lock.left-lock.xls#");
    const std::string text = "," + me + "," + host + ",12.12.2026 16:27,file:///home/" + me + "/.config/libreoffice/4;";
    WriteBytes(lock, text);
    const std::string prefix = "ESpreadsheetError: Cannot write file " + file + ": ";
    EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Run", kNew); }),
              prefix + "the spreadsheet program's lock file " + lock + " says the workbook is open there, by " + me +
                  " on " + host + " since 12.12.2026 16:27, but no program of this user has it open: the lock file is "
                  "probably left over from a spreadsheet program that was ended; if the workbook is open nowhere, "
                  "remove " + lock + " and save again");
    // A program that has the workbook open, as the spreadsheet program has while it shows it.
    const std::string pidFile = Path("holder-pid");
    fs::remove(pidFile);
    ASSERT_EQ(std::system(("/bin/sh -c 'exec 3<" + file + "; echo $$ > " + pidFile + "; exec /bin/sleep 60' &").c_str()), 0);
    const std::string holder = WrittenPid(pidFile);
    ASSERT_NE(holder, "");
    EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Run", kNew); }),
              prefix + "the workbook is open in the spreadsheet program, by " + me + " on " + host +
                  " since 12.12.2026 16:27 (its lock file .~lock.left-lock.xls# is beside it): close it there first");
    ::kill(std::stoi(holder), SIGKILL);
    EXPECT_TRUE(ReadBytes(file) == before);
    EXPECT_EQ(ReadBytes(lock), text);
    fs::remove(lock);
}


// A save into a workbook of the longest name killed midway leaves its lock file, marked as this
// program's, under a name the folder takes; the next save takes it over, saves, and removes it.
TEST(SpreadsheetLegacyWrite, ALockFileAKilledSaveLeftBesideTheLongestNameIsTakenOverByTheNextSave)
{
    const std::string folder = Path("longest-killed"), file = LongNamedWorkbook(folder);
    if (file.empty())
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it)";
    const std::string result = Path("longest-killed-result.xls"), tmp = Path("tmp-longest-killed");
    ASSERT_EQ(WriteXlwtWorkbook(result, "b.add_sheet('Calc')\nb.add_sheet('Run').write(0, 0, 'new')\n"), "");
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const std::string bin = Path("bin-longest-killed"), started = Path("longest-killed-started");
    fs::remove(started);
    WriteProgram(bin, ": > " + started + "\nexec /bin/sleep 600\n");
    const TEnvScope path("PATH", bin), temp("TMPDIR", tmp);
    const pid_t child = SaveInAChildProcess(file);
    const bool up = Appears(started);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(up);
    std::vector<std::string> left = FolderEntries(folder);
    ASSERT_EQ(left.size(), 2u);
    const std::string lock = left[0] == LongestWorkbookName(folder) ? left[1] : left[0];
    EXPECT_EQ(lock.rfind(".~zorvane-save.", 0), 0u) << lock;
    EXPECT_EQ(ReadBytes(folder + "/" + lock), "zorvane save lock\n");
    WriteProgram(bin, "/bin/cp " + result + " \"$out\"\n");
    EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file, "Run", kNew); }), "no error");
    EXPECT_TRUE(ReadBytes(file) == ReadBytes(result));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{LongestWorkbookName(folder)});
    EXPECT_TRUE(fs::is_empty(tmp));
}
