// Clipboard, printer and the shell's "open this address".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/forms/Clipboard.h"
#include "platform/forms/Printer.h"
#include "platform/forms/Shell.h"
#include "TestSupport.h"
#include "tests/support/AsAUser.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UnusableTempFolders.h"

namespace fs = std::filesystem;

namespace {

// Two pages, as a user's print makes them.
void PrintTwoPages(TPrinter& P)
{
    P.SetTitle("Sweep Graph");
    P.BeginDoc();
    P.Canvas()->Font()->SetSize(24);
    P.Canvas()->TextOut(200, 200, "Page one");
    P.NewPage();
    P.Canvas()->TextOut(200, 200, "Page two");
    P.EndDoc();
}

} // namespace

TEST(Clipboard, TextAndNamedFormatsTravelTogether)
{
    const Word grid = RegisterClipboardFormat("Zorvane grid cells");
    EXPECT_EQ(RegisterClipboardFormat("Zorvane grid cells"), grid);
    const char cells[] = "1\t2\r\n3\t4";
    Clipboard()->Open();
    Clipboard()->SetAsText("1\t2");
    Clipboard()->SetBuffer(grid, cells, sizeof cells);
    Clipboard()->Close();
    EXPECT_EQ(Clipboard()->AsText(), "1\t2");
    EXPECT_TRUE(Clipboard()->HasFormat(grid));
    const auto back = Clipboard()->GetBuffer(grid);
    EXPECT_EQ(std::string(back.begin(), back.end()), std::string(cells, sizeof cells));
    // Outside Open/Close a placement replaces everything.
    Clipboard()->SetAsText("only text");
    EXPECT_FALSE(Clipboard()->HasFormat(grid));
    EXPECT_EQ(Clipboard()->AsText(), "only text");
}

TEST(Printer, PagesGoToAPdfFile)
{
    const std::string path = TestOutputPath("printer_test.pdf");
    std::filesystem::remove(path);
    TPrinter p;
    p.SetOutputFileName(path);
    p.SetTitle("Sweep Graph");
    p.BeginDoc();
    EXPECT_TRUE(p.Printing());
    EXPECT_GT(p.PageWidth(), 2000);
    p.Canvas()->Font()->SetSize(24);
    p.Canvas()->TextOut(200, 200, "Page one");
    p.NewPage();
    EXPECT_EQ(p.PageNumber(), 2);
    p.Canvas()->Rectangle(100, 100, 1000, 600);
    p.EndDoc();
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(p.LastOutput(), path);
    std::ifstream f(path, std::ios::binary);
    std::string head(4, '\0');
    f.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_THROW(p.EndDoc(), EPrinter);
}

TEST(Shell, AddressesAreRecordedNotOpenedInTests)
{
    ClearShellOpenedAddresses();
    EXPECT_TRUE(ShellOpenAddress("https://example.com/zorvane"));
    ASSERT_EQ(ShellOpenedAddresses().size(), 1u);
    EXPECT_EQ(ShellOpenedAddresses()[0], "https://example.com/zorvane");
}

// A PDF the disk cannot hold is refused naming the file and the reason: a file named by the
// caller stays as it was, and no new file is left in the temporary folder.
TEST(Printer, APdfTheDiskCannotHoldIsRefusedNamingTheFileAndTheReason)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "a file named" : "the temporary folder");
        const fs::path folder = TestDir("printer") / (named ? "named" : "temporary");
        fs::create_directories(folder);
        const std::string file = (folder / "sweep.pdf").string();
        const std::string said = InChildProcess([&] {
            if (!SmallDiskOver(folder, "256k"))
                return std::string("cannot be made here");
            ::setenv("TMPDIR", folder.c_str(), 1);
            WriteBytes(file, "the old print");
            FillDiskOf(folder);
            TPrinter p;
            p.SetPrinterIndex(-1);
            if (named)
                p.SetOutputFileName(file);
            const std::string error = ErrorOf([&] { PrintTwoPages(p); });
            std::string left;
            for (const std::string& e : FolderEntries(folder))
                left += " " + e;
            return p.LastOutput() + "\n" + error + "|" + ReadBytes(file) + "|" + left;
        });
        if (said == "cannot be made here")
            GTEST_SKIP() << "no mount namespace of its own can be made here";
        const std::string output = said.substr(0, said.find('\n'));
        if (named)
            EXPECT_EQ(output, file);
        else
            EXPECT_EQ(output.rfind((folder / "Sweep Graph-").string(), 0), 0u) << output;
        EXPECT_EQ(said.substr(said.find('\n') + 1), "EPrinter: Cannot write file " + output +
                      ": the disk is full|the old print| filler sweep.pdf");
    }
}

// With no file named, the PDF is a new file of its own in the temporary folder: a link planted
// at the name "<title>.pdf" there is not followed, and another program reads the PDF whole.
TEST(Printer, WithNoFileNamedThePdfIsANewFileInTheTemporaryFolder)
{
    const fs::path folder = TestDir("printer") / "planted";
    fs::create_directories(folder);
    const std::string victim = (TestDir("printer") / "victim.txt").string();
    WriteBytes(victim, "the victim");
    fs::create_symlink(victim, folder / "Sweep Graph.pdf");
    const std::string output = InChildProcess([&] {
        ::setenv("TMPDIR", folder.c_str(), 1);
        TPrinter p;
        p.SetPrinterIndex(-1);
        PrintTwoPages(p);
        return p.LastOutput();
    });
    EXPECT_EQ(ReadBytes(victim), "the victim");
    EXPECT_TRUE(fs::is_symlink(folder / "Sweep Graph.pdf"));
    const std::string name = fs::path(output).filename().string();
    EXPECT_EQ(fs::path(output).parent_path(), folder);
    EXPECT_TRUE(name.size() == 22 && name.rfind("Sweep Graph-", 0) == 0 && name.substr(18) == ".pdf") << name;
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{name, "Sweep Graph.pdf"}));
    EXPECT_EQ(PdfReadBack(output), "Pages: 2 | Page one Page two");
}

// With no file named, where TMPDIR names a folder that is not there, a file, or one the user may
// not write, the print is refused naming the temporary folder and the true reason, and nothing
// is written anywhere else (the working folder above all).
TEST(Printer, WithNoFileNamedATemporaryFolderThatCannotTakeThePdfIsNamedWithTheReason)
{
    const fs::path root = TestDir("printer_temp");
    for (const TUnusableTempFolder& c : UnusableTempFolders()) {
        SCOPED_TRACE(c.Name);
        const fs::path temp = root / c.Name, work = root / (std::string(c.Name) + "_work");
        c.Make(temp);
        fs::create_directories(work);
        const std::string said = InChildProcess([&] {
            ::setenv("TMPDIR", temp.c_str(), 1);
            fs::current_path(work);
            TAsAUser user;
            if (!user.Ok())
                return std::string("not as a user");
            TPrinter p;
            p.SetPrinterIndex(-1);
            return ErrorOf([&] { PrintTwoPages(p); });
        });
        EXPECT_EQ(said, "EPrinter: Cannot write file " + (temp / "Sweep Graph-XXXXXX.pdf").string() + ": " + c.Why(temp));
        EXPECT_TRUE(FolderEntries(work).empty());
    }
}
