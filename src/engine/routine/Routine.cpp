/*
 * Ties coroutine frames to the scheduler. A Routine owns its frame until released; awaiting one
 * hands the parent's scheduler and id to the child and switches straight into it, and the final
 * awaiter asks the scheduler what runs next. The wait awaiters only register that id, and a later
 * phase resumes it.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace eng {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& pp = parent.promise();
    auto& cp = h_.promise();
    cp.sched = pp.sched;
    cp.id = pp.id;
    cp.parent = parent;
    // A wait inside the child must later resume the child, not the parent.
    if (cp.sched) cp.sched->setCurrent_(cp.id, h_);
    return h_;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // Without a scheduler a child returns directly to its parent.
    if (!p.sched) return p.parent ? p.parent : std::noop_coroutine();
    return p.sched->frameEnded_(p.id, p.parent);
}

void Routine::promise_type::unhandled_exception() {
    if (sched) sched->failed_(id);
}

bool RoutineHandle::running() const {
    return sched_ && sched_->running(id_);
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    if (p.sched) p.sched->waitRoutine(p.id, id_);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    if (p.sched) p.sched->waitTime(p.id, seconds, unscaled);
}

void WaitFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    if (p.sched) p.sched->waitFrame(p.id, endOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    if (p.sched) p.sched->waitUntil(p.id, std::move(pred));
}

}  // namespace eng
