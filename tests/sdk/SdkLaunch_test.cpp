// The command line's choice of proxy and its A/B overrides.

#include <gtest/gtest.h>

#include "sdk/SDKManager.h"
#include "sdk/Sdk.h"
#include "sdk/SdkFixture.h"
#include "sdk/SdkLaunch.h"

namespace {

TEST_F(Startup, CommandLineChoosesTheProxyAndOverridesAbContent) {
    SdkLaunch::Apply("default",
                     {{"game_gold_switch", "0"}, {"lucky_gold_switch", "1"}, {"lucky_gold_switch", "0"}});
    Sdk::OnGameInit();
    EXPECT_EQ(Mgr::Instance().getBridge()->TypeName(), "DefaultProxy");
    EXPECT_FALSE(SdkAb::AllowGameFun());  // both cash switches off, the last value of a key wins
    EXPECT_EQ(SDKManager::GetAB<int>("fun_rate_switch", 9), 1);

    Mgr::Instance().ResetForTest();
    SdkAb::ResetForTest();
    SdkLaunch::Apply("empty", {});
    Sdk::OnGameInit();
    EXPECT_TRUE(Sdk::IsEmptyPackage());
}

}  // namespace
