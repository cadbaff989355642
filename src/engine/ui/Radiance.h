#pragma once
// A burst of light drawn from its own triangles instead of a stretched picture: `rays` wedges
// from the centre of the node's rect to its edge (a round glow when 0), each fading through
// three colours from the centre outwards. Only the lit area is filled, so a big rotating
// ray burst costs a fraction of the full square a picture of it would blend every frame on
// the software renderer. Tinted by `color` like any graphic.
//
// With a `sprite` (a round glow picture) and no rays it draws that picture upright whatever
// the node's turn: a round glow looks the same at any angle, and upright it is a plain copy.

#include <cstdint>
#include <vector>

#include "engine/render/Gfx.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

template <class T>
class Fields;

class Radiance : public Graphic {
public:
    static void describe(Fields<Radiance>& f);

    int rays = 12;         // 0: a round glow
    float rayWidth = 12;   // degrees each ray spans
    float firstRay = 0;    // degrees of the first ray's axis, counter-clockwise from the right
    float middle = 0.55f;  // where between centre (0) and edge (1) the middle colour sits
    Color inner{1, 1, 1, 1};
    Color mid{1, 1, 1, 0.4f};
    Color outer{1, 1, 1, 0};
    SpritePtr sprite;  // a round glow drawn upright instead of the mesh (rays 0 only)

    // The output-pixel quad the upright sprite covers: the rect's size as scaled on screen,
    // centred where the rect's centre is, never turned.
    gfx::Quad uprightQuad() const;

    Radiance() { raycastTarget = false; }
    void draw(DrawContext& ctx) override;
    std::string typeName() const override { return "Radiance"; }

private:
    void buildMesh(const gfx::Color (&colours)[3], auto&& at);
    bool drawBaked(DrawContext& ctx, gfx::Color tint);

    std::vector<gfx::Vertex> out_;  // reused every frame
    std::vector<int> tris_;
    int builtRays_ = -1;
    // On the software renderer a burst whose shape stays the same (turning is fine) is drawn
    // from a picture of it made once: mostly clear, it is copied or turned far faster than its
    // triangles are blended. Made once the same shape has been drawn two frames running.
    SpritePtr baked_;
    std::uint64_t bakedShape_ = 0, lastShape_ = 0;
};

}  // namespace eng
