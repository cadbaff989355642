/*
 * Pins down the level data and its rules: how a message is read, written and turned into a
 * solution path, how cell ids become columns, rows and directions, how broken levels and paths are
 * described, and which file a level number plays. In a message blockIndex holds the path
 * backwards, so its last entry is the start, and destIndex closes the path. Ids count along a row
 * first, with the message's row field as the width.
 */
#include <cstdlib>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/level/LevelCheck.h"
#include "game/level/LevelDataMsg.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelNumber.h"

using namespace op::level;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Makes square grids; tests for other shapes change row and col afterwards. Level number and
// offsets keep their defaults.
LevelDataMsg level(std::vector<int> blockIndex, int destIndex, int side = 6) {
    LevelDataMsg m;
    m.row = m.col = side;
    m.blockIndex = std::move(blockIndex);
    m.destIndex = destIndex;
    return m;
}

TEST(LevelDataMsg, FourCellExampleReadsAsStartThenBlocksBackwardsThenDestination) {
    LevelDataMsg m;
    ASSERT_TRUE(parseLevel(R"({"level":3,"col":6,"row":6,"destIndex":13,"blockIndex":[7,8,2]})", m).ok());
    EXPECT_EQ(cellCount(m), 4);
    EXPECT_EQ(startCell(m), 2);
    EXPECT_THAT(storedSolution(m), ElementsAre(2, 8, 7, 13));
    EXPECT_TRUE(checkLevel(m).empty());
    EXPECT_TRUE(checkCoveringPath(m, storedSolution(m)).empty());

    LevelDataMsg back;
    ASSERT_TRUE(setStoredSolution(back, {2, 8, 7, 13}));
    EXPECT_EQ(back.destIndex, 13);
    EXPECT_THAT(back.blockIndex, ElementsAre(7, 8, 2));
    // One cell cannot be both start and destination, so a path of one cell is refused.
    EXPECT_FALSE(setStoredSolution(back, {2}));
}

TEST(LevelDataMsg, MissingKeysKeepDefaultsAndWritingEmitsAllSevenInEditorOrder) {
    LevelDataMsg m;
    // An unknown key is not an error here, and absent keys leave the defaults: level 0, a 6 x 6
    // grid and offsets of 0.
    ASSERT_TRUE(parseLevel(R"({"blockIndex":[1,0],"destIndex":2,"extra":true})", m).ok());
    EXPECT_EQ(m.level, 0);
    EXPECT_EQ(m.row, 6);
    EXPECT_EQ(m.col, 6);
    EXPECT_EQ(m.xOffset, 0.0f);
    EXPECT_EQ(m.yOffset, 0.0f);

    m.level = 7;
    m.xOffset = 1.5f;
    m.yOffset = -0.5f;
    EXPECT_EQ(levelText(m),
              "{\"level\":7,\"col\":6,\"row\":6,\"destIndex\":2,\"blockIndex\":[1,0],\"xOffset\":1.5,"
              "\"yOffset\":-0.5}\n");
    LevelDataMsg again;
    ASSERT_TRUE(parseLevel(levelText(m), again).ok());
    EXPECT_EQ(again, m);
}

TEST(LevelDataMsg, BrokenTextIsReportedNotThrown) {
    LevelDataMsg m;
    EXPECT_FALSE(parseLevel("", m).ok());
    EXPECT_FALSE(parseLevel("[1,2]", m).ok());
    // A key of the wrong type is treated more gently than broken text: the parse succeeds, the key
    // is listed in mismatches and blockIndex stays empty. A caller that tests ok() alone would
    // miss it.
    const auto r = parseLevel(R"({"blockIndex":"7,8"})", m);
    EXPECT_TRUE(r.ok());
    EXPECT_THAT(r.mismatches, ElementsAre(HasSubstr("blockIndex")));
    EXPECT_TRUE(m.blockIndex.empty());
}

