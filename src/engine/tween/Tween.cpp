/*
 * Gives tween handles their behaviour and creates the records behind them. A handle is only a
 * manager pointer, an index and a generation, so handle methods look the record up afresh; a
 * setter that finds none changes nothing and still returns the handle, which keeps call chains
 * working. Settings are plain fields written into the record for the manager to use, and no time
 * is advanced here. Sequence methods hang other records on a parent's timeline, steered by two
 * shared values: `seqLength`, the end of the timeline, and `lastPlaced`, where `join` puts its
 * tween. The node shortcuts pass through `nodeTween` and then `makeValueTween`, which fills a new
 * record with getter, setter, end value and target.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

namespace eng {

using Data = TweenManager::Data;

namespace {
// The pointer is compared with the running manager before it is used, so a stale one is never
// dereferenced. Callers take null to mean that the tween has ended.
Data* dataOf(TweenManager* mgr, std::uint32_t index, std::uint32_t gen) {
    // A handle from an engine that is gone is inert.
    if (!mgr || mgr != TweenManager::current()) return nullptr;
    return mgr->get(index, gen);
}
}  // namespace

bool Tween::isActive() const {
    return dataOf(mgr_, index_, gen_) != nullptr;
}

bool Tween::isPlaying() const {
    const Data* d = dataOf(mgr_, index_, gen_);
    return d && !d->paused;
}

Tween& Tween::setEase(Ease ease, float overshoot) {
    if (Data* d = dataOf(mgr_, index_, gen_)) {
        d->ease = ease;
        // The enum and the resolved function must change together; setting `ease` alone would
        // leave the tween on its old curve.
        d->easeFn = easeFunction(ease);
        d->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    // Testing for `> 0` turns negative and NaN delays into 0.
    if (Data* d = dataOf(mgr_, index_, gen_)) d->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (Data* d = dataOf(mgr_, index_, gen_)) {
        // Normalizes the count: -5 becomes -1 (forever), 0 becomes 1 and 3 stays 3. A count of 0
        // would make `LoopClock::at` return loop index -1 for a loop with a positive length.
        d->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        d->loopType = type;
    }
    return *this;
}

Tween& Tween::setTimeScale(float scale) {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->timeScale = scale < 0 ? 0 : scale;
    return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::setRelative(bool relative) {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->relative = relative;
    return *this;
}

Tween& Tween::from() {
    // Only a flag is set, since the start value that would trade places with the end is not known
    // until the tween starts playing.
    if (Data* d = dataOf(mgr_, index_, gen_)) d->isFrom = true;
    return *this;
}

Tween& Tween::setTarget(Ref<Object> target) {
    if (Data* d = dataOf(mgr_, index_, gen_)) {
        // A ref whose object has already died still counts as a target, so the record differs from
        // one made without any. This has to be worked out before the move on the next line empties
        // `target`.
        d->hasTarget = static_cast<bool>(target) || target.expired();
        d->target = std::move(target);
    }
    return *this;
}

Tween& Tween::setId(int id) {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->id = id;
    return *this;
}

Tween& Tween::onUpdate(TweenCallback cb) {
    if (Data* d = dataOf(mgr_, index_, gen_)) {
        // Read before `cb` is moved away. Passing an empty callback clears the flag again.
        d->hasOnUpdate = static_cast<bool>(cb);
        d->onUpdate = std::move(cb);
    }
    return *this;
}
Tween& Tween::onStepComplete(TweenCallback cb) {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->onStep = std::move(cb);
    return *this;
}
Tween& Tween::onComplete(TweenCallback cb) {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->onComplete = std::move(cb);
    return *this;
}
Tween& Tween::onKill(TweenCallback cb) {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->onKill = std::move(cb);
    return *this;
}

// The lookup comes first so that `mgr_` is used only when it is the running manager and the record
// is live.
void Tween::kill(bool complete) {
    if (dataOf(mgr_, index_, gen_)) mgr_->kill(index_, gen_, complete);
}

// Pausing leaves the record in place: `isActive()` stays true while `isPlaying()` turns false.
void Tween::pause() {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->paused = true;
}
void Tween::play() {
    if (Data* d = dataOf(mgr_, index_, gen_)) d->paused = false;
}

// For a sequence this is the timeline built so far, so the result changes as items are added.
float Tween::duration() const {
    const Data* d = dataOf(mgr_, index_, gen_);
    if (!d) return 0;
    return d->kind == TweenManager::Kind::Sequence ? d->seqLength : d->duration;
}

// `pos` counts the delay too: with a delay of 0.5 and `pos` at 1.25 the result is 0.75. During the
// delay, or once the tween has ended, it is 0.
float Tween::elapsed() const {
    const Data* d = dataOf(mgr_, index_, gen_);
    return d && d->pos > d->delay ? static_cast<float>(d->pos - d->delay) : 0.f;
}

// Whole loop lengths since the delay, capped at the loop count unless the tween runs forever. With
// delay 0.5, length 2 and 3 loops, `pos` 5 gives floor(4.5 / 2) = 2, and `pos` 9 gives 4, capped
// to 3. A zero length returns 0 before the division.
int Tween::completedLoops() const {
    const Data* d = dataOf(mgr_, index_, gen_);
    if (!d) return 0;
    const double D = d->kind == TweenManager::Kind::Sequence ? d->seqLength : d->duration;
    if (d->pos < d->delay || D <= 0) return 0;
    const int k = static_cast<int>(std::floor((d->pos - d->delay) / D));
    return d->loops >= 0 && k > d->loops ? d->loops : k;
}

// When the tween is already gone the coroutine does not suspend, so `h` stays empty and
// `await_resume` yields false.
bool Tween::Awaiter::await_ready() const {
    return dataOf(mgr, index, gen) == nullptr;
}

// Runs only after `await_ready` found a live record, so `mgr` can be used directly. The handle is
// kept because `await_resume` reads the result through it, and the result starts as false so that
// only an explicit success reads as true.
void Tween::Awaiter::await_suspend(Routine::Handle handle) {
    h = handle;
    handle.promise().awaitResult = false;
    mgr->addWaiter(index, gen, handle.promise().id);
}

// ---- sequences

namespace {
// The constructors inherited from Tween let a Sequence handle name any record, so the kind is
// checked too. A record of another kind is treated like an ended sequence.
Data* seqData(TweenManager* mgr, std::uint32_t index, std::uint32_t gen) {
    Data* d = dataOf(mgr, index, gen);
    return d && d->kind == TweenManager::Kind::Sequence ? d : nullptr;
}
}  // namespace

Sequence& Sequence::append(Tween t) {
    if (Data* s = seqData(mgr_, index_, gen_)) {
        // Copied before `nest`, because the item's start is the old end of the timeline.
        // `lastPlaced` moves only if `nest` accepts the tween, so a later `join` never lines up
        // with a rejected one.
        const float at = s->seqLength;
        if (mgr_->nest(*s, t.index(), t.generation(), at)) s->lastPlaced = at;
    }
    return *this;
}

// `lastPlaced` is left alone, so several joins in a row share one start time. After appending A (1
// s) and then B to an empty sequence, each joined tween starts at 1 along with B.
Sequence& Sequence::join(Tween t) {
    if (Data* s = seqData(mgr_, index_, gen_)) mgr_->nest(*s, t.index(), t.generation(), s->lastPlaced);
    return *this;
}

Sequence& Sequence::insert(float atTime, Tween t) {
    if (Data* s = seqData(mgr_, index_, gen_))
        mgr_->nest(*s, t.index(), t.generation(), atTime < 0 ? 0 : atTime);
    return *this;
}

// Nests the tween at 0 and then moves the older children back by its length. With children at 0
// and 2, a length of 3 and a new tween of 1.5, the children end up at 1.5 and 3.5 and the timeline
// at 4.5. Both lengths are read before `nest` is called.
Sequence& Sequence::prepend(Tween t) {
    Data* s = seqData(mgr_, index_, gen_);
    const Data* c = dataOf(mgr_, t.index(), t.generation());
    if (!s || !c) return *this;
    const float len = mgr_->totalLength(*c);
    const float oldLen = s->seqLength;
    if (!mgr_->nest(*s, t.index(), t.generation(), 0)) return *this;
    // Skips the last child, which is the one just nested; this relies on `nest` adding to the back
    // of `children`. Writing the bound as `i + 1 < size` also avoids unsigned wraparound.
    for (std::size_t i = 0; i + 1 < s->children.size(); ++i) s->children[i].at += len;
    s->seqLength = std::max(oldLen + len, len);
    s->lastPlaced = 0;
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (Data* s = seqData(mgr_, index_, gen_)) {
        s->lastPlaced = s->seqLength;
        s->seqLength += seconds > 0 ? seconds : 0;
    }
    return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
    if (Data* s = seqData(mgr_, index_, gen_)) {
        const float len = seconds > 0 ? seconds : 0;
        // Children and length grow by the same amount, so gaps between items and at the end keep
        // their size.
        for (auto& c : s->children) c.at += len;
        s->seqLength += len;
    }
    return *this;
}

Sequence& Sequence::appendCallback(TweenCallback cb) {
    if (Data* s = seqData(mgr_, index_, gen_)) insertCallback(s->seqLength, std::move(cb));
    return *this;
}

Sequence& Sequence::insertCallback(float atTime, TweenCallback cb) {
    // Checked before `create`, so an ended sequence does not leave a callback record that belongs
    // to no timeline.
    if (!seqData(mgr_, index_, gen_)) return *this;
    std::uint32_t g;
    const std::uint32_t idx = mgr_->create(TweenManager::Kind::Callback, g);
    mgr_->get(idx, g)->callback = std::move(cb);
    Data* s = seqData(mgr_, index_, gen_);  // a new chunk keeps old addresses; re-read anyway
    mgr_->nest(*s, idx, g, atTime < 0 ? 0 : atTime);
    return *this;
}

float Sequence::timelineDuration() const {
    const Data* s = seqData(mgr_, index_, gen_);
    return s ? s->seqLength : 0.f;
}

// ---- creation

namespace tween {

namespace {
// Creators return a default handle when this gives null. Its manager is null, so every setter
// chained onto it does nothing.
TweenManager* managerOrLog() {
    TweenManager* m = TweenManager::current();
    if (!m) Log::error("tween: no engine is running; the tween is not created");
    return m;
}
}  // namespace

// `get` is not called here, only stored. `end` is copied into the record, so callers may pass a
// local array, but it must hold as many floats as the clamped `dims`, which is at least one.
Tween makeValueTween(int dims, RawGetter get, RawSetter set, const float* end, float duration,
                     Ref<Object> target) {
    TweenManager* m = managerOrLog();
    if (!m) return {};
    std::uint32_t g;
    const std::uint32_t idx = m->create(TweenManager::Kind::Value, g);
    Data& d = *m->get(idx, g);
    d.dims = static_cast<std::uint8_t>(dims < 1 ? 1 : (dims > 4 ? 4 : dims));
    d.getter = std::move(get);
    d.setter = std::move(set);
    for (int i = 0; i < d.dims; ++i) d.end[i] = end[i];
    d.duration = duration > 0 ? duration : 0;
    d.hasTarget = static_cast<bool>(target) || target.expired();
    d.target = std::move(target);
    return Tween(m, idx, g);
}

// `from` is captured by value, and `&to` may point at a parameter because the end value is copied
// before this returns. An empty `onValue` is allowed: the tween still runs, without handing out
// values.
Tween value(float from, float to, float duration, SmallFunction<void(float), 32> onValue,
            Ref<Object> target) {
    return makeValueTween(
        1, [from](float* o) { o[0] = from; },
        [f = std::move(onValue)](const float* v) {
            if (f) f(v[0]);
        },
        &to, duration, std::move(target));
}

// The wait is the record's ordinary delay, so a later `setDelay` on the returned handle replaces
// it.
Tween delayedCall(float delay, TweenCallback cb, Ref<Object> target) {
    TweenManager* m = managerOrLog();
    if (!m) return {};
    std::uint32_t g;
    const std::uint32_t idx = m->create(TweenManager::Kind::Callback, g);
    Data& d = *m->get(idx, g);
    d.callback = std::move(cb);
    d.delay = delay > 0 ? delay : 0;
    d.hasTarget = static_cast<bool>(target) || target.expired();
    d.target = std::move(target);
    return Tween(m, idx, g);
}

Sequence sequence() {
    TweenManager* m = managerOrLog();
    if (!m) return {};
    std::uint32_t g;
    const std::uint32_t idx = m->create(TweenManager::Kind::Sequence, g);
    return Sequence(m, idx, g);
}

namespace {
// The getters and setters hold the raw node pointer. The Ref passed as target is what ends the
// tween when the node dies, so it has to name that same node.
template <class G, class S>
Tween nodeTween(Node* n, int dims, const float* end, float duration, G&& get, S&& set) {
    if (!n) {
        Log::error("tween: the node is null; no tween is created");
        return {};
    }
    return makeValueTween(dims, std::forward<G>(get), std::forward<S>(set), end, duration, Ref<Object>(n));
}
}  // namespace

Tween move(Node* n, Vec3 end, float duration) {
    const float e[3] = {end.x, end.y, end.z};
    return nodeTween(
        n, 3, e, duration,
        [n](float* o) {
            auto p = n->position();
            o[0] = p.x;
            o[1] = p.y;
            o[2] = p.z;
        },
        [n](const float* v) {
            n->setPosition({v[0], v[1], v[2]});
        });
}
Tween moveX(Node* n, float end, float duration) {
    return nodeTween(
        n, 1, &end, duration, [n](float* o) { o[0] = n->position().x; },
        [n](const float* v) {
            // The position is read again at every step and only x is replaced, so a `moveY`
            // running on the same node keeps its own progress. The other single-axis shortcuts
            // work the same way.
            auto p = n->position();
            p.x = v[0];
            n->setPosition(p);
        });
}
Tween moveY(Node* n, float end, float duration) {
    return nodeTween(
        n, 1, &end, duration, [n](float* o) { o[0] = n->position().y; },
        [n](const float* v) {
            auto p = n->position();
            p.y = v[0];
            n->setPosition(p);
        });
}
Tween localMove(Node* n, Vec3 end, float duration) {
    const float e[3] = {end.x, end.y, end.z};
    return nodeTween(
        n, 3, e, duration,
        [n](float* o) {
            auto p = n->localPosition();
            o[0] = p.x;
            o[1] = p.y;
            o[2] = p.z;
        },
        [n](const float* v) {
            n->setLocalPosition({v[0], v[1], v[2]});
        });
}
Tween localMoveX(Node* n, float end, float duration) {
    return nodeTween(
        n, 1, &end, duration, [n](float* o) { o[0] = n->localPosition().x; },
        [n](const float* v) {
            auto p = n->localPosition();
            p.x = v[0];
            n->setLocalPosition(p);
        });
}
Tween localMoveY(Node* n, float end, float duration) {
    return nodeTween(
        n, 1, &end, duration, [n](float* o) { o[0] = n->localPosition().y; },
        [n](const float* v) {
            auto p = n->localPosition();
            p.y = v[0];
            n->setLocalPosition(p);
        });
}
Tween scale(Node* n, float end, float duration) {
    return scale(n, Vec3{end, end, end}, duration);
}
Tween scale(Node* n, Vec3 end, float duration) {
    const float e[3] = {end.x, end.y, end.z};
    return nodeTween(
        n, 3, e, duration,
        [n](float* o) {
            auto s = n->localScale();
            o[0] = s.x;
            o[1] = s.y;
            o[2] = s.z;
        },
        [n](const float* v) {
            n->setLocalScale({v[0], v[1], v[2]});
        });
}
Tween scaleX(Node* n, float end, float duration) {
    return nodeTween(
        n, 1, &end, duration, [n](float* o) { o[0] = n->localScale().x; },
        [n](const float* v) {
            auto s = n->localScale();
            s.x = v[0];
            n->setLocalScale(s);
        });
}
Tween scaleY(Node* n, float end, float duration) {
    return nodeTween(
        n, 1, &end, duration, [n](float* o) { o[0] = n->localScale().y; },
        [n](const float* v) {
            auto s = n->localScale();
            s.y = v[0];
            n->setLocalScale(s);
        });
}

namespace {
// `makeValueTween` knows nothing of angles, so the mode is written into the record afterwards,
// before the first tween phase reads it. The null check covers a tween that was never created.
// From 350 to 10 degrees, Fast turns 20 forward and FastBeyond360 turns 340 back.
void markRotate(Tween& t, RotateMode mode) {
    if (auto* m = t.manager())
        if (Data* d = m->get(t.index(), t.generation())) d->rotateFast = mode == RotateMode::Fast;
}
}  // namespace

Tween rotateZ(Node* n, float endDegrees, float duration, RotateMode mode) {
    Tween t = nodeTween(
        n, 1, &endDegrees, duration, [n](float* o) { o[0] = n->rotationZ(); },
        [n](const float* v) { n->setRotationZ(v[0]); });
    markRotate(t, mode);
    return t;
}
Tween localRotateZ(Node* n, float endDegrees, float duration, RotateMode mode) {
    Tween t = nodeTween(
        n, 1, &endDegrees, duration, [n](float* o) { o[0] = n->localRotationZ(); },
        [n](const float* v) { n->setLocalRotationZ(v[0]); });
    markRotate(t, mode);
    return t;
}
Tween anchorPos(Node* n, Vec2 end, float duration) {
    const float e[2] = {end.x, end.y};
    return nodeTween(
        n, 2, e, duration,
        [n](float* o) {
            auto p = n->anchoredPosition();
            o[0] = p.x;
            o[1] = p.y;
        },
        [n](const float* v) {
            n->setAnchoredPosition({v[0], v[1]});
        });
}
Tween anchorPosX(Node* n, float end, float duration) {
    return nodeTween(
        n, 1, &end, duration, [n](float* o) { o[0] = n->anchoredPosition().x; },
        [n](const float* v) {
            // Only x is replaced on a fresh copy, so changes made to y during the tween survive.
            auto p = n->anchoredPosition();
            p.x = v[0];
            n->setAnchoredPosition(p);
        });
}
Tween anchorPosY(Node* n, float end, float duration) {
    return nodeTween(
        n, 1, &end, duration, [n](float* o) { o[0] = n->anchoredPosition().y; },
        [n](const float* v) {
            auto p = n->anchoredPosition();
            p.y = v[0];
            n->setAnchoredPosition(p);
        });
}
Tween sizeDelta(Node* n, Vec2 end, float duration) {
    const float e[2] = {end.x, end.y};
    return nodeTween(
        n, 2, e, duration,
        [n](float* o) {
            auto s = n->sizeDelta();
            o[0] = s.x;
            o[1] = s.y;
        },
        [n](const float* v) {
            n->setSizeDelta({v[0], v[1]});
        });
}

// Unlike the creators, the kill functions and queries log nothing without a running engine; they
// report 0 or false, so shutdown code can call them.
int kill(const Object* target, bool complete) {
    TweenManager* m = TweenManager::current();
    return m ? m->killTarget(target, complete) : 0;
}
int killById(int id, bool complete) {
    TweenManager* m = TweenManager::current();
    return m ? m->killId(id, complete) : 0;
}
int killAll(bool complete) {
    TweenManager* m = TweenManager::current();
    return m ? m->killAll(complete) : 0;
}
bool isTweening(const Object* target) {
    TweenManager* m = TweenManager::current();
    return m && m->hasTarget(target);
}
int activeCount() {
    TweenManager* m = TweenManager::current();
    return m ? m->activeCount() : 0;
}

}  // namespace tween
}  // namespace eng
