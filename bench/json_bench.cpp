// Reading the 650 shipped level texts (held in memory) into level records, against bare
// nlohmann::json parsing the same texts into documents, in the same run: the ratio of the two
// is what counts on a busy machine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/LevelDataMsg.h"
#include "game/level/LevelValidator.h"

namespace {

const std::vector<std::string>& levelTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        const auto maps = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map";
        for (int n = 1; n <= 650; ++n)
            if (auto text = op::level::readText(maps / ("level" + std::to_string(n) + ".json")))
                t.push_back(*text);
        return t;
    }();
    return texts;
}

void counters(benchmark::State& state) {
    const auto n = static_cast<double>(levelTexts().size());
    state.counters["files"] = n;
    state.counters["us_per_file"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LevelTexts_IntoRecords(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : levelTexts()) {
            LevelDataMsg msg;
            benchmark::DoNotOptimize(eng::json::parse(text, msg));
            benchmark::DoNotOptimize(msg);
        }
    counters(state);
}

template <class Document>
void BM_LevelTexts_BareDocuments(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : levelTexts()) benchmark::DoNotOptimize(Document::parse(text));
    counters(state);
}

}  // namespace

BENCHMARK(BM_LevelTexts_IntoRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_LevelTexts_BareDocuments, nlohmann::json)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_LevelTexts_BareDocuments, nlohmann::ordered_json)->Unit(benchmark::kMicrosecond);
