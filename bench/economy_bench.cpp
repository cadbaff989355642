// Costs of the amount texts and reward arithmetic that screens run every frame while counting.

#include <benchmark/benchmark.h>

#include "common/NumberFormat.h"
#include "economy/Data60.h"
#include "engine/prefs/Prefs.h"
#include "orders/OrderMath.h"

namespace {

void BM_FormatAmountOptionalDecimals(benchmark::State& state) {
    float v = 9876.54321f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op::FormatNumber(v, "0.###"));
        // Near 9876 neighbouring floats are 2^-10 (about 0.000977) apart, so adding 0.001 moves v
        // by exactly one step and each pass formats a new number.
        v += 0.001f;
    }
}
BENCHMARK(BM_FormatAmountOptionalDecimals);

void BM_FormatAmountSevenDecimals(benchmark::State& state) {
    // The first nonzero digit falls in the seventh decimal place, the last one this pattern can
    // show.
    float v = 0.00000049f;
    for (auto _ : state) benchmark::DoNotOptimize(op::FormatNumber(v, "0.0000000"));
}
BENCHMARK(BM_FormatAmountSevenDecimals);

void BM_FloatText(benchmark::State& state) {
    float v = 12.3456f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op::FloatText(v));
        v += 0.01f;
    }
}
BENCHMARK(BM_FloatText);

void BM_LevelReward(benchmark::State& state) {
    // The in-memory store must be open before the balance is set, and stays open until the loop
    // ends.
    eng::Prefs::openInMemory();
    eng::Prefs::SetFloat("MoneyCount", 9000.f);
    Data60 data;
    data.levelIndexSource = [] { return 5; };
    for (auto _ : state) benchmark::DoNotOptimize(data.OutputDollars(false, false));
    eng::Prefs::close();
}
BENCHMARK(BM_LevelReward);

void BM_QueuePosition(benchmark::State& state) {
    OrderItem60 o;
    o.cashOutTimer = 1'700'000'000'000;
    o.progressingRanking = 9500;
    std::int64_t now = o.cashOutTimer;
    // Returning the first argument takes chance out of the draw, so runs are repeatable.
    auto draw = [](int a, int) { return a; };
    for (auto _ : state) {
        benchmark::DoNotOptimize(order::RankingAt(o, now, draw).shown);
        // Pass n asks for the position n * 60000 after cashOutTimer, starting from zero elapsed.
        now += 60000;
    }
}
BENCHMARK(BM_QueuePosition);

}  // namespace
