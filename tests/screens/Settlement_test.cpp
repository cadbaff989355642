// The settlement screen over its shipped template: which layout and buttons a player sees, the
// strip landing on the drawn cell, the box progress, and that a claim pays once, rounded the way
// the balance shows it, whatever the player taps meanwhile and whether or not an ad answers.

#include <cmath>
#include <filesystem>

#include "common/NumberFormat.h"
#include "common/localization/Localization.h"
#include "economy/ABManager60.h"
#include "economy/ABSwitch60.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "screens/SettlementPanel60.h"
#include "sdk/ads/AdsConfig.h"
#include "sdk/ads/AdsManager.h"
#include "state/PrefKey.h"

namespace {

// Enters the settlement panel directly from its shipped template, without a panel manager, after
// setting the level and the layout switch. Layout 1 offers its choice at once, while layout 2
// first needs a draw and opens the choice when the strip has stopped. The tests follow the stored
// stage, multiplier and balance through these steps: a claim ends at stage 6 with one payout, and
// later taps change nothing. Opening comes after the settings a test wants seen on entry, and
// loops destroy each panel before opening the next.
class SettlementTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        gm = startGame(1);
    }
    // The layout switch is written before the panel is entered, because entry chooses the layout.
    // The default of 2 gives layout 1. The panel has no parent and OnEnter is called by hand, so
    // callers that open several must destroy each one themselves.
    SettlementPanel60* open(int levelIndex, float layoutSwitch = 2) {
        gm->levelIndex = levelIndex;
        data->aBManager.SetABSwitch(abname::DoubleSettle, false);
        data->aBManager.SetABLocal(abname::DoubleSettle, layoutSwitch);
        auto t = eng::Resources::load<eng::Template>("UIPrefabs/SettlementPanel60");
        EXPECT_TRUE(t && t->ok());
        auto* p = t->instantiate(nullptr)->GetComponent<SettlementPanel60>();
        p->OnEnter();
        return p;
    }
    static bool shown(const eng::Ref<eng::Button>& b) { return b && b->node()->activeSelf(); }
    static std::string label(eng::Node* n) { return n->GetComponent<eng::Text>()->text; }

    GameManager60* gm = nullptr;
};

TEST_F(SettlementTest, LayoutAndButtonsFollowTheSwitchAndTheLevel) {
    struct Case {
        float layoutSwitch;
        int level;
        // Only switch value 2 gives layout 1; 0, 1 and 3 give layout 2. The ad doubling depends on
        // the level instead: levels 1 to 3 double without an ad, 4 and 7 with one.
        bool layout1, adDouble;
    };
    for (const Case c : {Case{2, 1, true, false}, Case{2, 3, true, false}, Case{2, 4, true, true},
                         Case{0, 2, false, false}, Case{1, 7, false, true}, Case{3, 4, false, true}}) {
        SCOPED_TRACE(testing::Message() << "switch " << c.layoutSwitch << " level " << c.level);
        SettlementPanel60* p = open(c.level, c.layoutSwitch);
        EXPECT_EQ(p->m_mode, c.layout1);
        EXPECT_EQ(p->getMode[0]->activeSelf(), c.layout1);
        EXPECT_EQ(p->getMode[1]->activeSelf(), !c.layout1);
        // The buttons of both layouts are checked in every case, since entry sets them in the
        // hidden layout as well.
        EXPECT_EQ(shown(p->doubleBtn), c.adDouble);
        EXPECT_EQ(shown(p->doubleNoADBtn), !c.adDouble);
        EXPECT_EQ(shown(p->doubleBtn2), c.adDouble);
        EXPECT_EQ(shown(p->doubleNoADBtn2), !c.adDouble);
        // Entry stores stage 3 with a multiplier of 1, the starting point against which the later
        // tests measure a draw or a claim.
        EXPECT_EQ(op::Get(op::keys::Stage), 3);
        EXPECT_EQ(op::Get(op::keys::BillMult), 1.f);
        EXPECT_EQ(label(p->text.get()),
                  "+" + op::FormatNumber(p->m_addBill, op::Get(op::keys::DecimalSwitchJ)));
        EXPECT_TRUE(p->m_isAccounts);
        eng::DestroyImmediate(p->node());
    }
}

