/*
 * Keeps started routines in slots and resumes them when their waits are over. start() runs a
 * routine to its first suspension; the awaiters put its id into a wait list, and a phase or
 * flushWoken() later passes that id to resume(). Ids left behind by freed routines are ignored,
 * since get() rejects an outdated generation. Time::beginFrame_() has to run before
 * runRoutinePhase(), because waits stamped with the current frame are held back.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace eng {

namespace {
// Waits compare against accumulated frame time; this absorbs the rounding of 1/60 s steps.
constexpr double kTimeEps = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    clear();
}

// An id matches only while its slot is in use with the same generation: once {3, 1} is freed, slot
// 3 moves to generation 2 and the old id yields null. The pointer holds only until slots_ grows,
// which start() can cause.
RoutineScheduler::State* RoutineScheduler::get(RoutineId id) {
    if (id.gen == 0 || id.index >= slots_.size()) return nullptr;
    State& s = slots_[id.index];
    return s.used && s.gen == id.gen ? &s : nullptr;
}

const RoutineScheduler::State* RoutineScheduler::get(RoutineId id) const {
    return const_cast<RoutineScheduler*>(this)->get(id);
}

bool RoutineScheduler::running(RoutineId id) const {
    const State* s = get(id);
    return s && !s->finished && !s->failed && !s->stopRequested;
}

RoutineHandle RoutineScheduler::start(Routine routine, Component* owner) {
    auto h = routine.release();
    if (!h) return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    State& s = slots_[index];
    s.used = true;
    s.running = s.stopRequested = s.finished = s.failed = false;
    s.top = h;
    s.current = h;
    s.owner = owner;
    s.waiters.clear();
    const RoutineId id{index, s.gen};
    // The awaiters read both from the promise, so they must be set before the first resume.
    h.promise().sched = this;
    h.promise().id = id;
    ++live_;
    if (owner) owner->routines_.push_back(id);
    // If the owner is inactive or outside the scene, the routine is freed here before its first
    // statement runs.
    resume(id);
    return RoutineHandle(this, id);
}

void RoutineScheduler::resume(RoutineId id) {
    State* s = get(id);
    if (!s || s->running) return;
    if (s->stopRequested || s->finished || s->failed) {
        destroyState(id.index);
        return;
    }
    if (s->owner) {
        Node* n = s->owner->node();
        if (!n || !n->activeInHierarchy() || !n->inScene()) {
            destroyState(id.index);
            return;
        }
    }
    s->running = true;
    auto h = s->current;
    h.resume();
    // The slot vector may have grown while the routine ran.
    s = &slots_[id.index];
    s->running = false;
    if (s->finished || s->failed || s->stopRequested) destroyState(id.index);
}

// The slot is emptied and its generation raised before the frame is destroyed, because destructors
// of the frame's locals can call back into the scheduler and even start a routine that moves
// slots_; s must not be used after that. Finish, failure and stop all end here, so waiters wake in
// each case.
void RoutineScheduler::destroyState(std::uint32_t index) {
    State& s = slots_[index];
    if (!s.used) return;
    const RoutineId id{index, s.gen};
    auto top = s.top;
    auto waiters = std::move(s.waiters);
    if (Component* owner = s.owner) {
        auto& v = owner->routines_;
        v.erase(std::remove(v.begin(), v.end(), id), v.end());
    }
    s.used = false;
    s.top = {};
    s.current = {};
    s.owner = nullptr;
    s.waiters.clear();
    // Generation 0 means no routine, so the wrap skips it.
    if (++s.gen == 0) s.gen = 1;
    free_.push_back(index);
    --live_;
    // Destroying the top frame destroys the sub-routine frames it holds.
    if (top) top.destroy();
    for (auto& w : waiters) woken_.push_back({w, true});
}

void RoutineScheduler::stop(RoutineId id) {
    State* s = get(id);
    if (!s) return;
    // Destroying a coroutine that is not suspended is undefined, so a running one is only flagged
    // and resume() frees it afterwards.
    if (s->running)
        s->stopRequested = true;
    else
        destroyState(id.index);
}

void RoutineScheduler::stopOwned(Component* owner) {
    const auto ids = owner->routines_;  // stopping edits the list
    for (auto& id : ids) stop(id);
}

void RoutineScheduler::ownerGone(Component* owner) {
    const auto ids = owner->routines_;
    for (auto& id : ids) {
        if (State* s = get(id)) {
            s->owner = nullptr;  // the owner's memory goes; never look at it again
            stop(id);
        }
    }
    owner->routines_.clear();
    cancelInvoke(owner, std::nullopt);
    for (auto& t : timers_)
        if (t.owner == owner) t.owner = nullptr;
}

void RoutineScheduler::setCurrent_(RoutineId id, std::coroutine_handle<> h) {
    if (State* s = get(id)) s->current = h;
}

// Runs at a frame's final suspension. current moves back to the parent before the transfer, or the
// next resume() would enter the ended child. With no parent only finished is set, and resume()
// frees the frame once control returns to it.
std::coroutine_handle<> RoutineScheduler::frameEnded_(RoutineId id, std::coroutine_handle<> parent) {
    State* s = get(id);
    if (!s) return std::noop_coroutine();
    if (s->failed || s->stopRequested) return std::noop_coroutine();
    if (parent) {
        s->current = parent;
        return parent;
    }
    s->finished = true;
    return std::noop_coroutine();
}

// The bare rethrow needs an exception being handled, as is the case inside unhandled_exception().
// Setting failed makes frameEnded_() skip the parent: an exception in a sub-routine ends the whole
// routine, and a try block around the co_await does not see it.
void RoutineScheduler::failed_(RoutineId id) {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    State* s = get(id);
    std::string owner = "engine";
    if (s && s->owner) owner = s->owner->typeName();
    Log::errorf("Routine of {} ended by an exception: {}", owner, what);
    if (s) s->failed = true;
}

// ---- waits

void RoutineScheduler::waitTime(RoutineId id, double seconds, bool unscaled) {
    const double now = unscaled ? Time::unscaledTime() : Time::time();
    timed_.push_back({id, now + (seconds > 0 ? seconds : 0), Time::frameCount(), unscaled});
}

void RoutineScheduler::waitFrame(RoutineId id, bool endOfFrame) {
    if (endOfFrame)
        endOfFrame_.push_back(id);
    else
        nextFrame_.push_back({id, Time::frameCount()});
}

void RoutineScheduler::waitUntil(RoutineId id, std::function<bool()> pred) {
    preds_.push_back({id, Time::frameCount(), std::move(pred)});
}

void RoutineScheduler::waitRoutine(RoutineId waiter, RoutineId target) {
    if (State* t = get(target)) {
        t->waiters.push_back(waiter);
    } else {
        woken_.push_back({waiter, true});
    }
}

void RoutineScheduler::wake(RoutineId id, bool result) {
    woken_.push_back({id, result});
}

// ---- timers

void RoutineScheduler::invoke(Component* owner, std::string_view name, std::function<void()> fn, double delay,
                              double period) {
    if (!fn) return;
    timers_.push_back({owner, std::string(name), std::move(fn), Time::time() + (delay > 0 ? delay : 0),
                       period, Time::frameCount()});
}

void RoutineScheduler::cancelInvoke(const Component* owner, std::optional<std::string_view> name) {
    for (auto& t : timers_)
        if (!t.dead && t.owner == owner && (!name || t.name == *name)) t.dead = true;
    // The firing loop in runRoutinePhase() walks by index, so entries must not shift under it; it
    // sweeps the dead ones itself.
    if (!inTimers_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

bool RoutineScheduler::isInvoking(const Component* owner, std::optional<std::string_view> name) const {
    for (auto& t : timers_)
        if (!t.dead && t.owner == owner && (!name || t.name == *name)) return true;
    return false;
}

// ---- phases

void RoutineScheduler::runRoutinePhase() {
    const std::int64_t frame = Time::frameCount();
    const double now = Time::time(), unow = Time::unscaledTime();

    // Each list is swapped out first: what the resumed routines register lands in the
    // fresh list and is looked at from the next frame on.
    nextFrameSwap_.clear();
    nextFrameSwap_.swap(nextFrame_);
    for (auto& e : nextFrameSwap_) {
        if (e.frame < frame)
            resume(e.id);
        else
            nextFrame_.push_back(e);
    }

    timedSwap_.clear();
    timedSwap_.swap(timed_);
    for (auto& e : timedSwap_) {
        if (!get(e.id)) continue;
        // The frame test covers a wait issued earlier in this same phase: a routine resumed from
        // the next-frame list that calls wait(0) has at equal to now, yet must hold until the next
        // frame.
        const bool due = e.frame < frame && (e.unscaled ? unow : now) + kTimeEps >= e.at;
        if (due)
            resume(e.id);
        else
            timed_.push_back(e);
    }

    predsSwap_.clear();
    predsSwap_.swap(preds_);
    for (auto& e : predsSwap_) {
        if (!get(e.id)) continue;
        bool met = false;
        if (e.frame < frame) {
            try {
                met = e.pred();
            } catch (const std::exception& ex) {
                Log::errorf("Routine wait condition failed: {}", ex.what());
                stop(e.id);
                continue;
            }
        }
        if (met)
            resume(e.id);
        else
            preds_.push_back(std::move(e));
    }

    // Timers: the ones added while firing are appended and not due this frame.
    inTimers_ = true;
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (timers_[i].dead || timers_[i].frame >= frame || now + kTimeEps < timers_[i].at) continue;
        // A one-shot is dead before its call, so isInvoking() no longer counts it inside the
        // callback. A repeating timer steps from its due time: due at 1.0 with period 0.5 and
        // fired at 1.01, it is next due at 1.5.
        if (timers_[i].period < 0)
            timers_[i].dead = true;
        else
            timers_[i].at += timers_[i].period;
        // Call a copy: the callback may add timers (the vector may move).
        auto fn = timers_[i].fn;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::errorf("Invoke failed: {}", e.what());
        } catch (...) {
            Log::error("Invoke failed: unknown exception");
        }
    }
    inTimers_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });

    // Routines waiting for one that ended above continue in this same frame.
    flushWoken();
}

void RoutineScheduler::runEndOfFrame() {
    endOfFrameSwap_.clear();
    endOfFrameSwap_.swap(endOfFrame_);
    for (auto& id : endOfFrameSwap_) resume(id);
}

void RoutineScheduler::flushWoken() {
    if (woken_.empty()) return;
    wokenSwap_.clear();
    // A routine that ends during this loop queues its waiters in the fresh woken_, so a chain of
    // waits unwinds one link per flush.
    wokenSwap_.swap(woken_);
    for (auto& w : wokenSwap_) {
        State* s = get(w.id);
        if (!s || s->running) continue;
        // The innermost frame is the one that awaited.
        auto h = std::coroutine_handle<Routine::promise_type>::from_address(s->current.address());
        h.promise().awaitResult = w.result;
        resume(w.id);
    }
}

void RoutineScheduler::clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used) {
            slots_[i].owner = nullptr;
            destroyState(i);
        }
    timed_.clear();
    nextFrame_.clear();
    endOfFrame_.clear();
    preds_.clear();
    // Has to follow the loop above, where destroyState() queues waiters.
    woken_.clear();
    timers_.clear();
}

}  // namespace eng
