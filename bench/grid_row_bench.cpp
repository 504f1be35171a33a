// One wide row beside the same values one a line: a CSV file of 40,000 fields and a
// workbook of 16,384 cells (the widest row a workbook holds), loaded as one row (0) and as
// one column (1), into a fresh grid and into one that already has a size. Filling a row
// should cost about what filling a column does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "components/grid/Ravgrid.h"
#include "platform/forms/Form.h"
#include "platform/office/Spreadsheet.h"

namespace {

constexpr int kCsvFields = 40000;
constexpr int kBookCells = 16384;

std::string Value(int I) { return std::to_string(I % 997) + "." + std::to_string(I % 10) + "E-9"; }

const std::string& CsvFile(bool Column)
{
    static std::string paths[2];
    std::string& p = paths[Column ? 1 : 0];
    if (p.empty()) {
        p = BenchFolder() + (Column ? "/column.csv" : "/row.csv");
        std::ofstream f(p, std::ios::binary);
        for (int i = 0; i < kCsvFields; ++i)
            f << Value(i) << (Column ? "\r\n" : i + 1 < kCsvFields ? "," : "\r\n");
    }
    return p;
}

const std::string& BookFile(bool Column)
{
    static std::string paths[2];
    std::string& p = paths[Column ? 1 : 0];
    if (p.empty()) {
        p = BenchFolder() + (Column ? "/column.xlsx" : "/row.xlsx");
        TSheet sheet{"Sheet1", {}, ""};
        for (int i = 0; i < kBookCells; ++i)
            sheet.Cells[Column ? std::pair{i + 1, 1} : std::pair{1, i + 1}] =
                TSheetCell{TSheetCell::ckText, Value(i), 0};
        WriteXlsx(p, TWorkbook{{sheet}, 0});
    }
    return p;
}

std::unique_ptr<TRavArodozIdad> EmptyGrid()
{
    auto g = std::make_unique<TRavArodozIdad>(nullptr);
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    return g;
}

void BM_GridCsvOneRowVsOneColumn(benchmark::State& state)
{
    EnsureBenchApplication();
    const std::string& path = CsvFile(state.range(0) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto g = EmptyGrid();
        // The same file loaded again over what it loaded, as a user reloads it.
        if (state.range(1) == 1)
            g->LoadFromCSV(path);
        if (state.range(1) == 2) {
            g->SetRowCountEx(100);
            g->SetTopRow(50);
        }
        state.ResumeTiming();
        g->LoadFromCSV(path);
        benchmark::DoNotOptimize(g->ColCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridCsvOneRowVsOneColumn)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The same row and column loaded into a grid that already has a size: on a form, with cells,
// fixed ones and 100 rows scrolled half-way down, as a table of the program is when a user
// loads a file into it. Each column the row adds makes the grid check its view.
void BM_GridCsvOneRowIntoASizedGrid(benchmark::State& state)
{
    EnsureBenchApplication();
    const std::string& path = CsvFile(state.range(0) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm>(nullptr);
        auto* g = new TRavArodozIdad(form.get());
        g->SetParent(form.get());
        g->SetBounds(0, 0, 400, 300);
        g->HandleNeeded();
        g->SetColCountEx(5);
        g->SetRowCountEx(100);
        g->SetFixedRowsEx(1);
        g->SetFixedColsEx(1);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                g->SetCellEx(c, r, std::to_string(c) + "," + std::to_string(r));
        g->SetTopRow(50);
        state.ResumeTiming();
        g->LoadFromCSV(path);
        benchmark::DoNotOptimize(g->ColCount());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridCsvOneRowIntoASizedGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GridXlsxOneRowVsOneColumn(benchmark::State& state)
{
    EnsureBenchApplication();
    const std::string& path = BookFile(state.range(0) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto g = EmptyGrid();
        state.ResumeTiming();
        g->LoadFromXLS(path);
        benchmark::DoNotOptimize(g->ColCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridXlsxOneRowVsOneColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
