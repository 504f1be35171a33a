// A new .xlsx workbook of 100,000 text cells saved by the grid's writer (0: the library's file
// made whole beside the target and put in its place through the one way of replacing a file)
// beside the same cells written by the bare library straight into its file (1), which is what
// a program without those rules would do.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zip.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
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

// The grid's texts (2 x 2 from A1, argument 0) or one cell (1) saved into the named sheet of a
// workbook of 200,000 rows of numbers, texts and formulas. The formulas of C1 and C2 read the
// range's A1 and A2, so that the range's save has the spreadsheet program compute them; no formula
// reads the one cell (B7). Argument 2 saves the same range into the same book but for its formulas
// reading column D: a range that no formula reads; argument 3 the same, the book holding one =NOW()
// besides (which reads no cell). Each save runs in a child process of
// its own, so that its peak memory is its own: peak_MB is the child's largest resident size,
// base_MB what it had from the parent at its start.
namespace {

constexpr int kBigRows = 200000;

// The books: formulas reading column A, or column D, or column D with a =NOW() in E1.
enum TBigBook { bbReadsA, bbReadsD, bbReadsDAndNow };

// The book, made once by a child process (the parent stays small); "" when it cannot be made.
std::string BigBook(TBigBook Kind)
{
    const bool ReadsD = Kind != bbReadsA;
    const std::string file = BenchFolder() + "/big-" + std::to_string(int(Kind)) + ".xlsx";
    static bool made[3] = {false, false, false};
    if (made[Kind])
        return file;
    const pid_t child = fork();
    if (child == 0) {
        std::string data;
        for (int r = 1; r <= kBigRows; ++r) {
            const std::string n = std::to_string(r);
            data += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + ".5</v></c><c r=\"B" + n +
                "\" t=\"inlineStr\"><is><t>text " + n + "</t></is></c><c r=\"C" + n + "\"><f>" + (ReadsD ? "D" : "A") +
                n + "*2</f><v>" + std::to_string(2 * r + 1) + "</v></c>" +
                (r == 1 && Kind == bbReadsDAndNow ? "<c r=\"E1\"><f>NOW()</f><v>46000.5</v></c>" : "") + "</row>";
        }
        const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
        const std::string members[][2] = {
            {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                "relationships\"><sheets><sheet name=\"Run\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
             "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", "<worksheet " + ns + "><dimension ref=\"A1:C" + std::to_string(kBigRows) +
                                             "\"/><sheetData>" + data + "</sheetData></worksheet>"}};
        int err = 0;
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        for (const auto& m : members)
            zip_file_add(z, m[0].c_str(), zip_source_buffer(z, m[1].data(), m[1].size(), 0), 0);
        _exit(z && zip_close(z) == 0 ? 0 : 1);
    }
    int status = 0;
    made[Kind] = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return made[Kind] ? file : "";
}

void BM_XlsxSheetSaveInto200000Rows(benchmark::State& state)
{
    const std::string book = BigBook(state.range(0) == 2 ? bbReadsD : state.range(0) == 3 ? bbReadsDAndNow : bbReadsA);
    if (book.empty()) {
        state.SkipWithError("the book cannot be made");
        return;
    }
    const std::string file = BenchFolder() + "/big-saved.xlsx";
    double peak = 0, cpu = 0;
    const double base = ResidentMB();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(book, file, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        const pid_t child = fork();
        if (child == 0) {
            try {
                if (state.range(0) != 1)
                    WriteWorkbookRange(file, "Run", {{"new", "x"}, {"", "y"}});
                else
                    WriteWorkbookSheet(file, TSheet{"Run", {{{7, 2}, TSheetCell{TSheetCell::ckText, "new", 0}}}, ""});
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        struct rusage use {};
        if (wait4(child, &status, 0, &use) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the save failed");
            return;
        }
        peak = std::max(peak, double(use.ru_maxrss) / 1024.0);
        cpu += double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    }
    // The save's own processor time, which other work on the machine barely moves.
    state.counters["save_cpu_s"] = cpu / double(state.iterations());
    state.counters["peak_MB"] = peak;
    state.counters["base_MB"] = base;
}
BENCHMARK(BM_XlsxSheetSaveInto200000Rows)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// One cell saved into an .xlsx workbook beside formulas that read it: a sheet of 10,000 texts and
// 10,000 text formulas reading them, as gnumeric wrote it (argument 0) and as LibreOffice wrote it
// (1). The formula reading the written cell gets the result the spreadsheet program computes, so
// the time is the whole save with the program's start, as for BM_XlsSaveOneCellBesideTextFormulas.
// Argument 2: gnumeric's book with every formula reading the written cell, so that the program
// gives 10,000 results.
namespace {

constexpr int kTextFormulas = 10000;

// The book as a spreadsheet program writes it, its formulas' results computed; "" where it
// cannot be made.
std::string TextFormulaBook(bool Calc, bool AllReadTheFirst)
{
    const std::string dir = BenchFolder(),
                      name = std::string("formulas-") + (Calc ? "calc" : "gnumeric") + (AllReadTheFirst ? "-first" : "");
    const std::string source = dir + "/" + name + "-source.xlsx", book = dir + "/" + name + ".xlsx";
    if (std::filesystem::exists(book))
        return book;
    const std::string script = "import openpyxl\n"
                               "b = openpyxl.Workbook()\n"
                               "s = b.active\n"
                               "s.title = 'Calc'\n"
                               "for r in range(1, " +
        std::to_string(kTextFormulas + 1) +
        "):\n"
        "    s.cell(r, 1, 't%d' % r)\n"
        "    s.cell(r, 2, '=" + (AllReadTheFirst ? "\\$A\\$1&\\\"-%d\\\"" : "A%d&\\\"-x\\\"") + "' % r)\n"
        "b.save('" +
        source + "')\n";
    if (std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()) != 0)
        return "";
    const std::string convert = Calc ? "mkdir -p '" + dir + "/" + name + "' && cd '" + dir + "/" + name + "' && cp '" +
            source + "' book.xlsx && LC_ALL=C.UTF-8 soffice -env:UserInstallation=file://" + dir + "/profile-" + name +
            " --headless --norestore --convert-to xlsx --outdir out book.xlsx >/dev/null 2>&1 && mv out/book.xlsx '" +
            book + "'"
                                     : "ssconvert '" + source + "' '" + book + "' >/dev/null 2>&1";
    return std::system(convert.c_str()) == 0 && std::filesystem::exists(book) ? book : "";
}

void BM_XlsxSaveOneCellBesideTextFormulas(benchmark::State& state)
{
    const std::string book = TextFormulaBook(state.range(0) == 1, state.range(0) == 2);
    if (book.empty()) {
        state.SkipWithError(
            "python3-openpyxl, gnumeric or LibreOffice is not installed (scripts/setup.sh installs them)");
        return;
    }
    const std::string file = BenchFolder() + "/formulas-saved.xlsx";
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
BENCHMARK(BM_XlsxSaveOneCellBesideTextFormulas)
    ->ArgName("book")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

} // namespace

// One cell saved into a sheet whose part holds one attribute of 3, 10 or 20 MB (the argument),
// in a child process of its own: the save's processor time, which grows with the square of
// the attribute's length where a token spanning the pieces given to expat is read again for
// each piece.
namespace {

std::string LongAttributeBook(int Megabytes)
{
    const std::string file = BenchFolder() + "/long-" + std::to_string(Megabytes) + ".xlsx";
    if (std::filesystem::exists(file))
        return file;
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string members[][2] = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"xl/workbook.xml",
         "<workbook " + ns +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "relationships\"><sheets><sheet name=\"Run\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet " + ns + "><sheetPr codeName=\"" + std::string(size_t(Megabytes) << 20, 'a') +
             "\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"}};
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& m : members)
        zip_file_add(z, m[0].c_str(), zip_source_buffer(z, m[1].data(), m[1].size(), 0), 0);
    return z && zip_close(z) == 0 ? file : "";
}

void BM_XlsxSheetSaveLongAttribute(benchmark::State& state)
{
    const std::string book = LongAttributeBook(int(state.range(0)));
    if (book.empty()) {
        state.SkipWithError("the book cannot be made");
        return;
    }
    const std::string file = BenchFolder() + "/long-saved.xlsx";
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(book, file, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        const pid_t child = fork();
        if (child == 0) {
            try {
                WriteWorkbookSheet(file, TSheet{"Run", {{{2, 2}, TSheetCell{TSheetCell::ckText, "new", 0}}}, ""});
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        struct rusage use {};
        if (wait4(child, &status, 0, &use) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the save failed");
            return;
        }
        cpu += double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
            double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    }
    state.counters["save_cpu_s"] = cpu / double(state.iterations());
}
BENCHMARK(BM_XlsxSheetSaveLongAttribute)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// One cell (A1) saved into a workbook whose defined names double at each of 21 levels (Chain1 is
// Chain0+Chain0, ..., Chain0 reads A1), beside a formula reading the last name and two plain
// ones reading A1: the whole save with the spreadsheet program's start. kept is 1 where the
// saved file holds the plain formulas' results, 0 where they went (the bridge ran out of time).
namespace {

constexpr int kNameLevels = 21;

std::string NameChainBook()
{
    const std::string file = BenchFolder() + "/name-chain.xlsx";
    if (std::filesystem::exists(file))
        return file;
    std::string names = "<definedName name=\"Chain0\">LEN(Run!$A$1)</definedName>";
    for (int i = 1; i <= kNameLevels; ++i) {
        const std::string below = "Chain" + std::to_string(i - 1);
        names += "<definedName name=\"Chain" + std::to_string(i) + "\">" + below + "+" + below + "</definedName>";
    }
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                             "2006/relationships/";
    const std::string workbook = "<workbook " + ns +
        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
        "name=\"Run\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames>" +
        names + "</definedNames></workbook>";
    const std::string cells = "<c r=\"A1\" t=\"inlineStr\"><is><t>old</t></is></c><c r=\"B1\"><f>Chain" +
        std::to_string(kNameLevels) +
        "</f><v>0</v></c><c r=\"C1\"><f>LEN(A1)</f><v>0</v></c><c r=\"D1\"><f>C1*2</f><v>0</v></c>";
    const std::string members[][2] = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
         "PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
         "PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels", rels + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels", rels + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet " + ns + "><sheetData><row r=\"1\">" + cells + "</row></sheetData></worksheet>"}};
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& m : members)
        zip_file_add(z, m[0].c_str(), zip_source_buffer(z, m[1].data(), m[1].size(), 0), 0);
    return z && zip_close(z) == 0 ? file : "";
}

void BM_XlsxSaveBesideDoublingNameChain(benchmark::State& state)
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        state.SkipWithError("LibreOffice is not installed (scripts/setup.sh installs it)");
        return;
    }
    const std::string book = NameChainBook();
    if (book.empty()) {
        state.SkipWithError("the book cannot be made");
        return;
    }
    const std::string file = BenchFolder() + "/name-chain-saved.xlsx";
    bool kept = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(book, file, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        try {
            WriteWorkbookRange(file, "Run", {{"new"}});
        } catch (const ESpreadsheetError& e) {
            state.SkipWithError(e.Message().c_str());
            return;
        }
        state.PauseTiming();
        const TWorkbook saved = ReadXlsx(file);
        const auto& cells = saved.Sheets.at(0).Cells;
        auto holds = [&](int Col, double Number) {
            const auto at = cells.find({1, Col});
            return at != cells.end() && at->second.Kind == TSheetCell::ckNumber && at->second.Number == Number;
        };
        kept = kept && holds(3, 3) && holds(4, 6);
        state.ResumeTiming();
    }
    state.counters["kept"] = kept ? 1 : 0;
}
BENCHMARK(BM_XlsxSaveBesideDoublingNameChain)->Iterations(2)->Unit(benchmark::kSecond);

} // namespace

