/*
 * Holds the player's path as two parallel lists, the cells in order and the direction of each from
 * the one before, and answers operations with a PathStep for the board to play. Finger input comes
 * in through enter, which hands over to cutBack, start or extend. The level's cells are tidied
 * once in the constructor, and later operations change only the two path lists, which must stay
 * equally long.
 */
#include "game/level/PathState.h"

#include <algorithm>

#include "game/level/LevelCheck.h"

namespace op::level {

namespace {
PathStep stepOf(PathEvent event, int cell) {
    PathStep s;
    s.event = event;
    s.cell = cell;
    return s;
}
}  // namespace

PathState::PathState(int row, int col, std::vector<int> cells, int start)
    : row_(row), col_(col), start_(start), level_(std::move(cells)) {
    // Sorting serves both unique and the binary search in onBoard. Repeats must go because
    // complete() compares counts: {3, 1, 3} becomes {1, 3}, which a path of two cells covers.
    std::erase_if(level_, [&](int id) { return !inGrid(id, row_, col_); });
    std::sort(level_.begin(), level_.end());
    level_.erase(std::unique(level_.begin(), level_.end()), level_.end());
    // With start_ at -1 no path can ever begin: start() ignores the call, and extend() refuses
    // while the path is empty.
    if (!onBoard(start_)) start_ = -1;
}

PathState::PathState(const LevelDataMsg& msg)
    : PathState(msg.row, msg.col, storedSolution(msg), op::level::startCell(msg)) {}

bool PathState::onBoard(int cell) const {
    return std::binary_search(level_.begin(), level_.end(), cell);
}

int PathState::positionOf(int cell) const {
    const auto it = std::find(path_.begin(), path_.end(), cell);
    return it == path_.end() ? -1 : static_cast<int>(it - path_.begin());
}

Dir PathState::directionFromEnd(int cell) const {
    return path_.empty() ? Dir::None : directionOf(path_.back(), cell, row_, col_);
}

// The path is tested first, so touching the start cell during a path cuts back to it, and start()
// is left for the empty path.
PathStep PathState::enter(int cell) {
    if (positionOf(cell) >= 0) return cutBack(cell);
    // Re-entering the start block never restarts a path that is under way.
    if (cell == start_) return start();
    return extend(cell);
}

PathStep PathState::start() {
    PathStep s = stepOf(PathEvent::Ignored, start_);
    if (!path_.empty() || start_ < 0) return s;
    path_.push_back(start_);
    dirs_.push_back(Dir::None);
    s.event = PathEvent::Started;
    s.position = 0;
    return s;
}

// The old path is dropped before the input is checked, so refused input leaves an empty path, not
// the previous one.
std::vector<PathStep> PathState::restore(const std::vector<int>& cells) {
    path_.clear();
    dirs_.clear();
    if (cells.empty() || cells.front() != start_) return {};
    // All cells are checked before one is added. In {5, 6, 5} the last 5 is found again among the
    // cells before it, so nothing is restored.
    for (std::size_t k = 0; k < cells.size(); ++k)
        if (!onBoard(cells[k]) || std::find(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(k),
                                            cells[k]) != cells.begin() + static_cast<std::ptrdiff_t>(k))
            return {};
    std::vector<PathStep> steps{start()};
    for (std::size_t k = 1; k < cells.size(); ++k) {
        PathStep s = stepOf(PathEvent::Extended, cells[k]);
        // Must be read before the push below, while the end of the path is still the previous
        // cell.
        s.dir = directionFromEnd(cells[k]);
        path_.push_back(cells[k]);
        dirs_.push_back(s.dir);
        s.position = size() - 1;
        s.completed = complete();
        steps.push_back(std::move(s));
    }
    return steps;
}

PathStep PathState::extend(int cell) {
    PathStep s = stepOf(PathEvent::Refused, cell);
    const Dir d = directionFromEnd(cell);
    // Dir::None also covers an empty path, so extend() cannot be used to begin one.
    if (d == Dir::None || !onBoard(cell) || positionOf(cell) >= 0) return s;
    path_.push_back(cell);
    dirs_.push_back(d);
    s.event = PathEvent::Extended;
    s.position = size() - 1;
    s.dir = d;
    s.completed = complete();
    return s;
}

PathStep PathState::cutBack(int cell) {
    PathStep s = stepOf(PathEvent::Refused, cell);
    const int at = positionOf(cell);
    if (at < 0) return s;
    // The board takes off the cell right after `cell` again and again, so the nearest goes first.
    s.removed.assign(path_.begin() + at + 1, path_.end());
    path_.resize(static_cast<std::size_t>(at) + 1);
    dirs_.resize(path_.size());
    s.event = PathEvent::CutBack;
    s.position = at;
    return s;
}

// Reports Cleared even for an empty path, then with nothing in `removed`.
PathStep PathState::resetAll() {
    PathStep s = stepOf(PathEvent::Cleared, start_);
    s.removed.assign(path_.rbegin(), path_.rend());
    path_.clear();
    dirs_.clear();
    return s;
}

PathStep PathState::cutBackToStart() {
    if (path_.empty()) return stepOf(PathEvent::Ignored, start_);
    PathStep s = stepOf(PathEvent::CutBack, start_);
    // Stopping one short of rend() spares the start cell: {4, 5, 6} gives removed {6, 5}, the
    // reverse of what cutBack(4) lists.
    s.removed.assign(path_.rbegin(), path_.rend() - 1);
    path_.resize(1);
    dirs_.resize(1);
    s.position = 0;
    return s;
}

}  // namespace op::level
