// Cost of one tween step per active tween: our runner against tweeny on the same ease.
// Both animate a float with OutQuad over a long duration and hand the value to a sink.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

// Compares the time to advance n running float tweens in the engine's runner and in tweeny, both
// using a quadratic ease-out. Each benchmark creates its tweens before the timed loop and writes
// their values into a vector that DoNotOptimize keeps observable. Only the stepping is measured.
void BM_TweenStep_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    eng::Engine engine;
    std::vector<float> sink(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The lambdas keep this address, so sink is sized up front and must not be resized
        // afterwards.
        float* out = &sink[static_cast<std::size_t>(i)];
        eng::tween::to([out] { return *out; }, [out](float v) { *out = v; }, 1.f, 1e6f)
            .setEase(eng::Ease::OutQuad);
    }
    auto& runner = engine.tweens();
    runner.update(0, 0);  // start them
    for (auto _ : state) {
        runner.update(1.f / 60, 1.f / 60);
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Iterations times n over the elapsed time, inverted: 1000 tweens stepped in 5 microseconds
    // give 5e-9 seconds each.
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TweenStep_Tweeny(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> sink(static_cast<std::size_t>(n));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.f).to(1.f).during(1000000000).via(tweeny::easing::quadraticOut));
    // At 16 per step, the 1000000000 duration lasts 62.5 million iterations, so shorter runs never
    // reach the end.
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            sink[static_cast<std::size_t>(i)] = tweens[static_cast<std::size_t>(i)].step(16);
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TweenStep_Ours)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TweenStep_Tweeny)->Arg(100)->Arg(1000)->Arg(10000);
