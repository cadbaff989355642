#pragma once
// The main loop belongs to the platform: the program hands over one frame function and what to do
// once it is over, and the platform calls them. On the desktop that is a plain loop and the call
// returns when the run has ended; in the browser the page calls the frame once per animation frame
// and the call returns at once (the page keeps the program alive), so nothing the two functions
// use may live on the caller's stack.

#include <functional>

namespace eng {

// `frame` runs one frame and says whether to go on; `done` runs once after the last frame.
void runMainLoop(std::function<bool()> frame, std::function<void()> done);

// True when runMainLoop returns before the run has ended (the browser).
constexpr bool mainLoopReturnsEarly() {
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return false;
#endif
}

}  // namespace eng
