// Loads that run out of memory part-way leave the grid as it was and say so with the grid's
// own error: the memory held through operator new is counted here, and capped.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

#include "GridTestSupport.h"
#include "platform/core/Streams.h"
#include "platform/office/Spreadsheet.h"
#include "tests/platform/office/XlsFixture.h"
#include "tests/support/CheckedBuild.h"
#include "tests/support/TestSupport.h"

namespace {

// Bytes held since counting started; a request that would hold more than the ceiling fails,
// as when the memory there is runs out; what is freed can be asked for again.
std::atomic<bool> Counting{false};
std::atomic<long long> Held{0};
constexpr long long Ceiling = 8ll << 20;

} // namespace

void* operator new(size_t Size)
{
    if (Counting && Held.load() + (long long)Size > Ceiling)
        throw std::bad_alloc();
    void* p = std::malloc(Size ? Size : 1);
    if (!p)
        throw std::bad_alloc();
    Held += (long long)malloc_usable_size(p);
    return p;
}
// The replaced operator new takes its memory from malloc, so free gives it back.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* P) noexcept
{
    if (P)
        Held -= (long long)malloc_usable_size(P);
    std::free(P);
}
void operator delete(void* P, size_t) noexcept { operator delete(P); }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

std::string Path(const char* Name) { return (TestDir("grid-load-memory") / Name).string(); }

// What a user sees of the grid: its counts, fixed cells, widths and every cell.
std::string Seen(TRavArodozIdad& g)
{
    std::string s = std::to_string(g.ColCount()) + "x" + std::to_string(g.RowCount()) + " fixed " +
        std::to_string(g.FixedCols()) + "," + std::to_string(g.FixedRows()) + " at " + std::to_string(g.Col()) + "," +
        std::to_string(g.Row()) + "\n";
    if ((long long)g.ColCount() * g.RowCount() > 100000)
        return s; // not the grid it was
    for (int c = 0; c < g.ColCount(); ++c)
        s += std::to_string(g.ColWidths(c)) + " ";
    s += "\n";
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColCount(); ++c)
            s += (c ? "|" : "") + g.Cells(c, r);
        s += "\n";
    }
    // Colours, merged cells and check boxes.
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            if (const TCellProperties* p = g.CellPropertiesOrNil(c, r)) {
                bool check = false;
                s += std::to_string(c) + "," + std::to_string(r) + ": colour " + std::to_string(int(p->BrushColor())) +
                    " span " + std::to_string(p->CellSpanX()) + "," + std::to_string(p->CellSpanY()) + " type " +
                    std::to_string(int(g.GetCellType(c, r))) +
                    (g.GetCheckBoxState(c, r, check) ? check ? " checked" : " unchecked" : "") + "\n";
            }
    return s + "stored rows " + std::to_string(g.Store().StoredRows());
}

} // namespace

