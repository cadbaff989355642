#pragma once
// What the level flow asks of services owned by other parts of the game, behind one seam so
// tests and tools can replace any of them (GameServices::get().generateKey = ...).

#include <functional>

struct GameServices {
    static GameServices& get();

    // The game-currency (cash economy) switch.
    std::function<bool()> gameCurrencyOn;
    // Whether the board of this level carries a key (also announces the key).
    std::function<bool(int level, double money)> generateKey;
    // The daily refresh run before every level.
    std::function<void()> refreshDaily;
    // Device vibration for `ms` milliseconds.
    std::function<void(int ms)> vibrate;
    // Height of the display's cut-out in pixels.
    std::function<int()> notchHeight;
    // Orientation: automatic rotation or portrait only.
    std::function<void(bool autoRotate)> applyOrientation;
    // Run when the game manager is created: lets the automation driver read the game and drag
    // through its blocks (the board installs it; nothing by default).
    std::function<void()> attachAutomation;

    // Back to the built-in defaults (tests).
    void reset();

private:
    GameServices() { reset(); }
};
