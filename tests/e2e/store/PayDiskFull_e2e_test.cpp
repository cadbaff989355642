// A settlement on a full disk: nothing is shown as paid until it is stored. The screen stays with
// its "could not save" message, tries again, and pays exactly once when space returns.

#include <cstdlib>
#include <fstream>

#include "e2e/screens/SettleE2E.h"

namespace {

using namespace e2e;

struct DiskFullCase {
    const char* name;
    std::vector<Json> beforeFull;  // after the settlement has opened
    std::vector<Json> whileFull;   // the step that cannot be stored
    int stageWhileFull;
};

TEST(PayDiskFullE2E, TheSettlementWaitsForSpaceAndPaysOnce) {
    const std::vector<DiskFullCase> cases{
        {"full before the doubling is chosen: the draw cannot be stored",
         {},
         {tap("**/SettlementPanel60/@doubleBtn"), advance(6.0)},
         3},
        {"full while the strip spins: the payout cannot be stored",
         {tap("**/SettlementPanel60/@doubleBtn"), advance(1.0)},
         {advance(6.0)},
         4},
    };
    for (const DiskFullCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameClient g("pay_disk_full");
        const fs::path full = g.root() / "disk-is-full";
        ::setenv("ONEPATH_DISK_FULL_FLAG", full.c_str(), 1);
        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        std::vector<Json> prep = overrides(2);
        prep.push_back(setFloat("MoneyCount", 100));
        prep.push_back(setInt("LevelIndex", 4));
        for (const Json& a : g.send(prep)) ASSERT_EQ(field(a, "ok"), true) << a.dump();
        ASSERT_EQ(g.quit(), 0);

        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        const Json start = g.send(cmd("prefs"));
        for (const Json& a :
             g.send(std::vector<Json>{cells(solution(4)), waitPanel("SettlementPanel60", 10), advance(4.0)}))
            ASSERT_NE(field(a, "met"), false) << a.dump();
        for (const Json& a : g.send(c.beforeFull)) ASSERT_EQ(field(a, "ok"), true) << a.dump();
        std::ofstream(full) << "";
        for (const Json& a : g.send(c.whileFull)) ASSERT_EQ(field(a, "ok"), true) << a.dump();

        // Still open, saying so, nothing paid and nothing advanced.
        Json state = g.send(cmd("state"));
        EXPECT_TRUE(panelOpen(state, "SettlementPanel60"));
        EXPECT_TRUE(shown(g.send(find("**/SettlementPanel60/@saveRetry"))));
        g.send(cmd("screenshot", {{"file", g.screenshot("pay-disk-full.png")}}));
        Json stuck = g.send(cmd("prefs"));
        EXPECT_EQ(money(stuck), money(start));
        EXPECT_EQ(pref(stuck, "Stage"), c.stageWhileFull);
        EXPECT_EQ(pref(stuck, "LevelIndex"), 4);

        // Space returns: the next try stores it, the strip (if it waited) spins, and it pays.
        fs::remove(full);
        for (const Json& a :
             g.send(std::vector<Json>{waitPref("Stage", 6, 12), waitPref("LevelIndex", 5, 10), advance(1.0)}))
            ASSERT_NE(field(a, "met"), false) << a.dump();
        EXPECT_FALSE(shown(g.send(find("**/SettlementPanel60/@saveRetry"))));
        const Json paid = g.send(cmd("prefs"));
        const float owed = pref(paid, "BillBasic").get<float>() * pref(paid, "BillMult").get<float>();
        EXPECT_GT(pref(paid, "BillMult").get<float>(), 1.f);
        EXPECT_NEAR(money(paid) - money(start), owed, 0.01f);
        ASSERT_EQ(g.quit(), 0);

        // A restart finds nothing owed.
        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        const Json again = g.send(cmd("prefs"));
        EXPECT_EQ(money(again), money(paid));
        EXPECT_EQ(pref(again, "LevelIndex"), 5);
        ASSERT_EQ(g.quit(), 0);
        ::unsetenv("ONEPATH_DISK_FULL_FLAG");
    }
}

// A start-up that owes the last run's payout but cannot store it stops at a screen saying so;
// the next start with space pays it once.
TEST(PayDiskFullE2E, ARecoveryThatCannotBeStoredWaitsForTheNextStart) {
    GameClient g("pay_disk_full_start");
    const fs::path full = g.root() / "disk-is-full";
    ::setenv("ONEPATH_DISK_FULL_FLAG", full.c_str(), 1);
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.toBoard());
    std::vector<Json> prep = overrides(2);
    prep.push_back(setFloat("MoneyCount", 100));
    prep.push_back(setInt("LevelIndex", 7));
    prep.push_back(setFloat("BillMult", 2.5f));
    prep.push_back(setInt("Stage", 4));
    for (const Json& a : g.send(prep)) ASSERT_EQ(field(a, "ok"), true) << a.dump();
    ASSERT_TRUE(g.kill9());  // as if killed right after the draw

    std::ofstream(full) << "";
    ASSERT_TRUE(g.start());
    EXPECT_EQ(field(g.send(waitNode("StartupError/Detail", 10)), "met"), true);
    const Json stuck = g.send(cmd("prefs"));
    EXPECT_EQ(money(stuck), 100.f);
    EXPECT_EQ(pref(stuck, "Stage"), 4);
    EXPECT_EQ(pref(stuck, "LevelIndex"), 7);
    EXPECT_EQ(g.quit(), 0);

    fs::remove(full);
    Json paid[2];
    for (Json& p : paid) {
        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        p = g.send(cmd("prefs"));
        ASSERT_EQ(g.quit(), 0);
    }
    EXPECT_GT(money(paid[0]), 100.f);
    EXPECT_EQ(pref(paid[0], "LevelIndex"), 8);
    EXPECT_EQ(pref(paid[0], "Stage"), 0);
    EXPECT_EQ(money(paid[1]), money(paid[0]));
    ::unsetenv("ONEPATH_DISK_FULL_FLAG");
}

}  // namespace
