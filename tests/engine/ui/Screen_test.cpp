/*
 * Checks the path from a node's anchors, pivot and size to a rect on the logical screen, and from
 * there to output pixels and back. The same table of rects is run against several output sizes,
 * with expectations written in terms of the logical height, since the width stays 750. The output
 * size is shared static state: it is set before the canvas is fitted and the rects are read, and
 * put back at the end.
 */
#include "engine/ui/Screen.h"

#include <gtest/gtest.h>

#include "engine/input/UiFixture.h"

using namespace eng;

namespace {

// Inputs use the canvas convention with y pointing up, while the expected rect is measured down
// from the top of the screen.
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
             // The right edge is 10 in from 750, so left is 750 - 10 - 100 = 640; the bottom edge
             // is 20 up, so top is H - 20 - 50 = H - 70.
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
             // With stretched anchors the size is added to the parent's: 750 - 40 = 710 wide, and
             // the 40 and 100 taken off are split evenly into margins of 20 and 50.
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
             // The pivot sits at the screen's centre, so the rect extends left and down from
             // there: 375 - 100 = 275.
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
             // The result is the bounding box, so width and height swap around the unchanged
             // centre: 375 - 25 = 350.
             return Rect{350, H / 2 - 50, 50, 100};
         }},
    };
    // A taller output lengthens the screen; a wider one (beyond a hair) keeps the portrait canvas
    // at full height between pillar bars `bar` pixels wide.
    struct Output {
        // 450 x 800 scales by 450 / 750 = 0.6 and gives 800 / 0.6 = 1333.33, close enough to 1334
        // to go without bars. 1500 x 2000 is scaled by height instead, about 1.499, so the canvas
        // is about 1124.4 pixels wide and leaves a bar of about 187.8 on each side.
        int w, h;
        float logicalH, scale, bar;
    } outputs[] = {{750, 1334, 1334, 1, 0},
                   {750, 1600, 1600, 1, 0},
                   {450, 800, 1333.333f, 0.6f, 0},
                   {1500, 2000, 1334, 2000.f / 1334, (1500 - 750 * 2000.f / 1334) / 2},
                   {1000, 600, 1334, 600.f / 1334, (1000 - 750 * 600.f / 1334) / 2}};

    for (const auto& out : outputs) {
        // A new fixture for each output keeps nodes from the previous size out of the tree.
        uitest::UiFixture f;
        Screen::setOutputSize(out.w, out.h);
        // The canvas has to be fitted to the size just set before child rects are measured against
        // it.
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
        // Screen and output pixels agree: the canvas's corners are the pixel corners inside the bars.
        EXPECT_EQ(Screen::pillarboxed(), out.bar > 0) << out.w << "x" << out.h;
        // World y points up and output y down, so the canvas's top-left corner is at the full
        // height in world units and at pixel row 0.
        const gfx::Vec2 tl = Screen::worldToOutput({0, Screen::height()});
        const gfx::Vec2 br = Screen::worldToOutput({750, 0});
        EXPECT_NEAR(tl.x, out.bar, 1e-2);
        EXPECT_NEAR(tl.y, 0, 1e-2);
        EXPECT_NEAR(br.x, out.w - out.bar, 1e-2);
        EXPECT_NEAR(br.y, out.h, 1e-2);
        // The way back ends in screen coordinates, where y runs down, so the bottom-right pixel
        // corner maps to the full height and not to 0.
        const Vec2 back = Screen::outputToScreen({out.w - out.bar, static_cast<float>(out.h)});
        EXPECT_NEAR(back.x, 750, 1e-2);
        EXPECT_NEAR(back.y, Screen::height(), 1e-2);
    }
    // Restores the size that other tests count on.
    Screen::setOutputSize(750, 1334);
}

}  // namespace
