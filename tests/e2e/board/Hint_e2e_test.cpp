// The hint played through the driver: the rewarded ad first, then the path cut back to the start
// block and the stored solution drawn as faint pieces, half of it or all of it.

#include <algorithm>
#include <set>
#include <utility>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

const std::string kTip = "**/TitlePanel60/@tipBtn";
const std::string kHintAd = "22";  // the employProp position of the shipped ad configuration
const std::vector<std::string> kEconomyOff{"--ab", "game_gold_switch=0", "--ab", "lucky_gold_switch=0"};

using Edge = std::pair<int, int>;

Edge edge(int a, int b) {
    return {std::min(a, b), std::max(a, b)};
}

// The joins of the first `moves` moves of a path.
std::set<Edge> edgesOf(const std::vector<int>& path, std::size_t moves = SIZE_MAX) {
    std::set<Edge> e;
    for (std::size_t i = 1; i < path.size() && i <= moves; ++i) e.insert(edge(path[i - 1], path[i]));
    return e;
}

// The joins of the hint pieces of a "state" answer; every piece joins two cells once.
std::set<Edge> tipEdges(const Json& state) {
    std::set<Edge> e;
    for (const auto& p : field(state, "tipLines")) e.insert(edge(p[0].get<int>(), p[1].get<int>()));
    EXPECT_EQ(e.size(), field(state, "tipLines").size()) << state.dump();
    return e;
}

// The number of the first native call numbered `since` or later of `method` whose first
// arguments are `args`, or -1.
long firstCall(const Json& native, long since, const std::string& method,
               const std::vector<std::string>& args) {
    for (const auto& c : field(native, "calls")) {
        const Json a = field(c, "args");
        if (c["n"].get<long>() < since || c["method"] != method || !a.is_array() || a.size() < args.size())
            continue;
        if (std::equal(args.begin(), args.end(), a.begin())) return c["n"].get<long>();
    }
    return -1;
}

// One hint press and what it showed.
std::vector<Json> press() {
    return {cmd("native", {{"since", 0}}), tap(kTip), cmd("state"), cmd("native", {{"since", 0}}),
            cmd("log", {{"since", 0}})};
}

// On each level: draw part of the stored solution, press the hint until the button goes. The
// first press gives half of the solution while less than a third is drawn, else all of it; the
// ad is requested before anything is drawn; every press cuts the path back to the start; the
// pieces of all presses are exactly the stored solution.
TEST(HintE2E, HintsShowTheStoredSolutionOnSampledLevels) {
    std::vector<int> levels;
    for (int l = 1; l <= 20; ++l) levels.push_back(l);
    for (int l = 311; l <= 650; l += 17) levels.push_back(l);
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::vector<int> sol = solution(level);
        ASSERT_GE(sol.size(), 3u);
        const int n = static_cast<int>(sol.size()) - 1;
        // Alternately a short and a long partial path: both the half and the whole hint.
        const std::size_t drawn = level % 2 ? 2 : std::min<std::size_t>(sol.size() - 1, sol.size() / 2 + 1);
        const bool half = n >= 3 * static_cast<int>(drawn);
        const std::vector<int> partial(sol.begin(), sol.begin() + static_cast<std::ptrdiff_t>(drawn));

        GameClient s("hint_" + std::to_string(level));
        s.args = kEconomyOff;
        std::vector<Json> c{setInt("LevelIndex", level)};
        std::vector<Json> run{find(kTip), cells(partial), find(kTip), cmd("state")};
        for (int p = 0; p < (half ? 2 : 1); ++p)
            for (Json& j : press()) run.push_back(std::move(j));
        run.push_back(find(kTip));
        run.push_back(tap(kTip));  // a hidden button takes no press
        run.push_back(cmd("state"));
        ASSERT_TRUE(s.start());
        ASSERT_EQ(s.send(c)[0]["ok"], true);
        ASSERT_TRUE(s.toBoard());
        const std::vector<Json> a = s.send(run);
        ASSERT_EQ(s.quit(), 0);

        EXPECT_FALSE(shown(a[0])) << "no hint before the board is touched";
        EXPECT_TRUE(shown(a[2])) << a[2].dump();
        ASSERT_EQ(a[3]["levelIndex"], level);
        EXPECT_EQ(a[3]["path"], Json(partial));
        EXPECT_EQ(a[3]["tipLines"], Json::array());
        std::size_t at = 4;
        std::set<Edge> all;
        for (int p = 0; p < (half ? 2 : 1); ++p, at += press().size()) {
            SCOPED_TRACE("press " + std::to_string(p + 1));
            const Json &before = a[at], &state = a[at + 2], &native = a[at + 3];
            ASSERT_EQ(a[at + 1]["ok"], true) << a[at + 1].dump();
            const long since = field(before, "next").get<long>();
            const long asked = firstCall(native, since, "Load2ShowRewardAd", {kHintAd});
            EXPECT_GE(asked, since) << "the rewarded ad is requested";
            const std::string props =
                "eb_key1," + std::to_string(p + 1) + "#eb_key2," + std::to_string(level) + "#";
            EXPECT_GT(firstCall(native, since, "Track", {"512", "use_props", props}), asked)
                << "tracked after the ad paid";
            EXPECT_EQ(state["path"], Json::array({sol[0]})) << "cut back to the start block";
            EXPECT_TRUE(logHas(a[at + 4], "选中：1"));
            all = tipEdges(state);
            if (half && p == 0) {
                EXPECT_EQ(state["tipType"], "Half");
                EXPECT_EQ(all, edgesOf(sol, static_cast<std::size_t>(n - n / 2)))
                    << "the first moves, the extra one in front";
            } else {
                EXPECT_EQ(state["tipType"], "All");
            }
        }
        EXPECT_EQ(all, edgesOf(sol)) << "the pieces are the stored solution";
        EXPECT_FALSE(shown(a[at])) << "no hint after the whole solution";
        EXPECT_EQ(a[at + 1]["ok"], false);
        EXPECT_EQ(a[at + 2]["tipLines"].size(), static_cast<std::size_t>(n));
    }
}

