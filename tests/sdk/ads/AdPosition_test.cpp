// Ad positions on the Android proxy: when a rewarded show is counted, and a banner's loads.

#include <gtest/gtest.h>

#include <thread>

#include "sdk/BridgeFixture.h"
#include "sdk/ads/AdPosition.h"

namespace {

// Runs ad positions on the Android proxy over a fake native layer, which records the calls it gets
// and hands back the callback object, so that a test can play the native side. What a callback
// reports from another thread takes effect in frame(), so rewards and counts are checked after it.
TEST_F(Bridge, RewardedShowIsCountedOnTheShownCallbackAndItsListenerLeavesAfterTheReward) {
    startAndroid();
    RewardAd ad("rv_probe", 5);
    int paid = 0;
    ad.Load2ShowRewardAd(Action([&] { ++paid; }), {}, nullptr);
    EXPECT_EQ(ad.dailyCount(), 0);  // requested, not yet shown
    auto cb = native->lastProxy("Load2ShowRewardAd");
    ASSERT_TRUE(cb);
    std::thread([&] {
        cb->Call("OnAdShow", jni::JType::Void, {5});
        cb->Call("OnRewarded", jni::JType::Void, {5});
    }).join();
    frame();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(ad.dailyCount(), 1);
    EXPECT_EQ(eng::Prefs::GetInt("Daily_Count_rv_probe"), 1);

    cb->Call("OnAdShow", jni::JType::Void, {5});  // the position's listener has left
    frame();
    EXPECT_EQ(ad.dailyCount(), 1);
}

TEST_F(Bridge, BannerLoadsOnceAndASecondShowOnlyLogs) {
    startAndroid();
    TestMgr::Instance().NeedLog = true;
    BannerAd banner("bn_probe", 1);
    banner.SetVisible(true, nullptr);
    banner.SetVisible(true, nullptr);
    banner.SetVisible(false, nullptr);
    banner.SetVisible(true, nullptr);
    // Four SetVisible calls give one load and three visibility calls. The second show comes while
    // the banner is already visible, so it writes its log line and goes no further.
    EXPECT_EQ(native->calls("Load2ShowBanner").size(), 1u);
    EXPECT_EQ(std::get<std::string>(native->calls("Load2ShowBanner")[0].args[1]), "ext_key1,bn_probe#");
    EXPECT_EQ(native->calls("SetBannerVisible").size(), 3u);
    EXPECT_TRUE(logged("SdkMgr:[BannerAd,name:bn_probe,pId:1]visible:True,hasVisible:True"));
}

}  // namespace