// One cell (A1 of sheet Run) saved into a workbook whose B1 sums a FILTER of it, a function the
// spreadsheet program lacks, beside plain formulas reading A1 on both sheets: argument 0, a
// chain of formulas alternating between the two sheets from B1, each catching the error of the
// one before (IFERROR(...,-1)+1), of the second argument's hops; argument 1, that many formulas
// on the other sheet each catching B1's error. BM_XlsxSaveBesideFilterThroughWideRows: rows of
// sheet Run whose 65 cells E:BQ each catch the error of the sum of the row above over E:BQ (the
// first row's, B1's), so that each hop goes through a range too large to follow cell by cell.
// The whole save with the spreadsheet program's start. kept is 1 where the plain formulas store
// their new results, none 1 where no formula of the chain or readers stores one (each would
// store what the program falls back to).
namespace {

constexpr int kLongChain = 0, kFilterReaders = 1, kWideRows = 2;
constexpr int kFirstWideColumn = 5, kLastWideColumn = 69; // E to BQ: 65 cells, too many to follow one by one

// The formula element of cell Ref, with a stored result of 0 that the save must replace.
std::string FormulaCell(const std::string& Ref, const std::string& Formula)
{
    return "<c r=\"" + Ref + "\"><f>" + Formula + "</f><v>0</v></c>";
}

// The sheet part of cells, each an element given with its row.
std::string SheetPart(const std::map<int, std::string>& Rows)
{
    std::string data;
    for (const auto& [row, cells] : Rows)
        data += "<row r=\"" + std::to_string(row) + "\">" + cells + "</row>";
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + data +
        "</sheetData></worksheet>";
}

// Writes the book of sheets Run and Other, each given as its rows' cells; false where it cannot.
bool PackageBook(const std::string& File, const std::map<int, std::string>& Run,
                 const std::map<int, std::string>& Other)
{
    const std::string type = "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.";
    const std::string rel = "<Relationship Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string members[][2] = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
         "PartName=\"/xl/workbook.xml\" " +
             type + "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" " + type +
             "worksheet+xml\"/><Override PartName=\"/xl/worksheets/sheet2.xml\" " + type + "worksheet+xml\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rel +
             "officeDocument\" Id=\"rId1\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"Run\" "
         "sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rel +
             "worksheet\" Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>" + rel +
             "worksheet\" Id=\"rId2\" Target=\"worksheets/sheet2.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", SheetPart(Run)},
        {"xl/worksheets/sheet2.xml", SheetPart(Other)}};
    int err = 0;
    zip_t* z = zip_open(File.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& m : members)
        zip_file_add(z, m[0].c_str(), zip_source_buffer(z, m[1].data(), m[1].size(), 0), 0);
    return z && zip_close(z) == 0;
}

