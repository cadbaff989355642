#pragma once
// Cell-id geometry of a level grid: id = y * row + x with y counted from the bottom row.
//
// `row` is the length of a row: the grid's width and the stride of cell ids. `col` is the length
// of a column: the grid's height. Ids therefore run over [0, row * col) without gaps on any
// rows x cols grid; shipped levels are square, where the two readings coincide.

namespace op::level {

struct Cell {
    int x = 0;  // column, 0 = leftmost
    int y = 0;  // row, 0 = bottom
    bool operator==(const Cell&) const = default;
};

// Direction of a block relative to the block before it on the path.
enum class Dir { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

inline Cell cellOf(int id, int row) {
    return {id % row, id / row};
}
inline int cellId(Cell c, int row) {
    return c.y * row + c.x;
}

inline bool inGrid(int id, int row, int col) {
    return row > 0 && col > 0 && id >= 0 && id < row * col;
}

// Direction code of `next` relative to `prev` (1 above, 2 below, 3 left of, 4 right of), or
// None when the two are not edge-neighbours. The candidates are tried in the order up, down,
// right, left, as the board does.
Dir directionOf(int prev, int next, int row, int col);

inline bool adjacent(int a, int b, int row, int col) {
    return directionOf(a, b, row, col) != Dir::None;
}

// Neighbour of `id` in direction d, or -1 when it would leave the grid (no wrapping from one
// edge of a row to the next row). A cell outside the grid has no neighbours.
int neighbour(int id, Dir d, int row, int col);

}  // namespace op::level
