// One cell saved into a legacy .xls workbook through the spreadsheet program: a sheet of 10,000
// text formulas, each with a note (1), beside the same sheet without notes (0). The save enters
// every such formula again (the spreadsheet program stores a text result right only so) and
// keeps every note; the time is the whole save, the program's start and its store included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/office/Spreadsheet.h"

namespace {

constexpr int kFormulas = 10000;

// The book as another spreadsheet program (gnumeric) writes it, its formulas' results computed;
// "" where it cannot be made.
std::string NotedBook(bool Notes)
{
    const std::string dir = BenchFolder(), name = Notes ? "noted" : "plain";
    const std::string xlsx = dir + "/" + name + ".xlsx", xls = dir + "/" + name + ".xls";
    if (std::filesystem::exists(xls))
        return xls;
    const std::string script = "import openpyxl\n"
                               "from openpyxl.comments import Comment\n"
                               "b = openpyxl.Workbook()\n"
                               "s = b.active\n"
                               "s.title = 'Calc'\n"
                               "s['A1'] = 'abc'\n"
                               "for r in range(2, " + std::to_string(kFormulas + 2) + "):\n"
                               "    s.cell(r, 2, '=A1&\\\"-%d\\\"' % r)\n" +
        (Notes ? "    s.cell(r, 2).comment = Comment('on B%d' % r, 'ann')\n" : "") + "b.save('" + xlsx + "')\n";
    if (std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()) != 0 ||
        std::system(("ssconvert --export-type=Gnumeric_Excel:excel_biff8 '" + xlsx + "' '" + xls + "' >/dev/null 2>&1").c_str()) != 0)
        return "";
    return xls;
}

void BM_XlsSaveOneCellBesideTextFormulas(benchmark::State& state)
{
    const std::string book = NotedBook(state.range(0) == 1);
    if (book.empty()) {
        state.SkipWithError("python3-openpyxl or gnumeric is not installed (scripts/setup.sh installs them)");
        return;
    }
    const std::string file = BenchFolder() + "/saved.xls";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(book, file, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        try {
            WriteWorkbookRange(file, "Calc", {{"x"}});
        } catch (const ESpreadsheetError& e) {
            state.SkipWithError(e.Message().c_str());
            return;
        }
    }
}
BENCHMARK(BM_XlsSaveOneCellBesideTextFormulas)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
