// Levels played one after another on a fresh install, the way a player goes through them: every
// level ends in the next one, whichever screens come between. Treasure boxes every third level,
// with what the collect-all screen shows matching what the balances and skin pieces gained; the
// interstitial for leaving after the free box only; a rewarded ad for every further box; the
// rating prompt after levels 2, 5 and 10 until the player has rated, never instead of a box.

#include <numeric>
#include <string>
#include <vector>

#include "common/crypto/PrivateFileCodec.h"
#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// How long this chain waits for a screen to open.
constexpr double kPanelWait = 15;

Json waitLevel(int level) {
    return waitPref("LevelIndex", level, 30);
}

float prefFloat(const Json& prefs, const char* key) {
    const Json v = pref(prefs, key);
    return v.is_null() ? 0.f : v.get<float>();
}

// A driver script whose answers are read back by the index each command got.
struct Script {
    std::vector<Json> cmds;
    std::size_t add(Json c) {
        cmds.push_back(std::move(c));
        return cmds.size() - 1;
    }
    void addAll(std::initializer_list<Json> cs) {
        for (const Json& c : cs) cmds.push_back(c);
    }
};

// What one collect-all screen showed and what the balances did around it.
struct BoxSeen {
    std::size_t before, opened, slots[5], collected;
};

class LevelChain {
public:
    explicit LevelChain(Script& s) : s_(s) {}

    // Solves `level` on its board and takes the settlement: without an ad on the first levels,
    // with the rewarded doubling later.
    void solveAndSettle(int level) {
        if (level > 1) s_.add(waitLevel(level));
        s_.add(advance(2.0));
        solved.push_back(s_.add(cells(solution(level))));
        settlement.push_back(s_.add(waitPanel("SettlementPanel60", kPanelWait)));
        s_.add(advance(3.0));
        s_.add(tap(level < 4 ? "**/SettlementPanel60/@doubleNoADBtn" : "**/SettlementPanel60/@doubleBtn"));
    }
    // Opens box `index` of the open box screen and collects its collect-all screen.
    BoxSeen openBox(int index, const std::string& screenshot = "") {
        BoxSeen b{};
        b.before = s_.add(cmd("prefs"));
        s_.add(tap("**/BoxPanel60/@openBtn[" + std::to_string(index) + "]"));
        s_.add(waitPanel("GetAllPanel60", 5));
        b.opened = s_.add(cmd("prefs"));
        s_.add(advance(3.2));  // the prizes have flown into place
        if (!screenshot.empty()) s_.add(cmd("screenshot", {{"file", screenshot}}));
        const char* parts[5] = {"@flyTra[0]/Amount", "@flyTra[1]/Amount", "@flyTra[2]/Count",
                                "@flyTra[3]/Count", "@flyTra[4]/Count"};
        for (int i = 0; i < 5; ++i) b.slots[i] = s_.add(find(std::string("**/GetAllPanel60/") + parts[i]));
        s_.add(tap("**/GetAllPanel60/@closeBtn"));
        s_.add(waitGone("**/GetAllPanel60", 10));
        b.collected = s_.add(cmd("prefs"));
        return b;
    }

    std::vector<std::size_t> solved, settlement;

private:
    Script& s_;
};

// The number a slot label shows, or 0 for a slot the set does not hold.
float shownValue(const Json& find) {
    if (find["ok"] != true || find["nodes"].empty() || find["nodes"][0]["visible"] != true) return 0;
    std::string t = find["nodes"][0]["text"].get<std::string>();
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    return std::stof(t);
}

float piecesOnDisk(const std::filesystem::path& data, std::vector<float>* perSkin = nullptr) {
    const std::string text = op::PrivateFileCodec::Decode(op::PrivateFileCodec::ReadAll(data / "Skin.json"));
    const Json j = Json::parse(text);
    std::vector<float> v = j["mlPiecesSkin"].get<std::vector<float>>();
    if (perSkin) *perSkin = v;
    return std::accumulate(v.begin(), v.end(), 0.f);
}

// Checks one collect-all screen: the box paid exactly the shown points and dollars before the
// screen opened, and collecting paid nothing more. Returns the pieces the cards showed.
float checkBox(const std::vector<Json>& a, const BoxSeen& b, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a[b.opened]["ok"], true);
    const float points = shownValue(a[b.slots[0]]), dollars = shownValue(a[b.slots[1]]);
    EXPECT_GT(points + dollars, 0.f) << "a box always brings something";
    EXPECT_FLOAT_EQ(prefFloat(a[b.opened], "AmazonCount") - prefFloat(a[b.before], "AmazonCount"), points);
    // The balance is a float: the box added the shown amount in float arithmetic, nothing else.
    EXPECT_EQ(prefFloat(a[b.opened], "MoneyCount"), prefFloat(a[b.before], "MoneyCount") + dollars);
    EXPECT_EQ(prefFloat(a[b.collected], "AmazonCount"), prefFloat(a[b.opened], "AmazonCount"));
    EXPECT_EQ(prefFloat(a[b.collected], "MoneyCount"), prefFloat(a[b.opened], "MoneyCount"));
    float pieces = 0;
    for (int i = 2; i < 5; ++i) pieces += shownValue(a[b.slots[i]]);
    return pieces;
}

