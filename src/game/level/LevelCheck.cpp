/*
 * Converts a level between stored and walking order and describes broken rules as text, where an
 * empty list means none was found. blockIndex holds the path backwards, from the cell before the
 * destination to the start, and destIndex holds the destination. checkLevel tests the grid, then
 * the ids, and follows the path only when those hold. checkCoveringPath judges a different path
 * over the same cells.
 */
#include "game/level/LevelCheck.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/level/LevelGrid.h"

namespace op::level {

int startCell(const LevelDataMsg& msg) {
    // The start is the last entry; -1 for an empty level can equal no valid cell id.
    return msg.blockIndex.empty() ? -1 : msg.blockIndex.back();
}

std::vector<int> storedSolution(const LevelDataMsg& msg) {
    // blockIndex {5, 4, 3} with destIndex 6 becomes the path {3, 4, 5, 6}.
    std::vector<int> path(msg.blockIndex.rbegin(), msg.blockIndex.rend());
    path.push_back(msg.destIndex);
    return path;
}

bool setStoredSolution(LevelDataMsg& msg, const std::vector<int>& path) {
    // A path needs a start and a destination; a shorter one leaves the level untouched. Whether
    // its cells are neighbours is not checked here.
    if (path.size() < 2) return false;
    msg.destIndex = path.back();
    // Starting one past rbegin skips the destination, so {3, 4, 5, 6} is stored as {5, 4, 3} with
    // 6 apart.
    msg.blockIndex.assign(path.rbegin() + 1, path.rend());
    return true;
}

namespace {

// Grids small enough that row * col cannot overflow; the board never comes near this.
constexpr int kMaxSide = 1024;

bool gridUsable(const LevelDataMsg& msg) {
    return msg.row >= 1 && msg.col >= 1 && msg.row <= kMaxSide && msg.col <= kMaxSide;
}

}  // namespace

std::vector<std::string> checkLevel(const LevelDataMsg& msg) {
    std::vector<std::string> problems;
    if (!gridUsable(msg)) {
        problems.push_back(fmt::format("grid {} x {} (row x col): both must be between 1 and {}", msg.row,
                                       msg.col, kMaxSide));
        return problems;  // ids cannot be judged without a grid
    }
    // A grid that is not square is reported but the id checks go on, since its cell count is still
    // well defined.
    if (msg.row != msg.col)
        problems.push_back(fmt::format("row {} and col {} differ: levels are square", msg.row, msg.col));
    if (msg.blockIndex.empty()) problems.push_back("blockIndex is empty: a level needs at least two cells");

    const int cells = msg.row * msg.col;
    auto outside = [&](int id) { return id < 0 || id >= cells; };
    if (outside(msg.destIndex))
        problems.push_back(fmt::format("destIndex {} is outside the grid (0..{})", msg.destIndex, cells - 1));
    for (std::size_t i = 0; i < msg.blockIndex.size(); ++i) {
        const int id = msg.blockIndex[i];
        if (outside(id))
            problems.push_back(
                fmt::format("blockIndex[{}] = {} is outside the grid (0..{})", i, id, cells - 1));
        // Looks only at earlier entries and stops at the first match, so three equal ids give two
        // messages, both pointing to the first one.
        for (std::size_t j = 0; j < i; ++j)
            if (msg.blockIndex[j] == id) {
                problems.push_back(fmt::format("blockIndex[{}] = {} repeats blockIndex[{}]", i, id, j));
                break;
            }
        if (id == msg.destIndex)
            problems.push_back(fmt::format("destIndex {} is also blockIndex[{}]", id, i));
    }
    // The neighbour test needs ids inside the grid, so the path is followed only when nothing has
    // been reported so far.
    if (!problems.empty()) return problems;

    const auto path = storedSolution(msg);
    for (std::size_t k = 1; k < path.size(); ++k)
        if (!adjacent(path[k - 1], path[k], msg.row, msg.col))
            problems.push_back(fmt::format("stored solution step {}: cell {} is not next to cell {}", k,
                                           path[k], path[k - 1]));
    return problems;
}

// The path must begin at the start cell and visit each level cell once, but it may end anywhere:
// the last cell is not compared with destIndex.
std::vector<std::string> checkCoveringPath(const LevelDataMsg& msg, const std::vector<int>& path) {
    std::vector<std::string> problems;
    if (!gridUsable(msg)) return {"the level has no usable grid"};
    const auto sol = storedSolution(msg);
    const std::set<int> level(sol.begin(), sol.end());
    // Has to come before front() is read below, which is undefined on an empty vector.
    if (path.empty()) return {"the path is empty"};
    if (path.front() != startCell(msg))
        problems.push_back(
            fmt::format("the path starts at {}, not at the start cell {}", path.front(), startCell(msg)));
    std::set<int> seen;
    for (std::size_t k = 0; k < path.size(); ++k) {
        const int id = path[k];
        if (!level.count(id))
            problems.push_back(fmt::format("path cell {} ({}) is not a cell of the level", k, id));
        // insert reports false for an id already in the set, which marks the second visit.
        if (!seen.insert(id).second)
            problems.push_back(fmt::format("path cell {} ({}) is visited twice", k, id));
        if (k > 0 && !adjacent(path[k - 1], id, msg.row, msg.col))
            problems.push_back(
                fmt::format("path step {}: cell {} is not next to cell {}", k, id, path[k - 1]));
    }
    std::vector<int> missing;
    // set_difference needs both ranges sorted, which std::set provides. For level cells {3, 4, 5,
    // 6} and a path over {3, 4, 5} it yields 6; cells foreign to the level were reported in the
    // loop.
    std::set_difference(level.begin(), level.end(), seen.begin(), seen.end(), std::back_inserter(missing));
    if (!missing.empty())
        problems.push_back(
            fmt::format("the path misses {} cell(s): {}", missing.size(), fmt::join(missing, ", ")));
    return problems;
}

}  // namespace op::level
