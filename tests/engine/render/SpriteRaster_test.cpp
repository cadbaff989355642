// Where and when vectors are rasterized, and the cheap paths big flat pictures take on the
// software renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

using namespace eng;
using gfx::Color;
using gfx::Quad;

namespace {

// Tighter than a plain look at the colour needs: 0.02 is about 5 steps of 255, so blending that is
// slightly off fails.
bool near(Color a, Color b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}

// Width, height and viewBox agree, so one unit in the body is one pixel at the picture's own size.
// The body is inserted as it is and must be valid SVG.
SpritePtr svg(const std::string& body, int w = 40, int h = 40, const char* name = "art") {
    const std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
    return Sprite::fromSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + " viewBox=\"0 0 " +
                               std::to_string(w) + " " + std::to_string(h) + "\">" + body + "</svg>",
                           name);
}

SpritePtr disc(const char* name) {
    return svg(R"(<circle cx="20" cy="20" r="20" fill="#33CC99"/>)", 40, 40, name);
}

}  // namespace

TEST(SpriteRaster, APreparedSizeIsMadeOffTheDrawingThreadAndDrawnWithoutRasterizing) {
    auto r = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(r);
    auto s = disc("prepared");
    EXPECT_EQ(s->rasterState(48, 48), Sprite::RasterState::None);
    // One counter covers rasterizing done inside draws, the other all of it. Together they tell
    // work done ahead of time from work done while drawing.
    const auto inDraws = Sprite::drawRasterizations(), all = Sprite::rasterizations();
    Renderer::prepare(*s, 40, 40, false);  // the 48 px bucket, as a draw at 40 px asks for
    // The raster is made on another thread, so the test has to wait before it looks at the state.
    // prepare takes the size to be drawn, 40, while the state is asked for by the size it is made
    // at, 48.
    s->awaitSurface(48, 48);
    EXPECT_EQ(s->rasterState(48, 48), Sprite::RasterState::Ready);
    EXPECT_EQ(Sprite::rasterizations(), all + 1);
    r->beginFrame();
    r->drawSprite(*s, Quad::fromRect({0, 0, 40, 40}));
    EXPECT_TRUE(near(r->readPixels().at(20, 20), {0.2f, 0.8f, 0.6f, 1}, 0.05f));
    EXPECT_EQ(Sprite::rasterizations(), all + 1) << "the draw used the prepared raster";
    EXPECT_EQ(Sprite::drawRasterizations(), inDraws);
    EXPECT_EQ(s->rasterState(48, 48), Sprite::RasterState::None) << "released once uploaded";
    r->endFrame();

    // Prepared again while the renderer holds it: nothing to do.
    Renderer::prepare(*s, 40, 40, false);
    // None here means that no second raster was started, as the texture from the first draw still
    // serves this size.
    EXPECT_EQ(s->rasterState(48, 48), Sprite::RasterState::None);
}

TEST(SpriteRaster, AWindowNeverRasterizesInItsFrame) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Renderer::Options o;
    o.window = true;
    o.width = 64;
    o.height = 64;
    o.vsync = false;
    auto r = Renderer::create(o);
    if (!r) GTEST_SKIP() << "no dummy video driver in this SDL build";
    auto s = disc("unprepared");
    const auto inDraws = Sprite::drawRasterizations();
    const Color green{0.2f, 0.8f, 0.6f, 1};
    // The colour at the centre and how many draws found their pixels not ready.
    auto draw = [&](float size) {
        r->beginFrame({0, 0, 0, 1});
        r->drawSprite(*s, Quad::fromRect({0, 0, size, size}));
        const Color c = r->readPixels().at(static_cast<int>(size / 2), static_cast<int>(size / 2));
        const int notReady = r->stats().notReady;
        r->endFrame();
        return std::pair{c, notReady};
    };
    // Nothing prepared it: the frame hands it to a worker and goes on. (The worker may finish
    // before the draw looks for a stand-in, so the colour of this frame is either.)
    EXPECT_EQ(draw(40).second, 1);
    EXPECT_EQ(Sprite::drawRasterizations(), inDraws) << "not rasterized in the frame";
    s->awaitSurface(48, 48);
    const auto made = draw(40);
    EXPECT_TRUE(near(made.first, green, 0.05f)) << "a worker made it meanwhile";
    EXPECT_EQ(made.second, 0);
    const auto resized = draw(60);
    EXPECT_TRUE(near(resized.first, green, 0.05f)) << "a new size shows the one held while it is made";
    EXPECT_EQ(resized.second, 1);
    s->awaitSurface(64, 64);
    EXPECT_TRUE(near(draw(60).first, green, 0.05f));
    EXPECT_EQ(Sprite::drawRasterizations(), inDraws);
}

