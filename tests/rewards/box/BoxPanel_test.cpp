// The treasure-box screen over its shipped template: what the four prize sets offer, the free
// first box and the ads behind the others, the close gate, and that every opened box pays its
// set exactly once.

#include <numeric>
#include <set>

#include "common/events/CommonEvent60.h"
#include "economy/FailingDisk.h"
#include "engine/resources/Template.h"
#include "game/GameFixture.h"
#include "game/data/DataManager60.h"
#include "rewards/box/BoxPanel60.h"
#include "sdk/ads/AdsManager.h"
#include "state/PrefKey.h"

namespace {

class BoxPanelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        // Leaving the screen raises the level index, and the longest test leaves three times, from
        // 3 to 6. Eight small levels cover that.
        for (int f = 1; f <= 8; ++f) writeLevel(f, level(f, {1, 0}, 2));
        gm = startGame(1);
        gm->levelIndex = 3;
        // The helpers below use the instance without checking it.
        ASSERT_TRUE(DataManager60::Instance);
    }

    // The ads' answers from now on, in place of the native layer.
    static void answerAds(AdsManager::RewardedStandIn rewarded,
                          AdsManager::InterstitialStandIn interstitial) {
        AdsManager::SetStandInsForTest(std::move(rewarded), std::move(interstitial));
    }
    static inline const AdsManager::RewardedStandIn rewardedPay = [](RewardAdsType, Action ok, Action) {
        ok();
    };
    static inline const AdsManager::InterstitialStandIn interstitialsPay = [](FullAdsType, Action ok,
                                                                              Action) { ok(); };

    // The screen as the settlement opens it, with its ads answered by the test.
    BoxPanel60* open() {
        answerAds(
            [this](RewardAdsType type, Action ok, Action fail) {
                rewarded.push_back(type);
                if (adFails)
                    fail();
                else
                    ok();
            },
            [this](FullAdsType type, Action ok, Action) {
                interstitials.push_back(type);
                ok();
            });
        auto* p = openPanel<BoxPanel60>("BoxPanel60",
                                        [](BoxPanel60& b) { EXPECT_EQ(b.UIType, PUITYPE60::BoxPanel60); });
        return p;
    }
    // Presses box `i` and lets its opening run to the end.
    void openBox(BoxPanel60* p, int i) {
        p->openBtn[static_cast<std::size_t>(i)]->onClick.Invoke();
        engine->runFrames(100);
    }
    static float pieces() {
        const auto& v = DataManager60::Instance->piecesSkin.mlPiecesSkin;
        return std::accumulate(v.begin(), v.end(), 0.f);
    }
    static float piecesOf(const BoxInfo& b) {
        float n = 0;
        for (auto [type, info] :
             {std::pair{b.blockPropType3, b.debrisType3}, std::pair{b.blockPropType4, b.debrisType4},
              std::pair{b.blockPropType5, b.debrisType5}})
            if (type == BlockPropType60::Debris) n += info.num;
        return n;
    }

    GameManager60* gm = nullptr;
    std::vector<RewardAdsType> rewarded;
    std::vector<FullAdsType> interstitials;
    bool adFails = false;
};

TEST_F(BoxPanelTest, PointsOfTheFourSetsCountWhatEarlierSetsPromised) {
    struct Case {
        float balance;
        std::vector<int> points;
    };
    // Each set is worked out as if the earlier ones had been paid. From 1197500 the first two
    // promise 1000 each, which makes 1199500, and the other two offer nothing. From 990000 the
    // first set's 10000 brings the total to 1000000, after which the offers fall to 1000.
    for (const Case& c : {Case{1197500, {1000, 1000, 0, 0}}, Case{990000, {10000, 1000, 1000, 1000}},
                          Case{0, {10000, 10000, 10000, 10000}}}) {
        SCOPED_TRACE(c.balance);
        op::Set(op::keys::AmazonCount, c.balance);
        BoxPanel60* p = open();
        ASSERT_EQ(gm->m_boxs.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(gm->m_boxs[i].amazon, c.points[i]) << "set " << i;
            EXPECT_EQ(gm->m_boxs[i].blockPropType1,
                      c.points[i] ? BlockPropType60::Amazon : BlockPropType60::None);
        }
        // Removed at once, so the next case does not open beside an old screen.
        eng::DestroyImmediate(p->node());
    }
}

