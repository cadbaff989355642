// The level editor (--mode edit) played through the automation driver: drawing with the left
// Alt key, saving level files into the --levels folder, reading shipped levels back, and a
// folder that cannot be written.

#include <fstream>
#include <iterator>

#include <unistd.h>

#include "e2e/GameClient.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelDataMsg.h"
#include "game/level/LevelSolver.h"
#include "game/level/LevelValidator.h"

namespace {

using namespace e2e;

// Node pattern of the level screen. chooseLevel and the read step append "/@" and a field name to
// it to reach the controls inside.
const char* kPanel = "**/SetLevelPanel60";

// Opens the level screen, enters `level` and presses `button` (a field of the screen).
std::vector<Json> chooseLevel(int level, const char* button) {
    // Six commands, so their answers fill six slots. A test's own commands after one call start at
    // a[6], after two calls at a[12]; adding or dropping a step here shifts every index the tests
    // check.
    return {advance(0.2),
            tap("**/EditManager60/@levelBtn"),
            waitPanel("SetLevelPanel60", 3),
            cmd("text", {{"path", std::string(kPanel) + "/@levelFie"}, {"value", std::to_string(level)}}),
            tap(std::string(kPanel) + "/@" + button),
            advance(0.3)};
}

// Press and release are separate commands, so a drag draws only when it is placed after the press
// and before any release.
Json altKey(bool down) {
    return cmd("key", {{"name", "LeftAlt"}, {"down", down}});
}
Json status() {
    return find("**/EditManager60/@statusText");
}

// Read in binary so the text can be compared byte for byte with what the level writer produces. A
// file that can't be opened gives an empty string, so callers check for that or let the parse
// fail.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Flattens the groups in order into one script; answers come back in that same order, which is
// what fixes the indexes used below.
std::vector<Json> join(std::vector<std::vector<Json>> parts) {
    std::vector<Json> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The client is local to run() and gone when it returns, so folders that a test inspects
// afterwards come from scratch() and belong to the fixture until TearDown.
class EditorE2E : public ::testing::Test {
protected:
    // An editor run over the folder `levels` (none: the shipped Map folder).
    std::vector<Json> run(const std::string& name, const std::vector<Json>& commands,
                          const fs::path& levels = {}) {
        GameClient c(name);
        c.args = {"--mode", "edit"};
        if (!levels.empty()) c.args.insert(c.args.end(), {"--levels", levels.string()});
        return c.runFromStart(commands);
    }
    fs::path scratch(const std::string& name) {
        // The process id and the name keep test processes running side by side apart; leftovers
        // under the same path are cleared before use.
        fs::path d = fs::temp_directory_path() / ("op_e2e_levels_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(d);
        fs::create_directories(d);
        made_.push_back(d);
        return d;
    }
    void expectSaveRefused(const fs::path& dir);
    void TearDown() override {
        // Runs after a failed ASSERT too. Owner rights come back first, because entries of a
        // folder without write permission can't be removed, and the error codes keep a failed
        // cleanup from throwing.
        for (const auto& d : made_) {
            std::error_code ec;
            fs::permissions(d, fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(d, ec);
        }
    }

private:
    std::vector<fs::path> made_;
};

TEST_F(EditorE2E, DrawingWithLeftAltAndSavingWritesTheLevelFile) {
    const fs::path dir = scratch("save");
    // a -> b -> c -> d; without the key nothing is drawn.
    const std::vector<int> abcd{14, 15, 21, 27};
    // The first drag is a[6], with its state in a[7]; the same drag with the key held is a[9],
    // with its state in a[12].
    auto a = run("editor_save",
                 join({chooseLevel(900, "newLevelBtn"),
                       {cells(abcd), cmd("state"), altKey(true), cells(abcd), altKey(false), advance(0.2),
                        cmd("state"), find("**/EditManager60/@checkText"), tap("**/EditManager60/@saveBtn"),
                        status(), cmd("log", {{"since", 0}})}}),
                 dir);
    EXPECT_EQ(a[7]["path"], Json::array()) << "drawn without the left Alt key";
    EXPECT_EQ(a[9]["hit"].size(), 4u) << a[9].dump();
    EXPECT_EQ(a[12]["path"], Json(abcd));
    const std::string check = firstNode(a[13]).value("text", "");
    // The four cells form a single chain on the six-wide board (+1, +6, +6), so from 14 just one
    // path covers them.
    EXPECT_NE(check.find("Covering path from the start: yes, 1 (unique)"), std::string::npos) << check;
    EXPECT_NE(check.find("Decision points"), std::string::npos) << check;
    EXPECT_TRUE(logHas(a[16], "编辑关卡>>>新建成功！！"));
    EXPECT_TRUE(logHas(a[16], "编辑关卡>>>保存成功！！"));
    EXPECT_NE(firstNode(a[15]).value("text", "").find("Saved level 900"), std::string::npos);

    const std::string text = readFile(dir / "level900.json");
    ASSERT_FALSE(text.empty());
    // 0xEF is the first byte of a UTF-8 byte-order mark. The cast matters where char is signed:
    // the byte would otherwise compare as a negative number and never equal 0xEF.
    EXPECT_NE(static_cast<unsigned char>(text[0]), 0xEF) << "no byte-order mark";
    LevelDataMsg msg;
    ASSERT_TRUE(op::level::parseLevel(text, msg).ok()) << text;
    EXPECT_EQ(msg.level, 900);
    EXPECT_EQ(msg.destIndex, 27);
    // The file holds the path backwards without its end: 27 goes to destIndex, then 21, 15 and the
    // start block 14 last.
    EXPECT_EQ(msg.blockIndex, (std::vector<int>{21, 15, 14}));
    EXPECT_EQ(msg.row, 6);
    EXPECT_EQ(msg.col, 6);
    EXPECT_TRUE(op::level::checkLevel(msg).empty());
    EXPECT_EQ(text, op::level::levelText(msg)) << "the level file format, keys in order";
}

TEST_F(EditorE2E, SavingOnlyTheStartBlockWritesNothing) {
    const fs::path dir = scratch("start_only");
    auto a = run("editor_start_only",
                 join({chooseLevel(901, "newLevelBtn"),
                       {altKey(true), cells({20}), cmd("state"), tap("**/EditManager60/@saveBtn"),
                        cmd("log", {{"since", 0}})}}),
                 dir);
    // Shows that the start block really was drawn, so the refusal below comes from the path being
    // too short and not from an empty board.
    EXPECT_EQ(a[8]["path"], Json::array({20}));
    EXPECT_TRUE(logHas(a[10], "编辑关卡>>>选择方块不足无法保存！！"));
    EXPECT_FALSE(logHas(a[10], "编辑关卡>>>保存成功！！"));
    // Checks the whole folder, so a file under another name would fail the test as well.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(EditorE2E, ReadingAShippedLevelShowsItsPathAndFigures) {
    // The shipped Map folder: only read, never written.
    GameClient c("editor_read");
    c.args = {"--mode", "edit"};
    // Level 60 already exists, so the first round is refused and the second inserts it. The read
    // button is then tapped without opening the screen or typing the number again.
    auto a = c.runFromStart(
        join({chooseLevel(60, "newLevelBtn"),
              chooseLevel(60, "insertLevelBtn"),
              {tap(std::string(kPanel) + "/@readLevelBtn"), advance(0.3), cmd("state"),
               find("**/EditManager60/@levelText"), find("**/EditManager60/@checkText"),
               cmd("log", {{"since", 0}}), cmd("screenshot", {{"file", c.screenshot("editor.png")}})}}));
    EXPECT_EQ(a[14]["path"], Json(solution(60)));
    EXPECT_EQ(firstNode(a[15]).value("text", ""), "Level 60");
    EXPECT_TRUE(logHas(a[17], "编辑关卡>>>此关卡已存在不可新建，请选择读取！！"));
    EXPECT_TRUE(logHas(a[17], "编辑关卡>>>插入成功！！"));
    EXPECT_TRUE(logHas(a[17], "编辑关卡>>>读取成功！！"));

    // The figures of the level tool, from the same solver.
    LevelDataMsg msg;
    const fs::path file = fs::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map/level60.json";
    ASSERT_TRUE(op::level::parseLevel(readFile(file), msg).ok());
    const auto board = op::level::Board::fromLevel(msg);
    ASSERT_TRUE(board);
    // The editor's text is matched against these counts, so the arguments here must lead to the
    // same figures as the editor's own rating.
    const auto f = op::level::rate(*board, op::level::storedSolution(msg), op::level::kRateCap, 1'000'000);
    const std::string check = firstNode(a[16]).value("text", "");
    EXPECT_NE(check.find("Covering path from the start: yes, " + std::to_string(f.solutions)),
              std::string::npos)
        << check;
    EXPECT_NE(check.find("Decision points " + std::to_string(f.decisionPoints) + ", search nodes " +
                         std::to_string(f.searchNodes) + ", naive nodes " + std::to_string(f.naiveNodes)),
              std::string::npos)
        << check;
}

// A read level's grid stays on the screen and off the editor's buttons, whatever the level's
// board offset (level 1 sits two cells in; a full grid has no room to move), and the offset is
// still what a save writes.
TEST_F(EditorE2E, TheGridStaysOnScreenWhateverTheOffset) {
    const fs::path dir = scratch("grid");
    fs::copy_file(fs::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map/level1.json",
                  dir / "level1.json");
    auto a = run("editor_grid",
                 join({chooseLevel(1, "readLevelBtn"),
                       {
                           find("**/EditManager60/@levelBtn"),
                           find("**/EditManager60/@blockPar/*"),
                           tap("**/EditManager60/@saveBtn"),
                       }}),
                 dir);
    const Json button = field(firstNode(a[6]), "rect");
    ASSERT_TRUE(button.is_array()) << a[6].dump();
    const Json blocks = field(a[7], "nodes");
    ASSERT_EQ(blocks.size(), 36u);
    for (const Json& b : blocks) {
        const Json& r = b["rect"];
        const float left = r[0].get<float>(), top = r[1].get<float>(), right = left + r[2].get<float>();
        EXPECT_GE(left, 0.f) << b["name"];
        EXPECT_LE(right, 750.f) << b["name"];
        EXPECT_GT(top, button[1].get<float>() + button[3].get<float>())
            << b["name"] << " below the Level button";
    }
    std::ifstream saved(dir / "level1.json");
    const Json level = Json::parse(saved, nullptr, false);
    ASSERT_FALSE(level.is_discarded());
    EXPECT_EQ(level["xOffset"], 2.0);
    EXPECT_EQ(level["yOffset"], 2.0);
}

// Saving into `dir` fails with the error on screen and in the log, and writes nothing.
void EditorE2E::expectSaveRefused(const fs::path& dir) {
    // Three adjacent cells, 0 to 1 to 7, are long enough to save, so the attempt gets past the
    // length check and fails at the writing.
    auto a = run("editor_unwritable",
                 join({chooseLevel(902, "newLevelBtn"),
                       {altKey(true), cells({0, 1, 7}), tap("**/EditManager60/@saveBtn"), status(),
                        cmd("log", {{"since", 0}})}}),
                 dir);
    const std::string shown = firstNode(a[9]).value("text", "");
    EXPECT_NE(shown.find("Could not save level 902: cannot write " + (dir / "level902.json").string()),
              std::string::npos)
        << shown;
    EXPECT_TRUE(logHas(a[10], "编辑关卡>>>保存失败！！"));
    EXPECT_FALSE(logHas(a[10], "编辑关卡>>>保存成功！！"));
    // For a path below a plain file exists() answers false instead of throwing, so this check
    // serves both callers.
    EXPECT_FALSE(fs::exists(dir / "level902.json"));
}

TEST_F(EditorE2E, AFolderThatCannotBeMadeReportsTheError) {
    // Under a plain file no folder can be made, whoever runs the test.
    const fs::path base = scratch("unmakeable");
    // The temporary stream closes at the end of this statement, so the plain file is in place
    // before the editor starts.
    std::ofstream(base / "plain") << "x";
    expectSaveRefused(base / "plain" / "levels");
}

TEST_F(EditorE2E, AReadOnlyFolderReportsTheError) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, where folder permissions do not bite";
    const fs::path dir = scratch("readonly");
    // Replaces the mode: without write no file can be created, while execute still lets the
    // existence check look inside. TearDown gives the rights back.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    expectSaveRefused(dir);
}

}  // namespace
