// Every kind of file the grid saves replaces the old file by the same rules: through a symbolic
// link the file it names is written (and created, when it does not exist yet) with the link kept,
// and a file with a second name (a hard link) is refused with both names keeping their bytes.
// Each save writes a temporary file of its own: two saves at once, links or files planted beside
// the file, and a save killed midway mix into no save, and a refused save says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "GridTestSupport.h"
#include "platform/core/Types.h"
#include "platform/office/Spreadsheet.h"
#include "tests/platform/office/XlsxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct TSaveKind {
    const char* name;
    const char* ext;
    std::function<void(TRavArodozIdad&, const std::string&)> save;
    bool workbook; // read back by another program (python3-openpyxl), not by its bytes
};

const std::vector<TSaveKind>& SaveKinds()
{
    static const std::vector<TSaveKind> kinds = {
        {"csv", ".csv", [](TRavArodozIdad& g, const std::string& f) { g.SaveToCSV(f); }, false},
        {"text", ".txt", [](TRavArodozIdad& g, const std::string& f) { g.SaveToFile(f); }, false},
        {"ascii", ".txt", [](TRavArodozIdad& g, const std::string& f) { g.SaveToASCII(f); }, false},
        {"fixed width", ".txt",
         [](TRavArodozIdad& g, const std::string& f) {
             TIntList widths(0, 0);
             g.SaveToFixed(f, &widths);
         },
         false},
        {"html", ".html", [](TRavArodozIdad& g, const std::string& f) { g.SaveToHTML(f); }, false},
        {"xml", ".xml", [](TRavArodozIdad& g, const std::string& f) { g.SaveToXML(f, "list", "rec", nullptr); }, false},
        {"binary", ".bin", [](TRavArodozIdad& g, const std::string& f) { g.SaveToBinFile(f); }, false},
        {"document", ".doc", [](TRavArodozIdad& g, const std::string& f) { g.SaveToDOC(f); }, false},
        {"new workbook", ".xlsx", [](TRavArodozIdad& g, const std::string& f) { g.SaveToXLS(f); }, true},
        {"named sheet", ".xlsx", [](TRavArodozIdad& g, const std::string& f) { g.SaveToXLSSheet(f, "Sheet1"); }, true},
    };
    return kinds;
}

std::unique_ptr<TRavArodozIdad> GridOfNew()
{
    auto g = MakeGrid(2, 2, 0, 0);
    g->SetCellEx(0, 0, "new");
    g->SetCellEx(1, 1, "cell");
    return g;
}

// A workbook of one sheet whose A1 holds Text: the old file of every kind.
std::string OldWorkbook(const std::string& File, const AnsiString& Text)
{
    TWorkbook book;
    book.Sheets.push_back(TSheet{"Sheet1", {{{1, 1}, TSheetCell{TSheetCell::ckText, Text, 0}}}, ""});
    WriteXlsx(File, book);
    return ReadBytes(File);
}

// A1 and B2 of the workbook's first sheet as another program (python3-openpyxl) reads them.
std::string ReadByAnotherProgram(const std::string& File)
{
    return RunPython((TestDir("grid-replace") / "read.py").string(),
                     "import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                     "print(s['A1'].value, s['B2'].value)\n",
                     File);
}

