// Every kind of file the grid saves replaces the old file by the same rules: through a symbolic
// link the file it names is written (and created, when it does not exist yet) with the link kept,
// and a file with a second name (a hard link) is refused with both names keeping their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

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
    return RunPython(File + ".read.py",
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
            fs::remove(made + ".read.py");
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
