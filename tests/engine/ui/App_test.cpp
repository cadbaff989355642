#include "engine/ui/App.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/ui/Image.h"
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

// A window draws a frame only when it would look different from the one it shows (or once a
// second): a still screen costs no drawing, a change is drawn in the very next frame. SDL's
// dummy video driver gives a real window without a display.
TEST(App, AWindowDrawsOnlyFramesThatChange) {
    EnvGuard env;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    App app({.headless = false, .width = 200, .height = 300, .vsync = false});
    if (!app.ok()) GTEST_SKIP() << "no dummy video driver";
    Node* root = app.engine().scene().createRoot("Canvas");
    root->setSizeDelta({750, 1334});
    auto* image = root->AddComponent<Image>();
    image->color = Color{0.2f, 0.4f, 0.6f, 1};
    app.runFrames(1);
    const auto first = app.framesDrawn();
    EXPECT_EQ(first, 1u);
    app.runFrames(10);
    EXPECT_EQ(app.framesDrawn(), first) << "a still screen is not drawn again";
    image->color = Color{0.9f, 0.4f, 0.6f, 1};
    app.runFrames(1);
    EXPECT_EQ(app.framesDrawn(), first + 1) << "a change is drawn in the next frame";
    app.runFrames(5);
    EXPECT_EQ(app.framesDrawn(), first + 1);
    Screen::setOutputSize(750, 1334);
}

}  // namespace
