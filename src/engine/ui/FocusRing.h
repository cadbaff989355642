#pragma once
// The ring around the control that keys and game controllers act on: a bright band between two
// dark ones, so it reads on light cards and dark backdrops alike, with corners rounded like
// the game's buttons (a pill's ends, a round button's circle). It draws around `target`
// wherever that is on screen (its own node only decides when it is drawn: put it after what it
// rings), following the target's scale and rotation.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace eng {

class FocusRing : public Graphic {
public:
    FocusRing() { raycastTarget = false; }

    Ref<Node> target;
    float gap = 6;      // logical units between the target's rect and the bright band
    float width = 5;    // of the bright band; each dark band is half as wide
    float radius = 48;  // the largest corner radius, logical units (a pill rounds its ends fully)
    Color ring{1.f, 0.83f, 0.16f, 1};
    Color halo{0.08f, 0.06f, 0.2f, 0.85f};

    // Points of the quad's outline grown by `grow` output pixels, corners rounded with
    // `corner` + grow (corner at most half the shorter side), `steps` points per corner, in
    // order around the quad.
    static std::vector<gfx::Vec2> outline(const gfx::Quad& q, float grow, float corner, int steps);

    void draw(DrawContext& ctx) override;
    std::string typeName() const override { return "FocusRing"; }
};

}  // namespace eng
