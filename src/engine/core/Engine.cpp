/*
 * Runs the frame loop: runFrames, advance and tick all end in runFrame, which steps phase_ through
 * the phases and runs the engine's work and the hooks of each. Components enter through the start
 * queue and move to the update list after Start; objects leave through the destroy queue. Passes
 * over these lists use a count taken at the start or a swapped-out batch, so callbacks can add
 * entries meanwhile. Removal from the update list leaves a null hole that is squeezed out later in
 * the frame.
 */
#include "engine/core/Engine.h"

#include <chrono>
#include <cmath>
#include <exception>

#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {
Engine* g_current = nullptr;

std::int64_t steadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// tweens_ is built from the routines_ pointer, so routines_ must stay declared before it: members
// are initialised in declaration order and destroyed in reverse.
Engine::Engine(ClockMode mode)
    : mode_(mode),
      scene_(this),
      routines_(std::make_unique<RoutineScheduler>()),
      tweens_(std::make_unique<TweenManager>(routines_.get())) {
    // Engines form a stack through outer_. The destructor makes this pointer current again, so
    // engines must go in reverse order of creation.
    outer_ = g_current;
    g_current = this;
    Time::reset_();
    DeviceClock::setVirtual(mode == ClockMode::Virtual);
}

Engine::~Engine() {
    // Components still reach the engine while they go: clear the scene first, as the current one.
    g_current = this;
    scene_.clear();
    tweens_->clear();
    routines_->clear();
    destroyQueue_.clear();
    startQueue_.clear();
    g_current = outer_;
}

Engine* Engine::current() {
    return g_current;
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n; ++i) runFrame(kFrameSeconds);
}

int Engine::advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return 0;
    // Rounds up: 0.02 s is 1.2 frames and runs 2. The small tolerance absorbs rounding error, so a
    // quotient of 3.0000001 gives 3 frames and not 4.
    int frames = static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-6));
    // A positive time smaller than the tolerance would otherwise come out as 0 frames.
    if (frames < 1) frames = 1;
    runFrames(frames);
    return frames;
}

void Engine::tick() {
    const std::int64_t now = steadyNs();
    // A negative lastTickNs_ means that no tick has happened yet, so there is no interval to
    // measure.
    double dt = lastTickNs_ < 0 ? kFrameSeconds : static_cast<double>(now - lastTickNs_) * 1e-9;
    lastTickNs_ = now;
    // After a stall of 2 s, for example, the frame still advances by only 1/3 s with the default
    // cap.
    if (dt > maxDelta_) dt = maxDelta_;
    runFrame(dt);
}

void Engine::runFrame(double unscaledDt) {
    // Reached when a callback calls runFrame, advance or tick; a nested frame would overwrite
    // phase_ and run the update list inside itself.
    if (inFrame()) {
        Log::error("Engine::runFrame: a frame is already running; call it from the main loop only");
        return;
    }
    Time::beginFrame_(unscaledDt);

    phase_ = Phase::Input;
    runHooks(Phase::Input);

    phase_ = Phase::Update;
    runStarts();
    runUpdates(false);
    runHooks(Phase::Update);

    phase_ = Phase::Routines;
    routines_->runRoutinePhase();
    runHooks(Phase::Routines);

    phase_ = Phase::Tweens;
    tweens_->update(Time::deltaTime(), Time::unscaledDeltaTime());
    routines_->flushWoken();
    runHooks(Phase::Tweens);

    phase_ = Phase::MainQueue;
    runHooks(Phase::MainQueue);

    phase_ = Phase::LateUpdate;
    runUpdates(true);
    runHooks(Phase::LateUpdate);

    phase_ = Phase::Destroy;
    runDestroys();
    runHooks(Phase::Destroy);
    // Compacting moves components to other slots, so it must wait until both update passes of the
    // frame are over.
    compactUpdates();

    phase_ = Phase::Render;
    runHooks(Phase::Render);

    phase_ = Phase::EndOfFrame;
    routines_->runEndOfFrame();
    runHooks(Phase::EndOfFrame);

    // Hooks removed during the frame go now.
    std::erase_if(hooks_, [](const auto& h) { return h->removed; });
    phase_ = Phase::Idle;
}

Engine::HookId Engine::addHook(Phase phase, std::function<void()> fn) {
    const HookId id = nextHook_++;
    hooks_.push_back(std::make_unique<Hook>(Hook{id, phase, std::move(fn)}));
    return id;
}

void Engine::removeHook(HookId id) {
    for (auto& h : hooks_)
        if (h->id == id) h->removed = true;
    // During a frame the hook is only marked, because it may be removing itself and erasing it
    // would destroy the function that is still running.
    if (!inFrame()) std::erase_if(hooks_, [](const auto& h) { return h->removed; });
}

