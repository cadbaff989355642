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

// The first board of a late level's stream: nearly all of a full run's cost, spread over the cores.
void BM_GenerateLateLevel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(generateLevel(kShippedSeed, n));
}
BENCHMARK(BM_GenerateLateLevel)->Arg(401)->Arg(501)->Arg(649)->Unit(benchmark::kMillisecond);

}  // namespace