// A folder of its own for a kind's case ("dangling-new-workbook").
fs::path FolderFor(const char* Case, const TSaveKind& Kind)
{
    std::string name = std::string(Case) + "-" + Kind.name;
    std::replace(name.begin(), name.end(), ' ', '-');
    const fs::path folder = TestDir("grid-replace") / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A grid of Rows rows whose A1 holds First and B2 "cell", the rest numbered: large enough that
// its save takes a while.
std::unique_ptr<TRavArodozIdad> GridOf(const AnsiString& First, int Rows)
{
    auto g = MakeGrid(2, Rows, 0, 0);
    for (int r = 0; r < Rows; ++r)
        g->SetCellEx(0, r, "row " + std::to_string(r));
    g->SetCellEx(0, 0, First);
    g->SetCellEx(1, 1, "cell");
    return g;
}

constexpr int kLargeRows = 40000;

// What a save of the grid alone holds, as another program reads it: the bytes, or for a
// workbook A1 and B2 as python3-openpyxl reads them.
std::string SavedAlone(const TSaveKind& Kind, TRavArodozIdad& Grid, const char* Name)
{
    const std::string own = (FolderFor((std::string("alone-") + Name).c_str(), Kind) / (std::string("own") + Kind.ext)).string();
    Kind.save(Grid, own);
    return Kind.workbook ? ReadByAnotherProgram(own) : ReadBytes(own);
}

std::string Read(const TSaveKind& Kind, const std::string& File)
{
    return Kind.workbook ? ReadByAnotherProgram(File) : ReadBytes(File);
}

// Whether a file holds Want, told by its size and first line when it does not (a whole large
// file would not be read in a failure's report).
testing::AssertionResult SameSave(const std::string& Got, const std::string& Want)
{
    if (Got == Want)
        return testing::AssertionSuccess();
    auto shown = [](const std::string& S) { return std::to_string(S.size()) + " bytes from \"" + S.substr(0, S.find('\n')) + "\""; };
    return testing::AssertionFailure() << "the file holds " << shown(Got) << ", not " << shown(Want);
}

// What the symbolic link names; "(no link)" when it is none (a save put a file in its place).
std::string LinkTarget(const fs::path& Link)
{
    return fs::is_symlink(Link) ? fs::read_symlink(Link).string() : "(no link)";
}

} // namespace

TEST(GridFileReplace, AFileWithAHardLinkIsRefusedAndBothNamesKeepTheOldBytes)
{
    for (const TSaveKind& k : SaveKinds()) {
        SCOPED_TRACE(k.name);
        const fs::path folder = FolderFor("hard", k);
        const std::string file = (folder / (std::string("a") + k.ext)).string();
        const std::string other = (folder / (std::string("b") + k.ext)).string();
        const std::string old = OldWorkbook(file, "old");
        fs::create_hard_link(file, other);
        auto g = GridOfNew();
        const AnsiString error = ErrorOf([&] { k.save(*g, file); });
        EXPECT_NE(error.find(file), AnsiString::npos) << error;
        EXPECT_NE(error.find("the file has 2 names (hard links), of which a save would change only this one: save into "
                             "a copy of it that has a name of its own"),
                  AnsiString::npos)
            << error;
        EXPECT_TRUE(ReadBytes(file) == old);
        EXPECT_TRUE(ReadBytes(other) == old);
        EXPECT_EQ(fs::hard_link_count(file), 2u);
        EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{std::string("a") + k.ext, std::string("b") + k.ext}));
    }
}

// A link to a file that does not exist yet: the file is created where the link says, with what
// a save under its own name writes.
TEST(GridFileReplace, ThroughALinkToNoFileTheFileItNamesIsCreatedAndTheLinkKept)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    for (const TSaveKind& k : SaveKinds()) {
        SCOPED_TRACE(k.name);
        const fs::path folder = FolderFor("dangling", k);
        fs::create_directories(folder / "books");
        const std::string link = (folder / (std::string("link") + k.ext)).string();
        const std::string target = std::string("books/new") + k.ext;
        fs::create_symlink(target, link);
        auto g = GridOfNew();
        EXPECT_EQ(ErrorOf([&] { k.save(*g, link); }), "no error");
        EXPECT_EQ(LinkTarget(link), target);
        const std::string made = (folder / target).string();
        if (k.workbook) {
            EXPECT_EQ(ReadByAnotherProgram(made), "new cell\n");
        } else {
            const std::string own = (FolderFor("own", k) / (std::string("own") + k.ext)).string();
            k.save(*g, own);
            EXPECT_EQ(ReadBytes(made), ReadBytes(own));
        }
        EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"books", target, std::string("link") + k.ext}));
    }
}

// A link into a folder that does not exist is refused, saying so; the link stays.
TEST(GridFileReplace, ThroughALinkIntoNoFolderTheSaveIsRefusedAndTheLinkKept)
{
    for (const TSaveKind& k : SaveKinds()) {
        SCOPED_TRACE(k.name);
        const fs::path folder = FolderFor("nowhere", k);
        const std::string link = (folder / (std::string("link") + k.ext)).string();
        const std::string target = std::string("gone/new") + k.ext;
        fs::create_symlink(target, link);
        auto g = GridOfNew();
        const AnsiString error = ErrorOf([&] { k.save(*g, link); });
        EXPECT_NE(error.find(link), AnsiString::npos) << error;
        const std::string why =
            "it is a symbolic link to " + (folder / target).string() + ", whose folder does not exist";
        EXPECT_NE(error.find(why), AnsiString::npos) << error;
        EXPECT_EQ(LinkTarget(link), target);
        EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{std::string("link") + k.ext}));
    }
}

