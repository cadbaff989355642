#include "engine/platform/MainLoop.h"

#include <memory>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace eng {

#if defined(__EMSCRIPTEN__)

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> done;
};

void step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<Loop> owned(loop);
    owned->done();
}

}  // namespace

void runMainLoop(std::function<bool()> frame, std::function<void()> done) {
    // The browser's animation frames pace the loop (fps 0); main returns and the page lives on.
    auto* loop = new Loop{std::move(frame), std::move(done)};
    emscripten_set_main_loop_arg(step, loop, 0, 0);
}

#else

void runMainLoop(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    done();
}

#endif

}  // namespace eng
