// The reaction to a solved first level, played through the driver: fireworks always, the face
// and its exclamation only while the emoji setting is on, never in the way of the settlement,
// and gone by itself.

#include <set>
#include <string>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

const std::vector<int> kLevel1{0, 1, 7, 6};

TEST(EmojiE2E, SettingOffLeavesOnlyTheFireworks) {
    GameClient s("emoji_off");
    auto a =
        s.runOnBoard({setInt("Emoji", 0), cells(kLevel1), advance(0.3), find("**/EmojiPanel60/@lihuaEffect"),
                      find("**/EmojiPanel60/@emojiImg"), find("**/EmojiPanel60/@wooHoo")});
    ASSERT_EQ(a[1]["ok"], true) << a[1].dump();
    EXPECT_TRUE(shown(a[3])) << "fireworks after the completion: " << a[3].dump();
    EXPECT_FALSE(shown(a[4])) << a[4].dump();
    EXPECT_FALSE(shown(a[5])) << a[5].dump();
}

TEST(EmojiE2E, FaceAndExclamationShowThenTheScreenClosesByItself) {
    GameClient s("emoji_on");
    const std::string shot = s.screenshot("emoji.png");
    auto a = s.runOnBoard(
        {// The cash economy on, so that the settlement opens while the reaction still plays.
         setInt("GameCurrencySwitch", 1), setInt("GameCurrencyState", 0), cells(kLevel1), advance(0.6),
         cmd("screenshot", {{"file", shot}}), find("**/EmojiPanel60/@emojiImg"),
         find("**/EmojiPanel60/@wooHoo/*"),
         // A touch on the exclamation goes through to the board beneath it.
         cmd("pointer", {{"action", "down"}, {"x", 375}, {"y", 640}}),
         cmd("pointer", {{"action", "up"}, {"x", 375}, {"y", 640}}), waitPanel("SettlementPanel60", 2),
         cmd("state"), waitGone("**/EmojiPanel60", 2), cmd("state")});
    ASSERT_EQ(a[2]["ok"], true) << a[2].dump();
    EXPECT_EQ(a[4]["ok"], true) << a[4].dump();
    EXPECT_TRUE(shown(a[5])) << a[5].dump();
    ASSERT_TRUE(shown(a[6])) << a[6].dump();
    const std::set<std::string> said{"PERFECT！",    "WONDERFUL！", "POWERFUL！", "AMAZING！",
                                     "IMPRESSIVE！", "WOOHOO！",    "OH YEAH！",  "AWESOME！"};
    EXPECT_TRUE(said.count(a[6]["nodes"][0].value("text", ""))) << a[6].dump();

    const std::string hit = a[7]["hit"].is_string() ? a[7]["hit"].get<std::string>() : "";
    EXPECT_NE(hit.find("GamePanel60"), std::string::npos) << a[7].dump();

    ASSERT_EQ(a[9]["met"], true);
    ASSERT_TRUE(panelOpen(a[10], "EmojiPanel60"))
        << "the settlement opens while the reaction plays: " << a[10].dump();
    EXPECT_EQ(a[10]["currentPanel"], "SettlementPanel60");

    EXPECT_EQ(a[11]["met"], true) << "the reaction closes by itself";
    for (const auto& p : a[12]["panels"]) EXPECT_NE(p["kind"], "EmojiPanel60");
}

}  // namespace
