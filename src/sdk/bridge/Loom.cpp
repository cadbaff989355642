/*
 * Moves work between threads. Callers push steps under a lock, and Update, hooked into the
 * engine's main-queue phase, takes out what is ready and runs it with no lock held. Delayed steps
 * count from the time stored by the latest Update. Workers are counted in _numThreads, which
 * together with _workersLock and _workersDone lets a caller wait for them to finish.
 */
#include "sdk/bridge/Loom.h"

#include <chrono>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

std::atomic<int> Loom::_numThreads{0};
std::atomic<bool> Loom::_initialized{false};

namespace {
void runGuarded(const std::function<void()>& action) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& e) {
        eng::Log::errorf("Loom: queued action failed: {}", e.what());
    } catch (...) {
        eng::Log::error("Loom: queued action failed");
    }
}
}  // namespace

Loom* Loom::Current() {
    Initialize();
    static Loom loom;
    return &loom;
}

void Loom::Initialize() {
    _initialized = true;
}

// Waits for a zero count before joining: a worker needs _workersLock to lower the count, so
// joining a busy one under the lock would deadlock.
Loom::~Loom() {
    std::unique_lock lock(_workersLock);
    _workersDone.wait(lock, [] { return _numThreads.load() == 0; });
    for (auto& w : _workers) w.join();
}

void Loom::SetClock(std::function<double()> clock) {
    Loom* l = Current();
    l->_clock = std::move(clock);
    // Refreshed at once, so a delay queued before the next Update is already measured on the new
    // clock.
    l->_frameTime = l->now();
}

double Loom::now() const {
    return _clock ? _clock() : eng::Time::time();
}

void Loom::QueueOnMainThread(std::function<void()> action, float time) {
    Loom* l = Current();
    if (time == 0.f) {
        std::lock_guard lock(l->_actionsLock);
        l->_actions.push_back(std::move(action));
    } else {
        // Within a frame the engine time stands still, so the frame's time is "now" on any thread.
        const double due = l->_frameTime.load() + static_cast<double>(time);
        std::lock_guard lock(l->_delayedLock);
        l->_delayed.push_back({due, std::move(action)});
    }
}

void Loom::Update() {
    const double t = now();
    _frameTime = t;
    {
        std::lock_guard lock(_actionsLock);
        _currentActions.clear();
        // Swapping lets the steps run unlocked, so a step may queue another; an immediate one then
        // waits for the next frame.
        _currentActions.swap(_actions);
    }
    for (const auto& a : _currentActions) runGuarded(a);
    _currentActions.clear();

    {
        std::lock_guard lock(_delayedLock);
        _currentDelayed.clear();
        // Compacts in place, keeping queue order. At t = 5 with due times 4, 7, 5, the first and
        // third run now and 7 stays.
        auto keep = _delayed.begin();
        for (auto it = _delayed.begin(); it != _delayed.end(); ++it) {
            if (it->Time <= t)
                _currentDelayed.push_back(std::move(*it));
            else
                *keep++ = std::move(*it);
        }
        _delayed.erase(keep, _delayed.end());
    }
    for (const auto& d : _currentDelayed) runGuarded(d.action);
    _currentDelayed.clear();
}

void Loom::RunAsync(std::function<void()> a) {
    Loom* l = Current();
    std::unique_lock lock(l->_workersLock);
    while (_numThreads.load() >= MaxThreads) {
        // Released while polling, since a finishing worker needs it to free its slot.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
    // With no worker busy, the finished ones are joined so that their handles do not pile up.
    if (++_numThreads == 1) {
        // These have already lowered the count under this lock, so the joins are short.
        for (auto& w : l->_workers) w.join();
        l->_workers.clear();
    }
    l->_workers.emplace_back([l, a = std::move(a)] {
        try {
            if (a) a();
        } catch (...) {
        }
        {
            std::lock_guard inner(l->_workersLock);
            --_numThreads;
        }
        l->_workersDone.notify_all();
    });
}

void Loom::WaitForWorkers() {
    Loom* l = Current();
    std::vector<std::thread> workers;
    {
        std::unique_lock lock(l->_workersLock);
        l->_workersDone.wait(lock, [] { return _numThreads.load() == 0; });
        workers.swap(l->_workers);
    }
    for (auto& w : workers) w.join();
}

void Loom::AttachTo(eng::Engine& engine) {
    static eng::Engine* attached = nullptr;
    static eng::Engine::HookId hook = 0;
    // A repeated call for the engine still current adds no second hook, which would run Update
    // twice a frame.
    if (attached == &engine && eng::Engine::current() == &engine) return;
    attached = &engine;
    hook = engine.addHook(eng::Phase::MainQueue, [] { Loom::Current()->Update(); });
    (void)hook;
}
