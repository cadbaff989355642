// The board played through the automation driver, as a player's finger would.

#include <fstream>
#include <iterator>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// Start 2, stored solution 2 -> 8 -> 7 -> 13.
const char* kLevel1 =
    R"({"level":1,"col":6,"row":6,"destIndex":13,"blockIndex":[7,8,2],"xOffset":1.5,"yOffset":1.5})";

std::string shippedLevel(int n) {
    std::ifstream in(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map" /
                     ("level" + std::to_string(n) + ".json"));
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BoardE2E, SolvingTheFirstLevel) {
    GameClient s("solve", {{1, kLevel1}, {2, shippedLevel(200)}});
    auto a = s.runOnBoard({
        cmd("state"),
        cells({2, 8, 7, 13}),
        advance(0.25),
        find("**/BlockParent/13/Face"),
        cmd("state"),
        cmd("prefs"),
        advance(1.5),
        find("**/BlockParent/13/Face"),
        cmd("log", {{"since", 0}}),
    });
    EXPECT_EQ(a[0]["path"], Json::array({2}));
    EXPECT_EQ(a[0]["isStart"], true);
    EXPECT_EQ(a[0]["level"]["blockIndex"], Json::array({7, 8, 2}));
    EXPECT_EQ(a[1]["ok"], true) << a[1].dump();
    EXPECT_EQ(a[1]["hit"].size(), 4u);
    EXPECT_EQ(a[4]["path"], Json::array({2, 8, 7, 13}));
    EXPECT_EQ(a[4]["isStart"], false);
    EXPECT_EQ(a[4]["panelType"], "Game");
    EXPECT_EQ(a[5]["prefs"]["Stage"]["value"], 1);
    // The last block spins: its bounds grow while it is turned, and come back.
    const double spinning = a[3]["nodes"][0]["rect"][2].get<double>();
    const double still = a[7]["nodes"][0]["rect"][2].get<double>();
    EXPECT_GT(spinning, still + 1);
    const Json& log = a[8];
    EXPECT_TRUE(logHas(log, "音效：win"));
    // The reaction screen plays over the solved board.
    EXPECT_TRUE(panelOpen(a[4], "EmojiPanel60")) << a[4].dump();
    EXPECT_FALSE(logHas(log, "不可点击"));

    // Killed before the settlement: the next start finishes the level and plays level 2.
    auto b = s.runOnBoard({cmd("state"), cmd("prefs")});
    EXPECT_EQ(b[0]["levelIndex"], 2);
    EXPECT_EQ(b[0]["level"]["file"], 2);
    EXPECT_EQ(b[0]["path"].size(), 1u);
    EXPECT_EQ(b[1]["prefs"]["Stage"]["value"], 0);
    EXPECT_EQ(b[1]["prefs"]["LevelIndex"]["value"], 2);
}

TEST(BoardE2E, RefusedMovesAndCutBacks) {
    GameClient s("cut", {{1, kLevel1}});
    auto a = s.runOnBoard({
        cells({13}),                                                  // not adjacent to the start
        cmd("state"), cells({2, 8, 7}), cmd("state"), cells({7, 8}),  // back onto 8
        cmd("state"), cells({8, 2}),                                  // back onto the start
        cmd("state"), find("**/LineParent/*"), cmd("log", {{"since", 0}}),
        cells(std::vector<int>(257, 2)),  // a drag the driver will not take
    });
    EXPECT_EQ(a[1]["path"], Json::array({2}));
    EXPECT_EQ(a[10]["error"], "ids: at most 256 cells in one drag");
    EXPECT_EQ(a[3]["path"], Json::array({2, 8, 7}));
    EXPECT_EQ(a[5]["path"], Json::array({2, 8}));
    EXPECT_EQ(a[7]["path"], Json::array({2}));
    EXPECT_EQ(a[8]["nodes"].size(), 0u);  // every piece went back to the pool
    EXPECT_TRUE(logHas(a[9], "不可点击"));
    EXPECT_TRUE(logHas(a[9], "RRRR"));
}

TEST(BoardE2E, MidPathScreenshot) {
    // A full 6 x 6 board, half of its stored solution drawn.
    GameClient s("shot", {{1, shippedLevel(200)}});
    auto half = solution(200);
    half.resize(half.size() / 2);
    const auto shot = std::filesystem::path(ONEPATH_BINARY_DIR) / "screenshots/board.png";
    std::filesystem::create_directories(shot.parent_path());
    auto a =
        s.runOnBoard({cells(half), advance(0.5), cmd("screenshot", {{"file", shot.string()}}), cmd("state")});
    EXPECT_EQ(a[3]["path"].size(), half.size());
    EXPECT_EQ(a[2]["width"], 750);
    EXPECT_TRUE(std::filesystem::file_size(shot) > 10000);
}

// A block the path gives back, by dragging back over the path or by Backspace, shows its face
// again; the blocks still on the path keep theirs hidden.
TEST(BoardE2E, AFreedBlockShowsItsFaceAgain) {
    const std::vector<int> sol = solution(120);
    ASSERT_GE(sol.size(), 4u);
    const auto face = [](int cell) { return find("**/BlockParent/" + std::to_string(cell) + "/@objImg"); };
    struct Case {
        const char* how;
        std::vector<Json> giveBack;
    } const cases[] = {
        {"dragging back", {cells({sol[2], sol[1]})}},
        {"Backspace",
         {cmd("key", {{"name", "Backspace"}, {"down", true}}), cmd("frames", {{"n", 1}}),
          cmd("key", {{"name", "Backspace"}, {"down", false}}), cmd("frames", {{"n", 1}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameClient s("freed_face");
        std::vector<Json> cmds{setInt("FirstGreenGift", 1),      setInt("LevelIndex", 120),
                               waitNode("**/BlockParent/*", 30), advance(1.5),
                               cells({sol[0], sol[1], sol[2]}),  face(sol[2])};
        cmds.insert(cmds.end(), c.giveBack.begin(), c.giveBack.end());
        for (const Json& j : {advance(0.3), cmd("state"), face(sol[2]), face(sol[1])}) cmds.push_back(j);
        auto a = s.runFromStart(cmds);
        const std::size_t n = cmds.size();
        EXPECT_FALSE(shown(a[5])) << "on the path: face hidden";
        EXPECT_EQ(a[n - 3]["path"], (Json{sol[0], sol[1]}));
        EXPECT_TRUE(shown(a[n - 2])) << "given back: face shown";
        EXPECT_FALSE(shown(a[n - 1])) << "still on the path";
    }
}

}  // namespace