TEST_F(SettlementTest, EveryDrawnIndexStopsItsCellUnderThePointer) {
    SettlementPanel60* p = open(1);
    for (int r = 0; r < 9; ++r) {
        // The pointer samples the middle of the strip; cell r is centred at (r + 0.41) / 9.
        const float u = p->StripTarget(r) + 0.5f;
        // Subtracting the floor removes the whole turns and leaves the place on the strip. Index 0
        // must land at 0.41 / 9, about 0.046, and index 8 at 8.41 / 9, about 0.934.
        EXPECT_NEAR(u - std::floor(u), (static_cast<float>(r) + 0.41f) / 9.f, 1e-4f) << "index " << r;
        EXPECT_GE(p->StripTarget(r), 9.f) << "the strip runs whole turns before it settles";
    }
}

TEST_F(SettlementTest, BoxProgressStartsAndEndsOnTheIntervalSteps) {
    struct Case {
        int level;
        const char *from, *to;
        int plan;
    };
    // The percentages and plans below are worked out for an interval of 3, so another interval
    // stops the test here.
    ASSERT_EQ(ABSwitch60::BoxInterval(), 3);
    // The plan is the remainder of the level by 3. Level 5 leaves 2 and moves from 33% to 66%, the
    // fraction of a percent being cut off. Level 6 leaves 0, which stands for a full box and not
    // an empty one.
    for (const Case c : {Case{4, "0%", "33%", 1}, Case{5, "33%", "66%", 2}, Case{6, "66%", "100%", 0}}) {
        SCOPED_TRACE(c.level);
        SettlementPanel60* p = open(c.level);
        EXPECT_EQ(p->m_plan, c.plan);
        EXPECT_EQ(label(p->boxPlanText.get()), c.from);
        engine->runFrames(90);
        EXPECT_EQ(label(p->boxPlanText.get()), c.to);
        const float fill = p->boxPlanRect->GetComponent<eng::Image>()->fillAmount;
        // A plan of 0 is compared with a fill of 1, because 0 / 3 would ask for an empty bar on a
        // full box.
        EXPECT_NEAR(fill, c.plan == 0 ? 1.f : c.plan / 3.f, 1e-4f);
        eng::DestroyImmediate(p->node());
    }
}

TEST_F(SettlementTest, EarlyDoublingDrawsStoresThenPaysOnceWhenTheStripStops) {
    SettlementPanel60* p = open(1);
    // The base amount and the old balance are noted before the tap, so the final sum can be worked
    // out independently of the panel's state.
    const float base = p->m_addBill;
    ASSERT_GT(base, 0.f);
    const float before = op::Get(op::keys::MoneyCount);
    p->doubleNoADBtn->onClick.Invoke();
    // Cut short here, the next start knows the multiplier but owes the whole payout.
    EXPECT_EQ(op::Get(op::keys::Stage), 4);
    EXPECT_EQ(op::Get(op::keys::BillMult), p->m_mult);
    EXPECT_EQ(op::Get(op::keys::MoneyCount), before);
    // The row that holds the button is hidden, not the button itself, so the parent's flag is the
    // one to read.
    EXPECT_FALSE(p->doubleNoADBtn->node()->parent()->activeSelf());

    p->doubleNoADBtn->onClick.Invoke();  // a second tap while spinning
    // The other layout's handler is called directly as well; it must not start a second payout
    // while this strip is running.
    p->DoubleNoAD2();
    // 270 frames are 4.5 s, enough for the strip to stop and the payout to follow.
    engine->runFrames(270);
    EXPECT_EQ(op::Get(op::keys::Stage), 6);
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount),
                    before + SettlementPanel60::RoundForDisplay(base * p->m_mult));
}

// The strip's spin with reduced motion on or off, from a fresh settlement: whether the payout is
// stored 1.3 s after the tap (the long spin takes 4.3 s, the short one 1.2 s).
class StripSpin : public SettlementTest, public ::testing::WithParamInterface<int> {};

