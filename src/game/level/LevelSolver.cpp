/*
 * Counts and finds covering paths by depth-first search, with the board held as a 64-bit mask. The
 * constructor prepares neighbour masks, and count and first then walk from the start, dropping
 * branches that open proves dead. The colour test runs once before each search. decisionPoints and
 * naiveNodes measure how hard a board is, and rate gathers the figures.
 */
#include "game/level/LevelSolver.h"

#include <bit>

#include "game/level/LevelCheck.h"

namespace op::level {

namespace {
constexpr std::uint64_t bit(int id) {
    return std::uint64_t{1} << id;
}
}  // namespace

std::optional<Board> Board::fromLevel(const LevelDataMsg& msg, std::string* why) {
    auto fail = [&](std::string text) -> std::optional<Board> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (!checkLevel(msg).empty()) return fail("the level breaks the file rules");
    // Cell ids must fit the 64 bits of the mask. Testing row is enough, because checkLevel has
    // already refused grids that are not square.
    if (msg.row > kMaxSide) return fail("the grid is larger than 8 x 8");
    return fromCells(msg.row, storedSolution(msg), startCell(msg));
}

Board Board::fromCells(int side, const std::vector<int>& ids, int start) {
    Board b;
    if (side < 1 || side > kMaxSide) return b;  // no cells: every count is 0
    b.side = side;
    b.start = start;
    // Ids outside the grid are dropped and duplicates merge into one bit. The start is not checked
    // here; count and first give no result when it is not a cell of the board.
    for (int id : ids)
        if (id >= 0 && id < side * side) b.cells |= bit(id);
    return b;
}

int Board::count() const {
    return std::popcount(cells);
}

Solver::Solver(const Board& board) : board_(board) {
    const int s = board_.side;
    for (int y = 0; y < s; ++y) {
        leftCol_ |= bit(y * s);
        rightCol_ |= bit(y * s + s - 1);
        for (int x = 0; x < s; ++x)
            if ((x + y) & 1) dark_ |= bit(y * s + x);
    }
    for (int id = 0; id < s * s; ++id)
        if (board_.has(id)) nb_[id] = spread(bit(id));
}

// Cells of the board next to any cell of m.
std::uint64_t Solver::spread(std::uint64_t m) const {
    // The column masks stop wrapping: with side 6, id 5 shifted left by one becomes id 6, the left
    // end of the next row, and is removed.
    const int s = board_.side;
    return ((m << s) | (m >> s) | ((m << 1) & ~leftCol_) | ((m >> 1) & ~rightCol_)) & board_.cells;
}

// A covering path from head alternates colours, so head's colour must make up the larger half.
bool Solver::balanced(int head, std::uint64_t freeCells) const {
    const std::uint64_t all = freeCells | bit(head);
    const int n = std::popcount(all);
    // With 5 cells left, head included, 3 must have head's colour; with 4 left, 2.
    const int same = std::popcount(all & ((dark_ & bit(head)) ? dark_ : ~dark_));
    return same == (n + 1) / 2;
}

bool Solver::open(int head, std::uint64_t freeCells) const {
    if (!freeCells) return true;
    const int s = board_.side;
    const std::uint64_t all = freeCells | bit(head);
    // Free cells with two or more neighbours among the free cells and the head.
    const std::uint64_t a = (all << s), b = (all >> s), c = (all << 1) & ~leftCol_,
                        d = (all >> 1) & ~rightCol_;
    // Two vertical neighbours, two horizontal ones, or one of each. A cell inside a path needs a
    // way in and a way out, so a free cell with fewer can only be the last one, and two such cells
    // rule out a covering path.
    const std::uint64_t twoWays = (a & b) | (c & d) | ((a | b) & (c | d));
    const std::uint64_t ends = freeCells & ~twoWays;
    if (std::popcount(ends) > 1) return false;
    // An end reachable only from the head would finish the path now, too early.
    if (ends && std::popcount(freeCells) > 1 && !(ends & spread(freeCells))) return false;
    // Every free cell must still be reachable from the head.
    std::uint64_t reach = bit(head);
    // Flood fill from the head, stopping when a round adds nothing. Masking with all keeps it off
    // cells already walked.
    for (;;) {
        const std::uint64_t next = (reach | spread(reach)) & all;
        if (next == reach) break;
        reach = next;
    }
    return reach == all;
}

bool Solver::viable(int head, std::uint64_t freeCells) const {
    return balanced(head, freeCells) && open(head, freeCells);
}

void Solver::countFrom(int head, std::uint64_t freeCells) {
    ++nodes_;
    if (!freeCells) {
        ++found_;
        return;
    }
    if (!open(head, freeCells)) return;
    // Moves in the order up, down, right, left.
    const int s = board_.side;
    const int order[4] = {head + s, head - s, head + 1, head - 1};
    const std::uint64_t moves = nb_[head] & freeCells;
    for (int next : order) {
        // The range test must come first, as shifting by a negative amount or by 64 and more is
        // undefined. Steps that wrap to another row are not in nb_ and fall out through moves.
        if (next < 0 || next >= 64 || !(moves & bit(next))) continue;
        countFrom(next, freeCells & ~bit(next));
        if (found_ >= cap_) return;
    }
}

// Stops at cap, so a result equal to cap means at least that many: count(1) tests solvability, and
// count(2) returning 1 proves a unique path.
std::uint64_t Solver::count(std::uint64_t cap) {
    cap_ = cap;
    found_ = 0;
    nodes_ = 0;
    if (cap == 0 || !board_.has(board_.start)) return 0;
    const std::uint64_t freeCells = board_.cells & ~bit(board_.start);
    // One test is enough: each move changes colour and removes one cell, which keeps the balance
    // true for the rest of the walk.
    if (!balanced(board_.start, freeCells)) return 0;
    countFrom(board_.start, freeCells);
    return found_;
}

// On success path holds the whole walk; on failure the head is popped again, so the caller's path
// is as it was.
bool Solver::firstFrom(int head, std::uint64_t freeCells, std::vector<int>& path) {
    path.push_back(head);
    if (!freeCells) return true;
    if (open(head, freeCells)) {
        const int s = board_.side;
        const int order[4] = {head + s, head - s, head + 1, head - 1};
        const std::uint64_t moves = nb_[head] & freeCells;
        for (int next : order) {
            if (next < 0 || next >= 64 || !(moves & bit(next))) continue;
            if (firstFrom(next, freeCells & ~bit(next), path)) return true;
        }
    }
    path.pop_back();
    return false;
}

std::optional<std::vector<int>> Solver::first() {
    if (!board_.has(board_.start)) return std::nullopt;
    const std::uint64_t freeCells = board_.cells & ~bit(board_.start);
    if (!balanced(board_.start, freeCells)) return std::nullopt;
    std::vector<int> path;
    if (!firstFrom(board_.start, freeCells, path)) return std::nullopt;
    return path;
}

// Counts the steps at which two or more next cells pass viable. That test is necessary but not
// sufficient, so a counted move may still fail later. Returns -1 for an empty path, a wrong start
// or an id outside 0-63.
int Solver::decisionPoints(const std::vector<int>& path) const {
    if (path.empty() || path.front() != board_.start) return -1;
    std::uint64_t freeCells = board_.cells & ~bit(board_.start);
    int decisions = 0;
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
        const int head = path[k];
        if (head < 0 || head >= 64) return -1;
        std::uint64_t moves = nb_[head] & freeCells;
        int live = 0;
        while (moves) {
            const int next = std::countr_zero(moves);
            moves &= moves - 1;
            if (viable(next, freeCells & ~bit(next))) ++live;
        }
        if (live >= 2) ++decisions;
        const int next = path[k + 1];
        if (next < 0 || next >= 64) return -1;
        freeCells &= ~bit(next);
    }
    return decisions;
}

