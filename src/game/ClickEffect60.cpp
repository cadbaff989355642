/*
 * Sets the node's scale on press and release, both times from the scale stored in Awake, so
 * repeated presses do not add up.
 */
#include "game/ClickEffect60.h"

#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"

void ClickEffect60::describe(eng::Fields<ClickEffect60>& f) {
    (void)f;
}

void ClickEffect60::Awake() {
    vec3 = node()->localScale();
}

void ClickEffect60::OnPointerDown(eng::PointerEventData&) {
    node()->setLocalScale({vec3.x * 1.1f, vec3.y * 1.1f, vec3.z * 1.1f});
}

void ClickEffect60::OnPointerUp(eng::PointerEventData&) {
    node()->setLocalScale(vec3);
}
