// The rating prompt after level 2 with the economy off: five stars bring up the rate button,
// which records the rating, opens the store page through the native layer and moves on.

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// Plays levels 1 and 2 through their no-reward settlements, then drives the prompt in one command
// list. All checks run afterwards on the collected answers, so a wait that failed shows up as a
// false "met" rather than stopping the play.
TEST(RatingE2E, FiveStarsAndRateOpenTheStorePageAndLeadToLevelThree) {
    GameClient s("rating_five");
    s.args = {"--ab", "game_gold_switch=0", "--ab", "lucky_gold_switch=0"};
    const std::string shot = s.screenshot("rating.png");  // the lit stars
    std::vector<Json> cmds{setInt("GuidanceScoreSwitch", 1), setInt("GuidanceScoreState", 1),
                           waitPanel("TitlePanel60")};
    for (int level : {1, 2}) {
        for (Json j : {waitNode("**/BlockParent/*", 5), advance(1.0), cells(solution(level)),
                       waitPanel("NoRewardSettlementPanel60", 10), advance(2.0),
                       tap("**/NoRewardSettlementPanel60/@getBtn")})
            cmds.push_back(std::move(j));
    }
    // Answers line up one to one with commands, so f is the index of the prompt's first answer: 3
    // set-up commands plus 2 levels of 6 give 15, and a[f + 3] is the tap on the fifth star. A
    // command added to the list below shifts each later offset.
    const std::size_t f = cmds.size();
    for (Json j : {waitPanel("FiveStarPanel60", 2), advance(1.2), find("**/FiveStarPanel60/@evaluateBtn"),
                   tap("**/FiveStarPanel60/@stars[4]"), advance(0.6), cmd("screenshot", {{"file", shot}}),
                   find("**/FiveStarPanel60/@feedBookBtn"), cmd("native", {{"since", 0}}),
                   tap("**/FiveStarPanel60/@evaluateBtn"), waitGone("**/FiveStarPanel60", 3), advance(1.0),
                   cmd("native", {{"since", 0}}), cmd("state"), cmd("prefs")})
        cmds.push_back(std::move(j));
    auto a = s.runFromStart(cmds);
    ASSERT_EQ(a[f]["met"], true) << "the rating prompt opened";
    EXPECT_EQ(a[f + 2]["nodes"][0]["visible"], false) << "no rate button before a star";
    ASSERT_EQ(a[f + 3]["ok"], true) << a[f + 3].dump();
    EXPECT_EQ(a[f + 5]["ok"], true) << a[f + 5].dump();
    EXPECT_EQ(a[f + 6]["nodes"][0]["visible"], false) << "five stars ask for no feedback mail";
    ASSERT_EQ(a[f + 8]["ok"], true) << a[f + 8].dump();
    EXPECT_EQ(a[f + 9]["met"], true);
    int storeJumps = 0;
    // Both native queries ask since 0, so the second also lists older calls; the "next" value of
    // the first, taken just before the tap, cuts those off. The store page counts 1 and another
    // Jump 100, so one store page plus one stray page gives 101 and fails the check.
    for (const auto& c : a[f + 11]["calls"])
        if (c["n"].get<std::uint64_t>() >= a[f + 7]["next"].get<std::uint64_t>() && c["method"] == "Jump")
            storeJumps += c["args"] == Json::array({"Market", ""}) ? 1 : 100;
    EXPECT_EQ(storeJumps, 1) << "one store page and nothing else opened";
    EXPECT_EQ(a[f + 12]["levelIndex"], 3);
    EXPECT_EQ(pref(a[f + 13], "IsScore"), 1);
}

}  // namespace
