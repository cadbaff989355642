#pragma once
// The gift icon that drifts across the top of the board screen. The board puts it up (a copy of
// the game manager's gift template under the title bar's balances); while it flies it weaves
// left and right for 9 s, lingers 3 s and then leaves by itself, so a player who ignores it only
// misses that one gift. Touched, it pauses the board and opens the gift screen.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvent.h"

namespace eng {
template <class T>
class Fields;
class Node;
}  // namespace eng

class GiftMove60 : public eng::Component, public eng::IPointerEnterHandler, public eng::IPointerDownHandler {
public:
    static void describe(eng::Fields<GiftMove60>& f);

    // The flight, in the icon's parent space, from where it appears (the title) given the
    // position of the title bar's balance button beside it.
    struct Flight {
        float riseTo = 0;             // the y it drifts to over `riseTime`
        float sweeps[3] = {0, 0, 0};  // the x of each sideways sweep, one after another
        static constexpr float riseTime = 10.f, sweepTime = 3.f, holdTime = 3.f;
    };
    static Flight FlightFor(eng::Vec3 bill);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnPointerDown(eng::PointerEventData& e) override;

    std::string typeName() const override { return "GiftMove60"; }

private:
    void Touched();
    eng::Node* face() const;

    bool touched_ = false;
};
