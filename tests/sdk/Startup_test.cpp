// The loading screen's start-up: the SDK starts under the progress bar, and the game enters once
// the bar has filled.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/PClient60.h"
#include "sdk/SDKManager.h"
#include "sdk/SdkFixture.h"

namespace {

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
    SDKManager::OnGameEnter(
        bar, [&] { order.push_back("callback:" + std::to_string(AdsManager::RewardAds.size())); }, label,
        peak);
    engine.runFrames(2);
    EXPECT_EQ(label->text, "0 %");
    engine.advance(4.1);  // 15 s at 3.5 times the speed is about 4.29 s
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(calls("On").size(), 1u);  // only "GameInit" so far
    engine.advance(0.4);
    ASSERT_EQ(order, std::vector<std::string>{"callback:0"});  // ads are built after the callback
    EXPECT_FALSE(AdsManager::RewardAds.empty());
    EXPECT_EQ(label->text, "100 %");
    EXPECT_FLOAT_EQ(peak->localPosition().x, 300.f);
    EXPECT_FLOAT_EQ(peak->localPosition().y, 42.f);
    EXPECT_EQ(calls("On").back().args, std::vector<std::string>{"GameEnter"});
    EXPECT_EQ(eng::Prefs::GetInt("InitOpenAds"), 1);

    Loom::QueueOnMainThread([&] { order.push_back("queued"); });
    engine.runFrames(1);  // the queue drains in the frame loop
    EXPECT_EQ(order.back(), "queued");
}

}  // namespace
