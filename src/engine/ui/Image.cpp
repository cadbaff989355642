/*
 * Turns a node's rect into an output-space quad and hands it to the renderer, tinted by the
 * graphic's colour and the group alpha. Both draw methods return early when the graphic is fully
 * transparent and use a white sprite when none is set. An enabled Shadow on the same node is
 * painted first, through the same path, so it takes the graphic's shape.
 */
#include "engine/ui/Image.h"

#include "engine/core/Node.h"
#include "engine/ui/Screen.h"

namespace eng {

namespace {

// The distance is y-up while the output quad is y-down, hence the subtraction: {1, -1} at scale 2
// moves each corner 2 right and 2 down.
gfx::Quad offsetQuad(gfx::Quad q, Vec2 distance) {
    const float k = Screen::scale();
    for (auto& p : q.p) {
        p.x += distance.x * k;
        p.y -= distance.y * k;
    }
    return q;
}

// Shrinks one side and centres the result: a square sprite in a 200x100 rect gets width 100 and x
// moved by 50. Empty sizes return r unchanged, which also avoids dividing by zero.
Rect aspectRect(Rect r, const Sprite& s) {
    if (s.width() <= 0 || s.height() <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float sa = static_cast<float>(s.width()) / static_cast<float>(s.height());
    if (r.width / r.height > sa) {
        const float w = r.height * sa;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
    } else {
        const float h = r.width / sa;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
    }
    return r;
}

}  // namespace

const Shadow* Shadow::of(const Graphic& g) {
    auto* s = g.node() ? g.node()->GetComponent<Shadow>() : nullptr;
    return s && s->enabled() ? s : nullptr;
}

Color Shadow::shadowColor(const Color& graphicColor, float groupAlpha) const {
    Color c = effectColor;
    if (useGraphicAlpha) c.a *= graphicColor.a;
    c.a *= groupAlpha;
    return c;
}

void Image::SetNativeSize() {
    if (sprite && node()) node()->setSize({sprite->nativeSize().x, sprite->nativeSize().y});
}

void Image::draw(DrawContext& ctx) {
    Node* n = node();
    const Color c = drawColor();
    if (!n || c.a * ctx.alpha <= 0 || !ctx.renderer) return;
    const SpritePtr& sp = sprite ? sprite : Sprite::white();
    Rect r = n->rect();
    if (preserveAspect && sprite && type != Type::Sliced) r = aspectRect(r, *sprite);
    const gfx::Quad q = Screen::outputQuad(*n, r);

    auto paint = [&](const gfx::Quad& quad, gfx::Color tint) {
        switch (type) {
            case Type::Simple:
                ctx.renderer->drawSprite(*sp, quad, tint);
                break;
            case Type::Sliced: {
                // drawSliced takes an axis-aligned rect, built here from opposite corners 0 and 2,
                // so a rotated node falls back to a stretched sprite.
                if (n->rotationZ() == 0) {
                    gfx::Rect dest{quad.p[0].x, quad.p[0].y, quad.p[2].x - quad.p[0].x,
                                   quad.p[2].y - quad.p[0].y};
                    ctx.renderer->drawSliced(*sp, dest, tint, Screen::scale() / pixelsPerUnitMultiplier);
                } else {
                    ctx.renderer->drawSprite(*sp, quad, tint);
                }
                break;
            }
            case Type::Filled: {
                FillSpec f;
                f.method = fillMethod;
                f.origin = fillOrigin;
                f.amount = math::clamp01(fillAmount);
                f.clockwise = fillClockwise;
                if (f.amount > 0) ctx.renderer->drawFilled(*sp, quad, f, tint);
                break;
            }
        }
    };
    if (const Shadow* s = Shadow::of(*this))
        paint(offsetQuad(q, s->effectDistance), s->shadowColor(c, ctx.alpha));
    paint(q, withGroupAlpha(c, ctx.alpha));
}

// Scaling by uvRect keeps repeated tiles at native size: a texture 64 wide with a uv width of 2
// gives a rect 128 wide.
void RawImage::SetNativeSize() {
    if (texture && node())
        node()->setSize({texture->nativeSize().x * uvRect.width, texture->nativeSize().y * uvRect.height});
}

// The v axis is flipped for the renderer: uvRect y 0 with height 0.25, the bottom quarter, becomes
// v 0.75.
void RawImage::draw(DrawContext& ctx) {
    Node* n = node();
    const Color c = drawColor();
    if (!n || c.a * ctx.alpha <= 0 || !ctx.renderer) return;
    const SpritePtr& sp = texture ? texture : Sprite::white();
    // The renderer's uv origin is top-left.
    gfx::UvRect uv{uvRect.x, 1 - (uvRect.y + uvRect.height), uvRect.width, uvRect.height};
    const gfx::Quad q = Screen::outputQuad(*n);
    if (const Shadow* s = Shadow::of(*this))
        ctx.renderer->drawSprite(*sp, offsetQuad(q, s->effectDistance), s->shadowColor(c, ctx.alpha), uv);
    ctx.renderer->drawSprite(*sp, q, withGroupAlpha(c, ctx.alpha), uv);
}

}  // namespace eng