// Two saves into one file at once (two instances of the program): the first is held midway
// while the second saves whole. One of them is the file, whole, and said so; the other said
// it was not saved, and why.
TEST(GridFileReplace, TwoSavesIntoOneFileAtOnceLeaveOneOfThemWholeAndTellTheTruth)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    for (const TSaveKind& k : SaveKinds()) {
        SCOPED_TRACE(k.name);
        auto old = GridOf("old", 3);
        auto first = GridOf("first", kLargeRows), second = GridOf("second", kLargeRows);
        const std::string firstAlone = SavedAlone(k, *first, "first"), secondAlone = SavedAlone(k, *second, "second");
        const fs::path folder = FolderFor("together", k);
        const std::string file = (folder / (std::string("a") + k.ext)).string();
        k.save(*old, file);
        TChildRun other([&] { return std::string(ErrorOf([&] { k.save(*first, file); })); });
        const bool held = other.HoldsAFileIn(folder, std::string("a") + k.ext);
        if (held)
            other.Signal(SIGSTOP);
        const std::string secondSaid = ErrorOf([&] { k.save(*second, file); });
        other.Signal(SIGCONT);
        const std::string firstSaid = other.Result();
        SCOPED_TRACE("first: " + firstSaid + "; second: " + secondSaid + (held ? "" : "; the first was not held"));
        const bool firstSaved = firstSaid == "no error", secondSaved = secondSaid == "no error";
        // Both saved only one after the other (the first held before its look at the file, or
        // after its rename): the file is then the later one, whole.
        EXPECT_TRUE(firstSaved || secondSaved);
        const std::string now = Read(k, file);
        if (firstSaved && secondSaved)
            EXPECT_TRUE(SameSave(now, firstAlone) || SameSave(now, secondAlone));
        else
            EXPECT_TRUE(SameSave(now, secondSaved ? secondAlone : firstAlone));
        for (const std::string& said : {firstSaid, secondSaid})
            if (said != "no error") {
                EXPECT_NE(said.find(file + ": "), std::string::npos);
                EXPECT_TRUE(said.find("another program changed the file") != std::string::npos ||
                            said.find("another save into the workbook is under way") != std::string::npos);
            }
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{std::string("a") + k.ext});
    }
}

