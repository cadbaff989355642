// The main-thread queue and its worker threads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "sdk/BridgeFixture.h"

namespace {

// Queues steps from the main thread and from workers and checks in which frame they run. frame()
// moves time on by the given seconds and runs what is due; a step that throws is logged and does
// not stop the ones behind it.
TEST_F(Bridge, LoomRunsDelayedStepsWhenDueAndSurvivesAThrowingStep) {
    std::vector<int> ran;
    Loom::QueueOnMainThread([&] { ran.push_back(1); }, 0.5f);
    Loom::QueueOnMainThread([] { throw std::runtime_error("boom"); });
    Loom::QueueOnMainThread([&] { ran.push_back(2); });
    frame(0.25);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_TRUE(loggedPrefix("Loom: queued action failed: boom"));
    // 0.25 + 0.2499 = 0.4999 s, just short of the 0.5 s delay; the next 0.0001 s makes the step
    // due.
    frame(0.2499);
    EXPECT_EQ(ran, std::vector<int>{2});
    frame(0.0001);
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));

    // A step queued while the steps run waits for the next frame.
    Loom::QueueOnMainThread([&] { Loom::QueueOnMainThread([&] { ran.push_back(3); }); });
    frame();
    EXPECT_EQ(ran.size(), 2u);
    frame();
    EXPECT_EQ(ran.back(), 3);
}

TEST_F(Bridge, LoomQueuesFromManyThreadsAndCapsWorkers) {
    std::atomic<int> busy{0}, peak{0}, done{0};
    for (int i = 0; i < 20; ++i) {
        Loom::RunAsync([&] {
            const int b = ++busy;
            int p = peak.load();
            // Raises peak to b unless another worker has stored more. A failed exchange puts the
            // current value into p, so the comparison is made again with it.
            while (b > p && !peak.compare_exchange_weak(p, b)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --busy;
            Loom::QueueOnMainThread([&] { ++done; });
        });
    }
    // The workers use this test's local counters, and their last steps must be queued before
    // frame() runs them.
    Loom::WaitForWorkers();
    EXPECT_LE(peak.load(), Loom::MaxThreads);
    frame();
    EXPECT_EQ(done.load(), 20);
}

}  // namespace
