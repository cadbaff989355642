// The title bar over the first level: balances in their stored formats, the economy switch,
// and what a solved level leads to.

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
        auto a = s.run(cmds);
        ASSERT_EQ(a[first]["met"], true);
        EXPECT_EQ(a[first + 2]["nodes"][0]["visible"], c.money != nullptr);
        EXPECT_EQ(a[first + 5]["nodes"][0]["visible"], c.money != nullptr);
        if (c.money) {
            EXPECT_EQ(a[first + 3]["nodes"][0]["text"], c.money);
            EXPECT_EQ(a[first + 4]["nodes"][0]["text"], c.amazon);
        }
        EXPECT_FLOAT_EQ(pref(a[first + 6], "MoneyCount").get<float>(), c.storedMoney);
    }
}

// A solved level asks for its settlement screen; while a build has none, play goes on.
TEST(TitleBarE2E, SolvedLevelAsksForItsSettlementAndMovesOn) {
    struct Case {
        bool on;
        const char* screen;
    } const cases[] = {{false, "NoRewardSettlementPanel60"}};  // the rewarded one: Settlement_e2e_test
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Session s(c.on ? "win_on" : "win_off");
        std::vector<Json> cmds = economy(c.on);
        cmds.push_back(setpref("FirstGreenGift", "int", 1));
        const std::size_t f = cmds.size();
        for (Json j : {waitPanel("TitlePanel60"), cmd("wait", {{"until", {{"node", "**/BlockParent/*"}}}, {"timeout", 5}}),
                       cmd("advance", {{"seconds", 1.0}}), cmd("cells", {{"ids", {0, 1, 7, 6}}}),
                       cmd("advance", {{"seconds", 4.0}}), cmd("state"), cmd("log", {{"since", 0}}),
                       cmd("find", {{"path", "**/TitlePanel60/@titleText"}})})
            cmds.push_back(j);
        auto a = s.run(cmds);
        ASSERT_EQ(a[f]["met"], true);
        EXPECT_EQ(a[f + 3]["ok"], true) << a[f + 3].dump();
        EXPECT_TRUE(logHas(a[f + 6], c.screen)) << "the settlement screen was asked for";
        EXPECT_EQ(a[f + 5]["levelIndex"], 2);
        EXPECT_EQ(a[f + 7]["nodes"][0]["text"], "Level 2");
    }
}

}  // namespace
