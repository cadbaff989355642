// The first-run guidance: the dimming mask with its touchable hole, the level-1 finger that
// traces the stored solution, and the gift that grants the starting balance once.

#include <vector>

#include "board/BoardFixture.h"
#include "board/StartArea60.h"
#include "board/guide/FirstGuidancePanel60.h"
#include "board/guide/GuidancePanel60.h"
#include "board/guide/GuideMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "state/PrefKey.h"

namespace {

// ---- GuideMask

class Mask : public GameFixture {
protected:
    // The mask is built by hand, without a template. The local root hides the fixture's folder of
    // the same name. The scene takes over the tree at the end, and the raw mask and hole pointers
    // stay usable because moving the owner does not move the nodes.
    void SetUp() override {
        GameFixture::SetUp();
        startGame(0);
        auto root = eng::Node::create("Mask");
        root->setSize({400, 300});  // pivot in the middle: local x -200..200, y -150..150
        mask = root->AddComponent<GuideMask>();
        hole = root->addChild("Hole");
        hole->setSize({100, 50});
        hole->setLocalPosition({50, 20, 0});  // local x 0..100, y -5..45
        engine->scene().adoptRoot(std::move(root));
    }
    // Test points are given in the mask's own coordinates and turned into world positions, which
    // is what raycast expects.
    bool hits(float x, float y) const { return mask->raycast(mask->node()->transformPoint({x, y})); }

    GuideMask* mask = nullptr;
    eng::Node* hole = nullptr;
};

TEST_F(Mask, OuterRectangleMinusTheHoleInEightTriangles) {
    mask->inner_trans = eng::Ref<eng::Node>(hole);
    // The hole is measured here and not when it is assigned, so each change of inner_trans in
    // these tests is followed by a Refresh.
    mask->Refresh();
    std::vector<eng::MeshGraphic::MeshVertex> v;
    std::vector<int> t;
    mask->populateMesh(v, t);
    // The outer corners come first and the hole's after them, both from the bottom left and then
    // up and round, so corner i of the hole is vertex i + 4.
    const std::vector<eng::Vec2> want{{-200, -150}, {-200, 150}, {200, 150}, {200, -150},
                                      {0, -5},      {0, 45},     {100, 45},  {100, -5}};
    ASSERT_EQ(v.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(v[i].position.x, want[i].x, 1e-3f) << "vertex " << i;
        EXPECT_NEAR(v[i].position.y, want[i].y, 1e-3f) << "vertex " << i;
    }
    // Two triangles fill each side between an outer edge and the hole's matching edge, in the
    // order left, top, right, bottom. The left side, for example, is 0, 1, 4 and 1, 4, 5.
    EXPECT_EQ(t, (std::vector<int>{0, 1, 4, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 6, 3, 7, 4, 7, 3, 0, 4, 3}));
    // The triangles cover the outer area less the hole, each piece once.
    float area = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const eng::Vec2 a = v[t[i]].position, b = v[t[i + 1]].position, c = v[t[i + 2]].position;
        // Half the cross product of two edges, taken without its sign so the winding does not
        // matter. Triangle 0, 1, 4 has a base of 300 and a height of 200, which gives 30000; all
        // eight add up to 115000.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    EXPECT_NEAR(area, 400 * 300 - 100 * 50, 1e-2f);
}

TEST_F(Mask, TouchesInsideTheHoleReachWhatLiesBelow) {
    const struct Case {
        const char* where;
        float x, y;
        bool withHole;
    } cases[] = {{"hole centre", 50, 20, false},
                 {"hole corner", 1, 44, false},
                 {"left of hole", -1, 20, true},
                 {"above hole", 50, 46, true},
                 {"far corner", -190, -140, true}};
    // The order matters: the round without a hole comes last and leaves the mask in the state that
    // the mesh check after the loop relies on.
    for (bool hasInner : {true, false}) {
        mask->inner_trans = eng::Ref<eng::Node>(hasInner ? hole : nullptr);
        mask->Refresh();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.where << (hasInner ? " with a hole" : " without a hole"));
            // True means the mask takes the touch. The points near the edge lie one unit to either
            // side of it: x = 1 is in the hole and x = -1 is not, y = 44 is in and y = 46 is not.
            EXPECT_EQ(hits(c.x, c.y), hasInner ? c.withHole : true);
        }
    }
    std::vector<eng::MeshGraphic::MeshVertex> v;
    std::vector<int> t;
    mask->populateMesh(v, t);
    EXPECT_TRUE(t.empty()) << "without a hole the mask draws as a plain quad";
}