TEST(LevelChainE2E, TenLevelsInARowWithBoxesAndTheRatingPrompt) {
    GameClient s("level_chain");
    Script sc;
    LevelChain chain(sc);
    std::vector<std::size_t> nextLevelMet;
    std::vector<BoxSeen> boxes;
    std::size_t ratingAt2 = 0, ratingAt5 = 0, boxAt3 = 0, boxAt6 = 0, boxAt9 = 0;
    std::size_t log3 = 0, log3End = 0, native6 = 0, native6Mid = 0, log6 = 0, log6End = 0, native9 = 0,
                native9End = 0;

    for (int level = 1; level <= 10; ++level) {
        chain.solveAndSettle(level);
        if (level == 2) {
            ratingAt2 = sc.add(waitPanel("FiveStarPanel60", kPanelWait));
            sc.addAll({advance(3.5), tap("**/FiveStarPanel60/@closeBtn")});  // not now: still unrated
        } else if (level == 5) {
            ratingAt5 = sc.add(waitPanel("FiveStarPanel60", kPanelWait));
            sc.addAll({advance(1.5), tap("**/FiveStarPanel60/@stars[4]"), advance(0.5),
                       tap("**/FiveStarPanel60/@evaluateBtn")});
        } else if (level == 3) {
            boxAt3 = sc.add(waitPanel("BoxPanel60", kPanelWait));
            sc.add(advance(1.5));
            boxes.push_back(chain.openBox(0, s.screenshot("collect-all.png")));
            log3 = sc.add(cmd("log", {{"since", 0}}));
            sc.add(tap("**/BoxPanel60/@closeBtn"));
            sc.add(waitLevel(4));
            log3End = sc.add(cmd("log", {{"since", 0}}));
        } else if (level == 6) {
            boxAt6 = sc.add(waitPanel("BoxPanel60", kPanelWait));
            sc.add(advance(1.5));
            boxes.push_back(chain.openBox(0));
            native6 = sc.add(cmd("native", {{"since", 0}}));
            boxes.push_back(chain.openBox(1));  // behind a rewarded ad
            native6Mid = sc.add(cmd("native", {{"since", 0}}));
            log6 = sc.add(cmd("log", {{"since", 0}}));
            sc.add(tap("**/BoxPanel60/@closeBtn"));
            sc.add(waitLevel(7));
            log6End = sc.add(cmd("log", {{"since", 0}}));
        } else if (level == 9) {
            boxAt9 = sc.add(waitPanel("BoxPanel60", kPanelWait));
            sc.add(advance(1.5));
            boxes.push_back(chain.openBox(0));
            native9 = sc.add(cmd("native", {{"since", 0}}));
            sc.add(tap("**/BoxPanel60/@closeBtn"));
            sc.add(waitLevel(10));
            native9End = sc.add(cmd("native", {{"since", 0}}));
        }
        nextLevelMet.push_back(sc.add(waitLevel(level + 1)));
    }
    const std::size_t board = sc.add(waitNode("**/BlockParent/*", 10));
    const std::size_t state = sc.add(cmd("state"));
    const std::size_t prefs = sc.add(cmd("prefs"));

    const std::vector<Json> a = s.runOnBoard(sc.cmds);
    ASSERT_EQ(a.size(), sc.cmds.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i]["ok"], true) << "command " << i << ": " << a[i].dump();

    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        const auto l = static_cast<std::size_t>(level - 1);
        EXPECT_EQ(a[chain.solved[l]]["hit"].size(), solution(level).size());
        EXPECT_EQ(a[chain.settlement[l]]["met"], true) << "the settlement opened";
        EXPECT_EQ(a[nextLevelMet[l]]["met"], true) << "play went on to the next level";
    }
    for (std::size_t i : {ratingAt2, ratingAt5})
        EXPECT_EQ(a[i]["met"], true) << "rating prompt at command " << i;
    for (std::size_t i : {boxAt3, boxAt6, boxAt9})
        EXPECT_EQ(a[i]["met"], true) << "box screen at command " << i;
    // Two prompts (levels 2 and 5; at 10 the player has rated) and three box screens, so none
    // opened anywhere else, and the prompt never took a box level's place.
    EXPECT_EQ(pref(a[prefs], "ShowFiveStarTimer"), 2);
    EXPECT_EQ(pref(a[prefs], "IsScore"), 1);
    EXPECT_EQ(pref(a[prefs], "GetTreasureBoxTimer"), 3);
    EXPECT_EQ(a[board]["met"], true);
    EXPECT_EQ(a[state]["levelIndex"], 11);
    EXPECT_FALSE(panelOpen(a[state], "FiveStarPanel60"));
    EXPECT_FALSE(panelOpen(a[state], "BoxPanel60"));

    // Leaving after the free box asks for the interstitial (the first chance is the one its
    // filter holds back; the next one reaches the native layer); after a paid box it does not.
    const auto asked = [](const Json& log) { return logHas(log, "SDK>>>>播放激励广告:fl_abandon_box"); };
    EXPECT_FALSE(asked(a[log3]));
    EXPECT_TRUE(asked(a[log3End]));
    EXPECT_EQ(nativeCalls(a[native6Mid], "Load2ShowRewardAd", "21") -
                  nativeCalls(a[native6], "Load2ShowRewardAd", "21"),
              1)
        << "the second box asked for a rewarded ad";
    const auto askedSince = [](const Json& before, const Json& after) {
        int n = 0;
        for (const auto& l : after["lines"])
            if (l["n"].get<std::uint64_t>() >= before["next"].get<std::uint64_t>() &&
                l["text"].get<std::string>().find("SDK>>>>播放激励广告:fl_abandon_box") != std::string::npos)
                ++n;
        return n;
    };
    EXPECT_EQ(askedSince(a[log6], a[log6End]), 0) << "no interstitial after two boxes";
    EXPECT_EQ(nativeCalls(a[native9End], "Load2ShowAd", "11") - nativeCalls(a[native9], "Load2ShowAd", "11"),
              1)
        << "leaving after the free box at level 9 showed the interstitial";

    float pieces = 0;
    const char* names[] = {"level 3 box", "level 6 free box", "level 6 second box", "level 9 box"};
    ASSERT_EQ(boxes.size(), 4u);
    for (std::size_t i = 0; i < boxes.size(); ++i) pieces += checkBox(a, boxes[i], names[i]);
    std::vector<float> perSkin;
    EXPECT_NEAR(piecesOnDisk(s.root() / "data", &perSkin), pieces, 1e-3f)
        << "Skin.json holds what the cards showed";
    for (float p : perSkin) EXPECT_GE(p, 0.f);
}