// Searches without pruning, in the same move order as countFrom, and counts the cells entered, the
// start included, up to the first covering path. capped is set only when one more cell would
// exceed cap.
std::uint64_t Solver::naiveNodes(std::uint64_t cap, bool& capped) const {
    capped = false;
    if (!board_.has(board_.start) || cap == 0) return 0;
    // Explicit stack: (head, free cells, next move to try).
    struct Frame {
        int head;
        std::uint64_t freeCells;
        int tried;
    };
    const int s = board_.side;
    std::vector<Frame> stack;
    stack.push_back({board_.start, board_.cells & ~bit(board_.start), 0});
    std::uint64_t visited = 1;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.freeCells) return visited;
        if (f.tried == 4) {
            stack.pop_back();
            continue;
        }
        const int dirs[4] = {s, -s, 1, -1};
        // Advancing tried now makes the frame resume with its next direction after backtracking. f
        // must not be used after the push below, which may move the stack's storage.
        const int step = dirs[f.tried++];
        const int next = f.head + step;
        if (next < 0 || next >= 64 || !(nb_[f.head] & f.freeCells & bit(next))) continue;
        if (visited >= cap) {
            capped = true;
            return visited;
        }
        ++visited;
        const std::uint64_t rest = f.freeCells & ~bit(next);
        stack.push_back({next, rest, 0});
    }
    return visited;
}

Figures rate(const Board& board, const std::vector<int>& path, std::uint64_t solutionCap,
             std::uint64_t naiveCap) {
    Solver solver(board);
    Figures f;
    f.solutions = solver.count(solutionCap);
    // Also true when the number of paths equals the cap exactly.
    f.solutionsCapped = solutionCap > 0 && f.solutions >= solutionCap;
    // Read after count, which resets and fills the node counter.
    f.searchNodes = solver.nodes();
    f.decisionPoints = solver.decisionPoints(path);
    if (naiveCap > 0) f.naiveNodes = solver.naiveNodes(naiveCap, f.naiveCapped);
    return f;
}

}  // namespace op::level
