#pragma once
// The path drawn with keys: an arrow (the d-pad, a stick) moves the head of the path to the
// block that way, or back when that block is the one before the head. The path rules decide
// the step and the blocks play it, as they would for a finger, so sounds, lines, vibration
// and the completion are the same.

#include "game/level/LevelGrid.h"
#include "game/level/PathState.h"

class BlockInfo60;
class GameManager60;

namespace keypath {

// What an arrow does to `path`: start it first (when it is empty), then enter `cell` (a step
// forward or back), or nothing (-1) when there is no block that way or it is on the path
// further back.
struct KeyMove {
    bool start = false;
    int cell = -1;
};
KeyMove MoveFor(const op::level::PathState& path, op::level::Dir dir);

// One arrow on the board in play; false when no level is being played.
bool Step(op::level::Dir dir);

// The block of a cell id on the current board, or null.
BlockInfo60* BlockOfCell(const GameManager60& gm, int cell);

}  // namespace keypath
