// The level editor over its shipped templates: stored levels shown again on the 6 x 6 grid,
// the live check, and saving a path that does not cover its board only when confirmed.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "board/BlockInfo60.h"
#include "board/EditManager60.h"
#include "board/SetLevelPanel60.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/GameFixture.h"
#include "game/GameManager60.h"
#include "game/level/LevelDataMsg.h"

namespace {

// Each test drives one live editor, built from its template on top of a game started in Edit mode.
// CreateLevel puts stored data on the grid, a frame then runs, and the result is read back three
// ways: the cells shown, the path state in the game manager and the text of the live check. Saving
// goes to a levels folder under the fixture's own root, so files are compared without touching the
// shipped ones. The editor and manager pointers are borrowed and hold only while the scene built
// in SetUp lives.
class EditorTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        // The override is static and outlives the test object, so TearDown resets it, before the
        // base fixture is torn down.
        EditManager60::levelFolderOverride = root / "levels";
        gm = startGame(0);
        gm->mode = Mode::Edit;
        auto t = eng::Resources::load<eng::Template>("Editor/EditManager60");
        ASSERT_TRUE(t);
        editor = t->instantiate(nullptr)->GetComponent<EditManager60>();
        ASSERT_TRUE(editor);
        engine->runFrames(1);
    }
    void TearDown() override {
        EditManager60::levelFolderOverride.reset();
        GameFixture::TearDown();
    }
    std::vector<int> path() const { return editor->PathCells(); }
    // A file that cannot be opened reads as an empty string, which is how the tests tell that
    // nothing was saved.
    std::string file(int n) const {
        std::ifstream in(root / "levels" / ("level" + std::to_string(n) + ".json"));
        return {std::istreambuf_iterator<char>(in), {}};
    }

    GameManager60* gm = nullptr;
    EditManager60* editor = nullptr;
};

TEST_F(EditorTest, ShippedTemplatesBindCompletely) {
    for (const char* name : {"Editor/EditManager60", "UIPrefabs/SetLevelPanel60", "Scenes/Start"}) {
        SCOPED_TRACE(name);
        auto t = eng::Resources::load<eng::Template>(name);
        ASSERT_TRUE(t);
        // Binding errors are added one by one instead of asserted, so a single run lists them all
        // for each template.
        for (const auto& e : t->errors()) ADD_FAILURE() << e;
    }
    auto panel = eng::Resources::load<eng::Template>("UIPrefabs/SetLevelPanel60");
    ASSERT_TRUE(panel->root().GetComponent<SetLevelPanel60>());
    EXPECT_EQ(panel->root().GetComponent<SetLevelPanel60>()->UIType, PUITYPE60::SetLevelPanel60);
    auto start = eng::Resources::load<eng::Template>("Scenes/Start");
    const eng::Node* manager = start->root().findChild("GameManager60");
    ASSERT_TRUE(manager);
    const auto* shipped = manager->GetComponent<GameManager60>();
    ASSERT_TRUE(shipped && shipped->editManager);
    EXPECT_TRUE(shipped->editManager->GetComponent<EditManager60>());
    EXPECT_FALSE(shipped->editManager->activeSelf()) << "shown only in Edit mode";
}

TEST_F(EditorTest, StoredLevelsComeBackOnTheGrid) {
    struct Case {
        const char* name;
        LevelDataMsg msg;
        std::vector<int> path;
        bool covers;
    } cases[] = {
        {"6 x 6 level", {1, 6, 6, 13, {7, 8, 2}, 1.5f, 0}, {2, 8, 7, 13}, true},
        {"path end at cell 0 is no end", {2, 6, 6, 0, {1, 7, 6}, 0, 0}, {6, 7, 1}, true},
        {"5 x 5 level keeps its cells", {3, 5, 5, 1, {6, 5, 0}, 0.5f, 0.5f}, {0, 6, 7, 1}, true},
        {"broken stored path shown as it is", {4, 6, 6, 15, {14, 0}, 0, 0}, {0, 14, 15}, false},
        {"cell off the grid shows nothing", {5, 6, 6, 40, {0}, 0, 0}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->CreateLevel(c.msg);
        engine->runFrames(1);
        EXPECT_EQ(path(), c.path);
        EXPECT_EQ(gm->pathState.cells(), c.path) << "the path rules hold the shown path";
        const bool flagged = editor->CheckReport().find("does not cover") != std::string::npos;
        EXPECT_EQ(flagged, !c.covers) << editor->CheckReport();
    }
    // The full 6 x 6 grid stays on the board whatever the level's offset (it has no room to move):
    // the offset is kept for the file and shown in the status line only.
    editor->CreateLevel({6, 6, 6, 1, {0}, 1.5f, -0.5f});
    const eng::Vec3 p = editor->blockPar->child(7)->localPosition();
    EXPECT_FLOAT_EQ(p.x, 100 - 250);
    EXPECT_FLOAT_EQ(p.y, 100 - 250);
    editor->UpMove();
    editor->LeftMove();
    EXPECT_EQ(editor->blockPar->child(7)->localPosition(), p);
    EXPECT_FLOAT_EQ(editor->xOffset, 1.f);
    EXPECT_FLOAT_EQ(editor->yOffset, 0.f);
}

TEST_F(EditorTest, APathThatDoesNotCoverItsBoardIsSavedOnlyWhenConfirmed) {
    editor->CreateLevel({9, 6, 6, 15, {14, 0}, 0, 0});
    engine->runFrames(1);
    const auto since = eng::Log::next();
    editor->SaveLevel();
    EXPECT_EQ(file(9), "") << "refused at the first press";
    EXPECT_TRUE(logged(since, "再按一次保存"));
    editor->SaveLevel();
    // Showing the level turned its list round, so matching the original text proves that saving
    // turns it back.
    EXPECT_EQ(file(9), op::level::levelText({9, 6, 6, 15, {14, 0}, 0, 0}));
    EXPECT_TRUE(logged(since, "编辑关卡>>>保存成功！！"));

    // A change of the path asks again.
    editor->CreateLevel({10, 6, 6, 15, {14, 0}, 0, 0});
    engine->runFrames(1);
    editor->SaveLevel();
    // The same broken path is put back after the clear, so only the change in between can have
    // cancelled the first press. The second press therefore counts as a first one and writes
    // nothing.
    editor->Clear();
    editor->CreateLevel({10, 6, 6, 15, {14, 0}, 0, 0});
    engine->runFrames(1);
    editor->SaveLevel();
    EXPECT_EQ(file(10), "");
}

}  // namespace
