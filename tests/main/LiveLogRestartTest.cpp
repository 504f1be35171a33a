// The live log started again within the second its last file is named by: the overwrite
// question, the readings that come while it is open, and the file the log ends in.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "components/controls/Owbuttons.h"
#include "components/controls/Owdesign.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Image.h"
#include "platform/forms/Render.h"
#include "platform/forms/StaticText.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"

namespace {

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const AnsiString& Folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Folder.c_str(), ec)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[e.path().filename().string()] = bytes.str();
    }
    return files;
}

std::vector<std::string> Lines(const std::string& Bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(Bytes);
    for (std::string line; std::getline(in, line);)
        lines.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    return lines;
}

// The record numbers of a log file, in order, and whether its last line is the end line.
struct TLogShape {
    std::vector<int> Records;
    bool Ended = false;
};

TLogShape ShapeOf(const std::string& Bytes)
{
    TLogShape shape;
    const auto lines = Lines(Bytes);
    bool after = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (after && lines[i] != "**********END**********")
            shape.Records.push_back(std::stoi(lines[i].substr(0, 10)));
        after = after || lines[i].find("Record_No") != std::string::npos;
    }
    shape.Ended = !lines.empty() && lines.back() == "**********END**********";
    return shape;
}

std::vector<int> OneTo(int N)
{
    std::vector<int> v;
    for (int i = 1; i <= N; ++i)
        v.push_back(i);
    return v;
}

} // namespace

class LiveLogRestart : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        StartSim("ZVE", [](TSimOptions& o) { o.MeasureTimeScale = 0.05; });
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        Click(Form->PowerBtn);
        ASSERT_TRUE(Form->PowerOn);
        // The LOG field of the measurement display.
        Click(Form->RightBtn);
        ASSERT_EQ(Form->CursorField, 4);
    }

    void Click(TControl* Key)
    {
        TestInput::Click(Key);
        TestInput::ProcessEvents();
    }
    void LogKey() { Click(Form->View1Btn); }
    // The first soft key's caption on the copied screen.
    void KeyShown(TBitmap* Shown)
    {
        TestInput::ProcessEvents();
        ScreenPicture(Form->View1Ima, Shown);
    }
    int Fetches() const
    {
        const auto lines = Sim->Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "FETC:IMP?"));
    }
};

