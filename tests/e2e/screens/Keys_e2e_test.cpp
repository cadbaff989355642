// The game without a pointer, through the driver's keys: a new player confirms the welcome gift
// with Enter, walks the first visit of the withdraw screen with it and solves level 1 with the
// arrow keys alone; the Android back key and a controller's B back out of the settings menu,
// whose larger-text switch the arrows and Enter reach.

#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

std::vector<Json> press(const char* key) {
    return {cmd("key", {{"name", key}, {"down", true}}), advance(0.1),
            cmd("key", {{"name", key}, {"down", false}}), advance(0.1)};
}

struct Script {
    std::vector<Json> commands;
    // Appends and returns the index of the first command added.
    std::size_t add(std::vector<Json> cs) {
        const std::size_t first = commands.size();
        for (auto& c : cs) commands.push_back(std::move(c));
        return first;
    }
};

TEST(KeysE2E, ANewPlayerGetsFromTheGiftToASolvedLevelOneWithKeysAlone) {
    GameClient s("keys_first_run");
    s.walkFirstVisit = false;
    Script k;
    k.add({waitPanel("FirstGuidancePanel60", 30), advance(1.5)});
    k.add(press("Return"));
    const std::size_t claimed = k.add({waitGone("**/FirstGuidancePanel60", 5), advance(1.0)});
    const std::size_t balance = k.add({cmd("prefs")});
    // The title bar's first-run mask leaves one button to press: the balance.
    k.add(press("Return"));
    const std::size_t visit = k.add({waitPanel("DiamondPanel60", 5), advance(1.5)});
    for (int step = 0; step < 4; ++step) k.add(press("Return")), k.add({advance(0.3)});
    const std::size_t back = k.add({waitGone("**/DiamondPanel60", 5), advance(1.0), cmd("state")});
    for (const char* arrow : {"RightArrow", "UpArrow", "DownArrow", "UpArrow", "LeftArrow"})
        k.add(press(arrow));
    const std::size_t solved = k.add({cmd("state")});
    const std::size_t settled = k.add({waitPanel("SettlementPanel60", 10)});
    auto a = s.runFromStart(k.commands);
    EXPECT_EQ(a[claimed]["met"], true) << "Enter pressed the gift's button";
    EXPECT_EQ(pref(a[balance], "MoneyCount"), 8000) << a[balance].dump();
    EXPECT_EQ(a[visit]["met"], true) << "Enter pressed the balance the mask points at";
    EXPECT_EQ(a[back]["met"], true) << "Enter walked the four tutorial steps";
    EXPECT_EQ(a[back + 2]["levelIndex"], 1);
    EXPECT_EQ(a[solved]["path"], Json({0, 1, 7, 6})) << "one step back on the way: " << a[solved].dump();
    EXPECT_EQ(a[solved]["isStart"], false) << "the level is solved";
    EXPECT_EQ(a[settled]["met"], true);
}

TEST(KeysE2E, BackKeysLeaveTheMenuWhoseSwitchesTheArrowsReach) {
    GameClient s("keys_menu");
    // On level 2, past the first level's tutorial.
    s.runOnBoard({setInt("LevelIndex", 2)});
    Script k;
    k.add(press("Back"));  // the Android back key over the board
    const std::size_t opened = k.add({waitPanel("MenuPanel60", 3), advance(1.5)});
    // From the first toggle (Music) down past Vibration onto the larger-text switch.
    k.add(press("DownArrow"));
    k.add(press("DownArrow"));
    const std::size_t focused = k.add({cmd("state")});
    k.add(press("Return"));
    const std::size_t large = k.add({cmd("prefs")});
    const std::string shot = s.screenshot("menu-focus.png");
    const std::size_t pic = k.add({cmd("screenshot", {{"file", shot}})});
    k.add(press("GamepadB"));
    const std::size_t closed = k.add({waitGone("**/MenuPanel60", 3), advance(0.5)});
    // The d-pad takes the first step of level 2's solution (ids count rows of 6 from the bottom).
    const std::vector<int> sol = solution(2);
    ASSERT_GE(sol.size(), 2u);
    const int step = sol[1] - sol[0];
    k.add(press(step == 1 ? "DpadRight" : step == -1 ? "DpadLeft" : step > 0 ? "DpadUp" : "DpadDown"));
    const std::size_t drawn = k.add({cmd("state")});
    auto a = s.runOnBoard(k.commands);
    EXPECT_EQ(a[opened]["met"], true) << "Back over the board opens the settings";
    const Json focus = field(a[focused], "focus");
    EXPECT_TRUE(focus.is_string() &&
                focus.get<std::string>().ends_with("MenuPanel60/Content/Access/LargeText/Switch"))
        << "down from the first toggle, past Vibration: " << a[focused].dump();
    EXPECT_EQ(pref(a[large], "LargeText"), 1) << a[large].dump();
    EXPECT_EQ(pref(a[large], "Music"), Json()) << "the toggles passed on the way are untouched";
    EXPECT_EQ(a[pic]["ok"], true);
    EXPECT_EQ(a[closed]["met"], true) << "a controller's B closes the menu the way its close button does";
    ASSERT_EQ(a[drawn]["level"]["row"], 6);
    EXPECT_EQ(a[drawn]["path"], Json({sol[0], sol[1]})) << a[drawn].dump();
}

}  // namespace
