// Bitmap files: a file of a few bytes that declares a large picture (run-length coded, one
// run and the end-of-bitmap code), loaded and saved back at its 8 bits. Arg: the picture's
// side in pixels.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/RleBitmap.h"

static void BM_TinyRunLengthFileLoad(benchmark::State& state)
{
    EnsureBenchApplication();
    const auto side = static_cast<std::uint32_t>(state.range(0));
    const std::vector<Byte> file = RleBitmapFile(side, side, 8, {0xFFFFFF, 0xFF0000}, {255, 1, 0, 1});
    for (auto _ : state) {
        TBitmap b;
        b.LoadFromData(file);
        benchmark::DoNotOptimize(b.Width());
    }
    state.counters["file bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_TinyRunLengthFileLoad)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_TinyRunLengthFileSave(benchmark::State& state)
{
    EnsureBenchApplication();
    const auto side = static_cast<std::uint32_t>(state.range(0));
    TBitmap b;
    b.LoadFromData(RleBitmapFile(side, side, 8, {0xFFFFFF, 0xFF0000}, {255, 1, 0, 1}));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.SaveToData().size());
}
BENCHMARK(BM_TinyRunLengthFileSave)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
