/*
 * Covers start-up under the loading bar, launch options and share notifications. The Startup tests
 * put Loom on the engine's clock, so advancing the engine fills the bar and runs queued steps
 * without frame(). The Share tests record what each listener is told, including notifications sent
 * before it was added. ShareMgr is a singleton that the base fixture does not reset, so the Share
 * fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "engine/core/Engine.h"
#include "sdk/PClient60.h"
#include "engine/automation/LaunchOptions.h"
#include "sdk/SDKManager.h"
#include "sdk/bridge/SdkLaunch.h"
#include "sdk/share/ShareMgr.h"

namespace {

class Startup : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        // Has to follow the base SetUp, which would otherwise put the test's own clock back.
        Loom::SetClock({});  // engine time
    }
};

TEST_F(Startup, LoadingBarRunsFasterOnceReadyAndFinishesStartUp) {
    eng::Engine engine;
    auto* root = engine.scene().createRoot("Loading");
    root->AddComponent<PClient60>();  // wakes: SDK start-up on the simulating proxy
    ASSERT_TRUE(Mgr::Instance().getBridge());
    auto* bar = root->addChild("Progress");
    bar->setSizeDelta({600, 20});
    bar->setLocalPosition({-600, 0, 0});
    auto* label = root->addChild("Percent")->AddComponent<eng::Text>();
    auto* peak = root->addChild("Peak");
    peak->setLocalPosition({0, 42, 0});

    std::vector<std::string> order;
    // The text holds the number of reward ads at the moment of the callback, so one string proves
    // both that it ran and that no ads existed yet.
    SDKManager::OnGameEnter(bar, [&] { order.push_back("callback:" + std::to_string(AdsManager::RewardAds.size())); },
                            label, peak);
    engine.runFrames(2);
    EXPECT_EQ(label->text, "0 %");
    engine.advance(4.1);  // 15 s at 3.5 times the speed is about 4.29 s
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(calls("On").size(), 1u);  // only "GameInit" so far
    // The total is now just over 4.5 s, past the 4.29 s the bar needs; the 4.1 s before it stopped
    // short on purpose.
    engine.advance(0.4);
    ASSERT_EQ(order, std::vector<std::string>{"callback:0"});  // ads are built after the callback
    EXPECT_FALSE(AdsManager::RewardAds.empty());
    EXPECT_EQ(label->text, "100 %");
    // Half of the bar's width of 600. The y of 42 is the value set above and must not change.
    EXPECT_FLOAT_EQ(peak->localPosition().x, 300.f);
    EXPECT_FLOAT_EQ(peak->localPosition().y, 42.f);
    EXPECT_EQ(calls("On").back().args, std::vector<std::string>{"GameEnter"});
    EXPECT_EQ(eng::Prefs::GetInt("InitOpenAds"), 1);

    Loom::QueueOnMainThread([&] { order.push_back("queued"); });
    engine.runFrames(1);  // the queue drains in the frame loop
    EXPECT_EQ(order.back(), "queued");
}

TEST_F(Startup, CommandLineChoosesTheProxyAndOverridesAbContent) {
    SdkLaunch::Apply("default",
                     {{"game_gold_switch", "0"}, {"lucky_gold_switch", "1"}, {"lucky_gold_switch", "0"}});
    Sdk::OnGameInit();
    EXPECT_EQ(Mgr::Instance().getBridge()->TypeName(), "DefaultProxy");
    EXPECT_FALSE(SdkAb::AllowGameFun());  // both cash switches off, the last value of a key wins
    // The 9 would come back if the content had no such key, so the 1 comes from the simulated
    // content.
    EXPECT_EQ(SDKManager::GetAB<int>("fun_rate_switch", 9), 1);

    // The first start has to be undone, or the second choice would meet a bridge that already
    // exists.
    Mgr::Instance().ResetForTest();
    SdkAb::ResetForTest();
    SdkLaunch::Apply("empty", {});
    Sdk::OnGameInit();
    EXPECT_TRUE(Sdk::IsEmptyPackage());
}

class Share : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        ShareMgr::Instance().ResetForTest();
    }
    void TearDown() override {
        // Runs before the base TearDown, which drains the queue. The listeners refer to vectors of
        // the finished test body, so they must be gone before any leftover step runs.
        ShareMgr::Instance().ResetForTest();
        SdkFixture::TearDown();
    }
    struct Seen {
        ShareType type;
        int rewardType;
        int animType;
        bool fission;
    };
    // The action keeps a reference to `out`, so the vector must live as long as the listener is
    // registered.
    ShareAction recorder(std::vector<Seen>& out) {
        return ShareAction([&out](ShareType t, int rt, double, int at, bool f, bool, double) { out.push_back({t, rt, at, f}); });
    }
};

TEST_F(Share, LateListenersGetTheCachedNotificationsAndARewardOnlyOnce) {
    Sdk::OnGameInit();
    auto& share = ShareMgr::Instance();
    std::vector<Seen> first, second, third;
    share.AddListener(recorder(first));  // the simulating proxy answers with a state change
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].type, ShareType::StateChage);
    EXPECT_TRUE(first[0].fission);  // cash economy on, no review mode on the desktop content
    EXPECT_EQ(calls("SetKeyVal").back().args, (std::vector<std::string>{"ShareAppSwitch", "true"}));

    share.OnShareCallback(ShareType::IconAnim, -1, -1, 4, true, false, 0);
    share.AddListener(recorder(second));
    // The late listener is given both earlier notifications while being added, with the state
    // change ahead of the icon animation.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].type, ShareType::StateChage);
    EXPECT_EQ(second[1].type, ShareType::IconAnim);
    EXPECT_EQ(second[1].animType, 4);

    ShareMgr::Instance().ResetForTest();  // a reward that arrives while nobody listens
    std::vector<Seen> a, b;
    share.OnShareCallback(ShareType::RewardAnim, 2, 5, -1, true, true, 0);
    share.AddListener(recorder(third));
    share.AddListener(recorder(a));
    share.AddListener(recorder(b));
    auto rewards = [](const std::vector<Seen>& v) {
        return std::count_if(v.begin(), v.end(), [](const Seen& s) { return s.type == ShareType::RewardAnim; });
    };
    // Only the sum is checked: exactly one of the three listeners gets the reward, and which one
    // is left open.
    EXPECT_EQ(rewards(third) + rewards(a) + rewards(b), 1);
}

TEST_F(Share, TheFissionFlagIsOffWhileTheCashEconomyIsOff) {
    BridgeSettings::SetProxyChoice(ProxyChoice::Empty);
    Sdk::OnGameInit();
    std::vector<Seen> seen;
    ShareMgr::Instance().AddListener(recorder(seen));
    // The call passes true for the fission flag, but the listener must see false because the empty
    // proxy's content has the cash economy off.
    ShareMgr::Instance().OnShareCallback(ShareType::StateChage, -1, -1, -1, true, false, 10);
    // Guards the back() below. Adding the listener may already have brought a notification, so the
    // last entry is the one to check.
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back().fission);
}

}  // namespace
