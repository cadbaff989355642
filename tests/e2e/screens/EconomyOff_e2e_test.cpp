// Play with the cash economy switched off by the A/B content: the title bar shows no balances
// or reward buttons, a solved level ends on the no-reward screen whose button leads on, and
// after level 2 the rating prompt comes first, its close leading to level 3.

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// The tests start the game with both gold switches set to 0, play real levels from a fresh start
// and compare what is on screen with what the preferences hold afterwards. Commands are collected
// in one list and answered by position, so each test notes the index where its closing block
// begins and reads answers relative to it. The solving steps are shared and always add five
// commands per level, which that index arithmetic depends on.
const std::vector<std::string> kEconomyOff{"--ab", "game_gold_switch=0", "--ab", "lucky_gold_switch=0"};

// Solves the level on the board and waits for the no-reward screen's button to have grown in.
std::vector<Json> solveToNoReward(int level) {
    // The panel wait is the fourth of five commands, so it sits two places before whatever is
    // appended next; the first test reads it as f - 2.
    return {waitNode("**/BlockParent/*", 5), advance(1.0), cells(solution(level)),
            waitPanel("NoRewardSettlementPanel60", 10), advance(2.0)};
}

TEST(EconomyOffE2E, TitleBarHidesTheEconomyAndTheLevelEndsOnTheNoRewardScreen) {
    GameClient s("economy_off");
    s.args = kEconomyOff;
    std::vector<Json> cmds{waitPanel("TitlePanel60"), advance(0.5)};
    const std::vector<std::string> hidden{"moneyBtn", "cardBtn", "cashOutBtn", "prizeCenterBtn",
                                          "cashOutObj"};
    // These finds follow two commands, so the answer for hidden[i] is at 2 + i.
    for (const auto& f : hidden) cmds.push_back(find("**/TitlePanel60/@" + f));
    const std::size_t end = cmds.size();
    for (Json j : solveToNoReward(1)) cmds.push_back(std::move(j));
    // Elements of a braced list are const, so each is copied into j and the copy is moved. The
    // button is tapped twice in a row to show that a double press does not skip a level.
    for (Json j : {find("**/NoRewardSettlementPanel60/@getBtn"),
                   cmd("screenshot", {{"file", s.screenshot("no-reward.png")}}),
                   tap("**/NoRewardSettlementPanel60/@getBtn"), tap("**/NoRewardSettlementPanel60/@getBtn"),
                   waitGone("**/NoRewardSettlementPanel60", 3), advance(1.0), cmd("state"), cmd("prefs")})
        cmds.push_back(std::move(j));
    auto a = s.runFromStart(cmds);
    ASSERT_EQ(a[0]["met"], true);
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        SCOPED_TRACE(hidden[i]);
        // Exactly one node must match, so a wrong path fails here instead of passing as hidden.
        ASSERT_EQ(a[2 + i]["nodes"].size(), 1u) << a[2 + i].dump();
        EXPECT_EQ(a[2 + i]["nodes"][0]["visible"], false);
    }
    // Two leading commands and five finds make end 7, and five solving steps make f 12, the find
    // of the button.
    const std::size_t f = end + solveToNoReward(1).size();
    ASSERT_EQ(a[f - 2]["met"], true) << "the no-reward screen opened";
    EXPECT_EQ(a[f]["nodes"][0]["visible"], true) << a[f].dump();
    EXPECT_EQ(a[f + 1]["ok"], true) << a[f + 1].dump();
    ASSERT_EQ(a[f + 2]["ok"], true) << a[f + 2].dump();
    EXPECT_EQ(a[f + 4]["met"], true) << "the screen closed";
    const Json& state = a[f + 6];
    EXPECT_EQ(state["levelIndex"], 2) << "one level on, the second tap changed nothing";
    EXPECT_FALSE(panelOpen(state, "FiveStarPanel60"));
    EXPECT_FALSE(panelOpen(state, "SettlementPanel60"));
    const Json& prefs = a[f + 7];
    EXPECT_EQ(pref(prefs, "LevelIndex"), 2);
    EXPECT_EQ(pref(prefs, "Reels"), 2);
    EXPECT_EQ(pref(prefs, "TodayReels"), 2) << "the day starts at 1, and one level was finished";
    // The preference may be missing altogether, which counts as a balance of 0.
    EXPECT_FLOAT_EQ(pref(prefs, "MoneyCount").is_null() ? 0.f : pref(prefs, "MoneyCount").get<float>(), 0.f);
}

TEST(EconomyOffE2E, AfterLevelTwoTheRatingPromptOpensAndItsCloseLeadsToLevelThree) {
    GameClient s("economy_off_rating");
    s.args = kEconomyOff;
    std::vector<Json> cmds{setInt("GuidanceScoreSwitch", 1), setInt("GuidanceScoreState", 1),
                           waitPanel("TitlePanel60")};
    // Each pass adds seven commands, five to solve and two to leave the screen, so f below is 3 +
    // 14 = 17.
    for (int level : {1, 2}) {
        for (Json j : solveToNoReward(level)) cmds.push_back(std::move(j));
        cmds.push_back(tap("**/NoRewardSettlementPanel60/@getBtn"));
        cmds.push_back(waitGone("**/NoRewardSettlementPanel60", 3));
    }
    const std::size_t f = cmds.size();
    // The close button is looked up before the 3.2 second advance and tapped after it, so one
    // script sees it hidden first and working later.
    for (Json j : {cmd("state"), waitPanel("FiveStarPanel60", 1), find("**/FiveStarPanel60/@closeBtn"),
                   advance(3.2), tap("**/FiveStarPanel60/@closeBtn"), waitGone("**/FiveStarPanel60", 3),
                   advance(1.0), cmd("state"), cmd("prefs")})
        cmds.push_back(std::move(j));
    auto a = s.runFromStart(cmds);
    EXPECT_EQ(a[f]["levelIndex"], 2) << "the prompt comes before the next level";
    ASSERT_EQ(a[f + 1]["met"], true) << "the rating prompt opened";
    EXPECT_EQ(a[f + 2]["nodes"][0]["visible"], false) << "no way out before the first seconds";
    ASSERT_EQ(a[f + 4]["ok"], true) << a[f + 4].dump();
    EXPECT_EQ(a[f + 5]["met"], true);
    EXPECT_EQ(a[f + 7]["levelIndex"], 3);
    EXPECT_EQ(pref(a[f + 8], "LevelIndex"), 3);
    EXPECT_EQ(pref(a[f + 8], "ShowFiveStarTimer"), 1);
    // Also holds when the preference was never written.
    EXPECT_NE(pref(a[f + 8], "IsScore"), 1) << "closing is not a rating";
}

}  // namespace
