// A legacy .xls workbook of 60,000 numbers and texts (python3-xlwt writes it) loaded into a
// fresh grid: the compound file is read sector by sector as its tables lead.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "components/grid/Ravgrid.h"

namespace {

// Builds the workbook on the first call and returns the cached path afterwards. A failed script
// leaves the path empty, which callers must check, and the next call tries again.
const std::string& LegacyBook()
{
    static std::string path;
    if (path.empty()) {
        path = BenchFolder() + "/legacy.xls";
        // Writes 30000 rows of two cells; the texts repeat every 997 rows, so row 997 holds 'text
        // 0' again.
        const std::string script = "import xlwt\n"
                                   "b = xlwt.Workbook()\n"
                                   "s = b.add_sheet('Sheet1')\n"
                                   "for r in range(30000):\n"
                                   "    s.write(r, 0, r * 0.5)\n"
                                   "    s.write(r, 1, 'text %d' % (r % 997))\n"
                                   "b.save('" + path + "')\n";
        // The shell receives the script inside double quotes, so the Python text must use only
        // single quotes.
        if (std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()) != 0)
            path.clear();
    }
    return path;
}

void BM_GridXlsLoad(benchmark::State& state)
{
    EnsureBenchApplication();
    const std::string& path = LegacyBook();
    if (path.empty()) {
        state.SkipWithError("python3-xlwt is not installed (scripts/setup.sh installs it)");
        return;
    }
    for (auto _ : state) {
        // Building the grid here and destroying it below both happen with the timer stopped,
        // leaving only the load and the row count measured.
        state.PauseTiming();
        auto g = std::make_unique<TRavArodozIdad>(nullptr);
        state.ResumeTiming();
        g->LoadFromXLS(path);
        benchmark::DoNotOptimize(g->RowCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridXlsLoad)->Unit(benchmark::kMillisecond);

} // namespace
