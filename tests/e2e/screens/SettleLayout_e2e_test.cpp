// The two settlement layouts at a level where doubling costs a rewarded ad, chosen by the stored
// layout value: which group shows, both choices on offer, the ad requests behind doubling and
// declining, and what each choice pays.

#include "e2e/screens/SettleE2E.h"

namespace {

using namespace e2e;

// Visible alone is not enough, because a button that grows in can be visible while still tiny: a 4
// by 4 rect is refused, 11 by 11 passes. The size test comes before the indexing, so a missing
// rect gives false.
bool onScreen(const Json& findAnswer) {
    const Json n = firstNode(findAnswer);
    const Json rect = field(n, "rect");
    return field(n, "visible") == true && rect.is_array() && rect.size() == 4 && rect[2].get<float>() > 10 &&
           rect[3].get<float>() > 10;
}

// Each case stores its settings in one run and plays level 4 in a second. The commands differ by
// layout and choice, so the positions of the later answers are noted while the list is built.
TEST(SettleLayoutE2E, EachLayoutAsksForTheRightAdAndPaysItsChoice) {
    struct Case {
        const char* name;
        float settleState;
        bool decline;
        int declinesSeen;  // earlier declines counted by the interstitial's warm-up filter
        bool interstitial;
    };
    // The ids are looked up in the shipped configuration by purpose, so the test follows a
    // renumbering there.
    const std::string rewarded = adPosition("rewardAds", "doubleDollar");
    const std::string full = adPosition("fullAds", "abandonDouble");
    for (const Case c :
         {Case{"layout 1, doubling", 2, false, 0, false}, Case{"layout 2, doubling", 0, false, 0, false},
          Case{"layout 1, declining while the warm-up holds the ad back", 2, true, 0, false},
          Case{"layout 2, declining past the warm-up", 0, true, 2, true}}) {
        SCOPED_TRACE(c.name);
        const bool layout1 = c.settleState == 2;
        GameClient s("settle_layout");
        // overrides() already stores "BoxState" 0, so the 1 pushed below has to come after it to
        // win.
        std::vector<Json> prep = overrides(c.settleState);
        prep.push_back(setFloat("MoneyCount", 0));
        prep.push_back(setInt("BoxState", 1));  // boxes on: level 4 shows the progress, opens no box
        prep.push_back(setInt("AdFilter_First__fl_abandon_double", c.declinesSeen));
        prep.push_back(setInt("LevelIndex", 4));
        s.runOnBoard(prep);

        // These six are the same in each case, which is why the checks can use fixed indices up to
        // a[5], the prefs before anything is paid.
        std::vector<Json> play{cells(solution(4)),
                               waitPanel("SettlementPanel60", 10),
                               advance(4.0),
                               find("**/SettlementPanel60/@getMode[0]"),
                               find("**/SettlementPanel60/@getMode[1]"),
                               cmd("prefs")};
        // Layout 2 makes its draw first and offers the choice afterwards, so it needs two more
        // commands. That puts multi at 8 instead of 6, and offer at 9 instead of 7.
        if (!layout1) {
            play.push_back(tap("**/SettlementPanel60/@claimBtn"));
            play.push_back(advance(7.5));  // the spin, then the choice grows in, the decline last
        }
        const std::size_t multi = play.size();
        play.push_back(find("**/SettlementPanel60/@multi"));
        const std::string dbl = layout1 ? "@doubleBtn" : "@doubleBtn2",
                          no = layout1 ? "@noThanksBtn" : "@getBtn2";
        const std::size_t offer = play.size();
        play.push_back(find("**/SettlementPanel60/" + dbl));
        play.push_back(find("**/SettlementPanel60/" + no));
        if (!c.decline) {
            // Both layouts on offer.
            const std::string file =
                std::string(layout1 ? "settlement-layout1" : "settlement-layout2") + ".png";
            play.push_back(cmd("screenshot", {{"file", s.screenshot(file)}}));
        }
        // The doubling cases have a screenshot ahead of this point, so choice is 10 or 12 when
        // doubling and 9 or 11 when declining, for layouts 1 and 2.
        const char* button = c.decline ? no.c_str() : dbl.c_str();
        const std::size_t choice = play.size();
        // The prefs are read twice on purpose: at stage 6, when the payment is stored, and at
        // stage 0, when play has moved on. Comparing the two balances shows whether anything was
        // added after the payout.
        for (const Json& j :
             {tap(std::string("**/SettlementPanel60/") + button), waitPref("Stage", 6, 8), cmd("prefs"),
              cmd("native", {{"since", 0}}), waitPref("Stage", 0, 10), cmd("prefs")})
            play.push_back(j);
        auto a = s.runOnBoard(play);

        ASSERT_EQ(a[1]["met"], true) << "the settlement opened";
        EXPECT_EQ(a[3]["nodes"][0]["visible"], layout1);
        EXPECT_EQ(a[4]["nodes"][0]["visible"], !layout1);
        EXPECT_TRUE(onScreen(a[offer])) << a[offer].dump();
        EXPECT_TRUE(onScreen(a[offer + 1])) << a[offer + 1].dump();
        EXPECT_EQ(onScreen(a[multi]), !layout1) << "the drawn multiplier, in layout 2";
        ASSERT_EQ(a[choice]["ok"], true) << a[choice].dump();
        // The tap reports what it hit; the name must belong to the settlement, which rules out
        // another panel lying over the button.
        EXPECT_NE(a[choice]["hit"].get<std::string>().find("SettlementPanel60"), std::string::npos);
        ASSERT_EQ(a[choice + 1]["met"], true) << "paid";
        const float base = pref(a[5], "BillBasic").get<float>();
        const float paid = money(a[choice + 2]) - money(a[5]);
        if (c.decline) {
            EXPECT_FLOAT_EQ(paid, base);
        } else {
            // Layout 1 stores its multiplier, but a layout 2 draw is not stored, so there the
            // figure comes from the label read before the choice. An unreadable label yields NaN,
            // which fails the comparison with 1.
            const float mult = layout1 ? pref(a[choice + 2], "BillMult").get<float>() : figure(a[multi]);
            EXPECT_GT(mult, 1.f);
            EXPECT_NEAR(paid, base * mult, 0.5f);
        }
        const Json& native = a[choice + 3];
        // Doubling must request the rewarded ad and declining must not. The full-screen ad is
        // expected only in the last case, where two earlier declines have been counted; with none
        // counted it stays away.
        EXPECT_EQ(nativeCalls(native, "Load2ShowRewardAd", rewarded) > 0, !c.decline) << native.dump();
        EXPECT_EQ(nativeCalls(native, "Load2ShowAd", full) > 0, c.interstitial);
        EXPECT_EQ(a[choice + 4]["met"], true) << "play goes on";
        EXPECT_EQ(money(a[choice + 5]), money(a[choice + 2])) << "paid once";
        EXPECT_EQ(pref(a[choice + 5], "LevelIndex"), 5);
    }
}

}  // namespace
