// The live log where its file cannot be written: START LOG into a folder the user may not write,
// one that is a file, or a full disk; and a disk that fills while logging. What the user sees
// (the box, the key, the LOG field) and what the file holds, with the display server's mouse.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <regex>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "components/controls/Owdesign.h"
#include "platform/core/DateTime.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Render.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "platform/graphics/PngData.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/AsAUser.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

namespace {

namespace fs = std::filesystem;

// The lines of a log file without their CR LF, and whether every line ended so.
std::vector<std::string> LinesOf(const std::string& Bytes, bool& Whole)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = Bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(Bytes.substr(from, end - from));
    Whole = from == Bytes.size();
    return lines;
}

// The record lines after the column header.
std::vector<std::string> RecordsOf(const std::vector<std::string>& Lines)
{
    const auto header = std::find_if(Lines.begin(), Lines.end(),
        [](const std::string& l) { return l.find("Record_No") != std::string::npos; });
    std::vector<std::string> records;
    for (auto l = header == Lines.end() ? header : header + 1; l != Lines.end(); ++l)
        if (*l != "**********END**********")
            records.push_back(*l);
    return records;
}

} // namespace

class LiveLogRefusal : public MainWindowFixture {
protected:
    void SetUp() override
    {
        if (!OnVirtualX())
            return;
        MainWindowFixture::SetUp();
        ASSERT_TRUE(TestScreen::WaitExposed(Form.get()));
        RunFor(200);
        StartSim("ZVE", [](TSimOptions& o) { o.MeasureTimeScale = 0.05; });
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        TestInput::Click(Form->PowerBtn);
        TestInput::ProcessEvents();
        ASSERT_TRUE(Form->PowerOn);
        // The LOG field of the measurement display.
        TestInput::Click(Form->RightBtn);
        TestInput::ProcessEvents();
        ASSERT_EQ(Form->CursorField, 4);
        RunFor(200);
        ScreenPicture(Form->View1Btn, &StartKey);
        ASSERT_FALSE(StartKey.Empty());
    }
    void TearDown() override
    {
        if (OnVirtualX())
            MainWindowFixture::TearDown();
    }

    // The user clicks the LOG key with the display server's mouse.
    void ClickLogKey()
    {
        const TPoint key = TestInput::ShownScreenPoint(Form->View1Btn,
            TPoint(Form->View1Btn->Width() / 2, Form->View1Btn->Height() / 2));
        const std::string out = TestOutputPath("xdotool.txt");
        ASSERT_EQ(WaitExit(Spawn(XdotoolClick(key.x, key.y), {}, out)), 0) << ReadBytes(out);
    }
    int Fetches() const
    {
        const auto lines = Sim->Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "FETC:IMP?"));
    }
    bool KeyShowsStartLog()
    {
        TestInput::ProcessEvents();
        TBitmap shown;
        ScreenPicture(Form->View1Btn, &shown);
        return SamePixels(&shown, &StartKey);
    }
    // The folder of the log's files, as the program names it and where it is.
    AnsiString UseFolder(const char* Name)
    {
        Form->LiveLogFolder = AnsiString("C:\\Zorvane\\LiveMeasResult\\") + Name;
        const AnsiString folder = MapWindowsPath(Form->LiveLogFolder);
        fs::remove_all(folder.c_str());
        fs::create_directories(fs::path(folder.c_str()).parent_path());
        return folder;
    }

    TBitmap StartKey;
};

