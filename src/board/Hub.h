#pragma once
// The path and hint hubs of a block: four corner pieces (0 top-left, 1 bottom-left, 2 top-right,
// 3 bottom-right), each an image (free look) with one child image (joined look); exactly one
// of the two is enabled. A corner is joined when the block has a neighbour in the same chain
// on a side touching it.

#include <array>

#include "engine/core/Math.h"

namespace eng {
class Node;
}

namespace hub {

// Sides by direction code of the neighbour: 1 top, 2 bottom, 3 left, 4 right.
enum Side { Top = 1, Bottom = 2, Left = 3, Right = 4 };
std::array<int, 2> cornersOf(int side);
// The side of N facing P when N lies in direction `dir` of P (1 above, 2 below, 3 left, 4 right),
// and the side of P facing N. 0 for another code.
int sideFacingPrevious(int dir);
int sideFacingNext(int dir);

void setCorner(eng::Node* hub, int corner, bool joined);
bool cornerJoined(const eng::Node* hub, int corner);
void setAllFree(eng::Node* hub);
void setSide(eng::Node* hub, int side, bool joined);
// The path's colour as one opaque colour: `color` laid at its alpha over the white block
// face. Path pieces overlap at every joint, so they are drawn opaque; translucent pieces
// would show a darker band where they overlap and the board through the gaps.
eng::Color solid(eng::Color color);
// The hint's colour for a level colour: the level's hue, opaque, dark enough to stand out from
// the white block face by at least 3:1 (a faint tint of it would vanish on the blocks).
eng::Color hintColor(eng::Color level);
// Contrast ratio of two opaque colours (1 for equal colours, 21 for black on white).
float contrast(eng::Color a, eng::Color b);
// The eight images of the hub (each corner and its joined image), in solid(color).
void tint(eng::Node* hub, eng::Color color);

}  // namespace hub
