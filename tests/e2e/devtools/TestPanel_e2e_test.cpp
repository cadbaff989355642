// The developer panel in a running game: the settings menu's developer code shows it, a level
// typed into it is played next, a balance typed into it shows in the title bar, and the code
// entered again hides it.

#include <string>
#include <vector>

#include "e2e/GameClient.h"
#include "screens/MenuPanel60.h"

namespace {

using namespace e2e;

// Opens the settings menu, presses the toggles of the developer code and closes the menu.
std::vector<Json> developerMode() {
    std::vector<Json> c{tap("**/TitlePanel60/@settingBtn"), waitPanel("MenuPanel60", 3), advance(1.0)};
    for (const char* d = MenuPanel60::DevCode(); *d; ++d) {
        static const char* const kToggle[] = {"@musicBtn", "@shakeBtn", "@soundBtn", "@emojiBtn"};
        c.push_back(tap(std::string("**/MenuPanel60/") + kToggle[*d - '1']));
    }
    c.push_back(tap("**/MenuPanel60/@closeBtn"));
    c.push_back(waitGone("**/MenuPanel60", 3));
    return c;
}

TEST(TestPanelE2E, DeveloperModeShowsThePanelThatJumpsLevelsAndSetsTheBalance) {
    GameClient s("testpanel");
    std::vector<Json> cmds{find("**/TestPanel65/@jumpLevelField")};
    const std::size_t shownAt = cmds.size();
    for (Json& j : developerMode()) cmds.push_back(std::move(j));
    for (Json j : {find("**/TestPanel65/@jumpLevelField"), find("**/TestPanel65/@adSwitch/*"), cmd("prefs"),
                   setPref("DecimalSwitchJ", "string", "0.##"),
                   cmd("text", {{"path", "**/TestPanel65/@moneyField"}, {"value", "4321.5"}}),
                   find("**/TitlePanel60/@moneyBtn/*"),
                   cmd("text", {{"path", "**/TestPanel65/@jumpLevelField"}, {"value", "7"}}),
                   waitPref("LevelIndex", 7, 3), waitNode("**/BlockParent/*", 5), advance(1.5), cmd("state"),
                   find("**/TitlePanel60/@titleText")})
        cmds.push_back(std::move(j));
    const std::size_t picture = cmds.size();
    cmds.push_back(cmd("screenshot", {{"file", s.screenshot("test-panel.png")}}));
    const std::size_t hidden = cmds.size();
    for (Json& j : developerMode()) cmds.push_back(std::move(j));
    cmds.push_back(find("**/TestPanel65/@jumpLevelField"));

    auto a = s.runOnBoard(cmds);
    const std::size_t after = shownAt + developerMode().size();
    EXPECT_FALSE(shown(a[0])) << "players never see the panel";
    ASSERT_TRUE(shown(a[after])) << a[after].dump();
    EXPECT_EQ(firstNode(a[after + 1])["text"], "广告开关:开");
    // Showing the panel stored no switch.
    for (const char* key :
         {"ADSwitch", "GuidanceScoreSwitch", "GameCurrencySwitch", "BoxSwitch", "KeySwitch"})
        EXPECT_TRUE(pref(a[after + 2], key).is_null()) << key;
    EXPECT_EQ(pref(a[after + 2], "ScreenRotation"), 1);
    EXPECT_EQ(firstNode(a[after + 5])["text"], "4321.5") << "the balance shows in the title bar at once";
    EXPECT_EQ(a[after + 7]["met"], true) << "level 7 is stored once it is being played";
    const Json& state = a[after + 10];
    EXPECT_EQ(state["levelIndex"], 7);
    EXPECT_EQ(state["level"]["file"], 7);
    EXPECT_FALSE(panelOpen(state, "GuidancePanel60")) << "level 1's guide went with its level";
    EXPECT_NE(firstNode(a[after + 11])["text"].get<std::string>().find('7'), std::string::npos);
    EXPECT_EQ(a[picture]["ok"], true);
    EXPECT_FALSE(shown(a[hidden + developerMode().size()])) << "the code again hides the panel";
}

}  // namespace
