// Settlements played through the driver: the first level's early doubling needs no ad and lands
// on the fixed early multiplier; six levels in a row each pay exactly what their screen showed
// and move play on.

#include "e2e/screens/SettleE2E.h"

namespace {

using namespace e2e;

TEST(SettlementE2E, EarlyDoublingPaysTheBaseTimesTenAndMovesOn) {
    GameClient s("settlement_double");
    const std::string shot = s.screenshot("settlement.png");  // mid-spin
    std::vector<Json> cmds{
        setInt("GameCurrencySwitch", 1),
        setInt("GameCurrencyState", 0),
        setInt("FirstGreenGift", 1),
        // Boxes and the rating prompt switched on: level 1 leads to neither.
        setInt("BoxSwitch", 1),
        setInt("BoxState", 1),
        setInt("GuidanceScoreSwitch", 1),
        setInt("GuidanceScoreState", 1),
    };
    const std::size_t f = cmds.size();
    for (const Json& j :
         {waitPanel("TitlePanel60"), waitNode("**/BlockParent/*", 5), advance(1.0), cells({0, 1, 7, 6}),
          waitPanel("SettlementPanel60", 10), advance(3.0), find("**/SettlementPanel60/@noThanksBtn"),
          tap("**/SettlementPanel60/@doubleNoADBtn"), cmd("prefs"), advance(2.0),
          cmd("screenshot", {{"file", shot}}), advance(9.0), cmd("prefs"), cmd("state")})
        cmds.push_back(j);
    auto a = s.runFromStart(cmds);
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

TEST(SettlementE2E, SixLevelsInARowEachPayWhatTheScreenShowed) {
    GameClient s("settlement_six");
    std::vector<Json> c = overrides(2);
    // Well below the ceiling, so that every level pays a reward of its own rather than the floor.
    c.push_back(setFloat("MoneyCount", 0));
    struct Marks {
        std::size_t before, shown, after, next;
    };
    std::vector<Marks> marks;
    for (int level = 1; level <= 6; ++level) {
        Marks m{};
        c.push_back(cells(solution(level)));
        c.push_back(waitPanel("SettlementPanel60", 10));
        c.push_back(advance(4.0));  // the opening, the decline button's delay included
        m.before = c.size();
        c.push_back(cmd("prefs"));
        // The first levels double without an ad; later ones behind a rewarded ad, granted at once here.
        c.push_back(
            tap(level <= 3 ? "**/SettlementPanel60/@doubleNoADBtn" : "**/SettlementPanel60/@doubleBtn"));
        c.push_back(waitPref("Stage", 6, 8));
        c.push_back(advance(1.2));  // the count-up ends on the paid amount
        m.shown = c.size();
        c.push_back(find("**/SettlementPanel60/@text"));
        m.after = c.size();
        c.push_back(cmd("prefs"));
        c.push_back(waitPref("Stage", 0, 10));
        c.push_back(advance(2.0));  // the next board slides in
        m.next = c.size();
        c.push_back(cmd("prefs"));
        marks.push_back(m);
    }
    auto a = s.runOnBoard(c);
    const float early[] = {10, 4, 5};
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const Marks& m = marks[static_cast<std::size_t>(level - 1)];
        ASSERT_EQ(pref(a[m.before], "Stage"), 3) << "the settlement is up: " << a[m.before - 2].dump();
        const float base = pref(a[m.before], "BillBasic").get<float>();
        const float mult = pref(a[m.after], "BillMult").get<float>();
        const float shown = figure(a[m.shown]);
        if (level == 1) {
            EXPECT_EQ(base, 150.f);
        }
        if (level <= 3) {
            EXPECT_EQ(mult, early[level - 1]) << "the fixed early multiplier";
        }
        EXPECT_GT(base, 0.f);
        EXPECT_NEAR(shown, base * mult, 0.5f) << a[m.shown].dump();
        EXPECT_FLOAT_EQ(money(a[m.after]) - money(a[m.before]), shown);
        EXPECT_EQ(money(a[m.next]), money(a[m.after])) << "nothing more after the payout";
        EXPECT_EQ(pref(a[m.next], "Stage"), 0);
        EXPECT_EQ(pref(a[m.next], "LevelIndex"), level + 1);
    }
}

}  // namespace
