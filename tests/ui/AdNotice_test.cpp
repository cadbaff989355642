// Where the "no video" notice goes: over the pressed button, under it when the button is at the
// top of the screen, and never past an edge of the screen.

#include <gtest/gtest.h>

#include "ui/AdNotice.h"

namespace {

TEST(AdNoticePlace, AboveTheButtonUnlessThereIsNoRoomAndAlwaysOnScreen) {
    const eng::Vec2 screen{750, 1334}, notice{620, 96};
    struct Case {
        const char* what;
        eng::Rect button;  // UI world, y up
        eng::Vec2 centre;
    } const cases[] = {
        // Centred over the button, 16 units above its top.
        {"mid screen", {325, 500, 100, 60}, {375, 500 + 60 + 16 + 48}},
        // No room above: under the button instead.
        {"at the top", {325, 1230, 100, 60}, {375, 1230 - 16 - 48}},
        // Near a side: pushed in to keep the 12-unit margin.
        {"at the left edge", {0, 500, 80, 60}, {12 + 310, 624}},
        {"at the right edge", {690, 500, 60, 60}, {750 - 12 - 310, 624}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::Vec2 at = ui::PlaceAdNotice(c.button, notice, screen);
        EXPECT_FLOAT_EQ(at.x, c.centre.x);
        EXPECT_FLOAT_EQ(at.y, c.centre.y);
        EXPECT_GE(at.x - notice.x / 2, 0.f);
        EXPECT_LE(at.x + notice.x / 2, screen.x);
        EXPECT_LE(at.y + notice.y / 2, screen.y);
    }
}

}  // namespace
