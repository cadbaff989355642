/*
 * Finds edge-neighbours through cell coordinates, and gets the direction between two cells by
 * comparing the neighbours of the first with the second.
 */
#include "game/level/LevelGrid.h"

#include <initializer_list>

namespace op::level {

int neighbour(int id, Dir d, int row, int col) {
    if (!inGrid(id, row, col)) return -1;
    const Cell c = cellOf(id, row);
    switch (d) {
        case Dir::Up:
            // Up is limited by col, the column length, not by row.
            return c.y + 1 < col ? cellId({c.x, c.y + 1}, row) : -1;
        case Dir::Down:
            return c.y > 0 ? cellId({c.x, c.y - 1}, row) : -1;
        case Dir::Right:
            return c.x + 1 < row ? cellId({c.x + 1, c.y}, row) : -1;
        case Dir::Left:
            return c.x > 0 ? cellId({c.x - 1, c.y}, row) : -1;
        case Dir::None:
            break;
    }
    return -1;
}

Dir directionOf(int prev, int next, int row, int col) {
    // neighbour returns -1 at an edge, so a negative next would otherwise match there.
    if (next < 0) return Dir::None;
    for (Dir d : {Dir::Up, Dir::Down, Dir::Right, Dir::Left})
        if (neighbour(prev, d, row, col) == next) return d;
    return Dir::None;
}

}  // namespace op::level
