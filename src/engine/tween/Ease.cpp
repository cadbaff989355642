#include "engine/tween/Ease.h"

#include <cmath>
#include <cstddef>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas that meet at height 1. Since n equals d * d, the first reaches 1 at t = 1 / d.
// Each later one is centred between its joints and raised to fit: at t = 2 / d the second has t =
// 0.5 / d after the shift, giving 0.25 + 0.75 = 1. Changing one constant alone opens a jump.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float outElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A period of 0.3 starting a quarter period in; exp2f is a third cheaper than pow(2, x).
    constexpr float p = 0.3f, k = 2 * kPi / p;
    return std::exp2(-10.f * t) * std::sin((t - p / 4) * k) + 1;
}
}  // namespace

float evaluateEase(Ease ease, float t, float s) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        // The in-out powers scale each half so that they meet at 0.5: here 4 * 0.5^3, for the
        // quartic 8 * 0.5^4, for the quintic 16 * 0.5^5.
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            const float u = 1 - t;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            const float u = 1 - t;
            return 1 - 16 * u * u * u * u * u;
        }
        // The power never reaches 0: at t = 0 it is 2^-10, about 0.001, so the Expo curves return
        // their end values explicitly.
        case Ease::InExpo:
            return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        // The Circ curves need t within 0 to 1: at t = 1.1 this takes the root of 1 - 1.21, which
        // is NaN.
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            const float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
        // Dips below 0 before rising: with s = 1, t = 0.25 gives 0.0625 * (0.5 - 1) = -0.03125.
        // With s = 0 it is a plain cubic.
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot; the larger s2
            // makes up for it. With s = 1.7 both this curve and InBack dip to about -0.1.
            const float s2 = s * 1.525f;
            if (t < 0.5f) {
                const float u = 2 * t;
                return u * u * ((s2 + 1) * u - s2) / 2;
            }
            const float u = 2 * t - 2;
            return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
        }
        case Ease::InElastic:
            return 1 - outElastic(1 - t);
        case Ease::OutElastic:
            return outElastic(t);
        case Ease::InOutElastic:
            return t < 0.5f ? (1 - outElastic(1 - 2 * t)) / 2 : (outElastic(2 * t - 1) + 1) / 2;
        case Ease::InBounce:
            return 1 - outBounce(1 - t);
        case Ease::OutBounce:
            return outBounce(t);
        // Each half runs outBounce() over its full range at half height: t = 0.75 gives (1 +
        // outBounce(0.5)) / 2 = (1 + 0.765625) / 2, about 0.883.
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // A value outside the enum acts as Linear, matching the fallback in easeFunction().
    return t;
}

namespace {
// Fixes the curve at compile time, which leaves a function of t and s alone that a plain pointer
// can refer to.
template <Ease E>
float easeOf(float t, float s) {
    return evaluateEase(E, t, s);
}
// Order matches the enum.
constexpr EaseFunction kTable[] = {
    easeOf<Ease::Linear>,     easeOf<Ease::InSine>,     easeOf<Ease::OutSine>,     easeOf<Ease::InOutSine>,
    easeOf<Ease::InQuad>,     easeOf<Ease::OutQuad>,    easeOf<Ease::InOutQuad>,   easeOf<Ease::InCubic>,
    easeOf<Ease::OutCubic>,   easeOf<Ease::InOutCubic>, easeOf<Ease::InQuart>,     easeOf<Ease::OutQuart>,
    easeOf<Ease::InOutQuart>, easeOf<Ease::InQuint>,    easeOf<Ease::OutQuint>,    easeOf<Ease::InOutQuint>,
    easeOf<Ease::InExpo>,     easeOf<Ease::OutExpo>,    easeOf<Ease::InOutExpo>,   easeOf<Ease::InCirc>,
    easeOf<Ease::OutCirc>,    easeOf<Ease::InOutCirc>,  easeOf<Ease::InBack>,      easeOf<Ease::OutBack>,
    easeOf<Ease::InOutBack>,  easeOf<Ease::InElastic>,  easeOf<Ease::OutElastic>,  easeOf<Ease::InOutElastic>,
    easeOf<Ease::InBounce>,   easeOf<Ease::OutBounce>,  easeOf<Ease::InOutBounce>,
};
// Catches a missing or surplus entry but not two swapped ones, and relies on InOutBounce staying
// the last enum value.
static_assert(sizeof(kTable) / sizeof(kTable[0]) == static_cast<std::size_t>(Ease::InOutBounce) + 1);
}  // namespace

EaseFunction easeFunction(Ease ease) {
    // As an unsigned index, a negative value would turn huge and fail the bound check too.
    const auto i = static_cast<std::size_t>(ease);
    return i < sizeof(kTable) / sizeof(kTable[0]) ? kTable[i] : kTable[0];
}

// Returns string literals, so the caller never frees the result; a value without a case yields "?"
// rather than null.
const char* easeName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

}  // namespace eng
