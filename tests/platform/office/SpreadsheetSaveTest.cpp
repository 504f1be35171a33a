// Saves into .xlsx workbooks as the user meets them: workbooks other programs wrote, a
// temporary folder that is full or small, and what others put at the name of the save's lock file.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "StatedSizeArchive.h"
#include "XlsFixture.h"
#include "XlsxFixture.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/CalcConvert.h"
#include "tests/support/CheckedBuild.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder(const std::string& Name)
{
    const fs::path f = TestDir("office-saves") / Name;
    fs::remove_all(f);
    fs::create_directories(f);
    return f;
}

// Three sheets of a few rows each, a formula and a bold text among them, as python3-openpyxl
// writes them.
const char* const ThreeSheets = "from openpyxl.styles import Font\n"
                                "s.title = 'First'\n"
                                "for t in ('Middle', 'Last'):\n"
                                "    b.create_sheet(t)\n"
                                "for w in b.worksheets:\n"
                                "    for r in range(1, 21):\n"
                                "        w.cell(r, 1, '%s %d' % (w.title, r))\n"
                                "        w.cell(r, 2, r * 1.5)\n"
                                "    w['C1'] = '=B1*2'\n"
                                "    w['A1'].font = Font(bold=True)\n";

// Book (openpyxl's) as another program stores it again: "" when it did.
std::string StoredBy(const std::string& Program, const fs::path& Book, const fs::path& Out)
{
    if (Program != "gnumeric")
        return CalcConvert({{Book.string(), Out.string()}}, "xlsx:Calc MS Excel 2007 XML");
    const std::string command =
        "ssconvert --export-type=Gnumeric_Excel:xlsx2 '" + Book.string() + "' '" + Out.string() + "'";
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0 && fs::exists(Out)
        ? ""
        : Program + " did not store the workbook";
}

// Each sheet's name, first cell and rows as python3-openpyxl reads them, a line a sheet.
std::string OpenpyxlSheets(const fs::path& File)
{
    return RunPython(File.string() + ".read.py",
                     "import sys, warnings, openpyxl\n"
                     "warnings.simplefilter('ignore')\n" // gnumeric's books have no default style
                     "b = openpyxl.load_workbook(sys.argv[1])\n"
                     "for w in b.worksheets:\n"
                     "    print(w.title, w['A1'].value, w['B2'].value, w.max_row)\n",
                     File.string());
}

} // namespace

// A save into every sheet of a workbook openpyxl, gnumeric or LibreOffice wrote, and into a
// sheet it adds, returns, in a process that goes on; the other sheets stay as they were, and
// nothing is left beside the workbook. (The saves compute nothing: C1, which reads B1, is the
// stored results' tests' matter.)
TEST(SpreadsheetSave, EverySheetOfAnotherProgramsWorkbookTakesASaveAndTheProgramGoesOn)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const fs::path source = Folder("source") / "openpyxl.xlsx";
    ASSERT_EQ(WriteOpenpyxlWorkbook(source.string(), ThreeSheets), "");
    const std::string kept = "First First 1 3 20\nMiddle Middle 1 3 20\nLast Last 1 3 20\n";
    for (const std::string program : {"openpyxl", "gnumeric", "LibreOffice"}) {
        // Each program stores the book once (a start of the spreadsheet program is slow), each save a copy.
        const fs::path stored = source.parent_path() / (program + ".xlsx");
        if (program != "openpyxl") {
            ASSERT_EQ(StoredBy(program, source, stored), "");
        }
        for (const std::string sheet : {"First", "Middle", "Last", "Added"}) {
            SCOPED_TRACE(program + ", sheet " + sheet);
            const fs::path folder = Folder(program + "-" + sheet), file = folder / "book.xlsx";
            fs::copy_file(stored, file);
            const std::string said = InChildProcess([&] {
                const TNoSpreadsheetProgram computesNothing;
                return ErrorOf([&] { WriteWorkbookRange(file.string(), sheet, {{"new", "x"}, {"y", "z"}}); });
            });
            EXPECT_EQ(said, "no error");
            std::string expected = kept;
            if (sheet == "Added")
                expected += "Added new z 2\n";
            else {
                const size_t at = expected.find(sheet + " " + sheet);
                expected.replace(at, expected.find('\n', at) - at, sheet + " new z 20");
            }
            EXPECT_EQ(OpenpyxlSheets(file), expected);
            EXPECT_EQ(FolderEntries(folder), std::vector<std::string>({"book.xlsx", "book.xlsx.read.py"}));
        }
    }
}

