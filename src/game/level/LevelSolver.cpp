#include "game/level/LevelSolver.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "game/level/LevelCheck.h"

namespace op::level {

// States of the counting search whose paths are known, shared by the solvers of one thread. An
// entry belongs to the count whose stamp it carries, so a new count needs no clearing. Direct
// mapped: a collision only forgets a state, it never changes a count.
struct SolverMemo {
    static constexpr int kBits = 12;  // 96 KiB: stays in the cache
    struct Entry {
        std::uint64_t freeCells = 0;
        std::uint64_t paths = 0;
        std::uint32_t stamp = 0;
        int head = -1;
    };
    std::vector<Entry> entries = std::vector<Entry>(std::size_t{1} << kBits);
    std::uint32_t stamp = 0;

    Entry& slot(int head, std::uint64_t freeCells) {
        const std::uint64_t h =
            (freeCells ^ (static_cast<std::uint64_t>(head) << 58)) * 0x9E3779B97F4A7C15ull;
        return entries[h >> (64 - kBits)];
    }
    std::uint32_t next() {
        if (++stamp == 0) {  // wrapped: old stamps would match again
            for (Entry& e : entries) e.stamp = 0;
            stamp = 1;
        }
        return stamp;
    }
};

namespace {
constexpr std::uint64_t bit(int id) {
    return std::uint64_t{1} << id;
}

// More than one bit set; a plain bit test, as hot paths must not depend on a POPCNT instruction.
constexpr bool several(std::uint64_t m) {
    return (m & (m - 1)) != 0;
}

constexpr int kMemoFrom = 6;  // free cells from which states are remembered

SolverMemo& memo() {
    thread_local SolverMemo table;
    return table;
}

// The 24 orders of the moves up, down, right, left (0..3), in lexicographic order.
struct MoveOrders {
    int order[kMoveOrders][4] = {};
    constexpr MoveOrders() {
        int m[4] = {0, 1, 2, 3};
        for (auto& o : order) {
            for (int i = 0; i < 4; ++i) o[i] = m[i];
            // next permutation
            int i = 2;
            while (i >= 0 && m[i] > m[i + 1]) --i;
            if (i < 0) break;
            int j = 3;
            while (m[j] < m[i]) --j;
            std::swap(m[i], m[j]);
            for (int a = i + 1, b = 3; a < b; ++a, --b) std::swap(m[a], m[b]);
        }
    }
};
constexpr MoveOrders kOrders;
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
    const std::uint64_t twoWays = (a & b) | (c & d) | ((a | b) & (c | d));
    const std::uint64_t ends = freeCells & ~twoWays;
    if (several(ends)) return false;
    // An end reachable only from the head would finish the path now, too early.
    if (ends && several(freeCells) && !(ends & spread(freeCells))) return false;
    // Every free cell must still be reachable from the head. Two steps of the flood per check,
    // and done as soon as it covers everything.
    std::uint64_t reach = bit(head);
    for (;;) {
        std::uint64_t next = (reach | spread(reach)) & all;
        next = (next | spread(next)) & all;
        if (next == all) return true;
        if (next == reach) return false;
        reach = next;
    }
}

bool Solver::viable(int head, std::uint64_t freeCells) const {
    return balanced(head, freeCells) && open(head, freeCells);
}

// Adds the paths of a state already counted in this count; false when it is new.
bool Solver::remembered(int head, std::uint64_t freeCells) {
    const SolverMemo::Entry& e = memo_->slot(head, freeCells);
    if (e.stamp != stamp_ || e.head != head || e.freeCells != freeCells) return false;
    found_ += e.paths;
    return true;
}

void Solver::remember(int head, std::uint64_t freeCells, std::uint64_t paths) {
    SolverMemo::Entry& e = memo_->slot(head, freeCells);
    e = {freeCells, paths, stamp_, head};
}

template <class Step>
bool Solver::eachMove(int head, std::uint64_t freeCells, Step&& step) const {
    const int s = board_.side;
    const int order[4] = {head + s, head - s, head + 1, head - 1};
    const std::uint64_t moves = nb_[head] & freeCells;
    for (int next : order)
        if (next >= 0 && next < 64 && (moves & bit(next)) && step(next)) return true;
    return false;
}

// Many paths reach the same head over the same cells in another order; each such state is
// searched once. A state left when the cap is reached is not remembered: its count is partial.
void Solver::countFrom(int head, std::uint64_t freeCells, int left) {
    ++nodes_;
    if (!freeCells) {
        ++found_;
        return;
    }
    // A short tail is searched again faster than it is looked up.
    const bool memoized = left >= kMemoFrom;
    if (memoized && remembered(head, freeCells)) return;
    const std::uint64_t before = found_;
    if (open(head, freeCells) && eachMove(head, freeCells, [&](int next) {
            countFrom(next, freeCells & ~bit(next), left - 1);
            return found_ >= cap_;
        }))
        return;
    if (memoized) remember(head, freeCells, found_ - before);
}

std::uint64_t Solver::count(std::uint64_t cap) {
    cap_ = cap;
    found_ = 0;
    nodes_ = 0;
    if (cap == 0 || !board_.has(board_.start)) return 0;
    const std::uint64_t freeCells = board_.cells & ~bit(board_.start);
    if (!balanced(board_.start, freeCells)) return 0;
    memo_ = &memo();
    stamp_ = memo_->next();
    countFrom(board_.start, freeCells, std::popcount(freeCells));
    return std::min(found_, cap_);  // a remembered state may carry the count past the cap
}

bool Solver::firstFrom(int head, std::uint64_t freeCells, std::vector<int>& path) {
    path.push_back(head);
    if (!freeCells) return true;
    if (open(head, freeCells) &&
        eachMove(head, freeCells, [&](int next) { return firstFrom(next, freeCells & ~bit(next), path); }))
        return true;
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

std::uint64_t Solver::naiveNodes(std::uint64_t cap, bool& capped, int order) const {
    capped = false;
    if (!board_.has(board_.start) || cap == 0) return 0;
    // Explicit stack, one frame per path cell: (head, free cells, next move to try).
    struct Frame {
        int head;
        int tried;
        std::uint64_t freeCells;
    };
    const int s = board_.side;
    const int steps[4] = {s, -s, 1, -1};
    const int* moves = kOrders.order[std::clamp(order, 0, kMoveOrders - 1)];
    const int dirs[4] = {steps[moves[0]], steps[moves[1]], steps[moves[2]], steps[moves[3]]};
    Frame stack[65];
    int depth = 0;
    stack[0] = {board_.start, 0, board_.cells & ~bit(board_.start)};
    std::uint64_t visited = 1;
    while (depth >= 0) {
        Frame& f = stack[depth];
        if (!f.freeCells) return visited;
        if (f.tried == 4) {
            --depth;
            continue;
        }
        const int next = f.head + dirs[f.tried++];
        if (next < 0 || next >= 64 || !(nb_[f.head] & f.freeCells & bit(next))) continue;
        if (visited >= cap) {
            capped = true;
            return visited;
        }
        ++visited;
        stack[++depth] = {next, 0, f.freeCells & ~bit(next)};
    }
    return visited;
}

std::uint64_t Solver::effort(std::uint64_t cap, bool& capped, std::uint64_t limit) const {
    capped = false;
    std::uint64_t sum = 0;
    for (int order = 0; order < kMoveOrders; ++order) {
        bool hit = false;
        sum += naiveNodes(cap, hit, order);
        capped = capped || hit;
        if (sum / kMoveOrders > limit) return sum / kMoveOrders;  // already past what matters
    }
    return (sum + kMoveOrders / 2) / kMoveOrders;
}

Figures rate(const Board& board, const std::vector<int>& path, std::uint64_t solutionCap,
             std::uint64_t naiveCap, std::uint64_t effortCap) {
    Solver solver(board);
    Figures f;
    f.solutions = solver.count(solutionCap);
    f.solutionsCapped = solutionCap > 0 && f.solutions >= solutionCap;
    f.searchNodes = solver.nodes();
    f.decisionPoints = solver.decisionPoints(path);
    if (naiveCap > 0) f.naiveNodes = solver.naiveNodes(naiveCap, f.naiveCapped);
    if (effortCap > 0) f.effort = solver.effort(effortCap, f.effortCapped);
    return f;
}

}  // namespace op::level