// Pinning the random source to its lower bound takes luck out of the comparison; with free draws a
// later set could come out larger than an earlier one.
TEST_F(BoxPanelTest, LaterSetsOfferFewerDollars) {
    data->random.value = [](float min, float) { return min; };  // the same divisor for every set
    op::Set(op::keys::MoneyCount, 9000.f);
    open();
    ASSERT_EQ(gm->m_boxs.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gm->m_boxs[i].blockPropType2, BlockPropType60::Money);
        if (i > 0) {
            EXPECT_LT(gm->m_boxs[i].money, gm->m_boxs[i - 1].money) << "set " << i;
        }
    }
    EXPECT_FLOAT_EQ(gm->m_boxs[0].money, 90.f);  // 1.8 x 1000 left / 20
}

TEST_F(BoxPanelTest, PieceSlotsHoldThreeDifferentSkinsAndNeverACompleteOne) {
    // Already counts as complete, so a slot that draws this skin must come out as None.
    DataManager60::Instance->piecesSkin.mlPiecesSkin[2] = 499.5f;
    // Which skins are drawn is random. Without this flag the test could pass without ever having
    // met the complete skin.
    bool completeDrawn = false;
    for (int round = 0; round < 10; ++round) {
        BoxPanel60* p = open();
        for (const BoxInfo& b : gm->m_boxs) {
            std::set<int> skins;
            for (auto [type, info] :
                 {std::pair{b.blockPropType3, b.debrisType3}, std::pair{b.blockPropType4, b.debrisType4},
                  std::pair{b.blockPropType5, b.debrisType5}}) {
                skins.insert(info.index);
                if (info.index == 2) {
                    completeDrawn = true;
                    EXPECT_EQ(type, BlockPropType60::None);
                } else {
                    EXPECT_EQ(type, BlockPropType60::Debris);
                    EXPECT_FLOAT_EQ(info.num, 10.f) << "an empty skin gives 10 pieces";
                }
            }
            // The index is collected for empty slots too, so the three skins differ even when one
            // of them is complete.
            EXPECT_EQ(skins.size(), 3u);
        }
        eng::DestroyImmediate(p->node());
    }
    EXPECT_TRUE(completeDrawn);
    EXPECT_FLOAT_EQ(DataManager60::Instance->piecesSkin.mlPiecesSkin[0], 0.f) << "preparing pays nothing";
}

TEST_F(BoxPanelTest, CloseWaitsTwoSecondsAfterABoxPress) {
    BoxPanel60* p = open();
    EXPECT_FALSE(p->closeBtn->node()->activeSelf()) << "nothing to leave before the free box";
    EXPECT_EQ(p->PrizeDisplay(0)->localScale().x, 0.f);
    openBox(p, 0);  // 100 frames: the box has paid and handed over
    EXPECT_TRUE(p->closeBtn->node()->activeSelf());
    // The button is visible but the press has to be ignored: neither the level nor the visit
    // counter may move. The same press 25 frames later is accepted and changes both.
    p->closeBtn->onClick.Invoke();
    EXPECT_EQ(gm->levelIndex, 3);
    EXPECT_EQ(op::Get(op::keys::GetTreasureBoxTimer), 0);
    engine->runFrames(25);  // past 2 s since the press
    p->closeBtn->onClick.Invoke();
    EXPECT_EQ(gm->levelIndex, 4);
    EXPECT_EQ(op::Get(op::keys::GetTreasureBoxTimer), 1);
    EXPECT_EQ(op::Get(op::keys::LevelIndex), 4);
}

