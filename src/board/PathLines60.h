#pragma once
// The board's line pieces on the game manager's shared lists: joining two blocks, unjoining,
// and the completion step. The manager holds blocks only by name; these need their insides.

#include "engine/core/Math.h"

class BlockInfo60;
class GameManager60;

// Joins `originObj` to `destinationObj` with a piece at `origin` towards `destination`: a path
// piece when `isReal`, else a faint hint piece. `dir` (1..4) is the side the path came from.
void CreationLine(GameManager60& gm, eng::Vec3 origin, eng::Vec3 destination, BlockInfo60* originObj,
                  BlockInfo60* destinationObj, int dir, bool isReal);
// Takes back the path piece of position `removeBlockIndex` (1-based) into the pool.
void RemoveLine(GameManager60& gm, int removeBlockIndex, int m_dir);
// The path is complete: input closes, the face turns, the level end starts.
void DerminusRotate(GameManager60& gm, BlockInfo60* obj, eng::Vec3 origin, eng::Vec3 destination);
