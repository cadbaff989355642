#include "engine/ui/App.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/input/Device.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {
// Set by the constructor and cleared by the destructor only if it still points to that instance,
// so with two of them the newer one stays current.
App* gCurrent = nullptr;

int headlessHeight(int w, int h) {
    // The width is fixed at the reference and the height follows the shape: 100 by 200 gives twice
    // the reference width. Sizes without a shape fall back to the reference height, and a very
    // flat one still gets one pixel.
    if (w <= 0 || h <= 0) return static_cast<int>(Screen::kReferenceHeight);
    return std::max(1, static_cast<int>(std::lround(Screen::kReferenceWidth * static_cast<double>(h) / w)));
}

// Where the window size is kept between runs.
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
// Used both as the window's minimum size and as the lower limit for a stored size, so a size the
// user can reach is not refused for being too small.
constexpr int kMinWindowSide = 200;

// The stored window size when it is sane and fits the display; false otherwise.
bool storedWindowSize(int& w, int& h) {
    if (!Prefs::HasKey(kWindowWidthKey) || !Prefs::HasKey(kWindowHeightKey)) return false;
    const int sw = Prefs::GetInt(kWindowWidthKey), sh = Prefs::GetInt(kWindowHeightKey);
    SDL_Rect bounds{0, 0, 8192, 8192};
    if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        SDL_GetDisplayUsableBounds(0, &bounds);
    if (sw < kMinWindowSide || sh < kMinWindowSide || sw > bounds.w || sh > bounds.h) return false;
    w = sw;
    h = sh;
    return true;
}
// Puts the icon on the window's title bar and task switcher entry; a bad icon only costs the icon.
void setWindowIcon(SDL_Window* window, const std::string& svg) {
    if (svg.empty()) return;
    constexpr int kIconSide = 256;
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, kIconSide, kIconSide) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        Log::warningf("the window icon cannot be drawn: {}", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
}  // namespace

App* App::current() {
    return gCurrent;
}

App::App(const Options& options) : options_(options) {
    gCurrent = this;
    Device::setHeadless(options.headless);
    engine_ = std::make_unique<Engine>(options.headless ? ClockMode::Virtual : ClockMode::Real);
    if (options.headless) {
        // A wider shape is drawn as a window of that size would be, with its pillar bars.
        if (Screen::pillarboxed(options.width, options.height))
            Screen::setOutputSize(options.width, options.height);
        else
            Screen::setOutputSize(static_cast<int>(Screen::kReferenceWidth),
                                  headlessHeight(options.width, options.height));
    } else {
#ifdef __GLIBC__
        // Big blocks (rasters, the driver's textures) come and go as panels open and close.
        // glibc would raise its thresholds after the first such block is freed and keep later
        // ones in its heap; fixed thresholds hand each back to the system as it is freed.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
        // Touches arrive as touches; SDL must not turn them into a second, mouse press.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        Renderer::Options ro;
        ro.width = options.width;
        ro.height = options.height;
        if (options.rememberSize) storedWindowSize(ro.width, ro.height);
        ro.window = true;
        ro.title = options.title;
        ro.vsync = options.vsync;
        ro.resizable = true;
#if defined(__linux__) && !defined(__ANDROID__)
        // Without a display SDL may still find a console driver and open a "window" nobody sees.
        const bool noDisplay =
            !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
#else
        const bool noDisplay = false;
#endif
        if (!noDisplay) window_ = Renderer::create(ro);
        if (!window_) {
            ok_ = false;
            Log::error("no window: the game needs a display (run headless with --headless)");
        } else {
            SDL_InitSubSystem(SDL_INIT_HAPTIC);
            gamepad::open();
            SDL_StopTextInput();
            SDL_SetWindowMinimumSize(window_->window(), kMinWindowSide, kMinWindowSide);
            SDL_GetWindowSize(window_->window(), &windowedW_, &windowedH_);
            setWindowIcon(window_->window(), options.iconSvg);
            syncScreen();
            if (options.fullscreen) toggleFullscreen();
        }
    }
    inputHook_ = engine_->addHook(Phase::Input, [this] { pumpEvents(); });
    renderHook_ = engine_->addHook(Phase::Render, [this] { draw(); });
    endHook_ = engine_->addHook(Phase::EndOfFrame, [] { Keyboard::endFrame(); });
}

App::~App() {
    if (window_) gamepad::close();
    EventSystem::current().reset();
    if (engine_) {
        engine_->removeHook(inputHook_);
        engine_->removeHook(renderHook_);
        engine_->removeHook(endHook_);
        engine_->scene().clear();
    }
    engine_.reset();
    offscreen_.reset();
    window_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

void App::syncScreen() {
    if (window_) Screen::setOutputSize(window_->width(), window_->height());
}

void App::frame() {
    if (options_.headless) {
        engine_->runFrames(1);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    engine_->tick();
    releaseFreedHeap(start);
#if !defined(__EMSCRIPTEN__)
    // Without vsync (software renderer) keep to about 60 frames a second; in the browser the
    // page's animation frames set the pace. A screen that has looked the same for half a second
    // ticks about 20 times a second, woken at once by any input.
    const auto spent = std::chrono::steady_clock::now() - start;
    constexpr auto kBudget = std::chrono::microseconds(16667);
    constexpr auto kIdleBudget = std::chrono::milliseconds(50);
    constexpr int kIdleAfterFrames = 30;
    if (stillFrames_ >= kIdleAfterFrames && spent < kIdleBudget) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kIdleBudget - spent);
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count()));
    } else if (spent < kBudget) {
        std::this_thread::sleep_for(kBudget - spent);
    }
