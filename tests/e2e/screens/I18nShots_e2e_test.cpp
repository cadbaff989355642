// The translated screens of docs/screenshots/i18n, taken the way a player meets them: one game per
// language from a fresh start through the consent pop-up, the rating prompt after level 2, the
// collect-all screen of the first box after level 3, the settings menu, the board of level 5 with
// its path half drawn and that level's settlement. Each screen is checked to be open under its title in the
// language. To refresh the pictures, from the checkout (the folder must be an absolute path):
//   ONEPATH_SCREENSHOTS=$PWD/docs/screenshots/i18n ctest --test-dir build/release -R I18nShots

#include <fstream>
#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// A key's text in a column of the shipped translations; "?" when either is missing.
std::string translation(const std::string& key, const std::string& column) {
    static const Json table = Json::parse(
        std::ifstream(fs::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Localization/Localization.json"),
        nullptr, false);
    if (table.is_discarded()) return "?";
    for (const auto& e : table["Data"])
        if (e.value("Key", "") == key) return e.value(column, "?");
    return "?";
}

std::vector<Json> settle(int level) {
    return {waitPanel("SettlementPanel60", 15), advance(3.0),
            tap(level < 4 ? "**/SettlementPanel60/@doubleNoADBtn" : "**/SettlementPanel60/@doubleBtn")};
}

TEST(I18nShotsE2E, EachLanguageReachesItsScreensUnderTranslatedTitles) {
    const struct {
        const char* lang;
        const char* column;
        bool collectAll;  // the collect-all screen is kept for the long-text languages only
    } langs[] = {{"en", "English", true}, {"pt", "Portuguese", true},  {"vi", "Vietnamese", false},
                 {"th", "Thai", false},   {"in", "Indonesian", false}, {"ms", "Malay", false}};
    const std::vector<int> path5 = solution(5);
    ASSERT_GE(path5.size(), 4u);
    const std::size_t half = path5.size() / 2;

    for (const auto& l : langs) {
        SCOPED_TRACE(l.lang);
        GameClient s(std::string("shots_") + l.lang);
        s.lang = l.lang;
        const std::string suffix = std::string("-") + l.lang + ".png";
        // The screen's title node, its key, and where its find answer lands.
        struct Look {
            const char* screen;
            std::string title;
            const char* key;
            std::size_t at;
        };
        std::vector<Look> looks;
        std::vector<Json> c{setInt("GameCurrencySwitch", 1),  setInt("GameCurrencyState", 0),
                            setInt("BoxSwitch", 1),           setInt("BoxState", 1),
                            setInt("GuidanceScoreSwitch", 1), setInt("GuidanceScoreState", 1),
                            setInt("SettleSwitch", 0),        setFloat("SettleState", 2)};
        auto add = [&](std::vector<Json> more) {
            for (Json& j : more) c.push_back(std::move(j));
        };
        auto look = [&](const char* screen, std::string title, const char* key) {
            c.push_back(cmd("screenshot", {{"file", s.screenshot(screen + suffix)}}));
            looks.push_back({screen, title, key, c.size()});
            c.push_back(find(title));
        };

        // Unticking the first-run consent brings the pop-up; confirming it goes on into play.
        add({cmd("frames", {{"n", 2}}), tap("**/LoadPanel60/@agreementBtn"), waitPanel("AgreementPanel60"),
             advance(1.0)});
        look("consent", "**/AgreementPanel60/Content/Ribbon/Title", "PrivacyPolicy");
        add({tap("**/AgreementPanel60/@confirmBtn"), waitNode("**/BlockParent/*", 30)});
        add(GameClient::claimFirstRunGift());

        for (int level = 1; level <= 5; ++level) {
            if (level > 1) c.push_back(waitPref("LevelIndex", level, 30));
            c.push_back(advance(2.0));
            if (level == 5) {
                add({tap("**/TitlePanel60/@settingBtn"), waitPanel("MenuPanel60", 5), advance(1.5)});
                look("menu", "**/MenuPanel60/Content/Access/LargeText/Label", "LargerText");
                add({tap("**/MenuPanel60/@closeBtn"), waitGone("**/MenuPanel60", 3), advance(0.5)});
                add({cells({path5.begin(), path5.begin() + static_cast<std::ptrdiff_t>(half)}),
                     advance(0.5)});
                look("board", "**/TitlePanel60/@titleText", "关卡数");
                c.push_back(cells({path5.begin() + static_cast<std::ptrdiff_t>(half - 1), path5.end()}));
                add({waitPanel("SettlementPanel60", 15), advance(3.0)});
                look("settlement", "**/SettlementPanel60/@doubleBtn/Label", "ClaimDouble");
                break;
            }
            c.push_back(cells(solution(level)));
            add(settle(level));
            if (level == 2) {
                add({waitPanel("FiveStarPanel60", 15), advance(1.2), tap("**/FiveStarPanel60/@stars[4]"),
                     advance(0.6)});
                look("rating", "**/FiveStarPanel60/Content/Ribbon/Title", "FiveStarTitle");
                add({tap("**/FiveStarPanel60/@evaluateBtn"), waitGone("**/FiveStarPanel60", 3)});
            } else if (level == 3) {
                add({waitPanel("BoxPanel60", 15), advance(1.5), tap("**/BoxPanel60/@openBtn[0]"),
                     waitPanel("GetAllPanel60", 5), advance(3.2)});
                if (l.collectAll) look("collect-all", "**/GetAllPanel60/Content/Title/Label", "YourRewards");
                add({tap("**/GetAllPanel60/@closeBtn"), waitGone("**/GetAllPanel60", 10),
                     tap("**/BoxPanel60/@closeBtn")});
            }
        }

        const std::vector<Json> a = s.runFromStart(c);
        ASSERT_EQ(a.size(), c.size()) << "the game stopped answering";
        for (const Look& k : looks) {
            SCOPED_TRACE(k.screen);
            const Json& shot = a[k.at - 1];
            EXPECT_GT(field(shot, "width"), 0) << shot.dump();
            const Json node = firstNode(a[k.at]);
            ASSERT_TRUE(shown(a[k.at])) << "the screen is not open: " << a[k.at].dump();
            std::string expected = translation(k.key, l.column);
            if (std::string(k.screen) == "board") expected += " 5";
            EXPECT_EQ(node.value("text", ""), expected);
        }
    }
}

}  // namespace
