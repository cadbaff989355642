// The no-reward ending in a game world with a panel manager: it counts the level, pays nothing,
// moves on exactly once however often the button is tapped, and hands over to the rating
// prompt after the levels that offer it.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/render/Sprite.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"
#include "screens/NoRewardSettlementPanel60.h"
#include "sdk/ads/AdsConfig.h"
#include "sdk/ads/AdsManager.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"
#include "ui/PUIRoot60.h"

namespace {

// Plays the no-reward ending from its shipped template in a fresh world whose level and rating
// settings each test chooses. The settings and counters have to be stored before the panel opens,
// since entering it already counts the level. Tests then run frames until the button has grown in,
// tap it, and run more frames so the panel can close. The outcome is read from the level index,
// the stored balances and the panels the manager still holds.
class NoRewardTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        // The highest starting level in these tests is 11 and it moves on to 12, so twelve files
        // cover every step.
        for (int file = 1; file <= 12; ++file) writeLevel(file, level(file, {7, 6, 0}, 1));
        // No ads configuration here: the interstitial answers at once, whatever ran before.
        AdsData::ReloadForTest();
        AdsManager::ResetForTest();
    }
    // A fresh world at `levelIndex` with the rating switch as given.
    void world(int levelIndex, bool ratingOn, int isScore = 0) {
        // Only the state key follows ratingOn; the switch key stays at 1 in every world. A case
        // with ratingOn false therefore tests the state alone.
        gm = startGame(1);
        mgr = startPanels();
        gm->levelIndex = levelIndex;
        op::Set(op::keys::GuidanceScoreSwitch, 1);
        op::Set(op::keys::GuidanceScoreState, ratingOn ? 1 : 0);
        op::Set(op::keys::IsScore, isScore);
    }
    NoRewardSettlementPanel60* open() {
        auto t = eng::Resources::load<eng::Template>("UIPrefabs/NoRewardSettlementPanel60");
        EXPECT_TRUE(t && t->ok());
        if (t)
            for (const auto& e : t->errors()) ADD_FAILURE() << e;
        auto* p = dynamic_cast<NoRewardSettlementPanel60*>(mgr->OpenUI(PUITYPE60::NoRewardSettlementPanel60));
        EXPECT_TRUE(p);
        return p;
    }
    // A panel counts as open for as long as the manager keeps it cached, so a closing panel still
    // counts until it has been dropped.
    bool isOpen(PUITYPE60 kind) const { return mgr->Cached(kind) != nullptr; }

    GameManager60* gm = nullptr;
    PUIManager60* mgr = nullptr;
};

TEST_F(NoRewardTest, EntryCountsTheLevelShowsAFaceAndHidesTheTitleBar) {
    world(3, false);
    // The two counters start from different values, so mixing them up would show: 4 becomes 5 and
    // 9 becomes 10.
    op::Set(op::keys::TodayReels, 4);
    op::Set(op::keys::Reels, 9);
    NoRewardSettlementPanel60* p = open();
    ASSERT_TRUE(p);
    EXPECT_EQ(op::Get(op::keys::TodayReels), 5);
    EXPECT_EQ(op::Get(op::keys::Reels), 10);
    EXPECT_EQ(gm->panelType, PanelType::None);
    EXPECT_TRUE(p->m_isAccounts);
    ASSERT_EQ(p->emojiSprites.size(), 5u);
    const auto shown = p->emojiImg->sprite;
    // The search stops before the last picture and returns that same stopping point when nothing
    // matches. With five pictures only indexes 0 to 3 pass.
    EXPECT_NE(std::find(p->emojiSprites.begin(), p->emojiSprites.end() - 1, shown), p->emojiSprites.end() - 1)
        << "the face comes from the list, never its last picture";

    std::set<eng::Sprite*> drawn;
    // With an even draw among four faces, the chance that 200 draws miss one of them is
    // negligible, so the exact count of 4 is a steady check.
    for (int i = 0; i < 200; ++i) drawn.insert(NoRewardSettlementPanel60::DrawFace(p->emojiSprites).get());
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_FALSE(drawn.count(p->emojiSprites.back().get()));
    // A single picture is returned although it is also the last one, and an empty list gives null
    // instead of an index out of range.
    EXPECT_EQ(NoRewardSettlementPanel60::DrawFace({p->emojiSprites[2]}), p->emojiSprites[2]);
    EXPECT_EQ(NoRewardSettlementPanel60::DrawFace({}), nullptr);

    // The start angle is subtracted because the light may already have turned. Half a turn in 150
    // frames is 1.2 degrees a frame, so the tolerance of 2 allows about one frame of drift. The
    // absolute value accepts the result whether the angle is reported signed or wrapped.
    const float turn = p->rotateLight->localEulerAngles().z;
    engine->runFrames(150);  // 2.5 s: half a turn, clockwise
    EXPECT_NEAR(std::fabs(p->rotateLight->localEulerAngles().z - turn), 180.f, 2.f);
}

