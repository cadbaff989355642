// Tracked events: their wire text, the funnel, progress thresholds and the cap on gift events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/BuryPoint60.h"
#include "sdk/Sdk.h"
#include "sdk/SdkFixture.h"

namespace {

class Tracking : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        Sdk::OnGameInit();
        BuryPoint60::SetEconomy({[] { return 100.f; }, [](const std::string&) { return 0.f; }, {}});
        callsFrom = NativeCallLog::Next();
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& c : calls("Track")) out.push_back(c.args[1]);
        return out;
    }
    BuryPoint60& bury = BuryPoint60::Instance();
};

TEST_F(Tracking, WireTextOfSettlementAndDollarGain) {
    bury.show_success(12, 37.5f);
    bury.show_success(12, 37.9f);
    bury.get_Diamonds(37.9f, 12);
    const auto c = calls("Track");
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0].args, (std::vector<std::string>{"512", "show_success", "eb_key1,12#eb_key2,37#"}));
    EXPECT_EQ(c[1].args[2], "eb_key1,12#eb_key2,37#");
    EXPECT_EQ(c[2].args, (std::vector<std::string>{"512", "get_Diamonds", "eb_key1,37.9#eb_key2,12#"}));
}

TEST_F(Tracking, FunnelAdvancesInOrderAndDropsEarlyTriggers) {
    bury.s_load();
    bury.game_start(1, 1);  // step 2 not reached: dropped
    bury.FunnelFlow(2);
    bury.game_start(2, 1);
    bury.get_Diamonds(1.f, 2);
    bury.get_Diamonds(2.f, 2);
    const std::vector<std::string> expected{"s_load",     "gb01_alluser",   "game_start",   "gb02_aduser",
                                            "game_start", "gb03_gamestart", "get_Diamonds", "get_0",
                                            "gb04_get1",  "get_Diamonds",   "gb05_get2"};
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(eng::Prefs::GetInt("Funnel"), 6);
}

TEST_F(Tracking, ProgressThresholdsAreSentOnceInIncreasingOrder) {
    bury.get_progress(95.5f, 100.f);
    EXPECT_EQ(events(), (std::vector<std::string>{"get_0", "get_50", "get_60", "get_70", "get_80", "get_90",
                                                  "get_95"}));
    callsFrom = NativeCallLog::Next();
    bury.get_progress(96.f, 100.f);
    bury.get_progress(99.95f, 100.f);
    EXPECT_EQ(events(), (std::vector<std::string>{"get_98", "get_99", "get_99.9"}));
}

TEST_F(Tracking, OnlyTheFirstFourGiftsAreTracked) {
    for (int i = 0; i < 5; ++i) {
        bury.gift_show();
        bury.gift_yes();
    }
    bury.gift_no();
    const auto e = events();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[6], "gift04_show");
    EXPECT_EQ(e[7], "gift04_yes");
    bury.user_change();
    bury.user_change();
    EXPECT_EQ(events().size(), 9u);
}

}  // namespace
