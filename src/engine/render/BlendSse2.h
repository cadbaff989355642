#pragma once
// Source-over blending of ARGB8888 pixels with SSE2, two pixels at a time in 16-bit lanes
// (b, g, r, a each), for the renderer's own blending on the offscreen surface (1:1 copies,
// fills, turned pictures). x / 255 is rounded as SDL's blending does: (x + 128 + (x + 128) / 256) / 256.

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace eng::sse2 {

// x / 255 in each 16-bit lane.
inline __m128i div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// A source tinted by (r, g, b, a), then blended over the destination.
class TintedOver {
public:
    TintedOver(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : tint_(_mm_set_epi16(a, r, g, b, a, r, g, b)) {}

    // Two pixels: the tinted source s and its alpha sa, then s * sa + d * (255 - sa); the alpha
    // lane takes 255 * sa + d.a * (255 - sa).
    __m128i blend2(__m128i s16, __m128i d16) const {
        const __m128i m = div255(_mm_mullo_epi16(s16, tint_));
        const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xFF), 0xFF);
        const __m128i sc = _mm_or_si128(m, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
        return div255(_mm_add_epi16(_mm_mullo_epi16(sc, sa),
                                    _mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), sa))));
    }

private:
    __m128i tint_;
};

}  // namespace eng::sse2
#endif
