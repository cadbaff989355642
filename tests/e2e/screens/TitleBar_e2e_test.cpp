// The title bar over the first level: balances in their stored formats, the economy switch,
// the skin preview, and what a solved level leads to.

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// The stored switch overrides the remote one: state 0 is on, 1 is off.
std::vector<Json> economy(bool on) {
    return {setInt("GameCurrencySwitch", 1), setInt("GameCurrencyState", on ? 0 : 1)};
}

TEST(TitleBarE2E, BalancesFollowTheStoredFormatsAndTheSwitch) {
    struct Case {
        const char* name;
        bool on;
        int firstGreenGift;
        const char* money;  // label text, or null when hidden
        const char* amazon;
        float storedMoney;
    } cases[] = {
        {"on", true, 1, "12.5", "123", 12.5f},
        // Before the first-run gift the balance is wiped, whatever was stored.
        {"fresh", true, 0, "0", "123", 0.f},
        {"off", false, 1, nullptr, nullptr, 12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameClient s(std::string("balances_") + c.name);
        std::vector<Json> cmds = economy(c.on);
        for (const Json& j :
             {setInt("FirstGreenGift", c.firstGreenGift), setPref("MoneyCount", "float", 12.5),
              setPref("AmazonCount", "float", 123.9), setPref("DecimalSwitchJ", "string", "0.##")})
            cmds.push_back(j);
        const std::size_t first = cmds.size();
        for (const Json& j : {waitPanel("TitlePanel60"), advance(0.5), find("**/TitlePanel60/@moneyBtn"),
                              find("**/TitlePanel60/@moneyBtn/*"), find("**/TitlePanel60/@cardBtn/*"),
                              find("**/TitlePanel60/@cashOutBtn"), cmd("prefs")})
            cmds.push_back(j);
        const std::size_t preview = cmds.size();
        cmds.push_back(find("**/TitlePanel60/@skinPra"));
        if (std::string(c.name) == "on") {
            // The bar over the board.
            cmds.push_back(advance(1.0));
            cmds.push_back(cmd("screenshot", {{"file", s.screenshot("title.png")}}));
        }
        auto a = s.runFromStart(cmds);
        ASSERT_EQ(a[first]["met"], true);
        // The skins button previews a skin card, a little taller than wide, inside its frame.
        const Json& pra = a[preview]["nodes"][0];
        EXPECT_EQ(pra["visible"], c.money != nullptr);
        if (c.money) {
            EXPECT_GT(pra["rect"][3].get<float>(), pra["rect"][2].get<float>());
            EXPECT_LT(pra["rect"][3].get<float>(), 110.f);
        }
        EXPECT_EQ(a[first + 2]["nodes"][0]["visible"], c.money != nullptr);
        EXPECT_EQ(a[first + 5]["nodes"][0]["visible"], c.money != nullptr);
        if (c.money) {
            EXPECT_EQ(a[first + 3]["nodes"][0]["text"], c.money);
            EXPECT_EQ(a[first + 4]["nodes"][0]["text"], c.amazon);
        }
        EXPECT_FLOAT_EQ(pref(a[first + 6], "MoneyCount").get<float>(), c.storedMoney);
    }
}

// A solved level with the economy off opens the no-reward settlement over the same level (the
// rewarded one: Settlement_e2e_test).
TEST(TitleBarE2E, SolvedLevelWithTheEconomyOffOpensTheNoRewardSettlement) {
    GameClient s("win_off");
    std::vector<Json> cmds = economy(false);
    cmds.push_back(setInt("FirstGreenGift", 1));
    const std::size_t f = cmds.size();
    for (const Json& j :
         {waitPanel("TitlePanel60"), waitNode("**/BlockParent/*", 5), advance(1.0), cells({0, 1, 7, 6}),
          waitPanel("NoRewardSettlementPanel60", 5), cmd("state"), find("**/TitlePanel60/@titleText")})
        cmds.push_back(j);
    auto a = s.runFromStart(cmds);
    ASSERT_EQ(a[f]["met"], true);
    EXPECT_EQ(a[f + 3]["ok"], true) << a[f + 3].dump();
    EXPECT_EQ(a[f + 4]["met"], true) << "the no-reward settlement opened";
    EXPECT_FALSE(panelOpen(a[f + 5], "SettlementPanel60"));
    EXPECT_EQ(a[f + 5]["levelIndex"], 1);
    EXPECT_EQ(a[f + 6]["nodes"][0]["text"], "Level 1");
}

}  // namespace
