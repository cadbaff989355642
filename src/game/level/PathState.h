#pragma once
// The path the player draws over a level, as pure rules: which cells it holds, what entering a
// cell does to it, and when it covers the level. The board only asks and then plays the result.

#include <vector>

#include "game/level/LevelDataMsg.h"
#include "game/level/LevelGrid.h"

namespace op::level {

enum class PathEvent {
    Ignored,   // nothing happened and nothing should be shown
    Refused,   // the move is not allowed; the path is unchanged
    Started,   // the start cell became the whole path
    Extended,  // the cell was appended to the end
    CutBack,   // the path was cut back to the cell (possibly removing nothing)
    Cleared,   // the whole path, start included, was removed
};

// What one operation did, for the board to play.
struct PathStep {
    PathEvent event = PathEvent::Ignored;
    int cell = -1;             // the cell the operation was about
    int position = -1;         // its position in the path afterwards (Started, Extended, CutBack)
    Dir dir = Dir::None;       // Extended: the cell relative to the previous end
    std::vector<int> removed;  // cells taken off the path, in the order the board takes them off
    bool completed = false;    // Extended: the path now covers every cell of the level
};

class PathState {
public:
    // No level: nothing can be entered.
    PathState() = default;
    // The level's cells on a row x col grid (see LevelGrid.h); `start` is where every path begins.
    PathState(int row, int col, std::vector<int> cells, int start);
    explicit PathState(const LevelDataMsg& msg);

    // Entering a cell with the finger: a cell of the path cuts back to it; the start cell starts
    // an empty path (and is otherwise ignored); a free cell next to the end extends the path;
    // anything else is refused.
    PathStep enter(int cell);

    // Begins the path at the start cell; ignored unless the path is empty.
    PathStep start();
    // Appends a free cell of the level next to the end; refused otherwise.
    PathStep extend(int cell);
    // Removes every cell after `cell`, last removed last; refused when `cell` is not on the path.
    PathStep cutBack(int cell);
    // Removes the whole path, from the end down to the start cell.
    PathStep resetAll();
    // Keeps only the start cell, removing the others from the end down (the hint does this).
    PathStep cutBackToStart();
    // Replaces the path with `cells` (start cell first), as a stored path is shown again. A step
    // between cells that are not edge-neighbours is kept with direction None, so a broken stored
    // path can be seen and mended. Returns the steps to play: Started, then one Extended per
    // further cell. A cell off the level, a repeat or a first cell other than the start cell
    // leaves the path empty and returns nothing.
    std::vector<PathStep> restore(const std::vector<int>& cells);

    // Direction of `cell` relative to the end of the path, or None when the path is empty or
    // the two are not edge-neighbours. Says nothing about whether `cell` may be entered.
    Dir directionFromEnd(int cell) const;

    const std::vector<int>& cells() const { return path_; }
    // Direction of each path cell relative to the one before it; None for the start cell.
    const std::vector<Dir>& directions() const { return dirs_; }
    int size() const { return static_cast<int>(path_.size()); }
    bool empty() const { return path_.empty(); }
    int end() const { return path_.empty() ? -1 : path_.back(); }
    int startCell() const { return start_; }
    int row() const { return row_; }
    int col() const { return col_; }
    int cellCount() const { return static_cast<int>(level_.size()); }
    bool onBoard(int cell) const;
    // Position of `cell` in the path, or -1.
    int positionOf(int cell) const;
    bool complete() const { return !level_.empty() && size() == cellCount(); }

private:
    int row_ = 0, col_ = 0;
    int start_ = -1;
    std::vector<int> level_;  // sorted, distinct
    std::vector<int> path_;
    std::vector<Dir> dirs_;
};

}  // namespace op::level
