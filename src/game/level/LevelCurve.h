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
    bool squareBox = false;          // the bounding box is side x side for one side
    std::uint64_t maxSolutions = 0;  // covering paths from the start
    int minDecisions = 0;            // real choices along the stored solution
    StartPlace start = StartPlace::Any;
};

// Levels 1-5 teach on tiny boards where any path is fine; from level 6 every level has at least
// one real choice. Up to 100 boards grow to about 20 cells and the choices rise from one to
// three; 101-300 grow to about 29 cells with two to five choices and one or two solutions. Every
// tenth level from 20 to 300 is a breather: a few cells fewer and a single choice. From 301 on
// every level has a unique covering path and the shape cycles through four kinds: a compact
// 5 x 5, a full 6 x 6 started from the edge, a sparse snaking 6 x 6, and a 6 x 6 started inside.
Band bandFor(int fileNumber);

// The kind of late board a file number gets (0-3, in the order above); -1 before the late range.
int lateKind(int fileNumber);

constexpr int kLateFrom = 301;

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

// What tells two boards apart for a player: the cells and the start, moved to the corner, taken
// as the smallest of the eight turned and mirrored copies (the offsets centre every board, so
// position does not count). Cells are sorted, each as x + 64 * y.
struct ShapeKey {
    std::vector<int> cells;
    int start = 0;
    bool operator==(const ShapeKey&) const = default;
    friend bool operator<(const ShapeKey& a, const ShapeKey& b) {
        return std::tie(a.cells, a.start) < std::tie(b.cells, b.start);
    }
};
ShapeKey shapeKey(const LevelDataMsg& msg);
std::uint64_t shapeHash(const ShapeKey& key);  // FNV-1a, the same everywhere

}  // namespace op::level
