#pragma once
// The stored solution of a level and the rules every level file keeps.

#include <string>
#include <vector>

#include "game/level/LevelDataMsg.h"

namespace op::level {

// The start cell: the last entry of blockIndex (-1 when blockIndex is empty).
int startCell(const LevelDataMsg& msg);

// All cells of the level, in stored-solution order.
// start = blockIndex.back(), then blockIndex backwards, then destIndex.
std::vector<int> storedSolution(const LevelDataMsg& msg);

// Inverse of storedSolution: fills destIndex and blockIndex from a path start -> ... -> end.
// A path of fewer than two cells leaves `msg` unchanged and returns false.
bool setStoredSolution(LevelDataMsg& msg, const std::vector<int>& path);

// Number of cells of the level (blockIndex + destIndex).
inline int cellCount(const LevelDataMsg& msg) {
    return static_cast<int>(msg.blockIndex.size()) + 1;
}

// Format rules: square grid of positive size, at least one blockIndex entry, every id inside the
// grid, ids distinct, destIndex not among them, and consecutive cells of the stored solution
// edge-neighbours. Returns one precise message per problem; empty when the level is sound.
std::vector<std::string> checkLevel(const LevelDataMsg& msg);

// Problems of `path` as a solution of the level: it must start at the start cell, step between
// edge-neighbours only, never repeat a cell, and cover every cell of the level.
std::vector<std::string> checkCoveringPath(const LevelDataMsg& msg, const std::vector<int>& path);

}  // namespace op::level