namespace {

// A part as another writer may give it, well formed and read by the spreadsheet programs: Xml
// (as its program wrote it, UTF-8) with something after its root, in its root's end tag, before
// its root, or in UTF-16.
std::string CommentAfterRoot(std::string Xml) { return Xml + "\r\n<!-- kept by hand -->\r\n"; }
std::string InstructionAfterRoot(std::string Xml) { return Xml + "<?editor saved-by=\"hand\"?>"; }
std::string SpaceInRootsEndTag(std::string Xml) { return Xml.insert(Xml.find('>', Xml.rfind("</")), " "); }
std::string CommentBeforeRootHoldingATag(std::string Xml)
{
    return Xml.insert(Xml.rfind("<?xml", 0) == 0 ? Xml.find("?>") + 2 : 0, "<!-- <sheetData> was here -->");
}
std::string Utf16WithAMark(std::string Xml)
{
    Xml = std::regex_replace(Xml, std::regex("encoding=[\"'][^\"']*[\"']"), "encoding=\"UTF-16\"",
                             std::regex_constants::format_first_only);
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < Xml.size();) {
        const unsigned char c = static_cast<unsigned char>(Xml[i]);
        const int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        unsigned long u = more ? c & (0x3F >> more) : c;
        for (int k = 1; k <= more; ++k)
            u = (u << 6) | (static_cast<unsigned char>(Xml[i + size_t(k)]) & 0x3F);
        i += size_t(more) + 1;
        auto unit = [&](unsigned long v) { out += {char(v & 0xFF), char(v >> 8)}; };
        if (u >= 0x10000) {
            unit(0xD800 | ((u - 0x10000) >> 10));
            unit(0xDC00 | (u & 0x3FF));
        } else
            unit(u);
    }
    return out;
}

std::vector<std::string> Members(const fs::path& File)
{
    int err = 0;
    zip_t* z = zip_open(File.c_str(), ZIP_RDONLY, &err);
    std::vector<std::string> names;
    for (zip_int64_t i = 0, n = z ? zip_get_num_entries(z, 0) : 0; i < n; ++i)
        names.push_back(zip_get_name(z, zip_uint64_t(i), 0));
    if (z)
        zip_discard(z);
    return names;
}

} // namespace

// Parts the save copies (the styles, the other sheets) and the sheet it writes into, each written
// as its program wrote it but in a form another writer may give it: a save into the sheet is
// made, and openpyxl reads every sheet of the result. (The saves compute nothing, as above.)
TEST(SpreadsheetSave, PartsWithCommentsInstructionsSpacesOrInUtf16TakeASave)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const struct {
        const char* name;
        std::string (*make)(std::string);
    } variants[] = {
        {"comment-after", CommentAfterRoot},
        {"instruction-after", InstructionAfterRoot},
        {"spaced-end-tag", SpaceInRootsEndTag},
        {"comment-before", CommentBeforeRootHoldingATag},
        {"utf-16", Utf16WithAMark},
    };
    const fs::path source = Folder("variants") / "openpyxl.xlsx";
    ASSERT_EQ(WriteOpenpyxlWorkbook(source.string(), ThreeSheets), "");
    for (const std::string program : {"openpyxl", "gnumeric", "LibreOffice"}) {
        const fs::path written = Folder("variants-" + program) / "book.xlsx";
        if (program == "openpyxl")
            fs::copy_file(source, written);
        else
            ASSERT_EQ(StoredBy(program, source, written), "");
        for (const auto& v : variants) {
            SCOPED_TRACE(program + ", " + v.name);
            const fs::path folder = Folder(program + "-" + v.name), file = folder / "book.xlsx";
            fs::copy_file(written, file);
            for (const std::string& m : Members(file))
                if (m == "xl/styles.xml" || m.rfind("xl/worksheets/sheet", 0) == 0)
                    ReplaceMember(file.string(), m, v.make(Member(file.string(), m.c_str())));
            EXPECT_EQ(InChildProcess([&] {
                          const TNoSpreadsheetProgram computesNothing;
                          return ErrorOf([&] { WriteWorkbookRange(file.string(), "Middle", {{"new", "x"}, {"y", "z"}}); });
                      }),
                      "no error");
            EXPECT_EQ(OpenpyxlSheets(file), "First First 1 3 20\nMiddle new z 20\nLast Last 1 3 20\n");
            // The styles the save copied keep their bytes.
            EXPECT_TRUE(Member(file.string(), "xl/styles.xml") == v.make(Member(written.string(), "xl/styles.xml")));
            EXPECT_EQ(FolderEntries(folder), std::vector<std::string>({"book.xlsx", "book.xlsx.read.py"}));
        }
    }
}