TEST_P(StripSpin, ReducedMotionShortensIt) {
    const int reduced = GetParam();
    op::Set(op::keys::ReducedMotion, reduced);
    SettlementPanel60* p = open(1);
    const float before = op::Get(op::keys::MoneyCount);
    p->doubleNoADBtn->onClick.Invoke();
    engine->runFrames(80);
    EXPECT_EQ(op::Get(op::keys::MoneyCount) > before, reduced == 1);
    engine->runFrames(200);
    EXPECT_GT(op::Get(op::keys::MoneyCount), before);
}

INSTANTIATE_TEST_SUITE_P(Motion, StripSpin, ::testing::Values(0, 1));

// Without an ad network the ads grant at once, so each choice pays on the tap; later taps on any
// button of the panel pay nothing more.
TEST_F(SettlementTest, DecliningPaysTheBaseAndEveryClaimPaysOnce) {
    struct Case {
        const char* name;
        float layoutSwitch;
        bool decline;
    };
    for (const Case c : {Case{"decline layout 1", 2, true}, Case{"decline layout 2", 0, true},
                         Case{"ad doubling layout 2", 0, false}}) {
        SCOPED_TRACE(c.name);
        // Starting from zero makes the balance equal to the payout of this pass.
        op::Set(op::keys::MoneyCount, 0.f);
        SettlementPanel60* p = open(5, c.layoutSwitch);
        // Layout 2 accepts a choice only after its draw, so the claim button is pressed first and
        // the strip runs out.
        if (c.layoutSwitch != 2) {
            p->claimBtn->onClick.Invoke();
            engine->runFrames(270);  // the draw
        }
        // Noted before the choice is pressed, because declining sets the panel's multiplier back
        // to 1 after a draw.
        const float mult = c.decline ? 1.f : p->m_mult;
        (c.decline ? (p->m_mode ? p->noThanksBtn : p->getBtn2) : p->doubleBtn2)->onClick.Invoke();
        EXPECT_EQ(op::Get(op::keys::Stage), 6);
        EXPECT_EQ(p->m_mult, mult);
        const float paid = op::Get(op::keys::MoneyCount);
        EXPECT_FLOAT_EQ(paid, SettlementPanel60::RoundForDisplay(p->m_addBill * mult));
        // The list holds both layouts' buttons, including the one just pressed and those on the
        // hidden layout, so no route is left to a second payout.
        for (const auto& b :
             {p->doubleBtn, p->doubleNoADBtn, p->noThanksBtn, p->doubleBtn2, p->doubleNoADBtn2, p->getBtn2})
            b->onClick.Invoke();
        EXPECT_EQ(op::Get(op::keys::MoneyCount), paid);
        EXPECT_EQ(op::Get(op::keys::Stage), 6);
        eng::DestroyImmediate(p->node());
    }
}

TEST_F(SettlementTest, PayoutIsTheShownProductNotTheExactOne) {
    SettlementPanel60* p = open(5);
    op::Set(op::keys::DecimalSwitchJ, "0.##");  // after entry: the reward records its own precision
    op::Set(op::keys::MoneyCount, 1.f);
    // 0.05 times 2.5 is 0.125, which two decimals show as 0.13. The balance must rise from 1 to
    // 1.13 and not to 1.125, so that it agrees with the amount on screen.
    p->m_addBill = 0.05f;
    p->m_mult = 2.5f;
    bool called = false;
    p->GetMoney(false, [&] { called = true; });
    // No frame has run since the call, so without an ad the callback must have been made before
    // GetMoney returned.
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(p->m_addNum, 0.13f);
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 1.13f);
    EXPECT_EQ(op::Get(op::keys::Stage), 6);
}

