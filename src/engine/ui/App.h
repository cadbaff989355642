#pragma once
// The application shell: the engine, the window (or none, headless), the SDL event pump that
// feeds the event system and the keyboard, drawing each frame, and the lifecycle: the window
// minimized or losing focus pauses the application, getting it back resumes it, closing it
// quits (OnApplicationQuit runs once, preferences are saved).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Gfx.h"

namespace eng {

class Renderer;

class App {
public:
    struct Options {
        bool headless = false;
        int width = 450, height = 800;  // window size; headless: the screen's aspect ratio
        std::string title{};            // of the window
        bool vsync = true;
        // The pillar bars beside the portrait canvas in a wider window.
        gfx::Color backdrop{0, 0, 0, 1};
        // Open the window at the size it had when the player last closed it (stored with the
        // preferences), instead of width x height.
        bool rememberSize = false;
        bool fullscreen = false;  // start covering the screen (toggleFullscreen() leaves it)
        // SVG text of the window's icon (drawn at 256 px); empty: the desktop's default icon.
        std::string iconSvg{};
    };

    explicit App(const Options& options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* current();

    // False when a window was asked for and none could be made (the reason is logged).
    bool ok() const { return ok_; }
    // Frames a window has really drawn (frames that looked like the one on screen are not
    // drawn again); 0 headless.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    bool headless() const { return options_.headless; }
    Engine& engine() { return *engine_; }
    Renderer* window() const { return window_.get(); }

    // One frame: headless 1/60 s of virtual time; windowed the real time since the last frame,
    // drawn and presented, paced to about 60 frames a second.
    void frame();
    void runFrames(int n);
    // Frames covering `seconds` (virtual), or real frames until that much time has passed.
    int advance(double seconds);
    // Windowed main loop until quit is requested; then the quit lifecycle.
    void run();

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void pause(bool paused);
    bool paused() const { return paused_; }
    // The quit lifecycle (once): OnApplicationQuit everywhere, preferences saved.
    void quit();
    bool quitDone() const { return quitDone_; }

    // Draws the current scene offscreen, 750 units wide at the screen's aspect ratio (or at the
    // output's size with its pillar bars, for a wider output), and writes it as PNG. False
    // (logged) on failure.
    bool screenshot(const std::filesystem::path& file, int* width = nullptr, int* height = nullptr);

private:
    void pumpEvents();
    void onWindowEvent(std::uint8_t event);
    // The pointer number of a touch: the lowest free one, kept until the finger lifts.
    int fingerPointer(long long finger);
    // The on-screen keyboard / IME follows the focused input field.
    void syncTextInput();
    void draw();
    void releaseFreedHeap(std::chrono::steady_clock::time_point now);
    void drawScene(Renderer& r);
    void syncScreen();
    void toggleFullscreen();
    void storeWindowSize();

    Options options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> window_;
    std::unique_ptr<Renderer> offscreen_;
    std::map<long long, int> fingers_;
    Engine::HookId inputHook_ = 0, renderHook_ = 0, endHook_ = 0;
    bool ok_ = true;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool quitDone_ = false;
    bool textInputOn_ = false;
    float mouseX_ = 0, mouseY_ = 0;
    bool fullscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0;  // the window's size outside fullscreen
    // Frame pacing: the print of the frame on screen, when it was drawn, whether the window
    // asked to be drawn again (shown, resized, exposed), and how many frames in a row were the
    // same as it.
    std::uint64_t shownPrint_ = 0;
    std::chrono::steady_clock::time_point shownAt_{};
    bool redrawAsked_ = true;
    int stillFrames_ = 0;
    std::chrono::steady_clock::time_point trimmedAt_{};
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace eng
