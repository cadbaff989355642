#include <algorithm>
#include <iterator>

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

// Nodes of a plain depth-first search up to its first covering path, moves tried in `order`.
bool blindSearch(const Board& b, int head, std::uint64_t visited, const int (&order)[4],
                 std::uint64_t& nodes) {
    ++nodes;
    if (visited == b.cells) return true;
    const int steps[4] = {6, -6, 1, -1};
    for (int d : order) {
        const int s = steps[d], next = head + s;
        if (next < 0 || next >= 36 || !b.has(next) || ((visited >> next) & 1)) continue;
        if ((s == 1 && next % 6 == 0) || (s == -1 && head % 6 == 0)) continue;
        if (blindSearch(b, next, visited | (std::uint64_t{1} << next), order, nodes)) return true;
    }
    return false;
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

TEST(LevelSolver, EffortIsTheMeanBlindSearchOverAllMoveOrders) {
    // A carved board, with dead ends that cost each order differently.
    const Board b = *Board::fromLevel(*generateLevel(99, 150));
    int order[4] = {0, 1, 2, 3};
    std::uint64_t sum = 0, lowest = ~std::uint64_t{0}, highest = 0;
    Solver solver(b);
    for (int k = 0; k < kMoveOrders; ++k) {
        std::uint64_t nodes = 0;
        ASSERT_TRUE(blindSearch(b, b.start, std::uint64_t{1} << b.start, order, nodes));
        bool capped = true;
        EXPECT_EQ(solver.naiveNodes(1u << 30, capped, k), nodes) << "order " << k;
        EXPECT_FALSE(capped);
        sum += nodes;
        lowest = std::min(lowest, nodes);
        highest = std::max(highest, nodes);
        std::next_permutation(std::begin(order), std::end(order));
    }
    ASSERT_LT(lowest, highest);  // the orders do differ here
    bool capped = true;
    EXPECT_EQ(solver.effort(1u << 30, capped), (sum + 12) / 24);
    EXPECT_FALSE(capped);
    EXPECT_EQ(rate(b, *solver.first(), 100, 0).effort, (sum + 12) / 24);

    // A cap per order, and a limit past which the mean is not worth finishing.
    EXPECT_LE(solver.effort(lowest, capped), lowest);
    EXPECT_TRUE(capped);
    EXPECT_GT(solver.effort(1u << 30, capped, lowest / 24), lowest / 24);
    // A corridor costs exactly its cells in every order.
    EXPECT_EQ(Solver(picture({"S####"})).effort(100, capped), 5u);
}

TEST(LevelSolver, RememberedStatesKeepCountsExactOverManyCounts) {
    // Each count starts its own memo; counting other boards in between changes nothing.
    const Board a = Board::fromCells(6, square(5), 0), b = Board::fromCells(6, square(4), 5);
    const std::uint64_t first = Solver(a).count(1u << 30);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Solver(b).count(1u << 30), bruteCount(b, b.start, std::uint64_t{1} << b.start));
        EXPECT_EQ(Solver(a).count(1u << 30), first);
        EXPECT_EQ(Solver(a).count(7), 7u);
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
    const auto text = readText(std::string(ONEPATH_SOURCE_DIR) + "/assets/StreamingAssets/Map/level401.json");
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
