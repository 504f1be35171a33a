// Compound files written anew read back as written, by this reader and by others (python3-xlrd,
// LibreOffice Calc); names the format cannot hold are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "XlsxFixture.h"
#include "platform/core/Process.h"
#include "platform/office/CompoundFile_p.h"
#include "tests/support/TestSupport.h"

using CompoundFile::TEntry;

namespace {

std::string Path(const char* Name) { return (TestDir("compound-file-write") / Name).string(); }

// Bytes that differ from sector to sector, so that a sector out of place shows.
std::string Pattern(size_t Size, uint32_t Seed)
{
    std::string b(Size, '\0');
    for (size_t i = 0; i < Size; ++i) {
        Seed = Seed * 1103515245u + 12345u;
        b[i] = char(Seed >> 16);
    }
    return b;
}

// An entry whose CLSID, state bits and times are Seed's bytes (none when Seed is 0).
TEntry Stream(const std::string& Name, size_t Size, char Seed = 0)
{
    std::string raw;
    if (Seed) {
        raw.assign(128, '\0');
        for (size_t i = 80; i < 116; ++i)
            raw[i] = char(Seed + i);
    }
    return {raw, 2, Name, Pattern(Size, uint32_t(Size) + uint8_t(Seed))};
}

std::string Hex(const std::string& S)
{
    std::string h;
    for (unsigned char c : S)
        h += "0123456789abcdef"[c >> 4], h += "0123456789abcdef"[c & 15];
    return h;
}

// The written file as python3-xlrd reads it: each stream under the root in the order its
// tree gives (name in UTF-8 as hex, one a line) with its bytes written to Folder/<line number>;
// anything it warns of is printed too.
std::string XlrdRead(const std::string& File, const std::string& Folder)
{
    return RunPython(Folder + "/read.py",
                     "import os, sys, xlrd.compdoc as c\n"
                     "d = c.CompDoc(open(sys.argv[1], 'rb').read(), logfile=sys.stdout)\n"
                     "for n, i in enumerate(d.dirlist[0].children):\n"
                     "    name = d.dirlist[i].name\n"
                     "    open(os.path.join(sys.argv[2], str(n)), 'wb').write(d.get_named_stream(name))\n"
                     "    print(name.encode('utf-8').hex())\n",
                     File + " " + Folder);
}

// The number of black entries on every path down from the sibling Node of Entries (read back,
// in directory order), checking as it goes that no red one has a red child; visits each in order.
int BlackHeight(const std::vector<TEntry>& Entries, uint32_t Node, bool UnderRed,
                const std::function<void(const TEntry&)>& Visit)
{
    if (Node == CompoundFile::NoEntry)
        return 0;
    if (Node >= Entries.size()) {
        ADD_FAILURE() << "a sibling link leads out of the directory: " << Node;
        return 0;
    }
    const std::string& raw = Entries[Node].Raw;
    const bool red = raw[67] == 0;
    EXPECT_FALSE(red && UnderRed) << Entries[Node].Name << " is red under a red entry";
    const int left = BlackHeight(Entries, CompoundFile::Le32(raw, 68), red, Visit);
    Visit(Entries[Node]);
    const int right = BlackHeight(Entries, CompoundFile::Le32(raw, 72), red, Visit);
    EXPECT_EQ(left, right) << "black entries differ below " << Entries[Node].Name;
    return left + (red ? 0 : 1);
}

// The names of the root's children in tree order, checking that they form a red-black tree
// with a black root.
std::vector<std::string> TreeOrder(const std::vector<TEntry>& Entries)
{
    std::vector<std::string> names;
    const uint32_t top = CompoundFile::Le32(Entries.at(0).Raw, 76);
    if (top < Entries.size()) {
        EXPECT_EQ(Entries[top].Raw[67], 1) << "the tree's root is red";
    }
    BlackHeight(Entries, top, false, [&](const TEntry& E) { names.push_back(E.Name); });
    return names;
}

} // namespace

