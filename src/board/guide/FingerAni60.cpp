/*
 * Awake starts one endless two-step scale sequence on the component's own node, and naming that
 * node as its target lets a kill on it end the pulse.
 */
#include "board/guide/FingerAni60.h"

#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"

void FingerAni60::describe(eng::Fields<FingerAni60>& f) {
    (void)f;
}

void FingerAni60::Awake() {
    eng::Node* n = node();
    if (!n) return;
    eng::tween::sequence()
        .append(eng::tween::scale(n, 0.8f, 0.3f))
        .append(eng::tween::scale(n, 1.f, 0.3f))
        .setLoops(-1)
        .setTarget(eng::Ref<eng::Object>(n));
}
