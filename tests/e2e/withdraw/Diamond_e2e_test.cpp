// The diamond screen through the driver: the first-run mask leads a new player there, its
// four-step tutorial is tracked and ends the first-run guidance; the offers refuse, hand over
// and exchange as the balances say.

#include <string>
#include <utility>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// The leading ** stands for the parents of a node, so these paths keep working wherever the screen
// hangs; a tap's answer names the full path, such as Start/UIRoot/PopRoot/DiamondPanel60.
const std::string kPanel = "**/DiamondPanel60";
const std::string kTips = kPanel + "/Content/Tips/*/Label";
// The tests tap offers on Page1 because offers on a page that is off screen are not visible.
const std::string kPage1 = kPanel + "/Content/Pages/Strip/Page1/Orders/";

// Counts from zero: step(0) is the first tutorial step, and Next on step(3) closes the whole
// screen.
std::string step(int i) {
    return kPanel + "/Content/Guide/Step" + std::to_string(i);
}

// The (event, parameter text) pairs of the tracked events whose name starts with `prefix`.
std::vector<std::pair<std::string, std::string>> tracks(const Json& nativeAnswer, const std::string& prefix) {
    // A recorded call holds the event name in args[1] and its parameters in args[2], so calls with
    // fewer than three arguments are skipped before either is read. The search at position 0 makes
    // this a true prefix match. Call order is kept, which lets the tests compare whole sequences
    // and take back() as the latest event.
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& c : nativeAnswer["calls"])
        if (c["method"] == "Track" && c["args"].size() > 2 &&
            c["args"][1].get<std::string>().rfind(prefix, 0) == 0)
            out.emplace_back(c["args"][1], c["args"][2]);
    return out;
}

// The visible tips on the screen, by text.
std::vector<std::string> tips(const Json& findAnswer) {
    // A node without a "visible" flag counts as hidden, so it can't pass for a tip.
    std::vector<std::string> out;
    for (const auto& n : findAnswer["nodes"])
        if (n.value("visible", false) && n.contains("text")) out.push_back(n["text"]);
    return out;
}

