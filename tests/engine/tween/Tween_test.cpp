/*
 * Tests tweens and sequences driven by the virtual clock: values, callbacks, loops, kills, dead
 * targets and awaiting from routines. A test builds tweens with the tw:: functions and chained
 * setters, steps the engine by frames or by seconds, and reads the values back. A frame is 1/60 s,
 * so expected numbers follow from frame counts: 30 frames take a linear one-second tween half way.
 * A tween reads its start value when it first plays and not when it is made, and several expected
 * numbers rest on that. The table tests create an engine per case, so no tween carries over into
 * the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

using eng::Ease;
using eng::Engine;
using eng::LoopType;
using eng::Node;
using eng::Ref;
using eng::Routine;
using eng::Time;
using eng::Vec2;
using eng::Vec3;
namespace tw = eng::tween;

class TweenTest : public ::testing::Test {
protected:
    // A float value tween on `x` (no target), linear unless told otherwise.
    eng::Tween tweenX(float end, float duration) {
        // Linear makes values along the way plain fractions of the distance; the default ease
        // would bend them.
        return tw::to([this] { return x; }, [this](float v) { x = v; }, end, duration).setEase(Ease::Linear);
    }
    Engine engine;
    // The initialiser uses engine, which therefore has to stay declared above node.
    Node* node = engine.scene().createRoot("N");
    float x = 0;
};

TEST_F(TweenTest, StartsInTheNextTweenPhaseAndReadsItsStartValueLate) {
    auto t = tweenX(10, 1);
    x = 4;  // changed after creation: the tween starts from 4
    EXPECT_TRUE(t.isActive());
    engine.runFrames(30);
    // Half way from 4 to 10. A start value read at creation would have given 5.
    EXPECT_NEAR(x, 7, 1e-3);
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    tw::to([this] { return x; }, [this](float v) { x = v; }, 1.f, 1.f);
    engine.runFrames(30);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(x, 0.75f, 1e-3);
}

TEST_F(TweenTest, DelayAndLeftoverTimeCarryOver) {
    // 0.1 s delay, 0.25 s loops: the time past each boundary goes into what follows.
    std::vector<float> values;
    auto t = tweenX(1, 0.25f).setDelay(0.1f).setLoops(2, LoopType::Restart);
    int steps = 0, completes = 0;
    t.onStepComplete([&] { ++steps; }).onComplete([&] { ++completes; });
    engine.runFrames(6);  // 0.1 s: still the start value
    EXPECT_NEAR(x, 0, 1e-5);
    engine.runFrames(18);  // 0.4 s: 0.3 into the loops = 0.05 into the second loop
    // 0.05 s of a 0.25 s loop is one fifth of the way.
    EXPECT_NEAR(x, 0.2f, 1e-3);
    EXPECT_EQ(steps, 1);
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_EQ(steps, 1) << "the last loop reports as the completion";
    EXPECT_EQ(completes, 1);

    // One big step across several loops lands exactly where it should.
    x = 0;
    // x is put back to 0 first because the tween starts from whatever it finds there. A step of
    // 0.33 s finishes three loops of 0.1 s and leaves 0.03 s of the fourth, which is 0.3 of the
    // way.
    tweenX(1, 0.1f).setLoops(5, LoopType::Restart);
    engine.runFrame(0.33);
    EXPECT_NEAR(x, 0.3f, 1e-3);
}

TEST(TweenTables, LoopTypes) {
    struct Case {
        LoopType type;
        int frames;
        // Yoyo at frame 54 is 24 of 30 frames into the loop that runs back: 1 - 24/30 = 0.2. It
        // finishes on 1 because the third loop runs forward again. Incremental adds the distance
        // of each finished loop: 1 + 0.5 at frame 45, and 3 at the end.
        float expect;
    };
    // 0 -> 1 in 0.5 s (30 frames), 3 loops.
    const Case cases[] = {
        {LoopType::Restart, 45, 0.5f},     {LoopType::Restart, 90, 1.f},     {LoopType::Yoyo, 45, 0.5f},
        {LoopType::Yoyo, 54, 0.2f},        {LoopType::Yoyo, 60, 0.f},        {LoopType::Yoyo, 90, 1.f},
        {LoopType::Incremental, 45, 1.5f}, {LoopType::Incremental, 90, 3.f},
    };
    for (const auto& c : cases) {
        Engine e;
        float v = 0;
        tw::to([&] { return v; }, [&](float nv) { v = nv; }, 1.f, 0.5f)
            .setEase(Ease::Linear)
            .setLoops(3, c.type);
        e.runFrames(c.frames);
        EXPECT_NEAR(v, c.expect, 1e-3) << static_cast<int>(c.type) << " after " << c.frames;
    }
}

TEST_F(TweenTest, ForeverLoopsUntilKilled) {
    auto t = tweenX(1, 0.1f).setLoops(-1, LoopType::Yoyo);
    engine.runFrames(600);
    EXPECT_TRUE(t.isActive());
    // 600 frames are 10 s, or 100 loops of 0.1 s; the limit of 99 leaves room for rounding at the
    // last boundary.
    EXPECT_GE(t.completedLoops(), 99);
    t.kill();
    engine.runFrames(1);
    EXPECT_FALSE(t.isActive());
}

TEST(TweenTables, KillWithAndWithoutCompleting) {
    struct Case {
        const char* how;
        bool complete;
        // Returns how many tweens were killed. The handle rows return 1 themselves, so that one
        // check fits all rows.
        int (*kill)(eng::Tween&, Node*);
        float expectValue;
    };
    const Case cases[] = {
        {"handle", false,
         [](eng::Tween& t, Node*) {
             t.kill();
             return 1;
         },
         25},
        {"handle, completing", true,
         [](eng::Tween& t, Node*) {
             t.kill(true);
             return 1;
         },
         100},
        {"target", false, [](eng::Tween&, Node* n) { return tw::kill(n); }, 25},
        {"target, completing", true, [](eng::Tween&, Node* n) { return tw::kill(n, true); }, 100},
        {"all", false, [](eng::Tween&, Node*) { return tw::killAll(); }, 25},
        {"all, completing", true, [](eng::Tween&, Node*) { return tw::killAll(true); }, 100},
    };
    for (const auto& c : cases) {
        Engine e;
        Node* n = e.scene().createRoot("N");
        int completes = 0, kills = 0;
        auto t = tw::localMoveX(n, 100, 1).setEase(Ease::Linear);
        t.onComplete([&] { ++completes; }).onKill([&] { ++kills; });
        // A quarter of the way: a plain kill leaves the node at 25, a completing one moves it to
        // 100.
        e.runFrames(15);
        EXPECT_EQ(c.kill(t, n), 1) << c.how;
        EXPECT_FLOAT_EQ(n->localPosition().x, c.expectValue) << c.how;
        EXPECT_EQ(completes, c.complete ? 1 : 0) << c.how;
        // onKill runs once either way; completing adds onComplete and does not replace it.
        EXPECT_EQ(kills, 1) << c.how;
        EXPECT_FALSE(t.isActive()) << c.how;
        // Long enough for a tween that was still running to move from 25 to 100.
        e.runFrames(60);
        EXPECT_FLOAT_EQ(n->localPosition().x, c.expectValue) << c.how << ": no more steps";
    }
}

TEST_F(TweenTest, DeadTargetEndsItsTweensQuietly) {
    Node* n = node->addChild("Target");
    int callbacks = 0;
    auto t = tw::scale(n, 2.f, 1.f).onUpdate([&] { ++callbacks; });
    t.onComplete([&] { ++callbacks; }).onKill([&] { ++callbacks; });
    engine.runFrames(10);
    // onUpdate, onComplete and onKill share this counter, so an unchanged value shows that none of
    // them ran after the target died. That differs from kill(), which does report through onKill.
    const int before = callbacks;
    eng::DestroyImmediate(n);
    engine.runFrames(2);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(callbacks, before);
    EXPECT_FALSE(tw::isTweening(n));
}

TEST_F(TweenTest, TimeScalePerTweenAndGlobal) {
    float a = 0, b = 0, c = 0;
    // The inner lambdas capture the caller's variable through v, so they remain valid after mk
    // returns.
    auto mk = [](float& v) {
        return tw::to([&v] { return v; }, [&v](float nv) { v = nv; }, 1.f, 1.f).setEase(Ease::Linear);
    };
    mk(a);
    mk(b).setTimeScale(2);
    mk(c).setIgnoreTimeScale();
    Time::setTimeScale(0.5f);
    // 30 frames at half speed are 0.25 s of scaled time: a reaches 0.25, b runs twice as fast and
    // reaches 0.5, and c follows unscaled time to 0.5.
    engine.runFrames(30);
    EXPECT_NEAR(a, 0.25f, 1e-3);
    EXPECT_NEAR(b, 0.5f, 1e-3);
    EXPECT_NEAR(c, 0.5f, 1e-3);
}

TEST_F(TweenTest, RotationTakesTheShortWayUnlessBeyond360) {
    Node* fast = node->addChild("Fast");
    Node* spin = node->addChild("Spin");
    fast->setLocalRotationZ(350);
    // The short way from 350 to 10 is 20 degrees forward, so the tween heads for 370. The angle
    // read back is not wrapped, which is why half way is 360 and not 0.
    tw::localRotateZ(fast, 10, 1).setEase(Ease::Linear);
    // FastBeyond360 takes 720 as it stands; by the short way it would be no turn at all from 0.
    tw::localRotateZ(spin, 720, 1, eng::RotateMode::FastBeyond360).setEase(Ease::Linear);
    engine.runFrames(30);
    EXPECT_NEAR(fast->localRotationZ(), 360, 1e-3) << "350 -> 370 through 360";
    EXPECT_NEAR(spin->localRotationZ(), 360, 1e-3);
    engine.runFrames(30);
    EXPECT_NEAR(spin->localRotationZ(), 720, 1e-3) << "two full turns";
}

TEST_F(TweenTest, NodeShortcutsWriteWhatTheySay) {
    Node* n = node->addChild("S");
    tw::anchorPos(n, {10, 20}, 0.5f);
    tw::sizeDelta(n, {300, 40}, 0.5f);
    tw::scaleY(n, 3, 0.5f);
    // anchorPos above also writes x. The two tweens overlap for their whole length, and y keeps
    // the value from anchorPos.
    tw::moveX(n, -50, 0.5f);
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(n->anchoredPosition().y, 20);
    EXPECT_FLOAT_EQ(n->position().x, -50) << "the later tween on x wins";
    EXPECT_EQ(n->sizeDelta(), (Vec2{300, 40}));
    // scaleY leaves the other two axes at 1.
    EXPECT_EQ(n->localScale(), (Vec3{1, 3, 1}));
}

TEST_F(TweenTest, ValueTweensOfEveryKindInterpolateEachChannel) {
    Vec2 v2{0, 10};
    Vec3 v3{1, 2, 3};
    eng::Color c{0, 0, 0, 1};
    tw::to([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{10, 0}, 1.f).setEase(Ease::Linear);
    tw::to([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{3, 2, 1}, 1.f).setEase(Ease::Linear);
    tw::to([&] { return c; }, [&](eng::Color v) { c = v; }, eng::Color{1, 0.5f, 0.25f, 0}, 1.f,
           Ref<eng::Object>(node))
        .setEase(Ease::Linear);
    // Half way, each channel is the mean of its start and its end: blue is (0 + 0.25) / 2 = 0.125,
    // and alpha falls from 1 to 0.5.
    engine.runFrames(30);
    EXPECT_NEAR(v2.x, 5, 1e-3);
    EXPECT_NEAR(v2.y, 5, 1e-3);
    EXPECT_NEAR(v3.x, 2, 1e-3);
    EXPECT_NEAR(v3.z, 2, 1e-3);
    EXPECT_NEAR(c.r, 0.5f, 1e-3);
    EXPECT_NEAR(c.b, 0.125f, 1e-3);
    EXPECT_NEAR(c.a, 0.5f, 1e-3);
}

TEST_F(TweenTest, FromPlaysFromTheGivenValueToTheCurrentOne) {
    x = 5;
    // from() turns the tween round: the given 0 becomes the start and the current 5 the end. One
    // frame in, x is 5/60, about 0.083.
    tweenX(0, 1).from();
    engine.runFrames(1);
    EXPECT_NEAR(x, 0.0833f, 1e-3);
    engine.runFrames(59);
    EXPECT_FLOAT_EQ(x, 5);
}

TEST_F(TweenTest, TweensCreatedInACallbackStartNextFrame) {
    float y = 0;
    eng::Tween second;
    // Lasts exactly one frame, so its completion callback creates the second tween while the first
    // is being stepped.
    tweenX(1, 1.f / 60).onComplete([&] {
        second = tw::to([&] { return y; }, [&](float v) { y = v; }, 1.f, 2.f / 60).setEase(Ease::Linear);
    });
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 0) << "not stepped in the frame it was made in";
    engine.runFrames(1);
    // The second tween lasts two frames, so its first step takes it half way.
    EXPECT_NEAR(y, 0.5f, 1e-4);
}

TEST_F(TweenTest, SequencesPlaceAppendJoinInsertIntervalAndCallbacks) {
    Node* n = node->addChild("Seq");
    std::vector<std::string> log;
    auto seq = tw::sequence();
    // The x move fills 0 to 0.5 s and the joined scale starts with it. The interval runs to 0.75
    // s, where the callback sits, and the y move ends at 1.25 s. insert() takes a time on the
    // timeline, so its call at 0.1 s comes first although it was added last.
    seq.append(tw::localMoveX(n, 100, 0.5f).setEase(Ease::Linear).onComplete([&] { log.push_back("moved"); }))
        .join(tw::scale(n, 2.f, 0.25f).setEase(Ease::Linear))
        .appendInterval(0.25f)
        .appendCallback([&] { log.push_back("callback@" + std::to_string(Time::frameCount())); })
        .append(tw::localMoveY(n, 50, 0.5f).setEase(Ease::Linear))
        .insert(0.1f, tw::delayedCall(0, [&] { log.push_back("inserted"); }))
        .onComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.timelineDuration(), 1.25f);

    engine.runFrames(15);  // 0.25 s
    EXPECT_NEAR(n->localPosition().x, 50, 1e-2);
    EXPECT_NEAR(n->localScale().x, 2, 1e-3) << "joined: ran alongside";
    EXPECT_EQ(log, (std::vector<std::string>{"inserted"}));
    engine.runFrames(30);  // 0.75 s
    // The callback is due at 0.75 s, which is frame 45, the very frame this check stops at.
    EXPECT_FLOAT_EQ(n->localPosition().x, 100);
    EXPECT_NEAR(n->localPosition().y, 0, 1e-3) << "after the interval, the y move starts at 0.75";
    EXPECT_EQ(log, (std::vector<std::string>{"inserted", "moved", "callback@45"}));
    engine.runFrames(15);  // 1.0 s
    EXPECT_NEAR(n->localPosition().y, 25, 1e-2);
    engine.runFrames(15);
    EXPECT_FLOAT_EQ(n->localPosition().y, 50);
    EXPECT_EQ(log.back(), "done");
    EXPECT_FALSE(seq.isActive());
}

TEST_F(TweenTest, SequenceStepsReadTheirStartWhenReachedAndCarryLeftoverTime) {
    Node* n = node->addChild("Chain");
    // Two moves of the same value: the second starts where the first ended.
    auto seq = tw::sequence();
    seq.append(tw::localMoveX(n, 10, 0.25f).setEase(Ease::Linear));
    seq.append(tw::localMoveX(n, 30, 0.25f).setEase(Ease::Linear));
    engine.runFrame(0.3);  // 0.05 into the second step
    // One fifth of the way from 10 to 30. Had the second step read its start at creation, when x
    // was 0, this would be 6.
    EXPECT_NEAR(n->localPosition().x, 14, 1e-3);
    engine.runFrame(0.2);
    EXPECT_FLOAT_EQ(n->localPosition().x, 30);
}

TEST(TweenTables, LoopingSequencesRewindOrPlayBack) {
    for (auto [type, expect] : {std::pair{LoopType::Restart, 5.f}, std::pair{LoopType::Yoyo, 15.f}}) {
        Engine e;
        Node* n = e.scene().createRoot("L");
        auto seq = tw::sequence();
        seq.append(tw::localMoveX(n, 10, 0.5f).setEase(Ease::Linear));
        seq.append(tw::localMoveX(n, 20, 0.5f).setEase(Ease::Linear));
        seq.setLoops(2, type);
        // Restart is 0.25 s into the move from 0 to 10, so 5. Yoyo counts back from 1 s to 0.75 s,
        // half way between 10 and 20, so 15.
        e.runFrames(75);  // 1.25 s: half into the first step again (restart) or back into the second (yoyo)
        EXPECT_NEAR(n->localPosition().x, expect, 1e-2) << static_cast<int>(type);
        e.runFrames(45);
        // After 2 s the yoyo has played back to its start, while the restart has ended its second
        // pass at 20.
        EXPECT_NEAR(n->localPosition().x, type == LoopType::Yoyo ? 0.f : 20.f, 1e-3);
    }
}

TEST_F(TweenTest, OnlyUnstartedTweensJoinASequence) {
    auto running = tweenX(1, 1);
    engine.runFrames(1);
    auto seq = tw::sequence().append(running);
    // A tween that has started is not taken in: the sequence stays empty and the tween goes on by
    // itself.
    EXPECT_FLOAT_EQ(seq.timelineDuration(), 0);
    EXPECT_TRUE(running.isActive());
}

struct Owner : eng::Component {};

// The handle is taken by value and so copied into the coroutine frame, because callers pass
// temporaries that are gone before the routine resumes. The await yields true for a completed
// tween and false for a killed one.
Routine awaitTween(eng::Tween t, std::vector<std::string>& log) {
    const bool completed = co_await t;
    log.push_back((completed ? "completed@" : "killed@") + std::to_string(Time::frameCount()));
}

TEST_F(TweenTest, AwaitingATweenResumesOnCompletionOrKill) {
    auto* owner = node->AddComponent<Owner>();
    std::vector<std::string> log;
    owner->startRoutine(awaitTween(tweenX(1, 0.5f), log));
    auto killed = tweenX(1, 5);
    owner->startRoutine(awaitTween(killed, log));
    auto forever = tweenX(1, 0.1f).setLoops(-1);
    owner->startRoutine(awaitTween(forever, log));
    auto seq = tw::sequence();
    // Completes at 0.25 s, frame 15, long before its sequence ends at 1.25 s. The routine waits
    // for the nested tween and not for the sequence.
    auto nested = tweenX(1, 0.25f);
    seq.append(nested).appendInterval(1);
    owner->startRoutine(awaitTween(nested, log));
    engine.runFrames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"completed@15", "completed@30"}))
        << "resumed in the frame it completed, nested or not";
    killed.kill();
    engine.runFrames(1);
    // The kill comes between frames, and the waiting routine resumes in the next one, frame 31.
    EXPECT_EQ(log.back(), "killed@31");
    seq.kill();
    // The owner goes while awaiting a tween that never ends: the routine just vanishes.
    eng::DestroyImmediate(owner);
    forever.kill();
    engine.runFrames(2);
    // Two completions and one kill. The routine waiting on the endless tween added nothing,
    // although that tween was killed later.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(engine.routines().routineCount(), 0u);
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
    Node* n = node->addChild("K");
    auto a = tw::localMoveX(n, 1, 1);
    // Called from within a's own step, so the tween being stepped is among those to be killed.
    a.onUpdate([&] { tw::killAll(); });
    auto seq = tw::sequence();
    // Captures the handle by reference, since seq has to be reached from a callback of one of its
    // own steps; seq stays in scope while the frames run.
    seq.append(tw::localMoveY(n, 1, 0.1f).onComplete([&] { seq.kill(); }));
    seq.append(tw::localMoveY(n, 5, 1));
    engine.runFrames(20);
    EXPECT_EQ(tw::activeCount(), 0);
    // y may get as far as the first step's 1; a sequence that went on would carry it towards 5.
    EXPECT_LT(n->localPosition().y, 1.01f);
}

}  // namespace
