/*
 * Paints a ring of fading wedges, or a single upright picture, over the node's rect. draw works
 * out the vertices on each call from the node's transform and the public settings, then submits
 * them with an index list kept between calls. That list depends only on the wedge count, so
 * moving, turning or recolouring the node leaves it valid.
 */
#include "engine/ui/Radiance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Screen.h"

namespace eng {

namespace {

constexpr int kGlowSegments = 48;  // a round glow's edge: smooth at any size on screen

}  // namespace

void Radiance::describe(Fields<Radiance>& f) {
    f.base<Graphic>();
    f.field("rays", &Radiance::rays);
    f.field("rayWidth", &Radiance::rayWidth);
    f.field("firstRay", &Radiance::firstRay);
    f.field("middle", &Radiance::middle);
    f.field("inner", &Radiance::inner);
    f.field("mid", &Radiance::mid);
    f.field("outer", &Radiance::outer);
    f.field("sprite", &Radiance::sprite);
}

// Takes half the width and height as output distances from the centre to the middle of the right
// and top sides. Distances ignore rotation: a 200 x 100 rect turned by 90 degrees at scale 1 still
// gives hw 100 and hh 50.
gfx::Quad Radiance::uprightQuad() const {
    const Node* n = node();
    if (!n) return {};
    const Rect r = n->rect();
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const Affine2& world = n->localToWorld();
    const gfx::Vec2 c = Screen::worldToOutput(world.apply(centre));
    const gfx::Vec2 right = Screen::worldToOutput(world.apply({centre.x + r.width / 2, centre.y}));
    const gfx::Vec2 up = Screen::worldToOutput(world.apply({centre.x, centre.y + r.height / 2}));
    const float hw = std::hypot(right.x - c.x, right.y - c.y), hh = std::hypot(up.x - c.x, up.y - c.y);
    return gfx::Quad::fromRect({c.x - hw, c.y - hh, 2 * hw, 2 * hh});
}

void Radiance::draw(DrawContext& ctx) {
    Node* n = node();
    const Color c = drawColor();
    if (!n || !ctx.renderer || c.a * ctx.alpha <= 0) return;
    if (sprite && rays <= 0) {
        ctx.renderer->drawSprite(*sprite, uprightQuad(), withGroupAlpha(c, ctx.alpha));
        return;
    }
    const Rect r = n->rect();
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const float rx = r.width / 2, ry = r.height / 2, m = std::clamp(middle, 0.f, 1.f);
    const Affine2& world = n->localToWorld();
    const gfx::Color colours[3] = {withGroupAlpha(mul(inner, c), ctx.alpha),
                                   withGroupAlpha(mul(mid, c), ctx.alpha),
                                   withGroupAlpha(mul(outer, c), ctx.alpha)};
    // A reach of 1 lands on the ellipse inscribed in the rect, because cosine and sine are scaled
    // by separate half sizes.
    auto at = [&](float angle, float reach) {
        const Vec2 local{centre.x + std::cos(angle) * rx * reach, centre.y + std::sin(angle) * ry * reach};
        return Screen::worldToOutput(world.apply(local));
    };
    out_.clear();
    const int wedges = rays > 0 ? rays : kGlowSegments;
    const float step = 2 * kPi / static_cast<float>(wedges);
    // Half the wedge's angle in radians. The width is capped at the spacing so that rays can't
    // overlap: 12 rays sit 30 degrees apart, so a rayWidth of 40 counts as 30. A glow uses half
    // the step, which makes neighbouring wedges meet.
    const float half = rays > 0 ? std::clamp(rayWidth, 0.f, 360.f / wedges) * kPi / 360.f : step / 2;
    // Per wedge: the centre, then the middle and edge points on either side of its axis.
    for (int i = 0; i < wedges; ++i) {
        const float axis = firstRay * kPi / 180.f + step * static_cast<float>(i);
        out_.push_back({at(0, 0), colours[0], {0, 0}});
        for (float side : {-half, half}) {
            out_.push_back({at(axis + side, m), colours[1], {0, 0}});
            out_.push_back({at(axis + side, 1), colours[2], {0, 0}});
        }
    }
    if (builtRays_ != wedges) {
        tris_.clear();
        for (int i = 0; i < wedges; ++i) {
            const int b = i * 5;  // centre, mid left, edge left, mid right, edge right
            // One triangle from the centre to the middle points, then two for the band out to the
            // edge. Wedge 1 has b = 5 and gives 5 6 8, 6 7 9, 6 9 8. The stride of 5 must match
            // the vertices pushed per wedge above.
            tris_.insert(tris_.end(), {b, b + 1, b + 3, b + 1, b + 2, b + 4, b + 1, b + 4, b + 3});
        }
        builtRays_ = wedges;
    }
    ctx.renderer->drawMesh(nullptr, out_, tris_);
}

}  // namespace eng