// Beside the file: symbolic links at every name an earlier save wrote its temporary file under
// ("<file>.saving", and the workbook library's "<file>.part<pid>"), or the user's own file of
// that name, held open by another program, which also holds the file itself open. The links'
// files, the user's file and what the other program reads through its handles stay as they were;
// the file is the whole new save.
TEST(GridFileReplace, LinksAndFilesBesideTheFileAreNeitherFollowedNorTaken)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    for (const bool links : {true, false}) {
        for (const TSaveKind& k : SaveKinds()) {
            SCOPED_TRACE(std::string(k.name) + (links ? ", links" : ", the user's own file, held open"));
            auto old = GridOf("old", 3), next = GridOf("new", 3);
            const std::string nextAlone = SavedAlone(k, *next, "new");
            const fs::path folder = FolderFor(links ? "links" : "own-files", k);
            const std::string file = (folder / (std::string("a") + k.ext)).string();
            k.save(*old, file);
            const std::string oldBytes = ReadBytes(file);
            const std::vector<std::string> names = {file + ".saving", file + ".part" + std::to_string(getpid())};
            const fs::path victims = FolderFor("victims", k);
            std::vector<std::string> beside;
            for (size_t i = 0; i < names.size(); ++i) {
                const std::string victim = (victims / std::to_string(i)).string();
                WriteBytes(victim, "the user's file " + std::to_string(i));
                if (links)
                    fs::create_symlink(victim, names[i]);
                else
                    WriteBytes(names[i], "the user's file " + std::to_string(i));
                beside.push_back(fs::path(names[i]).filename().string());
            }
            // The other program holds the saved file open (and the user's own file, where there is
            // one), and reads and writes through them once the save is over.
            const std::string go = (victims / "go").string();
            TChildRun holder([&] {
                const int own = links ? -1 : ::open(names[0].c_str(), O_WRONLY | O_APPEND);
                const int saved = ::open(file.c_str(), O_RDONLY);
                while (!fs::exists(go))
                    ::usleep(1000);
                const bool wrote = ::write(own, " and more", 9) == 9;
                std::string read(oldBytes.size() + 1, '\0');
                const ssize_t n = ::pread(saved, read.data(), read.size(), 0);
                read.resize(n > 0 ? size_t(n) : 0);
                return std::string(wrote ? "" : "not written; ") + (read == oldBytes ? "read the old file" : "read another");
            });
            // The saved file, opened after the user's own: both are held before the save.
            EXPECT_TRUE(holder.HoldsAFileIn(folder, fs::path(names[0]).filename().string()));
            EXPECT_EQ(ErrorOf([&] { k.save(*next, file); }), "no error");
            WriteBytes(go, "");
            EXPECT_EQ(holder.Result(), links ? "not written; read the old file" : "read the old file");
            EXPECT_EQ(Read(k, file), nextAlone);
            for (size_t i = 0; i < names.size(); ++i) {
                const std::string mine = "the user's file " + std::to_string(i);
                EXPECT_EQ(ReadBytes(victims / std::to_string(i)), mine);
                if (links) {
                    EXPECT_EQ(fs::read_symlink(names[i]), victims / std::to_string(i));
                } else {
                    EXPECT_EQ(ReadBytes(names[i]), i == 0 ? mine + " and more" : mine);
                }
            }
            beside.push_back(std::string("a") + k.ext);
            std::sort(beside.begin(), beside.end());
            EXPECT_EQ(FolderEntries(folder), beside);
        }
    }
}

// A save killed midway (SIGKILL) leaves the old file and nothing of its own beside it, and the
// next save goes through, leaving the folder as it found it.
TEST(GridFileReplace, ASaveKilledMidwayLeavesNothingBesideTheFileAndBlocksNoLaterSave)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    for (const TSaveKind& k : SaveKinds()) {
        SCOPED_TRACE(k.name);
        auto old = GridOf("old", 3), large = GridOf("killed", kLargeRows), next = GridOf("new", 3);
        const std::string nextAlone = SavedAlone(k, *next, "new");
        const fs::path folder = FolderFor("killed", k);
        const std::string file = (folder / (std::string("a") + k.ext)).string();
        // A loaded machine may let the save end between the look and the signal: it is
        // tried again, a few times.
        std::string said;
        for (int round = 0; round < 5 && said != "ended by signal 9"; ++round) {
            k.save(*old, file);
            const std::string oldBytes = ReadBytes(file);
            TChildRun killed([&] { return std::string(ErrorOf([&] { k.save(*large, file); })); });
            if (killed.HoldsAFileIn(folder, std::string("a") + k.ext))
                killed.Signal(SIGKILL);
            said = killed.Result();
            if (said != "ended by signal 9")
                continue;
            // Or it reached its rename before the signal: then the file is that save whole.
            if (ReadBytes(file) != oldBytes) {
                EXPECT_TRUE(Read(k, file) == SavedAlone(k, *large, "killed"));
            }
            EXPECT_EQ(LeftBeside(file), std::vector<std::string>{});
        }
        if (said != "ended by signal 9")
            ADD_FAILURE() << "the save ended before it was killed, five times: " << said;
        EXPECT_EQ(ErrorOf([&] { k.save(*next, file); }), "no error");
        EXPECT_EQ(Read(k, file), nextAlone);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{std::string("a") + k.ext});
    }
}

