// Draining 1,000 queued actions from the main-thread queue in one frame.
#include <benchmark/benchmark.h>

#include "sdk/bridge/Loom.h"

namespace {

void BM_LoomDrain1000(benchmark::State& state) {
    double now = 0;
    // Time stands still for the queue until the loop advances now.
    Loom::SetClock([&] { return now; });
    int sink = 0;
    for (auto _ : state) {
        // Filling the queue is left out of the timing, so only the Update() call and the clock
        // step count.
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i) Loom::QueueOnMainThread([&sink] { ++sink; });
        state.ResumeTiming();
        now += 1.0 / 60;
        Loom::Current()->Update();
    }
    benchmark::DoNotOptimize(sink);
    // Each pass drains 1000 actions, which lets the report show actions per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoomDrain1000)->Unit(benchmark::kMicrosecond);

void BM_LoomQueueAndDrain1000(benchmark::State& state) {
    double now = 0;
    Loom::SetClock([&] { return now; });
    int sink = 0;
    for (auto _ : state) {
        // Queuing is timed here, so the gap to the drain-only result is roughly its cost.
        for (int i = 0; i < 1000; ++i) Loom::QueueOnMainThread([&sink] { ++sink; });
        now += 1.0 / 60;
        Loom::Current()->Update();
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_LoomQueueAndDrain1000)->Unit(benchmark::kMicrosecond);

}  // namespace
