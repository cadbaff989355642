#pragma once
// The touch area over the board: the first touch of a level switches the title bar to its
// in-game layout and, on the first two levels, closes the guidance.

#include <string>

#include "engine/core/Component.h"
#include "engine/input/PointerEvent.h"

namespace eng {
template <class T>
class Fields;
}

class StartArea60 : public eng::Component, public eng::IPointerEnterHandler, public eng::IDragHandler {
public:
    static void describe(eng::Fields<StartArea60>& f);
    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    std::string typeName() const override { return "StartArea60"; }

    // What a touch of the board does; keys that draw the path count as one too.
    static void touched();
};
