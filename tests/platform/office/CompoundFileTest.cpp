// Compound files whose tables loop or repeat a sector are refused at once, building nothing
// larger than the file: every allocation the reader makes is counted here.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "XlsFixture.h"
#include "XlsxFixture.h"
#include "platform/office/CompoundFile_p.h"
#include "platform/office/Spreadsheet.h"
#include "tests/support/TestSupport.h"

namespace {

// Bytes asked for since counting started; past the ceiling a request fails, so that a
// reader that would build gigabytes stops at once.
std::atomic<bool> Counting{false};
std::atomic<size_t> Asked{0};
constexpr size_t Ceiling = 64u << 20;

} // namespace

void* operator new(size_t Size)
{
    if (Counting && Asked.fetch_add(Size) + Size > Ceiling)
        throw std::bad_alloc();
    if (void* p = std::malloc(Size ? Size : 1))
        return p;
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free gives it back.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, size_t) noexcept { std::free(P); }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using namespace XlsFixture;

namespace {

std::string Path(const char* Name) { return (TestDir("compound-file") / Name).string(); }

uint32_t Le32(const std::string& B, size_t At)
{
    return uint32_t(uint8_t(B[At])) | uint32_t(uint8_t(B[At + 1])) << 8 | uint32_t(uint8_t(B[At + 2])) << 16 |
        uint32_t(uint8_t(B[At + 3])) << 24;
}
void Put32(std::string& B, size_t At, uint32_t V) { B.replace(At, 4, U32(V)); }

// A DIFAT sector that names the first FAT sector again and again and then itself as the next
// DIFAT sector, a header that counts 20 of them (fewer in a file of fewer sectors) with all its
// own entries naming the first FAT sector too, and a root entry whose mini stream starts at a
// sector whose FAT entry is itself.
std::string WithLoopingTables(std::string F)
{
    const size_t sector = size_t(1) << (uint8_t(F[0x1E]) | uint8_t(F[0x1F]) << 8), entries = sector / 4;
    const uint32_t firstFat = Le32(F, 0x4C);
    F.resize((F.size() + sector - 1) / sector * sector, '\0');
    const uint32_t difat = uint32_t(F.size() / sector - 1), self = difat + 1;
    for (size_t i = 0; i + 1 < entries; ++i)
        F += U32(firstFat);
    F += U32(difat) + std::string(sector, '\0');
    const size_t count = std::min<size_t>(20, F.size() / sector - 3);
    Put32(F, 0x2C, uint32_t(109 + count * (entries - 1)));
    for (size_t i = 0; i < 109; ++i)
        Put32(F, 0x4C + 4 * i, firstFat);
    Put32(F, 0x44, difat);
    Put32(F, 0x48, uint32_t(count));
    Put32(F, (firstFat + 1) * sector + 4 * self, self);
    Put32(F, (Le32(F, 0x30) + 1) * sector + 116, self);
    return F;
}

// What Read gives (its error, or "out of memory"), and the bytes asked for while it ran.
template <typename F>
AnsiString Counted(F Read, size_t& Bytes)
{
    Asked = 0;
    Counting = true;
    AnsiString error;
    try {
        error = Read();
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    Counting = false;
    Bytes = Asked;
    return error;
}

// The read of File as a workbook, and as the compound file's entries ("read" or "refused").
AnsiString CountedRead(const std::string& File, size_t& Bytes)
{
    return Counted([&] { return ErrorOf([&] { ReadWorkbook(File); }); }, Bytes);
}
AnsiString CountedEntries(const std::string& File, size_t& Bytes)
{
    std::vector<::CompoundFile::TEntry> entries;
    return Counted(
        [&] { return ::CompoundFile::ReadEntries(File, entries) == ::CompoundFile::rdRead ? "read" : "refused"; },
        Bytes);
}

} // namespace

TEST(CompoundFile, LoopingTablesAreRefusedWithoutBuildingMoreThanTheFile)
{
    const std::string xlwt = Path("three.xls");
    const std::string out = WriteXlwtWorkbook(xlwt, "for name in ('One', 'Two', 'Three'):\n"
                                                    "    s = b.add_sheet(name)\n"
                                                    "    for i in range(150):\n"
                                                    "        s.write(i, 0, i + 0.5)\n");
    if (out != "")
        GTEST_SKIP() << "python3-xlwt is not installed (scripts/setup.sh installs it): " << out;
    std::string cells;
    for (int i = 0; i < 300; ++i)
        cells += Cell(0x0203, i, 0, 0, F64(i + 0.5));
    const std::string three = Workbook({{"One", cells}, {"Two", cells}, {"Three", cells}});
    // The same tables, and a chain of the workbook stream that comes back to its start.
    std::string ring = XlsFixture::CompoundFile(three);
    Put32(ring, 512 + 4 * (Le32(ring, 0x30) + 1 + 8), Le32(ring, 0x30) + 1);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"looping-512.xls", WithLoopingTables(ReadBytes(xlwt))},
        {"looping-4096.xls", WithLoopingTables(XlsFixture::CompoundFile(three, 12))},
        {"ring.xls", ring},
    };
    for (const auto& k : cases) {
        WriteBytes(Path(k.name), k.bytes);
        size_t asked = 0;
        EXPECT_EQ(CountedRead(Path(k.name), asked), "ESpreadsheetError: Cannot read workbook " + Path(k.name) +
                                                        ": damaged file (its sector tables cannot be followed)")
            << k.name;
        EXPECT_LT(asked, 16 * k.bytes.size() + 65536) << k.name << " is " << k.bytes.size() << " bytes";
        EXPECT_EQ(CountedEntries(Path(k.name), asked), "refused") << k.name;
        EXPECT_LT(asked, 16 * k.bytes.size() + 65536) << k.name << " is " << k.bytes.size() << " bytes";
    }
    // The sound files read as before, cells and all, within the same bound.
    for (const std::string& file : {xlwt, Path("three-4096.xls")}) {
        if (file != xlwt)
            WriteBytes(file, XlsFixture::CompoundFile(three, 12));
        size_t asked = 0;
        EXPECT_EQ(CountedRead(file, asked), "no error") << file;
        EXPECT_LT(asked, 16 * ReadBytes(file).size() + 65536) << file;
    }
}

