#pragma once
// Keyboard state for game code (the level editor reads the left Alt key) and the text typed
// since the last frame (input fields). Fed by the app's SDL events and by the automation
// driver's `key` command alike. A game controller's buttons and the Android back key are keys
// here too (Gamepad.h), so one table of names covers every device the game can be played with.

#include <string>
#include <string_view>

namespace eng {

enum class KeyCode {
    None,
    LeftAlt,
    RightAlt,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Return,
    Escape,
    Backspace,
    Delete,
    Tab,
    Space,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Back,  // the Android back key
    GamepadA,
    GamepadB,
    // The d-pad; a game controller's left stick presses the same four.
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// "LeftAlt", "Return", "A", "Alpha1", "F5"... KeyCode::None for an unknown name.
KeyCode keyFromName(std::string_view name);
std::string_view keyName(KeyCode key);
// SDL keycode (SDL_Keycode) to KeyCode; None for keys the game has no name for.
KeyCode keyFromSdl(int sdlKeycode);

class Keyboard {
public:
    static bool GetKey(KeyCode key);      // held now
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame

    static void setKey(KeyCode key, bool down);
    // Called once per frame after the game has seen this frame's edges.
    static void endFrame();
    static void reset();
};

}  // namespace eng
