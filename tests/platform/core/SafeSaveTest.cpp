// A save replaces its file whole or leaves the old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/SafeSave.h"

#include "tests/support/TestSupport.h"

namespace {

// Bytes From..From+Size of a text in which no stretch repeats soon, so that a piece out of
// place shows.
std::string Pattern(size_t From, size_t Size)
{
    std::string s(Size, '\0');
    for (size_t i = 0; i < Size; ++i)
        s[i] = static_cast<char>('a' + ((From + i) * 7 + (From + i) / 997) % 26);
    return s;
}

} // namespace

// Pieces small and large, across the gathering buffer and the points where the disk is
// set to work, arrive in order and whole.
TEST(SafeSave, CommitPutsEveryPieceInOrder)
{
    const std::string path = (TestDir("safesave") / "pieces.txt").string();
    const std::vector<std::vector<size_t>> cases = {
        {},                                   // an empty file
        {5, 0, 17},                           // small pieces only
        {100, 70 << 10, 3},                   // a piece written without gathering
        {(1 << 20) - 1, 2, (1 << 20) + 5},    // around the buffer's size
        {9 << 20, 1},                         // past the first start of the disk's writing
    };
    for (const auto& pieces : cases) {
        WriteBytes(path, "the old file");
        std::string all;
        TSafeSave save(path);
        ASSERT_TRUE(save.IsOpen());
        for (size_t n : pieces) {
            const std::string piece = Pattern(all.size(), n);
            all += piece;
            EXPECT_TRUE(save.Write(piece));
        }
        EXPECT_EQ(ReadBytes(path), "the old file"); // nothing replaced before the commit
        EXPECT_TRUE(save.Commit());
        EXPECT_EQ(ReadBytes(path), all) << pieces.size() << " pieces";
        EXPECT_EQ(LeftBeside(path), std::vector<std::string>{});
    }
}

TEST(SafeSave, GivenUpOrDroppedTheOldFileStays)
{
    const std::string path = (TestDir("safesave") / "kept.txt").string();
    WriteBytes(path, "the old file");
    {
        TSafeSave save(path);
        save.Write(Pattern(0, 3 << 20));
        save.Abandon();
        EXPECT_FALSE(save.Commit());
    }
    {
        TSafeSave save(path);
        save.Write("half");
    }
    EXPECT_EQ(ReadBytes(path), "the old file");
    EXPECT_EQ(LeftBeside(path), std::vector<std::string>{});
    // The next save starts empty: nothing of the dropped one's gathered bytes comes with it.
    {
        TSafeSave save(path);
        save.Write("new");
        EXPECT_TRUE(save.Commit());
    }
    EXPECT_EQ(ReadBytes(path), "new");
    // No folder: nothing to write into, nothing left behind.
    TSafeSave nowhere((TestDir("safesave") / "no" / "such.txt").string());
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_FALSE(nowhere.Write("x"));
    EXPECT_FALSE(nowhere.Commit());
}

// A disk that takes only part of the bytes (here a file-size limit, which binds root too)
// fails the save: the old file stays and the cut-off one goes. Set in a child process.
TEST(SafeSave, FailedWriteLeavesTheOldFile)
{
    const std::string path = (TestDir("safesave") / "cut.txt").string();
    WriteBytes(path, "the old file");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &small);
        TSafeSave save(path);
        bool wrote = true;
        for (int i = 0; i < 4; ++i)
            wrote = save.Write(Pattern(0, 600 << 10)) && wrote;
        const bool committed = save.Commit();
        _exit((wrote ? 10 : 0) + (committed ? 1 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0); // a write and the commit failed
    EXPECT_EQ(ReadBytes(path), "the old file");
    EXPECT_EQ(LeftBeside(path), std::vector<std::string>{});
}

// A saved file keeps who may read and write it: one only its owner reads stays so.
TEST(SafeSave, TheFileKeepsItsPermissions)
{
    const std::string path = (TestDir("safesave") / "mode.txt").string();
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755), mode_t(0604)}) {
        std::filesystem::remove(path);
        WriteBytes(path, "old");
        ::chmod(path.c_str(), mode);
        TSafeSave save(path);
        ASSERT_TRUE(save.Write("new"));
        ASSERT_TRUE(save.Commit());
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(ReadBytes(path), "new");
    }
    // A new file: 0666 less the umask.
    std::filesystem::remove(path);
    const mode_t umaskWas = ::umask(027);
    TSafeSave save(path);
    ::umask(umaskWas);
    ASSERT_TRUE(save.Write("new"));
    ASSERT_TRUE(save.Commit());
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
}

namespace {

namespace fs = std::filesystem;

// The file's modification put an hour back, so that any write after it shows in its times.
void MadeAnHourAgo(const std::string& Path)
{
    fs::last_write_time(Path, fs::last_write_time(Path) - std::chrono::hours(1));
}

} // namespace

