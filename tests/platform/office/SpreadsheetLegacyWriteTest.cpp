// A sheet written into a legacy .xls workbook through the spreadsheet program, where that
// program is missing or fails: the workbook keeps its bytes and the user is told why. Stand-in
// programs play the spreadsheet program here; the grid's tests run the real one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "XlsxFixture.h"
#include "platform/core/Clock.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Path(const std::string& Name) { return (TestDir("office-legacy-write") / Name).string(); }

// A stand-in "soffice" in Folder (made anew), running Body under /bin/sh with the arguments
// the real one gets: the filter, the output folder and the source are in $filter, $out and $src.
void WriteProgram(const std::string& Folder, const std::string& Body)
{
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    const std::string file = Folder + "/soffice";
    WriteBytes(file, "#!/bin/sh\n"
                     "while [ $# -gt 1 ]; do\n"
                     "  case \"$1\" in --convert-to) filter=$2;; --outdir) out=$2;; esac\n"
                     "  shift\n"
                     "done\n"
                     "src=$1\n"
                     "name=${src##*/}\n"
                     "name=${name%.*}\n" +
                         Body);
    ::chmod(file.c_str(), 0755);
}

// Whether the process Pid is gone (or only waits to be reaped), within a second.
bool Ended(const std::string& Pid)
{
    for (int i = 0; i < 100; ++i) {
        std::ifstream stat("/proc/" + Pid + "/stat");
        std::string pid, name, state;
        if (!(stat >> pid >> name >> state) || state == "Z")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(SpreadsheetLegacyWrite, AWorkbookTheSpreadsheetProgramCannotWriteKeepsItsBytes)
{
    const std::string file = Path("run.xls");
    if (const std::string out = WriteXlwtWorkbookWithFormulas(file); out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    const std::string before = ReadBytes(file);
    // What a conversion to .xlsx gives: the workbook's two sheets.
    const std::string asXlsx = Path("as.xlsx");
    WriteXlsx(asXlsx, TWorkbook{{TSheet{"Calc", {}, ""}, TSheet{"Run", {}, ""}}, 0});
    const std::string converts = "case \"$filter\" in\n"
                                 "  xlsx*) /bin/cp " + asXlsx + " \"$out/$name.xlsx\";;\n"
                                 "  *) /bin/cp \"$src\" \"$out/$name.xls\";;\n"
                                 "esac\n";
    const std::string bin = Path("bin"), tmp = Path("tmp"), pidFile = Path("pid");
    const std::string program = bin + "/soffice";
    const std::string prefix = "ESpreadsheetError: Cannot write workbook " + file + ": ";
    const struct {
        const char* name;
        std::string body;
        const char* sheet;
        std::string error;
    } cases[] = {
        {"none installed", "", "Run", "ESpreadsheetProgramMissing: " + NoSpreadsheetProgram(file)},
        {"it fails", "echo 'Error: source file could not be loaded' >&2\nexit 1\n", "Run",
         prefix + "the spreadsheet program " + program +
             " failed to convert the workbook (exit code 1) (it said: Error: source file could not be loaded)"},
        {"it makes nothing", "exit 0\n", "Run", prefix + "the spreadsheet program " + program + " made no converted workbook"},
        {"it never ends", "/bin/sleep 600 &\necho $! > " + pidFile + "\nwait\n", "Run",
         prefix + "the spreadsheet program " + program +
             " did not finish converting the workbook within 120 seconds and was stopped"},
        {"it writes back no .xls", converts, "Run",
         prefix + "the spreadsheet program did not write a legacy .xls workbook"},
        {"the sheet is refused", converts, "a/b", prefix + "the sheet name \"a/b\" cannot be used"},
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
            EXPECT_EQ(ErrorOf([&] { WriteWorkbookSheet(file, TSheet{k.sheet, {{{1, 1}, {TSheetCell::ckText, "new", 0}}}, ""}); }),
                      k.error);
        }
        SetClockSpeed(1);
        EXPECT_TRUE(ReadBytes(file) == before);
        // Nothing is left beside the workbook or in the temporary folder.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
            if (e.path().extension() != ".py" && e.path().filename() != "bin" && e.path().filename() != "tmp" &&
                e.path().filename() != "pid")
                left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"as.xlsx", "run.xls"}));
        EXPECT_TRUE(fs::is_empty(tmp));
    }
    // What the program started is ended with it.
    EXPECT_TRUE(Ended(ReadBytes(pidFile).substr(0, ReadBytes(pidFile).find('\n'))));
}