TEST_F(SettlementTest, LayoutTwoDrawLeavesTheStoredStageAlone) {
    // The doubling labels are translated texts: the shipped table, in English.
    namespace fs = std::filesystem;
    fs::create_directories(root / "assets/StreamingAssets/Localization");
    fs::copy_file(fs::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Localization/Localization.json",
                  root / "assets/StreamingAssets/Localization/Localization.json");
    Localization::Reset();
    SettlementPanel60* p = open(2, 0);
    p->claimBtn->onClick.Invoke();
    EXPECT_FALSE(p->claimBtn->node()->activeSelf());
    engine->runFrames(270);
    EXPECT_EQ(op::Get(op::keys::Stage), 3);
    EXPECT_EQ(op::Get(op::keys::BillMult), 1.f);
    EXPECT_TRUE(p->multi->activeSelf());
    EXPECT_EQ(label(p->doubleNoADBtn2->node()->child(0)), "Get x" + op::FormatNumber(p->m_mult, "0.##"));
    EXPECT_TRUE(p->m_isAccounts) << "the choice is still open after the draw";
    Localization::Reset();
}

TEST_F(SettlementTest, OnlyAFullBoxLoopsItsAnimation) {
    struct Case {
        int level, boxState;
        bool plays;
    };
    op::Set(op::keys::GameCurrencySwitch, 1);
    op::Set(op::keys::GameCurrencyState, 0);
    op::Set(op::keys::BoxSwitch, 1);
    // Level 6 fills the box at an interval of 3 and level 5 does not. The third case has a full
    // box but box state 0, which also keeps the animation still.
    for (const Case c : {Case{6, 1, true}, Case{5, 1, false}, Case{6, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " box state " << c.boxState);
        // Stored before opening, so that the panel finds the box state when it is entered.
        op::Set(op::keys::BoxState, c.boxState);
        SettlementPanel60* p = open(c.level);
        ASSERT_TRUE(p->boxAni);
        engine->runFrames(200);  // past the end of a first round
        EXPECT_EQ(p->boxAni->isPlaying(), c.plays);
        EXPECT_EQ(p->boxAni->current(), c.plays ? "animation" : "");
        // The first child is the glow and shows only while the animation plays; all other children
        // stay visible in every case.
        for (std::size_t i = 0; i < p->boxAni->node()->childCount(); ++i)
            EXPECT_EQ(p->boxAni->node()->child(i)->activeSelf(), c.plays || i > 0)
                << "glow only on a full box";
        eng::DestroyImmediate(p->node());
    }
}

TEST_F(SettlementTest, LayoutTwoDrawsOnceAndIgnoresTheChoiceWhileTheStripSpins) {
    op::Set(op::keys::MoneyCount, 0.f);
    SettlementPanel60* p = open(5, 0);
    p->claimBtn->onClick.Invoke();
    // The multiplier is fixed as soon as the draw is claimed, and the strip only runs towards it,
    // so it can be compared before the strip stops.
    const float mult = p->m_mult;
    // Cleared after the claim, so only the 60 + 240 = 300 frames that follow are counted. A second
    // strip running alongside could push the number above 300.
    vibrations.clear();
    engine->runFrames(60);
    p->Claim();  // a second tap that raced the button's hiding
    // These taps come after 60 frames, with the strip still moving. They must neither pay nor use
    // up the choice, which the tap after the strip has stopped still needs.
    for (const auto& b : {p->doubleBtn2, p->doubleNoADBtn2, p->getBtn2}) b->onClick.Invoke();
    EXPECT_EQ(op::Get(op::keys::MoneyCount), 0.f);
    EXPECT_EQ(op::Get(op::keys::Stage), 3);
    EXPECT_TRUE(p->m_isAccounts);
    EXPECT_EQ(p->m_mult, mult) << "no second draw";
    engine->runFrames(240);
    EXPECT_LE(vibrations.size(), 300u) << "one strip spinning: at most one buzz a frame";
    p->doubleBtn2->onClick.Invoke();
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), SettlementPanel60::RoundForDisplay(p->m_addBill * mult));
}

TEST_F(SettlementTest, TodaysLevelsCountFromZeroWhenTheDayWasNeverStarted) {
    struct Case {
        bool stored;
        int before, after;
    };
    for (const Case c : {Case{false, 0, 1}, Case{true, 3, 4}}) {
        SCOPED_TRACE(c.stored);
        // The key is deleted first, because the previous opening has stored a count and a missing
        // key is a different case from a stored 0.
        eng::Prefs::DeleteKey(op::keys::TodayReels.name);
        if (c.stored) op::Set(op::keys::TodayReels, c.before);
        SettlementPanel60* p = open(2);
        EXPECT_EQ(op::Get(op::keys::TodayReels), c.after);
        eng::DestroyImmediate(p->node());
    }
}

