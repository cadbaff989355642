/*
 * Tests coroutine routines run by the engine: when each kind of wait resumes, what ends a routine
 * early, and whether its frame is freed. The fixture supplies an engine, a root node and an Owner;
 * tests start routines on a component, step the virtual clock with runFrames and compare what was
 * logged or counted. Each routine body holds a Guard, and TearDown expects the shared guard count
 * to be back at zero, so a test that starts an endless routine has to end it. Named and unnamed
 * timers set with Invoke are covered as well.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace {

using eng::Component;
using eng::Engine;
using eng::Node;
using eng::Routine;
using eng::RoutineHandle;
using eng::Time;

// Counts live routine frames: a Guard lives in the frame and goes with it.
int g_liveGuards = 0;
struct Guard {
    Guard() { ++g_liveGuards; }
    ~Guard() { --g_liveGuards; }
    // Copying is off because an implicit copy would not raise the count, yet its destructor would
    // lower it.
    Guard(const Guard&) = delete;
};

// Has no behaviour of its own; it gives routines and timers a component to belong to.
struct Owner : Component {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is global, so a value left behind by a failed test would spoil the next one.
        g_liveGuards = 0;
        node = engine.scene().createRoot("N");
        owner = node->AddComponent<Owner>();
    }
    // The engine is a member and is destroyed after TearDown, so a frame that is freed only with
    // the engine still counts as alive here.
    void TearDown() override { EXPECT_EQ(g_liveGuards, 0) << "every routine frame was freed"; }
    Engine engine;
    Node* node = nullptr;
    Owner* owner = nullptr;
};

// Records the frame at which each step resumed.
Routine steps(std::vector<std::int64_t>& at) {
    Guard g;
    at.push_back(Time::frameCount());
    co_await eng::next_frame();
    at.push_back(Time::frameCount());
    co_await eng::wait(0.5);
    at.push_back(Time::frameCount());
    co_await eng::wait(0);
    at.push_back(Time::frameCount());
}

TEST_F(RoutineTest, WaitsResumeAtTheRightFrames) {
    // The routine frame keeps a reference to this vector, so the vector has to outlive the
    // routine.
    std::vector<std::int64_t> at;
    engine.runFrames(1);
    auto h = owner->startRoutine(steps(at));  // between frames 1 and 2
    EXPECT_EQ(at, (std::vector<std::int64_t>{1})) << "runs synchronously to the first await";
    EXPECT_TRUE(h.running());
    engine.runFrames(40);
    // next_frame: frame 2; wait(0.5) from frame 2's time (2/60) until time >= 32/60: frame 32;
    // wait(0) still waits one frame.
    EXPECT_EQ(at, (std::vector<std::int64_t>{1, 2, 32, 33}));
    EXPECT_FALSE(h.running());
}

// Its one wait is on unscaled time; scaledOnly is the counterpart on scaled time.
Routine scaledAndUnscaled(std::vector<std::string>& log) {
    Guard g;
    co_await eng::wait_unscaled(0.5);
    log.push_back("unscaled@" + std::to_string(Time::frameCount()));
}
Routine scaledOnly(std::vector<std::string>& log) {
    Guard g;
    co_await eng::wait(0.5);
    log.push_back("scaled@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, UnscaledWaitIgnoresTimeScale) {
    std::vector<std::string> log;
    Time::setTimeScale(0.5f);
    owner->startRoutine(scaledAndUnscaled(log));
    owner->startRoutine(scaledOnly(log));
    // At scale 0.5 a frame adds 1/120 s of scaled time, so 0.5 s takes 60 frames, while unscaled
    // time gets there in 30.
    engine.runFrames(61);
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled@30", "scaled@60"}));
}

Routine endOfFrame(std::vector<std::string>& log) {
    Guard g;
    co_await eng::end_of_frame();
    log.push_back("eof");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRender) {
    std::vector<std::string> log;
    engine.addHook(eng::Phase::Render, [&] { log.push_back("render"); });
    struct Starter : Component {
        std::vector<std::string>* log;
        void Update() override {
            // The frame check limits this to one start; without it frame 2 would start a second
            // routine.
            if (Time::frameCount() == 1) startRoutine(endOfFrame(*log));
        }
    };
    auto* s = node->AddComponent<Starter>();
    // Has to be set before the first frame, because Update dereferences it there.
    s->log = &log;
    engine.runFrames(2);
    // "eof" between the two renders means the routine resumed in the frame it was started in,
    // after that frame's render. Resuming too early would put it first, a frame late would put it
    // last.
    EXPECT_EQ(log, (std::vector<std::string>{"render", "eof", "render"}));
}

// The frame stores the pointer, not the characters, so name must outlive the routine; the callers
// pass literals.
Routine child(std::vector<std::string>& log, const char* name) {
    Guard g;
    log.push_back(std::string(name) + ".begin");
    co_await eng::next_frame();
    log.push_back(std::string(name) + ".end");
}
Routine parent(std::vector<std::string>& log) {
    Guard g;
    co_await child(log, "a");
    co_await child(log, "b");
    log.push_back("parent.end");
}

TEST_F(RoutineTest, SubRoutinesRunInlineAndHandlesCanBeAwaited) {
    std::vector<std::string> log;
    owner->startRoutine(parent(log));
    // No frame has run yet: startRoutine goes through parent into the first child and returns at
    // the child's first suspension.
    EXPECT_EQ(log, (std::vector<std::string>{"a.begin"}));
    engine.runFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a.begin", "a.end", "b.begin", "b.end", "parent.end"}));

    log.clear();
    RoutineHandle other = owner->startRoutine(child(log, "x"));
    // Parameters are copied into the coroutine frame, whereas captures would stay in the closure
    // object. With no captures, the routine does not depend on the closure's lifetime.
    auto waiter = [](RoutineHandle h, std::vector<std::string>& log) -> Routine {
        Guard g;
        co_await h;
        log.push_back("waited");
    };
    owner->startRoutine(waiter(other, log));
    engine.runFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x.begin", "x.end", "waited"}));
}

// Counts before it waits, so starting it gives 1 and each resumed frame adds 1: 3 after two
// frames. It never returns, so something else has to end it.
Routine forever(int& ticks) {
    Guard g;
    for (;;) {
        ++ticks;
        co_await eng::next_frame();
    }
}

TEST_F(RoutineTest, OwnerDeactivatedOrDestroyedNeverResumesAndFreesTheFrame) {
    struct Case {
        const char* what;
        void (*act)(Node*, Owner*);
        int ticksAfter;  // a deferred Destroy lets the routine run in the frame it is asked in
    };
    const Case cases[] = {
        {"node deactivated", [](Node* n, Owner*) { n->setActive(false); }, 3},
        {"parent deactivated", [](Node* n, Owner*) { n->parent()->setActive(false); }, 3},
        {"node destroyed at the end of the frame", [](Node* n, Owner*) { eng::Destroy(n); }, 4},
        {"component destroyed now", [](Node*, Owner* o) { eng::DestroyImmediate(o); }, 3},
        {"stopAllRoutines", [](Node*, Owner* o) { o->stopAllRoutines(); }, 3},
    };
    for (const auto& c : cases) {
        // Each case gets its own host, since some of the actions destroy the node or its
        // component.
        Node* host = node->addChild(c.what);
        auto* o = host->AddComponent<Owner>();
        int ticks = 0;
        o->startRoutine(forever(ticks));
        engine.runFrames(2);
        EXPECT_EQ(ticks, 3) << c.what;
        c.act(host, o);
        engine.runFrames(3);
        EXPECT_EQ(ticks, c.ticksAfter) << c.what;
        EXPECT_EQ(g_liveGuards, 0) << c.what;
        // The "parent deactivated" case switches off the shared node; left inactive, it would keep
        // the next host's routine from starting.
        node->setActive(true);
    }
    // Disabling the component alone keeps routines running.
    int ticks = 0;
    owner->startRoutine(forever(ticks));
    owner->setEnabled(false);
    engine.runFrames(2);
    EXPECT_EQ(ticks, 3);
    // The routine would otherwise still be alive when TearDown checks the guards.
    owner->stopAllRoutines();
}

Routine destroysItsOwner(Owner* self, int& after) {
    Guard g;
    co_await eng::next_frame();
    eng::DestroyImmediate(self->node());
    ++after;  // still runs to the next suspension; must not touch `self`
    co_await eng::next_frame();
    ++after;
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnerEndsCleanly) {
    int after = 0;
    owner->startRoutine(destroysItsOwner(owner, after));
    engine.runFrames(3);
    // The first increment runs because the routine is not cut off in mid-step; the second is never
    // reached, as the routine is dropped at its next await. owner and node dangle by now, and
    // neither the remaining check nor TearDown uses them.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(engine.routines().routineCount(), 0u);
}

Routine throws(int& reached) {
    Guard g;
    co_await eng::next_frame();
    ++reached;
    // Thrown after a resume, so the exception surfaces while a frame is being run and not inside
    // startRoutine.
    throw std::runtime_error("routine failure");
}
Routine throwsInChild(int& reached) {
    Guard g;
    co_await throws(reached);
    ++reached;  // never: the whole routine ends
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    int reached = 0, reachedChild = 0, ticks = 0;
    // Marks the current end of the log, so that since(from) leaves out earlier messages.
    const auto from = eng::Log::next();
    owner->startRoutine(throws(reached));
    owner->startRoutine(throwsInChild(reachedChild));
    owner->startRoutine(forever(ticks));
    engine.runFrames(3);
    EXPECT_EQ(reached, 1);
    // Parent and child share this counter: a parent that went on after the child's throw would
    // make it 2.
    EXPECT_EQ(reachedChild, 1);
    // One tick at the start and one in each of three frames: the failures beside it cost this
    // routine nothing.
    EXPECT_EQ(ticks, 4);
    int errors = 0;
    for (auto& l : eng::Log::since(from))
        errors += l.level == eng::LogLevel::Error && l.text.find("routine failure") != std::string::npos;
    EXPECT_EQ(errors, 2);
    owner->stopAllRoutines();
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
    bool flag = true;
    int done = 0;
    auto r = [](bool& f, int& d) -> Routine {
        Guard g;
        co_await eng::wait_until([&f] { return f; });
        ++d;
        // Cleared by the routine itself, so the second wait holds until the test sets the flag
        // again.
        f = false;
        co_await eng::wait_until([&f] { return f; });
        ++d;
    };
    owner->startRoutine(r(flag, done));
    // The condition is already true, yet nothing has moved on: wait_until does not test it at the
    // moment of the call.
    EXPECT_EQ(done, 0);
    engine.runFrames(3);
    EXPECT_EQ(done, 1);
    flag = true;
    engine.runFrames(1);
    EXPECT_EQ(done, 2);
}

TEST_F(RoutineTest, InactiveOwnerDoesNotStartRoutines) {
    node->setActive(false);
    int ticks = 0;
    auto h = owner->startRoutine(forever(ticks));
    EXPECT_FALSE(h.running());
    // Zero ticks shows that not even the stretch before the first await was run.
    EXPECT_EQ(ticks, 0);
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingFollowScaledTime) {
    std::vector<std::int64_t> once, rep;
    owner->Invoke(
        "Once", [&] { once.push_back(Time::frameCount()); }, 0.25f);
    owner->InvokeRepeating(
        "Tick", [&] { rep.push_back(Time::frameCount()); }, 0.1f, 0.5f);
    EXPECT_TRUE(owner->IsInvoking("Once"));
    EXPECT_TRUE(owner->IsInvoking());
    // 0.25 s is frame 15. The repeating timer first fires at 0.1 s, frame 6, then every 0.5 s or
    // 30 frames: 36 and 66, with 96 still out of reach.
    engine.runFrames(70);
    EXPECT_EQ(once, (std::vector<std::int64_t>{15}));
    EXPECT_EQ(rep, (std::vector<std::int64_t>{6, 36, 66}));
    EXPECT_FALSE(owner->IsInvoking("Once"));
    owner->CancelInvoke("Tick");
    EXPECT_FALSE(owner->IsInvoking());
    // These frames pass 96 and 126, where the cancelled timer would have fired again.
    engine.runFrames(60);
    EXPECT_EQ(rep.size(), 3u);

    // Timers keep running while the node is inactive and go with the component.
    owner->Invoke([&] { once.push_back(-1); }, 0.f);
    node->setActive(false);
    engine.runFrames(1);
    EXPECT_EQ(once.back(), -1);
    owner->InvokeRepeating([&] { once.push_back(-2); }, 0.f, 0.f);
    eng::DestroyImmediate(owner);
    engine.runFrames(2);
    // Still -1, so no -2 was added: the repeating timer went with its component.
    EXPECT_EQ(once.back(), -1);
}

TEST_F(RoutineTest, OwnerlessRoutinesEndWithTheEngine) {
    int ticks = 0;
    {
        Engine local;  // becomes current for the block
        local.startRoutine(forever(ticks));
        local.runFrames(2);
    }
    // ticks lives outside the block so that it can be read, together with the guard count, after
    // the local engine's destructor has run.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(g_liveGuards, 0);
}

}  // namespace
