// Sharing notifications: cached for late listeners, the fission flag, and notifications from
// native threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>
#include <vector>

#include "sdk/BridgeFixture.h"
#include "sdk/share/ShareMgr.h"

namespace {

// Drives the sharing singleton and checks what registered listeners receive. Notifications enter
// through OnShareCallback or, in the last test, through a Java proxy called on another thread, and
// leave through ShareAction listeners that append to vectors local to each test. The singleton
// outlives a test, so the fixture resets it on both sides: cached notifications and recorders that
// refer to dead vectors must not reach the next test. The native-thread test uses the Bridge
// fixture and has to run a frame before it sees anything.
class Share : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        ShareMgr::Instance().ResetForTest();
    }
    void TearDown() override {
        ShareMgr::Instance().ResetForTest();
        SdkFixture::TearDown();
    }
    struct Seen {
        ShareType type;
        int rewardType;
        int animType;
        bool fission;
    };
    // Captures out by reference, so the vector must live as long as the listener can be called.
    // Both doubles and the second bool are dropped.
    ShareAction recorder(std::vector<Seen>& out) {
        return ShareAction([&out](ShareType t, int rt, double, int at, bool f, bool, double) {
            out.push_back({t, rt, at, f});
        });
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
        return std::count_if(v.begin(), v.end(),
                             [](const Seen& s) { return s.type == ShareType::RewardAnim; });
    };
    // The sum leaves open which listener gets the reward: replaying it to each would give 3,
    // losing it 0.
    EXPECT_EQ(rewards(third) + rewards(a) + rewards(b), 1);
}

TEST_F(Share, TheFissionFlagIsOffWhileTheCashEconomyIsOff) {
    BridgeSettings::SetProxyChoice(ProxyChoice::Empty);
    Sdk::OnGameInit();
    std::vector<Seen> seen;
    ShareMgr::Instance().AddListener(recorder(seen));
    // The flag goes in as true and must come out false, so listeners do not simply get the raw
    // argument. The check reads back() because registering may already have delivered a
    // notification.
    ShareMgr::Instance().OnShareCallback(ShareType::StateChage, -1, -1, -1, true, false, 10);
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back().fission);
}

TEST_F(Bridge, ShareNotificationsFromNativeThreadsArriveInOrderWithTheLastValues) {
    native->discovery =
        R"({"bridge":"org.test.Bridge","iad":"org.test.IAd","iab":"org.test.IAb","intp":"org.test.INtp","ishare":"org.test.IShare"})";
    startAndroid();
    std::vector<std::tuple<ShareType, int, double, bool, double>> seen;
    Mgr::Instance().SetFissionListener(ShareAction([&](ShareType t, int rt, double rv, int, bool f, bool,
                                                       double wb) { seen.emplace_back(t, rt, rv, f, wb); }));
    auto cb = native->lastProxy("SetObject");
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb->interfaceName, "org.test.IShare");
    std::thread([&] {
        cb->Call("OnFissionSwitchStateChange", jni::JType::Void, {true, false, 12.5});
        cb->Call("ShowFissionRewardAnimation", jni::JType::Void, {2, 0.5});
    }).join();
    // The join guarantees both calls have finished, so an empty vector proves they were queued and
    // not delivered on the calling thread.
    EXPECT_TRUE(seen.empty());
    frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_tuple(ShareType::StateChage, 0, 0.0, true, 12.5));
    // The reward call carried just 2 and 0.5; true and 12.5 are the values remembered from the
    // state change before it.
    EXPECT_EQ(seen[1], std::make_tuple(ShareType::RewardAnim, 2, 0.5, true, 12.5));
}

}  // namespace