// What follows a compound file's sectors is never read: a workbook followed by a gigabyte of
// zeros reads as the workbook, a header whose tables claim more than the file holds is refused,
// each building no more than the workbook's own sectors.
TEST(CompoundFile, BytesPastTheTablesAreNotRead)
{
    std::string cells;
    for (int i = 0; i < 300; ++i)
        cells += Cell(0x0203, i, 0, 0, F64(i + 0.5));
    const std::string book = XlsFixture::CompoundFile(Workbook({{"One", cells}}));
    std::string header = book.substr(0, 512);
    Put32(header, 0x2C, 0x10000);
    const struct {
        const char* name;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"trailed.xls", book, "no error"},
        {"claiming.xls", header,
         "ESpreadsheetError: Cannot read workbook " + Path("claiming.xls") +
             ": damaged file (its sector tables cannot be followed)"},
    };
    for (const auto& k : cases) {
        WriteBytes(Path(k.name), k.bytes);
        std::filesystem::resize_file(Path(k.name), (1ull << 30) + k.bytes.size());
        size_t asked = 0;
        EXPECT_EQ(CountedRead(Path(k.name), asked), k.error) << k.name;
        EXPECT_LT(asked, 16 * book.size() + 65536) << k.name;
        std::filesystem::remove(Path(k.name));
    }
}

// Every entry read with its bytes: streams that name one chain again and again claim more than
// the file holds and are refused, building no more than the file; the same file with streams
// of their own is read.
TEST(CompoundFile, EntriesThatShareAChainAreRefusedWithoutBuildingMoreThanTheFile)
{
    const size_t big = 256 << 10, small = 1000;
    std::vector<::CompoundFile::TEntry> streams = {{"", 2, "Big", std::string(big, 'b')}};
    for (size_t i = 0; i < small; ++i)
        streams.push_back({"", 2, "s" + std::to_string(i), "x"});
    std::string file;
    ASSERT_TRUE(::CompoundFile::Write({}, streams, file));
    // The written directory lies in sectors in a row; each small stream is made to name the big one's.
    std::string shared = file;
    const size_t dir = (Le32(file, 0x30) + 1) * 512;
    for (size_t i = 2; i <= small + 1; ++i) {
        Put32(shared, dir + 128 * i + 116, Le32(file, dir + 128 + 116));
        Put32(shared, dir + 128 * i + 120, uint32_t(big));
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* result;
    } cases[] = {{"own.cfb", file, "read"}, {"shared.cfb", shared, "refused"}};
    for (const auto& k : cases) {
        WriteBytes(Path(k.name), k.bytes);
        size_t asked = 0;
        EXPECT_EQ(CountedEntries(Path(k.name), asked), k.result) << k.name;
        EXPECT_LT(asked, 16 * k.bytes.size() + 65536) << k.name << " is " << k.bytes.size() << " bytes";
    }
}
