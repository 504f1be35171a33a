// A new .xlsx workbook of 100,000 text cells saved by the grid's writer (0: the library's file
// made whole beside the target and put in its place through the one way of replacing a file)
// beside the same cells written by the bare library straight into its file (1), which is what
// a program without those rules would do.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <xlsxwriter.h>

#include "bench/BenchSupport.h"
#include "platform/office/Spreadsheet.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 10;

std::string Value(int R, int C) { return std::to_string((R * kCols + C) % 997) + "." + std::to_string(C) + "E-9"; }

const TWorkbook& Book()
{
    static TWorkbook book;
    if (book.Sheets.empty()) {
        TSheet sheet{"Sheet1", {}, ""};
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                sheet.Cells[{r + 1, c + 1}] = TSheetCell{TSheetCell::ckText, Value(r, c), 0};
        book.Sheets.push_back(std::move(sheet));
    }
    return book;
}

void BareLibrary(const std::string& Path)
{
    lxw_workbook* wb = workbook_new(Path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), Value(r, c).c_str(), nullptr);
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw std::runtime_error("the library did not write the workbook");
}

void BM_XlsxSaveOursVsBareLibrary(benchmark::State& state)
{
    const TWorkbook& book = Book();
    const std::string path = BenchFolder() + "/book.xlsx";
    for (auto _ : state) {
        if (state.range(0) == 0)
            WriteXlsx(path, book);
        else
            BareLibrary(path);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_XlsxSaveOursVsBareLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