// Without an ad network the interstitial answers at once; taps after that change nothing.
TEST_F(NoRewardTest, SecondTapIsIgnoredAndNothingIsPaid) {
    // Level 7 offers no prompt even with rating on, so the tap leads straight to level 8.
    world(7, true);
    // Balances other than zero reveal both an added reward and an accidental reset.
    op::Set(op::keys::MoneyCount, 12.5f);
    op::Set(op::keys::AmazonCount, 300.f);
    const auto skinFile = root / "data/Skin.json";
    // The skin file may exist before the panel opens, so the test compares its presence before and
    // after instead of demanding its absence.
    const bool hadPieces = std::filesystem::exists(skinFile);
    NoRewardSettlementPanel60* p = open();
    ASSERT_TRUE(p);
    engine->runFrames(90);  // the button has grown in

    p->getBtn->onClick.Invoke();
    // The flag set on entry has already dropped before any frame runs, so further taps in the same
    // frame meet a flow that has begun.
    EXPECT_FALSE(p->m_isAccounts);
    EXPECT_FALSE(p->getBtn->node()->parent()->activeSelf()) << "the button's row hides once the flow starts";
    p->getBtn->onClick.Invoke();
    p->getBtn->onClick.Invoke();
    engine->runFrames(120);

    EXPECT_EQ(gm->levelIndex, 8) << "one level forward, however many taps";
    // The game's own level and the stored one must agree, or a restart would resume on a different
    // level.
    EXPECT_EQ(op::Get(op::keys::LevelIndex), 8);
    EXPECT_FALSE(isOpen(PUITYPE60::NoRewardSettlementPanel60));
    EXPECT_EQ(op::Get(op::keys::MoneyCount), 12.5f);
    EXPECT_EQ(op::Get(op::keys::AmazonCount), 300.f);
    EXPECT_EQ(std::filesystem::exists(skinFile), hadPieces) << "no skin pieces written";
}

TEST_F(NoRewardTest, RatingPromptFollowsLevelsTwoFiveAndTenOnly) {
    struct Case {
        int level;
        bool ratingOn;
        int isScore;
        bool prompt;
    };
    // Levels 2, 5 and 10 prompt; 1, 3 and 11 lie just beside them. The last two cases use
    // prompting levels again, once with the state off and once with a rating already recorded, and
    // each of these alone is enough to hold the prompt back.
    for (const Case c : {Case{2, true, 0, true}, Case{5, true, 0, true}, Case{10, true, 0, true},
                         Case{1, true, 0, false}, Case{3, true, 0, false}, Case{11, true, 0, false},
                         Case{2, false, 0, false}, Case{5, true, 1, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << " switch " << c.ratingOn << " rated " << c.isScore);
        world(c.level, c.ratingOn, c.isScore);
        NoRewardSettlementPanel60* p = open();
        ASSERT_TRUE(p);
        engine->runFrames(90);
        p->getBtn->onClick.Invoke();
        engine->runFrames(90);
        EXPECT_EQ(isOpen(PUITYPE60::FiveStarPanel60), c.prompt);
        // With the prompt open, level 5 is still 5, because adding one here as well would skip a
        // level. Without it, level 3 has become 4.
        EXPECT_EQ(gm->levelIndex, c.prompt ? c.level : c.level + 1) << "the prompt moves on when it closes";
        EXPECT_FALSE(isOpen(PUITYPE60::NoRewardSettlementPanel60));
    }
}

}  // namespace
