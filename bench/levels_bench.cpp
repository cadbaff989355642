// Level file costs: parsing one file, validating the shipped set, generating late levels.
#include <benchmark/benchmark.h>

#include "game/level/LevelGenerator.h"
#include "game/level/LevelValidator.h"

using namespace op::level;

namespace {

const std::filesystem::path kMaps = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map";

void BM_ParseLevelFile(benchmark::State& state) {
    const auto text = readText(kMaps / "level650.json").value_or("");
    for (auto _ : state) {
        LevelDataMsg msg;
        benchmark::DoNotOptimize(parseLevel(text, msg));
        benchmark::DoNotOptimize(msg);
    }
}
BENCHMARK(BM_ParseLevelFile);

void BM_ValidateShippedLevels(benchmark::State& state) {
    for (auto _ : state) {
        const DirReport report = validateDir(kMaps);
        if (report.failures()) state.SkipWithError("shipped levels do not validate");
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_ValidateShippedLevels)->Unit(benchmark::kMillisecond);

// One late level with the earlier levels of its class already made (the cost inside a full run).
void BM_GenerateLateLevel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LevelSeries earlier(kShippedSeed);
    for (int m = n - kClasses; m > kUnclassed; m -= kClasses) earlier.level(m);
    for (auto _ : state) {
        state.PauseTiming();
        LevelSeries series = earlier;
        state.ResumeTiming();
        benchmark::DoNotOptimize(series.level(n));
    }
}
BENCHMARK(BM_GenerateLateLevel)->Arg(400)->Arg(500)->Arg(650)->Unit(benchmark::kMillisecond);

}  // namespace
