// One settlement killed at each of its durable writes in turn (counted by the store's fault
// layer): after every restart the reward is paid exactly once and play goes on at the next level.

#include <cstdlib>

#include "e2e/screens/SettleE2E.h"

namespace {

using namespace e2e;

TEST(PayCrashPointsE2E, AKillAtAnyDurableWriteOfASettlementNeitherLosesNorDoublesThePay) {
    GameClient g("pay_crash_points");
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.toBoard());
    std::vector<Json> prep = overrides(2);
    prep.push_back(setFloat("MoneyCount", 100));
    prep.push_back(setInt("LevelIndex", 4));
    for (const Json& a : g.send(prep)) ASSERT_EQ(field(a, "ok"), true) << a.dump();
    ASSERT_EQ(g.quit(), 0);
    const fs::path data = g.root() / "data", before = g.root() / "before";
    fs::copy(data, before, fs::copy_options::recursive);

    const std::vector<Json> settle{cells(solution(4)), waitPanel("SettlementPanel60", 10), advance(4.0),
                                   tap("**/SettlementPanel60/@doubleBtn"), waitPref("LevelIndex", 5, 20)};
    bool ranThrough = false;
    int inSettlement = 0;  // kills that cut a settlement short
    for (int n = 1; n <= 20 && !ranThrough; ++n) {
        SCOPED_TRACE("killed at durable write " + std::to_string(n));
        fs::remove_all(data);
        fs::copy(before, data, fs::copy_options::recursive);
        ::setenv("ONEPATH_KILL_AT_DURABLE", std::to_string(n).c_str(), 1);
        ASSERT_TRUE(g.start());
        bool alive = g.toBoard();
        if (alive)
            for (const Json& a : g.send(settle)) alive = alive && field(a, "ok") == true;
        ::unsetenv("ONEPATH_KILL_AT_DURABLE");
        // A kill can also come with the saves of quitting.
        ranThrough = g.quit() == 0 && alive;

        // Two restarts: the first finishes whatever was cut short, the second finds nothing owed.
        Json after[2];
        for (Json& a : after) {
            ASSERT_TRUE(g.start());
            ASSERT_TRUE(g.toBoard());
            a = g.send(cmd("prefs"));
            ASSERT_EQ(g.quit(), 0);
        }
        if (!pref(after[0], "BillBasic").is_number()) {
            // Killed before the level ended (a save at start-up): nothing owed yet.
            EXPECT_EQ(money(after[0]), 100.f);
            EXPECT_EQ(pref(after[0], "LevelIndex"), 4);
        } else {
            if (!alive) ++inSettlement;
            const float owed =
                pref(after[0], "BillBasic").get<float>() * pref(after[0], "BillMult").get<float>();
            EXPECT_NEAR(money(after[0]) - 100.f, owed, 1e-3f * (1 + owed));
            EXPECT_GT(owed, 0.f);
            EXPECT_EQ(pref(after[0], "LevelIndex"), 5);
            EXPECT_EQ(pref(after[0], "Stage"), 0);
        }
        EXPECT_EQ(money(after[1]), money(after[0]));
        EXPECT_EQ(pref(after[1], "LevelIndex"), pref(after[0], "LevelIndex"));
    }
    EXPECT_TRUE(ranThrough) << "the settlement never ran to its end";
    // The draw and the payout are durable writes of their own (the advance rides on the payout's:
    // "Stage" 6 makes it again after a power cut).
    EXPECT_GE(inSettlement, 2);
}

}  // namespace
