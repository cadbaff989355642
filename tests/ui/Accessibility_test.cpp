// The accessibility settings where the animations read them: the light rays turn only without
// reduced motion, and the stored larger-text choice sets the engine's text size scale.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "state/PrefKey.h"
#include "ui/Accessibility60.h"

namespace {

struct Accessibility : ::testing::Test {
    void SetUp() override { eng::Prefs::openInMemory(); }
    void TearDown() override {
        eng::Text::setSizeScale(1);
        eng::Prefs::close();
    }
};

TEST_F(Accessibility, RaysTurnForeverUnlessMotionIsReduced) {
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        op::Set(op::keys::ReducedMotion, reduced);
        eng::Engine engine;
        eng::Node* rays = engine.scene().createRoot("Light");
        a11y::SpinRays(rays, 5.f);
        engine.runFrames(60);
        const float after1s = rays->localRotationZ();
        engine.runFrames(600);
        if (reduced) {
            EXPECT_EQ(after1s, 0.f);
            EXPECT_EQ(rays->localRotationZ(), 0.f);
        } else {
            EXPECT_NEAR(after1s, -72.f, 2.f) << "a turn in five seconds";
            EXPECT_NEAR(rays->localRotationZ(), -792.f, 4.f) << "still turning after eleven seconds";
        }
    }
    a11y::SpinRays(nullptr, 5.f);  // a template without the light
}

TEST_F(Accessibility, TheStoredTextChoiceSetsTheScale) {
    a11y::ApplyTextSize();
    EXPECT_FLOAT_EQ(eng::Text::sizeScale(), 1.f) << "off by default";
    op::Set(op::keys::LargeText, 1);
    a11y::ApplyTextSize();
    EXPECT_FLOAT_EQ(eng::Text::sizeScale(), a11y::kLargeTextScale);
    op::Set(op::keys::LargeText, 7);  // a damaged value reads as off
    a11y::ApplyTextSize();
    EXPECT_FLOAT_EQ(eng::Text::sizeScale(), 1.f);
}

}  // namespace