namespace {

// In a child process: a user who may not write into folders of another's, as a user is.
bool NotTheFoldersOwner(const fs::path& Folder)
{
    if (::geteuid() != 0)
        return ::chmod(Folder.c_str(), 0555) == 0;
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

} // namespace

// A save refused by the system names the file and says why: a full disk, a folder the user
// may not write into, a file system mounted read-only. The old file stays, and nothing is left
// beside it.
TEST(GridFileReplace, ASaveTheSystemRefusesNamesTheFileAndTheReason)
{
    const struct {
        const char* name;
        bool old; // an old file there (one the user may not write is refused before the folder is)
        std::function<bool(const fs::path&)> make;
        std::function<std::string(const fs::path&)> why;
        std::function<bool(const fs::path&)> then = nullptr; // after the old file was written
    } conditions[] = {
        {"a full disk", true, [](const fs::path& f) { return SmallDiskOver(f, "192k"); },
         [](const fs::path&) { return std::string("the disk is full"); }},
        {"a folder the user may not write into", false, NotTheFoldersOwner,
         [](const fs::path& f) {
             return "the folder " + fs::weakly_canonical(f).string() + " may not be written (permission denied)";
         }},
        {"a read-only file system", true, [](const fs::path& f) { return SmallDiskOver(f, "4m"); },
         [](const fs::path&) { return std::string("the file system is read-only"); },
         [](const fs::path& f) { return ::mount(nullptr, f.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }},
    };
    for (const auto& c : conditions) {
        for (const TSaveKind& k : SaveKinds()) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.name);
            auto old = GridOf("old", 3), large = GridOf("large", kLargeRows);
            const fs::path folder = FolderFor("refused", k);
            const std::string file = (folder / (std::string("a") + k.ext)).string();
            const std::string said = InChildProcess([&] {
                if (!c.make(folder))
                    return std::string("cannot be made here");
                if (c.old)
                    k.save(*old, file);
                if (c.then && !c.then(folder))
                    return std::string("cannot be made here");
                const std::string oldBytes = ReadBytes(file);
                const std::string error = ErrorOf([&] { k.save(*large, file); });
                return error + "|" + (ReadBytes(file) == oldBytes ? "kept" : "changed") + "|" +
                    std::to_string(FolderEntries(folder).size()) + " entries";
            });
            if (said == "cannot be made here") {
                std::printf("%s cannot be made here: not checked\n", c.name);
                break;
            }
            EXPECT_NE(said.find(file + ": " + c.why(folder) + "|kept|" + (c.old ? "1" : "0") + " entries"),
                      std::string::npos)
                << said;
        }
    }
}

namespace {


} // namespace

// On a full disk the text saves of a small grid, whose bytes first reach the disk as the save
// ends, raise the class library's input/output error naming the file and the reason, as a
// large grid's do while it is written; appending to a file that fills its disk's last block too.
// A new file leaves the old one as it was.
TEST(GridFileReplace, OnAFullDiskASmallTextSaveRaisesTheInputOutputError)
{
    struct TCase {
        const char* name;
        const char* ext;
        std::function<void(TRavArodozIdad&, const std::string&)> save;
    };
    std::vector<TCase> cases;
    for (const TSaveKind& k : SaveKinds())
        if (!k.workbook && std::string(k.ext) != ".bin" && std::string(k.ext) != ".doc")
            cases.push_back({k.name, k.ext, k.save});
    cases.push_back({"csv appended", ".csv", [](TRavArodozIdad& g, const std::string& f) { g.AppendToCSV(f); }});
    cases.push_back({"html appended", ".html", [](TRavArodozIdad& g, const std::string& f) { g.AppendToHTML(f); }});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = TestDir("grid-replace") / (std::string("full-") + c.ext + "-" + std::to_string(&c - cases.data()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string file = (folder / (std::string("a") + c.ext)).string();
        const std::string said = InChildProcess([&] {
            if (!SmallDiskOver(folder, "64k"))
                return std::string("cannot be made here");
            // The old file fills its blocks: nothing appended fits beside it.
            std::string lines;
            while (lines.size() < 4096)
                lines += "old\r\n";
            WriteBytes(file, lines.substr(0, 4094) + "\r\n");
            FillDiskOf(folder);
            auto g = GridOfNew();
            const std::string error = ErrorOf([&] { c.save(*g, file); });
            return error + "|" + (ReadBytes(file) == lines.substr(0, 4094) + "\r\n" ? "kept" : "changed") + "|" +
                std::to_string(FolderEntries(folder).size()) + " entries";
        });
        if (said == "cannot be made here")
            GTEST_SKIP() << "no mount namespace of its own can be made here";
        EXPECT_EQ(said, "EInOutError: Cannot write file " + file + ": the disk is full|kept|2 entries");
    }
}