// START LOG, STOP LOG and START LOG within one second, the question read for 1.5 s while the
// display goes on polling: nothing is written meanwhile, and the log that follows is one file
// that ends with its end line. OK replaces the first log's file; Cancel keeps it and starts
// nothing: the key offers START LOG, the LOG field is OFF, and no file is made.
TEST_F(LiveLogRestart, StartedAgainInTheSameSecondTheLogIsOneFileWithItsEndLine)
{
    const struct { const char* Answer; int Button; } answers[] = {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.Answer);
        Form->LiveLogFolder = AnsiString("C:\\Zorvane\\LiveMeasResult\\Again") + a.Answer;
        const AnsiString folder = MapWindowsPath(Form->LiveLogFolder);
        TBitmap startKey, stopKey, keyAsked, keyAfter;
        KeyShown(&startKey);

        // The three presses early in a second, so that they fall within it. A loaded machine
        // may let the second go by before the last one: the user then starts over in the next.
        const auto stamp = [] { return FormatDateTime("yyMMdd'-'HHmmss", Now()); };
        AnsiString named;
        std::map<std::string, std::string> firstLog;
        for (int round = 0; round < 20 && (named.empty() || stamp() != named); ++round) {
            std::filesystem::remove_all(folder.c_str());
            const AnsiString second = stamp();
            ASSERT_TRUE(RunUntil([&] { return stamp() != second; }));
            named = stamp();
            LogKey();
            ASSERT_EQ(Form->LogRunning, 1);
            KeyShown(&stopKey);
            ASSERT_FALSE(SamePixels(&stopKey, &startKey)) << "START LOG and STOP LOG look alike";
            LogKey();
            ASSERT_EQ(Form->LogRunning, 0);
            firstLog = FolderFiles(folder);
        }
        ASSERT_EQ(firstLog.size(), 1u);
        ASSERT_EQ(firstLog.begin()->first, named + "-LiveMeasResult.txt");
        ASSERT_TRUE(ShapeOf(firstLog.begin()->second).Ended);

        // The question is read for 1.5 s, and until readings have come to the screen under it.
        ModalScript::ClearLog();
        int fetchesAsked = 0, fetchesAnswered = 0, countAsked = -1, countAnswered = -1;
        std::map<std::string, std::string> filesAnswered;
        auto before = ModalScript::SetWhileShown([&](const TModalRequest&) {
            KeyShown(&keyAsked);
            fetchesAsked = Fetches();
            countAsked = Form->LiveLogRecordCount;
            RunFor(1500);
            RunUntil([&] { return Fetches() >= fetchesAsked + 3; });
            fetchesAnswered = Fetches();
            countAnswered = Form->LiveLogRecordCount;
            filesAnswered = FolderFiles(folder);
        });
        ModalScript::AnswerButton(a.Button);
        LogKey();
        ModalScript::SetWhileShown(before);
        ASSERT_EQ(ModalScript::Log().size(), 1u) << "no question: the second went by before START LOG";
        EXPECT_EQ(ModalScript::Log()[0].Text, "Overwrite the exists file !");
        EXPECT_GE(fetchesAnswered - fetchesAsked, 3) << "no readings while the question was open";
        EXPECT_EQ(filesAnswered, firstLog) << "written while the question was open";
        EXPECT_EQ(countAsked, 0);
        // Counted up to the answer (a reading that comes right after it is the new log's first).
        EXPECT_EQ(countAnswered, 0);
        // While asked, the key offered START LOG: nothing was logged. Answered, it offers STOP LOG.
        EXPECT_TRUE(SamePixels(&keyAsked, &startKey));
        KeyShown(&keyAfter);
        if (a.Button == IDCANCEL) {
            EXPECT_TRUE(SamePixels(&keyAfter, &startKey)) << "the key offers STOP LOG after Cancel";
            EXPECT_EQ(Form->LogRunning, 0);
            EXPECT_EQ(Form->MeasDispLogLab->Caption(), " OFF");
            // Readings go on into the next second: none of them starts a log.
            const AnsiString second = stamp();
            ASSERT_TRUE(RunUntil([&] { return stamp() != second && Fetches() >= fetchesAnswered + 5; }));
            RunFor(300);
            EXPECT_EQ(FolderFiles(folder), firstLog) << "Cancel made a file or changed the first log";
            EXPECT_EQ(ModalScript::Log().size(), 1u);
            EXPECT_EQ(Form->MeasDispLogLab->Caption(), " OFF");
            continue;
        }
        EXPECT_TRUE(SamePixels(&keyAfter, &stopKey)) << "the key does not offer STOP LOG while the log runs";
        EXPECT_EQ(Form->LogRunning, 1);

        ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= 3; }));
        LogKey();
        ASSERT_EQ(Form->LogRunning, 0);
        const int logged = Form->LiveLogRecordCount;
        KeyShown(&keyAfter);
        EXPECT_TRUE(SamePixels(&keyAfter, &startKey));
        EXPECT_EQ(Form->MeasDispLogLab->Caption(), " OFF");

        // The log as it is kept: one file for it, every reading once, the end line last.
        const auto files = FolderFiles(folder);
        ASSERT_EQ(files.size(), 1u);
        ASSERT_EQ(files.begin()->first, firstLog.begin()->first);
        const TLogShape log = ShapeOf(files.begin()->second);
        EXPECT_EQ(log.Records, OneTo(logged));
        EXPECT_TRUE(log.Ended) << files.begin()->second;
        std::ofstream(TestOutputPath(AnsiString("log-started-again-") + a.Answer + ".txt"), std::ios::binary)
            << files.begin()->second;
    }
}

