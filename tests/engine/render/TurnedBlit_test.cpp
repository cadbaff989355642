// Turned pictures blended by the CPU come out as SDL's own software triangles draw them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/render/TurnedBlit.h"

using namespace eng;

namespace {

constexpr int kSize = 160;
constexpr std::uint32_t kBackground = 0xff204060;

// Quadrants: opaque red, half-transparent green, clear, opaque white with a clear hole.
SDL_Surface* pattern() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            std::uint32_t c = x < 24 ? (y < 24 ? 0xffff0000 : 0x8000ff00) : (y < 24 ? 0 : 0xffffffff);
            if (x >= 32 && x < 40 && y >= 32 && y < 40) c = 0;
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x] = c;
        }
    return s;
}

SDL_Surface* canvas() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, kBackground);
    return s;
}

gfx::Quad turnedSquare(float degrees, float side) {
    const float a = degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
    const float xs[4] = {-side / 2, side / 2, side / 2, -side / 2},
                ys[4] = {-side / 2, -side / 2, side / 2, side / 2};
    gfx::Quad q;
    for (int i = 0; i < 4; ++i) q.p[i] = {80 + xs[i] * c - ys[i] * s, 80 + xs[i] * s + ys[i] * c};
    return q;
}

std::uint32_t at(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                  y * s->pitch)[x];
}

int channelGap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int k = 0; k < 32; k += 8)
        gap = std::max(gap, std::abs(int((a >> k) & 0xff) - int((b >> k) & 0xff)));
    return gap;
}

turned::Pixels view(SDL_Surface* s) {
    return {static_cast<std::uint8_t*>(s->pixels), s->w, s->h, s->pitch};
}

}  // namespace

TEST(TurnedBlit, MatchesSdlsTrianglesAtAnyTurnAndTint) {
    struct Case {
        float degrees, side;
        SDL_Color tint;
    } cases[] = {{30, 100, {255, 255, 255, 255}},
                 {-75, 120, {255, 128, 64, 160}},
                 {180, 90, {90, 200, 255, 255}},
                 {12.5f, 60, {255, 255, 255, 40}}};
    SDL_Surface* tex = pattern();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const gfx::Quad q = turnedSquare(c.degrees, c.side);
        SDL_Surface* ours = canvas();
        ASSERT_TRUE(turned::blend(view(tex), 0, 0, 48, 48, q, view(ours), {0, 0, kSize, kSize},
                                  {c.tint.r, c.tint.g, c.tint.b, c.tint.a}));

        SDL_Surface* theirs = canvas();
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, tex);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {{q.p[i].x, q.p[i].y}, c.tint, {uv[i][0], uv[i][1]}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, t, v, 4, idx, 6);
        SDL_RenderFlush(r);

        // Inside, the same texels blended the same way; only pixels on the quad's edges and on
        // the texels' borders may land on the neighbouring texel.
        int off = 0, covered = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (at(theirs, x, y) != kBackground || at(ours, x, y) != kBackground) ++covered;
                if (channelGap(at(ours, x, y), at(theirs, x, y)) > 3) ++off;
            }
        EXPECT_GT(covered, c.side * c.side / 3);
        EXPECT_LT(off, covered / 12) << off << " of " << covered;
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
    }
    SDL_FreeSurface(tex);
}

TEST(TurnedBlit, KeepsInsideTheClipAndTurnsAwayWhatItCannotMap) {
    SDL_Surface* tex = pattern();
    SDL_Surface* s = canvas();
    const gfx::Quad q = turnedSquare(45, 120);
    ASSERT_TRUE(turned::blend(view(tex), 0, 0, 48, 48, q, view(s), {80, 0, kSize, 80}, {}));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (at(s, x, y) != kBackground) ++(x >= 80 && y < 80 ? inside : outside);
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);

    gfx::Quad kite = q;
    kite.p[2].x += 30;  // no longer a parallelogram
    EXPECT_FALSE(turned::blend(view(tex), 0, 0, 48, 48, kite, view(s), {0, 0, kSize, kSize}, {}));
    gfx::Quad flat = q;
    flat.p[2] = flat.p[1];
    flat.p[3] = flat.p[0];
    EXPECT_FALSE(turned::blend(view(tex), 0, 0, 48, 48, flat, view(s), {0, 0, kSize, kSize}, {}));
    SDL_FreeSurface(s);
    SDL_FreeSurface(tex);
}