// Streams of every kind the layout tells apart (empty, in the mini stream up to its last byte,
// exactly at the cutoff, and one that needs DIFAT sectors), with names of one unit to 31 and
// beyond ASCII, read back with their bytes, CLSIDs, state bits and times by this reader and by
// another one (python3-xlrd), which finds them through the tree in the format's order of names.
TEST(CompoundFileWrite, StreamsReadBackAsWrittenByThisAndAnotherReader)
{
    const std::vector<TEntry> streams = {
        Stream("Workbook", 4096, 3),
        Stream("\x05SummaryInformation", 300),
        Stream("Empty", 0, 5),
        Stream("Big", 7'500'000),
        Stream("\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 \xE5\x90\x8D\xE5\x89\x8D", 4095, 7), // Ünïcødé 名前
        Stream("b", 1),
        Stream("_", 64),
        Stream("A", 65),
        Stream("\x01" "CompObj", 100),
        Stream(std::string(31, 'N'), 5000),
        Stream("\xF0\x9F\x98\x80x", 10), // a character past U+FFFF: two units
    };
    // Shorter names first, then by upper-cased units ("b" is "B", before "_").
    const std::vector<std::string> order = {"A", "b", "_", "Big", streams[10].Name, "Empty",
                                            streams[8].Name, "Workbook", streams[4].Name, streams[1].Name,
                                            streams[9].Name};
    TEntry root = Stream("Root Entry", 0, 9);
    std::string file;
    ASSERT_TRUE(CompoundFile::Write(root, streams, file));
    ASSERT_GT(CompoundFile::Le32(file, 0x48), 0u) << "no DIFAT sector: the big stream is too small to need one";
    const std::string path = Path("written.cfb");
    WriteBytes(path, file);

    std::vector<TEntry> read;
    ASSERT_EQ(CompoundFile::ReadEntries(path, read), CompoundFile::rdRead);
    ASSERT_EQ(read.size(), streams.size() + 1);
    EXPECT_EQ(read[0].Type, 5);
    EXPECT_EQ(read[0].Name, "Root Entry");
    EXPECT_EQ(read[0].Raw.substr(80, 36), root.Raw.substr(80, 36));
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(streams[i].Name);
        EXPECT_EQ(read[i + 1].Type, 2);
        EXPECT_EQ(read[i + 1].Name, streams[i].Name);
        EXPECT_TRUE(read[i + 1].Bytes == streams[i].Bytes);
        const std::string kept = streams[i].Raw.empty() ? std::string(36, '\0') : streams[i].Raw.substr(80, 36);
        EXPECT_EQ(read[i + 1].Raw.substr(80, 36), kept);
    }
    EXPECT_EQ(TreeOrder(read), order);
    for (size_t i : {0, 3}) {
        std::string bytes;
        EXPECT_EQ(CompoundFile::ReadStream(path, streams[i].Name.c_str(), bytes), CompoundFile::rdRead);
        EXPECT_TRUE(bytes == streams[i].Bytes) << streams[i].Name;
    }

    if (!HasPythonModule("xlrd"))
        GTEST_SKIP() << "python3-xlrd is not installed (scripts/setup.sh installs it)";
    std::string names;
    for (const std::string& n : order)
        names += Hex(n) + "\n";
    const std::string folder = TestDir("compound-file-xlrd").string();
    ASSERT_EQ(XlrdRead(path, folder), names);
    for (size_t n = 0; n < order.size(); ++n) {
        const auto s =
            std::find_if(streams.begin(), streams.end(), [&](const TEntry& E) { return E.Name == order[n]; });
        EXPECT_TRUE(ReadBytes(folder + "/" + std::to_string(n)) == s->Bytes) << order[n];
    }
}