#else
    (void)start;
#endif
}

// What closed panels, dropped textures and finished layouts freed in the middle of the heap
// stays in the allocator's hands (glibc keeps free pages inside its heaps); a window gives it
// back to the system every five seconds. Trimming walks the heap: about a millisecond.
void App::releaseFreedHeap(std::chrono::steady_clock::time_point now) {
#ifdef __GLIBC__
    constexpr auto kEvery = std::chrono::seconds(5);
    if (now - trimmedAt_ < kEvery) return;
    trimmedAt_ = now;
    malloc_trim(0);
#else
    (void)now;
#endif
}

void App::runFrames(int n) {
    // A quit request stops the loop early, so fewer than n frames may run.
    for (int i = 0; i < n && !quitRequested_; ++i) frame();
}

int App::advance(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0)) return 0;
    if (options_.headless) return engine_->advance(seconds);
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // At least one frame runs however short the time is, unless a quit has been requested.
    while (!quitRequested_ && (frames == 0 || std::chrono::steady_clock::now() < end)) {
        frame();
        ++frames;
    }
    return frames;
}

void App::run() {
    while (!quitRequested_) frame();
    quit();
}

void App::pause(bool paused) {
    // Minimizing can report both a lost focus and a minimized window; only the first of them gets
    // through.
    if (paused == paused_) return;
    paused_ = paused;
    // The release of a held button or finger may go to another window, so pointers are let go here
    // instead of staying pressed.
    if (paused) EventSystem::current().releaseAll();
    Log::infof("application {}", paused ? "paused" : "resumed");
    engine_->applicationPause(paused);
    // Saved after the engine was told, so values written by its pause handlers are included and
    // survive if the process ends while paused.
    if (paused) Prefs::Save();
}

void App::quit() {
    if (quitDone_) return;
    // Set before the engine is notified, so a quit called from a quit handler returns at once.
    quitDone_ = true;
    quitRequested_ = true;
    Log::info("application quit");
    engine_->applicationQuit();
    // Comes before the save, which is what writes the size out along with anything the quit
    // handlers changed.
    storeWindowSize();
    Prefs::Save();
}

// A window draws only frames that differ from the one it shows (their prints differ), when it
// asked to be drawn again, and once a second whatever happens, so an idle screen costs little.
void App::draw() {
    if (!window_) return;
    syncScreen();
    UISystem::applyLayout(engine_->scene());
    window_->beginPrint();
    drawScene(*window_);
    // A raster finished since (a sprite that stood in at another size) changes what is drawn.
    const std::uint64_t print = window_->endPrint() ^ (Sprite::rasterizations() * 0x9E3779B97F4A7C15ull);
    const auto now = std::chrono::steady_clock::now();
    constexpr auto kRedrawAtLeastEvery = std::chrono::seconds(1);
    if (!redrawAsked_ && print == shownPrint_ && now - shownAt_ < kRedrawAtLeastEvery) {
        ++stillFrames_;
        return;
    }
    drawScene(*window_);
    window_->endFrame();
    ++framesDrawn_;
    stillFrames_ = print == shownPrint_ ? stillFrames_ + 1 : 0;
    shownPrint_ = print;
    shownAt_ = now;
    redrawAsked_ = false;
}

// The bars in the backdrop colour, then the scene clipped to the canvas between them.
void App::drawScene(Renderer& r) {
    r.beginFrame(options_.backdrop);
    // Read once, so that the push and the pop of the clip always match.
    const bool bars = Screen::pillarboxed();
    if (bars) r.pushClip(Screen::canvasRect());
    UISystem::draw(engine_->scene(), r);
    if (bars) r.popClip();
}

void App::toggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_->window(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warningf("fullscreen could not be {}: {}", fullscreen_ ? "entered" : "left", SDL_GetError());
        fullscreen_ = !fullscreen_;
    }
    // Without a window manager nothing gives the window its size back: set it ourselves.
    if (!fullscreen_ && windowedW_ >= kMinWindowSide && windowedH_ >= kMinWindowSide)
        SDL_SetWindowSize(window_->window(), windowedW_, windowedH_);
    syncScreen();
}

void App::storeWindowSize() {
    // A window that ended in fullscreen stores its last windowed size. Sizes below the minimum are
    // not stored, since storedWindowSize would refuse them.
    if (!window_ || !options_.rememberSize || windowedW_ < kMinWindowSide || windowedH_ < kMinWindowSide)
        return;
    Prefs::SetInt(kWindowWidthKey, windowedW_);
    Prefs::SetInt(kWindowHeightKey, windowedH_);
}

