// The path rules on their own: the board only plays what these steps report.

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/level/LevelCheck.h"
#include "game/level/LevelNumber.h"
#include "game/level/LevelValidator.h"
#include "game/level/PathState.h"

using namespace op::level;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// 3 x 3, every cell, start 0:   6 7 8
//                               3 4 5
//                               0 1 2
PathState square() {
    // The start is passed apart from the cells and is not entered yet: the path begins empty.
    return PathState(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0);
}

// Four wide, two high, without 7, start 3:   4 5 6 .
//                                           0 1 2 3
// A board where the id stride (row = 4) is not the height, and 3 -> 4 is a row wrap.
PathState wide() {
    // 7 is inside the grid but not on the board, and 8 is the first id outside the grid; the cases
    // below expect both to be refused.
    return PathState(4, 2, {0, 1, 2, 3, 4, 5, 6}, 3);
}

// Plays the moves in order and returns the last step alone. A refused move does not stop the run
// and earlier steps are dropped, so a test that needs them must call enter() itself. With no cells
// the result is a default PathStep.
PathStep enterAll(PathState& p, const std::vector<int>& cells) {
    PathStep last;
    for (int c : cells) last = p.enter(c);
    return last;
}

TEST(PathState, EnteringCells) {
    using E = PathEvent;
    const struct Case {
        const char* name;
        PathState (*level)();
        std::vector<int> moves;
        E event;  // of the last move
        Dir dir;
        // Listed in path order: after 0, 1, 2, 5 a return to 1 takes off 2 and 5. resetAll and
        // cutBackToStart report from the end instead.
        std::vector<int> removed;
        bool completed;
        // After a refused move this is the path as it stood before; after a cut back it ends on
        // the cell that was entered.
        std::vector<int> path;
    } cases[] = {
        {"start", square, {0}, E::Started, Dir::None, {}, false, {0}},
        {"right", square, {0, 1}, E::Extended, Dir::Right, {}, false, {0, 1}},
        {"up", square, {0, 3}, E::Extended, Dir::Up, {}, false, {0, 3}},
        {"left", square, {0, 1, 2, 5, 4}, E::Extended, Dir::Left, {}, false, {0, 1, 2, 5, 4}},
        {"down", square, {0, 3, 4, 1}, E::Extended, Dir::Down, {}, false, {0, 3, 4, 1}},
        {"first move off the start", square, {4}, E::Refused, Dir::None, {}, false, {}},
        {"diagonal", square, {0, 4}, E::Refused, Dir::None, {}, false, {0}},
        {"next to the start only, across a row wrap",
         square,
         {0, 1, 2, 3},
         E::Refused,
         Dir::None,
         {},
         false,
         {0, 1, 2}},
        {"back onto the path", square, {0, 1, 2, 5, 1}, E::CutBack, Dir::None, {2, 5}, false, {0, 1}},
        {"the end again", square, {0, 1, 1}, E::CutBack, Dir::None, {}, false, {0, 1}},
        {"the start again keeps the start", square, {0, 1, 4, 0}, E::CutBack, Dir::None, {1, 4}, false, {0}},
        {"snake covers the board",
         square,
         {0, 1, 2, 5, 4, 3, 6, 7, 8},
         E::Extended,
         Dir::Right,
         {},
         true,
         {0, 1, 2, 5, 4, 3, 6, 7, 8}},
        {"covered ending elsewhere",
         square,
         {0, 3, 6, 7, 4, 1, 2, 5, 8},
         E::Extended,
         Dir::Up,
         {},
         true,
         {0, 3, 6, 7, 4, 1, 2, 5, 8}},
        {"wide: left", wide, {3, 2}, E::Extended, Dir::Left, {}, false, {3, 2}},
        {"wide: up by the row stride",
         wide,
         {3, 2, 1, 0, 4},
         E::Extended,
         Dir::Up,
         {},
         false,
         {3, 2, 1, 0, 4}},
        {"wide: grid cell that is not on the board", wide, {3, 7}, E::Refused, Dir::None, {}, false, {3}},
        {"wide: row wrap", wide, {3, 4}, E::Refused, Dir::None, {}, false, {3}},
        {"wide: outside the grid", wide, {3, 8}, E::Refused, Dir::None, {}, false, {3}},
        {"wide: cut back", wide, {3, 2, 6, 5, 1, 2}, E::CutBack, Dir::None, {6, 5, 1}, false, {3, 2}},
        {"wide: covered",
         wide,
         {3, 2, 1, 0, 4, 5, 6},
         E::Extended,
         Dir::Right,
         {},
         true,
         {3, 2, 1, 0, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathState p = c.level();
        const PathStep s = enterAll(p, c.moves);
        EXPECT_EQ(s.event, c.event);
        EXPECT_EQ(s.cell, c.moves.back());
        EXPECT_EQ(s.dir, c.dir);
        EXPECT_EQ(s.removed, c.removed);
        EXPECT_EQ(s.completed, c.completed);
        EXPECT_EQ(p.complete(), c.completed);
        EXPECT_EQ(p.cells(), c.path);
        // Index on the path of the cell just entered. Cutting 0, 1, 2, 5 back to 1 leaves two
        // cells, so the position is 1; a refused cell has no place and gives -1.
        EXPECT_EQ(s.position, s.event == E::Refused ? -1 : p.size() - 1);
    }
}

TEST(PathState, DirectionsFollowCutsAndRegrowth) {
    PathState p = square();
    // The second 1 cuts off 2 and 5, then 4 joins the path above 1. The directions must shrink
    // with the cells, or those of 2 and 5 would linger before the Up of 4.
    enterAll(p, {0, 1, 2, 5, 1, 4});
    EXPECT_THAT(p.cells(), ElementsAre(0, 1, 4));
    EXPECT_THAT(p.directions(), ElementsAre(Dir::None, Dir::Right, Dir::Up));
    EXPECT_EQ(p.directionFromEnd(3), Dir::Left);
    EXPECT_EQ(p.directionFromEnd(0), Dir::None);  // adjacent to the path, not to its end
}

TEST(PathState, ResetAllAndTheHintsCutBack) {
    PathState p = wide();
    enterAll(p, {3, 2, 6, 5});

    // The hint keeps the start and takes the rest off from the end.
    PathStep s = p.cutBackToStart();
    EXPECT_EQ(s.event, PathEvent::CutBack);
    // From the end inwards, the reverse of how enter() lists a cut, so code that plays the removed
    // cells cannot assume one order for both.
    EXPECT_THAT(s.removed, ElementsAre(5, 6, 2));
    EXPECT_THAT(p.cells(), ElementsAre(3));
    s = p.cutBackToStart();
    EXPECT_EQ(s.event, PathEvent::CutBack);  // still a cut back, removing nothing
    EXPECT_THAT(s.removed, IsEmpty());

    // Reset takes everything, the start last; only the start begins a new path.
    enterAll(p, {2, 1});
    s = p.resetAll();
    EXPECT_EQ(s.event, PathEvent::Cleared);
    EXPECT_THAT(s.removed, ElementsAre(1, 2, 3));
    EXPECT_TRUE(p.empty());
    // Cutting back an empty path is Ignored, while with the start alone on the path it was a
    // CutBack that removed nothing.
    EXPECT_EQ(p.cutBackToStart().event, PathEvent::Ignored);
    EXPECT_EQ(p.enter(2).event, PathEvent::Refused);
    EXPECT_EQ(p.enter(3).event, PathEvent::Started);
    // start() on a running path changes nothing, unlike entering the start cell again, which cuts
    // the path back to it.
    EXPECT_EQ(p.start().event, PathEvent::Ignored);  // never twice
    EXPECT_THAT(p.cells(), ElementsAre(3));

    // No level: nothing can be entered.
    PathState none;
    EXPECT_EQ(none.enter(0).event, PathEvent::Refused);
    EXPECT_EQ(none.start().event, PathEvent::Ignored);
    // Without cells there is nothing left to cover, but a missing level must still not count as
    // solved.
    EXPECT_FALSE(none.complete());
}

// Every sampled shipped level is solved by its stored solution, one extension at a time, and
// only by the last one; after the hint's cut-back the same solution solves it again.
TEST(PathState, StoredSolutionsOfShippedLevelsComplete) {
    const auto dir = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map";
    // Samples 1, 26, 51 and so on up to 626, then jumps to 650 so that this level is included; 650
    // + 25 ends the loop.
    for (int n = 1; n <= 650; n = n == 626 ? 650 : n + 25) {
        SCOPED_TRACE(levelFileName(n));
        const auto text = readText(dir / levelFileName(n));
        ASSERT_TRUE(text);
        LevelDataMsg msg;
        ASSERT_TRUE(parseLevel(*text, msg).ok());
        const std::vector<int> solution = storedSolution(msg);
        PathState p(msg);
        ASSERT_EQ(p.cellCount(), cellCount(msg));
        EXPECT_EQ(p.startCell(), startCell(msg));
        // Round 0 plays the solution from an empty path. Round 1 begins at k = 1, since the cut
        // back left the start in place and entering it again would be a CutBack, not Started.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t k = round; k < solution.size(); ++k) {
                const PathStep s = p.enter(solution[k]);
                // Asserted, since after one refused cell the rest of the solution no longer joins
                // the path.
                ASSERT_EQ(s.event, k == 0 ? PathEvent::Started : PathEvent::Extended)
                    << "cell " << solution[k];
                if (k > 0) {
                    EXPECT_EQ(s.dir, directionOf(solution[k - 1], solution[k], msg.row, msg.col));
                }
                EXPECT_EQ(s.completed, k + 1 == solution.size());
            }
            EXPECT_TRUE(p.complete());
            EXPECT_THAT(p.cells(), ElementsAreArray(solution));
            // Also prepares the next round by leaving the start alone on the path.
            EXPECT_EQ(p.cutBackToStart().removed.size(), solution.size() - 1);
        }
    }
}

}  // namespace

