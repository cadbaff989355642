#pragma once
// The difficulty curve of a folder of level files drawn as an SVG picture: cells, decision
// points and search effort per level on a log axis, with the level ranges and breathers marked.

#include <string>

#include "game/level/LevelValidator.h"

namespace op::level {

// The picture of `report` (files in level order). The text depends only on the figures, so a
// committed picture can be compared byte for byte with a fresh one.
std::string curveSvg(const DirReport& report);

}  // namespace op::level
