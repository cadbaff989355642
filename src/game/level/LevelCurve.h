#pragma once
// The difficulty curve of the shipped levels: what each file number may contain. The generator
// builds to it and the validator holds the files to it.

#include <cstdint>
#include <vector>

#include "game/level/LevelDataMsg.h"

namespace op::level {

struct Band {
    int minCells = 0, maxCells = 0;  // cells of the level
    int minSide = 0, maxSide = 0;    // width and height of the cells' bounding box
    bool squareBox = false;          // the bounding box is side x side for one side
    std::uint64_t maxSolutions = 0;  // covering paths from the start
    int minDecisions = 0;            // real choices along the stored solution
};

// Levels 1-10 teach on tiny boards; up to 100 boards grow to about 20 cells; the middle range
// has one or a few solutions on 16-30 cells; from 301 on every level is a full-width 6 x 6 board
// with holes and a unique covering path.
Band bandFor(int fileNumber);

constexpr int kLateFrom = 301;

// Bounding box of the level's cells, in columns and rows.
struct Box {
    int minX = 0, maxX = -1, minY = 0, maxY = -1;
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};
Box boundingBox(const LevelDataMsg& msg);

// Offsets that centre the level's bounding box on the 6 x 6 field: the board puts cell (x, y)
// at ((xOffset + x) * 100 - 250, ...), so the box centre plus the offset must land on 2.5.
float centringOffsetX(const Box& box);
float centringOffsetY(const Box& box);

// What tells two boards apart for a player: the cells and the start, moved to the corner, taken
// as the smallest of the eight turned and mirrored copies (the offsets centre every board, so
// position does not count). Cells are sorted, each as x + 64 * y.
struct ShapeKey {
    std::vector<int> cells;
    int start = 0;
    auto operator<=>(const ShapeKey&) const = default;
};
ShapeKey shapeKey(const LevelDataMsg& msg);
std::uint64_t shapeHash(const ShapeKey& key);  // FNV-1a, the same everywhere

}  // namespace op::level
