#pragma once
// The difficulty curve of the shipped levels: what each file number may contain. The generator
// builds to it and the validator holds the files to it.

#include <cstdint>
#include <tuple>
#include <vector>

#include "game/level/LevelDataMsg.h"

namespace op::level {

// Where the start may lie in the level's bounding box.
enum class StartPlace { Any, Edge, Inside };

struct Band {
    int minCells = 0, maxCells = 0;  // cells of the level
    int minSide = 0, maxSide = 0;    // width and height of the cells' bounding box
    std::uint64_t maxSolutions = 0;  // covering paths from the start
    int minDecisions = 0;            // real choices along the stored solution
    int maxDecisions = 1000;
    std::uint64_t minEffort = 0;  // search effort (Figures::effort)
    std::uint64_t maxEffort = ~std::uint64_t{0};
    StartPlace start = StartPlace::Any;
};

// Levels 1-5 teach on tiny boards where any path is fine. From level 6 every level has a real
// choice and the search effort a level asks for rises to the last level: gently to 10, quickly to
// 100 (dead ends from about level 15), then steadily, while boards grow from 9 to about 30 cells
// and the real choices from one to five. Each level's effort stays within a factor of two of the
// curve, so neighbours never differ by more than four times; the curve climbs fast enough that
// the chance spread of fifty levels never lets a run fall below the one before it. Every tenth
// level from 20 on is a breather: a few cells fewer, less effort and no more choices than any of
// the nine levels before it. From 301 on every board but the breathers has one solution, and the
// start takes turns between the board's edge, its inside and anywhere.
Band bandFor(int fileNumber);

// True for the breathers among the file numbers.
bool isBreather(int fileNumber);

// The effort the curve aims at for a level that is not a breather.
double effortCurve(int fileNumber);

constexpr int kLateFrom = 301;

// From this level on no board repeats the shape of an earlier one.
constexpr int kUniqueFrom = 6;

// Bounding box of the level's cells, in columns and rows.
struct Box {
    int minX = 0, maxX = -1, minY = 0, maxY = -1;
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
    bool onEdge(int x, int y) const { return x == minX || x == maxX || y == minY || y == maxY; }
};
Box boundingBox(const LevelDataMsg& msg);

// Offsets that centre the level's bounding box on the 6 x 6 field: the board puts cell (x, y)
// at ((xOffset + x) * 100 - 250, ...), so the box centre plus the offset must land on 2.5.
float centringOffsetX(const Box& box);
float centringOffsetY(const Box& box);

// What a player recognises a board by: its cells moved to the corner, taken as the smallest of the
// eight turned and mirrored copies (the offsets centre every board, so position does not count,
// and a board entered elsewhere is still the same board). Cells are sorted, each as x + 64 * y.
struct ShapeKey {
    std::vector<int> cells;
    bool operator==(const ShapeKey&) const = default;
    friend bool operator<(const ShapeKey& a, const ShapeKey& b) { return a.cells < b.cells; }
};
ShapeKey shapeKey(const LevelDataMsg& msg);

}  // namespace op::level