bool App::screenshot(const std::filesystem::path& file, int* width, int* height) {
    const int ow = Screen::outputWidth(), oh = Screen::outputHeight();
    const bool bars = Screen::pillarboxed(ow, oh);
    const int w = bars ? ow : static_cast<int>(Screen::kReferenceWidth),
              h = bars ? oh : headlessHeight(ow, oh);
    // The offscreen renderer is kept between calls and made again only when the size differs.
    if (!offscreen_ || offscreen_->width() != w || offscreen_->height() != h)
        offscreen_ = Renderer::createOffscreen(w, h);
    // Leaves before the output size is touched, so there is nothing to restore.
    if (!offscreen_) return false;
    Screen::setOutputSize(w, h);
    UISystem::applyLayout(engine_->scene());
    drawScene(*offscreen_);
    const bool ok = offscreen_->saveScreenshot(file);
    offscreen_->endFrame();
    // Puts the real output size back, as pointer positions are converted with it. The layout keeps
    // the screenshot's size until the next draw.
    Screen::setOutputSize(ow, oh);
    if (width) *width = w;
    if (height) *height = h;
    return ok;
}

void App::pumpEvents() {
    if (!window_) return;
    syncScreen();
    auto& es = EventSystem::current();
    // Window coordinates may differ from drawable pixels (high-DPI screens).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    const float sx = static_cast<float>(window_->width()) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(window_->height()) / static_cast<float>(std::max(wh, 1));
    auto mousePoint = [&](int x, int y) { return Screen::outputToScreen({x * sx, y * sy}); };
    auto fingerPoint = [&](float x, float y) {
        return Screen::outputToScreen(
            {x * static_cast<float>(Screen::outputWidth()), y * static_cast<float>(Screen::outputHeight())});
    };
    auto fingerId = [&](SDL_FingerID id) { return fingerPointer(static_cast<long long>(id)); };

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                requestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen_) {
                    windowedW_ = ev.window.data1;
                    windowedH_ = ev.window.data2;
                }
                onWindowEvent(ev.window.event);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                mouseX_ = static_cast<float>(ev.motion.x);
                mouseY_ = static_cast<float>(ev.motion.y);
                es.pointerMove(EventSystem::kMouse, mousePoint(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                const PointerButton b = ev.button.button == SDL_BUTTON_RIGHT    ? PointerButton::Right
                                        : ev.button.button == SDL_BUTTON_MIDDLE ? PointerButton::Middle
                                                                                : PointerButton::Left;
                const Vec2 p = mousePoint(ev.button.x, ev.button.y);
                if (ev.type == SDL_MOUSEBUTTONDOWN)
                    es.pointerDown(EventSystem::kMouse, p, b);
                else
                    es.pointerUp(EventSystem::kMouse, p);
                break;
            }
            case SDL_MOUSEWHEEL:
                es.scroll(mousePoint(static_cast<int>(mouseX_), static_cast<int>(mouseY_)),
                          {static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)});
                break;
            case SDL_FINGERDOWN:
                es.pointerDown(fingerId(ev.tfinger.fingerId), fingerPoint(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                es.pointerMove(fingerId(ev.tfinger.fingerId), fingerPoint(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERUP:
                es.pointerUp(fingerId(ev.tfinger.fingerId), fingerPoint(ev.tfinger.x, ev.tfinger.y));
                fingers_.erase(static_cast<long long>(ev.tfinger.fingerId));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const KeyCode k = keyFromSdl(ev.key.keysym.sym);
                Keyboard::setKey(k, ev.type == SDL_KEYDOWN);
                if (ev.type == SDL_KEYDOWN) es.editKey(k);
                break;
            }
            case SDL_TEXTINPUT:
                es.textInput(ev.text.text);
                break;
            default:
                gamepad::handleEvent(ev);
                break;
        }
    }
    syncTextInput();
    // F11 from the keyboard or from the driver's `key` command alike.
    if (Keyboard::GetKeyDown(KeyCode::F11)) toggleFullscreen();
}

void App::onWindowEvent(std::uint8_t event) {
    redrawAsked_ = true;  // shown, exposed, resized, focused: whatever the window shows is stale
    switch (event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            pause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            pause(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            requestQuit();
            break;
        default:
            break;
    }
}

int App::fingerPointer(long long finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    int next = 0;
    // Looks for the lowest number not in use. With fingers on 0, 1 and 2, lifting the one on 1
    // makes the next new finger 1 again. The break leaves before next is increased, so the free
    // number is the one kept.
    for (bool used = true; used; ++next) {
        used = false;
        for (auto& [k, v] : fingers_)
            if (v == next) used = true;
        if (!used) break;
    }
    fingers_[finger] = next;
    return next;
}

void App::syncTextInput() {
    Node* sel = EventSystem::current().currentSelectedGameObject();
    auto* field = sel ? sel->GetComponent<InputField>() : nullptr;
    const bool want = field && field->isFocused();
    // SDL is called only on a change, not every frame. Losing the selection or selecting something
    // without an input field turns text input off.
    if (want == textInputOn_) return;
    textInputOn_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace eng
