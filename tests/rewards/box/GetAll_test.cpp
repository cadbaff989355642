// The collect-all screen over its shipped template and the shipped title bar: which slots a
// set shows, that collecting flies exactly the set's amounts without paying anything again,
// runs once, drops the shown set, and tells the box screen whether more boxes may be opened.

#include <filesystem>
#include <fstream>
#include <optional>

#include "common/NumberFormat.h"
#include "common/events/CommonEvent60.h"
#include "engine/resources/Template.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/data/DataManager60.h"
#include "rewards/box/GetAllPanel60.h"
#include "screens/TitlePanel60.h"
#include "sdk/ads/AdsConfig.h"
#include "sdk/ads/AdsManager.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"
#include "ui/PUIRoot60.h"

namespace {

// One recorded call to gm->flyAct. The defaulted comparison lets a test check the whole sequence,
// order included, in one step. pieceIndex is empty for points and dollars; piece amounts are kept
// apart in pieceCounts because a piece flight has the value 1 whatever the amount.
struct Flight {
    FlyObj obj;
    float value;
    std::optional<int> pieceIndex;
    bool operator==(const Flight&) const = default;
};

// Builds a set whose slot types match its amounts: zero points or dollars give None, and pieces
// fill slots 3 to 5 from the front. makeSet(20, 0, {{3, 0.1f}}) yields points, nothing, skin 3,
// nothing, nothing. Pairs after the third are ignored.
BoxInfo makeSet(int amazon, float money, std::vector<std::pair<int, float>> pieces) {
    BoxInfo s;
    s.amazon = amazon;
    s.blockPropType1 = amazon > 0 ? BlockPropType60::Amazon : BlockPropType60::None;
    s.money = money;
    s.blockPropType2 = money > 0 ? BlockPropType60::Money : BlockPropType60::None;
    // Pointers to the numbered fields, so one loop can fill all three piece slots.
    BlockPropType60* types[] = {&s.blockPropType3, &s.blockPropType4, &s.blockPropType5};
    PiecesSkin60::PiecesInfo* infos[] = {&s.debrisType3, &s.debrisType4, &s.debrisType5};
    for (int i = 0; i < 3; ++i) {
        const bool has = i < static_cast<int>(pieces.size());
        *types[i] = has ? BlockPropType60::Debris : BlockPropType60::None;
        if (has)
            *infos[i] = {pieces[static_cast<std::size_t>(i)].first,
                         pieces[static_cast<std::size_t>(i)].second};
    }
    return s;
}

class GetAllTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(ONEPATH_SOURCE_DIR) / "assets";
        fs::create_directories(root / "assets/StreamingAssets/Config");
        fs::copy_file(shipped / "StreamingAssets/Config/AdsConfig.json",
                      root / "assets/StreamingAssets/Config/AdsConfig.json");
        AdsData::ReloadForTest();
        AdsManager::ResetForTest();
        AdsManager::Init();
        eng::Resources::setRoot(shipped / "Resources");
        gm = startGame(1);

        mgr = startPanels();
        mgr->OpenUI(PUITYPE60::TitlePanel60);

        // Recorded after the title bar's own flight, so its buttons still come home.
        gm->flyAct.add(nullptr,
                       [this](FlyObj o, float v, const PiecesSkin60::PiecesInfo* p, float, float, bool) {
                           flights.push_back({o, v, p ? std::optional<int>(p->index) : std::nullopt});
                           if (p) pieceCounts.push_back(p->num);
                           if (o == FlyObj::Debris)
                               prizeSizeInFlight = gm->targetDebris->parent()->rectSize();
                       });
        CommonEvent60::Events().AddEventListener(CommonEventField60::BoxClose, boxClose);
    }
    void TearDown() override {
        CommonEvent60::Events().RemoveEventListener(CommonEventField60::BoxClose, boxClose);
        engine.reset();
        eng::Application::configure({}, {});
        AdsData::ReloadForTest();
        AdsManager::ResetForTest();
        GameFixture::TearDown();
    }

    // Puts in place what the box screen would have left: the prepared sets, the index of the drawn
    // one and the number of boxes opened. All three are set before OpenUI so the screen finds them
    // when it enters.
    GetAllPanel60* open(std::vector<BoxInfo> sets, int index, int opened = 1) {
        gm->m_boxs = std::move(sets);
        gm->boxIndex = index;
        gm->m_openTimer = opened;
        return static_cast<GetAllPanel60*>(mgr->OpenUI(PUITYPE60::GetAllPanel60));
    }
    // Until the collect button has grown in and the last slot has landed.
    void present(GetAllPanel60* p) {
        // Waits for a state instead of a fixed time, with 600 frames as the bound so that a button
        // that never grows in fails the test rather than hanging it.
        for (int i = 0; i < 600 && !(p->closeBtn->node()->activeInHierarchy() &&
                                     p->closeBtn->node()->localScale().x > 0.99f);
             ++i)
            engine->runFrames(1);
        ASSERT_TRUE(p->closeBtn->node()->activeInHierarchy()) << "the collect button never appeared";
        engine->runFrames(20);
    }
    // Until the screen has closed itself.
    void collectAndClose(GetAllPanel60* p) {
        // Once the manager no longer caches the screen, p must not be used; callers read the game
        // state, not the panel, after this.
        p->closeBtn->onClick.Invoke();
        for (int i = 0; i < 900 && mgr->Cached(PUITYPE60::GetAllPanel60); ++i) engine->runFrames(1);
        ASSERT_FALSE(mgr->Cached(PUITYPE60::GetAllPanel60)) << "the screen never closed";
    }

    GameManager60* gm = nullptr;
    PUIManager60* mgr = nullptr;
    std::vector<Flight> flights;
    std::vector<float> pieceCounts;
    eng::Vec2 prizeSizeInFlight;
    int boxCloses = 0;
    // Kept as a member because the same handler is handed over for adding and for removing.
    CommonEvent60::OnActionHandler boxClose{[this](const std::any&) { ++boxCloses; }};
};