// With boxes every fifth level the box takes the rating prompt's place at level 5; opening all
// four boxes closes the box screen by itself and play goes on.
TEST(LevelChainE2E, ABoxLevelSkipsTheRatingAndFourBoxesCloseTheBoxScreen) {
    GameClient s("level_chain_box5");
    Script sc;
    LevelChain chain(sc);
    sc.addAll({setInt("BoxIntervalSwitch", 1), setInt("BoxIntervalIndex", 5)});
    std::size_t ratingAt2 = 0, boxAt5 = 0, native5 = 0, native5End = 0;
    std::vector<BoxSeen> boxes;
    for (int level = 1; level <= 5; ++level) {
        chain.solveAndSettle(level);
        if (level == 2) {
            ratingAt2 = sc.add(waitPanel("FiveStarPanel60", kPanelWait));
            sc.addAll({advance(3.5), tap("**/FiveStarPanel60/@closeBtn")});
        }
    }
    boxAt5 = sc.add(waitPanel("BoxPanel60", kPanelWait));
    sc.add(advance(1.5));
    native5 = sc.add(cmd("native", {{"since", 0}}));
    boxes.reserve(4);
    for (int box = 0; box < 4; ++box) boxes.push_back(chain.openBox(box));
    const std::size_t next = sc.add(waitLevel(6));
    sc.add(advance(1.0));
    native5End = sc.add(cmd("native", {{"since", 0}}));
    const std::size_t state = sc.add(cmd("state"));
    const std::size_t prefs = sc.add(cmd("prefs"));

    const std::vector<Json> a = s.runOnBoard(sc.cmds);
    ASSERT_EQ(a.size(), sc.cmds.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i]["ok"], true) << "command " << i << ": " << a[i].dump();
    EXPECT_EQ(a[ratingAt2]["met"], true);
    EXPECT_EQ(a[boxAt5]["met"], true);
    EXPECT_EQ(a[next]["met"], true) << "the box screen closed itself after the fourth box";
    EXPECT_FALSE(panelOpen(a[state], "BoxPanel60"));
    EXPECT_EQ(pref(a[prefs], "ShowFiveStarTimer"), 1) << "no rating prompt at the box level";
    EXPECT_NE(pref(a[prefs], "IsScore"), 1);
    EXPECT_EQ(nativeCalls(a[native5End], "Load2ShowRewardAd", "21") -
                  nativeCalls(a[native5], "Load2ShowRewardAd", "21"),
              3);
    EXPECT_EQ(nativeCalls(a[native5End], "Load2ShowAd", "11"), 0) << "no interstitial after four boxes";
    for (const BoxSeen& b : boxes) checkBox(a, b, "box at level 5");
}

}  // namespace
