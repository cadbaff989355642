#include "engine/ui/FocusRing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"

namespace eng {

namespace {

constexpr int kSteps = 8;

gfx::Vec2 unit(gfx::Vec2 from, gfx::Vec2 to) {
    const float dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
    return len > 0 ? gfx::Vec2{dx / len, dy / len} : gfx::Vec2{};
}

// The band between two outlines of the same point count, as one mesh.
void band(Renderer& r, const std::vector<gfx::Vec2>& in, const std::vector<gfx::Vec2>& out, gfx::Color c) {
    const std::size_t n = in.size();
    if (n < 3 || out.size() != n) return;
    std::vector<gfx::Vertex> v;
    v.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back({in[i], c, {}});
        v.push_back({out[i], c, {}});
    }
    std::vector<int> idx;
    idx.reserve(6 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const int a = static_cast<int>(2 * i), b = static_cast<int>(2 * ((i + 1) % n));
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    r.drawMesh(nullptr, v, idx);
}

}  // namespace

std::vector<gfx::Vec2> FocusRing::outline(const gfx::Quad& q, float grow, float corner, int steps) {
    const gfx::Vec2 u = unit(q.p[0], q.p[1]), v = unit(q.p[0], q.p[3]);
    const float hw = q.width() / 2, hh = q.height() / 2;
    const gfx::Vec2 c{(q.p[0].x + q.p[2].x) / 2, (q.p[0].y + q.p[2].y) / 2};
    const float r = std::clamp(corner, 0.f, std::min(hw, hh));
    steps = std::max(steps, 1);
    // Corner centres clockwise from the top right (u right, v down), each sweeping a quarter turn.
    const float cx[4] = {hw - r, hw - r, -(hw - r), -(hw - r)};
    const float cy[4] = {-(hh - r), hh - r, hh - r, -(hh - r)};
    std::vector<gfx::Vec2> pts;
    pts.reserve(4 * (static_cast<std::size_t>(steps) + 1));
    for (int k = 0; k < 4; ++k) {
        for (int s = 0; s <= steps; ++s) {
            const float a = (static_cast<float>(k) - 1 + static_cast<float>(s) / static_cast<float>(steps)) *
                            std::numbers::pi_v<float> / 2;
            const float x = cx[k] + std::cos(a) * (r + grow), y = cy[k] + std::sin(a) * (r + grow);
            pts.push_back({c.x + u.x * x + v.x * y, c.y + u.y * x + v.y * y});
        }
    }
    return pts;
}

void FocusRing::draw(DrawContext& ctx) {
    Node* t = target.get();
    if (!ctx.renderer || !t || !t->activeInHierarchy()) return;
    const gfx::Quad q = Screen::outputQuad(*t);
    const float k = Screen::scale();
    const float corner = radius * k, edge = 0.5f * width * k;
    const float at[4] = {gap * k - edge, gap * k, (gap + width) * k, (gap + width) * k + edge};
    std::vector<gfx::Vec2> lines[4];
    for (int i = 0; i < 4; ++i) lines[i] = outline(q, at[i], corner, kSteps);
    const Color c = drawColor();
    const gfx::Color dark = withGroupAlpha(mul(halo, c), ctx.alpha),
                     bright = withGroupAlpha(mul(ring, c), ctx.alpha);
    band(*ctx.renderer, lines[0], lines[1], dark);
    band(*ctx.renderer, lines[1], lines[2], bright);
    band(*ctx.renderer, lines[2], lines[3], dark);
}

}  // namespace eng
