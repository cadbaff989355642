// Timing of the shared panel animations on the virtual clock (frames of 1/60 s).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "ui/PUIAni60.h"
#include "ui/PanelAni60.h"

namespace {

// Plays the panel animations of PUIAni60 and PanelAni60 on plain nodes and counts frames until
// their callbacks fire. The fixture builds one root whose named children carry an Image, so alpha
// and scale can be read by name, and feeds the played level in through the static currentLevel
// hook. A test starts an animation, advances the engine, and compares the frame count with the
// expected seconds times 60, give or take a few frames. Node names must be among those created in
// SetUp, since looking up another one yields null.
class PanelAni : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<eng::Engine>();
        eng::Node* root = engine->scene().createRoot("Panel");
        for (const char* n : {"Mask", "Close", "Content", "Roll", "Double", "NoThanks", "Claim"}) {
            eng::Node* c = root->addChild(n);
            c->AddComponent<eng::Image>();
            nodes[n] = c;
        }
        auto holder = eng::Node::create("PUIAni65");
        ani = holder->AddComponent<PUIAni60>();
        engine->scene().adoptRoot(std::move(holder));
        // The lambda reads level when it is called, so a test can change the level between
        // animations. The hook is static and captures this, so TearDown has to reset it or it
        // would point at a dead fixture.
        PUIAni60::currentLevel = [this] { return level; };
    }
    void TearDown() override {
        PUIAni60::currentLevel = nullptr;
        engine.reset();
    }

    eng::Node* n(const char* name) { return nodes[name]; }
    float alpha(const char* name) { return n(name)->GetComponent<eng::Image>()->color.a; }
    float scale(const char* name) { return n(name)->localScale().x; }
    // Runs frames until `done` or the limit; the frame count it took (-1 when never).
    int framesUntil(const bool& done, int limit) {
        for (int f = 1; f <= limit; ++f) {
            engine->runFrames(1);
            if (done) return f;
        }
        return -1;
    }

    std::unique_ptr<eng::Engine> engine;
    std::map<std::string, eng::Node*> nodes;
    PUIAni60* ani = nullptr;
    int level = 1;  // the level the animations are told is being played
};

TEST_F(PanelAni, OpenAni1CallsBackOnlyWithACloseButton) {
    bool done = false;
    ani->OpenAni1(n("Mask"), n("Close"), n("Content"), [&] { done = true; });
    EXPECT_EQ(scale("Content"), 0.5f);
    EXPECT_EQ(alpha("Mask"), 0.f);
    const int f = framesUntil(done, 200);
    EXPECT_NEAR(f, 60, 2);  // mask 0.5 s, then the close button 0.5 s
    EXPECT_FLOAT_EQ(alpha("Mask"), 0.87f);
    EXPECT_FLOAT_EQ(alpha("Close"), 1.f);

    // The callback hangs on the close button's fade, so without a button it stays silent for 300
    // frames, five times the usual 60.
    bool never = false;
    ani->OpenAni1(n("Mask"), nullptr, n("Content"), [&] { never = true; });
    EXPECT_EQ(framesUntil(never, 300), -1);
}

TEST_F(PanelAni, CloseAni1LeavesTheContentInactive) {
    bool done = false;
    ani->CloseAni1(
        n("Mask"), n("Close"), n("Content"), [&] { done = true; }, 0.3f, 0.4f);
    EXPECT_NEAR(framesUntil(done, 100), 18, 2);
    EXPECT_FALSE(n("Content")->activeSelf());
    // The callback came at 0.3 s, or 18 frames; ten more pass the 24 frames of the 0.4 s argument.
    engine->runFrames(10);
    EXPECT_FLOAT_EQ(alpha("Mask"), 0.f);
}

TEST_F(PanelAni, OpenAni3ShowsNoThanksFromLevelFour) {
    const struct {
        int level;
        float at2_4, at4_0;  // no-thanks scale at 2.4 s and at 4.0 s
    } cases[] = {{3, 0.f, 0.f}, {4, 0.f, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        level = c.level;
        bool done = false;
        ani->OpenAni3(n("Content"), n("Mask"), n("Roll"), n("Double"), n("NoThanks"), [&] { done = true; });
        EXPECT_NEAR(framesUntil(done, 200), 90, 3);  // mask, roll, double: 0.5 s each
        EXPECT_FLOAT_EQ(scale("Double"), 1.f);
        // Brings the total to about frame 144, which is 2.4 s; the wait for done has used about 90
        // already.
        engine->runFrames(144 - 90);
        EXPECT_FLOAT_EQ(scale("NoThanks"), c.at2_4);
        engine->runFrames(240 - 144);
        EXPECT_NEAR(scale("NoThanks"), c.at4_0, 1e-4);
    }
}

TEST_F(PanelAni, OpenAni3_2ShowsClaimInsteadOfDouble) {
    bool done = false;
    ani->OpenAni3_2(n("Content"), n("Mask"), n("Roll"), n("Double"), n("NoThanks"), n("Claim"),
                    [&] { done = true; });
    EXPECT_NEAR(framesUntil(done, 200), 90, 3);
    EXPECT_FLOAT_EQ(scale("Claim"), 1.f);
    // Five more seconds leave time for a late tween on Double or NoThanks to show itself.
    engine->runFrames(300);
    EXPECT_EQ(scale("Double"), 0.f);
    EXPECT_EQ(scale("NoThanks"), 0.f);
}

TEST_F(PanelAni, ClosingSequencesDeactivateTheirContent) {
    int order = 0, removed = 0, finished = 0;
    // The shared counter stamps each callback with its turn, so 1 and 2 prove the order and 0
    // would mean it was not called.
    PanelAni60::CloseAni1(
        n("Content"), n("Mask"), [&] { removed = ++order; }, [&] { finished = ++order; }, n("Close"));
    EXPECT_EQ(removed, 1);  // handlers go first, at once
    engine->runFrames(25);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(n("Content")->activeSelf());

    // The first sequence left the content inactive; without this the check after CloseAni4 would
    // pass on the old state.
    n("Content")->setActive(true);
    bool done = false;
    ani->CloseAni4(n("Content"), n("Mask"), n("Double"), [&] { done = true; });
    EXPECT_NEAR(framesUntil(done, 100), 18, 2);
    EXPECT_FALSE(n("Content")->activeSelf());
    EXPECT_NEAR(scale("Double"), 0.f, 1e-4);
}

}  // namespace
