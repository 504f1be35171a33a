// Loads that run out of memory part-way leave the grid as it was and say so with the grid's
// own error: the memory held through operator new is counted here, and capped.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <new>

#include "GridTestSupport.h"
#include "platform/core/Streams.h"
#include "platform/office/Spreadsheet.h"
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
    return s + "stored rows " + std::to_string(g.Store().StoredRows());
}

} // namespace

// A workbook of two cells as far apart as a sheet allows, a CSV file and a grid file of
// 300,000 rows: each needs more memory than there is, found only once the grid has
// begun to change.
TEST(GridLoadMemory, ALoadThatRunsOutOfMemoryLeavesTheGridAsItWas)
{
    const std::string book = Path("corners.xlsx");
    WriteXlsx(book,
              TWorkbook{{TSheet{"S",
                                {{{1, 1}, TSheetCell{TSheetCell::ckText, "first", 0}},
                                 {{1048576, 16384}, TSheetCell{TSheetCell::ckText, "last", 0}}},
                                ""}},
                        0});
    const std::string csv = Path("rows.csv"), text = Path("rows.txt");
    {
        std::ofstream c(csv, std::ios::binary), t(text, std::ios::binary);
        t << "2,300000\r\n";
        for (int r = 0; r < 300000; ++r) {
            c << "new" << r << ",x\r\n";
            t << "0," << r << ",new" << r << "\r\n";
        }
    }
    const struct {
        const char* name;
        std::string file;
        std::function<void(TRavArodozIdad&)> load;
    } cases[] = {
        {"workbook", book, [&](TRavArodozIdad& g) { g.LoadFromXLS(book); }},
        {"csv", csv, [&](TRavArodozIdad& g) { g.LoadFromCSV(csv); }},
        {"grid file", text, [&](TRavArodozIdad& g) { g.LoadFromFile(text); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = MakeGrid(3, 4, 1, 1);
        FillCoords(*g);
        g->SetColWidths(2, 91);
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
