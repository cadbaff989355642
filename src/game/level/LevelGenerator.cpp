#include "game/level/LevelGenerator.h"

#include <bit>
#include <limits>
#include <set>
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

    constexpr int kSteps = 60;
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

std::optional<LevelDataMsg> LevelSeries::make(int fileNumber, const std::set<ShapeKey>& taken,
                                              std::string* why) const {
    const Band band = bandFor(fileNumber);
    Rng rng(levelSeed(seed_, fileNumber));
    int minSide = band.minSide;
    // A square barely larger than the level leaves only a handful of boards to choose from.
    while (minSide * minSide < band.minCells ||
           (band.minCells > 12 && minSide < band.maxSide && minSide * minSide * 10 < band.minCells * 13))
        ++minSide;
    // Squares much larger than the level would be carved to a sparse maze; keep the cut small.
    int maxSide = band.maxSide;
    while (maxSide > minSide && maxSide * maxSide * 10 > band.maxCells * 19) --maxSide;
    maxSide = std::max(maxSide, std::min(minSide, band.maxSide));
    if (minSide > band.maxSide || band.maxSide > kGrid) {
        if (why) *why = "the band of this level cannot be met on a 6 x 6 grid";
        return std::nullopt;
    }
    const bool classed = fileNumber > kUnclassed;
    std::optional<LevelDataMsg> chosen;
    for (int attempt = 0; attempt < kMaxAttempts && !chosen; ++attempt) {
        const int side = rng.between(minSide, maxSide);
        std::uint64_t cells = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) cells |= bit(y * kGrid + x);
        const Box box{0, side - 1, 0, side - 1};
        std::vector<int> ids;
        for (int id : idsOf(cells)) {
            const bool edge = box.onEdge(id % kGrid, id / kGrid) || side <= 2;
            if (band.start == StartPlace::Any || edge == (band.start == StartPlace::Edge)) ids.push_back(id);
        }
        const int start = ids[rng.below(ids.size())];
        if (countOf(cells, start, 1) == 0) continue;  // e.g. an odd square from the minority colour
        const std::uint64_t carved = carve(cells, start, side, band, rng);
        if (!carved) continue;

        Solver solver(boardOf(carved, start));
        const auto path = solver.first();
        // The level editor reads destIndex 0 as "no end stored" and would drop that cell.
        if (!path || path->back() == 0) continue;
        const int decisions = solver.decisionPoints(*path);
        if (decisions < band.minDecisions) continue;
        LevelDataMsg msg;
        msg.level = fileNumber;
        msg.row = msg.col = kGrid;
        setStoredSolution(msg, *path);
        const ShapeKey key = shapeKey(msg);
        if (classed && shapeHash(key) % kClasses != static_cast<std::uint64_t>(fileNumber) % kClasses)
            continue;
        if (taken.count(key)) continue;

        const Box cellsBox = boundingBox(msg);
        msg.xOffset = centringOffsetX(cellsBox);
        msg.yOffset = centringOffsetY(cellsBox);
        chosen = msg;
    }
    if (chosen) return chosen;
    if (why) *why = "no level met the band within the attempt limit";
    return std::nullopt;
}

const LevelDataMsg* LevelSeries::level(int fileNumber, std::string* why) {
    if (auto it = made_.find(fileNumber); it != made_.end()) return &it->second;
    if (fileNumber < 1) {
        if (why) *why = "file numbers start at 1";
        return nullptr;
    }
    // Boards a level must not repeat: the first levels, and the earlier levels of its class.
    std::set<ShapeKey> taken;
    if (fileNumber > kUnclassed) {
        for (int m = 1; m <= kUnclassed; ++m) {
            const LevelDataMsg* earlier = level(m, why);
            if (!earlier) return nullptr;
            taken.insert(shapeKey(*earlier));
        }
        for (int m = fileNumber - kClasses; m > kUnclassed; m -= kClasses) {
            const LevelDataMsg* earlier = level(m, why);
            if (!earlier) return nullptr;
            taken.insert(shapeKey(*earlier));
        }
    }
    auto msg = make(fileNumber, taken, why);
    if (!msg) return nullptr;
    return &made_.emplace(fileNumber, std::move(*msg)).first->second;
}

std::optional<LevelDataMsg> generateLevel(std::uint64_t seed, int fileNumber, std::string* why) {
    LevelSeries series(seed);
    const LevelDataMsg* msg = series.level(fileNumber, why);
    if (!msg) return std::nullopt;
    return *msg;
}

}  // namespace op::level