// The offer is reported shown once it is in sight, again after a half hint, never while hidden;
// a failed ad changes nothing.
TEST(HintE2E, OfferReportsFailedAdsAndTheNextLevel) {
    GameClient s("hint_offer");
    s.args = kEconomyOff;
    const std::vector<int> sol = solution(7);  // n = 9
    ASSERT_EQ(sol.size(), 10u);
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.send(setInt("LevelIndex", 7))["ok"], true);
    ASSERT_TRUE(s.toBoard());
    const auto shows = [&s] {
        return nativeCalls(s.send(cmd("native", {{"since", 0}})), "AdPageShow", kHintAd);
    };
    EXPECT_EQ(shows(), 0) << "hidden: not reported";
    s.send(cells({sol[0], sol[1]}));
    s.send(cells({sol[1], sol[2], sol[1]}));  // more touches of the board
    EXPECT_EQ(shows(), 1) << "reported once when it came into sight";

    // A refused ad: nothing drawn, nothing cut, nothing tracked.
    ASSERT_EQ(s.send(cmd("ads", {{"rewarded", "refuse"}}))["rewarded"], "refuse");
    const Json refusedFrom = s.send(cmd("native", {{"since", 0}}));
    ASSERT_EQ(s.send(tap(kTip))["ok"], true);
    Json st = s.send(cmd("state"));
    const Json refused = s.send(cmd("native", {{"since", field(refusedFrom, "next")}}));
    const Json notice = s.send(find("**/AdNotice60/Label"));
    EXPECT_TRUE(shown(notice)) << "the player is told why nothing happened";
    EXPECT_EQ(field(firstNode(notice), "text"), "No video available right now. Try again later.");
    EXPECT_EQ(nativeCalls(refused, "Load2ShowRewardAd", kHintAd), 1);
    EXPECT_EQ(firstCall(refused, 0, "Track", {"512", "use_props"}), -1);
    EXPECT_EQ(st["tipType"], "None");
    EXPECT_EQ(st["tipLines"], Json::array());
    EXPECT_EQ(st["path"], Json::array({sol[0], sol[1]}));
    EXPECT_EQ(s.send(cmd("ads", {{"rewarded", "pay"}}))["rewarded"], "pay");

    // 9 >= 3 x 2: the front five steps, and the offer is reported again.
    s.send(tap(kTip));
    st = s.send(cmd("state"));
    EXPECT_EQ(st["tipType"], "Half");
    EXPECT_EQ(st["tipLines"].size(), 5u);
    EXPECT_EQ(shows(), 2);
    EXPECT_EQ(pref(s.send(cmd("prefs")), "TipCount"), -1);
    // The player's path is drawn again over the hint; the second hint cuts it and shows the rest.
    s.send(cells({sol[0], sol[1], sol[2]}));
    s.send(tap(kTip));
    st = s.send(cmd("state"));
    EXPECT_EQ(st["tipType"], "All");
    EXPECT_EQ(st["path"], Json::array({sol[0]}));
    EXPECT_EQ(tipEdges(st), edgesOf(sol));
    EXPECT_FALSE(shown(s.send(find(kTip))));
    EXPECT_TRUE(shown(s.send(find("**/TitlePanel60/@tipDone")))) << "a word in the button's place";
    s.send(cells({sol[0], sol[1]}));
    EXPECT_EQ(shows(), 2) << "hidden after the whole solution: not reported";
    EXPECT_EQ(pref(s.send(cmd("prefs")), "TipCount"), -2);

    EXPECT_EQ(s.quit(), 0);
}