// A file with a second name (a hard link) is refused: a new file in its place would take one
// name only, and the other would keep the old bytes. Both names keep them, and the reason is told.
TEST(SafeSave, AFileWithSeveralNamesIsRefusedAndKeptUnderEach)
{
    const fs::path folder = TestDir("safesave") / "linked";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "a.txt").string(), other = (folder / "b.txt").string();
    WriteBytes(path, "the old file");
    fs::create_hard_link(path, other);
    TSafeSave save(path);
    EXPECT_FALSE(save.IsOpen());
    EXPECT_FALSE(save.Write("new"));
    EXPECT_FALSE(save.Commit());
    EXPECT_EQ(save.Why(), "the file has 2 names (hard links), of which a save would change only this one: save into a "
                          "copy of it that has a name of its own");
    EXPECT_EQ(ReadBytes(path), "the old file");
    EXPECT_EQ(ReadBytes(other), "the old file");
    EXPECT_EQ(fs::hard_link_count(path), 2u);
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A folder's name, or a link to a folder, is refused as a folder, and the folder stays as it was.
TEST(SafeSave, AFolderIsRefusedAsAFolder)
{
    const fs::path root = TestDir("safesave") / "folder";
    fs::remove_all(root);
    fs::create_directories(root / "reports");
    WriteBytes(root / "reports" / "inside.txt", "kept");
    fs::create_directory_symlink("reports", root / "link");
    for (const char* name : {"reports", "link"}) {
        SCOPED_TRACE(name);
        TSafeSave save((root / name).string());
        EXPECT_FALSE(save.IsOpen());
        EXPECT_FALSE(save.Write("new"));
        EXPECT_FALSE(save.Commit());
        EXPECT_EQ(save.Why(), "it is a folder, not a file");
    }
    EXPECT_EQ(FolderEntries(root), (std::vector<std::string>{"link", "reports", "reports/inside.txt"}));
    EXPECT_EQ(ReadBytes(root / "reports" / "inside.txt"), "kept");
}

// Through a symbolic link whose file does not exist yet, the file is created where the link
// says and the link stays; a link into no folder, or links in a circle, are refused.
TEST(SafeSave, ThroughALinkToNoFileTheFileItNamesIsCreated)
{
    const fs::path folder = TestDir("safesave") / "dangling";
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it names
        std::string created;                                    // "" when refused
        std::string why;
    } cases[] = {
        {"into a folder", {{"link.txt", "books/new.txt"}}, "books/new.txt", ""},
        {"by a full path", {{"link.txt", (folder / "books/new.txt").string()}}, "books/new.txt", ""},
        {"over two links", {{"link.txt", "books/next.txt"}, {"books/next.txt", "new.txt"}}, "books/new.txt", ""},
        {"into no folder", {{"link.txt", "gone/new.txt"}}, "",
         "it is a symbolic link to " + (folder / "gone/new.txt").string() + ", whose folder does not exist"},
        {"in a circle", {{"link.txt", "books/next.txt"}, {"books/next.txt", "../link.txt"}}, "",
         "its symbolic links cannot be followed to a file (they lead round in a circle, or too far)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(folder);
        fs::create_directories(folder / "books");
        for (const auto& [link, target] : k.links)
            fs::create_symlink(target, folder / link);
        std::vector<std::string> before = FolderEntries(folder);
        TSafeSave save((folder / "link.txt").string());
        save.Write("new content");
        EXPECT_EQ(save.Commit(), k.created != "");
        EXPECT_EQ(save.Why(), k.why);
        for (const auto& [link, target] : k.links)
            EXPECT_EQ(fs::is_symlink(folder / link) ? fs::read_symlink(folder / link).string() : "(no link)", target);
        if (k.created != "") {
            EXPECT_EQ(ReadBytes(folder / k.created), "new content");
            before.push_back(k.created);
            std::sort(before.begin(), before.end());
        }
        EXPECT_EQ(FolderEntries(folder), before);
    }
}