// The letters of column Col, from 1.
std::string ColumnName(int Col)
{
    std::string name;
    for (; Col > 0; Col = (Col - 1) / 26)
        name.insert(name.begin(), char('A' + (Col - 1) % 26));
    return name;
}

// The book for the kind and count, made once; "" where it cannot be made. Also the cells of
// the chain or the readers, as (sheet index, row, column) from 1.
std::string FilterBook(int Kind, int Count, std::vector<std::array<int, 3>>& Cells)
{
    std::map<int, std::string> run, other;
    run[1] = "<c r=\"A1\" t=\"inlineStr\"><is><t>old</t></is></c>" +
        FormulaCell("B1", "SUM(_xlfn._xlws.FILTER(LEN(A1:A2),A1:A2&lt;&gt;\"\"))") + FormulaCell("C1", "LEN(A1)") +
        FormulaCell("D1", "C1*2");
    other[1] = FormulaCell("B1", "Run!D1*2");
    Cells.clear();
    std::string previous = "Run!B1";
    for (int i = 1; i <= Count; ++i) {
        const std::string n = std::to_string(i + 1);
        if (Kind == kWideRows) {
            const std::string above = std::to_string(i - 1);
            const std::string formula = i == 1 ? "IFERROR(B1,-1)+1"
                                               : "IFERROR(SUM(" + ColumnName(kFirstWideColumn) + above + ":" +
                    ColumnName(kLastWideColumn) + above + "),-1)+1";
            for (int col = kFirstWideColumn; col <= kLastWideColumn; ++col) {
                run[i] += FormulaCell(ColumnName(col) + std::to_string(i), formula);
                Cells.push_back({0, i, col});
            }
        } else if (Kind == kFilterReaders) {
            other[i + 1] += FormulaCell("A" + n, "IFERROR(Run!$B$1,-1)+" + n);
            Cells.push_back({1, i + 1, 1});
        } else if (i % 2) {
            other[i + 1] += FormulaCell("A" + n, "IFERROR(" + previous + ",-1)+1");
            previous = "Other!A" + n;
            Cells.push_back({1, i + 1, 1});
        } else {
            run[i + 1] += FormulaCell("E" + n, "IFERROR(" + previous + ",-1)+1");
            previous = "Run!E" + n;
            Cells.push_back({0, i + 1, 5});
        }
    }
    const std::string file =
        BenchFolder() + "/filter-" + std::to_string(Kind) + "-" + std::to_string(Count) + ".xlsx";
    return std::filesystem::exists(file) || PackageBook(file, run, other) ? file : "";
}

