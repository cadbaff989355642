// The hint's pieces against the white block face: every level colour gives a hint colour of its
// own hue that reads at 3:1 or more; a colour that already reads is kept as it is.

#include <gtest/gtest.h>

#include "board/Hub.h"
#include "game/GameManager60.h"

namespace {

const eng::Color kWhite{1, 1, 1, 1};

TEST(HintColor, EveryLevelColourGivesAReadableHintOfItsOwnHue) {
    for (const eng::Color& level : BlockColor::palette) {
        SCOPED_TRACE(testing::Message() << level.r << " " << level.g << " " << level.b);
        const eng::Color h = hub::hintColor(level);
        EXPECT_GE(hub::contrast(h, kWhite), 3.0f);
        EXPECT_FLOAT_EQ(h.a, 1.f);
        // Darkened evenly: the channels keep their proportions.
        const float k = level.r > 0 ? h.r / level.r : level.g > 0 ? h.g / level.g : h.b / level.b;
        EXPECT_NEAR(h.r, level.r * k, 1e-4f);
        EXPECT_NEAR(h.g, level.g * k, 1e-4f);
        EXPECT_NEAR(h.b, level.b * k, 1e-4f);
    }
    const eng::Color dark{0.2f, 0.1f, 0.5f, 0.3f};
    EXPECT_EQ(hub::hintColor(dark), (eng::Color{0.2f, 0.1f, 0.5f, 1}));
}

}  // namespace
