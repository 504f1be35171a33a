// Settings written as a library user writes them, key by key: TIniFile writes the whole file at
// every change, each write whole at any crash; TMemIniFile writes it once, at UpdateFile.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/core/IniFiles.h"

namespace {

std::string IniBenchFile()
{
    const auto folder = std::filesystem::temp_directory_path() / ("zv-ini-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return (folder / "settings.ini").string();
}

template <typename TIni>
void WriteKeys(benchmark::State& state)
{
    const std::string file = IniBenchFile();
    const int keys = int(state.range(0));
    int round = 0;
    for (auto _ : state) {
        TIni ini(file);
        ++round;
        for (int i = 0; i < keys; ++i)
            ini.WriteString("Settings", "Key" + std::to_string(i), "value " + std::to_string(round) + "/" + std::to_string(i));
        ini.UpdateFile();
    }
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

} // namespace

// 100 keys written one by one into a settings file, then UpdateFile.
static void BM_IniFileKeyByKey(benchmark::State& state) { WriteKeys<TIniFile>(state); }
BENCHMARK(BM_IniFileKeyByKey)->Arg(100)->Unit(benchmark::kMillisecond);

// The same keys gathered in memory and written once.
static void BM_MemIniFileKeyByKey(benchmark::State& state) { WriteKeys<TMemIniFile>(state); }
BENCHMARK(BM_MemIniFileKeyByKey)->Arg(100)->Unit(benchmark::kMillisecond);
