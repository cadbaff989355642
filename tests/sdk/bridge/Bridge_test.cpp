// The bridge manager: which proxy a start ends on and what it logs, and the simulated and
// Android proxies delivering rewards, interstitial closes and network time on the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/BridgeFixture.h"
#include "sdk/bridge/AndroidProxy.h"

namespace {

// Starts the SDK on different proxies and follows what comes back through the bridge manager. The
// simulated proxy answers inside the call, so its results are checked at once. On the Android
// proxy a test takes the callback object from the fake native layer and calls it, often from
// another thread; the effect is queued and appears in frame(). Those tests therefore look for no
// effect before frame() and for the effect after it. The manager keeps its bridge between starts,
// so a test that starts twice resets it in between.
TEST_F(Bridge, ProxyChoiceAndFallbackLines) {
    struct Case {
        const char* name;
        ProxyChoice choice;
        const char* discovery;
        bool failOn;
        const char* proxy;
        bool fallback;
    };
    // The fallback line is expected for the switched-off case as well, where the empty proxy was
    // asked for outright. A null discovery keeps the fake's own answer, while an empty text would
    // replace it.
    const Case cases[] = {
        {"desktop", ProxyChoice::Default, "", false, "DefaultProxy", false},
        {"switched off", ProxyChoice::Empty, "", false, "EmptyProxy", true},
        {"discovery not JSON", ProxyChoice::Android, "com.example.Activity@1f2e", false, "EmptyProxy", true},
        {"discovery not an object", ProxyChoice::Android, "[1,2]", false, "EmptyProxy", true},
        {"no bridge class", ProxyChoice::Android, R"({"bridge":"org.nowhere.Bridge"})", false, "EmptyProxy",
         true},
        {"first On fails", ProxyChoice::Android, nullptr, true, "EmptyProxy", true},
        {"native layer up", ProxyChoice::Android, nullptr, false, "AndroidProxy", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // State from the case before has to go before the next start, and the fake is made new so
        // that its settings and recorded calls do not carry over.
        Mgr::Instance().ResetForTest();
        SdkAb::ResetForTest();
        TestMgr::Instance().ResetForTest();
        native = std::make_shared<FakeNative>();
        if (c.discovery) native->discovery = c.discovery;
        native->failOnGameInit = c.failOn;
        BridgeSettings::SetProxyChoice(c.choice);
        BridgeSettings::SetJavaEnv(native);
        // Log checks look from this point on, so a line written by an earlier case cannot satisfy
        // this one.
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
    // rfind with position 0 can match at the start of the line alone, so this says that no line
    // begins with the prefix. The same IsNetworkOk call does write such a line below, once logging
    // is on.
    for (const auto& t : logTexts()) EXPECT_NE(t.rfind("SdkMgr:--", 0), 0u) << t;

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
        Mgr::Instance().Load2ShowRewardAd(20, nullptr, Action([&] { ++paid; }), {});
        EXPECT_EQ(paid, i);
        EXPECT_EQ(Sdk::GetRewardAdTimes(), i);
    }
    bool ran = false;
    Mgr::Instance().AddNtpListener(Action([&] { ran = true; }));  // time already known: at once
    EXPECT_TRUE(ran);
    EXPECT_EQ(Sdk::GetCurrentNtpTime(), 1'700'000'000'000);
}

TEST_F(Bridge, AndroidRewardRunsOnceOnTheMainThreadForItsOwnPositionOnly) {
    startAndroid();
    int paid = 0, failed = 0;
    std::atomic<int> listenerCalls{0};
    Mgr::Instance().AddAdListener(3, AdAction([&](AdType) { ++listenerCalls; }));
    Mgr::Instance().AddAdListener(3, AdAction([&](AdType) { ++listenerCalls; }));
    EXPECT_EQ(native->calls("AddAdListener").size(), 1u);  // the native side is told once per position

    Mgr::Instance().Load2ShowRewardAd(3, nullptr, Action([&] { ++paid; }), Action([&] { ++failed; }));
    auto cb = native->lastProxy("Load2ShowRewardAd");
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb, native->lastProxy("AddAdListener"));  // one proxy per position, reused
    EXPECT_EQ(cb->interfaceName, "org.test.IAd");

    std::thread t([&] {
        cb->Call("OnAdShow", jni::JType::Void, {3});
        cb->Call("OnRewarded", jni::JType::Void, {7});  // another position: ignored
        cb->Call("OnRewarded", jni::JType::Void, {3});
        cb->Call("OnRewarded", jni::JType::Void, {3});  // reported twice
        cb->Call("OnAdFail", jni::JType::Void, {3});
    });
    // The thread has finished before the check, so a count of 0 shows that the actions were queued
    // and not that the thread had yet to run.
    t.join();
    EXPECT_EQ(paid, 0);  // nothing runs on the native thread
    frame();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 0);             // the reward cleared both actions
    // Five reports were made, but the one for position 7 does not reach these listeners. The four
    // for position 3 go to two listeners, which makes 8.
    EXPECT_EQ(listenerCalls, 2 * 4);  // show, reward, reward, fail to both listeners
}

TEST_F(Bridge, AndroidInterstitialCloseActionNeedsALoadedAd) {
    startAndroid();
    int closed = 0;
    // The cache answer at the time of the request decides whether the close action is kept. The
    // second half repeats the same request and report with the answer turned round.
    native->setHadCache(false);
    Mgr::Instance().Load2ShowAd(4, nullptr, Action([&] { ++closed; }));
    native->lastProxy("Load2ShowAd")->Call("OnAdClosed", jni::JType::Void, {4});
    frame();
    EXPECT_EQ(closed, 0);

    native->setHadCache(true);
    Mgr::Instance().Load2ShowAd(4, nullptr, Action([&] { ++closed; }));
    native->lastProxy("Load2ShowAd")->Call("OnAdClosed", jni::JType::Void, {4});
    frame();
    // One and not two: the action given with the first request does not run late on the second
    // close.
    EXPECT_EQ(closed, 1);
}

TEST_F(Bridge, NetworkTimeListenerWaitsForTheNativeCallback) {
    startAndroid();  // the fake reports no network time yet
    int told = 0;
    Action a([&] { ++told; });
    Mgr::Instance().AddNtpListener(a);
    Mgr::Instance().AddNtpListener(a);  // same delegate: kept once
    auto cb = native->lastProxy("AddNtpListener");
    ASSERT_TRUE(cb);
    std::thread([&] { cb->Call("OnNtpGet", jni::JType::Void, {}); }).join();
    EXPECT_EQ(told, 0);
    frame();
    // A delegate kept twice would have been told twice by this single callback.
    EXPECT_EQ(told, 1);
}

}  // namespace
