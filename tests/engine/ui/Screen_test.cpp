#include "engine/ui/Screen.h"

#include <gtest/gtest.h>

#include "engine/input/UiFixture.h"

using namespace eng;

namespace {

struct RectCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    float rotation;
    // Expected [left, top, w, h] on a screen of logical height H.
    std::function<Rect(float H)> expected;
};

TEST(ScreenMath, RectTransformsLandOnTheLogicalScreenForAnyOutputSize) {
    const RectCase cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         0,
         [](float H) {
             return Rect{325, H / 2 - 25, 100, 50};
         }},
        {"top-left corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -20},
         {100, 50},
         0,
         [](float) {
             return Rect{10, 20, 100, 50};
         }},
        {"bottom-right corner",
         {1, 0},
         {1, 0},
         {1, 0},
         {-10, 20},
         {100, 50},
         0,
         [](float H) {
             return Rect{640, H - 70, 100, 50};
         }},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -100},
         0,
         [](float H) {
             return Rect{20, 50, 710, H - 100};
         }},
        {"top bar",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, -40},
         {-80, 80},
         0,
         [](float) {
             return Rect{40, 40, 670, 80};
         }},
        {"pivot at its top-right",
         {.5f, .5f},
         {.5f, .5f},
         {1, 1},
         {0, 0},
         {100, 50},
         0,
         [](float H) {
             return Rect{275, H / 2, 100, 50};
         }},
        {"rotated a quarter turn",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         90,
         [](float H) {
             return Rect{350, H / 2 - 50, 50, 100};
         }},
    };
    struct Output {
        int w, h;
        float logicalH, scale;
    } outputs[] = {{750, 1334, 1334, 1}, {1500, 2000, 1000, 2}, {450, 800, 1333.333f, 0.6f}};

    for (const auto& out : outputs) {
        uitest::UiFixture f;
        Screen::setOutputSize(out.w, out.h);
        f.root->GetComponent<Canvas>()->fit();
        EXPECT_FLOAT_EQ(Screen::width(), 750);
        EXPECT_NEAR(Screen::height(), out.logicalH, 1e-3);
        EXPECT_FLOAT_EQ(Screen::scale(), out.scale);
        for (const auto& c : cases) {
            Node* n = f.root->addChild(c.what);
            n->setAnchors(c.anchorMin, c.anchorMax);
            n->setPivot(c.pivot);
            n->setAnchoredPosition(c.pos);
            n->setSizeDelta(c.size);
            n->setLocalRotationZ(c.rotation);
            const Rect got = Screen::screenRect(*n), want = c.expected(Screen::height());
            EXPECT_NEAR(got.x, want.x, 1e-2) << c.what << " @" << out.w << "x" << out.h;
            EXPECT_NEAR(got.y, want.y, 1e-2) << c.what << " @" << out.w << "x" << out.h;
            EXPECT_NEAR(got.width, want.width, 1e-2) << c.what << " @" << out.w << "x" << out.h;
            EXPECT_NEAR(got.height, want.height, 1e-2) << c.what << " @" << out.w << "x" << out.h;
        }
        // Screen and output pixels agree: the bottom-right corner is the last pixel corner.
        const gfx::Vec2 px = Screen::worldToOutput({750, 0});
        EXPECT_NEAR(px.x, out.w, 1e-2);
        EXPECT_NEAR(px.y, out.h, 1e-2);
        const Vec2 back = Screen::outputToScreen({static_cast<float>(out.w), static_cast<float>(out.h)});
        EXPECT_NEAR(back.y, Screen::height(), 1e-2);
    }
    Screen::setOutputSize(750, 1334);
}

}  // namespace
