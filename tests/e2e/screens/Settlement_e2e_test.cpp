// A first run through the settlement of level 1: the early doubling needs no ad, the strip
// lands on the fixed early multiplier, the payout reaches the balance and play moves on.

#include <cstdlib>

#include "e2e/screens/ScreenSession.h"

namespace {

using namespace screens_e2e;

Json setpref(const char* key, const char* type, Json value) {
    return cmd("setpref", {{"key", key}, {"type", type}, {"value", std::move(value)}});
}

TEST(SettlementE2E, EarlyDoublingPaysTheBaseTimesTenAndMovesOn) {
    Session s("settlement_double");
    // Set ONEPATH_SCREENSHOTS to a folder to keep the mid-spin picture.
    const char* shots = std::getenv("ONEPATH_SCREENSHOTS");
    const std::string shot = shots ? std::string(shots) + "/settlement.png" : (s.root() / "settlement.png").string();
    std::vector<Json> cmds{
        setpref("GameCurrencySwitch", "int", 1), setpref("GameCurrencyState", "int", 0),
        setpref("FirstGreenGift", "int", 1),
        // Boxes and the rating prompt switched on: level 1 leads to neither.
        setpref("BoxSwitch", "int", 1), setpref("BoxState", "int", 0),
        setpref("GuidanceScoreSwitch", "int", 1), setpref("GuidanceScoreState", "int", 0),
    };
    const std::size_t f = cmds.size();
    for (Json j : {waitPanel("TitlePanel60"), cmd("wait", {{"until", {{"node", "**/BlockParent/*"}}}, {"timeout", 5}}),
                   cmd("advance", {{"seconds", 1.0}}), cmd("cells", {{"ids", {0, 1, 7, 6}}}),
                   waitPanel("SettlementPanel60", 10), cmd("advance", {{"seconds", 3.0}}),
                   cmd("find", {{"path", "**/SettlementPanel60/@noThanksBtn"}}),
                   tap("**/SettlementPanel60/@doubleNoADBtn"), cmd("prefs"),
                   cmd("advance", {{"seconds", 2.0}}), cmd("screenshot", {{"file", shot}}),
                   cmd("advance", {{"seconds", 9.0}}), cmd("prefs"), cmd("state")})
        cmds.push_back(j);
    auto a = s.run(cmds);
    ASSERT_EQ(a[f]["met"], true);
    ASSERT_EQ(a[f + 3]["ok"], true) << a[f + 3].dump();
    ASSERT_EQ(a[f + 4]["met"], true) << "the settlement opened";
    EXPECT_EQ(a[f + 6]["nodes"][0]["visible"], false) << "no decline offered on the first levels";
    ASSERT_EQ(a[f + 7]["ok"], true) << a[f + 7].dump();
    EXPECT_EQ(pref(a[f + 8], "Stage"), 4);
    EXPECT_FLOAT_EQ(pref(a[f + 8], "BillMult").get<float>(), 10.f);
    EXPECT_EQ(a[f + 10]["ok"], true) << a[f + 10].dump();
    EXPECT_FLOAT_EQ(pref(a[f + 12], "MoneyCount").get<float>(), 1500.f);
    EXPECT_EQ(pref(a[f + 12], "Stage"), 0);
    EXPECT_EQ(pref(a[f + 12], "LevelIndex"), 2);
    EXPECT_EQ(a[f + 13]["levelIndex"], 2);
    EXPECT_FALSE(panelOpen(a[f + 13], "SettlementPanel60"));
}

}  // namespace
