#include "engine/ui/Radiance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

void Radiance::buildMesh(const gfx::Color (&colours)[3], auto&& at) {
    const float m = std::clamp(middle, 0.f, 1.f);
    out_.clear();
    const int wedges = rays > 0 ? rays : kGlowSegments;
    const float step = 2 * kPi / static_cast<float>(wedges);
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
            tris_.insert(tris_.end(), {b, b + 1, b + 3, b + 1, b + 2, b + 4, b + 1, b + 4, b + 3});
        }
        builtRays_ = wedges;
    }
}

// The picture is the rect at its size on screen, the quad it is drawn on the rect's corners on
// screen: the same affine map the triangles would take, so the pixels land where theirs do.
bool Radiance::drawBaked(DrawContext& ctx, gfx::Color tint) {
    const Node* n = node();
    const Rect r = n->rect();
    const Affine2& world = n->localToWorld();
    auto corner = [&](float fx, float fy) {  // fractions across the rect, from its top left
        return Screen::worldToOutput(world.apply({r.x + fx * r.width, r.y + r.height - fy * r.height}));
    };
    const gfx::Quad q{{corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)}};
    const int w = static_cast<int>(std::lround(q.width())), h = static_cast<int>(std::lround(q.height()));
    if (w < 16 || h < 16 || w > 2048 || h > 2048) return false;
    std::uint64_t shape = 1469598103934665603ull;
    auto mix = [&shape](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        shape = (shape ^ bits) * 1099511628211ull;
    };
    for (float v :
         {static_cast<float>(w), static_cast<float>(h), static_cast<float>(rays), rayWidth, firstRay, middle,
          inner.r, inner.g, inner.b, inner.a, mid.r, mid.g, mid.b, mid.a, outer.r, outer.g, outer.b, outer.a})
        mix(v);
    const bool atRest = shape == lastShape_;
    lastShape_ = shape;
    if (shape != bakedShape_) {
        if (!atRest) return false;
        const float rx = r.width / 2, ry = r.height / 2;
        const Vec2 centre{r.x + rx, r.y + ry};
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        const gfx::Color colours[3] = {withGroupAlpha(inner, 1), withGroupAlpha(mid, 1),
                                       withGroupAlpha(outer, 1)};
        buildMesh(colours, [&](float angle, float reach) {
            const float lx = centre.x + std::cos(angle) * rx * reach,
                        ly = centre.y + std::sin(angle) * ry * reach;
            return gfx::Vec2{(lx - r.x) / r.width * fw, (r.y + r.height - ly) / r.height * fh};
        });
        baked_ = Renderer::bakeMesh(w, h, out_, tris_, "radiance");
        bakedShape_ = shape;
    }
    if (!baked_ || baked_->isPlaceholder()) return false;
    ctx.renderer->drawSprite(*baked_, q, tint);
    return true;
}

void Radiance::draw(DrawContext& ctx) {
    Node* n = node();
    const Color c = drawColor();
    if (!n || !ctx.renderer || c.a * ctx.alpha <= 0) return;
    // A frame print must not count as a frame at rest for the baked picture.
    if (ctx.renderer->printed(n->localToWorld(), n->rect(), c, ctx.alpha, sprite.get(), rays, rayWidth,
                              firstRay, middle, inner, mid, outer))
        return;
    if (sprite && rays <= 0) {
        ctx.renderer->drawSprite(*sprite, uprightQuad(), withGroupAlpha(c, ctx.alpha));
        return;
    }
    if (ctx.renderer->software()) {
        if (drawBaked(ctx, withGroupAlpha(c, ctx.alpha))) return;
    } else if (baked_) {
        baked_.reset();
        bakedShape_ = 0;
    }
    const Rect r = n->rect();
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const float rx = r.width / 2, ry = r.height / 2;
    const Affine2& world = n->localToWorld();
    const gfx::Color colours[3] = {withGroupAlpha(mul(inner, c), ctx.alpha),
                                   withGroupAlpha(mul(mid, c), ctx.alpha),
                                   withGroupAlpha(mul(outer, c), ctx.alpha)};
    buildMesh(colours, [&](float angle, float reach) {
        const Vec2 local{centre.x + std::cos(angle) * rx * reach, centre.y + std::sin(angle) * ry * reach};
        return Screen::worldToOutput(world.apply(local));
    });
    ctx.renderer->drawMesh(nullptr, out_, tris_);
}

}  // namespace eng