// Everything runs as one script, and a[n] is the answer to command n. Adding or removing a command
// shifts the later indexes, so the numbers beside the commands and those in the checks must change
// together.
TEST(DiamondE2E, FirstRunMaskLeadsToTheTutorialWhichEndsTheGuidance) {
    GameClient s("diamond_first_run");
    s.walkFirstVisit = false;
    // One line per answer index.
    // clang-format off
    auto a = s.runFromStart({
        waitPanel("FirstGuidancePanel60", 30), advance(1.5),                                  // 0, 1
        tap("**/FirstGuidancePanel60/@closeBtn"), waitGone("**/FirstGuidancePanel60", 5),     // 2, 3
        advance(1.0), find("**/TitlePanel60/FirstGuidance"),                                  // 4, 5
        find("**/TitlePanel60/FirstGuidance/Finger"), setFloat("MoneyCount", 10000),          // 6, 7
        tap("**/TitlePanel60/@moneyBtn"), waitPanel("DiamondPanel60", 5), advance(1.0),       // 8, 9, 10
        find("**/TitlePanel60/FirstGuidance"), find(step(0)),                                 // 11, 12
        tap(step(0) + "/Next"), advance(0.3), find(step(1)),                                  // 13, 14, 15
        tap(step(1) + "/Next"), advance(0.3), tap(step(2) + "/Next"), advance(0.3),           // 16-19
        find(step(3)), tap(step(3) + "/Next"), waitGone(kPanel, 5),                           // 20, 21, 22
        cmd("state"), cmd("prefs"), cmd("native", {{"since", 0}}),                            // 23, 24, 25
        tap("**/TitlePanel60/@moneyBtn"), waitPanel("DiamondPanel60", 5), advance(1.0),       // 26, 27, 28
        find(step(0)), tap(kPage1 + "DollarOffer/Visit"), cmd("native", {{"since", 0}}),      // 29, 30, 31
        cmd("prefs"),                                                                         // 32
    });
    // clang-format on
    ASSERT_EQ(a[3]["met"], true) << "the gift screen stayed open";
    EXPECT_TRUE(shown(a[5])) << "after the gift the mask points at the balance";
    EXPECT_TRUE(shown(a[6]));
    // Comparing the full path proves that the tap reached the balance itself while the mask was
    // up; a mask that swallowed it would leave another node, or none, in the answer.
    EXPECT_EQ(a[8]["hit"], "Start/UIRoot/MiddleRoot/TitlePanel60/Layout/Balances/Money") << a[8].dump();
    ASSERT_EQ(a[9]["met"], true) << "the balance did not open the diamond screen";
    EXPECT_FALSE(shown(a[11])) << "the diamond screen lifts the mask";
    EXPECT_TRUE(shown(a[12]));
    EXPECT_TRUE(shown(a[15]));
    EXPECT_TRUE(shown(a[20]));
    ASSERT_EQ(a[22]["met"], true) << "the last step closes the screen";
    EXPECT_TRUE(panelOpen(a[23], "GuidancePanel60")) << "level 1 gets its board tutorial next";
    // This stored 1 marks the first run as done. The next test writes it by hand to skip the
    // guidance.
    EXPECT_EQ(pref(a[24], "FirstGreenGift"), 1);
    // The 10000 set before the tutorial must come out untouched, since the second visit below
    // needs the full amount.
    EXPECT_FLOAT_EQ(pref(a[24], "MoneyCount").get<float>(), 10000.f);

    // The tracked numbers run from 1 to 5, although the screen itself has four steps. Each Enter
    // is followed by its own Complete, and because the whole list is compared, a missing, repeated
    // or reordered event fails the test.
    const std::vector<std::pair<std::string, std::string>> guide = {
        {"diamond_GuideEnter", "eb_key1,1#eb_key2,Enter#"},
        {"diamond_GuideComplete", "eb_key1,1#eb_key2,Enter#"},
        {"diamond_GuideEnter", "eb_key1,2#eb_key2,Game#"},
        {"diamond_GuideComplete", "eb_key1,2#eb_key2,Game#"},
        {"diamond_GuideEnter", "eb_key1,3#eb_key2,Diamond#"},
        {"diamond_GuideComplete", "eb_key1,3#eb_key2,Diamond#"},
        {"diamond_GuideEnter", "eb_key1,4#eb_key2,Coin#"},
        {"diamond_GuideComplete", "eb_key1,4#eb_key2,Coin#"},
        {"diamond_GuideEnter", "eb_key1,5#eb_key2,Exit#"},
        {"diamond_GuideComplete", "eb_key1,5#eb_key2,Exit#"},
    };
    EXPECT_EQ(tracks(a[25], "diamond_Guide"), guide);
    // Answer 25 was taken before the second visit, so it covers the first one alone.
    EXPECT_EQ(tracks(a[25], "s_redeem").size(), 1u);

    // The second visit has no tutorial, and the dollar offer takes exactly 10000.
    ASSERT_EQ(a[27]["met"], true);
    // step(0) is looked for again after the same one-second wait that showed it on the first
    // visit.
    EXPECT_FALSE(shown(a[29]));
    EXPECT_EQ(a[30]["hit"],
              "Start/UIRoot/PopRoot/DiamondPanel60/Content/Pages/Strip/Page1/Orders/DollarOffer/Visit");
    // The log is read from 0 again and so still holds the first visit. The tap on the offer is
    // therefore judged by the last c_redeem event, and the check for an empty list must come
    // before back().
    const auto redeem = tracks(a[31], "c_redeem");
    ASSERT_FALSE(redeem.empty());
    // Key 1 names the offer, 1 for dollars and 2 for points; key 2 is the outcome, 1 for refused
    // and 2 for accepted. The exchange test below shows the other three pairs in use or implied by
    // the same scheme.
    EXPECT_EQ(redeem.back().second, "eb_key1,1#eb_key2,2#") << "accepted";
    EXPECT_FLOAT_EQ(pref(a[32], "MoneyCount").get<float>(), 10000.f) << "only the order takes the dollars";
}

