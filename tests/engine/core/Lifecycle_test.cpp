/*
 * Checks in which order and in which frame the engine calls component callbacks, and how deferred
 * destruction, exceptions, pause, quit and phase hooks fit into a frame. Components append short
 * strings through record() to the vector behind g_events, which the fixture sets before a test and
 * clears after it. A test builds nodes in the engine's scene, runs some frames and compares take()
 * with the expected list. Because take() also empties the vector, a comparison covers just what
 * happened since the previous call, and a take() whose result is dropped discards set-up events.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace {

using eng::Component;
using eng::Engine;
using eng::Node;
using eng::Ref;

// Null except between SetUp and TearDown; record() then drops the event instead of writing to a
// vector that may be gone.
std::vector<std::string>* g_events = nullptr;

void record(const std::string& s) {
    if (g_events) g_events->push_back(s);
}

// Records every lifecycle call as "<tag>.<call>".
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "") : tag(std::move(tag)) {}
    std::string tag;
    void Awake() override { record(tag + ".Awake"); }
    void OnEnable() override { record(tag + ".OnEnable"); }
    void Start() override { record(tag + ".Start"); }
    void Update() override { record(tag + ".Update"); }
    void LateUpdate() override { record(tag + ".LateUpdate"); }
    void OnDisable() override { record(tag + ".OnDisable"); }
    void OnDestroy() override { record(tag + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // TearDown runs before the fixture's members are destroyed, so callbacks triggered while the
    // engine shuts down are no longer recorded.
    void TearDown() override { g_events = nullptr; }
    // Events since the last call.
    std::vector<std::string> take() {
        auto out = std::move(events);
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly before new events arrive.
        events.clear();
        return out;
    }
    std::vector<std::string> events;
    Engine engine;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, InstancingAwakesEverythingBeforeAnyStart) {
    auto tpl = Node::create("Panel");
    tpl->AddComponent<Recorder>("a");
    tpl->addChild("Child")->AddComponent<Recorder>("b");
    EXPECT_TRUE(take().empty()) << "a detached template gets no calls";

    // With no parent given, the copy lands in the engine's scene, which is why the frames below
    // drive it. Awake and OnEnable run inside this call, parent before child, and each component
    // gets both before the next one gets its Awake.
    Node* copy = eng::Instantiate(*tpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(take(), (Events{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    engine.runFrames(1);
    // A frame makes whole passes over the components: every pending Start, then every Update, then
    // every LateUpdate. Start is gone from the second frame because it runs once.
    EXPECT_EQ(take(), (Events{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    engine.runFrames(1);
    EXPECT_EQ(take(), (Events{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// Adds a Recorder to its node during Update, once.
class Spawner : public Component {
public:
    // Without this flag another Recorder would be added in every frame and the second expected
    // list would not hold.
    bool done = false;
    void Update() override {
        record("spawner.Update");
        if (!done) {
            done = true;
            AddComponent<Recorder>("late");
        }
    }
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Node* n = engine.scene().createRoot("N");
    n->AddComponent<Spawner>();
    engine.runFrames(1);
    EXPECT_EQ(take(), (Events{"spawner.Update", "late.Awake", "late.OnEnable"}))
        << "added mid-update: awake now, no Start, Update or LateUpdate before the next frame";
    engine.runFrames(1);
    // The pending Start runs ahead of the whole Update pass, so "late" starts before the spawner
    // updates, although it was added after it.
    EXPECT_EQ(take(), (Events{"late.Start", "spawner.Update", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationDrivesAwakeEnableDisableAndStart) {
    Node* root = engine.scene().createRoot("Root");
    Node* child = root->addChild("Hidden");
    // Deactivated before the component is added; on an active node in the scene AddComponent would
    // call Awake at once.
    child->setActive(false);
    auto* r = child->AddComponent<Recorder>("h");
    engine.runFrames(2);
    EXPECT_TRUE(take().empty()) << "never active: no Awake, no Start";
    EXPECT_FALSE(r->started());

    // The parent goes inactive first, so switching the child on changes its own flag but not its
    // state in the hierarchy, and nothing is called.
    root->setActive(false);
    child->setActive(true);  // still inactive in the hierarchy
    engine.runFrames(1);
    EXPECT_TRUE(take().empty());

    root->setActive(true);
    EXPECT_EQ(take(), (Events{"h.Awake", "h.OnEnable"}));
    engine.runFrames(1);
    EXPECT_EQ(take(), (Events{"h.Start", "h.Update", "h.LateUpdate"}));

    r->setEnabled(false);
    // The repeated call changes nothing, so a single OnDisable is expected below.
    r->setEnabled(false);
    engine.runFrames(1);
    EXPECT_EQ(take(), (Events{"h.OnDisable"}));
    // These three switches happen between frames and each one triggers its callback immediately:
    // OnEnable, OnDisable, OnEnable. The frame then adds just Update and LateUpdate.
    r->setEnabled(true);
    root->setActive(false);
    root->setActive(true);
    engine.runFrames(1);
    EXPECT_EQ(take(), (Events{"h.OnEnable", "h.OnDisable", "h.OnEnable", "h.Update", "h.LateUpdate"}))
        << "Awake and Start happen once";
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyWhenEnabled) {
    Node* n = engine.scene().createRoot("N");
    // Built apart from a node so that it can be disabled before it is attached; AddComponent would
    // already have called OnEnable on this active node.
    auto c = eng::makeComponent<Recorder>("d");
    c->setEnabled(false);
    auto* r = static_cast<Recorder*>(n->addComponent(std::move(c)));
    engine.runFrames(1);
    EXPECT_EQ(take(), (Events{"d.Awake"})) << "awake even when disabled";
    // OnEnable comes from this call, while Start has to wait for the next frame.
    r->setEnabled(true);
    engine.runFrames(1);
    EXPECT_EQ(take(), (Events{"d.OnEnable", "d.Start", "d.Update", "d.LateUpdate"}));
}

// Destroys a node during Update and checks what is still there afterwards.
class Destroyer : public Component {
public:
    Ref<Node> victim;
    bool sawAliveInLate = false;
    void Update() override {
        // The reference turns false once the node is gone, so later frames do not ask for the
        // destruction again.
        if (victim) eng::Destroy(victim.get());
    }
    // Runs in the same frame as the Destroy call and notes whether the node can still be reached.
    void LateUpdate() override { sawAliveInLate = static_cast<bool>(victim); }
};

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Node* a = engine.scene().createRoot("A");
    Node* victim = engine.scene().createRoot("Victim");
    victim->AddComponent<Recorder>("v");
    Node* inner = victim->addChild("Inner");
    auto* innerRec = inner->AddComponent<Recorder>("i");
    Ref<Node> victimRef(victim), innerRef(inner);
    Ref<Recorder> recRef(innerRec);
    auto* d = a->AddComponent<Destroyer>();
    // The destroyer has no victim yet, so this frame just gets the Start calls out of the way.
    engine.runFrames(1);
    take();
    d->victim = victim;

    // Frame 2: Destroy in A's Update; the victim still exists for the rest of the frame.
    engine.runFrames(1);
    EXPECT_TRUE(d->sawAliveInLate);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(innerRef);
    EXPECT_FALSE(recRef);
    // The reference was set once and its target is gone, which expired() tells apart from a plain
    // null.
    EXPECT_TRUE(recRef.expired());
    const auto ev = take();
    // Keeps the last four events, the teardown, and leaves out what the victim recorded earlier in
    // the frame. OnDisable reaches the whole subtree before the first OnDestroy.
    const Events tail(ev.end() - 4, ev.end());
    EXPECT_EQ(tail, (Events{"v.OnDisable", "i.OnDisable", "v.OnDestroy", "i.OnDestroy"}));
    EXPECT_EQ(engine.scene().rootCount(), 1u);
}

TEST_F(LifecycleTest, OnDestroyOnlyForComponentsThatWokeUp) {
    Node* n = engine.scene().createRoot("N");
    Node* off = n->addChild("Off");
    off->setActive(false);
    off->AddComponent<Recorder>("off");
    n->AddComponent<Recorder>("on");
    take();
    // Tears the node down within the call, so the events can be read without running a frame. The
    // "off" recorder never woke up and gets neither OnDisable nor OnDestroy.
    eng::DestroyImmediate(n);
    EXPECT_EQ(take(), (Events{"on.OnDisable", "on.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAComponentRemovesOnlyIt) {
    Node* n = engine.scene().createRoot("N");
    auto* a = n->AddComponent<Recorder>("a");
    n->AddComponent<Recorder>("b");
    engine.runFrames(1);
    take();
    // Marks the component only. It still takes part in the next frame's Update and LateUpdate and
    // is removed after them; from then on the pointer a must not be used.
    eng::Destroy(a);
    EXPECT_EQ(n->componentCount(), 2u) << "deferred";
    engine.runFrames(1);
    EXPECT_EQ(n->componentCount(), 1u);
    EXPECT_EQ(n->GetComponent<Recorder>()->tag, "b");
    const auto ev = take();
    EXPECT_EQ(ev,
              (Events{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    Node* n = engine.scene().createRoot("N");
    // Added before the recorder so that the throw comes first and "after.Update" shows that the
    // pass went on.
    n->AddComponent<Thrower>();
    n->AddComponent<Recorder>("after");
    // Marks the current end of the log, so that since() returns just the lines written during the
    // frame.
    const auto from = eng::Log::next();
    engine.runFrames(1);
    const auto ev = take();
    EXPECT_NE(std::find(ev.begin(), ev.end(), "after.Update"), ev.end());
    bool logged = false;
    for (auto& l : eng::Log::since(from))
        logged |= l.level == eng::LogLevel::Error && l.text.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LifecycleTest, PauseAndQuitReachAwakeComponentsOnActiveNodes) {
    struct PauseRec : Component {
        std::vector<std::string>* out;
        explicit PauseRec(std::vector<std::string>* o) : out(o) {}
        void OnApplicationPause(bool p) override { out->push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { out->push_back("quit"); }
    };
    std::vector<std::string> got;
    engine.scene().createRoot("A")->AddComponent<PauseRec>(&got);
    Node* off = engine.scene().createRoot("Off");
    off->setActive(false);
    off->AddComponent<PauseRec>(&got);
    engine.applicationPause(true);
    engine.applicationPause(false);
    engine.applicationQuit();
    // One entry per call: the component on the inactive node contributes nothing.
    EXPECT_EQ(got, (Events{"pause", "resume", "quit"}));
}

TEST_F(LifecycleTest, FramePhasesRunInOrder) {
    struct Phases : Component {
        void Update() override { record("Update"); }
        void LateUpdate() override { record("LateUpdate"); }
    };
    Node* n = engine.scene().createRoot("N");
    n->AddComponent<Phases>();
    using eng::Phase;
    const std::vector<std::pair<Phase, const char*>> hooks = {
        {Phase::Input, "Input"},          {Phase::Routines, "Routines"}, {Phase::Tweens, "Tweens"},
        {Phase::MainQueue, "MainQueue"},  {Phase::Destroy, "Destroy"},   {Phase::Render, "Render"},
        {Phase::EndOfFrame, "EndOfFrame"}};
    // The init-capture gives each hook its own string and also gets around the C++17 rule that a
    // structured binding cannot be captured directly.
    for (auto [p, name] : hooks) engine.addHook(p, [name = std::string(name)] { record(name); });
    engine.runFrames(1);
    take();
    engine.runFrames(1);
    // Update and LateUpdate come from the component, the other names from hooks. Update falls
    // between Input and Routines, LateUpdate between MainQueue and Destroy, so a LateUpdate can
    // still see nodes destroyed earlier in the frame.
    EXPECT_EQ(take(), (Events{"Input", "Update", "Routines", "Tweens", "MainQueue", "LateUpdate", "Destroy",
                              "Render", "EndOfFrame"}));
}

TEST_F(LifecycleTest, HookAddedOrRemovedDuringAFrameTakesEffectSafely) {
    int added = 0, self = 0;
    Engine::HookId selfId = 0;
    // Captures selfId by reference, because the id is assigned only after addHook returns; the
    // hook first runs later, inside runFrames, and then reads the final value.
    selfId = engine.addHook(eng::Phase::Input, [&] {
        ++self;
        engine.removeHook(selfId);
        // Runs after the hook has removed itself, so the callable has to stay alive until it
        // returns.
        engine.addHook(eng::Phase::Input, [&] { ++added; });
    });
    engine.runFrames(3);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 2) << "added in frame 1, runs from frame 2 on";
}

}  // namespace