// START LOG where the log's file cannot be made: one box names the file and the reason, the
// key stays START LOG, the LOG field OFF, and no file is left; the readings that come while the
// box is read log nothing and ask nothing more.
TEST_F(LiveLogRefusal, StartLogThatCannotMakeItsFileSaysWhyAndDoesNotStart)
{
    ON_VIRTUAL_X({"xdotool"});
    const struct {
        const char* Name;
        std::function<bool(const fs::path&)> Make; // false where it cannot be made here
        std::function<std::string(const fs::path&)> Why;
    } cases[] = {
        {"ReadOnly",
         [](const fs::path& f) { return fs::create_directories(f) && ::chmod(f.c_str(), 0555) == 0; },
         [](const fs::path& f) { return "the folder " + f.string() + " may not be written (permission denied)"; }},
        {"AFile", [](const fs::path& f) { WriteBytes(f, "a file"); return true; },
         [](const fs::path& f) { return f.string() + " is a file, not a folder"; }},
        {"Full",
         [](const fs::path& f) {
             fs::create_directories(f);
             if (!SmallDiskOver(f, "4k"))
                 return false;
             FillDiskOf(f);
             return true;
         },
         [](const fs::path&) { return std::string("the disk is full"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path folder = UseFolder(c.Name).c_str();
        if (!c.Make(folder)) {
            std::printf("%s cannot be made here: not checked\n", c.Name);
            continue;
        }
        const std::vector<std::string> before = fs::is_directory(folder) ? FolderEntries(folder) : std::vector<std::string>{};
        TAsAUser user;
        ASSERT_TRUE(user.Ok());

        ModalScript::ClearLog();
        ModalScript::AnswerButton(IDOK);
        int fetchesAsked = 0, fetchesRead = 0;
        bool keyAsked = false;
        AnsiString logFieldAsked;
        auto previous = ModalScript::SetWhileShown([&](const TModalRequest&) {
            keyAsked = KeyShowsStartLog();
            logFieldAsked = Form->MeasDispLogLab->Caption();
            fetchesAsked = Fetches();
            RunFor(800);
            RunUntil([&] { return Fetches() >= fetchesAsked + 3; });
            fetchesRead = Fetches();
        });
        ClickLogKey();
        ASSERT_TRUE(RunUntil([] { return !ModalScript::Log().empty(); })) << "no box";
        RunFor(500);
        ModalScript::SetWhileShown(previous);

        ASSERT_EQ(ModalScript::Log().size(), 1u);
        const std::string text = ModalScript::Log()[0].Text;
        EXPECT_TRUE(std::regex_match(text, std::regex("Cannot write file " + std::regex_replace(folder.string(),
            std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + R"(/\d{6}-\d{6}-LiveMeasResult\.txt: )" +
            std::regex_replace(c.Why(folder), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"))))
            << text;
        EXPECT_EQ(ModalScript::Log()[0].Caption, "Warning");
        EXPECT_GE(fetchesRead - fetchesAsked, 3) << "no readings while the box was read";
        EXPECT_TRUE(keyAsked) << "the key offered STOP LOG under the box";
        EXPECT_EQ(logFieldAsked, " OFF");
        EXPECT_TRUE(KeyShowsStartLog());
        EXPECT_EQ(Form->MeasDispLogLab->Caption(), " OFF");
        EXPECT_EQ(Form->LogRunning, 0);
        EXPECT_EQ(fs::is_directory(folder) ? FolderEntries(folder) : std::vector<std::string>{}, before);
        ::chmod(folder.c_str(), 0755);
    }
}

// A disk that fills while logging: the record that no longer fits is taken back, the log ends
// with its end line where the disk still has room, and one box names the file, the reason and
// the records it holds; the LOG field never showed a count the file did not hold, and the key
// offers START LOG again. Readings that come under the box add nothing.
TEST_F(LiveLogRefusal, ADiskThatFillsEndsTheLogWithWholeRecordsAndSaysSo)
{
    ON_VIRTUAL_X({"xdotool"});
    const fs::path folder = UseFolder("Filled").c_str();
    fs::create_directories(folder);
    if (!SmallDiskOver(folder, "4k"))
        GTEST_SKIP() << "no mount namespace of its own can be made here";

    ModalScript::ClearLog();
    ClickLogKey();
    ASSERT_TRUE(RunUntil([&] { return Form->LogRunning == 1 && !Form->LiveLogPath.empty(); }));
    const std::string path = MapWindowsPath(Form->LiveLogPath);

    // Until the box: whatever count the LOG field shows, the file holds that many records.
    ModalScript::AnswerButton(IDOK);
    int fetchesAsked = 0, fetchesRead = 0;
    std::string bytesAsked, bytesRead;
    bool keyAsked = false;
    AnsiString logFieldAsked;
    auto previous = ModalScript::SetWhileShown([&](const TModalRequest&) {
        keyAsked = KeyShowsStartLog();
        logFieldAsked = Form->MeasDispLogLab->Caption();
        bytesAsked = ReadBytes(path);
        fetchesAsked = Fetches();
        RunFor(800);
        RunUntil([&] { return Fetches() >= fetchesAsked + 3; });
        fetchesRead = Fetches();
        bytesRead = ReadBytes(path);
    });
    int counted = 0;
    std::string overCounted;
    // A page of the disk holds some thirty records: the log has had its end long before 60.
    RunUntil([&] {
        const AnsiString shown = Trim(Form->MeasDispLogLab->Caption());
        if (!shown.empty() && std::all_of(shown.begin(), shown.end(), ::isdigit)) {
            bool whole = false;
            const size_t held = RecordsOf(LinesOf(ReadBytes(path), whole)).size();
            counted = std::max(counted, std::stoi(shown));
            if (size_t(std::stoi(shown)) > held && overCounted.empty())
                overCounted = shown + " shown, " + std::to_string(held) + " held";
        }
        return !ModalScript::Log().empty() || counted >= 60;
    }, 60000);
    RunFor(500);
    ModalScript::SetWhileShown(previous);
    EXPECT_EQ(overCounted, "");

    const std::string bytes = ReadBytes(path);
    bool whole = false;
    const auto lines = LinesOf(bytes, whole);
    EXPECT_TRUE(whole) << "the file ends within a line";
    const auto records = RecordsOf(lines);
    ASSERT_GE(records.size(), 3u);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].size(), 104u) << records[i];
        EXPECT_EQ(std::stoi(records[i].substr(0, 10)), int(i) + 1);
    }
    // The end line is there when the page had room for it after the last whole record.
    const size_t withoutEnd = bytes.size() - (lines.back() == "**********END**********" ? 25 : 0);
    const bool endFits = 4096 - withoutEnd >= 25;
    EXPECT_EQ(lines.back() == "**********END**********", endFits) << bytes.size() << " bytes";
    EXPECT_EQ(counted, int(records.size()));

    ASSERT_EQ(ModalScript::Log().size(), 1u) << "no box, or more than one";
    EXPECT_EQ(ModalScript::Log()[0].Text, "Cannot write file " + path + ": the disk is full. The log has ended; the file "
        "holds " + std::to_string(records.size()) + " records" + (endFits ? "." : ", without the end line."));
    EXPECT_EQ(bytesAsked, bytes);
    EXPECT_EQ(bytesRead, bytes) << "written while the box was read";
    EXPECT_GE(fetchesRead - fetchesAsked, 3) << "no readings while the box was read";
    EXPECT_TRUE(keyAsked) << "the key offered STOP LOG under the box";
    EXPECT_EQ(logFieldAsked, " OFF");
    EXPECT_TRUE(KeyShowsStartLog());
    EXPECT_EQ(Form->LogRunning, 0);
    EXPECT_EQ(Form->MeasDispLogLab->Caption(), " OFF");
    WriteBytes(TestOutputPath("log-on-a-full-disk.txt"), bytes);
    // The window as the user finds it after the box, for people to look at.
    TBitmap screen;
    TestScreen::Grab(&screen);
    const std::vector<Byte> png = GraphicToPng(&screen);
    WriteBytes(TestOutputPath("log-ended-on-a-full-disk.png"), std::string(png.begin(), png.end()));
}

// STOP LOG where the end line can no longer be written: the records stay whole, one box names
// the file, the reason and the records the file holds, and the key offers START LOG again.
TEST_F(LiveLogRefusal, StopLogThatCannotWriteTheEndLineSaysSo)
{
    ON_VIRTUAL_X({"xdotool"});
    UseFolder("EndRefused");
    // Readings only at TRIG: the trigger field to MAN, then back to the LOG field.
    for (TControl* key : {Form->DownBtn, Form->DownBtn, Form->View2Btn, Form->UpBtn, Form->UpBtn}) {
        TestInput::Click(key);
        TestInput::ProcessEvents();
    }
    ASSERT_EQ(Form->TrigSource, 2);
    ASSERT_EQ(Form->CursorField, 4);
    ClickLogKey();
    ASSERT_TRUE(RunUntil([&] { return Form->LogRunning == 1 && !Form->LiveLogPath.empty(); }));
    const std::string path = MapWindowsPath(Form->LiveLogPath);
    for (int i = 1; i <= 3; ++i) {
        TestInput::Click(Form->TrigBtn);
        ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount == i; }));
    }
    const std::string bytes = ReadBytes(path);

    ModalScript::ClearLog();
    ModalScript::AnswerButton(IDOK);
    {
        TFileSizeLimit noMore(long(bytes.size()));
        ClickLogKey();
        ASSERT_TRUE(RunUntil([] { return !ModalScript::Log().empty(); })) << "no box";
        RunFor(300);
    }
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::Log()[0].Text, "Cannot write file " + path +
        ": file too large. The log has ended; the file holds 3 records, without the end line.");
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(KeyShowsStartLog());
    EXPECT_EQ(Form->LogRunning, 0);
    EXPECT_EQ(Form->MeasDispLogLab->Caption(), " OFF");
}

// A log that ends or asks while a reading is being handled: its disk fills, or its file is
// deleted and the name of the new one is taken. The box comes all the same, and under it the
// readings go on as without it: the same requests a second, the range read back after each, a
// new value on the screen, and no reply counted missing.
TEST_F(LiveLogRefusal, ReadingsGoOnUnderTheBoxOfALogThatEndsOrAsksAtAReading)
{
    ON_VIRTUAL_X({"xdotool"});
    const auto takeNamesOfTheComingSeconds = [](const fs::path& Folder) {
        for (int s = 0; s < 8; ++s)
            WriteBytes(Folder / (FormatDateTime("yyMMdd'-'HHmmss", Now() + s / 86400.0) + "-LiveMeasResult.txt"),
                "a file of the user's\r\n");
    };
    const struct {
        const char* Name;
        bool SmallDisk;                                    // the log's folder on a disk of 4 kB
        std::function<void(const fs::path&, const fs::path&)> Provoke; // (folder, the log's file)
        const char* Box;                                   // the box's text, as a pattern
        int Answer;
        bool LogsAfter;                                    // the log goes on once it is answered
        const char* Then;                                  // the box that follows it, as a pattern
    } cases[] = {
        {"NameTaken",
         false,
         [&](const fs::path& folder, const fs::path& file) {
             takeNamesOfTheComingSeconds(folder);
             fs::remove(file);
         },
         "Overwrite the exists file !", IDOK, true,
         R"(File .*-LiveMeasResult\.txt was deleted while logging\. The log goes on in the new file .*, from record 1\.)"},
        {"DiskFull", true, [](const fs::path& folder, const fs::path&) { FillDiskOf(folder); },
         R"(Cannot write file .*: the disk is full\. The log has ended; the file holds \d+ records(\.|, without the end line\.))", IDOK, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path folder = UseFolder(c.Name).c_str();
        fs::create_directories(folder);
        if (c.SmallDisk && !SmallDiskOver(folder, "4k")) {
            std::printf("%s cannot be made here: not checked\n", c.Name);
            continue;
        }
        ClickLogKey();
        ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= 2; }));
        const fs::path file = MapWindowsPath(Form->LiveLogPath).c_str();

        // The readings of the log without a box, as the measure of those under it.
        const auto count = [&](const char* Line) {
            const auto lines = Sim->Lines();
            return static_cast<int>(std::count(lines.begin(), lines.end(), Line));
        };
        const int fetchesBefore = count("FETC:IMP?"), rangesBefore = count("FUNC:IMP:RANG?");
        RunFor(2000);
        const int fetchesFree = count("FETC:IMP?") - fetchesBefore;
        ASSERT_GE(fetchesFree, 4);
        ASSERT_GE(count("FUNC:IMP:RANG?") - rangesBefore, fetchesFree / 2) << "the range is not read back here";

        // The user reads the box for 4 s; the part on the leads is changed meanwhile.
        ModalScript::ClearLog();
        ModalScript::AnswerButton(c.Answer);
        if (c.Then)
            ModalScript::AnswerButton(IDOK);
        int fetches = -1, ranges = -1, depth = 0;
        AnsiString valueAsked, valueRead, status;
        TBitmap shownAsked, shownRead;
        auto previous = ModalScript::SetWhileShown([&](const TModalRequest&) {
            if (depth++ > 0)
                return;
            TestInput::ProcessEvents();
            valueAsked = Form->MeasDispFunc1ValueSta->Caption();
            ScreenPicture(Form->MeasDispFunc1ValueSta, &shownAsked);
            const int fetchesAsked = count("FETC:IMP?"), rangesAsked = count("FUNC:IMP:RANG?");
            Sim->Modify([](TInstrumentModel& m) { m.Dut().Capacitance = 470e-9; });
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
            RunUntil([&] {
                const AnsiString shown = Form->StatusBar->SimpleText();
                if (shown.find("Replies to") != AnsiString::npos && status.empty())
                    status = shown;
                return std::chrono::steady_clock::now() >= until;
            }, 5000);
            fetches = count("FETC:IMP?") - fetchesAsked;
            ranges = count("FUNC:IMP:RANG?") - rangesAsked;
            TestInput::ProcessEvents();
            valueRead = Form->MeasDispFunc1ValueSta->Caption();
            ScreenPicture(Form->MeasDispFunc1ValueSta, &shownRead);
            // The window as it stands under the box, for people to look at.
            TBitmap screen;
            TestScreen::Grab(&screen);
            const std::vector<Byte> png = GraphicToPng(&screen);
            WriteBytes(TestOutputPath(AnsiString("readings-under-the-box-") + c.Name + ".png"),
                std::string(png.begin(), png.end()));
            --depth;
        });
        c.Provoke(folder, file);
        const bool boxCame = RunUntil([] { return !ModalScript::Log().empty(); }, 10000);
        RunFor(300);
        ModalScript::SetWhileShown(previous);
        Sim->Modify([](TInstrumentModel& m) { m.Dut().Capacitance = 100e-9; });
        ASSERT_TRUE(boxCame) << "no box";

        std::printf("%s: %d requests in 2 s without a box, %d (%d ranges) in 4 s under it\n", c.Name, fetchesFree,
            fetches, ranges);
        ASSERT_EQ(ModalScript::Log().size(), c.Then ? 2u : 1u);
        EXPECT_TRUE(std::regex_match(ModalScript::Log()[0].Text, std::regex(c.Box))) << ModalScript::Log()[0].Text;
        if (c.Then) {
            EXPECT_TRUE(std::regex_match(ModalScript::Log()[1].Text, std::regex(c.Then))) << ModalScript::Log()[1].Text;
        }
        // Twice the time of the free run: at least as many requests as twice its count would
        // be at half its rate.
        EXPECT_GE(fetches, fetchesFree) << "requests under the box, against " << fetchesFree << " in half the time without";
        EXPECT_GE(ranges, fetches / 2) << "the range was not read back under the box";
        EXPECT_EQ(status, "") << "a reply counted missing";
        EXPECT_NE(valueRead, valueAsked) << "the value on the screen stood still";
        EXPECT_FALSE(SamePixels(&shownRead, &shownAsked)) << "the value on the screen stood still";
        EXPECT_EQ(Form->LogRunning, c.LogsAfter ? 1 : 0);
        if (Form->LogRunning) {
            ClickLogKey();
            ASSERT_TRUE(RunUntil([&] { return Form->LogRunning == 0; }));
        }
        EXPECT_TRUE(KeyShowsStartLog());
        RunFor(300);
    }
}