namespace {

struct TMeasuredSave {
    std::string said;
    double seconds = 0; // of the processor, the process's own
    long peakKb = 0;
};

// What Save said: "no error", its error, or what it let through uncaught.
std::string SaidBy(const std::function<void()>& Save)
{
    try {
        return ErrorOf(Save);
    } catch (const std::exception& e) {
        return std::string("uncaught ") + e.what();
    }
}

// Save made in a child process: what it said, and what it took of the processor and of memory.
// It starts no spreadsheet program, whose time and memory are not the save's own.
TMeasuredSave Measured(const std::function<void()>& Save)
{
    const std::string out = InChildProcess([&] {
        const TNoSpreadsheetProgram computesNothing;
        const std::string said = SaidBy(Save);
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        // In whole microseconds: a number with a fraction would be written as the locale writes it.
        const long long micros = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
        return std::to_string(micros) + " " + std::to_string(u.ru_maxrss) + " " + said;
    });
    TMeasuredSave m;
    std::istringstream in(out);
    long long micros = 0;
    in >> micros >> m.peakKb;
    m.seconds = double(micros) / 1e6;
    std::getline(in >> std::ws, m.said);
    if (!in && m.said.empty())
        m.said = out;
    return m;
}

} // namespace

// A member whose entry states a size its data do not have (1.9 GB or past what memory can hold,
// its data and CRC sound): the save is refused naming the member at once, with the memory of a
// save that is made, and the workbook stays as it was.
TEST(SpreadsheetSave, AMemberStatingASizeItsDataDoNotHaveIsRefusedAtOnceNamingIt)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const fs::path folder = Folder("stated"), source = folder / "openpyxl.xlsx", file = folder / "book.xlsx";
    ASSERT_EQ(WriteOpenpyxlWorkbook(source.string(), ThreeSheets), "");
    const auto range = [&] { WriteWorkbookRange(file.string(), "Middle", {{"new", "x"}}); };
    const auto sheet = [&] { WriteWorkbookSheet(file.string(), TSheet{"Middle", {}, ""}); };
    WriteStatingSize(source.string(), file.string(), "", 0);
    const TMeasuredSave normal = Measured(range);
    ASSERT_EQ(normal.said, "no error");
    const struct {
        const char* member;
        uint64_t stated;
        bool range; // else the sheet's save, which reads only the styles of the parts it keeps
        bool refused;
    } cases[] = {
        {"xl/styles.xml", 1900000000, true, true},
        {"xl/styles.xml", 1900000000, false, true},
        {"xl/worksheets/sheet3.xml", uint64_t(1) << 62, true, true},
        {"xl/worksheets/sheet2.xml", uint64_t(1) << 63, true, true},
        {"xl/styles.xml", uint64_t(1) << 63, false, true},
        {"xl/worksheets/sheet1.xml", ~uint64_t(0) - 1, true, true},
        {"xl/worksheets/sheet3.xml", 1000, true, true},
        // A part the sheet's save neither reads nor writes is copied as it was, its entry too.
        {"xl/worksheets/sheet3.xml", uint64_t(1) << 62, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " stating " + std::to_string(c.stated) + (c.range ? ", a range" : ", a sheet"));
        WriteStatingSize(source.string(), file.string(), c.member, c.stated);
        const std::string before = ReadBytes(file);
        const TMeasuredSave m = Measured(c.range ? std::function<void()>(range) : std::function<void()>(sheet));
        EXPECT_LT(m.seconds, 1.0);
        EXPECT_LT(m.peakKb, normal.peakKb + 32 * 1024) << "a save that is made peaks at " << normal.peakKb << " kB";
        EXPECT_EQ(LeftBeside(file), std::vector<std::string>{});
        if (!c.refused) {
            EXPECT_EQ(m.said, "no error");
            EXPECT_EQ(StatedSize(file.string(), c.member), c.stated);
            continue;
        }
        EXPECT_EQ(m.said, "ESpreadsheetError: Cannot read workbook " + file.string() + ": damaged file (the archive's member " +
                              c.member + " is broken)");
        EXPECT_TRUE(ReadBytes(file) == before);
    }
}