// Solved over the whole hint, the next level starts without hint pieces and offers the hint again.
TEST(HintE2E, TheButtonIsBackWithTheNextLevel) {
    GameClient s("hint_next");
    s.args = kEconomyOff;
    const std::vector<int> sol = solution(1), next = solution(2);
    std::vector<Json> c{cells({sol[0], sol[1]}),
                        tap(kTip),
                        cmd("state"),
                        find(kTip),
                        cells(sol),
                        waitPanel("NoRewardSettlementPanel60", 10),
                        advance(2.0),
                        tap("**/NoRewardSettlementPanel60/@getBtn"),
                        waitGone("**/NoRewardSettlementPanel60", 3),
                        waitUntil({{"node", "**/BlockParent/*"}}, 5),
                        advance(1.0),
                        find(kTip),
                        cells({next[0], next[1]}),
                        cmd("state"),
                        find(kTip),
                        cmd("native", {{"since", 0}}),
                        find("**/TitlePanel60/@tipDone")};
    const auto a = s.runOnBoard(c);
    EXPECT_EQ(a[2]["tipType"], "All");
    EXPECT_FALSE(shown(a[3]));
    EXPECT_EQ(a[5]["met"], true);
    EXPECT_EQ(a[8]["met"], true);
    EXPECT_FALSE(shown(a[11])) << "not before the board is touched";
    EXPECT_EQ(a[13]["levelIndex"], 2);
    EXPECT_EQ(a[13]["tipType"], "None");
    EXPECT_EQ(a[13]["tipLines"], Json::array()) << "the pieces went back to the pool";
    EXPECT_TRUE(shown(a[14]));
    EXPECT_EQ(nativeCalls(a[15], "AdPageShow", kHintAd), 2) << "once per level it came into sight";
    EXPECT_FALSE(shown(a[16])) << "the word that the whole path is shown goes with its level";
}

// Pictures of a half and a whole hint on a full 6 x 6 board, part of the path drawn over them.
TEST(HintE2E, Screenshots) {
    GameClient s("hint_shots");
    s.args = kEconomyOff;
    const std::vector<int> sol = solution(200);
    ASSERT_TRUE(s.start());
    ASSERT_EQ(s.send(setInt("LevelIndex", 200))["ok"], true);
    ASSERT_TRUE(s.toBoard());
    const std::vector<int> start3(sol.begin(), sol.begin() + 3);
    s.send(cells({sol[0], sol[1]}));
    s.send(tap(kTip));
    s.send(cells(start3));
    s.send(advance(0.5));
    EXPECT_EQ(s.send(cmd("screenshot", {{"file", s.screenshot("hint-half.png")}}))["width"], 750);
    s.send(tap(kTip));
    s.send(cells(start3));
    s.send(advance(0.5));
    EXPECT_EQ(s.send(cmd("screenshot", {{"file", s.screenshot("hint-all.png")}}))["width"], 750);
    EXPECT_EQ(s.send(cmd("state"))["tipType"], "All");
    EXPECT_EQ(s.quit(), 0);
}

}  // namespace