TEST_F(GetAllTest, ShippedTemplateBindsEveryField) {
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/GetAllPanel60");
    ASSERT_TRUE(t);
    // Each binding error becomes its own failure, so one run names them all.
    for (const auto& e : t->errors()) ADD_FAILURE() << e;
    const auto* p = t->root().GetComponent<GetAllPanel60>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->UIType, PUITYPE60::GetAllPanel60);
    // Slot i flies to target i, so both lists need five entries in the order points, dollars, then
    // the three piece cards.
    EXPECT_EQ(p->flyTra.size(), 5u);
    EXPECT_EQ(p->finallyPointTra.size(), 5u);
    EXPECT_EQ(p->rotateLight.size(), 2u);
}

TEST_F(GetAllTest, SlotsShowWhatTheSetHolds) {
    struct Case {
        const char* name;
        BoxInfo set;
        std::vector<bool> shown;
        std::string points, dollars;
    };
    // Fixes the number pattern so the expected texts hold: up to two decimals and no trailing
    // zeros, as in +2.5 and +0.75.
    op::Set(op::keys::DecimalSwitchJ, "0.##");
    const Case cases[] = {
        {"full set",
         makeSet(1000, 2.5f, {{0, 10}, {2, 5}, {3, 0.5f}}),
         {true, true, true, true, true},
         "+1000",
         "+2.5"},
        {"no points",
         makeSet(0, 0.75f, {{1, 10}, {0, 1}, {2, 10}}),
         {false, true, true, true, true},
         "",
         "+0.75"},
        {"only points and one card",
         makeSet(20, 0, {{3, 0.1f}}),
         {true, false, true, false, false},
         "+20",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetAllPanel60* p = open({c.set}, 0);
        present(p);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(p->flyTra[i]->activeSelf(), c.shown[i]) << "slot " << i;
            EXPECT_EQ(p->finallyPointTra[i]->activeSelf(), c.shown[i]) << "target " << i;
            if (c.shown[i]) {
                // Half a unit of tolerance, since the slot arrives through an animation.
                EXPECT_NEAR(eng::Vec3::distance(p->flyTra[i]->position(), p->finallyPointTra[i]->position()),
                            0, 0.5f)
                    << "slot " << i << " settled on its target";
            }
        }
        auto text = [&](int slot, const char* child) {
            return p->flyTra[slot]->findChild(child)->GetComponent<eng::Text>()->text;
        };
        if (c.shown[0]) {
            EXPECT_EQ(text(0, "Amount"), c.points);
        }
        if (c.shown[1]) {
            EXPECT_EQ(text(1, "Amount"), c.dollars);
        }
        // Slot 2 is filled in all three cases, so this needs no check for visibility.
        EXPECT_EQ(text(2, "Count"), op::FloatText(c.set.debrisType3.num));
        mgr->CloseUI(p);
        // Lets the close take effect before the next case opens the same screen.
        engine->runFrames(1);
    }
}

// The turn is made with the horizontal scale alone: 0 is edge-on, and equal to the vertical scale
// is face up. The picture ends larger than its unscaled size.
TEST_F(GetAllTest, CardsTurnFaceUpFromEdgeOn) {
    GetAllPanel60* p = open({makeSet(0, 1, {{0, 10}})}, 0);
    eng::Node* picture = p->flyTra[2]->findChild("Picture");
    ASSERT_TRUE(picture);
    engine->runFrames(1);
    EXPECT_FLOAT_EQ(picture->localScale().x, 0) << "the card starts edge-on";
    present(p);
    EXPECT_NEAR(picture->localScale().x, picture->localScale().y, 1e-4f) << "and ends face up";
    EXPECT_GT(picture->localScale().x, 1);
}

