#pragma once
// Easing functions: t in [0, 1] to eased progress (0 -> 0, 1 -> 1; back and elastic eases
// leave [0, 1] on the way).

namespace eng {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `overshoot` is used by the back eases only.
float evaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

// The same, resolved once (the tween runner keeps this per tween).
using EaseFunction = float (*)(float t, float overshoot);
EaseFunction easeFunction(Ease ease);

const char* easeName(Ease ease);

}  // namespace eng
