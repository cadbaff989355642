#pragma once
// The short notice a rewarded-ad button gives when no video comes ("No video available right
// now. Try again later."): shown for a moment near the pressed button, over every panel, then
// gone. One at a time: a second refusal replaces the first notice. It takes no input.

namespace eng {
class Node;
}

namespace ui {

// Shows the notice near `near` (above it, or under it at the top of the screen); at the lower
// middle of the screen when there is no such node.
void ShowAdNotice(const eng::Node* near);

// Where a notice of `width` x `height` goes for a button whose rect (UI world, y up) spans
// x..x+w, y..y+h on a screen of `screenWidth` x `screenHeight`: its centre, kept on screen.
struct NoticePlace {
    float x, y;
};
NoticePlace PlaceAdNotice(float x, float y, float w, float h, float width, float height, float screenWidth,
                          float screenHeight);

// Makes every failed rewarded ad show the notice near the node last pressed (the panel manager
// does this when it starts; `false` undoes it).
void InstallAdNotice(bool on);

}  // namespace ui