// Another program that writes the file, puts another in its place, creates it or removes it
// while the save is made keeps its work: the save is refused and says why.
TEST(SafeSave, AFileAnotherProgramChangedDuringTheSaveIsLeftAsThatProgramLeftIt)
{
    const fs::path folder = TestDir("safesave") / "contended";
    const std::string path = (folder / "f.txt").string();
    const struct {
        const char* name;
        bool existed;
        std::function<void()> write;
        std::string left; // what the file then holds; "-" for no file
    } cases[] = {
        {"writes into it, same size", true, [&] { WriteBytes(path, "THE OLD FILE"); }, "THE OLD FILE"},
        {"writes into it", true, [&] { WriteBytes(path, "theirs"); }, "theirs"},
        {"replaces it", true,
         [&] {
             WriteBytes(path + ".theirs", "theirs");
             fs::rename(path + ".theirs", path);
         },
         "theirs"},
        {"creates it", false, [&] { WriteBytes(path, "theirs"); }, "theirs"},
        {"removes it", true, [&] { fs::remove(path); }, "-"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (k.existed) {
            WriteBytes(path, "the old file");
            MadeAnHourAgo(path);
        }
        TSafeSave save(path);
        ASSERT_TRUE(save.IsOpen());
        save.Write("ours");
        k.write();
        EXPECT_FALSE(save.Commit());
        EXPECT_EQ(save.Why(), "another program changed the file during the save: the save is given up, and the file "
                              "is as that program left it");
        EXPECT_EQ(fs::exists(path) ? ReadBytes(path) : "-", k.left);
        EXPECT_EQ(LeftBeside(path), std::vector<std::string>{});
    }
}

// Two saves of one file open at once (two windows of the program, or two programs) write files
// of their own: the one committed first is the file, whole; the other, committed after it, is
// refused as another program's change would be and leaves it so. A link planted at the name the
// temporary file once had is not followed, and nothing is left beside the file.
TEST(SafeSave, TwoSavesOfOneFileAtOnceEachWriteAFileOfTheirOwn)
{
    const fs::path folder = TestDir("safesave") / "together";
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "over an old file" : "a new file");
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string path = (folder / "f.txt").string(), victim = (folder / "victim.txt").string();
        WriteBytes(victim, "the victim");
        fs::create_symlink(victim, path + ".saving");
        if (existed)
            WriteBytes(path, "the old file");
        TSafeSave first(path), second(path);
        ASSERT_TRUE(first.IsOpen());
        ASSERT_TRUE(second.IsOpen());
        EXPECT_TRUE(first.Write(Pattern(0, 3 << 20)));
        EXPECT_TRUE(second.Write("the second save"));
        EXPECT_TRUE(second.Commit());
        EXPECT_TRUE(first.Write("the rest of the first"));
        EXPECT_FALSE(first.Commit());
        EXPECT_EQ(first.Why(), "another program changed the file during the save: the save is given up, and the file "
                               "is as that program left it");
        EXPECT_EQ(ReadBytes(path), "the second save");
        EXPECT_EQ(ReadBytes(victim), "the victim");
        EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"f.txt", "f.txt.saving", "victim.txt"}));
    }
}

// Where no unnamed file can be had (here: no /proc to name it by, in a mount namespace of a
// child process's own), the save's file gets a fresh name beside the file, made only where
// there is nothing of that name: a link planted at the old fixed name is not followed, two saves
// at once still write files of their own, and one that ended without a word leaves its file,
// which no later save takes or removes. A file whose name takes all the folder's room has such
// names too: the start of its name, a digest of the whole, and the fresh part.
TEST(SafeSave, WithoutUnnamedFilesEachSaveMakesAFreshNameOfItsOwn)
{
    const fs::path folder = TestDir("safesave") / "named";
    const size_t longest = size_t(::pathconf(TestDir("safesave").c_str(), _PC_NAME_MAX));
    for (const std::string& name : {std::string("f.txt"), std::string(longest - 4, 'f') + ".txt"}) {
        SCOPED_TRACE(std::to_string(name.size()) + "-byte name");
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string path = (folder / name).string(), victim = (folder / "victim.txt").string();
        WriteBytes(victim, "the victim");
        // (A name the folder takes.)
        const bool planted = name.size() + 7 <= longest;
        if (planted)
            fs::create_symlink(victim, path + ".saving");
        WriteBytes(path, "the old file");
        const std::string said = InChildProcess([&] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0)
                return std::string("cannot be made here");
            std::string out;
            {
                TSafeSave first(path), second(path);
                // Each has a name of its own, beside the file.
                out += std::to_string(FolderEntries(folder).size()) + " in the folder; ";
                first.Write("the first save");
                second.Write("the second save");
                out += second.Commit() ? "second saved; " : "second refused; ";
                out += first.Commit() ? "first saved; " : "first refused; ";
            }
            // A save that ended without a word (its process killed) leaves its file.
            auto* dropped = new TSafeSave(path);
            dropped->Write(Pattern(0, 100 << 10));
            out += TSafeSave(path).Commit() ? "an empty save saved" : "an empty save refused";
            return out;
        });
        if (said == "cannot be made here")
            GTEST_SKIP() << "no mount namespace of its own can be made here";
        EXPECT_EQ(said, std::to_string(planted ? 5 : 4) + " in the folder; second saved; first refused; an empty save saved");
        EXPECT_EQ(ReadBytes(path), "");
        EXPECT_EQ(ReadBytes(victim), "the victim");
        std::vector<std::string> left = FolderEntries(folder);
        std::erase(left, name);
        std::erase(left, "victim.txt");
        if (planted) {
            ASSERT_EQ(left.size(), 2u);
            EXPECT_EQ(left[0], name + ".saving");
            EXPECT_EQ(fs::read_symlink(path + ".saving"), victim);
            left.erase(left.begin());
        }
        ASSERT_EQ(left.size(), 1u);
        const std::string kept = planted ? name : name.substr(0, longest - 16 - 17);
        EXPECT_EQ(left[0].substr(0, kept.size()), kept);
        EXPECT_EQ(left[0].substr(left[0].size() - 16, 8), ".saving-");
        EXPECT_EQ(left[0].size(), planted ? 21u : longest);
        EXPECT_TRUE(ReadBytes(folder / left[0]) == Pattern(0, 100 << 10));
    }
}
