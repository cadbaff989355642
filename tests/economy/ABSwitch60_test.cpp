/*
 * Checks that each economy switch answers from the remote source until a local override flag is
 * stored. The fixture installs remote hooks that read its own members, so a test changes the
 * remote answer by assigning a member at any point after SetUp. Overrides go through the in-memory
 * preference store, and a last test reads the log that the switches write.
 */
#include "economy/ABSwitch60.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

class ABSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::openInMemory();
        auto& r = ABSwitch60::remote();
        r.rateOpen = [this] { return rate; };
        r.allowGameFun = [this] { return gameFun; };
        r.getAb = [this](const std::string& key, int def) {
            // An empty optional passes the caller's default through, so BoxInterval() gives 3
            // until interval is set.
            if (key == "bonus_interval_level") return interval.value_or(def);
            if (key == "bonus_mode_switch") return boxMode.value_or(def);
            return def;
        };
        r.notchScreen = [] { return 81; };
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be gone before it is destroyed.
        ABSwitch60::ResetRemote();
        eng::Prefs::close();
    }
    bool rate = false, gameFun = false;
    std::optional<int> interval, boxMode;
};

TEST_F(ABSwitchTest, WithoutRemoteContentTheEconomyIsHiddenAndBoxesComeEveryThreeLevels) {
    EXPECT_FALSE(ABSwitch60::GameCurrencySwitch());
    EXPECT_FALSE(ABSwitch60::GuidanceScoreSwitch());
    EXPECT_TRUE(ABSwitch60::BoxSwitch());
    EXPECT_EQ(ABSwitch60::BoxInterval(), 3);
    interval = 5;
    boxMode = 0;
    EXPECT_EQ(ABSwitch60::BoxInterval(), 5);
    EXPECT_EQ(ABSwitch60::boxInterval, 5);
    EXPECT_FALSE(ABSwitch60::BoxSwitch());
    // Half of the 81 from notchScreen; integer division would give 40.
    EXPECT_FLOAT_EQ(ABSwitch60::BangScreen(), 40.5f);
}

TEST_F(ABSwitchTest, AnOverrideFlagHandsTheDecisionToTheLocalValue) {
    struct Case {
        const char* flag;
        const char* local;
        int localValue;
        bool (*read)();
        bool expected;
    };
    // With the remote answers all true, a false result can come only from the local value.
    gameFun = true;
    rate = true;
    const Case cases[] = {
        {"GameCurrencySwitch", "GameCurrencyState", 0, ABSwitch60::GameCurrencySwitch, true},  // local 0 = on
        {"GameCurrencySwitch", "GameCurrencyState", 1, ABSwitch60::GameCurrencySwitch, false},
        {"GuidanceScoreSwitch", "GuidanceScoreState", 0, ABSwitch60::GuidanceScoreSwitch, false},
        {"GuidanceScoreSwitch", "GuidanceScoreState", 2, ABSwitch60::GuidanceScoreSwitch, true},
        {"BoxSwitch", "BoxState", 2, ABSwitch60::BoxSwitch, false},
        {"BoxSwitch", "BoxState", 1, ABSwitch60::BoxSwitch, true},
    };
    for (const Case& c : cases) {
        // The local value is stored while the flag is still 0, which shows that its presence alone
        // changes nothing.
        eng::Prefs::SetInt(c.flag, 0);
        eng::Prefs::SetInt(c.local, c.localValue);
        EXPECT_TRUE(c.read()) << "remote value while the flag is 0";
        eng::Prefs::SetInt(c.flag, 1);
        EXPECT_EQ(c.read(), c.expected) << c.flag << " " << c.localValue;
    }
    eng::Prefs::SetInt("BoxIntervalSwitch", 1);
    eng::Prefs::SetInt("BoxIntervalIndex", 7);
    EXPECT_EQ(ABSwitch60::BoxInterval(), 7);
}

TEST_F(ABSwitchTest, EveryReadLogsTheRemoteValue) {
    gameFun = true;
    auto from = eng::Log::next();
    ABSwitch60::GameCurrencySwitch();
    ABSwitch60::BoxInterval();
    auto lines = eng::Log::since(from);
    // Stops the test here on a wrong count, because the next lines index into the result.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "AB游戏币开关：True");
    EXPECT_EQ(lines[1].text, "AB宝箱间隔：3");
}

}  // namespace
