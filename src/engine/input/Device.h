#pragma once
// What the game asks of the device: vibration, opening an address, the orientation setting.
// On desktop there is no vibrator: the call is logged and played on an SDL haptic device if
// one is plugged in.

#include <string_view>

namespace eng {

enum class ScreenOrientation { Portrait, AutoRotation };

class Device {
public:
    static void Vibrate(int milliseconds);
    // Number of Vibrate calls since start (tests read it; a desktop has nothing else to show).
    static int vibrationCount();

    // Opens an http(s) or mailto address in the system's handler. Other schemes (file:, custom
    // handlers) are refused with a warning: the addresses come from outside the game. Headless
    // runs open it too (SDL runs xdg-open on Linux; tests put a recording one first on PATH).
    static bool OpenURL(std::string_view url);
    static void setHeadless(bool headless);

    static void setOrientation(ScreenOrientation o);
    static ScreenOrientation orientation();
};

}  // namespace eng