void Engine::runHooks(Phase phase) {
    // Hooks added while running wait for the next frame.
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Hook* h = hooks_[i].get();
        if (h->phase != phase || h->removed || !h->fn) continue;
        try {
            h->fn();
        } catch (const std::exception& e) {
            Log::errorf("Engine: frame hook failed: {}", e.what());
        } catch (...) {
            Log::error("Engine: frame hook failed");
        }
    }
}

void Engine::queueStart_(Component* c) {
    // A component switched off and on several times before its Start is thus queued once.
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
}

void Engine::registerUpdate_(Component* c) {
    if (c->updateSlot_ >= 0) return;
    // The component remembers its own index, so unregisterUpdate_ needs no search.
    c->updateSlot_ = static_cast<int>(updates_.size());
    updates_.push_back(c);
}

void Engine::unregisterUpdate_(Component* c) {
    if (c->updateSlot_ < 0) return;
    // Emptied, not erased: erasing would shift the later entries under a running pass and make
    // their stored slots wrong.
    updates_[static_cast<std::size_t>(c->updateSlot_)] = nullptr;
    c->updateSlot_ = -1;
    updatesHaveHoles_ = true;
}

// Closes the holes and keeps the order: [A, null, B] becomes [A, B], with B's slot changed from 2
// to 1.
void Engine::compactUpdates() {
    if (!updatesHaveHoles_) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < updates_.size(); ++r) {
        if (Component* c = updates_[r]) {
            c->updateSlot_ = static_cast<int>(w);
            updates_[w++] = c;
        }
    }
    updates_.resize(w);
    updatesHaveHoles_ = false;
}

void Engine::runStarts() {
    if (startQueue_.empty()) return;
    std::vector<Ref<Component>> batch;
    // Components queued by a Start in this batch go into the emptied queue and wait for the next
    // frame.
    batch.swap(startQueue_);
    for (auto& ref : batch)
        if (Component* c = ref.get()) c->runStart_();
}

void Engine::runUpdates(bool late) {
    // Components registered during the pass are appended and wait for the next frame.
    const std::size_t n = updates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Read afresh at each step: a component disabled or destroyed earlier in the pass has left
        // null here and is skipped.
        Component* c = updates_[i];
        if (!c) continue;
        try {
            if (late)
                c->LateUpdate();
            else
                c->Update();
        } catch (const std::exception& e) {
            Log::errorf("{}.{}: {}", c->typeName(), late ? "LateUpdate" : "Update", e.what());
        } catch (...) {
            Log::errorf("{}.{}: unknown exception", c->typeName(), late ? "LateUpdate" : "Update");
        }
    }
}

void Engine::queueDestroy_(Object* obj) {
    destroyQueue_.emplace_back(obj);
}

// Objects that went with their parent in the meantime read as null and are skipped. The limit of
// 16 rounds keeps OnDestroy calls that go on queueing objects from holding up the frame; what is
// left stays queued for the next one.
void Engine::runDestroys() {
    // Destroy() called from OnDestroy lands in the queue again and still goes this frame.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& ref : batch)
            if (Object* o = ref.get()) DestroyImmediate(o);
    }
}

namespace {
// An inactive node ends the descent for its whole subtree. Disabled components are included, since
// the test is awoken() and not enabled().
void collectAwake(Node* n, std::vector<Ref<Component>>& out) {
    if (!n->activeInHierarchy()) return;
    for (std::size_t i = 0; i < n->componentCount(); ++i)
        if (Component* c = n->component(i); c->awoken()) out.emplace_back(c);
    for (std::size_t i = 0; i < n->childCount(); ++i) collectAwake(n->child(i), out);
}
}  // namespace

void Engine::applicationPause(bool paused) {
    // Gathered before the first call, so callbacks can change the node tree without disturbing the
    // walk.
    std::vector<Ref<Component>> comps;
    for (auto& r : scene_.roots()) collectAwake(r.get(), comps);
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        try {
            c->OnApplicationPause(paused);
        } catch (const std::exception& e) {
            Log::errorf("{}.OnApplicationPause: {}", c->typeName(), e.what());
        }
    }
}

void Engine::applicationQuit() {
    std::vector<Ref<Component>> comps;
    for (auto& r : scene_.roots()) collectAwake(r.get(), comps);
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        try {
            c->OnApplicationQuit();
        } catch (const std::exception& e) {
            Log::errorf("{}.OnApplicationQuit: {}", c->typeName(), e.what());
        }
    }
}

RoutineHandle Engine::startRoutine(Routine routine) {
    return routines_->start(std::move(routine), nullptr);
}

void Engine::stopRoutine(const RoutineHandle& handle) {
    routines_->stop(handle.id());
}

}  // namespace eng
