/*
 * Advances tweens once a frame and hands their values and callbacks to user code. A slot goes from
 * Pending to Active in update, or to Nested when it joins a sequence, then to Ended and back to
 * the free list. Time flows from step through render, which applies a value or passes the interval
 * on to a sequence's children, and then to the callbacks. User code called on the way may kill the
 * running tween, so methods keep the slot's generation and compare it after such calls. Ended
 * top-level slots are freed by update, once their index has left the lists.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/LoopClock.h"

namespace eng {

using tween::detail::kMaxLoopsPerStep;
using tween::detail::LoopClock;
using tween::detail::playLoops;

TweenManager::TweenManager(RoutineScheduler* routines) : routines_(routines) {}

TweenManager::~TweenManager() {
    clear();
}

TweenManager* TweenManager::current() {
    Engine* e = Engine::current();
    return e ? &e->tweens() : nullptr;
}

std::uint32_t TweenManager::create(Kind kind, std::uint32_t& gen) {
    std::uint32_t index;
    if (!free_.empty()) {
        // A reused slot keeps its generation, which finish has already raised, so handles to the
        // former tween no longer match.
        index = free_.back();
        free_.pop_back();
    } else {
        // A chunk is added when the last one is full: slot 256 is the first of the second chunk.
        // Existing slots do not move, so a Data reference survives a create made inside a
        // callback.
        if (count_ % kChunk == 0) chunks_.push_back(std::make_unique<std::array<Data, kChunk>>());
        index = count_++;
    }
    Data& d = at(index);
    const std::uint32_t g = d.gen;
    d = Data{};
    d.gen = g;
    d.kind = kind;
    d.st = Data::St::Pending;
    pending_.push_back(index);
    gen = g;
    return index;
}

TweenManager::Data* TweenManager::get(std::uint32_t index, std::uint32_t gen) {
    // An index past the pool, an old generation and a slot that is free or ended all give null, so
    // callers need just one check.
    if (index >= count_) return nullptr;
    Data& d = at(index);
    if (d.gen != gen || d.st == Data::St::Free || d.st == Data::St::Ended) return nullptr;
    return &d;
}

const TweenManager::Data* TweenManager::get(std::uint32_t index, std::uint32_t gen) const {
    // The cast only shares the lookup; the non-const overload changes nothing.
    return const_cast<TweenManager*>(this)->get(index, gen);
}

float TweenManager::totalLength(const Data& d) const {
    // With a delay of 0.5, a duration of 2 and 3 loops the result is 6.5. A negative or zero loop
    // count is taken as one loop.
    const float D = d.kind == Kind::Sequence ? d.seqLength : d.duration;
    return d.delay + D * static_cast<float>(d.loops < 1 ? 1 : d.loops);
}

float TweenManager::placeEnd(const Data& seq) const {
    return seq.seqLength;
}

bool TweenManager::nest(Data& seq, std::uint32_t childIndex, std::uint32_t childGen, float atTime) {
    Data* c = get(childIndex, childGen);
    if (!c) return false;
    // Once a tween runs, active_ holds it and its time moves on its own, so only a pending one can
    // be handed over.
    if (c == &seq || c->st != Data::St::Pending) {
        Log::error("Sequence: only a tween that has not started yet can be put in a sequence");
        return false;
    }
    if (c->loops < 0) {
        Log::warning("Sequence: a nested tween cannot loop forever; it plays once");
        c->loops = 1;
    }
    // The index stays in pending_; update passes over it because a nested tween is neither Pending
    // nor Ended. From here on its sequence drives it.
    c->st = Data::St::Nested;
    seq.children.push_back({childIndex, atTime});
    // The sequence reaches to the latest end of its children, not to the sum of their lengths: a
    // child of length 2 placed at 1 makes it at least 3 long.
    seq.seqLength = std::max(seq.seqLength, atTime + totalLength(*c));
    return true;
}

void TweenManager::addWaiter(std::uint32_t index, std::uint32_t gen, RoutineId id) {
    if (Data* d = get(index, gen)) d->waiters.push_back(id);
}

void TweenManager::wakeWaiters(Data& d, bool result) {
    if (d.waiters.empty()) return;
    // Without a scheduler the waiters are simply dropped. The list is emptied afterwards so that a
    // later wake does not reach the same routines again.
    if (routines_)
        for (auto& w : d.waiters) routines_->wake(w, result);
    d.waiters.clear();
}

// ---- update

void TweenManager::update(float dt, float udt) {
    // While this is set, finish puts nested slots in toRelease_ instead of freeing them, as
    // renderChildren may still be walking over them.
    updating_ = true;
    // Tweens created before this step start now; those created during it wait a frame.
    pendingSwap_.clear();
    // Callbacks that create tweens append to the now empty pending_, so the list being walked here
    // does not change.
    pendingSwap_.swap(pending_);
    for (std::uint32_t idx : pendingSwap_) {
        Data& d = at(idx);
        if (d.st == Data::St::Pending) {
            d.st = Data::St::Active;
            active_.push_back(idx);
        } else if (d.st == Data::St::Ended) {
            toRelease_.push_back(idx);  // killed before it started
        }
    }

    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t idx = active_[i];
        Data& d = at(idx);
        if (d.st == Data::St::Active) step(d, idx, dt, udt);
    }
    // Compacts the list in place and keeps the order of the survivors. An ended slot is queued for
    // release only here, where its index leaves active_; freed earlier, it could be reused while
    // still listed.
    std::size_t w = 0;
    for (std::size_t r = 0; r < active_.size(); ++r) {
        const std::uint32_t idx = active_[r];
        if (at(idx).st == Data::St::Active)
            active_[w++] = idx;
        else
            toRelease_.push_back(idx);
    }
    active_.resize(w);
    updating_ = false;
    for (std::uint32_t idx : toRelease_) release(idx);
    toRelease_.clear();
}

void TweenManager::step(Data& d, std::uint32_t index, float dt, float udt) {
    if (d.paused) return;
    // When the target is gone the tween ends quietly: onKill is not called, and waiters are woken
    // with false.
    if (d.hasTarget && !d.target.get()) {
        finish(index, false, true);
        return;
    }
    const double t = static_cast<double>(d.ignoreTimeScale ? udt : dt) * d.timeScale;
    // The common case: a started single-loop value tween in the middle of its run.
    if (d.kind == Kind::Value && d.started && d.loops == 1) {
        // With delay 0.5, duration 2, pos 1.0 and t 0.1, local is 0.6 and the easing gets 0.3. A
        // step that reaches the end fails the test below and takes the general path, which fires
        // the completion.
        const double local = d.pos + t - d.delay;
        if (local >= 0 && local < d.duration) {
            d.pos += t;
            const float e = d.easeFn(static_cast<float>(local) / d.duration, d.overshoot);
            float out[4];
            for (int i = 0; i < d.dims; ++i) out[i] = d.start[i] + d.change[i] * e;
            d.setter(out);
            if (d.hasOnUpdate) d.onUpdate();
            return;
        }
    }
    // The -1 lets a tween of zero length complete: its total is 0, and fireCallbacks needs prev <
    // total, which 0 < 0 would not give.
    const double prev = d.started || d.pos > 0 ? d.pos : -1.0;  // -1: nothing rendered yet
    d.pos += t;
    const std::uint32_t g = d.gen;
    render(d, prev, d.pos, true);
    // A callback may have ended the tween during render; finishing it again or reading its times
    // would then be wrong.
    if (d.gen != g || d.st != Data::St::Active) return;
    // A negative loop count never finishes here; such a tween runs until it is killed or its
    // target goes.
    if (d.loops >= 0 && d.pos >= totalLength(d)) finish(index, true, false);
}

void TweenManager::startup(Data& d) {
    d.started = true;
    if (d.kind == Kind::Sequence) {
        float len = d.seqLength;
        // Measured again because a child's delay, duration or loops may have been changed after
        // nest. The length can grow here but not shrink.
        for (auto& c : d.children) len = std::max(len, c.at + totalLength(at(c.index)));
        d.seqLength = len;
        return;
    }
    if (d.kind != Kind::Value) return;
    float cur[4] = {0, 0, 0, 0};
    if (d.getter) d.getter(cur);
    for (int i = 0; i < d.dims; ++i) {
        // With a current value of 10 and end 4, a from-tween runs 4 to 10, or 14 to 10 when
        // relative. A normal one runs 10 to 4, or 10 to 14 when relative.
        if (d.isFrom) {
            d.start[i] = d.relative ? cur[i] + d.end[i] : d.end[i];
            d.change[i] = cur[i] - d.start[i];
        } else {
            d.start[i] = cur[i];
            d.change[i] = d.relative ? d.end[i] : d.end[i] - cur[i];
        }
    }
    // Only the first component is treated as an angle. A relative turn is left as given, so it may
    // exceed a full circle.
    if (d.rotateFast && !d.relative) d.change[0] = math::wrapAngle(d.change[0]);
}

void TweenManager::applyValue(Data& d, int loop, float local) {
    if (d.kind != Kind::Value || !d.setter) return;
    if (d.hasTarget && !d.target.get()) return;
    // A zero duration counts as finished, which also avoids the division by zero.
    float t = d.duration > 0 ? local / d.duration : 1.f;
    // Odd loops run backwards, with the time mirrored before easing: a quarter into loop 1 the
    // easing gets 0.75.
    if (d.loopType == LoopType::Yoyo && (loop & 1)) t = 1.f - t;
    const float e = d.easeFn(t, d.overshoot);
    // Each incremental loop starts where the last one ended: start 0, change 5, loop 2 and an
    // eased 0.5 give 5 * 2.5 = 12.5.
    const float base = d.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.f;
    float out[4];
    for (int i = 0; i < d.dims; ++i) out[i] = d.start[i] + d.change[i] * (base + e);
    d.setter(out);
}

namespace {
// The loop clock as the tween stands now (a sequence's length is final once it started).
LoopClock clockOf(const TweenManager::Data& d) {
    using Kind = TweenManager::Kind;
    const double D = d.kind == Kind::Sequence ? d.seqLength : (d.kind == Kind::Value ? d.duration : 0.0);
    return LoopClock{d.delay, D, d.loops};
}
}  // namespace

void TweenManager::render(Data& d, double prev, double cur, bool callbacks) {
    const LoopClock clock = clockOf(d);
    const std::uint32_t g = d.gen;
    if (cur < clock.delay) {
        rewindToStart(d, prev);
        return;
    }
    // The start value is read only when the delay is over, so changes made to the target during
    // the delay are taken into account.
    if (!d.started) startup(d);
    if (d.kind == Kind::Value) {
        int k;
        double local;
        // The clamp makes a long frame land on the end of the last loop instead of running past
        // it.
        clock.at(std::min(cur, clock.total()), k, local);
        applyValue(d, k, static_cast<float>(local));
    } else if (d.kind == Kind::Sequence) {
        playLoops(clock, d.loopType == LoopType::Yoyo, prev, cur, callbacks,
                  [&](double a, double b, bool cb) {
                      renderChildren(d, a, b, cb);
                      return d.gen == g;
                  });
    }
    if (d.gen != g || !callbacks) return;
    fireCallbacks(d, clock, prev, cur);
}

// Played back to before its start (a rewinding sequence): show the start.
void TweenManager::rewindToStart(Data& d, double prev) {
    const double delay = d.delay;
    // Nothing to undo if the start value was never read or the previous position was already
    // inside the delay.
    if (!d.started || prev < delay) return;
    if (d.kind == Kind::Value)
        applyValue(d, 0, 0);
    else if (d.kind == Kind::Sequence)
        renderChildren(d, prev - delay, -1.0, false);
}

// Update, loop and completion callbacks of a step from prev to cur; stops as soon as one of
// them ends the tween.
void TweenManager::fireCallbacks(Data& d, const LoopClock& clock, double prev, double cur) {
    const std::uint32_t g = d.gen;
    const double total = clock.total();
    // True only for the step that crosses the end, so rendering again at or beyond the end does
    // not repeat onComplete.
    const bool completes = clock.loops >= 0 && prev < total && cur >= total;
    if (d.hasOnUpdate) {
        d.onUpdate();
        if (d.gen != g) return;
    }
    if (d.onStep && cur > prev) {
        // If the completed count goes from 1 to 3 in the final step, two loops ended: onStep runs
        // once and onComplete covers the other. The cap below limits the calls after a very long
        // frame.
        long long steps = clock.completed(cur) - clock.completed(prev);
        if (completes) --steps;  // the last one is the completion
        for (long long s = 0; s < steps && s < kMaxLoopsPerStep; ++s) {
            d.onStep();
            if (d.gen != g) return;
        }
    }
    if (completes) {
        // A nested tween completes inside its sequence: whoever awaits it goes on now.
        if (d.st == Data::St::Nested) wakeWaiters(d, true);
        if (d.kind == Kind::Callback && d.callback) {
            d.callback();
            if (d.gen != g) return;
        }
        if (d.onComplete) d.onComplete();
    }
}

void TweenManager::renderChildren(Data& seq, double a, double b, bool callbacks) {
    const std::uint32_t g = seq.gen;
    const bool forward = b >= a;
    const std::size_t n = seq.children.size();
    for (std::size_t j = 0; j < n; ++j) {
        // Backwards, the earliest child is applied last so its start value wins.
        const auto& ch = seq.children[forward ? j : n - 1 - j];
        Data& c = at(ch.index);
        if (c.st != Data::St::Nested) continue;
        if (c.hasTarget && !c.target.get()) continue;
        // A time before the sequence's start stays before the start of each child, even one placed
        // at 0, so a zero-length child there still sees its start being crossed.
        const double ca = a < 0 ? -1.0 - ch.at : a - ch.at;
        const double cb = b < 0 ? -1.0 - ch.at : b - ch.at;
        const double len = totalLength(c);
        if (ca < 0 && cb < 0) continue;                                // not reached
        if (forward && ca >= len && cb >= len && c.started) continue;  // already at its end
        if (!forward && ca >= len && cb >= len) continue;
        // A child that never started has changed nothing, and rendering it now would read its
        // start value at the wrong moment.
        if (!forward && !c.started) continue;
        // Moving backwards restores values without calling any of the child's callbacks.
        render(c, ca, cb, callbacks && forward);
        if (seq.gen != g) return;
    }
}

// ---- ending

void TweenManager::finish(std::uint32_t index, bool completed, bool quiet) {
    Data& d = at(index);
    if (d.st == Data::St::Free || d.st == Data::St::Ended) return;
    const bool nested = d.st == Data::St::Nested;
    d.st = Data::St::Ended;
    // Raised before waiters and onKill run, so old handles are already dead inside them and a
    // nested kill finds nothing. Zero is skipped when the counter wraps.
    if (++d.gen == 0) d.gen = 1;
    wakeWaiters(d, completed);
    // This also runs after a normal completion, as only quiet endings leave it out.
    if (!quiet && d.onKill) d.onKill();
    // Children end with their sequence: quietly, with their waiters woken with false.
    for (auto& c : d.children) finish(c.index, false, true);
    // Top-level slots leave the active / pending lists first; nested ones can go now.
    if (nested) {
        if (updating_)
            toRelease_.push_back(index);
        else
            release(index);
    }
}

void TweenManager::release(std::uint32_t index) {
    Data& d = at(index);
    const std::uint32_t g = d.gen;
    // The reset drops the callbacks, the target reference and the child and waiter lists; only the
    // generation is carried over.
    d = Data{};
    d.gen = g;
    d.st = Data::St::Free;
    free_.push_back(index);
}

void TweenManager::kill(std::uint32_t index, std::uint32_t gen, bool complete) {
    Data* d = get(index, gen);
    if (!d) return;
    if (d->st == Data::St::Nested) {
        Log::warning("Tween::kill: a tween inside a sequence ends with its sequence; kill the sequence");
        return;
    }
    if (complete) {
        const std::uint32_t g = d->gen;
        if (d->hasTarget && !d->target.get()) {
            finish(index, false, true);
            return;
        }
        // Jumping to the end goes through render, so the final value, the remaining loop callbacks
        // and onComplete come as in a normal step.
        if (d->loops >= 0) {
            const double total = totalLength(*d);
            const double prev = d->started || d->pos > 0 ? d->pos : -1.0;
            if (prev < total) {
                d->pos = total;
                render(*d, prev, total, true);
            }
        } else {
            // Forever-looping: end the current loop, then complete.
            if (!d->started) startup(*d);
            // With pos 5.5, delay 0.5 and a loop length of 2, (5.5 - 0.5) / 2 = 2.5, so loop 2 is
            // the one brought to its end.
            const double D = d->kind == Kind::Sequence ? d->seqLength : d->duration;
            const int k =
                D > 0 && d->pos > d->delay ? static_cast<int>(std::floor((d->pos - d->delay) / D)) : 0;
            if (d->kind == Kind::Value) applyValue(*d, k, d->duration);
            if (d->gen == g && d->onComplete) d->onComplete();
        }
        if (d->gen != g) return;  // the callbacks ended it already
    }
    finish(index, complete, false);  // top-level slots are released by the next update
}

int TweenManager::killTarget(const Object* target, bool complete) {
    // Tweens without a target also yield null from target.get(), so a null argument would match
    // all of them.
    if (!target) return 0;
    // Hits are gathered first because kill can run callbacks that create tweens and grow pending_
    // during the walk. The generation lets kill skip a hit that an earlier callback has ended; it
    // still counts in the result.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;
    for (auto* list : {&active_, &pending_})
        for (std::uint32_t idx : *list) {
            Data& d = at(idx);
            if ((d.st == Data::St::Active || d.st == Data::St::Pending) && d.target.get() == target)
                hits.emplace_back(idx, d.gen);
        }
    for (auto& [i, g] : hits) kill(i, g, complete);
    return static_cast<int>(hits.size());
}

int TweenManager::killId(int id, bool complete) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;
    for (auto* list : {&active_, &pending_})
        for (std::uint32_t idx : *list) {
            Data& d = at(idx);
            if ((d.st == Data::St::Active || d.st == Data::St::Pending) && d.id == id)
                hits.emplace_back(idx, d.gen);
        }
    for (auto& [i, g] : hits) kill(i, g, complete);
    return static_cast<int>(hits.size());
}

int TweenManager::killAll(bool complete) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;
    for (auto* list : {&active_, &pending_})
        for (std::uint32_t idx : *list) {
            Data& d = at(idx);
            // Nested tweens are left out, as they end with the sequence that holds them.
            if (d.st == Data::St::Active || d.st == Data::St::Pending) hits.emplace_back(idx, d.gen);
        }
    for (auto& [i, g] : hits) kill(i, g, complete);
    return static_cast<int>(hits.size());
}

bool TweenManager::hasTarget(const Object* target) const {
    if (!target) return false;
    for (auto* list : {&active_, &pending_})
        for (std::uint32_t idx : *list) {
            const Data& d = at(idx);
            if ((d.st == Data::St::Active || d.st == Data::St::Pending) && d.target.get() == target)
                return true;
        }
    return false;
}

int TweenManager::activeCount() const {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (std::uint32_t idx : *list) {
            const auto st = at(idx).st;
            // The lists may still hold nested or ended entries until the next update, so their
            // sizes cannot be used as the count.
            if (st == Data::St::Active || st == Data::St::Pending) ++n;
        }
    return n;
}

void TweenManager::clear() {
    // Slots are reset directly instead of through finish, so onKill does not run and waiting
    // routines are not woken.
    for (std::uint32_t i = 0; i < count_; ++i) {
        Data& d = at(i);
        const std::uint32_t g = d.gen + 1;
        d = Data{};
        d.gen = g == 0 ? 1 : g;
    }
    chunks_.clear();
    count_ = 0;
    free_.clear();
    active_.clear();
    pending_.clear();
    toRelease_.clear();
}

}  // namespace eng
