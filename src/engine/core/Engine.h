#pragma once
// Engine: owns the scene and runs the frame loop. One engine at a time (Engine::current()).
//
// A frame runs these phases in order:
//   Input       hooks (the event system delivers pointer events)
//   Update      pending Start calls, then Update of every active, enabled component
//   Routines    routine waits and Invoke timers that are due
//   Tweens      the tween runner
//   MainQueue   hooks (work queued from other threads)
//   LateUpdate  LateUpdate of every active, enabled component
//   Destroy     objects passed to Destroy() during the frame go
//   Render      hooks (the renderer draws)
//   EndOfFrame  routines waiting for end_of_frame()
// Hooks registered for a phase run after the engine's own work of that phase, in the order
// they were added. Work queued during a phase (components added, tweens created in a
// callback, waits) is picked up in the next frame, never in the middle of an iteration.
//
// Clocks: Virtual (default) advances only through runFrames / advance, in frames of exactly
// 1/60 s; Real measures the time between tick() calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"

namespace eng {

class RoutineScheduler;
class TweenManager;

enum class Phase {
    Idle,
    Input,
    Update,
    Routines,
    Tweens,
    MainQueue,
    LateUpdate,
    Destroy,
    Render,
    EndOfFrame
};
enum class ClockMode { Virtual, Real };

class Engine {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    using HookId = std::uint64_t;

    explicit Engine(ClockMode mode = ClockMode::Virtual);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine, or null. Engines nest: a newer one is current until it goes, then
    // the one before it is again (Time is shared and restarts with each new engine).
    static Engine* current();

    ClockMode clockMode() const { return mode_; }
    Scene& scene() { return scene_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }

    // Virtual clock: n frames of 1/60 s.
    void runFrames(int n);
    // Virtual clock: as many whole frames as cover `seconds` (at least one when > 0).
    // Returns the number of frames run.
    int advance(double seconds);
    // Real clock: one frame with the unscaled time since the previous tick (capped by
    // maxDeltaTime; the first tick counts one virtual frame).
    void tick();
    // One frame of the given unscaled length, whatever the clock mode.
    void runFrame(double unscaledDt);
    void setMaxDeltaTime(double seconds) { maxDelta_ = seconds; }

    HookId addHook(Phase phase, std::function<void()> fn);
    void removeHook(HookId id);

    // Broadcast to every awake component on an active node.
    void applicationPause(bool paused);
    void applicationQuit();

    // A routine owned by no component: it ends only by itself, by stopRoutine or with the engine.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);

    Phase phase() const { return phase_; }
    bool inFrame() const { return phase_ != Phase::Idle; }

    // ---- used by Node / Component (not for game code)
    void queueStart_(Component* c);
    void queueDestroy_(Object* obj);
    void registerUpdate_(Component* c);
    void unregisterUpdate_(Component* c);

private:
    struct Hook {
        HookId id;
        Phase phase;
        std::function<void()> fn;
        bool removed = false;
    };
    void runHooks(Phase phase);
    void runStarts();
    void runUpdates(bool late);
    void runDestroys();
    void compactUpdates();

    ClockMode mode_;
    Engine* outer_ = nullptr;
    Phase phase_ = Phase::Idle;
    double maxDelta_ = 1.0 / 3.0;
    std::int64_t lastTickNs_ = -1;
    Scene scene_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<std::unique_ptr<Hook>> hooks_;  // stable: a hook may add or remove hooks
    HookId nextHook_ = 1;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Component*> updates_;
    bool updatesHaveHoles_ = false;
    std::vector<Ref<Object>> destroyQueue_;
};

}  // namespace eng
