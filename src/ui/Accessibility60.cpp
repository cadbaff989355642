#include "ui/Accessibility60.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "state/PrefKey.h"

namespace a11y {

bool LargeText() {
    return op::Get(op::keys::LargeText) == 1;
}

bool ReducedMotion() {
    return op::Get(op::keys::ReducedMotion) == 1;
}

void ApplyTextSize() {
    eng::Text::setSizeScale(LargeText() ? kLargeTextScale : 1.f);
}

float SpinSeconds(float seconds, float reduced) {
    return ReducedMotion() ? reduced : seconds;
}

void SpinRays(eng::Node* rays, float secondsPerTurn) {
    if (!rays || ReducedMotion()) return;
    eng::tween::localRotateZ(rays, -360.f, secondsPerTurn, eng::RotateMode::FastBeyond360)
        .setRelative()
        .setEase(eng::Ease::Linear)
        .setLoops(-1, eng::LoopType::Incremental);
}

}  // namespace a11y
