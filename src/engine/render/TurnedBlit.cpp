#include "engine/render/TurnedBlit.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

}  // namespace

bool blend(const Pixels& texture, float u0, float v0, float u1, float v1, const gfx::Quad& quad,
           const Pixels& target, Bounds clip, Tint tint) {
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
    // Output pixel (x, y) -> fractions (a, b) along the edges -> texel (u, v): all affine.
    const float ax = e2.y / det, ay = -e2.x / det, bx = -e1.y / det, by = e1.x / det;
    const float du = u1 - u0, dv = v1 - v0;
    const float ux = du * ax, vx = dv * bx;  // per pixel to the right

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
    const int tw = texture.width, th = texture.height;
    constexpr float kFix = 65536.f;
    for (int y = clip.y0; y < clip.y1; ++y) {
        // The pixel centres of this row inside the quad: where 0 <= a < 1 and 0 <= b < 1.
        const float cy = static_cast<float>(y) + 0.5f - o.y;
        float lo = static_cast<float>(clip.x0) + 0.5f, hi = static_cast<float>(clip.x1) - 0.5f;
        auto keep = [&](float base, float slope) {  // 0 <= base + slope * (x - o.x) < 1
            if (std::fabs(slope) < 1e-9f) {
                if (base < 0 || base >= 1) hi = lo - 1;
                return;
            }
            float xa = -base / slope + o.x, xb = (1 - base) / slope + o.x;
            if (xa > xb) std::swap(xa, xb);
            lo = std::max(lo, xa);
            hi = std::min(hi, xb);
        };
        keep(ay * cy, ax);
        keep(by * cy, bx);
        const int xs = static_cast<int>(std::ceil(lo - 0.5f)), xe = static_cast<int>(std::floor(hi - 0.5f));
        if (xs > xe) continue;
        const float px = static_cast<float>(xs) + 0.5f - o.x;
        const float a0 = ax * px + ay * cy, b0 = bx * px + by * cy;
        auto fu = static_cast<std::int32_t>((u0 + du * a0) * kFix),
             fv = static_cast<std::int32_t>((v0 + dv * b0) * kFix);
        const auto sux = static_cast<std::int32_t>(ux * kFix), svx = static_cast<std::int32_t>(vx * kFix);
        auto* row =
            reinterpret_cast<std::uint32_t*>(target.data + static_cast<std::ptrdiff_t>(y) * target.pitch);
        // Rounding may step a texel outside at a span's ends; a span whose ends are both inside
        // is inside all along (the steps are straight) and needs no clamping.
        const std::int64_t last = xe - xs;
        auto within = [](std::int64_t f, std::int64_t step, std::int64_t n, int size) {
            const std::int64_t end = f + step * n, limit = std::int64_t(size) << 16;
            return f >= 0 && f < limit && end >= 0 && end < limit;
        };
        const bool inside = within(fu, sux, last, tw) && within(fv, svx, last, th);
        const auto* texels = reinterpret_cast<const std::uint32_t*>(texture.data);
        const std::ptrdiff_t stride = texture.pitch / 4;
        auto texel = [&](std::int32_t fu_, std::int32_t fv_) {
            if (inside) return texels[static_cast<std::ptrdiff_t>(fv_ >> 16) * stride + (fu_ >> 16)];
            const int tu = std::clamp(fu_ >> 16, 0, tw - 1), tv = std::clamp(fv_ >> 16, 0, th - 1);
            return texels[static_cast<std::ptrdiff_t>(tv) * stride + tu];
        };
        int x = xs;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
        const __m128i tints = _mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b);
        const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        auto div255 = [&](__m128i v) {
            v = _mm_add_epi16(v, half);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        auto blend2 = [&](__m128i s16, __m128i d16) {
            const __m128i m = div255(_mm_mullo_epi16(s16, tints));
            const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xFF), 0xFF);
            const __m128i sc = _mm_or_si128(m, alphaLanes);
            return div255(
                _mm_add_epi16(_mm_mullo_epi16(sc, sa), _mm_mullo_epi16(d16, _mm_sub_epi16(full, sa))));
        };
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; x + 4 <= xe + 1; x += 4) {
            const std::uint32_t t0 = texel(fu, fv), t1 = texel(fu + sux, fv + svx),
                                t2 = texel(fu + 2 * sux, fv + 2 * svx),
                                t3 = texel(fu + 3 * sux, fv + 3 * svx);
            fu += 4 * sux;
            fv += 4 * svx;
            const __m128i sv = _mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2), static_cast<int>(t1),
                                             static_cast<int>(t0));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaMask), zero)) == 0xFFFF) continue;
            const __m128i dv_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo16 = blend2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv_, zero));
            const __m128i hi16 = blend2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv_, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo16, hi16));
        }
#endif
        for (; x <= xe; ++x, fu += sux, fv += svx) {
            const std::uint32_t s = texel(fu, fv);
            if ((s >> 24) != 0) row[x] = blendOne(s, row[x], tint);
        }
    }
    return true;
}

}  // namespace eng::turned
