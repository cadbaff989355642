// The path drawn with arrow keys: what each arrow does to a path, and that the board plays it as
// it would a finger's, down to the completion (a quick one with reduced motion).

#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "board/KeyPath60.h"
#include "state/PrefKey.h"

namespace {

using op::level::Dir;
using op::level::PathState;

TEST(KeyPath, AnArrowStepsToTheBlockThatWayOrBackOntoThePreviousOne) {
    // A 3 x 2 grid without cell 4:   3 . 5
    //                                0 1 2   (0 starts)
    const std::vector<int> level{0, 1, 2, 3, 5};
    struct Case {
        const char* what;
        std::vector<int> path;
        Dir dir;
        bool start;
        int cell;
    } cases[] = {
        {"an empty path starts, then steps", {}, Dir::Right, true, 1},
        {"an empty path starts even when the step leaves the grid", {}, Dir::Left, true, -1},
        {"forward onto a free block", {0, 1}, Dir::Right, false, 2},
        {"back onto the previous block", {0, 1}, Dir::Left, false, 0},
        {"no block that way", {0, 1}, Dir::Up, false, -1},
        {"off the grid, no wrapping to the next row", {0, 1, 2}, Dir::Right, false, -1},
        {"no direction", {0}, Dir::None, false, -1},
    };
    for (const Case& c : cases) {
        PathState p(3, 2, level, 0);
        p.restore(c.path);
        ASSERT_EQ(p.cells(), c.path) << c.what;
        const keypath::KeyMove m = keypath::MoveFor(p, c.dir);
        EXPECT_EQ(m.start, c.start) << c.what;
        EXPECT_EQ(m.cell, c.cell) << c.what;
    }
    // Round a 2 x 2 square (2 3 over 0 1) as 0 1 3 2: the start lies below the head, but further
    // back than the previous block, so that arrow does nothing.
    PathState loop(2, 2, {0, 1, 2, 3}, 0);
    loop.restore({0, 1, 3, 2});
    EXPECT_EQ(keypath::MoveFor(loop, Dir::Down).cell, -1) << "0 is on the path, two steps back";
    EXPECT_EQ(keypath::MoveFor(loop, Dir::Right).cell, 3) << "back onto the previous block";
    EXPECT_EQ(keypath::MoveFor(PathState(), Dir::Up).cell, -1) << "no level";
}

class KeyBoard : public BoardFixture {};

// 2 is the start; the stored solution is 2 -> 8 -> 7 -> 13 (up, left, up on the 6-wide grid).
const std::vector<int> kLevel = {7, 8, 2};
constexpr int kDest = 13;

std::vector<int> cellsOf(const GameManager60& gm) {
    std::vector<int> out;
    for (const auto& b : gm.selectBlock) out.push_back(b->blockId);
    return out;
}

TEST_F(KeyBoard, ArrowsDrawStepBackRefuseAndSolveLikeAFinger) {
    play(kLevel, kDest);
    gm->ResetPath();
    gm->selectBlock.clear();
    vibrations.clear();
    EXPECT_TRUE(keypath::Step(Dir::Up));
    EXPECT_EQ(cellsOf(*gm), (std::vector<int>{2, 8})) << "the first arrow starts the path on its way";
    EXPECT_EQ(gm->selectLine.size(), 1u);
    keypath::Step(Dir::Down);
    EXPECT_EQ(cellsOf(*gm), std::vector<int>{2});
    EXPECT_TRUE(gm->selectLine.empty()) << "the step back takes its line";
    const auto since = eng::Log::next();
    vibrations.clear();
    keypath::Step(Dir::Left);
    EXPECT_TRUE(logged(since, "不可点击"));
    EXPECT_EQ(vibrations, std::vector<int>{10});
    EXPECT_EQ(cellsOf(*gm), std::vector<int>{2});

    int plans = 0;
    gm->titlePlan.set(nullptr, [&] { ++plans; });
    for (Dir d : {Dir::Up, Dir::Left, Dir::Up}) keypath::Step(d);
    EXPECT_FALSE(gm->isStart);
    EXPECT_EQ(cellsOf(*gm), (std::vector<int>{2, 8, 7, 13}));
    EXPECT_EQ(cellsOf(*gm), gm->pathState.cells());
    EXPECT_EQ(op::Get(op::keys::Stage), 1);
    EXPECT_FALSE(keypath::Step(Dir::Down)) << "a solved board takes no more steps";
    engine->runFrames(65);
    EXPECT_EQ(plans, 1);
}

TEST_F(KeyBoard, ReducedMotionShortensTheCompletionSpin) {
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        op::Set(op::keys::ReducedMotion, reduced);
        play(kLevel, kDest);
        int plans = 0;
        gm->titlePlan.set(nullptr, [&] { ++plans; });
        for (Dir d : {Dir::Up, Dir::Left, Dir::Up}) keypath::Step(d);
        ASSERT_FALSE(gm->isStart);
        engine->runFrames(25);
        EXPECT_EQ(plans, reduced) << "0.3 s instead of a second";
        engine->runFrames(45);
        EXPECT_EQ(plans, 1);
    }
}

}  // namespace