void SaveBesideFilter(benchmark::State& state, int Kind, int Count)
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        state.SkipWithError("LibreOffice is not installed (scripts/setup.sh installs it)");
        return;
    }
    std::vector<std::array<int, 3>> cells;
    const std::string book = FilterBook(Kind, Count, cells);
    if (book.empty()) {
        state.SkipWithError("the book cannot be made");
        return;
    }
    const std::string file = BenchFolder() + "/filter-saved.xlsx";
    bool kept = true, none = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(book, file, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        try {
            WriteWorkbookRange(file, "Run", {{"new"}});
        } catch (const ESpreadsheetError& e) {
            state.SkipWithError(e.Message().c_str());
            return;
        }
        state.PauseTiming();
        const TWorkbook saved = ReadXlsx(file);
        auto number = [&](int Sheet, int Row, int Col) -> std::optional<double> {
            const auto& on = saved.Sheets.at(size_t(Sheet)).Cells;
            const auto at = on.find({Row, Col});
            if (at == on.end() || at->second.Kind != TSheetCell::ckNumber)
                return std::nullopt;
            return at->second.Number;
        };
        kept = kept && number(0, 1, 3) == 3.0 && number(0, 1, 4) == 6.0 && number(1, 1, 2) == 12.0;
        for (const auto& [sheet, row, col] : cells)
            none = none && !number(sheet, row, col);
        state.ResumeTiming();
    }
    state.counters["kept"] = kept ? 1 : 0;
    state.counters["none"] = none ? 1 : 0;
}

void BM_XlsxSaveBesideFilterAcrossSheets(benchmark::State& state)
{
    SaveBesideFilter(state, int(state.range(0)), int(state.range(1)));
}
BENCHMARK(BM_XlsxSaveBesideFilterAcrossSheets)
    ->ArgNames({"kind", "count"})
    ->Args({kLongChain, 100})
    ->Args({kLongChain, 300})
    ->Args({kLongChain, 1000})
    ->Args({kFilterReaders, 1000})
    ->Args({kFilterReaders, 3000})
    ->Args({kFilterReaders, 10000})
    ->Iterations(2)
    ->Unit(benchmark::kSecond);

void BM_XlsxSaveBesideFilterThroughWideRows(benchmark::State& state)
{
    SaveBesideFilter(state, kWideRows, int(state.range(0)));
}
BENCHMARK(BM_XlsxSaveBesideFilterThroughWideRows)
    ->ArgName("rows")
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(2)
    ->Unit(benchmark::kSecond);

} // namespace
