#pragma once
// The short notice a rewarded-ad button gives when no video comes ("No video available right
// now. Try again later."): shown for a moment near the pressed button, over every panel, then
// gone. One at a time: a second refusal replaces the first notice. It takes no input.

#include "engine/core/Math.h"

namespace eng {
class Node;
}

namespace ui {

// Shows the notice near `near` (above it, or under it at the top of the screen); at the lower
// middle of the screen when there is no such node.
void ShowAdNotice(const eng::Node* near);

// The centre of a notice of size `notice` for a button at `button` (UI world, y up) on a screen
// of size `screen`: above the button, or under it when there is no room above, kept on screen.
eng::Vec2 PlaceAdNotice(eng::Rect button, eng::Vec2 notice, eng::Vec2 screen);

// Makes every failed rewarded ad show the notice near the node last pressed (the panel manager
// does this when it starts; `false` undoes it).
void InstallAdNotice(bool on);

}  // namespace ui
