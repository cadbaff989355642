#include "game/level/LevelGenerator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "game/level/LevelCheck.h"
#include "game/level/LevelCurve.h"
#include "game/level/LevelSolver.h"

namespace op::level {

namespace {

constexpr int kGrid = 6;                    // ids of every shipped level use the 6 x 6 stride
constexpr int kMaxAttempts = 4000;          // fresh squares and starts tried before giving up
constexpr std::uint64_t kClimbCap = 20000;  // solution counts above this all look alike

std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

constexpr std::uint64_t bit(int id) {
    return std::uint64_t{1} << id;
}

std::vector<int> idsOf(std::uint64_t m) {
    std::vector<int> ids;
    while (m) {
        ids.push_back(std::countr_zero(m));
        m &= m - 1;
    }
    return ids;
}

bool keepsBox(std::uint64_t cells, int side) {
    for (int i = 0; i < side; ++i) {
        std::uint64_t rowMask = 0, colMask = 0;
        for (int j = 0; j < side; ++j) {
            rowMask |= bit(i * kGrid + j);
            colMask |= bit(j * kGrid + i);
        }
        if (!(cells & rowMask) || !(cells & colMask)) return false;
    }
    return true;
}

Board boardOf(std::uint64_t cells, int start) {
    Board b;
    b.side = kGrid;
    b.cells = cells;
    b.start = start;
    return b;
}

std::uint64_t countOf(std::uint64_t cells, int start, std::uint64_t cap) {
    Solver s(boardOf(cells, start));
    return s.count(cap);
}

// Carves cells out of the full square `cells` until the band is met; the carved set, or 0 when
// this square and start lead nowhere.
//
// First random cells are cut, keeping the board solvable, down to a drawn size. Then a local
// search adds, removes or swaps single cells, each time taking the change that leaves the fewest
// solutions (sideways moves allowed), until the count is within the band.
std::uint64_t carve(std::uint64_t cells, int start, int side, const Band& band, Rng& rng) {
    const std::uint64_t square = cells;
    const int target = rng.between(band.minCells, band.maxCells);
    while (std::popcount(cells) > target) {
        auto candidates = idsOf(cells & ~bit(start));
        rng.shuffle(candidates);
        int pick = -1;
        for (int id : candidates) {
            const std::uint64_t rest = cells & ~bit(id);
            if (keepsBox(rest, side) && countOf(rest, start, 1) == 1) {
                pick = id;
                break;
            }
        }
        if (pick < 0) return 0;
        cells &= ~bit(pick);
    }
    // The random cuts stay cut: without them the search below drifts back to the same few
    // boards from every start.
    const std::uint64_t pinned = square & ~cells;
    std::uint64_t current = countOf(cells, start, kClimbCap);

    // A climb that is not there after a few steps is mostly wandering a plateau: a fresh board
    // costs less.
    constexpr int kSteps = 15;
    for (int step = 0; step < kSteps; ++step) {
        const int n = std::popcount(cells);
        if (n >= band.minCells && current <= band.maxSolutions) return cells;
        struct Move {
            int out, in;  // -1: none
        };
        std::vector<Move> moves;
        const auto outs = idsOf(cells & ~bit(start));
        const auto ins = idsOf(square & ~cells & ~pinned);
        if (n > band.minCells)
            for (int o : outs) moves.push_back({o, -1});
        if (n < target)
            for (int i : ins) moves.push_back({-1, i});
        for (int o : outs)
            for (int i : ins) moves.push_back({o, i});
        rng.shuffle(moves);
        std::uint64_t best = current + 1;  // sideways moves let the search wander off plateaus
        std::uint64_t next = 0;
        for (const Move& m : moves) {
            std::uint64_t rest = cells;
            if (m.out >= 0) rest &= ~bit(m.out);
            if (m.in >= 0) rest |= bit(m.in);
            if (!keepsBox(rest, side)) continue;
            const std::uint64_t found = countOf(rest, start, best);
            if (found == 0 || found >= best) continue;
            best = found;
            next = rest;
            if (best <= band.maxSolutions) break;
        }
        if (!next) return 0;
        cells = next;
        current = best;
    }
    return 0;
}

}  // namespace

std::uint64_t Rng::below(std::uint64_t n) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t reject = (top % n + 1) % n;  // 2^64 mod n values at the top are biased
    for (;;) {
        const std::uint64_t v = engine_();
        if (v <= top - reject) return v % n;
    }
}

std::uint64_t levelSeed(std::uint64_t seed, int fileNumber) {
    return splitmix(splitmix(seed) ^ static_cast<std::uint64_t>(fileNumber));
}