namespace {

// A stored path shown again: kept whole (broken steps included), or refused whole.
TEST(PathStateRestore, KeepsStoredPathsAndRefusesImpossibleOnes) {
    struct Case {
        const char* name;
        std::vector<int> cells;
        std::vector<int> path;  // afterwards; empty when refused
        // Has one entry for each step restore() returns, so an empty list also says that nothing
        // is played.
        std::vector<Dir> dirs;  // of the steps played
        bool completed;         // the last step covers the board
    } cases[] = {
        {"joined path", {0, 1, 4}, {0, 1, 4}, {Dir::None, Dir::Right, Dir::Up}, false},
        {"covering path",
         {0, 1, 2, 5, 4, 3, 6, 7, 8},
         {0, 1, 2, 5, 4, 3, 6, 7, 8},
         {Dir::None, Dir::Right, Dir::Right, Dir::Up, Dir::Left, Dir::Left, Dir::Up, Dir::Right, Dir::Right},
         true},
        {"broken step kept", {0, 8, 7}, {0, 8, 7}, {Dir::None, Dir::None, Dir::Left}, false},
        {"start alone", {0}, {0}, {Dir::None}, false},
        {"not from the start", {1, 0}, {}, {}, false},
        {"repeat", {0, 1, 0}, {}, {}, false},
        {"off the board", {0, 9}, {}, {}, false},
        {"nothing", {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathState p = square();
        // Lays 0, 3 first to show that restore() replaces the old path: a refused restore leaves
        // the path empty, not at 0, 3.
        p.enter(0);
        p.enter(3);
        const auto steps = p.restore(c.cells);
        EXPECT_EQ(p.cells(), c.path);
        ASSERT_EQ(steps.size(), c.dirs.size());
        for (std::size_t k = 0; k < steps.size(); ++k) {
            EXPECT_EQ(steps[k].event, k == 0 ? PathEvent::Started : PathEvent::Extended);
            EXPECT_EQ(steps[k].cell, c.cells[k]);
            EXPECT_EQ(steps[k].position, static_cast<int>(k));
            // A broken step is still Extended but carries Dir::None: 0 to 8 has no direction, then
            // 8 to 7 is Left. enter() refuses such a jump.
            EXPECT_EQ(steps[k].dir, c.dirs[k]);
        }
        if (!steps.empty()) {
            EXPECT_EQ(steps.back().completed, c.completed);
        }
    }
    // After a restore the path grows and shrinks by the usual rules.
    PathState p = square();
    p.restore({0, 8, 7});
    // 4 is next to the end 7, so it extends the path. Returning to 8 then removes 7 and 4, and the
    // broken step from 0 to 8 stays.
    EXPECT_EQ(p.enter(4).event, PathEvent::Extended);
    EXPECT_EQ(p.enter(8).event, PathEvent::CutBack);
    EXPECT_THAT(p.cells(), ElementsAre(0, 8));
}

}  // namespace