namespace {

// In a child process with a mount namespace of its own: a file system of Bytes bytes over
// Folder (full when Full), seen by that process only. False where none can be made here.
bool TemporaryFolderOf(const fs::path& Folder, const char* Bytes, bool Full)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, (std::string("size=") + Bytes).c_str()) != 0)
        return false;
    if (Full) {
        std::ofstream fill(Folder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush())
            ;
    }
    return true;
}

TWorkbook Rows(int Count)
{
    TSheet sheet{"Run", {}, ""};
    for (int r = 1; r <= Count; ++r) {
        sheet.Cells[{r, 1}] = TSheetCell{TSheetCell::ckText, "reading " + std::to_string(r), 0};
        for (int c = 2; c <= 5; ++c)
            sheet.Cells[{r, c}] = TSheetCell{TSheetCell::ckNumber, "", r * 0.001 + c};
    }
    return TWorkbook{{sheet}, 0};
}

} // namespace

// The .xlsx library writes each part into a temporary file of its own first. Where the temporary
// folder (TMPDIR) is full, too small for the parts or missing, a new workbook is refused naming the
// file and the reason, and the user's workbook stays as it was; where there is room it is whole.
TEST(SpreadsheetSave, ANewWorkbookIsRefusedWhereTheTemporaryFolderHasNoRoomAndWholeWhereItHas)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    const struct {
        const char* name;
        const char* size; // of the temporary folder's file system; nullptr: no such folder
        bool full;
        const char* why; // "" when the workbook is written
    } cases[] = {
        {"a full 64 kB folder", "64k", true, "the disk is full (in the temporary folder TEMP)"},
        {"a full 1 MB folder", "1m", true, "the disk is full (in the temporary folder TEMP)"},
        {"an empty 64 kB folder", "64k", false, "the disk is full (in the temporary folder TEMP)"},
        {"an empty 256 kB folder", "256k", false, "the disk is full (in the temporary folder TEMP)"},
        {"a missing folder", nullptr, false, "the temporary folder TEMP does not exist"},
        {"an empty 16 MB folder", "16m", false, ""},
    };
    const TWorkbook small = Rows(3), large = Rows(3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = Folder("temp"), file = folder / "book.xlsx";
        fs::path temp = folder / "tmp";
        if (c.size)
            fs::create_directories(temp);
        else
            temp /= "missing";
        WriteXlsx(file.string(), small);
        const std::string before = ReadBytes(file);
        const std::string said = InChildProcess([&] {
            if (c.size && !TemporaryFolderOf(temp, c.size, c.full))
                return std::string("cannot be made here");
            const TEnvScope tmpdir("TMPDIR", temp.string());
            return ErrorOf([&] { WriteXlsx(file.string(), large); });
        });
        if (said == "cannot be made here")
            GTEST_SKIP() << "no mount namespace of its own can be made here";
        if (*c.why) {
            std::string why = c.why;
            why.replace(why.find("TEMP"), 4, temp.string());
            EXPECT_EQ(said, "ESpreadsheetError: Cannot write file " + file.string() + ": " + why);
            EXPECT_TRUE(ReadBytes(file) == before);
        } else {
            EXPECT_EQ(said, "no error");
            EXPECT_EQ(RunPython(folder.string() + "/read.py",
                                "import sys, openpyxl\n"
                                "w = openpyxl.load_workbook(sys.argv[1]).active\n"
                                "print(w.max_row, w['A3000'].value, w['E3000'].value)\n",
                                file.string()),
                      "3000 reading 3000 8\n");
        }
        EXPECT_EQ(LeftBeside(file), std::vector<std::string>{});
    }
}

namespace {

// One cell saved into the sheet Run of the workbook Args[0]: what the save said.
ZV_FRESH_RUN(SaveOneCell)
{
    return SaidBy([&] { WriteWorkbookSheet(Args.at(0), TSheet{"Run", {{{1, 1}, {TSheetCell::ckText, "new", 0}}}, ""}); });
}

} // namespace

