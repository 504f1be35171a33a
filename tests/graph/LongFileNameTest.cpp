// Every kind of file the program saves takes a name as long as the file system allows (255 bytes
// here): the save's temporary file and the workbook's lock file beside it have shortened names,
// and nothing of them stays beside the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>

#include <unistd.h>

#include "../panel/PanelTestSupport.h"
#include "components/grid/Ravgrid.h"
#include "graph/GraphPublic.h"
#include "list/ListPublic.h"
#include "main/Public.h"
#include "platform/core/IniFiles.h"
#include "platform/forms/ModalScript.h"
#include "platform/graphics/Bitmap.h"
#include "platform/report/Report.h"
#include "tests/platform/office/XlsxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A name of exactly the folder's longest (NAME_MAX) bytes, ending in Ext; some of its characters
// take two bytes, so that a cut must fall between characters.
std::string LongestName(const fs::path& Folder, const std::string& Ext)
{
    const size_t longest = size_t(::pathconf(Folder.c_str(), _PC_NAME_MAX));
    std::string name;
    while (name.size() + Ext.size() < longest)
        name += name.size() % 7 == 3 && name.size() + Ext.size() + 2 <= longest ? "\xC3\xA9" : "n";
    return name + Ext;
}

// The file's bytes without the lines that name the file and the time of the save.
std::string WithoutNameAndTime(const std::string& Bytes)
{
    return std::regex_replace(Bytes, std::regex("(Date|Time|File_Name):[^\r\n]*\r\n"), "");
}

// What a PDF reader finds in the document: its text (the time it was printed left out), and its
// page count.
std::string PdfText(const std::string& File)
{
    const std::string out = (TestDir("long-names") / "pdf.text").string();
    const std::string command =
        "pdftotext -q '" + File + "' '" + out + "' && pdfinfo '" + File + "' | grep '^Pages:' >> '" + out + "'";
    const std::string text = std::system(command.c_str()) == 0 ? ReadBytes(out) : "pdftotext failed";
    fs::remove(out);
    return std::regex_replace(text, std::regex("\\d+/\\d+/\\d+ \\d+:\\d+:\\d+"), "(printed)");
}

// A1 and B2 of the workbook's first sheet as another program (python3-openpyxl) reads them.
std::string WorkbookCells(const std::string& File)
{
    return RunPython((TestDir("long-names") / "read.py").string(),
                     "import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                     "print(s['A1'].value, s['B2'].value)\n",
                     File);
}

class LongFileName : public PanelSession {};

} // namespace

// Each kind saved into a new file and then over it, under the longest name and a short one: the
// two hold the same (for a reader), and the folder holds the one file.
TEST_F(LongFileName, EveryKindOfSaveTakesTheLongestNameTheFileSystemTakes)
{
    if (!HasPythonModule("openpyxl") ||
        std::system("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null") != 0)
        GTEST_SKIP() << "python3-openpyxl or poppler-utils is not installed (scripts/setup.sh installs them)";
    TRavArodozIdad* grid = Form->ListMeasGrid;
    grid->SetCellEx(0, 0, "first");
    grid->SetCellEx(1, 1, "second");
    const auto bytes = [](const std::string& File) { return ReadBytes(File); };
    const auto listFile = [](const std::string& File) { return WithoutNameAndTime(ReadBytes(File)); };
    const struct {
        const char* name;
        const char* ext;
        std::function<void(const std::string&)> save;
        std::function<std::string(const std::string&)> read;
    } kinds[] = {
        {"grid text", ".txt", [&](const std::string& F) { grid->SaveToFile(F); }, bytes},
        {"grid CSV", ".csv", [&](const std::string& F) { grid->SaveToCSV(F); }, bytes},
        {"grid binary", ".bin", [&](const std::string& F) { grid->SaveToBinFile(F); }, bytes},
        {"new workbook", ".xlsx", [&](const std::string& F) { grid->SaveToXLS(F); }, WorkbookCells},
        {"workbook sheet", ".xlsx",
         [&](const std::string& F) {
             if (!fs::exists(F))
                 grid->SaveToXLS(F);
             grid->SaveToXLSSheet(F, "Sheet1");
         },
         WorkbookCells},
        {"list setup", "_ListSetup.txt", [](const std::string& F) { WriteListSetupFile(F); }, listFile},
        {"list result", "_ListMeasResult.txt", [](const std::string& F) { WriteListMeasResultFile(F); }, listFile},
        {"sweep result", "_SweepGraphResult.txt", [](const std::string& F) { WriteSweepGraphResultFile(F); }, listFile},
        {"picture", ".bmp",
         [](const std::string& F) {
             TBitmap picture;
             picture.SetWidth(3);
             picture.SetHeight(2);
             picture.SaveToFile(F);
         },
         bytes},
        {"settings", ".ini",
         [](const std::string& F) {
             TIniFile settings(F);
             settings.WriteString("Port", "Number", "3");
             settings.UpdateFile();
         },
         bytes},
        {"printed PDF", ".pdf", [&](const std::string& F) { Form->SweepGraphReport->PrintToPdf(F); }, PdfText},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const fs::path folder = TestDir("long-names") / k.name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string name = LongestName(folder, k.ext);
        ASSERT_EQ(name.size(), size_t(::pathconf(folder.c_str(), _PC_NAME_MAX)));
        const std::string file = (folder / name).string(), shorter = (folder / ("short" + std::string(k.ext))).string();
        ModalScript::ClearLog();
        for (const char* time : {"a new file", "over the file"}) {
            SCOPED_TRACE(time);
            EXPECT_EQ(ErrorOf([&] { k.save(file); }), "no error");
            EXPECT_EQ(ErrorOf([&] { k.save(shorter); }), "no error");
            for (const auto& said : ModalScript::Log())
                ADD_FAILURE() << said.Caption << ": " << said.Text;
            EXPECT_EQ(k.read(file), k.read(shorter));
            EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{name, "short" + std::string(k.ext)}));
        }
    }
}
