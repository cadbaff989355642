// Building boards from levels and the path rules, on the shipped block templates.

#include <algorithm>

#include "board/BoardFixture.h"
#include "board/StartArea60.h"
#include "engine/input/Keyboard.h"
#include "state/PrefKey.h"

namespace {

class Board : public BoardFixture {};

// 2 is the start; the stored solution is 2 -> 8 -> 7 -> 13.
const std::vector<int> kLevel = {7, 8, 2};
// The destination is passed separately and is not in kLevel, which makes this a board of four
// blocks. Cells count along rows of six: 2 is in the bottom row, 8 right above it, 7 to the left
// of 8 and 13 above 7.
constexpr int kDest = 13;

TEST_F(Board, PathGrowsAndCutsBack) {
    // Moves are the cells entered after the start, which is on the path from the beginning. Going
    // back from 7 onto 8 changes block 8 from "1101" to "0101": corner 0 is freed with the link to
    // 7, while 1 and 3 still hold the link to 2.
    const struct Case {
        const char* name;
        std::vector<int> moves;
        std::vector<int> path;
        std::vector<std::pair<int, std::string>> hubs;  // block -> joined corners 0..3
        int lines;
    } cases[] = {
        {"start only", {}, {2}, {{2, "0000"}}, 0},
        {"two steps", {8, 7}, {2, 8, 7}, {{2, "1010"}, {8, "1101"}, {7, "0011"}}, 2},
        {"back onto 8", {8, 7, 8}, {2, 8}, {{2, "1010"}, {8, "0101"}}, 1},
        {"back onto the start", {8, 7, 2}, {2}, {{2, "0000"}}, 0},
        {"the end entered again", {8, 8}, {2, 8}, {{8, "0101"}}, 1},
        {"not adjacent to the end", {13}, {2}, {{2, "0000"}}, 0},
        {"adjacent to the start but not the end", {8, 7, 2, 13}, {2}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case plays the level anew, so from the second one on it also runs on recycled
        // blocks and lines.
        play(kLevel, kDest);
        for (int id : c.moves) enter(id);
        EXPECT_EQ(path(), c.path);
        for (const auto& [id, look] : c.hubs) EXPECT_EQ(corners(id), look) << "block " << id;
        EXPECT_EQ(static_cast<int>(gm->selectLine.size()), c.lines);
        // The list and the node tree are compared separately; a line dropped from the list but
        // left under its parent would stay visible.
        EXPECT_EQ(gm->lineParent->childCount(), static_cast<std::size_t>(c.lines));
        // The start is left out and only the other three are checked: both their flag and their
        // joint must follow the path, also after it was cut back.
        for (int id : {8, 7, 13}) {
            const bool inPath = std::find(c.path.begin(), c.path.end(), id) != c.path.end();
            EXPECT_EQ(block(id)->isSelect, inPath) << id;
            EXPECT_EQ(block(id)->point->activeSelf(), inPath) << id;
        }
    }
}

TEST_F(Board, ResetAllEmptiesThePathAndOnlyTheStartBeginsItAgain) {
    play(kLevel, kDest);
    for (int id : {8, 7}) enter(id);
    // The manager's block list and pathState hold the same path, and have to agree before and
    // after the reset.
    EXPECT_EQ(path(), gm->pathState.cells());
    // Called on the last block, yet it clears the whole path, the start and its marker included.
    block(7)->ReturnAllBlock();
    EXPECT_TRUE(path().empty());
    EXPECT_TRUE(gm->pathState.empty());
    EXPECT_TRUE(gm->selectLine.empty());
    for (int id : {2, 8, 7}) EXPECT_FALSE(block(id)->isSelect) << id;
    EXPECT_FALSE(block(2)->StartMarker()->activeSelf());

    const auto since = eng::Log::next();
    // With an empty path even a neighbour of the start is refused; 2 has to be entered before 8 is
    // accepted.
    enter(8);
    EXPECT_TRUE(logged(since, "不可点击"));
    for (int id : {2, 8}) enter(id);
    EXPECT_EQ(path(), (std::vector<int>{2, 8}));
    EXPECT_EQ(path(), gm->pathState.cells());
    EXPECT_TRUE(block(2)->StartMarker()->activeSelf());
}

TEST_F(Board, RefusedMoveVibratesAndLogs) {
    play(kLevel, kDest);
    // Dropped so that only the vibration of the refused move is compared.
    vibrations.clear();
    const auto since = eng::Log::next();
    // Cell 13 lies two rows above the start, so it can't follow it directly.
    enter(13);
    EXPECT_TRUE(logged(since, "不可点击"));
    EXPECT_EQ(vibrations, std::vector<int>{10});
    EXPECT_EQ(path(), std::vector<int>{2});
}

TEST_F(Board, CoveringEveryBlockSolvesWhereverThePathEnds) {
    play(kLevel, kDest);
    int plans = 0;
    gm->titlePlan.set(nullptr, [&] { ++plans; });
    const auto since = eng::Log::next();
    for (int id : {8, 7, 13}) enter(id);
    EXPECT_FALSE(gm->isStart);
    EXPECT_EQ(op::Get(op::keys::Stage), 1);
    EXPECT_TRUE(logged(since, "音效：win"));
    eng::Node* face = block(13)->Face();
    engine->runFrames(20);
    EXPECT_NE(face->localRotationZ(), 0.f);  // spinning
    EXPECT_EQ(plans, 0);
    engine->runFrames(45);
    EXPECT_EQ(plans, 1);
    EXPECT_EQ(face->localRotationZ(), 0.f);
    // The finished board ignores the finger.
    enter(7);
    EXPECT_EQ(path().size(), 4u);

    // A 2 x 2 square stored as 0 -> 1 -> 7 -> 6, covered the other way round, ending on 1.
    play({7, 1, 0}, 6);
    for (int id : {6, 7, 1}) enter(id);
    EXPECT_FALSE(gm->isStart);
    EXPECT_EQ(path(), (std::vector<int>{0, 6, 7, 1}));
}

TEST_F(Board, SecondLevelComesFromThePools) {
    play(kLevel, kDest);
    for (int id : {8, 7}) enter(id);
    gm->cashOutMode = CashOutMode::钥匙;
    // Both counts are taken before the next play call, which empties the lists. The path of three
    // cells has two lines here.
    const int created = blockCount();
    const std::size_t piecesBefore = gm->selectLine.size();
    play({1, 0, 6}, 7);  // start 6, three other blocks as before
    // Both levels need four blocks, so the second must be built from the pool alone.
    EXPECT_EQ(blockCount(), created);
    EXPECT_EQ(gm->cycleLine.size(), piecesBefore);  // the pieces wait in the pool
    // Child order: start block, destination, then blockIndex entries 0 .. n-2.
    std::vector<int> order;
    for (std::size_t i = 0; i < panel->blockParent->childCount(); ++i)
        order.push_back(panel->blockParent->child(i)->GetComponent<BlockInfo60>()->blockId);
    EXPECT_EQ(order, (std::vector<int>{6, 7, 1, 0}));
    EXPECT_EQ(panel->blockParent->child(0), gm->blockOrigin.get());
    for (int id : {7, 1, 0}) {
        BlockInfo60* b = block(id);
        EXPECT_FALSE(b->isSelect);
        EXPECT_FALSE(b->point->activeSelf());
        EXPECT_FALSE(b->blockTip->activeSelf());
        EXPECT_FALSE(b->StartMarker()->activeSelf());
        EXPECT_FALSE(b->isKey);
        EXPECT_TRUE(b->objImg->activeSelf()) << "a block of a new level shows its face again";
        EXPECT_EQ(b->node()->name(), std::to_string(id));
    }
    for (int id : {0, 1}) enter(id);  // pieces are taken back from the pool
    // Three cells need two lines, exactly the two that were waiting.
    EXPECT_EQ(gm->cycleLine.size(), 0u);
    EXPECT_EQ(path(), (std::vector<int>{6, 0, 1}));
}

// Cells are 100 apart with cell 0 at (-250, -250), and offsets count in cells. Cell 7 is in column
// 1 of row 1, at (-150, -150); offsets of 1 and 2 move it to (-50, 50).
TEST_F(Board, Placement) {
    const struct {
        float xOffset, yOffset;
        int cell;
        eng::Vec3 at;
    } cases[] = {
        {0, 0, 0, {-250, -250, -100}},
        {0.5f, 0, 0, {-200, -250, -100}},
        {0, 0, 35, {250, 250, -100}},
        {1, 2, 7, {-50, 50, -100}},
    };
    for (const auto& c : cases) {
        // The cell under test is the start. The other block and the destination are just two
        // different cells that complete the level.
        play({c.cell == 0 ? 1 : 0, c.cell}, c.cell == 0 ? 2 : 1, c.xOffset, c.yOffset);
        const eng::Vec3 p = block(c.cell)->node()->localPosition();
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.cell;
        EXPECT_FLOAT_EQ(p.y, c.at.y) << c.cell;
        EXPECT_FLOAT_EQ(p.z, c.at.z) << c.cell;
    }
}

TEST_F(Board, KeyPlacementByMode) {
    int asked = 0;
    // Counts the requests and agrees to each, so whether a key appears depends only on the mode
    // and on a free block.
    GameServices::get().generateKey = [&](int, double) { return ++asked, true; };
    const struct {
        CashOutMode mode;
        std::vector<int> blockIndex;
        int keys;
    } cases[] = {
        {CashOutMode::广告, kLevel, 0},
        {CashOutMode::钥匙, kLevel, 1},
        {CashOutMode::钥匙, {2}, 0},  // only start and destination: nowhere to put it
    };
    for (const auto& c : cases) {
        gm->cashOutMode = c.mode;
        asked = 0;
        play(c.blockIndex, c.blockIndex == kLevel ? kDest : 8);
        // The request is made once per level even when no key can be placed, in advertisement mode
        // or with no block between start and destination.
        EXPECT_EQ(asked, 1);
        int keys = 0;
        for (auto& n : gm->blocks) keys += n->GetComponent<BlockInfo60>()->isKey;
        EXPECT_EQ(keys, c.keys);
        EXPECT_FALSE(block(c.blockIndex == kLevel ? kDest : 8)->isKey);  // never on the destination
    }
}

TEST_F(Board, EditorDrawsOnlyWithLeftAlt) {
    play(kLevel, kDest);
    // Set once the level is built, so only the drawing is tested in editor mode.
    gm->mode = Mode::Edit;
    enter(8);
    EXPECT_EQ(path(), std::vector<int>{2});
    eng::Keyboard::setKey(eng::KeyCode::LeftAlt, true);
    for (int id : {8, 7, 13}) enter(id);
    // Key state is global; left pressed, it would carry over into later tests.
    eng::Keyboard::reset();
    EXPECT_EQ(path(), (std::vector<int>{2, 8, 7, 13}));
    EXPECT_EQ(op::Get(op::keys::Stage), 0);  // the editor never completes a level
}

TEST_F(Board, FirstTouchSwitchesTheTitleBar) {
    play(kLevel, kDest);
    auto* area = panel->node()->GetComponentInChildren<StartArea60>();
    ASSERT_TRUE(area);
    int tops = 0;
    gm->SetTopAct.set(nullptr, [&] { ++tops; });
    eng::PointerEventData e;
    gm->isStart = false;
    area->OnPointerEnter(e);
    EXPECT_EQ(tops, 0);
    gm->isStart = true;
    area->OnDrag(e);
    EXPECT_EQ(tops, 1);
    EXPECT_EQ(gm->panelType, PanelType::Game);
}

}  // namespace