TEST(DiamondE2E, LevelTipAt299AndThePointExchange) {
    GameClient s("diamond_offers");
    // This launch only stores the finished first run and level 299. The launch below starts from
    // those values, which answer 4 confirms.
    s.runFromStart({cmd("frames", {{"n", 1}}), setInt("FirstGreenGift", 1), setInt("LevelIndex", 299)});
    const std::string coins = kPanel + "/Content/Balances/Coins/Amount";
    const std::string diamonds = kPanel + "/Content/Balances/Diamonds/Amount";
    // clang-format off
    auto a = s.runFromStart({
        waitNode("**/BlockParent/*", 30), advance(0.5), setFloat("AmazonCount", 1999),            // 0, 1, 2
        setFloat("MoneyCount", 40), cmd("state"),                                                 // 3, 4
        tap("**/TitlePanel60/@moneyBtn"), waitPanel("DiamondPanel60", 5), advance(1.0),           // 5, 6, 7
        find(kPage1 + "LevelOffer/Bar/Label"), tap(kPage1 + "LevelOffer/Visit"), advance(0.3),  // 8, 9, 10
        find(kTips), cmd("prefs"),                                           // 11, 12
        tap(kPage1 + "PointOffer/Visit"), advance(0.3), find(kTips),         // 13, 14, 15
        cmd("prefs"), advance(1.5), find(kTips),                             // 16, 17, 18
        setFloat("AmazonCount", 2500), tap(kPage1 + "PointOffer/Visit"), cmd("prefs"),            // 19, 20, 21
        advance(2.0), find(coins), find(diamonds), cmd("native", {{"since", 0}}),                 // 22-25
    });
    // clang-format on
    EXPECT_EQ(a[4]["levelIndex"], 299);
    ASSERT_EQ(a[6]["met"], true);
    // Level 299 is the last one that must be refused, one short of the 300 on the bar.
    EXPECT_EQ(firstNode(a[8])["text"], "299/300");
    // The whole list is compared, so the refusal must show exactly one tip.
    EXPECT_EQ(tips(a[11]), std::vector<std::string>{"Reach level 300 to unlock this withdrawal"});
    // A key that was never stored reads as a null Json, which tells "not written" apart from a
    // stored 0.
    EXPECT_EQ(pref(a[12], "LevelCash"), Json()) << "a refused level offer creates nothing";

    // The level tip was raised only moments earlier and may still be on screen, so the newest tip
    // is taken from the end of the list.
    ASSERT_FALSE(tips(a[15]).empty());
    EXPECT_EQ(tips(a[15]).back(), "Not enough coins yet");
    // The exchange takes 2000 points, so 1999 is the largest balance that must be refused.
    EXPECT_FLOAT_EQ(pref(a[16], "AmazonCount").get<float>(), 1999.f) << "too few points change nothing";
    EXPECT_FLOAT_EQ(pref(a[16], "MoneyCount").get<float>(), 40.f);
    EXPECT_TRUE(tips(a[18]).empty()) << "tips rise and go";

    // The exchange takes 2000 points and pays 200 dollars: 2500 - 2000 = 500 and 40 + 200 = 240.
    // Answer 21 is read right after the tap, before any time is advanced, so the balances are
    // stored at once and don't wait for the animation.
    EXPECT_FLOAT_EQ(pref(a[21], "AmazonCount").get<float>(), 500.f);
    EXPECT_FLOAT_EQ(pref(a[21], "MoneyCount").get<float>(), 240.f);
    // The labels are read two seconds later, when they must have caught up with the stored
    // balances.
    EXPECT_EQ(firstNode(a[23])["text"], "500") << "the coins count down to the new balance";
    EXPECT_EQ(firstNode(a[24])["text"], "240");
    const auto redeem = tracks(a[25], "c_redeem");
    // Three offers were tapped but only two events are expected, both for the point offer: the
    // refusal at 1999 and the exchange at 2500. The refused level offer sends no c_redeem.
    ASSERT_EQ(redeem.size(), 2u);
    EXPECT_EQ(redeem[0].second, "eb_key1,2#eb_key2,1#");
    EXPECT_EQ(redeem[1].second, "eb_key1,2#eb_key2,2#");
    EXPECT_FALSE(tracks(a[25], "get_Diamonds").empty()) << "the landed diamonds are tracked";
}

}  // namespace
