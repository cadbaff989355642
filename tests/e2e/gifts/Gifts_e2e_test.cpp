// The floating gift in a running game: on which levels it comes, how it drifts and leaves by
// itself, and the gift screen it opens (free twice, then behind an ad or declined), which pays
// exactly the amount it shows, keeps it through a kill and gives the board back.

#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

const char* const kIcon = "**/TitlePanel60/**/Balances/Gift";

// A player past the welcome gift, ready to start again on `level`.
void pastFirstRun(GameClient& c) {
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(c.toBoard());
    c.send(std::vector<Json>{setInt("FirstGreenGift", 1), setInt("LevelIndex", 2)});
    ASSERT_EQ(c.quit(), 0);
}

float left(const Json& findAnswer) {
    const Json n = firstNode(findAnswer);
    return n.is_object() ? n["rect"][0].get<float>() : -1.f;
}

float top(const Json& findAnswer) {
    const Json n = firstNode(findAnswer);
    return n.is_object() ? n["rect"][1].get<float>() : -1.f;
}

float bottom(const Json& findAnswer) {
    const Json n = firstNode(findAnswer);
    return n.is_object() ? n["rect"][1].get<float>() + n["rect"][3].get<float>() : -1.f;
}

// The amount of a label such as "+600".
float amount(const Json& findAnswer) {
    const std::string t = firstNode(findAnswer).value("text", "");
    return t.size() > 1 && t[0] == '+' ? std::stof(t.substr(1)) : -1.f;
}

TEST(GiftsE2E, TheIconComesOnTheLevelsTheRulePicksDriftsAndLeavesAfterTwelveSeconds) {
    GameClient c("gift_icon");
    pastFirstRun(c);
    struct Row {
        const char* what;
        int level, appearIndex, giftShows;
        float balance;
        bool shown;
        int appearAfter;
    };
    const Row rows[] = {
        {"the level the next gift is due on", 2, 2, 0, 8000, true, 8},
        {"level 3 before any gift screen", 3, 8, 0, 8000, true, 8},
        {"level 4 after a gift screen", 4, 8, 1, 8000, false, 8},
        {"a level no gift is due on", 5, 8, 1, 8000, false, 8},
        {"the next due level", 8, 8, 1, 8000, true, 14},
        {"level 3 with nothing left below the ceiling to give", 3, 14, 0, 10000, false, 14},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(c.start());
        std::vector<Json> cmds{setInt("LevelIndex", r.level), setInt("AppearIndex", r.appearIndex),
                               setInt("GiftShowTimer", r.giftShows), setFloat("MoneyCount", r.balance),
                               waitNode("**/BlockParent/*", 30)};
        auto add = [&cmds](Json j) {
            cmds.push_back(std::move(j));
            return cmds.size() - 1;
        };
        std::size_t came = 0, first = 0, later = 0, before = 0, after = 0, balance = 0;
        if (r.shown) {
            came = add(waitNode(kIcon, 5));
            balance = add(find("**/TitlePanel60/@moneyBtn"));
            first = add(find(kIcon));
            add(advance(4));
            later = add(find(kIcon));
            if (r.level == 2) add(cmd("screenshot", {{"file", c.screenshot("gift-icon.png")}}));
            add(advance(7.5));
            before = add(find(kIcon));
            add(advance(1));
        } else {
            add(advance(3));
        }
        after = add(find(kIcon));
        const std::size_t prefs = add(cmd("prefs"));
        const std::vector<Json> a = c.send(cmds);
        EXPECT_EQ(c.quit(), 0);
        EXPECT_EQ(pref(a[prefs], "AppearIndex"), r.appearAfter);
        EXPECT_FALSE(shown(a[after])) << (r.shown ? "gone after 12.5 s untouched" : "no gift on this level");
        if (!r.shown) continue;
        EXPECT_EQ(a[came]["met"], true) << "the icon comes once the board has slid in";
        EXPECT_NE(left(a[first]), left(a[later])) << "it drifts sideways";
        for (std::size_t at : {first, later, before})
            EXPECT_GE(top(a[at]), bottom(a[balance]))
                << "it flies below the balances, clear of the level title";
        EXPECT_TRUE(shown(a[before])) << "still there after 11.5 s";
        EXPECT_EQ(pref(a[prefs], "GiftShowTimer"), r.giftShows) << "an ignored gift is no gift screen";
    }
}