// A rewarded ad can pay out long after the press; the box it bought must still be paid.
TEST_F(BoxPanelTest, ClosingWaitsForABoxThatIsStillPayingOut) {
    BoxPanel60* p = open();
    openBox(p, 0);
    Action grant;
    answerAds([&](RewardAdsType, Action ok, Action) { grant = ok; }, interstitialsPay);
    p->openBtn[1]->onClick.Invoke();
    engine->runFrames(150);  // the ad is still playing when the close gate opens
    const float points = op::Get(op::keys::AmazonCount);
    grant();
    p->closeBtn->onClick.Invoke();
    EXPECT_EQ(gm->levelIndex, 3);
    engine->runFrames(36);
    EXPECT_GT(op::Get(op::keys::AmazonCount), points);
    p->closeBtn->onClick.Invoke();
    EXPECT_EQ(gm->levelIndex, 4);
}

TEST_F(BoxPanelTest, LeavingAfterOnlyTheFreeBoxShowsAnInterstitial) {
    for (int boxes : {1, 2, 3}) {
        SCOPED_TRACE(boxes);
        interstitials.clear();
        // Read anew in each round because every round moves the level on by one.
        const int before = gm->levelIndex;
        BoxPanel60* p = open();
        for (int i = 0; i < boxes; ++i) openBox(p, i);
        engine->runFrames(30);
        p->Close();
        EXPECT_EQ(interstitials,
                  boxes == 1 ? std::vector{FullAdsType::abandonExtraBox} : std::vector<FullAdsType>{});
        EXPECT_EQ(gm->levelIndex, before + 1) << "leaving always moves on";
        eng::DestroyImmediate(p->node());
    }
}

TEST_F(BoxPanelTest, LeavingMovesOnEvenWhenNoInterstitialAnswers) {
    BoxPanel60* p = open();
    answerAds(rewardedPay, [](FullAdsType, Action, Action) {});  // an interstitial that never answers
    openBox(p, 0);
    engine->runFrames(30);
    p->Close();
    EXPECT_EQ(gm->levelIndex, 4);
    EXPECT_EQ(op::Get(op::keys::GetTreasureBoxTimer), 1);
}

// If the closed screen still listened, the second event would take the level to 5 and the counter
// to 2.
TEST_F(BoxPanelTest, TheBoxCloseEventLeavesOnce) {
    BoxPanel60* p = open();
    openBox(p, 0);
    engine->runFrames(30);
    CommonEvent60::Events().Dispatch(CommonEventField60::BoxClose);
    EXPECT_EQ(gm->levelIndex, 4);
    CommonEvent60::Events().Dispatch(CommonEventField60::BoxClose);
    EXPECT_EQ(gm->levelIndex, 4) << "a closed screen no longer listens";
    EXPECT_EQ(op::Get(op::keys::GetTreasureBoxTimer), 1);
}

TEST_F(BoxPanelTest, FurtherBoxesNeedARewardedAdAndAFailedAdLetsThePlayerPressAgain) {
    BoxPanel60* p = open();
    openBox(p, 0);
    EXPECT_TRUE(rewarded.empty()) << "the first box is free";
    EXPECT_EQ(gm->m_openTimer, 1);
    EXPECT_TRUE(p->openBtn[1]->node()->child(1)->activeSelf()) << "the other boxes show the ad icon";

    adFails = true;
    // After the failure everything needed for another try must be as before the press: the opened
    // count, m_click and the visible button.
    p->openBtn[1]->onClick.Invoke();
    EXPECT_EQ(rewarded, std::vector{RewardAdsType::getExtraBox});
    EXPECT_EQ(gm->m_openTimer, 1);
    EXPECT_TRUE(p->m_click);
    EXPECT_TRUE(p->openBtn[1]->node()->activeSelf());

    adFails = false;
    // The second attempt asks for a new ad, hence two recorded requests, and only now does the
    // opened count rise from 1 to 2.
    p->openBtn[1]->onClick.Invoke();
    EXPECT_EQ(rewarded.size(), 2u);
    EXPECT_EQ(gm->m_openTimer, 2);
    EXPECT_FALSE(p->openBtn[1]->node()->activeSelf());
}

