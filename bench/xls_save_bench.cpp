// One cell saved into a legacy .xls workbook through the spreadsheet program: a sheet of 10,000
// texts and 10,000 text formulas reading them, as gnumeric wrote it (first argument 0) and as
// LibreOffice wrote it (1), without notes (second argument 0) and with a note on each formula (1).
// The save enters every such formula again (the spreadsheet program stores a text result right
// only so) and keeps every note; the time is the whole save, the program's start and its store
// included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/office/Spreadsheet.h"

namespace {

constexpr int kFormulas = 10000;

// The book as a spreadsheet program writes it, its formulas' results computed; "" where it
// cannot be made.
std::string Book(bool Calc, bool Notes)
{
    const std::string dir = BenchFolder(), name = std::string(Calc ? "calc" : "gnumeric") + (Notes ? "-noted" : "-plain");
    const std::string xlsx = dir + "/" + name + ".xlsx", xls = dir + "/" + name + ".xls";
    if (std::filesystem::exists(xls))
        return xls;
    const std::string script = "import openpyxl\n"
                               "from openpyxl.comments import Comment\n"
                               "b = openpyxl.Workbook()\n"
                               "s = b.active\n"
                               "s.title = 'Calc'\n"
                               "for r in range(1, " + std::to_string(kFormulas + 1) + "):\n"
                               "    s.cell(r, 1, 't%d' % r)\n"
                               "    s.cell(r, 2, '=A%d&\\\"-x\\\"' % r)\n" +
        (Notes ? "    s.cell(r, 2).comment = Comment('on B%d' % r, 'ann')\n" : "") + "b.save('" + xlsx + "')\n";
    if (std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()) != 0)
        return "";
    const std::string convert = Calc
        ? "cd '" + dir + "' && LC_ALL=C.UTF-8 soffice -env:UserInstallation=file://" + dir + "/profile-" + name +
            " --headless --norestore --convert-to 'xls:MS Excel 97' '" + xlsx + "' >/dev/null 2>&1"
        : "ssconvert --export-type=Gnumeric_Excel:excel_biff8 '" + xlsx + "' '" + xls + "' >/dev/null 2>&1";
    return std::system(convert.c_str()) == 0 && std::filesystem::exists(xls) ? xls : "";
}

void BM_XlsSaveOneCellBesideTextFormulas(benchmark::State& state)
{
    const std::string book = Book(state.range(0) == 1, state.range(1) == 1);
    if (book.empty()) {
        state.SkipWithError("python3-openpyxl, gnumeric or LibreOffice is not installed (scripts/setup.sh installs them)");
        return;
    }
    const std::string file = BenchFolder() + "/saved.xls";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(book, file, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        try {
            WriteWorkbookRange(file, "Calc", {{"t1"}});
        } catch (const ESpreadsheetError& e) {
            state.SkipWithError(e.Message().c_str());
            return;
        }
    }
}
BENCHMARK(BM_XlsSaveOneCellBesideTextFormulas)
    ->ArgNames({"calc", "notes"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

} // namespace