TEST_F(Mask, RealtimeRefreshFollowsAMovingControl) {
    mask->inner_trans = eng::Ref<eng::Node>(hole);
    for (bool realtime : {false, true}) {
        SCOPED_TRACE(realtime ? "realtime" : "measured once");
        mask->realtimeRefresh = realtime;
        hole->setLocalPosition({50, 20, 0});
        // Both rounds measure the hole at its first place and move it afterwards. Without realtime
        // the opening stays behind at (50, 20); with it, one frame is enough for the opening to
        // follow to (-100, -100).
        mask->Refresh();
        hole->setLocalPosition({-100, -100, 0});
        engine->runFrames(1);
        EXPECT_EQ(hits(-100, -100), !realtime);
        EXPECT_EQ(hits(50, 20), realtime);
    }
}

// ---- level-1 tracing finger

class Tracing : public BoardFixture {
protected:
    GuidancePanel60* open(int level) {
        gm->levelIndex = level;
        gm->panelType = PanelType::Start;
        return openPanel<GuidancePanel60>("GuidancePanel60");
    }
    // The board children the finger passes, in order, over `frames` frames: within one frame's
    // step of a block (a move starts on the frame the finger is put on its block).
    std::vector<int> stops(GuidancePanel60* p, int frames, const std::function<void(int)>& each = {}) {
        std::vector<int> out;
        for (int f = 0; f < frames; ++f) {
            engine->runFrames(1);
            if (each) each(f);
            if (!p->finger->activeInHierarchy()) continue;
            int on = -1;
            for (std::size_t k = 0; k < panel->blockParent->childCount(); ++k) {
                const eng::Vec3 a = p->finger->position(), b = panel->blockParent->child(k)->position();
                if (std::abs(a.x - b.x) < 8 && std::abs(a.y - b.y) < 8) on = static_cast<int>(k);
            }
            if (on >= 0 && (out.empty() || out.back() != on)) out.push_back(on);
        }
        return out;
    }
};

// Start 0, stored solution 0 -> 6 -> 7, ending on 1: children 0 (start), 3 (cell 6), 2 (cell 7), 1.
const std::vector<int> kFirst = {7, 6, 0};

TEST_F(Tracing, LevelOneTracesTheSolutionFromTheStartAgainAndAgain) {
    play(kFirst, 1);
    GuidancePanel60* p = open(1);
    EXPECT_FALSE(p->finger->activeSelf()) << "the finger waits one step";
    // 155 frames hold two full passes. Ending on 1 and starting again at 0 adds no stop in
    // between, so the jump back does not cross another block within reach.
    EXPECT_EQ(stops(p, 155), (std::vector<int>{0, 3, 2, 1, 0, 3, 2, 1}));
    EXPECT_TRUE(p->finger->child(0)->activeSelf());
    EXPECT_FALSE(p->finger->child(1)->activeSelf());
    EXPECT_TRUE(p->firstText->activeSelf());
}

TEST_F(Tracing, LevelTwoNeverTraces) {
    play(kFirst, 1);
    GuidancePanel60* p = open(2);
    // Longer than the two passes that level one makes in 155 frames, so a finger that was merely
    // late would be seen.
    engine->runFrames(200);
    EXPECT_FALSE(p->finger->activeSelf());
    EXPECT_FALSE(p->firstText->activeSelf());
}

