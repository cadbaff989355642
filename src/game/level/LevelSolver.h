#pragma once
// Covering-path search on a level board: counts the paths from the fixed start that visit every
// cell once (they may end anywhere), and measures how hard a level is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/level/LevelDataMsg.h"

namespace op::level {

// A level's cells as a bit set (bit id for cell id). Boards are square, at most 8 x 8.
struct Board {
    static constexpr int kMaxSide = 8;

    int side = 0;
    std::uint64_t cells = 0;
    int start = -1;

    // Cells of a level that passes checkLevel; nullopt (with the reason in `why`) otherwise.
    static std::optional<Board> fromLevel(const LevelDataMsg& msg, std::string* why = nullptr);
    // Cells given by id on a side x side grid (an empty board when side is outside 1..8).
    static Board fromCells(int side, const std::vector<int>& ids, int start);

    int count() const;
    bool has(int id) const { return id >= 0 && id < 64 && ((cells >> id) & 1u); }
};

struct Figures {
    std::uint64_t solutions = 0;    // covering paths from the start, up to the cap
    bool solutionsCapped = false;   // the count stopped at the cap
    std::uint64_t searchNodes = 0;  // states the pruned counting search looks at
    int decisionPoints = -1;        // moves of the path with two or more live choices (-1: no path)
    std::uint64_t naiveNodes = 0;   // nodes a plain depth-first search visits before its first solution
    bool naiveCapped = false;
    // The search effort a level asks for: the mean of naiveNodes over all 24 orders of trying the
    // four directions, so that no level is easy or hard only for one habit of the player.
    std::uint64_t effort = 0;
    bool effortCapped = false;  // some order hit the cap
};

// The 24 orders of the four moves (up, down, right, left = 0..3); order 0 is up, down, right, left.
constexpr int kMoveOrders = 24;

struct SolverMemo;

class Solver {
public:
    explicit Solver(const Board& board);

    // Covering paths from the start, stopping once `cap` are found (cap 0 counts nothing).
    std::uint64_t count(std::uint64_t cap);
    // Nodes visited by the last count().
    std::uint64_t nodes() const { return nodes_; }

    // The first covering path found trying moves up, down, right, left; nullopt when none exists.
    std::optional<std::vector<int>> first();

    // Moves along `path` where at least two next cells survive the pruning checks, i.e. where a
    // player has a real choice to make. `path` must start at the start cell.
    int decisionPoints(const std::vector<int>& path) const;

    // Nodes an unpruned depth-first search visits up to its first covering path, trying the moves
    // in move order `order` (0: up, down, right, left), stopping at `cap`; `capped` tells whether
    // the cap was hit.
    std::uint64_t naiveNodes(std::uint64_t cap, bool& capped, int order = 0) const;
    // The mean of naiveNodes over every move order, each stopped at `cap` (rounded to the nearest).
    // Once the orders searched so far put the mean above `limit`, the rest are skipped and that
    // partial mean, already above `limit`, is returned.
    std::uint64_t effort(std::uint64_t cap, bool& capped, std::uint64_t limit = ~std::uint64_t{0}) const;

    // False when the free cells can no longer all be covered from `head`: wrong colour balance,
    // free cells cut off, or more than one cell that could only be the path's end.
    bool viable(int head, std::uint64_t freeCells) const;

private:
    std::uint64_t spread(std::uint64_t m) const;
    bool balanced(int head, std::uint64_t freeCells) const;
    bool open(int head, std::uint64_t freeCells) const;
    void countFrom(int head, std::uint64_t freeCells, int left);
    bool remembered(int head, std::uint64_t freeCells);
    void remember(int head, std::uint64_t freeCells, std::uint64_t paths);
    bool firstFrom(int head, std::uint64_t freeCells, std::vector<int>& path);
    // Calls `step(next)` for each free neighbour of `head`, in the order up, down, right, left,
    // until one returns true; true when one did.
    template <class Step>
    bool eachMove(int head, std::uint64_t freeCells, Step&& step) const;

    Board board_;
    std::uint64_t leftCol_ = 0, rightCol_ = 0, dark_ = 0;
    std::uint64_t nb_[64] = {};
    std::uint64_t cap_ = 0, found_ = 0, nodes_ = 0;
    SolverMemo* memo_ = nullptr;  // the thread's table of counted states
    std::uint32_t stamp_ = 0;     // marks this count's entries in it
};

// Per-order cap of the search effort when rating a level.
constexpr std::uint64_t kEffortCap = 2'000'000;

// All figures of a level; `path` is the solution to rate (normally the stored one). A naiveCap of
// 0 skips the naive search, an effortCap of 0 the search effort.
Figures rate(const Board& board, const std::vector<int>& path, std::uint64_t solutionCap,
             std::uint64_t naiveCap, std::uint64_t effortCap = kEffortCap);

}  // namespace op::level
