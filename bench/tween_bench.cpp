// Cost of one tween step per active tween: our runner against tweeny on the same ease. Both
// animate a float over a long duration and hand the value to a sink, the tweens spread evenly
// over their progress (an ease may return early at its ends, as tweeny's elastic does below
// 0.00001); the pairs share a name (Ours/<ease>/n, Tweeny/<ease>/n), so each ease is read as a
// ratio within one run.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

// Where tween i of n stands when timing starts: evenly over (0, 1).
float progressOf(int i, int n) {
    return (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
}

void perTween(benchmark::State& state, int n) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Ours(benchmark::State& state, eng::Ease ease) {
    const int n = static_cast<int>(state.range(0));
    eng::Engine engine;
    std::vector<float> sink(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float* out = &sink[static_cast<std::size_t>(i)];
        // After the first update of 1e6 s this one stands at its progress.
        eng::tween::to([out] { return *out; }, [out](float v) { *out = v; }, 1.f, 1e6f / progressOf(i, n))
            .setEase(ease);
    }
    auto& runner = engine.tweens();
    runner.update(0, 0);  // start them
    runner.update(1e6f, 1e6f);
    for (auto _ : state) {
        runner.update(1.f / 60, 1.f / 60);
        benchmark::DoNotOptimize(sink.data());
    }
    perTween(state, n);
}

template <class Easing>
void BM_Tweeny(benchmark::State& state, Easing easing) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> sink(static_cast<std::size_t>(n));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // tweeny keeps durations in 16 bits: a minute at most, which steps of 16 ms would finish
        // within the run. Steps of a tiny fraction keep each tween where it stands, as ours do.
        tweens.push_back(tweeny::from(0.f).to(1.f).during(60000).via(easing));
        tweens.back().seek(progressOf(i, n), true);
    }
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            sink[static_cast<std::size_t>(i)] = tweens[static_cast<std::size_t>(i)].step(1e-9f);
        benchmark::DoNotOptimize(sink.data());
    }
    perTween(state, n);
}

}  // namespace

#define TWEEN_PAIR(name, ours, theirs)                                                  \
    BENCHMARK_CAPTURE(BM_Ours, name, eng::Ease::ours)->Arg(100)->Arg(1000)->Arg(10000); \
    BENCHMARK_CAPTURE(BM_Tweeny, name, tweeny::easing::theirs)->Arg(100)->Arg(1000)->Arg(10000)

TWEEN_PAIR(out_quad, OutQuad, quadraticOut);
TWEEN_PAIR(linear, Linear, linear);
TWEEN_PAIR(out_back, OutBack, backOut);
TWEEN_PAIR(out_bounce, OutBounce, bounceOut);
TWEEN_PAIR(out_elastic, OutElastic, elasticOut);