TEST(LevelGrid, DirectionCodesFollowTheBoardAndStopAtTheEdges) {
    struct Case {
        int prev, next;
        Dir want;
    };
    // 6 x 6: 14 is column 2, row 2.
    const Case cases[] = {
        {14, 20, Dir::Up},    {14, 8, Dir::Down},  {14, 13, Dir::Left},
        {14, 15, Dir::Right}, {14, 21, Dir::None}, {14, 14, Dir::None},
        {14, 26, Dir::None},  {5, 6, Dir::None},  // right edge: 6 starts the next row
        {6, 5, Dir::None},                        // left edge
        {30, 36, Dir::None},                      // top edge
        {3, -3, Dir::None},                       // bottom edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(directionOf(c.prev, c.next, 6, 6), c.want) << c.prev << " -> " << c.next;
    EXPECT_EQ(cellOf(35, 6), (Cell{5, 5}));
    EXPECT_EQ(cellId({2, 1}, 6), 8);
}

// `row` is the width and id stride, `col` the height: 3 x 5 is three wide and five high.
TEST(LevelGrid, NonSquareGrids) {
    struct Case {
        int row, col, prev, next;
        Dir want;
    };
    // An id difference of 1 does not make two cells neighbours: at width 3, 4 to 5 goes right but
    // 2 to 3 wraps, while at width 5 it is 4 to 5 that wraps. Swapping width and height would fail
    // here, though not on a square grid.
    const Case cases[] = {
        // 3 wide, 5 high: ids 0..14, 4 is column 1, row 1.
        {3, 5, 4, 7, Dir::Up},
        {3, 5, 4, 1, Dir::Down},
        {3, 5, 4, 3, Dir::Left},
        {3, 5, 4, 5, Dir::Right},
        {3, 5, 11, 14, Dir::Up},    // into the top row
        {3, 5, 2, 3, Dir::None},    // right edge: 3 starts the next row
        {3, 5, 3, 2, Dir::None},    // left edge
        {3, 5, 13, 16, Dir::None},  // top edge
        {3, 5, 5, 6, Dir::None},
        // 5 wide, 3 high: ids 0..14, 7 is column 2, row 1.
        {5, 3, 7, 12, Dir::Up},
        {5, 3, 7, 2, Dir::Down},
        {5, 3, 7, 6, Dir::Left},
        {5, 3, 7, 8, Dir::Right},
        {5, 3, 3, 4, Dir::Right},  // into the last column
        {5, 3, 4, 5, Dir::None},
        {5, 3, 9, 10, Dir::None},
        {5, 3, 10, 9, Dir::None},
        {5, 3, 12, 17, Dir::None},  // top edge
        {5, 3, 17, 12, Dir::None},  // from outside the grid
    };
    for (const auto& c : cases)
        EXPECT_EQ(directionOf(c.prev, c.next, c.row, c.col), c.want)
            << c.row << " x " << c.col << ": " << c.prev << " -> " << c.next;

    // The same id lands elsewhere when the width changes: 14 is 4 * 3 + 2, but also 2 * 5 + 4.
    EXPECT_EQ(cellOf(14, 3), (Cell{2, 4}));
    EXPECT_EQ(cellOf(14, 5), (Cell{4, 2}));
    EXPECT_EQ(cellId({2, 4}, 3), 14);
    EXPECT_EQ(cellId({4, 2}, 5), 14);

    // On every grid each neighbour is one step away in its direction, and the way back returns.
    const Dir back[] = {Dir::None, Dir::Down, Dir::Up, Dir::Right, Dir::Left};
    for (auto [row, col] : {std::pair{3, 5}, {5, 3}, {6, 6}, {1, 4}, {4, 1}}) {
        int links = 0;
        for (int id = 0; id < row * col; ++id) {
            const Cell a = cellOf(id, row);
            EXPECT_EQ(cellId(a, row), id);
            for (Dir d : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
                const int n = neighbour(id, d, row, col);
                if (n < 0) continue;
                ++links;
                const Cell b = cellOf(n, row);
                EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1) << id << " -> " << n;
                EXPECT_EQ(directionOf(id, n, row, col), d);
                // "back" is indexed by the value of d, so its entries must stay in the order of
                // Dir: None, Up, Down, Left, Right.
                EXPECT_EQ(neighbour(n, back[static_cast<int>(d)], row, col), id);
            }
        }
        // Each link is counted from both ends. A 3 x 5 grid has 2 * 5 links across and 3 * 4
        // upwards, 22 in all, so the count is 44. Without this a neighbour() that returned -1
        // throughout would pass.
        EXPECT_EQ(links, 2 * ((row - 1) * col + row * (col - 1))) << row << " x " << col;
        // The first id past the grid: one step down would land in the top row, yet the answer is
        // -1 because the starting id is outside.
        EXPECT_EQ(neighbour(row * col, Dir::Down, row, col), -1);
    }
}

