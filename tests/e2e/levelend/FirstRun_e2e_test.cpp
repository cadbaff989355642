// A fresh install played through the driver: with the cash economy on, loading leads to the
// welcome gift, whose claim pays the starting balance and flies it into the title bar; with the
// economy off, level 1 opens with the finger tracing the solution until the board is touched.

#include <string>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// The tracked events of a `native` answer with their text, e.g. "diamond_GuideEnter eb_key1,1#...".
bool tracked(const Json& nativeAnswer, const std::string& event, const std::string& detail = "") {
    for (const auto& c : nativeAnswer["calls"]) {
        if (c["method"] != "Track" || c["args"].size() < 2 || c["args"][1] != event) continue;
        if (detail.empty() ||
            (c["args"].size() > 2 && c["args"][2].get<std::string>().find(detail) != std::string::npos))
            return true;
    }
    return false;
}

std::string step(int i) {
    return "**/DiamondPanel60/Content/Guide/Step" + std::to_string(i) + "/Next";
}

TEST(FirstRunE2E, GiftPaysTheStartingBalanceOnceAndFliesItToTheTitleBar) {
    GameClient s("first_run_gift");
    s.walkFirstVisit = false;
    // One line per answer index.
    // clang-format off
    auto a = s.runFromStart({
        cmd("frames", {{"n", 2}}), cmd("state"),                                                // 0, 1
        waitPanel("FirstGuidancePanel60", 30),                                                  // 2
        advance(1.5), cmd("screenshot", {{"file", s.screenshot("first-run-reward.png")}}),      // 3, 4
        find("**/FirstGuidancePanel60/@diamondText"), cmd("prefs"),                             // 5, 6
        tap("**/FirstGuidancePanel60/@closeBtn"),                                               // 7
        tap("**/FirstGuidancePanel60/@closeBtn"),                                               // 8: again
        cmd("prefs"),                                                                           // 9
        advance(0.3), find("**/TitlePanel60/@moneyBtn"),                                        // 10, 11
        waitGone("**/FirstGuidancePanel60", 3), advance(0.5),                                   // 12, 13
        find("**/TitlePanel60/@moneyBtn"), find("**/TitlePanel60/@moneyBtn/Amount"),            // 14, 15
        find("**/TitlePanel60/@firstGuidance"), find("**/TitlePanel60/@guidanceFinger"),        // 16, 17
        cmd("prefs"), cmd("state"), cmd("native", {{"since", 0}}), cmd("log", {{"since", 0}}),  // 18-21
        tap("**/TitlePanel60/@moneyBtn"), waitPanel("DiamondPanel60", 5), advance(1.0),         // 22-24
        tap(step(0)), advance(0.3), tap(step(1)), advance(0.3), tap(step(2)), advance(0.3),     // 25-30
        tap(step(3)), waitGone("**/DiamondPanel60", 5), cmd("prefs"), cmd("state"),             // 31-34
        advance(1.0), find("**/GuidancePanel60/@finger"),                                       // 35, 36
    });
    // clang-format on
    EXPECT_EQ(a[1]["currentPanel"], "LoadPanel60") << "a fresh install starts with loading";
    ASSERT_EQ(a[2]["met"], true) << "the gift screen never opened";
    EXPECT_EQ(a[5]["nodes"][0]["text"], "+8000");
    EXPECT_EQ(pref(a[6], "MoneyCount"), 0.0) << "nothing is paid before the claim";
    EXPECT_EQ(a[7]["ok"], true) << a[7].dump();
    EXPECT_FLOAT_EQ(pref(a[9], "MoneyCount").get<float>(), 8000.f);

    // In flight the counter is lifted above the gift screen; afterwards it is home again.
    const std::string lifted = a[11]["nodes"][0]["path"];
    EXPECT_NE(lifted.find("FirstGuidancePanel60"), std::string::npos) << lifted;
    ASSERT_EQ(a[12]["met"], true) << "the gift screen stayed open";
    const std::string home = a[14]["nodes"][0]["path"];
    EXPECT_NE(home.find("TitlePanel60/Layout/Balances/Money"), std::string::npos) << home;
    EXPECT_EQ(a[15]["nodes"][0]["text"], "8000");
    EXPECT_TRUE(logHas(a[21], "美金增长！！")) << "the first coin to land starts the title bar's count-up";
    EXPECT_TRUE(tracked(a[20], "get_NewbieGift"));
    EXPECT_TRUE(tracked(a[20], "diamond_GuideEnter", "Enter"));

    // The mask and its finger lead to the balance; the gift counts as taken only once the
    // diamond screen's first visit is over, and then level 1 gets its tracing tutorial.
    EXPECT_TRUE(shown(a[16]));
    EXPECT_TRUE(shown(a[17]));
    EXPECT_NE(pref(a[18], "FirstGreenGift"), 1);
    EXPECT_FALSE(panelOpen(a[19], "GuidancePanel60"));
    ASSERT_EQ(a[23]["met"], true) << "the mask did not lead to the diamond screen";
    ASSERT_EQ(a[32]["met"], true) << "the tutorial's last step did not close the diamond screen";
    EXPECT_EQ(pref(a[33], "FirstGreenGift"), 1);
    EXPECT_FLOAT_EQ(pref(a[33], "MoneyCount").get<float>(), 8000.f);
    EXPECT_TRUE(panelOpen(a[34], "GuidancePanel60"));
    EXPECT_TRUE(shown(a[36])) << a[36].dump();

    // The next start keeps the balance and offers no second gift.
    auto b = s.runFromStart({waitNode("**/BlockParent/*", 30), advance(0.5), cmd("state"), cmd("prefs")});
    EXPECT_FALSE(panelOpen(b[2], "FirstGuidancePanel60"));
    EXPECT_FLOAT_EQ(pref(b[3], "MoneyCount").get<float>(), 8000.f);
}

TEST(FirstRunE2E, EconomyOffTracesLevelOneUntilTheBoardIsTouched) {
    GameClient s("first_run_off");
    s.args = {"--ab", "game_gold_switch=0", "--ab", "lucky_gold_switch=0"};
    auto a = s.runFromStart({
        waitPanel("GuidancePanel60", 30),                                                // 0
        cmd("state"), find("**/GuidancePanel60/@finger"),                                // 1, 2
        advance(0.8), find("**/GuidancePanel60/@finger"),                                // 3, 4
        cmd("screenshot", {{"file", s.screenshot("tutorial.png")}}),                     // 5
        advance(2.0), find("**/GuidancePanel60/@finger"),                                // 6, 7
        cells({0, 6}),                                                                   // 8
        waitGone("**/GuidancePanel60", 1), cmd("state"), cmd("native", {{"since", 0}}),  // 9-11
    });
    ASSERT_EQ(a[0]["met"], true) << "no tutorial on a fresh install with the economy off";
    EXPECT_FALSE(panelOpen(a[1], "FirstGuidancePanel60"));
    EXPECT_FALSE(shown(a[2])) << "the finger waits one step";
    EXPECT_TRUE(shown(a[4])) << a[4].dump();
    EXPECT_TRUE(shown(a[7])) << "it keeps tracing while the board is untouched";
    EXPECT_EQ(a[8]["ok"], true) << a[8].dump();
    EXPECT_EQ(a[9]["met"], true) << "touching the board closes the tutorial";
    EXPECT_EQ(a[10]["path"], Json::array({0, 6})) << "the tutorial never took the touches";
    EXPECT_TRUE(tracked(a[11], "s_Introduction", "FirstLevel"));
}

}  // namespace
