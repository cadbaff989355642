#include "engine/input/Device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/log/Log.h"

namespace eng {

namespace {
int gVibrations = 0;
bool gHeadless = false;
ScreenOrientation gOrientation = ScreenOrientation::Portrait;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

void Device::Vibrate(int ms) {
    // Counted before the early returns, so headless and zero-length calls show up in
    // vibrationCount too.
    ++gVibrations;
    Log::debugf("vibrate {} ms", ms);
    if (gHeadless || ms <= 0 || !(SDL_WasInit(SDL_INIT_HAPTIC) & SDL_INIT_HAPTIC)) return;
    if (SDL_NumHaptics() <= 0) return;
    // Opened once, on the first call that finds a device, and kept open. A failed attempt is
    // remembered as null and not repeated.
    static SDL_Haptic* haptic = [] {
        SDL_Haptic* h = SDL_HapticOpen(0);
        if (h && SDL_HapticRumbleInit(h) != 0) {
            SDL_HapticClose(h);
            h = nullptr;
        }
        return h;
    }();
    // The cast relies on the ms <= 0 return above; a negative value would become a huge duration.
    if (haptic) SDL_HapticRumblePlay(haptic, 0.5f, static_cast<Uint32>(ms));
}

int Device::vibrationCount() {
    return gVibrations;
}

void Device::setHeadless(bool headless) {
    gHeadless = headless;
}

bool Device::OpenURL(std::string_view url) {
    const std::string l = lower(url);
    const bool allowed =
        l.rfind("https://", 0) == 0 || l.rfind("http://", 0) == 0 || l.rfind("mailto:", 0) == 0;
    if (!allowed) {
        Log::warningf("OpenURL refused (only http, https and mailto addresses open): {}", url);
        return false;
    }
    if (url.find_first_of("\r\n") != std::string_view::npos) {
        Log::warning("OpenURL refused: the address holds a line break");
        return false;
    }
    Log::infof("OpenURL {}", url);
    const std::string s(url);
    if (SDL_OpenURL(s.c_str()) != 0) {
        Log::warningf("OpenURL failed: {}", SDL_GetError());
        return false;
    }
    return true;
}

void Device::setOrientation(ScreenOrientation o) {
    // Holds what was asked for, whether or not the platform turns the screen.
    gOrientation = o;
    // Honoured by SDL on mobile platforms; a desktop window keeps its shape.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, o == ScreenOrientation::Portrait
                                           ? "Portrait"
                                           : "Portrait PortraitUpsideDown LandscapeLeft LandscapeRight");
}

ScreenOrientation Device::orientation() {
    return gOrientation;
}

}  // namespace eng
