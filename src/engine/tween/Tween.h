#pragma once
// Tweens: values animated over time by the engine's tween phase.
//
//   eng::tween::localMoveY(node, 120.f, 0.3f).setEase(eng::Ease::OutBack).onComplete([] { ... });
//   co_await eng::tween::scale(node, 1.2f, 0.2f);              // inside a Routine
//   eng::tween::to([&] { return img->alpha(); }, [&](float a) { img->setAlpha(a); },
//                  0.f, 0.25f, eng::Ref<eng::Object>(img));     // value tween with a weak target
//
// Semantics:
// - A tween starts in the next tween phase after its creation (a tween created in a tween
//   callback waits for the next frame). Its start value is read when it starts playing,
//   after its delay. The default ease is OutQuad.
// - The target is held weakly: when it dies the tween ends quietly (no callbacks; an await
//   resumes with false).
// - Time left over when a loop or a sequence step ends carries into the next one.
// - Loops: count (-1 = forever) and type: Restart, Yoyo (odd loops play backwards),
//   Incremental (each loop continues from where the previous ended).
// - kill(false) stops where it is (onKill runs, onComplete does not); kill(true) jumps to the
//   end and runs onComplete, then onKill.
// - co_await tween resumes once the tween has ended for any reason and yields true when it
//   completed, false when it was killed without completing or its target died (or when
//   the handle no longer names a live tween). It resumes at the end of the tween phase in which
//   the tween ended, or, for a kill from elsewhere, at the next routine or tween phase.
// - Handles are small values; a handle to an ended tween is inert.

#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SmallFunction.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"

namespace eng {

class Node;
class TweenManager;

enum class LoopType { Restart, Yoyo, Incremental };
// Fast: the shortest way to the end angle; FastBeyond360: exactly from start to end, so 720
// spins twice.
enum class RotateMode { Fast, FastBeyond360 };

using TweenCallback = SmallFunction<void(), 32>;

class Tween {
public:
    Tween() = default;
    Tween(TweenManager* mgr, std::uint32_t index, std::uint32_t gen) : mgr_(mgr), index_(index), gen_(gen) {}

    // Not yet ended (waiting, delayed, playing or paused).
    bool isActive() const;
    bool isPlaying() const;
    explicit operator bool() const { return isActive(); }

    // Settings (meant right after creation; ignored on an ended tween).
    Tween& setEase(Ease ease, float overshoot = kDefaultOvershoot);
    Tween& setDelay(float seconds);
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    Tween& setTimeScale(float scale);
    // Runs on unscaled time (ignores Time::timeScale).
    Tween& setIgnoreTimeScale(bool ignore = true);
    // The end value is an offset from the start value.
    Tween& setRelative(bool relative = true);
    // Plays from the given end value to the value found at start.
    Tween& from();
    Tween& setTarget(Ref<Object> target);
    Tween& setId(int id);

    Tween& onUpdate(TweenCallback cb);
    Tween& onStepComplete(TweenCallback cb);
    Tween& onComplete(TweenCallback cb);
    Tween& onKill(TweenCallback cb);

    void kill(bool complete = false);
    void complete() { kill(true); }
    void pause();
    void play();

    // One loop, without the delay.
    float duration() const;
    // Time played since the delay ended, loops included.
    float elapsed() const;
    int completedLoops() const;

    std::uint32_t index() const { return index_; }
    std::uint32_t generation() const { return gen_; }
    TweenManager* manager() const { return mgr_; }
    bool operator==(const Tween& o) const { return mgr_ == o.mgr_ && index_ == o.index_ && gen_ == o.gen_; }

    struct Awaiter {
        TweenManager* mgr;
        std::uint32_t index, gen;
        Routine::Handle h{};
        bool await_ready() const;
        void await_suspend(Routine::Handle handle);
        bool await_resume() const { return h ? h.promise().awaitResult : false; }
    };
    Awaiter operator co_await() const { return {mgr_, index_, gen_}; }

protected:
    TweenManager* mgr_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
};

// A timeline of tweens, intervals and callbacks; itself a tween (loops, callbacks, kill, await;
// its own time runs linearly, the nested tweens keep their eases). Put tweens in right after
// creating them: a tween that has already started cannot join a sequence. Nested tweens with
// infinite loops play once; an Incremental sequence loops like Restart. A nested tween whose
// target died is skipped; the rest of the timeline plays on.
class Sequence : public Tween {
public:
    Sequence() = default;
    using Tween::Tween;

    // At the end of the timeline.
    Sequence& append(Tween t);
    // At the start of the last appended item.
    Sequence& join(Tween t);
    // At this time (seconds from the sequence start).
    Sequence& insert(float atTime, Tween t);
    // At the beginning, pushing everything else later.
    Sequence& prepend(Tween t);
    Sequence& appendInterval(float seconds);
    Sequence& prependInterval(float seconds);
    Sequence& appendCallback(TweenCallback cb);
    Sequence& insertCallback(float atTime, TweenCallback cb);
    // The whole timeline's length (one loop).
    float timelineDuration() const;

