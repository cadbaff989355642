// The title bar over the first level: balances in their stored formats, the economy switch,
// the skin preview, and what a solved level leads to.

#include <cstdlib>

#include "e2e/screens/ScreenSession.h"

namespace {

using namespace screens_e2e;

Json setpref(const char* key, const char* type, Json value) {
    return cmd("setpref", {{"key", key}, {"type", type}, {"value", std::move(value)}});
}

// The stored switch overrides the remote one: state 0 is on, 1 is off.
std::vector<Json> economy(bool on) {
    return {setpref("GameCurrencySwitch", "int", 1), setpref("GameCurrencyState", "int", on ? 0 : 1)};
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
        Session s(std::string("balances_") + c.name);
        std::vector<Json> cmds = economy(c.on);
        for (Json j : {setpref("FirstGreenGift", "int", c.firstGreenGift), setpref("MoneyCount", "float", 12.5),
                       setpref("AmazonCount", "float", 123.9), setpref("DecimalSwitchJ", "string", "0.##")})
            cmds.push_back(j);
        const std::size_t first = cmds.size();
        for (Json j : {waitPanel("TitlePanel60"), cmd("advance", {{"seconds", 0.5}}),
                       cmd("find", {{"path", "**/TitlePanel60/@moneyBtn"}}),
                       cmd("find", {{"path", "**/TitlePanel60/@moneyBtn/*"}}),
                       cmd("find", {{"path", "**/TitlePanel60/@cardBtn/*"}}),
                       cmd("find", {{"path", "**/TitlePanel60/@cashOutBtn"}}), cmd("prefs")})
            cmds.push_back(j);
        const std::size_t preview = cmds.size();
        cmds.push_back(cmd("find", {{"path", "**/TitlePanel60/@skinPra"}}));
        if (std::string(c.name) == "on") {
            // Set ONEPATH_SCREENSHOTS to a folder to keep the picture of the bar over the board.
            const char* dir = std::getenv("ONEPATH_SCREENSHOTS");
            cmds.push_back(cmd("advance", {{"seconds", 1.0}}));
            cmds.push_back(cmd("screenshot", {{"file", dir ? std::string(dir) + "/title.png" : (s.root() / "title.png").string()}}));
        }
        auto a = s.run(cmds);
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
    Session s("win_off");
    std::vector<Json> cmds = economy(false);
    cmds.push_back(setpref("FirstGreenGift", "int", 1));
    const std::size_t f = cmds.size();
    for (Json j : {waitPanel("TitlePanel60"), cmd("wait", {{"until", {{"node", "**/BlockParent/*"}}}, {"timeout", 5}}),
                   cmd("advance", {{"seconds", 1.0}}), cmd("cells", {{"ids", {0, 1, 7, 6}}}),
                   waitPanel("NoRewardSettlementPanel60", 5), cmd("state"),
                   cmd("find", {{"path", "**/TitlePanel60/@titleText"}})})
        cmds.push_back(j);
    auto a = s.run(cmds);
    ASSERT_EQ(a[f]["met"], true);
    EXPECT_EQ(a[f + 3]["ok"], true) << a[f + 3].dump();
    EXPECT_EQ(a[f + 4]["met"], true) << "the no-reward settlement opened";
    EXPECT_FALSE(panelOpen(a[f + 5], "SettlementPanel60"));
    EXPECT_EQ(a[f + 5]["levelIndex"], 1);
    EXPECT_EQ(a[f + 6]["nodes"][0]["text"], "Level 1");
}

}  // namespace
