#pragma once
// Small value types of the drawing layer. They convert implicitly from any vector, colour or
// rectangle type with the same member names (the core's math types included), so callers never
// write conversion code and this header depends on nothing.

#include <cmath>
#include <cstdint>

namespace eng::gfx {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    template <class V>
    requires requires(const V& v) {
        v.x;
        v.y;
    }
    constexpr Vec2(const V& v) : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)) {}

    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

// Colour with components 0..1 (alpha 1 = opaque).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    template <class C>
    requires requires(const C& c) {
        c.r;
        c.g;
        c.b;
        c.a;
    }
    constexpr Color(const C& c)
        : r(static_cast<float>(c.r)),
          g(static_cast<float>(c.g)),
          b(static_cast<float>(c.b)),
          a(static_cast<float>(c.a)) {}

    // 0xRRGGBBAA
    static constexpr Color hex(std::uint32_t rgba) {
        return {((rgba >> 24) & 0xFF) / 255.f, ((rgba >> 16) & 0xFF) / 255.f, ((rgba >> 8) & 0xFF) / 255.f,
                (rgba & 0xFF) / 255.f};
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Axis-aligned rectangle: x, y = top-left corner (y downwards), w, h = size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    template <class R>
    requires requires(const R& r) {
        r.x;
        r.y;
        r.width;
        r.height;
    }
    constexpr Rect(const R& r)
        : x(static_cast<float>(r.x)),
          y(static_cast<float>(r.y)),
          w(static_cast<float>(r.width)),
          h(static_cast<float>(r.height)) {}

    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The four screen-space corners of a quad in drawing order: top-left, top-right, bottom-right,
// bottom-left (as the untransformed image would have them). Rotation and scale are whatever
// the caller's transform made of them.
struct Quad {
    Vec2 p[4];
    // Upright and unrotated: its edges run along the output's axes, corners in reading order.
    bool axisAligned() const {
        constexpr float e = 1e-3f;
        return std::fabs(p[0].y - p[1].y) < e && std::fabs(p[1].x - p[2].x) < e &&
               std::fabs(p[2].y - p[3].y) < e && std::fabs(p[3].x - p[0].x) < e && p[1].x > p[0].x &&
               p[3].y > p[0].y;
    }
    float width() const { return std::hypot(p[1].x - p[0].x, p[1].y - p[0].y); }   // along its top edge
    float height() const { return std::hypot(p[3].x - p[0].x, p[3].y - p[0].y); }  // down its left edge
    static constexpr Quad fromRect(const Rect& r) {
        return {{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}};
    }
    // Corner at fractional position (u, v) of the quad, u along top edge, v down the left edge.
    constexpr Vec2 at(float u, float v) const {
        const Vec2 top{p[0].x + (p[1].x - p[0].x) * u, p[0].y + (p[1].y - p[0].y) * u};
        const Vec2 bot{p[3].x + (p[2].x - p[3].x) * u, p[3].y + (p[2].y - p[3].y) * u};
        return {top.x + (bot.x - top.x) * v, top.y + (bot.y - top.y) * v};
    }
};

// Texture coordinates 0..1, origin top-left. Values outside 0..1 repeat the image.
struct UvRect {
    float u = 0, v = 0, w = 1, h = 1;
    friend constexpr bool operator==(const UvRect&, const UvRect&) = default;
};

// Border widths in source pixels for 9-slice drawing.
struct Border {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

struct Vertex {
    Vec2 pos;
    Color color;
    Vec2 uv;  // 0..1 within the texture (ignored for untextured meshes)
};

}  // namespace eng::gfx
