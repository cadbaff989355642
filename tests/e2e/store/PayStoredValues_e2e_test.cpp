// Stored values out of range at start-up: refused with an error line, and the game plays on
// with the safe value (a recovery pays the base once; the level number stays playable).

#include "e2e/screens/SettleE2E.h"

namespace {

using namespace e2e;

TEST(PayStoredValuesE2E, OutOfRangeValuesAreRefusedAndThePlayGoesOnSafely) {
    struct Case {
        const char* name;
        std::vector<Json> stored;
        const char* key;
        int levelAfter;
    };
    const std::vector<Case> cases{
        {"a huge multiplier of an interrupted payout",
         {setFloat("BillMult", 1e30f), setInt("Stage", 4)},
         "BillMult",
         8},
        {"a negative multiplier of an interrupted payout",
         {setFloat("BillMult", -10), setInt("Stage", 4)},
         "BillMult",
         8},
        {"the largest level number", {setInt("LevelIndex", 2147483647)}, "LevelIndex", 99999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameClient g("pay_stored_values");
        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        std::vector<Json> prep = overrides(2);
        prep.push_back(setFloat("MoneyCount", 100));
        prep.push_back(setInt("LevelIndex", 7));
        for (const Json& s : c.stored) prep.push_back(s);
        for (const Json& a : g.send(prep)) ASSERT_EQ(field(a, "ok"), true) << a.dump();
        ASSERT_TRUE(g.kill9());

        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        const Json after = g.send(cmd("prefs"));
        EXPECT_TRUE(logHas(g.send(cmd("log")), std::string("Stored \"") + c.key + "\""));
        EXPECT_EQ(pref(after, "LevelIndex"), c.levelAfter);
        // Paid at most one base reward (a tenth of the way to the ceiling at most), never taken.
        EXPECT_GE(money(after), 100.f);
        EXPECT_LT(money(after), 100.f + 1000.f);
        EXPECT_FALSE(g.send(find("**/BlockParent/*"))["nodes"].empty()) << "the board must not be empty";
        ASSERT_EQ(g.quit(), 0);
    }
}

}  // namespace