// The box screen paid the set already: this one only flies it, in order, once.
TEST_F(GetAllTest, CollectingFliesTheSetOnceAndPaysNothing) {
    struct Case {
        const char* name;
        BoxInfo set;
        std::vector<Flight> expected;
    };
    const Case cases[] = {
        {"full set",
         makeSet(1000, 2.5f, {{0, 10}, {2, 5}, {3, 0.5f}}),
         {{FlyObj::Amazon, 1000, {}},
          {FlyObj::Money, 2.5f, {}},
          {FlyObj::Debris, 1, 0},
          {FlyObj::Debris, 1, 2},
          {FlyObj::Debris, 1, 3}}},
        {"no points goes straight to the dollars",
         makeSet(0, 0.75f, {{1, 10}}),
         {{FlyObj::Money, 0.75f, {}}, {FlyObj::Debris, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flights.clear();
        pieceCounts.clear();
        // Arbitrary balances that the set would visibly change if this screen paid it a second
        // time.
        op::Set(op::keys::MoneyCount, 40.f);
        op::Set(op::keys::AmazonCount, 5000.f);
        const float skin0 = DataManager60::Instance->piecesSkin.mlPiecesSkin[0];
        eng::Node* prize = gm->targetDebris->parent();  // stretches over its holder in the title bar
        // The button's parent is stretched by its anchors, so its size depends on the node it
        // hangs under. Lifting it over another screen could resize it; these values are compared
        // during the flight and after the return.
        const eng::Vec2 prizeSize = prize->rectSize(), prizeMax = prize->anchorMax();
        // Cleared so that a size measured in the previous case cannot satisfy this one.
        prizeSizeInFlight = {};
        GetAllPanel60* p = open({c.set}, 0);
        present(p);
        p->closeBtn->onClick.Invoke();  // a second press while the first one runs
        collectAndClose(p);
        EXPECT_EQ(flights, c.expected);
        ASSERT_FALSE(pieceCounts.empty());
        // The flight itself carries the value 1; the real amount, 10 in both cases, travels in the
        // piece data passed with it.
        EXPECT_EQ(pieceCounts.front(), c.set.debrisType3.num) << "the award rides along";
        EXPECT_EQ(op::Get(op::keys::MoneyCount), 40.f);
        EXPECT_EQ(op::Get(op::keys::AmazonCount), 5000.f);
        EXPECT_EQ(DataManager60::Instance->piecesSkin.mlPiecesSkin[0], skin0);
        // Every title-bar button lifted for a flight is back in the title bar, as it was.
        const auto* title = static_cast<TitlePanel60*>(mgr->Cached(PUITYPE60::TitlePanel60));
        ASSERT_TRUE(title);
        // The targets are moved out of the title bar while prizes fly to them, and must hang under
        // it again once the screen has closed.
        for (eng::Node* target : {gm->targetMoney.get(), gm->targetAmazon.get(), gm->targetDebris.get()})
            EXPECT_TRUE(target->isChildOf(title->node())) << target->path();
        EXPECT_EQ(prizeSizeInFlight, prizeSize) << "lifted over the screen, the skins button keeps its size";
        EXPECT_EQ(prize->rectSize(), prizeSize);
        EXPECT_EQ(prize->anchorMax(), prizeMax);
    }
}

TEST_F(GetAllTest, TheShownSetLeavesThePreparedList) {
    std::vector<BoxInfo> sets;
    // The points double as names: the set at index 2 is the one worth 3.
    for (int k = 1; k <= 4; ++k) sets.push_back(makeSet(k, 0, {}));
    GetAllPanel60* p = open(sets, 2);
    present(p);
    EXPECT_EQ(gm->m_boxs.size(), 4u) << "nothing is dropped before collecting";
    collectAndClose(p);
    std::vector<int> left;
    for (const BoxInfo& s : gm->m_boxs) left.push_back(s.amazon);
    // Exactly that set is gone and the others keep their order, which matters because sets are
    // addressed by index.
    EXPECT_EQ(left, (std::vector<int>{1, 2, 4}));
}

TEST_F(GetAllTest, LeavingOffersAnotherBoxUntilTheFourthThenClosesTheBoxScreen) {
    struct Case {
        int opened;
        bool closesBoxes;
    };
    // One and three opened boxes are the ends of the range in which another is offered, which
    // shows as a logged request for a rewarded ad. At four there is no request, and the BoxClose
    // event tells the box screen to leave.
    for (const Case c : {Case{1, false}, Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.opened);
        boxCloses = 0;
        // Taken anew for each case, or the request logged by an earlier one would be found again
        // in the last.
        const auto from = eng::Log::next();
        GetAllPanel60* p = open({makeSet(10, 1, {})}, 0, c.opened);
        present(p);
        collectAndClose(p);
        EXPECT_EQ(boxCloses, c.closesBoxes ? 1 : 0);
        EXPECT_EQ(logged(from, "SDK>>>>请求激励广告:rv_extra_box"), !c.closesBoxes);
    }
}

}  // namespace
