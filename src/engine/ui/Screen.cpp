/*
 * Converts between the UI's logical units and output pixels, and keeps a root node sized to the
 * logical screen. setOutputSize stores the size and derives one shared Fit from it; the point
 * conversions and size queries read that Fit, so their results follow the latest call. Until the
 * first call the defaults describe a 750 x 1334 output at scale 1.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

namespace {
int gOutW = 750, gOutH = 1334;

// What every point conversion needs, worked out once per output size rather than per point.
struct Fit {
    bool bars = false;
    float scale = 1, left = 0, height = Screen::kReferenceHeight;
    gfx::Rect canvas{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};
};
Fit gFit;

// Without bars the width sets the scale: 1500 x 3000 gives scale 2 and a height of 1500 units.
// With bars the height sets it: 1000 x 1334 gives scale 1, a canvas 750 pixels wide and left =
// 125.
Fit fitFor(int w, int h) {
    Fit f;
    f.bars = Screen::pillarboxed(w, h);
    f.scale = f.bars ? static_cast<float>(h) / Screen::kReferenceHeight
                     : static_cast<float>(w) / Screen::kReferenceWidth;
    f.height = f.bars ? Screen::kReferenceHeight : static_cast<float>(h) / f.scale;
    const float cw = Screen::kReferenceWidth * f.scale;
    f.left = f.bars ? (static_cast<float>(w) - cw) * 0.5f : 0.f;
    f.canvas = {f.left, 0.f, f.bars ? cw : static_cast<float>(w), static_cast<float>(h)};
    return f;
}
}  // namespace

void Screen::setOutputSize(int width, int height) {
    // A size of at least 1 keeps the scale above zero, since fitFor and outputToScreen divide by
    // it.
    gOutW = std::max(width, 1);
    gOutH = std::max(height, 1);
    gFit = fitFor(gOutW, gOutH);
}
int Screen::outputWidth() {
    return gOutW;
}
int Screen::outputHeight() {
    return gOutH;
}
// Outputs within a hair of the canvas's shape (a 450 x 800 window) fill their width as before.
bool Screen::pillarboxed(int w, int h) {
    // Compares the aspect ratios by cross-multiplying, with 1% to spare. For 450 x 800 that is
    // 600300 against 606000, so no bars; without the margin it would be 600300 against 600000.
    return static_cast<double>(w) * kReferenceHeight > static_cast<double>(h) * kReferenceWidth * 1.01;
}
bool Screen::pillarboxed() {
    return gFit.bars;
}
float Screen::scale() {
    return gFit.scale;
}
Vec2 Screen::size() {
    return {kReferenceWidth, gFit.height};
}
gfx::Rect Screen::canvasRect() {
    return gFit.canvas;
}

Vec2 Screen::screenToWorld(Vec2 s) {
    return {s.x, height() - s.y};
}
Vec2 Screen::worldToScreen(Vec2 w) {
    return {w.x, height() - w.y};
}
gfx::Vec2 Screen::worldToOutput(Vec2 w) {
    const float k = gFit.scale;
    return {gFit.left + w.x * k, (gFit.height - w.y) * k};
}
// No y flip here, as both spaces run downwards from the top. A pixel in the left bar gives a
// negative x, and nothing is clamped.
Vec2 Screen::outputToScreen(Vec2 p) {
    return Vec2{p.x - gFit.left, p.y} / gFit.scale;
}

Rect Screen::worldBounds(const Node& node) {
    Vec2 c[4];
    node.worldCorners(c);
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Screen::screenRect(const Node& node) {
    const Rect b = worldBounds(node);
    return {b.x, height() - (b.y + b.height), b.width, b.height};
}

gfx::Quad Screen::outputQuad(const Node& node, const Rect& r) {
    const Affine2& m = node.localToWorld();
    gfx::Quad q;
    // World y points up, so the top edge is r.y + r.height. Corners are mapped one by one, which
    // keeps a rotated node's quad rotated.
    q.p[0] = worldToOutput(m.apply({r.x, r.y + r.height}));
    q.p[1] = worldToOutput(m.apply({r.x + r.width, r.y + r.height}));
    q.p[2] = worldToOutput(m.apply({r.x + r.width, r.y}));
    q.p[3] = worldToOutput(m.apply({r.x, r.y}));
    return q;
}
gfx::Quad Screen::outputQuad(const Node& node) {
    return outputQuad(node, node.rect());
}

void Canvas::fit() {
    Node* n = node();
    if (!n || n->parent()) return;  // only a root covers the screen
    const Vec2 s = Screen::size();
    // Each setter runs only on a difference, so the call from every LateUpdate leaves a root that
    // already fits alone.
    if (n->sizeDelta() != s) n->setSizeDelta(s);
    if (n->pivot() != Vec2{0.5f, 0.5f}) n->setPivot({0.5f, 0.5f});
    // With the pivot in the middle, half the size puts the bottom-left corner at the origin: 750 x
    // 1334 is placed at (375, 667).
    if (n->anchoredPosition() != s * 0.5f) n->setAnchoredPosition(s * 0.5f);
    if (n->localScale() != Vec3::one()) n->setLocalScale(Vec3::one());
    if (n->localRotationZ() != 0) n->setLocalRotationZ(0);
}

}  // namespace eng
