#include <gtest/gtest.h>

#include "game/level/LevelCheck.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelSolver.h"
#include "game/level/LevelValidator.h"

using namespace op::level;

namespace {

// Every cell of the side x side square in the corner of a 6 x 6 grid.
std::vector<int> square(int side) {
    std::vector<int> ids;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) ids.push_back(y * 6 + x);
    return ids;
}

// Board from a picture, top row first: '#' cell, 'S' start, '.' hole.
Board picture(std::vector<std::string> rows) {
    std::vector<int> ids;
    int start = -1;
    const int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < static_cast<int>(rows[r].size()); ++x) {
            const int id = (h - 1 - r) * 6 + x;
            if (rows[r][x] != '.') ids.push_back(id);
            if (rows[r][x] == 'S') start = id;
        }
    return Board::fromCells(6, ids, start);
}

// Exhaustive count with no pruning at all, to hold the pruned search to.
std::uint64_t bruteCount(const Board& b, int head, std::uint64_t visited) {
    if (visited == b.cells) return 1;
    std::uint64_t n = 0;
    const int steps[4] = {6, -6, 1, -1};
    for (int s : steps) {
        const int next = head + s;
        if (next < 0 || next >= 36 || !b.has(next) || ((visited >> next) & 1)) continue;
        if ((s == 1 && next % 6 == 0) || (s == -1 && head % 6 == 0)) continue;
        n += bruteCount(b, next, visited | (std::uint64_t{1} << next));
    }
    return n;
}

TEST(LevelSolver, CountsKnownBoards) {
    struct Case {
        const char* what;
        Board board;
        std::uint64_t solutions;
    };
    const Case cases[] = {
        {"2 x 2 from a corner", Board::fromCells(6, square(2), 0), 2},
        {"3 x 3 from a corner", Board::fromCells(6, square(3), 0), 8},
        {"3 x 3 from the centre", Board::fromCells(6, square(3), 7), 8},
        {"3 x 3 from an edge: wrong colour", Board::fromCells(6, square(3), 1), 0},
        {"line from its end", picture({"S####"}), 1},
        {"line from its middle", picture({"##S##"}), 0},
        {"two dead ends besides the start", picture({"#.#", "###", "S.."}), 0},
        {"cut in two", picture({"##.##", "S#.##"}), 0},
        {"ring from any cell", picture({"###", "#.#", "S##"}), 2},
        {"lone start", picture({"S"}), 1},
        {"grid too large for the solver", Board::fromCells(9, {0, 1, 80}, 0), 0},
    };
    for (const auto& c : cases) {
        Solver s(c.board);
        EXPECT_EQ(s.count(1000), c.solutions) << c.what;
        const auto path = s.first();
        EXPECT_EQ(path.has_value(), c.solutions > 0) << c.what;
    }
}

TEST(LevelSolver, PruningLosesNoPathOnAnyStartOfFullSquares) {
    // Directed covering paths of the n x n grid, summed over all starts: twice the number of
    // undirected Hamiltonian paths (4, 20, 276, 4324 for n = 2..5).
    const std::pair<int, std::uint64_t> squares[] = {{2, 8}, {3, 40}, {4, 552}, {5, 8648}};
    for (auto [side, total] : squares) {
        std::uint64_t sum = 0;
        for (int start : square(side))
            sum += Solver(Board::fromCells(6, square(side), start)).count(1u << 30);
        EXPECT_EQ(sum, total) << side << " x " << side;
    }
}

TEST(LevelSolver, PrunedCountMatchesExhaustiveSearchOnCarvedBoards) {
    for (int n : {3, 12, 40, 77, 150, 260}) {
        const auto msg = generateLevel(99, n);
        ASSERT_TRUE(msg) << n;
        const Board b = *Board::fromLevel(*msg);
        EXPECT_EQ(Solver(b).count(1u << 30), bruteCount(b, b.start, std::uint64_t{1} << b.start))
            << "level " << n;
    }
}

TEST(LevelSolver, CapStopsTheCountAndFirstPathCovers) {
    const Board b = Board::fromCells(6, square(4), 0);
    Solver s(b);
    EXPECT_EQ(s.count(5), 5u);
    EXPECT_EQ(s.count(0), 0u);
    const auto path = s.first();
    ASSERT_TRUE(path);
    LevelDataMsg m;
    setStoredSolution(m, *path);
    EXPECT_TRUE(checkCoveringPath(m, *path).empty());
    EXPECT_EQ(path->size(), 16u);
}

TEST(LevelSolver, DifficultyFigures) {
    // A corridor offers no choice; a naive search walks straight through it.
    const Board line = picture({"S####"});
    const Figures f = rate(line, {0, 1, 2, 3, 4}, 100, 1000);
    EXPECT_EQ(f.solutions, 1u);
    EXPECT_EQ(f.decisionPoints, 0);
    EXPECT_EQ(f.naiveNodes, 5u);
    EXPECT_FALSE(f.naiveCapped);

    // The 2 x 2 square: one real choice at the start, none after.
    EXPECT_EQ(rate(Board::fromCells(6, square(2), 0), {0, 1, 7, 6}, 100, 1000).decisionPoints, 1);

    // A late board: a unique path, real choices on the way, and blind search pays for them.
    LevelDataMsg shipped;
    const auto text = readText(std::string(ONEPATH_SOURCE_DIR) + "/assets/StreamingAssets/Map/level400.json");
    ASSERT_TRUE(text);
    ASSERT_TRUE(parseLevel(*text, shipped).ok());
    const LevelDataMsg* late = &shipped;
    const Board b = *Board::fromLevel(*late);
    const Figures g = rate(b, storedSolution(*late), 100, 1u << 30);
    EXPECT_EQ(g.solutions, 1u);
    EXPECT_GE(g.decisionPoints, 3);
    EXPECT_GT(g.naiveNodes, static_cast<std::uint64_t>(b.count()));
    bool capped = false;
    EXPECT_EQ(Solver(b).naiveNodes(3, capped), 3u);
    EXPECT_TRUE(capped);
}

}  // namespace
