// One wide row beside the same values one a line: a CSV file of 40,000 fields and a
// workbook of 16,384 cells (the widest row a workbook holds), loaded as one row (0) and as
// one column (1). Filling a row should cost about what filling a column does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "components/grid/Ravgrid.h"
#include "platform/office/Spreadsheet.h"

namespace {

constexpr int kCsvFields = 40000;
constexpr int kBookCells = 16384;

std::string RowFolder()
{
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/zv_grid_row_bench_XXXXXX";
        if (!mkdtemp(tmpl))
            throw std::runtime_error("cannot make a temporary folder");
        dir = tmpl;
        std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir;
}

std::string Value(int I) { return std::to_string(I % 997) + "." + std::to_string(I % 10) + "E-9"; }

const std::string& CsvFile(bool Column)
{
    static std::string paths[2];
    std::string& p = paths[Column ? 1 : 0];
    if (p.empty()) {
        p = RowFolder() + (Column ? "/column.csv" : "/row.csv");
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
        p = RowFolder() + (Column ? "/column.xlsx" : "/row.xlsx");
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
        state.ResumeTiming();
        g->LoadFromCSV(path);
        benchmark::DoNotOptimize(g->ColCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridCsvOneRowVsOneColumn)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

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