TEST_F(Tracing, TouchingTheStartAreaLetsTheTraceFinishThenStops) {
    play(kFirst, 1);
    GuidancePanel60* p = open(1);
    auto* area = panel->node()->GetComponentInChildren<StartArea60>();
    ASSERT_TRUE(area);
    bool touched = false;
    const auto seen = stops(p, 300, [&](int) {
        // Touch as soon as the finger has left the start block on its first pass.
        if (touched || !p->finger->activeSelf()) return;
        const eng::Vec3 at = p->finger->position(), start = panel->blockParent->child(0)->position();
        // The finger has to be 20 units away in x and y together, more than the 8 that count as
        // being on a block, so the touch falls when the pass is clearly under way.
        if (std::abs(at.x - start.x) + std::abs(at.y - start.y) < 20) return;
        eng::PointerEventData e;
        area->OnPointerEnter(e);
        touched = true;
    });
    ASSERT_TRUE(touched);
    EXPECT_EQ(gm->panelType, PanelType::Game);
    // The 300 frames would have room for more than two passes, so a single run of stops shows that
    // the touch ended the repeating.
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 2, 1})) << "the pass under way ends, no new one starts";
}

// ---- first-run gift

class Gift : public BoardFixture {
protected:
    FirstGuidancePanel60* open() { return openPanel<FirstGuidancePanel60>("FirstGuidancePanel60"); }
};

TEST_F(Gift, ClaimPaysTheStartingBalanceOnceHoweverOftenItIsTapped) {
    data->m_diamondInitial = 9500;
    op::Set(op::keys::MoneyCount, 12.5f);
    std::vector<float> flights;
    gm->flyAct.set(nullptr, [&](FlyObj o, float v, const PiecesSkin60::PiecesInfo*, float, float, bool) {
        EXPECT_EQ(o, FlyObj::Money);
        flights.push_back(v);
    });
    FirstGuidancePanel60* p = open();
    EXPECT_EQ(p->diamondText->GetComponent<eng::Text>()->text, "+9000");
    engine->runFrames(90);  // the opening, after which the button answers
    p->closeBtn->onClick.Invoke();
    p->closeBtn->onClick.Invoke();
    EXPECT_EQ(op::Get(op::keys::MoneyCount), 9000.f) << "the starting balance replaces the balance";
    engine->runFrames(30);
    p->closeBtn->onClick.Invoke();
    engine->runFrames(150);
    EXPECT_EQ(flights, std::vector<float>{9000.f}) << "the first coin to land starts the count-up, once";
    EXPECT_EQ(op::Get(op::keys::MoneyCount), 9000.f);
}

// The mask in the title bar leads to the balance screen; a build without that screen ends the
// first-run guidance instead of leaving the player under a mask nothing lifts.
TEST_F(Gift, MaskShowsOnlyWhenTheBalanceScreenCanOpen) {
    eng::Resources::setRoot(root / "assets/Resources");
    // The round without the screen has to come first, because the template written in the second
    // round stays on disk.
    for (bool screen : {false, true}) {
        SCOPED_TRACE(screen ? "with the balance screen" : "without it");
        if (screen)
            writeResource(
                "UIPrefabs/DiamondPanel60",
                R"({"name": "DiamondPanel60", "components": [{"type": "GuidancePanel60", "finger": "F"}],
                              "children": [{"name": "F"}]})");
        // Clearing the cache makes each round look for the screen on disk again, so the first
        // round's lookup cannot decide the second.
        eng::Resources::clearCache();
        // The first round leaves this at 1, so it goes back to 0 to show that the second round
        // does not touch it.
        op::Set(op::keys::FirstGreenGift, 0);
        eng::Node* maskNode = gm->node()->addChild("FirstGuidance");
        eng::Node* finger = maskNode->addChild("Finger");
        // The mask starts hidden, so finding it active afterwards can only be the work of
        // AfterGift.
        maskNode->setActive(false);
        gm->firstMask = eng::Ref<eng::Node>(maskNode);
        gm->firstFinger = eng::Ref<eng::Node>(finger);
        FirstGuidancePanel60::AfterGift();
        EXPECT_EQ(maskNode->activeSelf(), screen);
        EXPECT_EQ(finger->activeSelf(), screen);
        // With the screen available the guidance stays pending at 0, to be finished there; without
        // it the value becomes 1 at once.
        EXPECT_EQ(op::Get(op::keys::FirstGreenGift), screen ? 0 : 1);
    }
}

}  // namespace
