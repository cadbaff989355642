/*
 * Turns a file number into the limits its board must meet, and a board into its bounding box,
 * centring offsets and an orientation-free key. The generator reads bandFor first, then stores a
 * solution in the message, and only then calls shapeKey and boundingBox, since both get their
 * cells through storedSolution.
 */
#include "game/level/LevelCurve.h"

#include <algorithm>

#include "game/level/LevelCheck.h"
#include "game/level/LevelGrid.h"

namespace op::level {

namespace {
// Exact cell counts of the first ten levels: small, never shrinking.
constexpr int kFirstTen[10] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// Multiplies before dividing, so the integer division truncates only once; n1 must differ from n0.
// For n = 50, lerp(13, 20, n, 11, 100) is 13 + 273 / 89 = 16.
int lerp(int from, int to, int n, int n0, int n1) {
    return from + (to - from) * (n - n0) / (n1 - n0);
}
}  // namespace

// The kinds take turns level by level, shifted every eight levels so that each of the
// generator's eight board classes gets every kind (a class alone would run out of 5 x 5 boards).
int lateKind(int n) {
    // Eight levels further on, n / 8 has grown by 1, so the kind moves on by one: level 301 gives
    // (301 + 37) % 4 = 2, level 309 gives (309 + 38) % 4 = 3.
    return n < kLateFrom ? -1 : (n + n / 8) % 4;
}

namespace {
bool breather(int n) {
    return n >= 20 && n < kLateFrom && n % 10 == 0;
}
}  // namespace

Band bandFor(int n) {
    Band b;
    if (n <= 10) {
        const int cells = kFirstTen[std::clamp(n, 1, 10) - 1];
        b.minCells = b.maxCells = cells;
        b.minSide = 2;
        b.maxSide = n == 1 ? 2 : cells <= 9 ? 3 : 4;  // level 1 is the 2 x 2 square
        b.maxSolutions = 1000;
        b.minDecisions = n >= 6 ? 1 : 0;
        return b;
    }
    if (n <= 100) {
        const int t = lerp(13, 20, n, 11, 100);
        b.minCells = t - 1;
        b.maxCells = t + 1;
        b.minSide = 3;
        b.maxSide = 5;
        b.maxSolutions = n <= 50 ? 40 : 12;
        b.minDecisions = lerp(1, 3, n, 11, 100);
        if (breather(n)) {
            b.minCells = t - 2;
            b.maxCells = t - 1;
            b.maxSolutions = 40;
            b.minDecisions = 1;
        }
        return b;
    }
    if (n < kLateFrom) {
        const int t = lerp(17, 29, n, 101, kLateFrom - 1);
        // The floor matters early in this range: level 101 has t = 17 and gets 16-18 cells instead
        // of 15-18, and the breather at 110 gets 15-16 instead of 13-15.
        b.minCells = std::max(16, t - 2);
        b.maxCells = std::min(30, t + 1);
        b.minSide = 4;
        b.maxSide = 6;
        b.maxSolutions = n <= 200 ? 4 : 2;
        b.minDecisions = lerp(2, 5, n, 101, kLateFrom - 1);
        if (breather(n)) {
            b.minCells = std::max(15, t - 4);
            b.maxCells = std::max(16, t - 2);
            b.maxSolutions = 12;
            b.minDecisions = 1;
        }
        return b;
    }
    b.squareBox = true;
    b.maxSolutions = 1;
    const int deep = n <= 400 ? 3 : n <= 550 ? 4 : 5;
    switch (lateKind(n)) {
        case 0:  // compact 5 x 5
            b.minSide = b.maxSide = 5;
            b.minCells = 18;
            b.maxCells = 24;
            b.minDecisions = 3;
            break;
        case 1:  // full 6 x 6, entered from the edge
            b.minSide = b.maxSide = 6;
            b.minCells = 28;
            b.maxCells = 31;
            b.minDecisions = deep;
            b.start = StartPlace::Edge;
            break;
        case 2:  // sparse, snaking 6 x 6
            b.minSide = b.maxSide = 6;
            b.minCells = 23;
            b.maxCells = 26;
            b.minDecisions = 3;
            break;
        default:  // 6 x 6 started inside
            b.minSide = b.maxSide = 6;
            b.minCells = 27;
            b.maxCells = 30;
            b.minDecisions = deep;
            b.start = StartPlace::Inside;
            break;
    }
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
            // The three bits of t switch a mirror in x, a mirror in y and a swap of the axes;
            // coordinates may be negative until the minimum is subtracted below.
            if (t & 1) c = {-c.x, c.y};
            if (t & 2) c = {c.x, -c.y};
            if (t & 4) c = {c.y, c.x};
            cs.push_back(c);
        }
        int minX = cs[0].x, minY = cs[0].y;
        for (const Cell& c : cs) minX = std::min(minX, c.x), minY = std::min(minY, c.y);
        ShapeKey key;
        for (const Cell& c : cs) key.cells.push_back((c.x - minX) + 64 * (c.y - minY));
        // Must be read before the sort: storedSolution lists the start first, and sorting loses
        // that order.
        key.start = key.cells.front();
        std::sort(key.cells.begin(), key.cells.end());
        // An empty key compares less than a filled one, so the first copy is taken
        // unconditionally. Cells compare before start, so start only settles copies with equal
        // cells.
        if (t == 0 || key < best) best = std::move(key);
    }
    return best;
}

std::uint64_t shapeHash(const ShapeKey& key) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Shifting the bytes out lowest first keeps the result independent of byte order; another
    // order would move boards to other generator classes.
    auto mix = [&](int v) {
        for (int i = 0; i < 4; ++i) {
            h ^= static_cast<std::uint64_t>((static_cast<unsigned>(v) >> (8 * i)) & 0xffu);
            h *= 0x100000001b3ull;
        }
    };
    for (int c : key.cells) mix(c);
    mix(key.start);
    return h;
}

}  // namespace op::level
