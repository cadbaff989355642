#pragma once
// Routines: C++20 coroutines run by the engine's frame loop, owned by a component.
//
//   eng::Routine Blink(Node* n) {
//       for (int i = 0; i < 3; ++i) { n->setActive(!n->activeSelf()); co_await eng::wait(0.2); }
//   }
//   startRoutine(Blink(node()));
//
// A routine runs synchronously up to its first co_await when started. Every wait resumes in
// a later frame than the one it was issued in (never in the middle of the step that asked).
// A routine whose owner is destroyed or deactivated never resumes; its frame is freed at once
// (or, when it stops itself, as soon as it suspends). An exception escaping a routine is logged
// as an error and ends that routine only.
//
// Awaitables: wait(s) (scaled time), wait_unscaled(s), next_frame(), end_of_frame() (after the
// frame has rendered), wait_until(pred), another Routine (runs inline as a sub-routine), a
// RoutineHandle (waits until that routine ends), and a tween (see tween/Tween.h).

#include <coroutine>
#include <cstdint>
#include <functional>

namespace eng {

class RoutineScheduler;

struct RoutineId {
    std::uint32_t index = 0;
    std::uint32_t gen = 0;  // 0 = no routine
    bool operator==(const RoutineId&) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* sched = nullptr;
        RoutineId id;
        std::coroutine_handle<> parent;  // set while running as a sub-routine
        bool awaitResult = false;        // what the last tween await yields

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }

    // co_await a Routine: runs it inline; the caller continues when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Names a started routine. Copyable; reads as not running once the routine ended or stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineScheduler* sched, RoutineId id) : sched_(sched), id_(id) {}

    bool running() const;
    explicit operator bool() const { return running(); }
    RoutineId id() const { return id_; }

    // co_await handle: resumes once that routine has ended (at once if it already has).
    bool await_ready() const { return !running(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    RoutineScheduler* sched_ = nullptr;
    RoutineId id_;
};

struct WaitSeconds {
    double seconds = 0;
    bool unscaled = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool endOfFrame = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }  // checked from the next frame on
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Scaled game time (Time::deltaTime), counted from the frame after the call.
inline WaitSeconds wait(double seconds) {
    return {seconds, false};
}
// Unscaled time: ignores Time::timeScale.
inline WaitSeconds wait_unscaled(double seconds) {
    return {seconds, true};
}
// The routine phase of the next frame.
inline WaitFrame next_frame() {
    return {false};
}
// After this frame's render (or the next frame's when already there).
inline WaitFrame end_of_frame() {
    return {true};
}
// Checked once per frame in the routine phase, from the next frame on.
inline WaitUntil wait_until(std::function<bool()> pred) {
    return {std::move(pred)};
}
inline WaitUntil wait_while(std::function<bool()> pred) {
    return {[p = std::move(pred)] { return !p(); }};
}

}  // namespace eng
