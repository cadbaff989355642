/*
 * Checks the SDK's bridge from both ends: tests call the game-facing functions and read back what
 * reached the native side, or call native callbacks and read back what reached the game. Android
 * tests start the SDK over a FakeNative, fetch the callback proxy it was handed with lastProxy,
 * and call that proxy from a second thread. The effects are expected only after frame() has run
 * the main-thread queue, so many checks come in pairs, one before frame() and one after. Tests on
 * the simulated or empty proxy need no native layer and mostly check results right after the call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FakeNative.h"
#include "SdkFixture.h"
#include "sdk/ads/AdPosition.h"
#include "sdk/bridge/AndroidProxy.h"
#include "sdk/bridge/Sdk.h"

namespace {

class Bridge : public SdkFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so recorded calls and configured
    // answers don't pass from one test to the next.
    std::shared_ptr<FakeNative> native = std::make_shared<FakeNative>();
    // The proxy choice and the Java environment must both be set before OnGameInit, because SetUp
    // leaves the default proxy and a null environment. Answers that start-up itself depends on,
    // such as the discovery JSON, have to be set on `native` before this is called.
    void startAndroid() {
        BridgeSettings::SetProxyChoice(ProxyChoice::Android);
        BridgeSettings::SetJavaEnv(native);
        Sdk::OnGameInit();
    }
};

TEST_F(Bridge, ProxyChoiceAndFallbackLines) {
    struct Case {
        const char* name;
        ProxyChoice choice;
        // Null keeps the FakeNative's own discovery JSON, which names org.test.Bridge, the one
        // bridge class the fake can find.
        const char* discovery;
        bool failOn;
        const char* proxy;
        // Whether the "Init Failed" line is expected. It is also logged when the empty proxy was
        // chosen on purpose, so the line alone does not prove that a start failed.
        bool fallback;
    };
    const Case cases[] = {
        {"desktop", ProxyChoice::Default, "", false, "DefaultProxy", false},
        {"switched off", ProxyChoice::Empty, "", false, "EmptyProxy", true},
        {"discovery not JSON", ProxyChoice::Android, "com.example.Activity@1f2e", false, "EmptyProxy", true},
        {"discovery not an object", ProxyChoice::Android, "[1,2]", false, "EmptyProxy", true},
        {"no bridge class", ProxyChoice::Android, R"({"bridge":"org.nowhere.Bridge"})", false, "EmptyProxy", true},
        {"first On fails", ProxyChoice::Android, nullptr, true, "EmptyProxy", true},
        {"native layer up", ProxyChoice::Android, nullptr, false, "AndroidProxy", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp ran once for the whole test, but each row starts the SDK anew, so the state left
        // by the previous row has to be cleared here.
        Mgr::Instance().ResetForTest();
        SdkAb::ResetForTest();
        TestMgr::Instance().ResetForTest();
        // A new fake drops the discovery text and the failure flag of the previous row.
        native = std::make_shared<FakeNative>();
        if (c.discovery) native->discovery = c.discovery;
        native->failOnGameInit = c.failOn;
        BridgeSettings::SetProxyChoice(c.choice);
        BridgeSettings::SetJavaEnv(native);
        // Moves the log bookmark past the earlier rows. Otherwise the failure line of "first On
        // fails" would still be found in "native layer up", which expects none.
        logFrom = eng::Log::next();

        Sdk::OnGameInit();
        EXPECT_EQ(Mgr::Instance().getBridge()->TypeName(), c.proxy);
        EXPECT_EQ(Sdk::IsEmptyPackage(), std::string(c.proxy) == "EmptyProxy");
        EXPECT_TRUE(logged(std::string("SdkMgr:bridge:") + c.proxy));
        EXPECT_EQ(loggedPrefix("SdkMgr->Init Failed Use EmptyProxy:"), c.fallback);
    }
}

TEST_F(Bridge, LogSwitchFollowsTheTestConfiguration) {
    BridgeSettings::SetProxyChoice(ProxyChoice::Empty);
    Sdk::OnGameInit();
    EXPECT_FALSE(Sdk::NeedLog());
    Sdk::IsNetworkOk();
    // rfind with position 0 can only match at the start of the text, so this asserts that no line
    // begins with the prefix.
    for (const auto& t : logTexts()) EXPECT_NE(t.rfind("SdkMgr:--", 0), 0u) << t;

    // A second start in the same test needs the old bridge and A/B state gone before the new
    // choice is made.
    Mgr::Instance().ResetForTest();
    SdkAb::ResetForTest();
    BridgeSettings::SetProxyChoice(ProxyChoice::Default);
    Sdk::OnGameInit();
    EXPECT_TRUE(Sdk::NeedLog());
    Sdk::IsNetworkOk();
    EXPECT_TRUE(logged("SdkMgr:--Is-key:NetworkOk-True"));
    EXPECT_EQ(calls("SetKeyVal").back().args, (std::vector<std::string>{"testMode", "0"}));
}

TEST_F(Bridge, SimulatedRewardPaysAtOnceAndCounts) {
    Sdk::OnGameInit();
    int paid = 0;
    for (int i = 1; i <= 3; ++i) {
        // No frame() follows: the simulated proxy runs the reward action inside the call, so
        // `paid` equals the round number straight away.
        Mgr::Instance().Load2ShowRewardAd(20, nullptr, Action([&] { ++paid; }), {});
        EXPECT_EQ(paid, i);
        EXPECT_EQ(Sdk::GetRewardAdTimes(), i);
    }
    bool ran = false;
    Mgr::Instance().AddNtpListener(Action([&] { ran = true; }));  // time already known: at once
    EXPECT_TRUE(ran);
    // This is the virtual device time set in SetUp. It stands still here, since nothing in the
    // test moves that clock.
    EXPECT_EQ(Sdk::GetCurrentNtpTime(), 1'700'000'000'000);
}

TEST_F(Bridge, AndroidRewardRunsOnceOnTheMainThreadForItsOwnPositionOnly) {
    startAndroid();
    int paid = 0, failed = 0;
    std::atomic<int> listenerCalls{0};
    Mgr::Instance().AddAdListener(3, AdAction([&](AdType) { ++listenerCalls; }));
    Mgr::Instance().AddAdListener(3, AdAction([&](AdType) { ++listenerCalls; }));
    EXPECT_EQ(native->calls("AddAdListener").size(), 1u);  // the native side is told once per position

    // Both actions are passed so that the later OnAdFail can show whether the failure action was
    // still pending after the reward.
    Mgr::Instance().Load2ShowRewardAd(3, nullptr, Action([&] { ++paid; }), Action([&] { ++failed; }));
    auto cb = native->lastProxy("Load2ShowRewardAd");
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb, native->lastProxy("AddAdListener"));  // one proxy per position, reused
    EXPECT_EQ(cb->interfaceName, "org.test.IAd");

    // Five calls are made, four of them for position 3. Only the first OnRewarded for that
    // position may pay.
    std::thread t([&] {
        cb->Call("OnAdShow", jni::JType::Void, {3});
        cb->Call("OnRewarded", jni::JType::Void, {7});  // another position: ignored
        cb->Call("OnRewarded", jni::JType::Void, {3});
        cb->Call("OnRewarded", jni::JType::Void, {3});  // reported twice
        cb->Call("OnAdFail", jni::JType::Void, {3});
    });
    // The join ensures all five calls have been made before `paid` is checked, so a zero means
    // they were deferred and not merely late.
    t.join();
    EXPECT_EQ(paid, 0);  // nothing runs on the native thread
    frame();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 0);  // the reward cleared both actions
    EXPECT_EQ(listenerCalls, 2 * 4);  // show, reward, reward, fail to both listeners
}

TEST_F(Bridge, AndroidInterstitialCloseActionNeedsALoadedAd) {
    startAndroid();
    int closed = 0;
    // The fake reports a cached ad by default, so the missing one has to be set before the show is
    // requested.
    native->setHadCache(false);
    Mgr::Instance().Load2ShowAd(4, nullptr, Action([&] { ++closed; }));
    native->lastProxy("Load2ShowAd")->Call("OnAdClosed", jni::JType::Void, {4});
    frame();
    EXPECT_EQ(closed, 0);

    native->setHadCache(true);
    Mgr::Instance().Load2ShowAd(4, nullptr, Action([&] { ++closed; }));
    native->lastProxy("Load2ShowAd")->Call("OnAdClosed", jni::JType::Void, {4});
    frame();
    // The result is 1 and not 2, so the action of the first, unloaded show was not kept and run
    // along with this one.
    EXPECT_EQ(closed, 1);
}

TEST_F(Bridge, AbContentArrivesOnTheMainThreadAndFeedsTheCashFlag) {
    // Unset keys answer false, so the native permission is granted up front. The flag is still
    // false after start-up, which shows that the permission alone is not enough without content.
    native->setIs("AllowGameFun", true);
    startAndroid();
    EXPECT_FALSE(SdkAb::AllowGameFun());  // no content yet

    native->setString("AbContent", R"({"wz_state": 1})");
    auto cb = native->lastProxy("AddAbListener");
    ASSERT_TRUE(cb);
    std::thread t([&] {
        cb->Call("OnAbSuccess", jni::JType::Void, {std::string("rate"), true});  // not its name
        cb->Call("OnAbSuccess", jni::JType::Void, {std::string("eid"), true});
    });
    t.join();
    // The native string is already in place and the "eid" callback has been made, yet the flag
    // changes only once frame() has handled that callback.
    EXPECT_FALSE(SdkAb::AllowGameFun());
    frame();
    EXPECT_TRUE(SdkAb::AllowGameFun());
}

TEST_F(Bridge, NetworkTimeListenerWaitsForTheNativeCallback) {
    startAndroid();  // the fake reports no network time yet
    int told = 0;
    // One Action object is added twice below. Two separately built actions would not test the
    // duplicate rule.
    Action a([&] { ++told; });
    Mgr::Instance().AddNtpListener(a);
    Mgr::Instance().AddNtpListener(a);  // same delegate: kept once
    auto cb = native->lastProxy("AddNtpListener");
    ASSERT_TRUE(cb);
    // The temporary thread is joined in the same statement, so the callback has returned before
    // `told` is read.
    std::thread([&] { cb->Call("OnNtpGet", jni::JType::Void, {}); }).join();
    EXPECT_EQ(told, 0);
    frame();
    EXPECT_EQ(told, 1);
}

TEST_F(Bridge, BadNativeValuesGiveDefaults) {
    startAndroid();
    native->setString("AbContent", "not json");
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "wz_state", 7), 7);
    // This content is picked up with no callback or restart, even after the unparsable text. Asked
    // for an int with default 7, "x" and the empty text give 7, the text "3" gives 3 and the real
    // 2.0 gives 2.
    native->setString("AbContent", R"({"wz_state": "x", "empty": "", "text": "3", "real": 2.0})");
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "wz_state", 7), 7);
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "empty", 7), 7);
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "text", 7), 3);
    EXPECT_EQ(SdkAb::GetFunAb<int>("eid", "real", 7), 2);
    EXPECT_EQ(Sdk::GetSysLanguageCode(), "");  // the native side answered null
}

TEST_F(Bridge, LoomRunsDelayedStepsWhenDueAndSurvivesAThrowingStep) {
    std::vector<int> ran;
    // The clock starts at 100.0, so this step is due at 100.5. The frames below bring the clock to
    // 100.25, then 100.4999, then 100.5, where it runs.
    Loom::QueueOnMainThread([&] { ran.push_back(1); }, 0.5f);
    // Queued between the other two so that the test shows a throwing step is logged and the step
    // after it still runs in the same frame.
    Loom::QueueOnMainThread([] { throw std::runtime_error("boom"); });
    Loom::QueueOnMainThread([&] { ran.push_back(2); });
    frame(0.25);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_TRUE(loggedPrefix("Loom: queued action failed: boom"));
    frame(0.2499);
    EXPECT_EQ(ran, std::vector<int>{2});
    frame(0.0001);
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));

    // A step queued while the steps run waits for the next frame.
    Loom::QueueOnMainThread([&] { Loom::QueueOnMainThread([&] { ran.push_back(3); }); });
    frame();
    EXPECT_EQ(ran.size(), 2u);
    frame();
    EXPECT_EQ(ran.back(), 3);
}

TEST_F(Bridge, LoomQueuesFromManyThreadsAndCapsWorkers) {
    std::atomic<int> busy{0}, peak{0}, done{0};
    for (int i = 0; i < 20; ++i) {
        Loom::RunAsync([&] {
            const int b = ++busy;
            int p = peak.load();
            // Raises `peak` to `b` unless another worker has stored a higher value. A failed
            // exchange reloads `p`: with b = 3 and p = 2, a worker that stores 4 first makes p = 4
            // and ends the loop.
            while (b > p && !peak.compare_exchange_weak(p, b)) {
            }
            // The pause keeps workers busy long enough to overlap. Without it they could finish
            // one by one and the peak would say little about the cap.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --busy;
            Loom::QueueOnMainThread([&] { ++done; });
        });
    }
    // Must come before frame(): a worker still running would queue its step too late to be
    // counted. It also keeps the captured locals alive for as long as workers use them.
    Loom::WaitForWorkers();
    EXPECT_LE(peak.load(), Loom::MaxThreads);
    frame();
    EXPECT_EQ(done.load(), 20);
}

TEST_F(Bridge, SimulatedAbContents) {
    struct Case {
        const char* name;
        ProxyChoice choice;
        std::map<std::string, std::string> ab;
        bool allow, rate, audit;
    };
    // A switch and a state key can both decide a flag. Rating is open with switch "0" and state
    // "1", so the state is enough; audit mode stays off with switch "9" and state "0", but switch
    // "1" alone turns it on.
    const Case cases[] = {
        {"desktop", ProxyChoice::Default, {}, true, true, false},
        {"fallback", ProxyChoice::Empty, {}, false, false, false},
        {"cash off", ProxyChoice::Default, {{"game_gold_switch", "0"}}, false, true, false},
        {"rate by state", ProxyChoice::Default, {{"fun_rate_switch", "0"}, {"fun_rate_state", "1"}}, true, true, false},
        {"empty rate values", ProxyChoice::Default, {{"fun_rate_switch", ""}}, true, false, false},
        {"audit by state 0", ProxyChoice::Default, {{"audit_mode_switch", "9"}, {"audit_mode_state", "0"}}, true, true,
         false},
        {"audit by switch", ProxyChoice::Default, {{"audit_mode_switch", "1"}}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mgr::Instance().ResetForTest();
        SdkAb::ResetForTest();
        // Set before OnGameInit and for every row, with an empty map where the row has none, so
        // that "cash off" does not carry over into "rate by state".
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

namespace {

TEST_F(Bridge, RewardedShowIsCountedOnTheShownCallbackAndItsListenerLeavesAfterTheReward) {
    startAndroid();
    RewardAd ad("rv_probe", 5);
    int paid = 0;
    ad.Load2ShowRewardAd(Action([&] { ++paid; }), {}, nullptr);
    // The request alone must not count, because the ad may never be shown.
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
    // The count is also stored in the preferences, under "Daily_Count_" followed by the ad's name.
    EXPECT_EQ(eng::Prefs::GetInt("Daily_Count_rv_probe"), 1);

    // The test still holds the proxy, so the native side can go on calling it. The count stays at
    // 1 because the ad no longer listens after its reward.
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
    // Four SetVisible calls lead to one load and three visibility calls on the native side.
    EXPECT_EQ(native->calls("Load2ShowBanner").size(), 1u);
    EXPECT_EQ(std::get<std::string>(native->calls("Load2ShowBanner")[0].args[1]), "ext_key1,bn_probe#");
    EXPECT_EQ(native->calls("SetBannerVisible").size(), 3u);
    EXPECT_TRUE(logged("SdkMgr:[BannerAd,name:bn_probe,pId:1]visible:True,hasVisible:True"));
}

}  // namespace

namespace {

TEST_F(Bridge, ShareNotificationsFromNativeThreadsArriveInOrderWithTheLastValues) {
    // The default discovery JSON has no "ishare" entry, so it is replaced before start-up reads
    // it.
    native->discovery =
        R"({"bridge":"org.test.Bridge","iad":"org.test.IAd","iab":"org.test.IAb","intp":"org.test.INtp","ishare":"org.test.IShare"})";
    startAndroid();
    std::vector<std::tuple<ShareType, int, double, bool, double>> seen;
    // Five of the seven arguments are kept: the type, the reward type and value, the fission flag
    // and the final amount.
    Mgr::Instance().SetFissionListener(ShareAction([&](ShareType t, int rt, double rv, int, bool f, bool, double wb) {
        seen.emplace_back(t, rt, rv, f, wb);
    }));
    auto cb = native->lastProxy("SetObject");
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb->interfaceName, "org.test.IShare");
    // Both calls come from one thread, which gives them a definite order that the queue has to
    // keep.
    std::thread([&] {
        cb->Call("OnFissionSwitchStateChange", jni::JType::Void, {true, false, 12.5});
        cb->Call("ShowFissionRewardAnimation", jni::JType::Void, {2, 0.5});
    }).join();
    EXPECT_TRUE(seen.empty());
    frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_tuple(ShareType::StateChage, 0, 0.0, true, 12.5));
    // The animation call passes only 2 and 0.5. The flag true and the amount 12.5 are repeated
    // from the state change before it.
    EXPECT_EQ(seen[1], std::make_tuple(ShareType::RewardAnim, 2, 0.5, true, 12.5));
}

}  // namespace