// The log's file deleted under it while the names of the coming seconds are the user's files:
// each question about them is answered Cancel while the display goes on polling. The user's
// files stay as they were, the deleted file is not made again without its header, and the log
// goes on in a new file of its own, with its header, its records from 1 and its end line; the
// user is told so once that file is made.
TEST_F(LiveLogRestart, ALogWhoseFileIsDeletedGoesOnInANewFileAndCancelKeepsTheUsersFiles)
{
    Form->LiveLogFolder = "C:\\Zorvane\\LiveMeasResult\\Deleted";
    const AnsiString folder = MapWindowsPath(Form->LiveLogFolder);
    std::filesystem::remove_all(folder.c_str());
    const auto stamp = [] { return FormatDateTime("yyMMdd'-'HHmmss", Now()); };
    LogKey();
    ASSERT_EQ(Form->LogRunning, 1);
    const AnsiString deleted = MapWindowsPath(Form->LiveLogPath);
    const AnsiString started = ExtractFileName(deleted).substr(0, 13);
    ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= 2 && stamp() != started; }));

    std::map<std::string, std::string> users;
    for (int s = 0; s < 3; ++s) {
        const std::string name = FormatDateTime("yyMMdd'-'HHmmss", Now() + s / 86400.0) + "-LiveMeasResult.txt";
        users[name] = "a file of the user's, " + std::to_string(s) + "\r\n";
        std::ofstream(std::filesystem::path(folder.c_str()) / name, std::ios::binary) << users[name];
    }
    ModalScript::ClearLog();
    for (int i = 0; i < 8; ++i)
        ModalScript::AnswerButton(IDCANCEL);
    std::map<std::string, std::string> files;
    {
        TReadingUser reader(1500);
        std::filesystem::remove(deleted.c_str());
        ASSERT_TRUE(RunUntil([&] {
            files = FolderFiles(folder);
            return files.size() > users.size();
        }, 15000)) << "the log made no file of its own";
    }
    ModalScript::ClearAnswers();
    ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= 8; }));
    LogKey();
    ASSERT_EQ(Form->LogRunning, 0);

    const auto& boxes = ModalScript::Log();
    ASSERT_GE(boxes.size(), 2u);
    for (size_t i = 0; i + 1 < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].Text, "Overwrite the exists file !");
    files = FolderFiles(folder);
    EXPECT_FALSE(std::filesystem::exists(deleted.c_str())) << "the deleted file was made again: "
                                                           << files[ExtractFileName(deleted)];
    for (const auto& [name, bytes] : users)
        EXPECT_EQ(files[name], bytes) << name;
    for (const auto& [name, bytes] : users)
        files.erase(name);
    files.erase(ExtractFileName(deleted));
    ASSERT_EQ(files.size(), 1u);
    const std::string& log = files.begin()->second;
    EXPECT_EQ(log.substr(0, 5), "Date:") << log;
    EXPECT_EQ(Lines(log)[2], "File_Name:" + std::string(folder) + "/" + files.begin()->first);
    EXPECT_EQ(boxes.back().Text,
              "File " + deleted + " was deleted while logging. The log goes on in the new file " + folder + "/" +
                  files.begin()->first + ", from record 1.");
    const TLogShape shape = ShapeOf(log);
    EXPECT_EQ(shape.Records, OneTo(Form->LiveLogRecordCount));
    EXPECT_TRUE(shape.Ended) << log;
}

// The log's file deleted while the display logs: one box says where the log goes on, and the
// new file is a log of its own, its records numbered from 1 and the LOG field counting the
// records it holds; STOP LOG ends it with its end line.
TEST_F(LiveLogRestart, ALogWhoseFileIsDeletedSaysWhereItGoesOnAndCountsTheNewFileFromOne)
{
    Form->LiveLogFolder = "C:\\Zorvane\\LiveMeasResult\\DeletedTold";
    const AnsiString folder = MapWindowsPath(Form->LiveLogFolder);
    std::filesystem::remove_all(folder.c_str());
    const auto stamp = [] { return FormatDateTime("yyMMdd'-'HHmmss", Now()); };
    LogKey();
    ASSERT_EQ(Form->LogRunning, 1);
    const AnsiString deleted = MapWindowsPath(Form->LiveLogPath);
    const AnsiString started = ExtractFileName(deleted).substr(0, 13);
    ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= 4 && stamp() != started; }));

    ModalScript::ClearLog();
    ModalScript::AnswerButton(IDOK);
    std::map<std::string, std::string> files;
    {
        TReadingUser reader(1000);
        std::filesystem::remove(deleted.c_str());
        ASSERT_TRUE(RunUntil(
            [&] {
                files = FolderFiles(folder);
                return files.size() == 1 && ShapeOf(files.begin()->second).Records.size() >= 3;
            },
            15000))
            << "the log made no new file";
    }
    ModalScript::ClearAnswers();
    // What the screen counts is what the new file holds, from 1.
    const AnsiString made = folder + "/" + files.begin()->first;
    const TLogShape held = ShapeOf(files.begin()->second);
    EXPECT_EQ(held.Records, OneTo(static_cast<int>(held.Records.size())));
    EXPECT_EQ(Form->MeasDispLogLab->Caption(), std::to_string(held.Records.size()));
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::Log()[0].Text,
              "File " + deleted + " was deleted while logging. The log goes on in the new file " + made +
                  ", from record 1.");
    EXPECT_EQ(ModalScript::Log()[0].Caption, "Warning");

    LogKey();
    ASSERT_EQ(Form->LogRunning, 0);
    const std::string log = FolderFiles(folder)[files.begin()->first];
    EXPECT_EQ(Lines(log)[2], "File_Name:" + std::string(made));
    const TLogShape shape = ShapeOf(log);
    EXPECT_EQ(shape.Records, OneTo(Form->LiveLogRecordCount));
    EXPECT_TRUE(shape.Ended) << log;
    EXPECT_FALSE(std::filesystem::exists(deleted.c_str()));
    EXPECT_EQ(ModalScript::Log().size(), 1u);
}
