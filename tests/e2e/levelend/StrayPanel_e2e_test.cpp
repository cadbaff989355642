// The settings button pressed at any moment of the level end (while the reaction plays, as the
// settlement opens, over it) never leaves a settings menu behind: the next level starts with the
// board and the title bar only.

#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

const std::vector<int> kLevel1{0, 1, 7, 6};

TEST(StrayPanelE2E, SettingsPressedDuringTheLevelEndIsNotCarriedIntoTheNextLevel) {
    for (const double after : {0.0, 0.2, 0.6, 1.2, 2.5, 4.0}) {
        SCOPED_TRACE("settings pressed " + std::to_string(after) + " s after solving");
        GameClient s("stray_" + std::to_string(static_cast<int>(after * 10)));
        auto a = s.runOnBoard({cells(kLevel1), advance(after), tap("**/TitlePanel60/@settingBtn"),
                               cmd("state"), waitPanel("SettlementPanel60", 15), advance(3.0),
                               tap("**/SettlementPanel60/@doubleNoADBtn"), waitPref("LevelIndex", 2, 30),
                               advance(3.0), cmd("state")});
        ASSERT_EQ(a[0]["ok"], true) << a[0].dump();
        EXPECT_FALSE(panelOpen(a[3], "MenuPanel60")) << "settings opened over the level end: " << a[3].dump();
        ASSERT_EQ(a[7]["met"], true) << "the next level never started";
        for (const auto& p : a[9]["panels"]) {
            const std::string kind = p["kind"];
            EXPECT_TRUE(kind == "GamePanel60" || kind == "TitlePanel60") << "left open: " << a[9].dump();
        }
    }
}

TEST(StrayPanelE2E, SettingsStillOpenOverABoardInPlay) {
    GameClient s("stray_play");
    auto a = s.runOnBoard({tap("**/TitlePanel60/@settingBtn"), waitPanel("MenuPanel60", 3)});
    EXPECT_EQ(a[1]["met"], true) << a[0].dump();
}

}  // namespace
