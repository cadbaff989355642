#include "game/level/LevelCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "game/level/LevelCheck.h"
#include "game/level/LevelGrid.h"

namespace op::level {

namespace {
// Exact cell counts of the first ten levels: small, never shrinking.
constexpr int kFirstTen[10] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// How far a level's effort may lie from the curve, either way.
constexpr double kEffortSpread = 2.0;

// Multiplies before dividing, so the integer division truncates only once; n1 must differ from n0.
// For n = 50, lerp(13, 20, n, 11, 100) is 13 + 273 / 89 = 16.
int lerp(int from, int to, int n, int n0, int n1) {
    return from + (to - from) * (n - n0) / (n1 - n0);
}
}  // namespace

bool isBreather(int n) {
    return n >= 20 && n % 10 == 0;
}

namespace {

// A curve through (level, value) points, straight on a log scale between them.
double logCurve(const std::pair<int, double>* points, int count, int n) {
    if (n <= points[0].first) return points[0].second;
    for (int i = 1; i < count; ++i) {
        const auto [n1, v1] = points[i];
        const auto [n0, v0] = points[i - 1];
        if (n <= n1) return v0 * std::pow(v1 / v0, static_cast<double>(n - n0) / (n1 - n0));
    }
    return points[count - 1].second;
}

// Cells of a level that is not a breather: the middle of its band.
int cellCurve(int n) {
    if (n <= 100) return lerp(14, 22, n, 11, 100);
    if (n <= 300) return lerp(22, 27, n, 100, 300);
    return lerp(27, 30, n, 300, 650);
}

int decisionCurve(int n) {
    if (n <= 30) return 1;
    if (n <= 100) return lerp(2, 3, n, 31, 100);
    if (n <= 300) return lerp(3, 4, n, 100, 300);
    return lerp(4, 6, n, 300, 750);
}

std::uint64_t solutionCap(int n) {
    return n <= 30 ? 12 : n <= 100 ? 4 : n < kLateFrom ? 2 : 1;
}

}  // namespace

double effortCurve(int n) {
    static constexpr std::pair<int, double> kPoints[] = {
        {11, 30}, {30, 110}, {100, 450}, {300, 2400}, {650, 7500},
    };
    return logCurve(kPoints, static_cast<int>(std::size(kPoints)), n);
}

Band bandFor(int n) {
    Band b;
    if (n <= 5) {
        const int cells = kFirstTen[std::clamp(n, 1, 10) - 1];
        b.minCells = b.maxCells = cells;
        b.minSide = 2;
        b.maxSide = n == 1 ? 2 : 3;  // level 1 is the 2 x 2 square
        b.maxSolutions = 1000;
        return b;
    }
    if (n <= 10) {
        // One real choice on a small board, and at most a glance down a wrong way.
        b.minCells = b.maxCells = kFirstTen[n - 1];
        b.minSide = 3;
        b.maxSide = 4;
        b.maxSolutions = 12;
        b.minDecisions = 1;
        b.minEffort = static_cast<std::uint64_t>(b.minCells);
        b.maxEffort = 2 * b.minEffort;
        return b;
    }
    const double effort = effortCurve(n);
    const int cells = cellCurve(n);
    b.minCells = cells - 1;
    b.maxCells = cells + 1;
    b.maxSolutions = solutionCap(n);
    b.minDecisions = decisionCurve(n);
    b.minEffort = static_cast<std::uint64_t>(std::ceil(effort / kEffortSpread));
    b.maxEffort = static_cast<std::uint64_t>(std::floor(effort * kEffortSpread));
    if (n >= kLateFrom) b.start = static_cast<StartPlace>((n % 3 + 1) % 3);  // edge, inside, any
    if (isBreather(n)) {
        // Below every level of the nine before it: less effort than the least they may ask,
        // fewer cells, and no more choices than the fewest they must have.
        const Band before = bandFor(n - 9);
        b.minCells = std::max(before.minCells - 3, 10);
        b.maxCells = before.minCells - 1;
        b.maxSolutions = std::max<std::uint64_t>(b.maxSolutions, 4);
        b.minDecisions = 1;
        b.maxDecisions = before.minDecisions;
        b.maxEffort = before.minEffort - 1;
        b.minEffort = std::max<std::uint64_t>(b.maxEffort / 4, static_cast<std::uint64_t>(b.minCells));
        b.start = StartPlace::Any;
    }
    b.minSide = b.minCells <= 16 ? 4 : 5;
    b.maxSide = b.maxCells <= 12 ? 4 : b.maxCells <= 20 ? 5 : 6;
    return b;
}

Box boundingBox(const LevelDataMsg& msg) {
    Box box;
    bool any = false;
    // cellOf divides by row, so a row of 0 must leave here; the default box has width and height
    // 0.
    if (msg.row <= 0) return box;
    for (int id : storedSolution(msg)) {
        const Cell c = cellOf(id, msg.row);
        if (!any) {
            box = {c.x, c.x, c.y, c.y};
            any = true;
            continue;
        }
        box.minX = std::min(box.minX, c.x);
        box.maxX = std::max(box.maxX, c.x);
        box.minY = std::min(box.minY, c.y);
        box.maxY = std::max(box.maxY, c.y);
    }
    return box;
}

// Columns 0 to 4 give 2.5 - 2 = 0.5; columns 1 to 4 give 0.
float centringOffsetX(const Box& box) {
    return 2.5f - static_cast<float>(box.minX + box.maxX) * 0.5f;
}
float centringOffsetY(const Box& box) {
    return 2.5f - static_cast<float>(box.minY + box.maxY) * 0.5f;
}

ShapeKey shapeKey(const LevelDataMsg& msg) {
    ShapeKey best;
    if (msg.row <= 0) return best;
    const auto ids = storedSolution(msg);
    for (int t = 0; t < 8; ++t) {
        std::vector<Cell> cs;
        for (int id : ids) {
            Cell c = cellOf(id, msg.row);
            if (t & 1) c = {-c.x, c.y};
            if (t & 2) c = {c.x, -c.y};
            if (t & 4) c = {c.y, c.x};
            cs.push_back(c);
        }
        int minX = cs[0].x, minY = cs[0].y;
        for (const Cell& c : cs) minX = std::min(minX, c.x), minY = std::min(minY, c.y);
        ShapeKey key;
        for (const Cell& c : cs) key.cells.push_back((c.x - minX) + 64 * (c.y - minY));
        std::sort(key.cells.begin(), key.cells.end());
        if (t == 0 || key < best) best = std::move(key);
    }
    return best;
}

}  // namespace op::level