// A sheet saved into a large workbook with less and less memory left, as under `ulimit -v`: every
// save is made, or refused naming the file and that there was not enough memory, the workbook as
// it was; none ends with an error that names nothing.
TEST(SpreadsheetSave, ASheetSavedWithTooLittleAddressSpaceIsMadeOrRefusedNamingTheFile)
{
    if (kCheckedBuild)
        GTEST_SKIP() << "the sanitizers reserve address space of their own";
    const fs::path folder = Folder("memory"), file = folder / "book.xlsx";
    // Written by a child of its own, so that this process does not keep the memory it took.
    ASSERT_EQ(InChildProcess([&] { return ErrorOf([&] { WriteXlsx(file.string(), Rows(50000)); }); }), "no error");
    const std::string before = ReadBytes(file);
    const std::string reading = "ESpreadsheetOutOfMemory: Cannot read workbook " + file.string() +
                                ": there is not enough memory to read it",
                      writing = "ESpreadsheetOutOfMemory: Cannot write file " + file.string() + ": out of memory";
    std::set<std::string> refusals;
    // In steps of 1 MB from almost nothing to enough for the save.
    for (long long room = 1ll << 20; room < (200ll << 20); room += 1ll << 20) {
        SCOPED_TRACE(std::to_string(room >> 20) + " MB");
        const std::string said = UnderAddressLimit(room, "SaveOneCell", {file.string()});
        if (said == "no error")
            break;
        EXPECT_TRUE(said == reading || said == writing) << said;
        EXPECT_TRUE(ReadBytes(file) == before);
        EXPECT_EQ(LeftBeside(file), std::vector<std::string>{});
        refusals.insert(said);
    }
    EXPECT_TRUE(ReadBytes(file) != before) << "no limit was high enough for the save";
    EXPECT_EQ(refusals.count(writing), 1u) << "no limit was low enough to refuse the archive's edit";
}

// What another put at the name of the save's lock file (the user's own file, a link, a folder)
// is never followed, written or removed: the save is refused naming the lock file and why.
TEST(SpreadsheetSave, WhatAnotherPutAtTheLockFilesNameIsNamedAndKept)
{
    const bool legacy = WriteXlwtWorkbook(Folder("probe").string() + "/x.xls", "b.add_sheet('Run')\n") == "";
    const struct {
        const char* name;
        std::function<void(const fs::path& Lock, const fs::path& Victim)> plant;
        const char* why; // LOCK for the lock file's path
    } cases[] = {
        {"the user's own file", [](const fs::path& l, const fs::path&) { WriteBytes(l, "mine"); },
         "the name of its lock file LOCK is taken by a file this program did not make: move it away and save again"},
        {"an empty file", [](const fs::path& l, const fs::path&) { WriteBytes(l, ""); },
         "the name of its lock file LOCK is taken by a file this program did not make: move it away and save again"},
        {"a link to a file", [](const fs::path& l, const fs::path& v) { fs::create_symlink(v, l); },
         "its lock file LOCK is a symbolic link, which a save does not follow: remove the link and save again"},
        {"a link to nowhere", [](const fs::path& l, const fs::path& v) { fs::create_symlink(v.string() + "-none", l); },
         "its lock file LOCK is a symbolic link, which a save does not follow: remove the link and save again"},
        {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); },
         "the name of its lock file LOCK is taken by something that is no file: move it away and save again"},
    };
    for (const std::string ext : {".xlsx", ".xls"}) {
        if (ext == ".xls" && !legacy) {
            std::printf("python3-xlwt is not installed: the .xls save not checked\n");
            continue;
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + ext);
            const fs::path folder = Folder("lock"), file = folder / ("book" + ext), victim = folder / "victim";
            const fs::path lock = folder / (".~zorvane-save.book" + ext + "#");
            if (ext == ".xlsx")
                WriteXlsx(file.string(), Rows(2));
            else
                ASSERT_EQ(WriteXlwtWorkbook(file.string(), "b.add_sheet('Run').write(0, 0, 'old')\n"), "");
            WriteBytes(victim, "the victim");
            c.plant(lock, victim);
            const std::string before = ReadBytes(file);
            const std::vector<std::string> entries = FolderEntries(folder);
            std::string why = c.why;
            why.replace(why.find("LOCK"), 4, lock.string());
            EXPECT_EQ(ErrorOf([&] { WriteWorkbookRange(file.string(), "Run", {{"new"}}); }),
                      "ESpreadsheetError: Cannot write file " + file.string() + ": " + why);
            EXPECT_TRUE(ReadBytes(file) == before);
            EXPECT_EQ(FolderEntries(folder), entries);
            EXPECT_EQ(ReadBytes(victim), "the victim");
            if (fs::is_regular_file(fs::symlink_status(lock))) {
                EXPECT_EQ(ReadBytes(lock), std::string(c.name) == "an empty file" ? "" : "mine");
            }
        }
    }
}