// A workbook of two cells as far apart as a sheet allows, a CSV file, a grid file and a
// binary grid file of 300,000 rows, and a binary grid file of 32,767 columns whose last one is
// coloured: each needs more memory than there is, found only once the grid has begun to
// change (a binary grid file is read whole first: the wide one fails while its cells are set,
// after the grid was cleared).
TEST(GridLoadMemory, ALoadThatRunsOutOfMemoryLeavesTheGridAsItWas)
{
    const std::string book = Path("corners.xlsx");
    WriteXlsx(book,
              TWorkbook{{TSheet{"S",
                                {{{1, 1}, TSheetCell{TSheetCell::ckText, "first", 0}},
                                 {{1048576, 16384}, TSheetCell{TSheetCell::ckText, "last", 0}}},
                                ""}},
                        0});
    // A legacy workbook of 65,536 rows of four numbers: far more than the ceiling once read.
    const std::string legacy = Path("rows.xls");
    {
        std::string records;
        for (int r = 0; r < 65536; ++r)
            for (int c = 0; c < 4; ++c)
                records += XlsFixture::Cell(0x0203, r, c, 15, XlsFixture::F64(r + c / 10.0));
        std::ofstream(legacy, std::ios::binary)
            << XlsFixture::CompoundFile(XlsFixture::Workbook({{"S", records}}), 12);
    }
    const std::string csv = Path("rows.csv"), text = Path("rows.txt");
    {
        std::ofstream c(csv, std::ios::binary), t(text, std::ios::binary);
        t << "2,300000\r\n";
        for (int r = 0; r < 300000; ++r) {
            c << "new" << r << ",x\r\n";
            t << "0," << r << ",new" << r << "\r\n";
        }
    }
    const std::string binary = Path("rows.bin");
    {
        auto big = MakeGrid(2, 300000, 0, 0);
        for (int r = 0; r < 300000; ++r)
            big->SetCellEx(0, r, "new" + std::to_string(r));
        big->SaveToBinFile(binary);
    }
    const std::string wide = Path("wide.bin");
    {
        auto big = MakeGrid(32767, 40, 0, 0);
        big->SetCellEx(0, 0, "near");
        big->AddCheckBox(1, 0, false, false);
        for (int r = 0; r < 40; ++r)
            big->GetCellProperties(32766, r)->SetBrushColor(clYellow);
        big->SaveToBinFile(wide);
    }
    const struct {
        const char* name;
        std::string file;
        std::function<void(TRavArodozIdad&)> load;
    } cases[] = {
        {"workbook", book, [&](TRavArodozIdad& g) { g.LoadFromXLS(book); }},
        {"legacy workbook", legacy, [&](TRavArodozIdad& g) { g.LoadFromXLS(legacy); }},
        {"csv", csv, [&](TRavArodozIdad& g) { g.LoadFromCSV(csv); }},
        {"grid file", text, [&](TRavArodozIdad& g) { g.LoadFromFile(text); }},
        {"binary grid file", binary, [&](TRavArodozIdad& g) { g.LoadFromBinFile(binary); }},
        {"wide binary grid file", wide, [&](TRavArodozIdad& g) { g.LoadFromBinFile(wide); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = MakeGrid(3, 4, 1, 1);
        FillCoords(*g);
        g->SetColWidths(2, 91);
        g->GetCellProperties(1, 1)->SetBrushColor(clRed);
        g->AddCheckBox(2, 2, true, false);
        g->MergeCells(1, 3, 2, 1);
        g->MoveColRow(2, 3, true, true);
        const std::string before = Seen(*g);
        AnsiString error;
        Held = 0;
        Counting = true;
        try {
            error = ErrorOf([&] { k.load(*g); });
        } catch (const std::bad_alloc&) {
            error = "std::bad_alloc";
        }
        Counting = false;
        EXPECT_EQ(error, "VEvoRaraVedad: Not enough memory to load " + k.file);
        EXPECT_EQ(Seen(*g), before);
    }
}

namespace {

// The grid the load goes into.
std::unique_ptr<TRavArodozIdad> GridBeforeTheLoad()
{
    auto g = MakeGrid(3, 4, 1, 1);
    FillCoords(*g);
    return g;
}

// The workbook Args[0] loaded into the grid: what the load said, and the grid as the user sees
// it where it was refused, its size and last cell where it loaded.
ZV_FRESH_RUN(LoadIntoTheGrid)
{
    const auto g = GridBeforeTheLoad();
    const AnsiString error = ErrorOf([&] { g->LoadFromXLS(Args.at(0)); });
    if (error != "no error")
        return error + "\n" + Seen(*g);
    return error + "\n" + std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount()) + " " + g->Cells(9, 19999);
}

} // namespace

// A workbook of 200,000 numbers loaded with less and less memory left, as under `ulimit -v`:
// every load either loads the sheet whole or says there was not enough memory, the grid as
// it was; none ends the program.
TEST(GridLoadMemory, AWorkbookLoadedWithTooLittleAddressSpaceNeverEndsTheProgram)
{
    if (kCheckedBuild)
        GTEST_SKIP() << "the sanitizers reserve address space of their own";
    const std::string book = Path("numbers.xlsx");
    // Written by a child of its own, so that this process does not keep the memory it took.
    ASSERT_EQ(InChildProcess([&] {
                  TSheet sheet{"S", {}, ""};
                  for (int r = 1; r <= 20000; ++r)
                      for (int c = 1; c <= 10; ++c)
                          sheet.Cells[{r, c}] = TSheetCell{TSheetCell::ckNumber, "", double(r * 10 + c)};
                  return ErrorOf([&] { WriteXlsx(book, TWorkbook{{sheet}, 0}); });
              }),
              "no error");
    const std::string refused = "VEvoRaraVedad: Not enough memory to load " + book + "\n" + Seen(*GridBeforeTheLoad());
    const std::string loaded = "no error\n10x20000 200010";
    int refusals = 0;
    // In steps of 2 MB from almost nothing to enough for the whole load.
    for (long long room = 1ll << 20; room < (400ll << 20); room += 2ll << 20) {
        SCOPED_TRACE(std::to_string(room >> 20) + " MB");
        const std::string said = UnderAddressLimit(room, "LoadIntoTheGrid", {book});
        if (said == loaded)
            break;
        EXPECT_EQ(said, refused);
        ++refusals;
    }
    EXPECT_GT(refusals, 0) << "no limit was low enough to refuse the load";
    EXPECT_LT(refusals, 199) << "no limit was high enough for the load";
}