TEST(SpriteRaster, UnusedPreparedRastersAreDropped) {
    auto s = disc("unused");
    const auto bytes = Sprite::rasterBytes();
    // Called on the sprite itself, prepare takes the raster size directly: 24 x 24 makes 2304
    // bytes.
    s->prepare(24, 24);
    s->awaitSurface(24, 24);
    EXPECT_EQ(Sprite::rasterBytes(), bytes + 24 * 24 * 4);
    // The argument is the age from which an unused raster may go. The fresh one is far below 3600,
    // and with 0 nothing is too young.
    Sprite::dropUnusedRasters(3600);
    EXPECT_EQ(s->rasterState(24, 24), Sprite::RasterState::Ready) << "young ones stay";
    Sprite::dropUnusedRasters(0);
    EXPECT_EQ(s->rasterState(24, 24), Sprite::RasterState::None);
    EXPECT_EQ(Sprite::rasterBytes(), bytes);
}

TEST(SpriteRaster, AFlatRectangleIsAFillNotATexture) {
    struct Case {
        const char* what;
        std::string body;
        bool solid;
    } cases[] = {
        {"whole rect", R"(<rect x="0" y="0" width="40" height="40" rx="0" ry="0" fill="#204060"/>)", true},
        {"with opacity", R"(<rect x="0" y="0" width="40" height="40" fill="#204060" fill-opacity="0.5"/>)",
         true},
        {"rounded", R"(<rect x="0" y="0" width="40" height="40" rx="6" fill="#204060"/>)", false},
        {"part of the area", R"(<rect x="0" y="0" width="20" height="40" fill="#204060"/>)", false},
        {"gradient", R"svg(<rect x="0" y="0" width="40" height="40" fill="url(#g)"/>)svg", false},
        {"two shapes", R"(<rect x="0" y="0" width="40" height="40" fill="#204060"/><circle r="2"/>)", false},
        {"stroked", R"(<rect x="0" y="0" width="40" height="40" fill="#204060" stroke="#000"/>)", false},
    };
    auto r = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(r);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = svg(c.body);
        // Only a single rectangle that covers the whole picture in one plain colour counts as
        // solid. Opacity is allowed; rounded corners, a gradient, a stroke or a second shape are
        // not.
        EXPECT_EQ(s->solidColour().has_value(), c.solid);
        if (!c.solid) continue;
        const auto rasterized = Sprite::rasterizations();
        r->beginFrame({1, 1, 1, 1});
        r->drawSprite(*s, Quad::fromRect({0, 0, 64, 64}), {1, 1, 1, 1});
        const float a = s->solidColour()->a;
        // The colour is mixed with the white background by its own alpha. At 0.5 the red channel
        // is 0.5 + 0.5 * 32 / 255, about 0.563.
        const Color want{1 - a + a * 0x20 / 255.f, 1 - a + a * 0x40 / 255.f, 1 - a + a * 0x60 / 255.f, 1};
        EXPECT_TRUE(near(r->readPixels().at(32, 32), want));
        // Neither a raster nor a texture was made, so the rectangle really was drawn as a fill.
        EXPECT_EQ(Sprite::rasterizations(), rasterized);
        EXPECT_EQ(r->cacheStats().textures, 0u);
        r->endFrame();
    }
}

// Big see-through fills and 1:1 copies on the offscreen surface are blended by the renderer
// itself: they must come out as SDL's own blending would.
TEST(SpriteRaster, BigFillsAndCopiesBlendAsSdlDoes) {
    auto r = Renderer::createOffscreen(400, 400);
    ASSERT_TRUE(r);
    const Color bg{0.2f, 0.4f, 0.6f, 1};
    // A 300 x 300 flat square, half transparent, at its exact size: the copy path.
    auto square =
        svg(R"(<rect x="0" y="0" width="300" height="300" rx="1" fill="#FF8000" fill-opacity="0.5"/>)", 300,
            300, "square");
    // The square is 1, 0.5, 0 at half alpha. Untinted over the background, red is 0.5 * 1 + 0.5 *
    // 0.2 = 0.6. The second tint removes green and halves the alpha to 0.25, so red is 0.25 + 0.75
    // * 0.2 = 0.4 and green is 0.75 * 0.4 = 0.3.
    struct Case {
        const char* what;
        Color tint;
        Color want;
    } cases[] = {
        {"untinted", {1, 1, 1, 1}, {0.6f, 0.45f, 0.3f, 1}},
        {"tinted and faded", {1, 0, 1, 0.5f}, {0.4f, 0.3f, 0.45f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r->beginFrame(bg);
        r->fillRect({0, 0, 400, 200}, {0, 0, 0, 0.5f});  // a dimming fill over the top half
        // The small corner radius keeps the square from counting as a flat colour, so it goes
        // through a texture. Its probe at y = 300 lies below the dimmed half and sees the plain
        // background underneath.
        r->drawSprite(*square, Quad::fromRect({50, 50, 300, 300}), c.tint);
        const Pixels p = r->readPixels();
        EXPECT_TRUE(near(p.at(10, 10), {0.1f, 0.2f, 0.3f, 1})) << "the fill alone";
        EXPECT_TRUE(near(p.at(200, 300), c.want)) << "the copy over the background";
        EXPECT_TRUE(near(p.at(10, 300), bg)) << "nothing outside either";
        r->endFrame();
    }
    EXPECT_EQ(r->cacheStats().textureBytes, 300u * 300 * 4) << "made at its exact size, not a bucket";
}
