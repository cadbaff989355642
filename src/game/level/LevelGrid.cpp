#include "game/level/LevelGrid.h"

#include <initializer_list>

namespace op::level {

int neighbour(int id, Dir d, int row, int col) {
    if (row <= 0 || col <= 0 || id < 0) return -1;
    const int x = id % col;
    const int y = id / row;
    switch (d) {
    case Dir::Up: return y + 1 <= row - 1 ? (y + 1) * row + x : -1;
    case Dir::Down: return y - 1 >= 0 ? (y - 1) * row + x : -1;
    case Dir::Right: return x + 1 <= col - 1 ? y * row + x + 1 : -1;
    case Dir::Left: return x - 1 >= 0 ? y * row + x - 1 : -1;
    case Dir::None: break;
    }
    return -1;
}

Dir directionOf(int prev, int next, int row, int col) {
    for (Dir d : {Dir::Up, Dir::Down, Dir::Right, Dir::Left})
        if (neighbour(prev, d, row, col) == next && next >= 0) return d;
    return Dir::None;
}

}  // namespace op::level
