#include "engine/render/TurnedBlit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/BlendSse2.h"

namespace eng::turned {

namespace {

// d * (255 - sa) + s * sa per channel, the tint multiplied in first; x / 255 rounded as SDL's
// blending does it. One pixel, scalar (the tail of a row, and machines without SSE2).
std::uint32_t blendOne(std::uint32_t s, std::uint32_t d, Tint t) {
    auto div255 = [](std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
    const std::uint32_t sb = div255((s & 0xff) * t.b), sg = div255(((s >> 8) & 0xff) * t.g),
                        sr = div255(((s >> 16) & 0xff) * t.r), sa = div255((s >> 24) * t.a);
    const std::uint32_t inv = 255 - sa;
    const std::uint32_t b = div255(sb * sa + (d & 0xff) * inv), g = div255(sg * sa + ((d >> 8) & 0xff) * inv),
                        r = div255(sr * sa + ((d >> 16) & 0xff) * inv),
                        a = div255(255 * sa + (d >> 24) * inv);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Output pixel centre -> fractions (a, b) along the quad's edges -> texel: all affine.
struct Mapping {
    gfx::Vec2 o;                          // the quad's first corner
    float ax, ay, bx, by;                 // a and b per output pixel right and down
    float u0, v0, du, dv;                 // the part drawn
    float ux() const { return du * ax; }  // texels per pixel to the right
    float vx() const { return dv * bx; }
};

// The first and last pixel of row `y` whose centres fall inside the quad (0 <= a, b < 1) and
// inside [x0, x1); first > last when none does.
std::pair<int, int> rowSpan(const Mapping& m, int y, int x0, int x1) {
    const float cy = static_cast<float>(y) + 0.5f - m.o.y;
    float lo = static_cast<float>(x0) + 0.5f, hi = static_cast<float>(x1) - 0.5f;
    auto keep = [&](float base, float slope) {  // 0 <= base + slope * (x - o.x) < 1
        if (std::fabs(slope) < 1e-9f) {
            if (base < 0 || base >= 1) hi = lo - 1;
            return;
        }
        float xa = -base / slope + m.o.x, xb = (1 - base) / slope + m.o.x;
        if (xa > xb) std::swap(xa, xb);
        lo = std::max(lo, xa);
        hi = std::min(hi, xb);
    };
    keep(m.ay * cy, m.ax);
    keep(m.by * cy, m.bx);
    return {static_cast<int>(std::ceil(lo - 0.5f)), static_cast<int>(std::floor(hi - 0.5f))};
}

// Texels along one span: fixed point 16.16, stepping right. Rounding may step a texel outside
// at a span's ends; a span whose ends are both inside is inside all along (the steps are
// straight) and needs no clamping.
class Walk {
public:
    Walk(const Pixels& t, const Mapping& m, int y, int xs, int xe) : t_(t) {
        constexpr float kFix = 65536.f;
        const float px = static_cast<float>(xs) + 0.5f - m.o.x, cy = static_cast<float>(y) + 0.5f - m.o.y;
        const float a = m.ax * px + m.ay * cy, b = m.bx * px + m.by * cy;
        fu_ = static_cast<std::int32_t>((m.u0 + m.du * a) * kFix);
        fv_ = static_cast<std::int32_t>((m.v0 + m.dv * b) * kFix);
        su_ = static_cast<std::int32_t>(m.ux() * kFix);
        sv_ = static_cast<std::int32_t>(m.vx() * kFix);
        const std::int64_t n = xe - xs;
        inside_ = within(fu_, su_, n, t.width) && within(fv_, sv_, n, t.height);
    }
    // The texel `k` steps on, without moving.
    std::uint32_t at(int k) const {
        const std::int32_t fu = fu_ + k * su_, fv = fv_ + k * sv_;
        const auto* texels = reinterpret_cast<const std::uint32_t*>(t_.data);
        const std::ptrdiff_t stride = t_.pitch / 4;
        if (inside_) return texels[static_cast<std::ptrdiff_t>(fv >> 16) * stride + (fu >> 16)];
        const int tu = std::clamp(fu >> 16, 0, t_.width - 1), tv = std::clamp(fv >> 16, 0, t_.height - 1);
        return texels[static_cast<std::ptrdiff_t>(tv) * stride + tu];
    }
    void step(int k) {
        fu_ += k * su_;
        fv_ += k * sv_;
    }

private:
    static bool within(std::int64_t f, std::int64_t step, std::int64_t n, int size) {
        const std::int64_t end = f + step * n, limit = std::int64_t(size) << 16;
        return f >= 0 && f < limit && end >= 0 && end < limit;
    }
    const Pixels& t_;
    std::int32_t fu_ = 0, fv_ = 0, su_ = 0, sv_ = 0;
    bool inside_ = false;
};

// Blends the texels of `walk` over pixels [xs, xe] of `row`.
void blendSpan(std::uint32_t* row, int xs, int xe, Walk walk, Tint tint) {
    int x = xs;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const sse2::TintedOver over(tint.r, tint.g, tint.b, tint.a);
    for (; x + 4 <= xe + 1; x += 4, walk.step(4)) {
        const __m128i sv = _mm_set_epi32(static_cast<int>(walk.at(3)), static_cast<int>(walk.at(2)),
                                         static_cast<int>(walk.at(1)), static_cast<int>(walk.at(0)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaMask), zero)) == 0xFFFF) continue;
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = over.blend2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = over.blend2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x <= xe; ++x, walk.step(1)) {
        const std::uint32_t s = walk.at(0);
        if ((s >> 24) != 0) row[x] = blendOne(s, row[x], tint);
    }
}

}  // namespace

bool blend(const Pixels& texture, Part part, const gfx::Quad& quad, const Pixels& target, Bounds clip,
           Tint tint) {
    const gfx::Vec2 o = quad.p[0];
    const gfx::Vec2 e1{quad.p[1].x - o.x, quad.p[1].y - o.y}, e2{quad.p[3].x - o.x, quad.p[3].y - o.y};
    // A parallelogram: the fourth corner is where the two edges from the first one lead.
    const float slack =
        0.01f * (std::fabs(e1.x) + std::fabs(e1.y) + std::fabs(e2.x) + std::fabs(e2.y)) + 0.01f;
    if (std::fabs(o.x + e1.x + e2.x - quad.p[2].x) > slack ||
        std::fabs(o.y + e1.y + e2.y - quad.p[2].y) > slack)
        return false;
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-3f || texture.width <= 0 || texture.height <= 0) return false;
    if (tint.a == 0) return true;
    const Mapping m{o,       e2.y / det, -e2.x / det,       -e1.y / det,      e1.x / det,
                    part.u0, part.v0,    part.u1 - part.u0, part.v1 - part.v0};
    float minX = o.x, maxX = o.x, minY = o.y, maxY = o.y;
    for (const auto& p : quad.p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    clip.x0 = std::max({clip.x0, 0, static_cast<int>(std::floor(minX))});
    clip.y0 = std::max({clip.y0, 0, static_cast<int>(std::floor(minY))});
    clip.x1 = std::min({clip.x1, target.width, static_cast<int>(std::ceil(maxX))});
    clip.y1 = std::min({clip.y1, target.height, static_cast<int>(std::ceil(maxY))});
    for (int y = clip.y0; y < clip.y1; ++y) {
        const auto [xs, xe] = rowSpan(m, y, clip.x0, clip.x1);
        if (xs > xe) continue;
        auto* row =
            reinterpret_cast<std::uint32_t*>(target.data + static_cast<std::ptrdiff_t>(y) * target.pitch);
        blendSpan(row, xs, xe, Walk(texture, m, y, xs, xe), tint);
    }
    return true;
}

}  // namespace eng::turned