TEST(GiftsE2E, FreeTwiceThenBehindAnAdPaysWhatItShowsKeepsItThroughAKillAndGivesTheBoardBack) {
    GameClient c("gift_screen");
    pastFirstRun(c);
    enum class Take { Free, Ad, Decline };
    struct Row {
        const char* what;
        bool free;  // the free button alone, no close button
        Take take;
        bool kill;          // killed right after taking it
        bool refusedFirst;  // an ad refused before the one that pays
        const char* shot;
    };
    const Row rows[] = {
        {"gift 1", true, Take::Free, false, false, "gift-free.png"},
        {"gift 2, killed as its bills fly", true, Take::Free, true, false, nullptr},
        {"gift 3, declined", false, Take::Decline, false, false, "gift-ad.png"},
        {"gift 4, after a refused ad and a watched one", false, Take::Ad, false, true, nullptr},
    };
    const std::vector<int> path = solution(2);
    int n = 0, freeTaken = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ++n;
        ASSERT_TRUE(c.start());
        std::vector<Json> cmds{setInt("AppearIndex", 2),
                               waitNode(kIcon, 30),
                               advance(1),
                               tap(kIcon),
                               waitPanel("GiftPanel60", 3),
                               advance(3),
                               cmd("state"),
                               find("**/GiftPanel60/@getBtn[0]"),
                               find("**/GiftPanel60/@getBtn[1]"),
                               find("**/GiftPanel60/@closeBtn"),
                               find("**/GiftPanel60/@diamondText"),
                               cmd("prefs")};
        if (r.shot) cmds.push_back(cmd("screenshot", {{"file", c.screenshot(r.shot)}}));
        const std::vector<Json> open = c.send(cmds);
        ASSERT_EQ(open[4]["met"], true);
        EXPECT_EQ(open[6]["isStart"], false) << "the board waits while the gift screen is open";
        EXPECT_EQ(shown(open[7]), !r.free) << "the ad button";
        EXPECT_EQ(shown(open[8]), r.free) << "the free button";
        EXPECT_EQ(shown(open[9]), !r.free) << "the close button";
        const float shownAmount = amount(open[10]), before = money(open[11]);
        EXPECT_GT(shownAmount, 0.f);
        EXPECT_EQ(pref(open[11], "GiftShowTimer"), n) << "every gift screen counts";

        const char* button = r.take == Take::Free ? "**/GiftPanel60/@getBtn[1]"
                             : r.take == Take::Ad ? "**/GiftPanel60/@getBtn[0]"
                                                  : "**/GiftPanel60/@closeBtn";
        const float paid = r.take == Take::Decline ? 0.f : shownAmount;
        if (r.take == Take::Free) ++freeTaken;
        if (r.refusedFirst) {
            const std::vector<Json> refused = c.send(std::vector<Json>{
                cmd("ads", {{"rewarded", "refuse"}}), tap(button), advance(1), cmd("prefs"),
                find("**/GiftPanel60/@closeBtn"), cmd("ads", {{"rewarded", "pay"}}), find("**/AdNotice60")});
            EXPECT_FLOAT_EQ(money(refused[3]), before) << "a refused ad pays nothing";
            EXPECT_TRUE(shown(refused[4])) << "and leaves the screen open";
            EXPECT_TRUE(shown(refused[6])) << "with a word that there is no video";
        }
        if (r.kill) {
            c.send(std::vector<Json>{tap(button), advance(0.2)});
            ASSERT_TRUE(c.kill9());
            ASSERT_TRUE(c.start());
            const Json after = c.send(cmd("prefs"));
            EXPECT_FLOAT_EQ(money(after), before + paid) << "the gift survives the kill";
            EXPECT_EQ(pref(after, "FreeTimer"), freeTaken);
            ASSERT_EQ(c.quit(), 0);
            continue;
        }
        const std::vector<Json> done =
            c.send(std::vector<Json>{tap(button), waitGone("**/GiftPanel60", 6), cmd("prefs"), cmd("state"),
                                     cells({path[0], path[1]}), cmd("state"), cmd("native", {{"since", 0}})});
        EXPECT_EQ(done[1]["met"], true);
        EXPECT_FLOAT_EQ(money(done[2]), before + paid) << "exactly the amount shown";
        EXPECT_EQ(pref(done[2], "FreeTimer"), freeTaken) << "only the free button counts a free gift";
        EXPECT_EQ(done[3]["isStart"], true);
        EXPECT_EQ(done[5]["path"], (Json{path[0], path[1]})) << "the board takes the path again";
        const std::string event = "gift0" + std::to_string(n) + (r.take == Take::Decline ? "_no" : "_yes");
        EXPECT_NE(done[6].dump().find(event), std::string::npos) << event;
        EXPECT_EQ(c.quit(), 0);
    }
}

}  // namespace
