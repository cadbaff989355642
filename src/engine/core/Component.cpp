/*
 * Drives a component through its lifecycle calls and passes its routines and timers on to the
 * current engine. activate_ runs Awake and OnEnable, then queues Start or, if Start has already
 * run, puts the component straight back on the update list. runStart_ later runs Start and
 * registers for updates; deactivate_ and destroyCalls_ take the component off again. Callbacks may
 * destroy the component, so these steps hold a Ref to it and stop once that reads null.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace eng {

namespace {
// Runs one lifecycle call; an exception is logged and swallowed so the frame goes on.
template <class F>
void guarded(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::errorf("{}.{}: {}", c->typeName(), what, e.what());
    } catch (...) {
        Log::errorf("{}.{}: unknown exception", c->typeName(), what);
    }
}
}  // namespace

// The engine's update list holds raw pointers, so a slot still in use must be emptied before the
// memory goes.
Component::~Component() {
    if (Engine* e = Engine::current()) {
        if (updateSlot_ >= 0) e->unregisterUpdate_(this);
        e->routines().ownerGone(this);
    }
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored even when nothing can run yet; activate_ reads it once the node becomes
    // active.
    if (!node_ || !node_->inScene() || !node_->activeInHierarchy() || destroying_) return;
    if (enabled)
        activate_();
    else
        deactivate_(false);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->inScene() && node_->activeInHierarchy();
}

std::unique_ptr<Component> Component::clone() const {
    return cloner_ ? cloner_(*this) : nullptr;
}

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled name comes in a malloc'd buffer, hence std::free below, which accepts null. If
    // demangling fails the raw name is returned.
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    return out;
}

void Component::activate_() {
    Ref<Component> self(this);
    if (!awoken_) {
        // Set before the call, so an activation triggered from inside Awake does not run it a
        // second time.
        awoken_ = true;
        guarded(this, "Awake", [&] { Awake(); });
        if (!self || !node_->activeInHierarchy() || destroying_) return;
    }
    // enabled_ is read after Awake: a component that disables itself there gets no OnEnable.
    if (enabled_ && !live_) {
        live_ = true;
        guarded(this, "OnEnable", [&] { OnEnable(); });
        if (!self || destroying_) return;
    }
    // False for a disabled component, and also when OnEnable itself switched the component off
    // again.
    if (!live_) return;
    Engine* e = Engine::current();
    if (!e) return;
    if (started_)
        e->registerUpdate_(this);
    else
        e->queueStart_(this);
}

void Component::deactivate_(bool nodeInactive) {
    Ref<Component> self(this);
    if (live_) {
        // Cleared before OnDisable so that a nested deactivation finds nothing left to do.
        live_ = false;
        if (Engine* e = Engine::current()) e->unregisterUpdate_(this);
        guarded(this, "OnDisable", [&] { OnDisable(); });
        if (!self) return;
    }
    if (nodeInactive) stopAllRoutines();
}

void Component::destroyCalls_() {
    Ref<Component> self(this);
    // Set ahead of the callbacks: from here on setEnabled only stores its flag and startRoutine
    // refuses.
    destroying_ = true;
    if (live_) {
        live_ = false;
        if (Engine* e = Engine::current()) e->unregisterUpdate_(this);
        guarded(this, "OnDisable", [&] { OnDisable(); });
        if (!self) return;
    }
    stopAllRoutines();
    if (awoken_) guarded(this, "OnDestroy", [&] { OnDestroy(); });
}

void Component::runStart_() {
    // Cleared even if Start is skipped below, so a component disabled while waiting can be queued
    // again by its next activation.
    startQueued_ = false;
    if (started_ || !live_ || destroying_) return;
    Ref<Component> self(this);
    started_ = true;
    guarded(this, "Start", [&] { Start(); });
    if (!self || !live_) return;
    if (Engine* e = Engine::current()) e->registerUpdate_(this);
}

// ---- routines and timers

RoutineHandle Component::startRoutine(Routine routine) {
    Engine* e = Engine::current();
    if (!e) {
        Log::error("startRoutine: no engine is running");
        return {};
    }
    if (!node_ || !node_->inScene() || !node_->activeInHierarchy() || destroying_) {
        Log::warningf("startRoutine: {} on '{}' is not active; the routine does not start", typeName(),
                      node_ ? node_->name() : std::string("?"));
        return {};
    }
    return e->routines().start(std::move(routine), this);
}

void Component::stopRoutine(const RoutineHandle& handle) {
    if (Engine* e = Engine::current()) {
        // Only ids in this component's own list are stopped; a handle to another owner's routine
        // is ignored.
        for (auto& id : routines_)
            if (id == handle.id()) {
                e->routines().stop(id);
                return;
            }
    }
}

void Component::stopAllRoutines() {
    if (Engine* e = Engine::current()) e->routines().stopOwned(this);
}

void Component::Invoke(std::string_view name, std::function<void()> fn, float delay) {
    // The period -1 marks a single call, which is why InvokeRepeating raises negative periods to
    // 0.
    if (Engine* e = Engine::current()) e->routines().invoke(this, name, std::move(fn), delay, -1);
}

void Component::InvokeRepeating(std::string_view name, std::function<void()> fn, float delay, float period) {
    if (Engine* e = Engine::current())
        e->routines().invoke(this, name, std::move(fn), delay, period < 0 ? 0 : period);
}

void Component::CancelInvoke() {
    // nullopt matches timers of any name, whereas an empty name stands for the unnamed ones.
    if (Engine* e = Engine::current()) e->routines().cancelInvoke(this, std::nullopt);
}

void Component::CancelInvoke(std::string_view name) {
    if (Engine* e = Engine::current()) e->routines().cancelInvoke(this, name);
}

bool Component::IsInvoking() const {
    Engine* e = Engine::current();
    return e && e->routines().isInvoking(this, std::nullopt);
}

bool Component::IsInvoking(std::string_view name) const {
    Engine* e = Engine::current();
    return e && e->routines().isInvoking(this, name);
}

}  // namespace eng
