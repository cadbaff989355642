#pragma once
// The main-thread queue. Native callbacks arrive on native threads; they queue a step here and
// the frame loop runs the queued steps on the main thread, once per frame (Update). Two queues,
// each behind its own lock: immediate steps, and delayed steps due at an engine time. A step
// that throws is logged and the others still run. RunAsync runs work on at most eight workers.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {
class Engine;
}

class Loom {
public:
    static constexpr int MaxThreads = 8;

    struct DelayedQueueItem {
        double Time = 0;  // engine time in seconds when the step becomes due
        std::function<void()> action;
    };

    // The queue (created on first use; create it on the main thread during start-up).
    static Loom* Current();
    static void Initialize();

    static void QueueOnMainThread(std::function<void()> action) { QueueOnMainThread(std::move(action), 0.f); }
    static void QueueOnMainThread(std::function<void()> action, float time);
    // Runs `a` on a worker (waits while eight are busy); an exception it throws is swallowed.
    static void RunAsync(std::function<void()> a);
    // Waits until every worker started by RunAsync has finished (shutdown and tests).
    static void WaitForWorkers();

    // The clock (seconds) the delayed steps are measured on: the engine time unless set (tests).
    static void SetClock(std::function<double()> clock);

    // One frame: reads the engine time, runs the due steps. Main thread only.
    void Update();
    // Drains the queue in the engine's main-queue phase of every frame (once per engine).
    static void AttachTo(eng::Engine& engine);

    static int NumThreads() { return _numThreads.load(); }

    ~Loom();

private:
    Loom() = default;
    double now() const;

    static std::atomic<int> _numThreads;
    static std::atomic<bool> _initialized;

    std::mutex _actionsLock;
    std::vector<std::function<void()>> _actions;
    std::vector<std::function<void()>> _currentActions;
    std::mutex _delayedLock;
    std::vector<DelayedQueueItem> _delayed;
    std::vector<DelayedQueueItem> _currentDelayed;

    std::function<double()> _clock;
    std::atomic<double> _frameTime{0};  // engine time of the current frame, readable off-thread

    std::mutex _workersLock;
    std::condition_variable _workersDone;
    std::vector<std::thread> _workers;
};
