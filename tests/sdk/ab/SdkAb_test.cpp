// A/B content: what the simulated proxy answers, content arriving from the native side on the
// main thread, and defaults for values the native side gets wrong.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "sdk/BridgeFixture.h"

namespace {

TEST_F(Bridge, AbContentArrivesOnTheMainThreadAndFeedsTheCashFlag) {
    // Granted before start-up because the fake answers false for unset keys. The later change of
    // the flag is then due to the content alone.
    native->setIs("AllowGameFun", true);
    startAndroid();
    EXPECT_FALSE(SdkAb::AllowGameFun());  // no content yet

    // Setting the text tells the SDK nothing by itself; the "eid" callback below announces it.
    native->setString("AbContent", R"({"wz_state": 1})");
    auto cb = native->lastProxy("AddAbListener");
    ASSERT_TRUE(cb);
    std::thread t([&] {
        cb->Call("OnAbSuccess", jni::JType::Void, {std::string("rate"), true});  // not its name
        cb->Call("OnAbSuccess", jni::JType::Void, {std::string("eid"), true});
    });
    // Once joined, both callbacks have returned, so a flag that is still false shows that the
    // content waits for the main thread.
    t.join();
    EXPECT_FALSE(SdkAb::AllowGameFun());
    frame();
    EXPECT_TRUE(SdkAb::AllowGameFun());
}

TEST_F(Bridge, BadNativeValuesGiveDefaults) {
    // Started once only: the content changes below are seen by the next read without a new start.
    startAndroid();
    native->setString("AbContent", "not json");
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "wz_state", 7), 7);
    // One value for each kind of conversion: "x" and the empty text cannot become an int and give
    // the default 7, while "3" and 2.0 become 3 and 2.
    native->setString("AbContent", R"({"wz_state": "x", "empty": "", "text": "3", "real": 2.0})");
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "wz_state", 7), 7);
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "empty", 7), 7);
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "text", 7), 3);
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "real", 7), 2);
    EXPECT_EQ(Sdk::GetSysLanguageCode(), "");  // the native side answered null
}

TEST_F(Bridge, SimulatedAbContents) {
    struct Case {
        const char* name;
        ProxyChoice choice;
        std::map<std::string, std::string> ab;
        bool allow, rate, audit;
    };
    // The first two rows are the baseline: the simulated content allows cash and rating, the empty
    // proxy allows neither, and neither is in audit mode. The other rows override single keys.
    // State "1" opens rating although its switch is "0", and switch "9" with state "0" leaves
    // audit mode off.
    const Case cases[] = {
        {"desktop", ProxyChoice::Default, {}, true, true, false},
        {"fallback", ProxyChoice::Empty, {}, false, false, false},
        {"cash off", ProxyChoice::Default, {{"game_gold_switch", "0"}}, false, true, false},
        {"rate by state",
         ProxyChoice::Default,
         {{"fun_rate_switch", "0"}, {"fun_rate_state", "1"}},
         true,
         true,
         false},
        {"empty rate values", ProxyChoice::Default, {{"fun_rate_switch", ""}}, true, false, false},
        {"audit by state 0",
         ProxyChoice::Default,
         {{"audit_mode_switch", "9"}, {"audit_mode_state", "0"}},
         true,
         true,
         false},
        {"audit by switch", ProxyChoice::Default, {{"audit_mode_switch", "1"}}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one SetUp, so the bridge and the A/B state of the row before are dropped
        // here.
        Mgr::Instance().ResetForTest();
        SdkAb::ResetForTest();
        // Given before start-up, and also when empty, so that a row never sees the overrides of
        // the one before it.
        DefaultProxy::SetAbOverrides(c.ab);
        BridgeSettings::SetProxyChoice(c.choice);
        Sdk::OnGameInit();
        EXPECT_EQ(SdkAb::AllowGameFun(), c.allow);
        EXPECT_EQ(SdkAb::IsRateOpen(), c.rate);
        EXPECT_EQ(SdkAb::IsAuditMode(), c.audit);
    }
    Mgr::Instance().ResetForTest();  // no content at all: review mode
    EXPECT_TRUE(SdkAb::IsAuditMode());
}

}  // namespace