    // Chaining helpers that keep the Sequence type.
    Sequence& setLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::setLoops(loops, type);
        return *this;
    }
    Sequence& setDelay(float s) {
        Tween::setDelay(s);
        return *this;
    }
    Sequence& onComplete(TweenCallback cb) {
        Tween::onComplete(std::move(cb));
        return *this;
    }
    Sequence& setTarget(Ref<Object> t) {
        Tween::setTarget(std::move(t));
        return *this;
    }
    Sequence& setIgnoreTimeScale(bool ignore = true) {
        Tween::setIgnoreTimeScale(ignore);
        return *this;
    }
};

namespace tween {

// Value kinds a tween animates.
template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, Vec2> ||
                                   std::is_same_v<T, Vec3> || std::is_same_v<T, Color>;

// Setters run every step: their inline room is kept small so the hot tween data stays compact
// (a node pointer and a value pointer fit; larger callables are boxed once at creation).
using RawGetter = SmallFunction<void(float*), 32>;
using RawSetter = SmallFunction<void(const float*), 16>;

// Low level: a tween of `dims` floats (1..4). Prefer to() and the shortcuts below.
Tween makeValueTween(int dims, RawGetter get, RawSetter set, const float* end, float duration,
                     Ref<Object> target);

namespace detail {
template <class T>
constexpr int dimsOf() {
    if constexpr (std::is_same_v<T, float>)
        return 1;
    else if constexpr (std::is_same_v<T, Vec2>)
        return 2;
    else if constexpr (std::is_same_v<T, Vec3>)
        return 3;
    else
        return 4;
}
inline void store(float* o, float v) {
    o[0] = v;
}
inline void store(float* o, Vec2 v) {
    o[0] = v.x;
    o[1] = v.y;
}
inline void store(float* o, Vec3 v) {
    o[0] = v.x;
    o[1] = v.y;
    o[2] = v.z;
}
inline void store(float* o, Color v) {
    o[0] = v.r;
    o[1] = v.g;
    o[2] = v.b;
    o[3] = v.a;
}
template <class T>
T load(const float* i) {
    if constexpr (std::is_same_v<T, float>)
        return i[0];
    else if constexpr (std::is_same_v<T, Vec2>)
        return {i[0], i[1]};
    else if constexpr (std::is_same_v<T, Vec3>)
        return {i[0], i[1], i[2]};
    else
        return {i[0], i[1], i[2], i[3]};
}
}  // namespace detail

// A value tween through a getter and a setter. While `target` is set, the tween runs only as
// long as the target lives (pass the object that owns what the setter writes).
template <class T, class G, class S>
Tween to(G&& getter, S&& setter, T end, float duration, Ref<Object> target = {}) {
    static_assert(kTweenable<T>, "tween::to animates float, Vec2, Vec3 or Color");
    float e[4] = {0, 0, 0, 0};
    detail::store(e, end);
    return makeValueTween(
        detail::dimsOf<T>(),
        [g = std::forward<G>(getter)](float* out) mutable { detail::store(out, static_cast<T>(g())); },
        [s = std::forward<S>(setter)](const float* in) mutable { s(detail::load<T>(in)); }, e, duration,
        std::move(target));
}

// A float running from `from` to `to`, handed to `onValue` every step.
Tween value(float from, float to, float duration, SmallFunction<void(float), 32> onValue,
            Ref<Object> target = {});
// A callback after a delay (a tween with nothing to animate).
Tween delayedCall(float delay, TweenCallback cb, Ref<Object> target = {});
Sequence sequence();

// Node shortcuts; the node is the target.
Tween move(Node* n, Vec3 end, float duration);
Tween moveX(Node* n, float end, float duration);
Tween moveY(Node* n, float end, float duration);
Tween localMove(Node* n, Vec3 end, float duration);
Tween localMoveX(Node* n, float end, float duration);
Tween localMoveY(Node* n, float end, float duration);
Tween scale(Node* n, float end, float duration);
Tween scale(Node* n, Vec3 end, float duration);
Tween scaleX(Node* n, float end, float duration);
Tween scaleY(Node* n, float end, float duration);
Tween rotateZ(Node* n, float endDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween localRotateZ(Node* n, float endDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween anchorPos(Node* n, Vec2 end, float duration);
Tween anchorPosX(Node* n, float end, float duration);
Tween anchorPosY(Node* n, float end, float duration);
Tween sizeDelta(Node* n, Vec2 end, float duration);

// Kill every tween whose target is `target` (sequences by their own target). Returns how many.
int kill(const Object* target, bool complete = false);
int killById(int id, bool complete = false);
int killAll(bool complete = false);
bool isTweening(const Object* target);
// Live top-level tweens (waiting, playing or paused).
int activeCount();

}  // namespace tween
}  // namespace eng
