/*
 * Checks the easing curves that evaluateEase computes: their end points, whether they leave the
 * range 0 to 1 on the way, and how the In and Out forms relate. kAll feeds the end-point test,
 * while sample() sweeps a single curve and hands its lowest and highest value to the overshoot
 * test.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace {

using eng::Ease;
using eng::evaluateEase;

// Kept by hand: an ease that is not listed here is skipped by the end-point test.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        EXPECT_NEAR(evaluateEase(e, 0), 0, 1e-5) << eng::easeName(e);
        EXPECT_NEAR(evaluateEase(e, 1), 1, 1e-5) << eng::easeName(e);
    }
}

// Samples the curve: its extremes over (0, 1).
struct Range {
    // Inverted limits, so the first sample replaces both.
    float lo = 1e9f, hi = -1e9f;
};
Range sample(Ease e, float overshoot = eng::kDefaultOvershoot) {
    Range r;
    // Takes 999 points, 0.001 to 0.999. A peak between two points is slightly underestimated.
    for (int i = 1; i < 1000; ++i) {
        const float v = evaluateEase(e, i / 1000.f, overshoot);
        r.lo = std::min(r.lo, v);
        r.hi = std::max(r.hi, v);
    }
    return r;
}

TEST(Ease, ShapesOvershootOrStayInsideAsTheyShould) {
    struct Case {
        Ease e;
        bool below0, above1;
    };
    const Case cases[] = {
        {Ease::Linear, false, false},    {Ease::OutQuad, false, false},  {Ease::InOutQuad, false, false},
        {Ease::OutCubic, false, false},  {Ease::OutQuart, false, false}, {Ease::InBack, true, false},
        {Ease::OutBack, false, true},    {Ease::InOutBack, true, true},  {Ease::OutElastic, false, true},
        {Ease::OutBounce, false, false}, {Ease::InBounce, false, false},
    };
    for (const auto& c : cases) {
        const Range r = sample(c.e);
        // Checked both ways: a false flag means the curve must stay inside. The 1e-4 margin keeps
        // rounding from counting as an undershoot.
        EXPECT_EQ(r.lo < -1e-4f, c.below0) << eng::easeName(c.e) << " min " << r.lo;
        EXPECT_EQ(r.hi > 1 + 1e-4f, c.above1) << eng::easeName(c.e) << " max " << r.hi;
    }
    // The overshoot argument scales the back eases; 0 removes the overshoot.
    EXPECT_GT(sample(Ease::OutBack, 3.f).hi, sample(Ease::OutBack).hi);
    EXPECT_LE(sample(Ease::OutBack, 0.f).hi, 1 + 1e-5f);
    EXPECT_NEAR(sample(Ease::OutBack).hi, 1.1f, 0.01f) << "the usual 10% overshoot";
}

TEST(Ease, InAndOutFamiliesMirrorEachOther) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InQuad, Ease::OutQuad},     {Ease::InCubic, Ease::OutCubic},
        {Ease::InQuart, Ease::OutQuart},   {Ease::InBack, Ease::OutBack},
        {Ease::InBounce, Ease::OutBounce}, {Ease::InElastic, Ease::OutElastic}};
    // The rule is in(t) = 1 - out(1 - t). For the quads at t = 0.3: in gives 0.09, out at 0.7
    // gives 0.91, and 1 - 0.91 is 0.09.
    for (auto [in, out] : pairs)
        for (float t : {0.1f, 0.3f, 0.5f, 0.8f})
            EXPECT_NEAR(evaluateEase(in, t), 1 - evaluateEase(out, 1 - t), 1e-5)
                << eng::easeName(in) << " t=" << t;
    // The mirror rule would also hold with In and Out swapped, so a fixed value settles which is
    // which: OutQuad at 0.5 is 1 - 0.25 = 0.75.
    EXPECT_NEAR(evaluateEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_NEAR(evaluateEase(Ease::InOutQuad, 0.5f), 0.5f, 1e-6);
}

}  // namespace
