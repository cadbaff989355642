// The rewarded-ad buttons of the level end when no video comes: each one tells the player so
// near the button and changes nothing else (no payment, the screen stays, the button works
// again). The hint, gift, skin claim and order verification check the same in their own suites.

#include "e2e/screens/SettleE2E.h"

namespace {

using namespace e2e;

const char* const kNotice = "**/AdNotice60/Label";

// The balances and the level: what a refused ad must leave alone.
Json owned(const Json& prefs) {
    return Json{pref(prefs, "MoneyCount"), pref(prefs, "AmazonCount"), pref(prefs, "LevelIndex"),
                pref(prefs, "Stage")};
}

TEST(AdNoticeE2E, ARefusedVideoAtTheLevelEndIsToldAndChangesNothing) {
    struct Case {
        const char* name;
        int level;                   // 4 doubles behind an ad; 3 doubles free and opens the boxes
        float settleState;           // the settlement layout
        std::vector<Json> toButton;  // from the open settlement to the offer
        std::string button;
        const char* panel;  // what stays open
    };
    const std::vector<Json> toBoxes{
        tap("**/SettlementPanel60/@doubleNoADBtn"), waitPanel("BoxPanel60", 15),     advance(1.5),
        tap("**/BoxPanel60/@openBtn[0]"),           waitPanel("GetAllPanel60", 5),   advance(4.0),
        tap("**/GetAllPanel60/@closeBtn"),          waitGone("**/GetAllPanel60", 8), advance(1.5)};
    const Case cases[] = {
        {"Claim more", 4, 2, {}, "**/SettlementPanel60/@doubleBtn", "SettlementPanel60"},
        {"the drawn multiplier",
         4,
         0,
         {tap("**/SettlementPanel60/@claimBtn"), advance(7.5)},
         "**/SettlementPanel60/@doubleBtn2",
         "SettlementPanel60"},
        {"an extra box", 3, 2, toBoxes, "**/BoxPanel60/@openBtn[1]", "BoxPanel60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameClient s("ad_notice");
        std::vector<Json> prep = overrides(c.settleState);
        prep.push_back(setInt("BoxState", 1));
        prep.push_back(setInt("LevelIndex", c.level));
        s.runOnBoard(prep);

        std::vector<Json> play{cells(solution(c.level)), waitPanel("SettlementPanel60", 15), advance(4.0)};
        play.insert(play.end(), c.toButton.begin(), c.toButton.end());
        const std::size_t at = play.size();
        for (const Json& j :
             {find(c.button), find(kNotice), cmd("prefs"), cmd("ads", {{"rewarded", "refuse"}}),
              tap(c.button), find(kNotice), advance(1.0), cmd("prefs"), cmd("state"), find(c.button),
              advance(3.0), find(kNotice)})
            play.push_back(j);
        const std::vector<Json> a = s.runOnBoard(play);
        ASSERT_TRUE(shown(a[at])) << "the offer is there: " << a[at].dump();
        EXPECT_FALSE(shown(a[at + 1])) << "no notice before the press";
        ASSERT_EQ(a[at + 4]["ok"], true) << a[at + 4].dump();
        EXPECT_TRUE(shown(a[at + 5])) << "the notice answers the press";
        EXPECT_EQ(field(firstNode(a[at + 5]), "text"), "No video available right now. Try again later.");
        EXPECT_EQ(owned(a[at + 7]), owned(a[at + 2])) << "nothing paid, nothing moved on";
        EXPECT_TRUE(panelOpen(a[at + 8], c.panel));
        EXPECT_EQ(field(firstNode(a[at + 9]), "interactable"), true) << "the button can be tried again";
        EXPECT_FALSE(shown(a[at + 11])) << "the notice goes by itself";
    }
}

// An interstitial that does not come stays silent: declining the reward goes on as before.
TEST(AdNoticeE2E, AnInterstitialStaysSilent) {
    GameClient s("ad_notice_full");
    std::vector<Json> prep = overrides(2);
    prep.push_back(setInt("LevelIndex", 4));
    prep.push_back(setInt("AdFilter_First__fl_abandon_double", 2));  // past the warm-up: asked for
    s.runOnBoard(prep);
    const std::vector<Json> a =
        s.runOnBoard({cells(solution(4)), waitPanel("SettlementPanel60", 10), advance(4.0),
                      cmd("ads", {{"rewarded", "refuse"}}), cmd("native", {{"since", 0}}),
                      tap("**/SettlementPanel60/@noThanksBtn"), find(kNotice), advance(0.5), find(kNotice),
                      cmd("native", {{"since", 0}})});
    ASSERT_EQ(a.size(), 10u);
    ASSERT_EQ(a[1]["met"], true);
    ASSERT_EQ(a[5]["ok"], true) << a[5].dump();
    const std::string full = adPosition("fullAds", "abandonDouble");
    EXPECT_EQ(nativeCalls(a[9], "Load2ShowAd", full) - nativeCalls(a[4], "Load2ShowAd", full), 1)
        << "the interstitial was asked for";
    EXPECT_FALSE(shown(a[6]));
    EXPECT_FALSE(shown(a[8]));
}

}  // namespace
