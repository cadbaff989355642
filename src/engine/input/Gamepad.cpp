#include "engine/input/Gamepad.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <map>

#include "engine/log/Log.h"

namespace eng::gamepad {

namespace {

struct Pad {
    SDL_GameController* controller = nullptr;
    float x = 0, y = 0;
    KeyCode stick = KeyCode::None;
};

std::map<SDL_JoystickID, Pad>& pads() {
    static std::map<SDL_JoystickID, Pad> p;
    return p;
}

float axisValue(Sint16 v) {
    return std::fmax(-1.f, static_cast<float>(v) / 32767.f);
}

void add(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (pads().contains(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    pads()[id].controller = c;
    const char* name = SDL_GameControllerName(c);
    Log::infof("game controller: {}", name ? name : "(no name)");
}

void remove(SDL_JoystickID id) {
    auto it = pads().find(id);
    if (it == pads().end()) return;
    if (it->second.stick != KeyCode::None) Keyboard::setKey(it->second.stick, false);
    SDL_GameControllerClose(it->second.controller);
    pads().erase(it);
}

}  // namespace

KeyCode stickKey(float x, float y, KeyCode held) {
    const float along = held == KeyCode::DpadLeft    ? -x
                        : held == KeyCode::DpadRight ? x
                        : held == KeyCode::DpadUp    ? -y
                        : held == KeyCode::DpadDown  ? y
                                                     : 0.f;
    if (held != KeyCode::None && along >= kRelease) return held;
    if (std::fmax(std::fabs(x), std::fabs(y)) < kPress) return KeyCode::None;
    if (std::fabs(x) >= std::fabs(y)) return x < 0 ? KeyCode::DpadLeft : KeyCode::DpadRight;
    return y < 0 ? KeyCode::DpadUp : KeyCode::DpadDown;
}

KeyCode buttonKey(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::GamepadB;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::DpadRight;
        default:
            return KeyCode::None;
    }
}

void open() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::warningf("no game controllers: {}", SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) add(i);
}

bool handleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED:
            add(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Keyboard::setKey(buttonKey(ev.cbutton.button), ev.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads().find(ev.caxis.which);
            if (it == pads().end()) return true;
            Pad& p = it->second;
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                p.x = axisValue(ev.caxis.value);
            else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                p.y = axisValue(ev.caxis.value);
            else
                return true;
            const KeyCode now = stickKey(p.x, p.y, p.stick);
            if (now != p.stick) {
                Keyboard::setKey(p.stick, false);
                Keyboard::setKey(now, true);
                p.stick = now;
            }
            return true;
        }
        default:
            return false;
    }
}

void close() {
    while (!pads().empty()) remove(pads().begin()->first);
}

}  // namespace eng::gamepad
