#pragma once
// The engine's routine runner: owns every started routine's frames, the waits and the Invoke
// timers. Game code uses Component::startRoutine / Invoke; this is the machinery beneath.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"

namespace eng {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` up to its first suspension. owner may be null (ownerless routine).
    RoutineHandle start(Routine routine, Component* owner);
    // Stops and frees the routine (once it suspends, when it is the one running).
    void stop(RoutineId id);
    bool running(RoutineId id) const;
    // Every routine of this owner.
    void stopOwned(Component* owner);
    // The owner is going away: stop its routines and drop its timers without touching it later.
    void ownerGone(Component* owner);
    std::size_t routineCount() const { return live_; }

    // ---- used by the awaiters
    void waitTime(RoutineId id, double seconds, bool unscaled);
    void waitFrame(RoutineId id, bool endOfFrame);
    void waitUntil(RoutineId id, std::function<bool()> pred);
    void waitRoutine(RoutineId waiter, RoutineId target);
    // Resume `id` at the next flush with `result` as the tween await's value.
    void wake(RoutineId id, bool result);
    void setCurrent_(RoutineId id, std::coroutine_handle<> h);
    // The innermost frame ended: returns what runs next (its parent or nothing).
    std::coroutine_handle<> frameEnded_(RoutineId id, std::coroutine_handle<> parent);
    void failed_(RoutineId id);

    // ---- timers
    // period < 0: once.
    void invoke(Component* owner, std::string_view name, std::function<void()> fn, double delay,
                double period);
    // name unset: every timer of the owner.
    void cancelInvoke(const Component* owner, std::optional<std::string_view> name);
    bool isInvoking(const Component* owner, std::optional<std::string_view> name) const;

    // ---- frame phases
    void runRoutinePhase();
    void runEndOfFrame();
    // Resumes the routines woken so far (tween completions, routines that ended).
    void flushWoken();
    // Frees every routine frame and timer.
    void clear();

private:
    struct State {
        std::uint32_t gen = 1;
        bool used = false;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
        bool failed = false;
        Routine::Handle top;
        std::coroutine_handle<> current;
        Component* owner = nullptr;
        std::vector<RoutineId> waiters;
    };
    struct Timed {
        RoutineId id;
        double at;
        std::int64_t frame;
        bool unscaled;
    };
    struct Framed {
        RoutineId id;
        std::int64_t frame;
    };
    struct Pred {
        RoutineId id;
        std::int64_t frame;
        std::function<bool()> pred;
    };
    struct Woken {
        RoutineId id;
        bool result;
    };
    struct Timer {
        Component* owner;
        std::string name;
        std::function<void()> fn;
        double at;
        double period;
        std::int64_t frame;
        bool dead = false;
    };

    State* get(RoutineId id);
    const State* get(RoutineId id) const;
    void resume(RoutineId id);
    void destroyState(std::uint32_t index);

    std::vector<State> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
    std::vector<Timed> timed_, timedSwap_;
    std::vector<Framed> nextFrame_, nextFrameSwap_;
    std::vector<RoutineId> endOfFrame_, endOfFrameSwap_;
    std::vector<Pred> preds_, predsSwap_;
    std::vector<Woken> woken_, wokenSwap_;
    std::vector<Timer> timers_;
    bool inTimers_ = false;
};

}  // namespace eng
