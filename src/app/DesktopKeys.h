#pragma once
// Keys for a game made for touch, from the keyboard, a game controller or the Android back key
// (eng::Navigation names what each key means). Checked once a frame.
//   Over the board in play: the arrows draw the path (or step it back), Backspace takes back
//   the last step, Back opens the settings menu.
//   Over a pop-up: the focus walks its buttons (Tab, arrows) and Confirm presses the focused
//   one; Back backs out the way its close button would.

namespace eng {
class Engine;
}

void InstallDesktopKeys(eng::Engine& engine);
// One frame's check, for callers that drive frames themselves (tests).
void HandleDesktopKeys();