TEST(LevelCheck, EachBrokenRuleIsNamed) {
    struct Case {
        const char* what;
        LevelDataMsg msg;
        const char* message;
    };
    LevelDataMsg notSquare = level({1, 0}, 2);
    notSquare.col = 5;
    LevelDataMsg noGrid = level({1, 0}, 2);
    noGrid.row = noGrid.col = 0;
    // The jump case stores the path 2, 7, 13, where 7 is diagonal to 2. The wrap case stores 5, 6,
    // ids that differ by 1 but lie in different rows.
    const Case cases[] = {
        {"empty blockIndex", level({}, 0), "blockIndex is empty"},
        {"id past the grid", level({36, 35}, 29), "blockIndex[0] = 36 is outside the grid (0..35)"},
        {"negative id", level({-1, 0}, 1), "blockIndex[0] = -1 is outside"},
        {"destIndex outside", level({1, 0}, 40), "destIndex 40 is outside"},
        {"repeated cell", level({1, 0, 1}, 2), "blockIndex[2] = 1 repeats blockIndex[0]"},
        {"destIndex in blockIndex", level({1, 0}, 1), "destIndex 1 is also blockIndex[0]"},
        {"jump in the stored solution", level({7, 2}, 13), "step 1: cell 7 is not next to cell 2"},
        {"wrap from the right edge", level({5}, 6), "step 1: cell 6 is not next to cell 5"},
        {"not square", notSquare, "row 6 and col 5 differ"},
        {"no grid", noGrid, "both must be between 1 and"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(checkLevel(c.msg), testing::Contains(HasSubstr(c.message))) << c.what;
}

TEST(LevelCheck, CoveringPathProblems) {
    const LevelDataMsg m = level({7, 8, 2}, 13);
    struct Case {
        std::vector<int> path;
        const char* message;
    };
    // The detour through 14 contains no jump, as 14 touches both 8 and 13, so it tests membership
    // of the level. The path that repeats 2 and 8 likewise moves by single steps throughout.
    const Case cases[] = {
        {{8, 2, 7, 13}, "starts at 8, not at the start cell 2"},
        {{2, 8, 7}, "misses 1 cell(s): 13"},
        {{2, 8, 2, 8, 7, 13}, "visited twice"},
        {{2, 8, 14, 13, 7}, "14) is not a cell of the level"},
        {{2, 8, 7, 13, 19}, "not a cell of the level"},
        {{2, 8, 13, 7}, "cell 13 is not next to cell 8"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(checkCoveringPath(m, c.path), testing::Contains(HasSubstr(c.message))) << c.message;
    // Any covering path solves the level, wherever it ends.
    const LevelDataMsg square = level({7, 1, 0}, 6);
    // The stored path is 0, 1, 7, 6; this one goes round the other way and ends on 1, not on
    // destIndex 6.
    EXPECT_TRUE(checkCoveringPath(square, {0, 6, 7, 1}).empty());
}

TEST(LevelNumber, LaterLevelsCycleThroughFiles100To649) {
    // Up to 650 a level has its own file; after that the pairs fit 100 + (index - 100) % 550. So
    // 1199 gives 100 + 549 = 649 and 1200 starts again at 100, leaving file 650 out of the cycle.
    const std::pair<int, int> cases[] = {{1, 1},      {99, 99},    {100, 100},  {649, 649},
                                         {650, 650},  {651, 101},  {1199, 649}, {1200, 100},
                                         {1201, 101}, {1749, 649}, {1750, 100}};
    for (auto [index, file] : cases) EXPECT_EQ(levelFileNumber(index), file) << "level " << index;
    EXPECT_EQ(levelResourcePath(12), "Map/level12.json");
}

}  // namespace
