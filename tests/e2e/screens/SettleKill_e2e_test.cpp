// A settlement cut short by SIGKILL at its stored steps is finished by the next start: exactly
// one payment of what was owed, and play goes on with the next level.

#include "e2e/screens/SettleE2E.h"

namespace {

using namespace e2e;

// Plays `level` up to its settlement and opens it fully.
std::vector<Json> toSettlement(int level) {
    return {cells(solution(level)), waitPanel("SettlementPanel60", 10), advance(4.0)};
}

TEST(SettleKillE2E, EachKilledStepIsPaidOnceAtTheNextStart) {
    GameClient k("settle_kill");
    ASSERT_TRUE(k.start());
    ASSERT_TRUE(k.toBoard());
    std::vector<Json> prep = overrides(2);
    prep.push_back(setFloat("MoneyCount", 0));
    prep.push_back(setInt("LevelIndex", 4));
    for (const Json& a : k.send(prep)) ASSERT_EQ(field(a, "ok"), true) << a.dump();
    ASSERT_EQ(k.quit(), 0);

    struct Step {
        const char* name;
        int level;
        float settleState;
        std::vector<Json> play;  // after the settlement has opened; ends where the kill comes
        int stage;               // stored when the game dies
        bool paidBeforeKill;
    };
    const std::vector<Step> steps{
        {"layout 1, killed mid-spin after the draw",
         4,
         2,
         {tap("**/SettlementPanel60/@doubleBtn"), advance(1.0)},
         4,
         false},
        {"layout 1, killed during the coin flight after the payment",
         5,
         2,
         {tap("**/SettlementPanel60/@doubleBtn"), waitPref("Stage", 6, 8), advance(0.5)},
         6,
         true},
        {"layout 2, killed after the draw, before the choice",
         6,
         0,
         {tap("**/SettlementPanel60/@claimBtn"), advance(5.0)},
         3,
         false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(k.start());
        ASSERT_TRUE(k.toBoard());
        Json start = k.send(cmd("prefs"));
        ASSERT_EQ(pref(start, "LevelIndex"), s.level);
        k.send(setFloat("SettleState", s.settleState));
        for (const Json& a : k.send(toSettlement(s.level))) ASSERT_NE(field(a, "met"), false) << a.dump();
        for (const Json& a : k.send(s.play)) ASSERT_EQ(field(a, "ok"), true) << a.dump();
        Json dying = k.send(cmd("prefs"));
        ASSERT_TRUE(k.kill9());
        EXPECT_EQ(pref(dying, "Stage"), s.stage);
        const float base = pref(dying, "BillBasic").get<float>();
        const float mult = pref(dying, "BillMult").get<float>();
        const float paid = money(dying) - money(start);
        if (s.paidBeforeKill) {
            EXPECT_NEAR(paid, base * mult, 0.5f);
        } else {
            EXPECT_EQ(paid, 0.f);
        }
        if (s.stage == 3) {
            EXPECT_EQ(mult, 1.f) << "a layout-2 draw is not stored";
        }

        ASSERT_TRUE(k.start());
        ASSERT_TRUE(k.toBoard());
        Json next = k.send(cmd("prefs"));
        const float owed = s.paidBeforeKill ? 0.f : base * mult;
        EXPECT_NEAR(money(next) - money(dying), owed, 1e-3f * (1 + owed));
        EXPECT_EQ(pref(next, "Stage"), 0);
        EXPECT_EQ(pref(next, "LevelIndex"), s.level + 1);
        ASSERT_EQ(k.quit(), 0);
    }
}

}  // namespace
