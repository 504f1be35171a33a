// The grid's CSV import and export of 100,000 rows x 8 columns of measured
// values, beside a plain read and a plain write of the same file's bytes (the
// least any CSV reader or writer must spend); the ratio is the grid's overhead.
// The grid's own text format read from a stream beside the same bytes read as a
// file, in time and in peak memory, for a 10 MB grid and a 10 MB line without a
// line end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchSupport.h"
#include "components/grid/Ravgrid.h"
#include "platform/core/Streams.h"
#include "platform/forms/Application.h"

namespace {

constexpr int kCols = 8;
constexpr int kRows = 100000;


std::unique_ptr<TRavArodozIdad> FilledGrid(int Rows = kRows)
{
    auto g = std::make_unique<TRavArodozIdad>(nullptr);
    g->SetColCountEx(kCols);
    g->SetRowCountEx(Rows);
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < kCols; ++c)
            g->SetGridCell(c, r, c == 0 ? std::to_string(r) : std::to_string(r % 997) + "." + std::to_string(c) + "E-9");
    return g;
}

const std::string& CsvPath()
{
    static const std::string path = [] {
        EnsureBenchApplication();
        const std::string p = BenchFolder() + "/rows.csv";
        FilledGrid()->SaveToCSV(p);
        return p;
    }();
    return path;
}

void BM_GridCsvPlainRead(benchmark::State& state)
{
    const std::string& path = CsvPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(FileBytes(path));
}
BENCHMARK(BM_GridCsvPlainRead)->Unit(benchmark::kMillisecond);

void BM_GridCsvImport(benchmark::State& state)
{
    const std::string& path = CsvPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TRavArodozIdad>(nullptr);
        g->SetFixedRowsEx(0);
        g->SetFixedColsEx(0);
        state.ResumeTiming();
        g->LoadFromCSV(path);
        benchmark::DoNotOptimize(g->RowCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridCsvImport)->Unit(benchmark::kMillisecond);

void BM_GridCsvPlainWrite(benchmark::State& state)
{
    const std::string data = FileBytes(CsvPath());
    const std::string out = BenchFolder() + "/plain.csv";
    for (auto _ : state) {
        std::FILE* f = std::fopen(out.c_str(), "wb");
        if (f) {
            std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
        }
    }
}
BENCHMARK(BM_GridCsvPlainWrite)->Unit(benchmark::kMillisecond);

void BM_GridCsvExport(benchmark::State& state)
{
    EnsureBenchApplication();
    auto g = FilledGrid();
    const std::string out = BenchFolder() + "/export.csv";
    for (auto _ : state)
        g->SaveToCSV(out);
}
BENCHMARK(BM_GridCsvExport)->Unit(benchmark::kMillisecond);

// A million rows saved whole in the grid's own text format (0) and as CSV (1), beside a
// plain synced write of the same bytes (dd with fdatasync); alternating, three rounds.
void BM_GridSaveMillionVsDd(benchmark::State& state)
{
    EnsureBenchApplication();
    static std::unique_ptr<TRavArodozIdad> g = FilledGrid(1000000);
    const bool csv = state.range(0) == 1;
    const std::string out = BenchFolder() + (csv ? "/million.csv" : "/million.txt");
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (csv)
            g->SaveToCSV(out);
        else
            g->SaveToFile(out);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        plain += PlainSyncedWriteSeconds(FileBytes(out), out + ".plain");
        state.ResumeTiming();
    }
    const double mb = static_cast<double>(std::filesystem::file_size(out)) / (1024.0 * 1024.0);
    const double n = static_cast<double>(state.iterations());
    state.counters["file_MB"] = mb;
    state.counters["ours_MB_per_s"] = mb * n / ours;
    state.counters["dd_MB_per_s"] = mb * n / plain;
    state.counters["ours_over_dd"] = ours / plain;
}
BENCHMARK(BM_GridSaveMillionVsDd)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- own text format: stream beside file

// 10 MB of the grid's own text format (65,000 rows of 8 values), and a 10 MB line without a
// line end (one cell's text).
const std::string& GridTextPath(bool LongLine)
{
    static std::string paths[2];
    std::string& path = paths[LongLine ? 1 : 0];
    if (path.empty()) {
        EnsureBenchApplication();
        path = BenchFolder() + (LongLine ? "/longline.txt" : "/grid.txt");
        if (LongLine) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f)
                throw std::runtime_error("cannot write " + path);
            const std::string bytes = "1,1\r\ncw 0,64\r\n0,0," + std::string(10 << 20, 'x');
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        } else
            FilledGrid(65000)->SaveToFile(path);
    }
    return path;
}

void LoadGridText(bool Stream, const std::string& Path)
{
    auto g = std::make_unique<TRavArodozIdad>(nullptr);
    if (Stream) {
        TFileStream in(Path, fmOpenRead);
        g->LoadFromStream(&in);
    } else
        g->LoadFromFile(Path);
    benchmark::DoNotOptimize(g->RowCount());
}

// Seconds of one load and the memory it adds at its peak (MB), in a child process of its
// own so that the peak is this load's alone.
std::pair<double, double> MeasuredLoad(bool Stream, const std::string& Path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const double before = ResidentMB();
        const auto t0 = std::chrono::steady_clock::now();
        LoadGridText(Stream, Path);
        double figures[2] = {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0};
        struct rusage u {};
        getrusage(RUSAGE_SELF, &u);
        figures[1] = double(u.ru_maxrss) / 1024.0 - before;
        if (write(pipeEnds[1], figures, sizeof figures) != ssize_t(sizeof figures))
            _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    double figures[2] = {0, 0};
    const bool read_ = read(pipeEnds[0], figures, sizeof figures) == ssize_t(sizeof figures);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_)
        throw std::runtime_error("the measuring child gave no figures");
    return {figures[0], figures[1]};
}

// Arg 0: the 10 MB grid, 1: the 10 MB line. Each round loads the file, then the stream, each
// in a fresh child; the counters give the stream's time and peak memory over the file's.
void BM_GridTextStreamVsFile(benchmark::State& state)
{
    const std::string& path = GridTextPath(state.range(0) == 1);
    double fileS = 0, streamS = 0, fileMB = 0, streamMB = 0;
    for (auto _ : state) {
        const auto [fs, fm] = MeasuredLoad(false, path);
        const auto [ss, sm] = MeasuredLoad(true, path);
        fileS += fs;
        streamS += ss;
        fileMB = std::max(fileMB, fm);
        streamMB = std::max(streamMB, sm);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["file_s"] = fileS / n;
    state.counters["stream_s"] = streamS / n;
    state.counters["stream_over_file_time"] = streamS / fileS;
    state.counters["file_peak_MB"] = fileMB;
    state.counters["stream_peak_MB"] = streamMB;
    state.counters["stream_over_file_memory"] = streamMB / std::max(1.0, fileMB);
}
BENCHMARK(BM_GridTextStreamVsFile)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