LevelStream::LevelStream(std::uint64_t seed, int fileNumber)
    : fileNumber_(fileNumber), band_(bandFor(fileNumber)), rng_(levelSeed(seed, fileNumber)) {
    const Band& band = band_;
    int minSide = band.minSide;
    // A square barely larger than the level leaves only a handful of boards to choose from.
    while (minSide * minSide < band.minCells ||
           (band.minCells > 12 && minSide < band.maxSide && minSide * minSide * 10 < band.minCells * 13))
        ++minSide;
    // Squares much larger than the level would be carved to a sparse maze; keep the cut small.
    int maxSide = band.maxSide;
    while (maxSide > minSide && maxSide * maxSide * 10 > band.maxCells * 19) --maxSide;
    maxSide_ = std::max(maxSide, std::min(minSide, band.maxSide));
    minSide_ = minSide;
}

std::optional<LevelDataMsg> LevelStream::next(std::string* why) {
    const Band& band = band_;
    if (fileNumber_ < 1 || minSide_ > band.maxSide || band.maxSide > kGrid) {
        if (why) *why = "the band of this level cannot be met on a 6 x 6 grid";
        return std::nullopt;
    }
    const bool rated = band.minEffort > 0 || band.maxEffort != ~std::uint64_t{0};
    while (attempts_ < kMaxAttempts) {
        ++attempts_;
        const int side = rng_.between(minSide_, maxSide_);
        std::uint64_t cells = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) cells |= bit(y * kGrid + x);
        const Box box{0, side - 1, 0, side - 1};
        std::vector<int> ids;
        for (int id : idsOf(cells)) {
            const bool edge = box.onEdge(id % kGrid, id / kGrid) || side <= 2;
            if (band.start == StartPlace::Any || edge == (band.start == StartPlace::Edge)) ids.push_back(id);
        }
        const int start = ids[rng_.below(ids.size())];
        if (countOf(cells, start, 1) == 0) continue;  // e.g. an odd square from the minority colour
        const std::uint64_t carved = carve(cells, start, side, band, rng_);
        if (!carved) continue;

        Solver solver(boardOf(carved, start));
        const auto path = solver.first();
        // The level editor reads destIndex 0 as "no end stored" and would drop that cell.
        if (!path || path->back() == 0) continue;
        const int decisions = solver.decisionPoints(*path);
        if (decisions < band.minDecisions || decisions > band.maxDecisions) continue;
        if (rated) {
            bool capped = false;
            // A mean above the band needs no order searched further than the band's total.
            const std::uint64_t effort =
                solver.effort(band.maxEffort * kMoveOrders + 1, capped, band.maxEffort);
            if (effort < band.minEffort || effort > band.maxEffort) continue;
        }
        LevelDataMsg msg;
        msg.level = fileNumber_;
        msg.row = msg.col = kGrid;
        setStoredSolution(msg, *path);
        const Box cellsBox = boundingBox(msg);
        msg.xOffset = centringOffsetX(cellsBox);
        msg.yOffset = centringOffsetY(cellsBox);
        return msg;
    }
    if (why) *why = "no level met the band within the attempt limit";
    return std::nullopt;
}

std::vector<std::optional<LevelDataMsg>> generateLevels(std::uint64_t seed, int to, int threads,
                                                        std::vector<std::string>* whys) {
    const auto count = static_cast<std::size_t>(std::max(to, 0)) + 1;
    std::vector<std::optional<LevelDataMsg>> made(count);
    std::vector<std::string> reasons(count);
    std::vector<LevelStream> streams;
    streams.reserve(count);
    for (std::size_t n = 0; n < count; ++n) streams.emplace_back(seed, static_cast<int>(n));

    // Every stream's first board, drawn in parallel: the costly part.
    std::atomic<int> nextLevel{1};
    auto work = [&] {
        for (int n = nextLevel++; n <= to; n = nextLevel++) {
            const auto i = static_cast<std::size_t>(n);
            made[i] = streams[i].next(&reasons[i]);
        }
    };
    std::vector<std::thread> pool;
    const int workers = std::clamp(threads, 1, std::max(1, to));
    for (int t = 1; t < workers; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    // In level order, a board whose shape an earlier level has gives way to the stream's next.
    std::set<ShapeKey> taken;
    for (int n = 1; n <= to; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (n >= kUniqueFrom)
            while (made[i] && taken.count(shapeKey(*made[i]))) made[i] = streams[i].next(&reasons[i]);
        if (made[i]) taken.insert(shapeKey(*made[i]));
    }
    if (whys) *whys = std::move(reasons);
    return made;
}

std::optional<LevelDataMsg> generateLevel(std::uint64_t seed, int fileNumber, std::string* why) {
    LevelStream stream(seed, fileNumber);
    return stream.next(why);
}

}  // namespace op::level
