#include "engine/input/Keyboard.h"

#include <SDL2/SDL_keycode.h>

#include <array>

namespace eng {

namespace {

constexpr std::size_t kCount = static_cast<std::size_t>(KeyCode::Count);

constexpr std::array<std::string_view, kCount> kNames = {
    "None",       "LeftAlt",  "RightAlt",  "LeftShift", "RightShift", "LeftControl", "RightControl",
    "Return",     "Escape",   "Backspace", "Delete",    "Tab",        "Space",       "LeftArrow",
    "RightArrow", "UpArrow",  "DownArrow", "Home",      "End",        "A",           "B",
    "C",          "D",        "E",         "F",         "G",          "H",           "I",
    "J",          "K",        "L",         "M",         "N",          "O",           "P",
    "Q",          "R",        "S",         "T",         "U",          "V",           "W",
    "X",          "Y",        "Z",         "Alpha0",    "Alpha1",     "Alpha2",      "Alpha3",
    "Alpha4",     "Alpha5",   "Alpha6",    "Alpha7",    "Alpha8",     "Alpha9",      "F1",
    "F2",         "F3",       "F4",        "F5",        "F6",         "F7",          "F8",
    "F9",         "F10",      "F11",       "F12",       "Back",       "GamepadA",    "GamepadB",
    "DpadUp",     "DpadDown", "DpadLeft",  "DpadRight",
};

struct State {
    std::array<bool, kCount> held{}, down{}, up{};
};
State& state() {
    static State s;
    return s;
}

// Relies on the enum listing A to Z, Alpha0 to Alpha9 and F1 to F12 without gaps or reordering.
KeyCode offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}

}  // namespace

KeyCode keyFromName(std::string_view name) {
    // Starts past None, which is also the result when no name matches; the comparison is
    // case-sensitive.
    for (std::size_t i = 1; i < kCount; ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view keyName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    return i < kCount ? kNames[i] : "None";
}

KeyCode keyFromSdl(int k) {
    switch (k) {
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_AC_BACK:
            return KeyCode::Back;
        default:
            break;
    }
    if (k >= SDLK_a && k <= SDLK_z) return offset(KeyCode::A, k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return offset(KeyCode::Alpha0, k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return offset(KeyCode::F1, k - SDLK_F1);
    return KeyCode::None;
}

bool Keyboard::GetKey(KeyCode key) {
    return state().held[static_cast<std::size_t>(key)];
}
bool Keyboard::GetKeyDown(KeyCode key) {
    return state().down[static_cast<std::size_t>(key)];
}
bool Keyboard::GetKeyUp(KeyCode key) {
    return state().up[static_cast<std::size_t>(key)];
}

void Keyboard::setKey(KeyCode key, bool down) {
    auto i = static_cast<std::size_t>(key);
    if (key == KeyCode::None || i >= kCount) return;
    auto& s = state();
    // Without this, a repeated press would raise a new down edge each time. A press and release
    // within one frame leave both edges set, though held is false again.
    if (s.held[i] == down) return;  // key repeat
    s.held[i] = down;
    (down ? s.down : s.up)[i] = true;
}

void Keyboard::endFrame() {
    state().down.fill(false);
    state().up.fill(false);
}

// Drops held keys without raising up edges; a later setKey with down true then counts as a new
// press.
void Keyboard::reset() {
    state() = State{};
}

}  // namespace eng
