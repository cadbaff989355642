#pragma once
// A turned (rotated, sheared) picture blended onto 32-bit ARGB pixels by the CPU: what SDL's
// software triangle filler does for a textured quad, with the same nearest-texel sampling and
// blending, but a row at a time over only the pixels the quad covers, skipping texels that are
// fully transparent. Ray bursts and glows turning on the software renderer are mostly clear,
// and SDL's filler blends every pixel of every triangle through its generic path.

#include <cstdint>

#include "engine/render/Gfx.h"

namespace eng::turned {

// Pixels in memory, ARGB8888 (0xAARRGGBB in a native 32-bit word), `pitch` bytes per row.
struct Pixels {
    std::uint8_t* data = nullptr;
    int width = 0, height = 0, pitch = 0;
};
struct Tint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};
// Integer pixel bounds, right and bottom excluded.
struct Bounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Blends texels [u0, u1) x [v0, v1) of `texture` (in texel units; u1 < u0 mirrors) over the
// parallelogram `quad` of `target` (corners: the part's top-left, top-right, bottom-right,
// bottom-left), inside `clip`. False, drawing nothing, when the quad is not a parallelogram
// (an affine map cannot cover it) or has no area.
bool blend(const Pixels& texture, float u0, float v0, float u1, float v1, const gfx::Quad& quad,
           const Pixels& target, Bounds clip, Tint tint);

}  // namespace eng::turned