// The title bar's flight normally brings its money button home; a settlement closed before that
// must hand the button back instead of taking it down with the panel.
TEST_F(SettlementTest, LiftedMoneyButtonGoesHomeWhenThePanelClosesFirst) {
    eng::Node* home = engine->scene().createRoot("Balances");
    home->addChild("Card");
    eng::Node* btn = home->addChild("Money");
    // The game keeps a reference to the flight target, a child of the button, while the node that
    // is lifted and brought back is the button itself.
    gm->targetMoney = eng::Ref<eng::Node>(btn->addChild("FlyTarget"));
    SettlementPanel60* p = open(5);
    p->FlyMoney();
    // During the flight the button hangs under the panel's effect node and would be destroyed with
    // it.
    ASSERT_EQ(btn->parent(), p->flyEffect.get());
    p->Next();
    engine->runFrames(60);
    EXPECT_EQ(btn->parent(), home);
    // The card stands at index 0, so the button has to return to its old place behind it and not
    // merely to the right parent.
    EXPECT_EQ(btn->siblingIndex(), 1);
}

// Ads configured but no ad network behind them: a rewarded ad is requested and never answers.
class SettlementSilentAdTest : public SettlementTest {
protected:
    // The configuration file has to be copied before the data is reloaded, and the reload has to
    // come before Init. The closing check stops the test if nothing was loaded, since ads would
    // then grant at once and the silent case would not be tested.
    void SetUp() override {
        SettlementTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(root / "assets/StreamingAssets/Config");
        fs::copy_file(fs::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Config/AdsConfig.json",
                      root / "assets/StreamingAssets/Config/AdsConfig.json");
        AdsData::ReloadForTest();
        AdsManager::ResetForTest();
        AdsManager::Init();
        ASSERT_TRUE(AdsData::Instance().loaded);
    }
    void TearDown() override {
        AdsData::ReloadForTest();
        AdsManager::ResetForTest();
        SettlementTest::TearDown();
    }
};

TEST_F(SettlementSilentAdTest, UnansweredDoublingLeavesTheOfferOpenAndDecliningPaysTheBaseOnce) {
    for (const float layoutSwitch : {2.f, 0.f}) {
        SCOPED_TRACE(layoutSwitch == 2 ? "layout 1" : "layout 2");
        op::Set(op::keys::MoneyCount, 0.f);
        SettlementPanel60* p = open(5, layoutSwitch);
        if (!p->m_mode) {
            // In layout 2 the strip must have stopped before either choice counts, otherwise the
            // taps below would be ignored for the wrong reason.
            p->claimBtn->onClick.Invoke();
            engine->runFrames(270);
        }
        const eng::Ref<eng::Button> dbl = p->m_mode ? p->doubleBtn : p->doubleBtn2;
        const eng::Ref<eng::Button> decline = p->m_mode ? p->noThanksBtn : p->getBtn2;
        // The second tap comes while the first request is still unanswered, and neither may pay or
        // close the offer.
        dbl->onClick.Invoke();
        dbl->onClick.Invoke();
        engine->runFrames(120);
        EXPECT_EQ(op::Get(op::keys::MoneyCount), 0.f);
        EXPECT_EQ(op::Get(op::keys::Stage), 3);
        EXPECT_TRUE(p->m_isAccounts);
        // Read through the whole hierarchy, because a flow that has started may hide the button's
        // row and leave the button's own flag on.
        EXPECT_TRUE(dbl->node()->activeInHierarchy()) << "the player can try again";
        decline->onClick.Invoke();
        decline->onClick.Invoke();
        // Declining pays the base with no multiplier, even after a layout 2 draw, and the second
        // tap adds nothing to it.
        EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), p->m_addBill);
        EXPECT_EQ(op::Get(op::keys::Stage), 6);
        eng::DestroyImmediate(p->node());
    }
}

}  // namespace
