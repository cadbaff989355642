#pragma once
// Game controllers as keys: SDL's game controller API gives every pad the same layout, and its
// buttons press the keys of Keyboard.h (A -> GamepadA, B -> GamepadB, the d-pad -> Dpad*). The
// left stick presses the d-pad key of the direction it is pushed, with some slack so a stick
// resting near the middle or wobbling at the threshold never presses twice.

#include "engine/input/Keyboard.h"

union SDL_Event;

namespace eng::gamepad {

// How far (0..1) the stick must be pushed along one axis to press, and how far back it must
// come to release.
inline constexpr float kPress = 0.5f;
inline constexpr float kRelease = 0.3f;

// The d-pad key the stick holds at (x, y) (-1..1, y down) given the one it held before, or None.
KeyCode stickKey(float x, float y, KeyCode held);
// The key of an SDL_GameControllerButton, None for buttons the game has no use for.
KeyCode buttonKey(int sdlButton);

// Opens the controllers plugged in now; later ones arrive as events.
void open();
// Feeds one SDL event (controller added or removed, button, axis); false for other events.
bool handleEvent(const SDL_Event& ev);
// Closes every controller and releases what they held.
void close();

}  // namespace eng::gamepad
