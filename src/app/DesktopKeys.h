#pragma once
// The desktop's keys for a game made for touch: Escape backs out of the top pop-up the way its
// close button would (or, over a board in play, opens the settings menu), Backspace takes back the
// last step of the path. Checked once a frame.

namespace eng {
class Engine;
}

void InstallDesktopKeys(eng::Engine& engine);
// One frame's check, for callers that drive frames themselves (tests).
void HandleDesktopKeys();