// Directories of every size up to a few levels of tree form red-black trees in the format's order.
TEST(CompoundFileWrite, SiblingsFormARedBlackTreeAtEverySize)
{
    std::vector<TEntry> streams;
    std::vector<std::string> sorted;
    for (int n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        std::string file;
        ASSERT_TRUE(CompoundFile::Write({}, streams, file));
        WriteBytes(Path("tree.cfb"), file);
        std::vector<TEntry> read;
        ASSERT_EQ(CompoundFile::ReadEntries(Path("tree.cfb"), read), CompoundFile::rdRead);
        std::sort(sorted.begin(), sorted.end(), [](const std::string& A, const std::string& B) {
            return A.size() != B.size() ? A.size() < B.size() : A < B;
        });
        EXPECT_EQ(TreeOrder(read), sorted);
        // Lengths 1 to 7 in turn, letters rising every seven: all lower case, so that byte order is the format's.
        const std::string name(size_t(n % 7 + 1), char('a' + n / 7));
        streams.push_back(Stream(name, 10));
        sorted.push_back(name);
    }
}

// Names the format cannot hold, and two it takes for the same, write nothing.
TEST(CompoundFileWrite, NamesTheFormatCannotHoldAreRefused)
{
    const struct {
        const char* what;
        std::vector<std::string> names;
        bool written;
    } cases[] = {
        {"31 units", {std::string(31, 'x')}, true},
        {"32 units", {std::string(32, 'x')}, false},
        {"32 units in 16 characters past U+FFFF", {[] {
             std::string s;
             for (int i = 0; i < 16; ++i)
                 s += "\xF0\x9F\x98\x80";
             return s;
         }()},
         false},
        {"empty", {""}, false},
        {"equal but for case", {"Workbook", "Book", "WORKBOOK"}, false},
        {"equal but for case beyond ASCII", {"\xC3\xBC" "ber", "\xC3\x9C" "BER"}, false}, // über, ÜBER
        {"alike but different", {"Workbook", "Workbook1", "Workboo"}, true},
    };
    for (const auto& k : cases) {
        std::vector<TEntry> streams;
        for (const std::string& n : k.names)
            streams.push_back(Stream(n, 10));
        std::string file = "before";
        EXPECT_EQ(CompoundFile::Write({}, streams, file), k.written) << k.what;
        EXPECT_EQ(file == "before", !k.written) << k.what;
    }
}

// A workbook the spreadsheet program (gnumeric) wrote, its entries read and written anew, shows
// in LibreOffice Calc as the original does.
TEST(CompoundFileWrite, CalcReadsAWorkbookWrittenAnewAsTheOriginal)
{
    if (!HasPythonModule("openpyxl") || FindProgram("ssconvert").empty() || FindProgram("soffice").empty())
        GTEST_SKIP() << "python3-openpyxl, gnumeric or LibreOffice Calc is not installed "
                        "(scripts/setup.sh installs them)";
    const std::string folder = TestDir("compound-file-calc").string(), original = folder + "/original.xls";
    // Enough rows that the workbook stream lies in sectors of its own; the summaries lie in the mini stream.
    ASSERT_EQ(WriteSpreadsheetProgramXls(original, "for r in range(1, 401):\n"
                                                   "    s.cell(r, 1, r + 0.5)\n"
                                                   "    s.cell(r, 2, 'row %d' % r)\n"),
              "");
    std::vector<TEntry> entries;
    ASSERT_EQ(CompoundFile::ReadEntries(original, entries), CompoundFile::rdRead);
    ASSERT_GE(entries.size(), 3u);
    for (const TEntry& e : entries)
        EXPECT_TRUE(e.Type == 5 || e.Type == 2) << e.Name;
    std::string file;
    ASSERT_TRUE(CompoundFile::Write(entries[0], {entries.begin() + 1, entries.end()}, file));
    WriteBytes(folder + "/anew.xls", file);
    ASSERT_EQ(CalcConvert({{original, folder + "/original.csv"}, {folder + "/anew.xls", folder + "/anew.csv"}}, "csv"),
              "");
    const std::string csv = ReadBytes(folder + "/original.csv");
    EXPECT_EQ(FirstLineOf(folder + "/original.csv"), "1.5,row 1");
    EXPECT_TRUE(csv.find("400.5,row 400") != std::string::npos);
    EXPECT_EQ(ReadBytes(folder + "/anew.csv"), csv);
}
