/*
 * Starts the app in both modes: windowed with no display to open on must report failure, while
 * headless must come up and size the shared Screen from the requested aspect ratio.
 */
#include "engine/ui/App.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/ui/Screen.h"

using namespace eng;

namespace {

struct EnvGuard {
    std::optional<std::string> saved[3];
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    EnvGuard() {
        for (int i = 0; i < 3; ++i) {
            if (const char* v = std::getenv(names[i])) saved[i] = v;
            unsetenv(names[i]);
        }
    }
    ~EnvGuard() {
        for (int i = 0; i < 3; ++i)
            if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    }
};

TEST(App, WithoutADisplayAWindowedAppReportsFailureAndHeadlessFollowsTheAspect) {
    {
        // Declared before the app so that the variables stay cleared until the app has been
        // destroyed.
        EnvGuard env;
        App app({.headless = false});
        EXPECT_FALSE(app.ok());
        EXPECT_EQ(app.window(), nullptr);
    }
    App headless({.headless = true, .width = 1080, .height = 2400});
    EXPECT_TRUE(headless.ok());
    EXPECT_EQ(Screen::outputWidth(), 750);
    // The width becomes 750 and the height follows: 750 * 2400 / 1080 = 1666.67, rounded to 1667.
    EXPECT_EQ(Screen::outputHeight(), 1667);
    const int before = headless.advance(0.5);
    // Half a second yields 30 steps, a rate of 60 a second.
    EXPECT_EQ(before, 30);
    // The output size is static state that outlives the app, so later tests get the usual one
    // back.
    Screen::setOutputSize(750, 1334);
}

}  // namespace
