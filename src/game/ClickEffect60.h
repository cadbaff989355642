/*
 * Receives pointer down and up events and carries the resting scale from one to the other.
 */
#pragma once
// Press feedback: the object grows by a tenth while pressed.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvent.h"

namespace eng {
template <class T>
class Fields;
}

class ClickEffect60 : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    static void describe(eng::Fields<ClickEffect60>& f);
    // Overwritten in Awake with the node's scale; a scale set after that is lost at the next press
    // or release.
    eng::Vec3 vec3{1, 1, 1};

    void Awake() override;
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    std::string typeName() const override { return "ClickEffect60"; }
};