TEST_F(BoxPanelTest, EachOpenedBoxPaysItsSetOnce) {
    BoxPanel60* p = open();
    float amazon = 0, money = op::Get(op::keys::MoneyCount), owned = pieces();
    Action grant;
    answerAds([&](RewardAdsType, Action ok, Action) { grant = ok; }, interstitialsPay);
    for (int i = 0; i < 3; ++i) {
        if (i == 0)
            p->openBtn[0]->onClick.Invoke();
        else {
            p->openBtn[static_cast<std::size_t>(i)]->onClick.Invoke();
            grant();
            grant();  // a repeated grant of the same ad
        }
        engine->runFrames(36);  // the set is drawn and paid half a second in
        ASSERT_GE(gm->boxIndex, 0);
        const BoxInfo drawn = gm->m_boxs[static_cast<std::size_t>(gm->boxIndex)];
        amazon += static_cast<float>(drawn.amazon);
        money += drawn.money;
        owned += piecesOf(drawn);
        EXPECT_FLOAT_EQ(op::Get(op::keys::AmazonCount), amazon) << "box " << i;
        EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), money) << "box " << i;
        EXPECT_FLOAT_EQ(pieces(), owned) << "box " << i;
        engine->runFrames(64);
        EXPECT_EQ(gm->m_boxs.size(), static_cast<std::size_t>(3 - i)) << "a used set is not drawn again";
    }
    EXPECT_EQ(gm->m_openTimer, 3);
    EXPECT_TRUE(std::filesystem::exists(root / "data" / DataManager60::kSkinFile))
        << "pieces are saved at once";
}

}  // namespace

namespace {

// A box opened while the disk is full pays nothing, counts as unopened, shows no prize and opens
// no collect-all screen; the save message shows and the same box opens once there is room again,
// without asking for a second ad.
TEST_F(BoxPanelTest, ABoxWhosePrizeCannotBeSavedStaysClosedAndItsRetryPaysOnce) {
    FailingDisk disk(root / "data");
    BoxPanel60* p = open();
    ASSERT_TRUE(p->saveFailed);
    for (int box : {0, 1}) {  // the free box, then one behind an ad
        SCOPED_TRACE(box);
        const auto b = static_cast<std::size_t>(box);
        const float money = op::Get(op::keys::MoneyCount), points = op::Get(op::keys::AmazonCount);
        const float owned = pieces();
        const std::size_t ads = rewarded.size(), sets = gm->m_boxs.size();
        const int opened = gm->m_openTimer;

        FailingDisk::full(true);
        openBox(p, box);
        EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), money);
        EXPECT_FLOAT_EQ(op::Get(op::keys::AmazonCount), points);
        EXPECT_FLOAT_EQ(pieces(), owned);
        EXPECT_EQ(gm->m_openTimer, opened);
        EXPECT_EQ(gm->m_boxs.size(), sets) << "no set is used up";
        EXPECT_TRUE(p->saveFailed->activeSelf());
        EXPECT_TRUE(p->openBtn[b]->node()->activeSelf()) << "the box can be pressed again";
        EXPECT_EQ(p->PrizeDisplay(box)->localScale().x, 0.f) << "no prize card shows";

        FailingDisk::full(false);
        p->openBtn[b]->onClick.Invoke();
        engine->runFrames(36);
        ASSERT_GE(gm->boxIndex, 0);
        const BoxInfo drawn = gm->m_boxs[static_cast<std::size_t>(gm->boxIndex)];
        EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), money + drawn.money);
        EXPECT_FLOAT_EQ(op::Get(op::keys::AmazonCount), points + static_cast<float>(drawn.amazon));
        EXPECT_FLOAT_EQ(pieces(), owned + piecesOf(drawn));
        EXPECT_EQ(gm->m_openTimer, opened + 1);
        EXPECT_EQ(rewarded.size(), ads + (box == 0 ? 0u : 1u)) << "one ad for the box, not one per try";
        EXPECT_FALSE(p->saveFailed->activeSelf());
        engine->runFrames(64);
    }
}

}  // namespace
