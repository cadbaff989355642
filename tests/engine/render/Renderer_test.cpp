#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"

using namespace eng;
using gfx::Color;
using gfx::Quad;
using gfx::Rect;

namespace {

// Screenshots go under the build directory and stay there after the run, so they can be opened and
// looked at.
const std::filesystem::path kScreens = std::filesystem::path(ONEPATH_BINARY_DIR) / "test-screens";

// Compares all four channels, alpha included. The default tolerance of 0.06 is about 15 steps of
// 255, enough for rounding in blending and in 8-bit storage. Tests that look for faint errors pass
// a smaller one.
bool near(Color a, Color b, float tol = 0.06f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}

std::string str(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Corners run from top left to top right, bottom right and bottom left before turning. As y grows
// downwards, a positive angle turns clockwise on the screen. A 120 px square turned by 45 degrees
// around (150, 110) moves its first corner to the top tip, at y = 110 - 84.85, about 25.
Quad rotated(gfx::Vec2 centre, float w, float h, float degrees) {
    const float a = degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
    Quad q;
    const gfx::Vec2 corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i)
        q.p[i] = {centre.x + corners[i].x * c - corners[i].y * s,
                  centre.y + corners[i].x * s + corners[i].y * c};
    return q;
}

// Two-colour image: left half red, right half blue.
SpritePtr halves() {
    // Two RGBA pixels in one row, so the picture is 2 x 1 and takes 8 bytes, the size the cache
    // tests count.
    std::uint8_t px[2 * 4] = {255, 0, 0, 255, 0, 0, 255, 255};
    return Sprite::fromPixels(2, 1, px, "halves");
}

// A grey that is 0.1 away from black, more than the default tolerance of near, so a cleared area
// is not mistaken for a black one.
constexpr Color kBg{0.1f, 0.1f, 0.1f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};

}  // namespace

TEST(Renderer, ScreenshotOfRotatedTintedQuadsAndFilledBar) {
    auto r = Renderer::createOffscreen(300, 300);
    ASSERT_TRUE(r);
    r->beginFrame(kBg);
    auto white = Sprite::white();
    r->drawSprite(*white, rotated({150, 110}, 120, 120, 45), kRed);
    // Half-transparent blue over the red diamond's right corner.
    r->drawSprite(*white, rotated({230, 110}, 60, 60, 30), kBlue.withAlpha(0.5f));
    // A progress bar filled to 40 % from the left.
    r->fillRect({20, 240, 260, 30}, {0.3f, 0.3f, 0.3f, 1});
    // 40 % of 260 px is 104 px, so the green ends at x = 124. The probes at 120 and 140 stand on
    // either side of that edge.
    r->drawFilled(*white, Quad::fromRect({20, 240, 260, 30}), FillSpec{FillMethod::Horizontal, 0, 0.4f},
                  kGreen);
    const auto shot = kScreens / "quads_and_bar.png";
    ASSERT_TRUE(r->saveScreenshot(shot));

    // Read the PNG back rather than the renderer: the file is what a person looks at.
    SDL_Surface* raw = IMG_Load(shot.string().c_str());
    ASSERT_NE(raw, nullptr);
    // The loader picks the surface format from the file. Converting to RGBA32 gives bytes in the
    // order r, g, b, a on any machine, which lets the rows be copied straight into Pixels.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    Pixels p;
    p.width = s->w;
    p.height = s->h;
    // Rows are copied one at a time because the pitch may be larger than width * 4; padding at the
    // end of a row would shift all the rows after it.
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        p.rgba.insert(p.rgba.end(), row, row + static_cast<std::ptrdiff_t>(s->w) * 4);
    }
    SDL_FreeSurface(s);
    EXPECT_EQ(p.width, 300);

    // The diamond covers the points whose x and y distances from (150, 110) add up to less than
    // 84.85. (95, 55) has 55 + 55 = 110 and lies outside, though the unrotated square would cover
    // it. (212, 110) has 62 and lies inside, so half blue over red gives 0.5, 0, 0.5. (250, 110)
    // has 100, so there the blue mixes with the 0.1 background into 0.05, 0.05, 0.55.
    struct Probe {
        int x, y;
        Color want;
        const char* what;
    } probes[] = {
        {150, 110, kRed, "diamond centre"},
        {150, 30, kRed, "top tip of the 45 degree diamond (a square would not reach it)"},
        {95, 55, kBg, "where the unrotated square's corner would be"},
        {212, 110, {0.5f, 0, 0.5f, 1}, "blue at half alpha over red"},
        {250, 110, {0.05f, 0.05f, 0.55f, 1}, "blue at half alpha over the background"},
        {40, 255, kGreen, "filled part of the bar"},
        {120, 255, kGreen, "just inside 40 %"},
        {140, 255, {0.3f, 0.3f, 0.3f, 1}, "just past 40 %"},
    };
    for (const auto& pr : probes) {
        const Color got = p.at(pr.x, pr.y);
        EXPECT_TRUE(near(got, pr.want)) << pr.what << " at " << pr.x << "," << pr.y << ": " << str(got);
    }
}

TEST(Renderer, FillMethodsShowTheRightShare) {
    // 100x100 image filled in various ways; each case names points that must be shown / hidden.
    struct Case {
        const char* name;
        // Method, origin, amount and, for radial fills, clockwise. What an origin number means
        // depends on the method: 0 is the left for horizontal but the bottom for vertical, and for
        // Radial360 0 is the bottom and 2 the top. Horizontal from origin 1 with 0.3 covers x 70
        // to 100, so 90 shows and 50 does not.
        FillSpec fill;
        std::vector<std::pair<int, int>> shown, hidden;
    } cases[] = {
        {"horizontal from right", {FillMethod::Horizontal, 1, 0.3f}, {{90, 50}}, {{50, 50}, {10, 50}}},
        {"vertical from bottom", {FillMethod::Vertical, 0, 0.25f}, {{50, 90}}, {{50, 60}, {50, 10}}},
        {"vertical from top", {FillMethod::Vertical, 1, 0.25f}, {{50, 10}}, {{50, 90}}},
        {"radial360 from top clockwise, a quarter",
         {FillMethod::Radial360, 2, 0.25f, true},
         {{80, 20}},
         {{20, 20}, {80, 80}, {20, 80}}},
        {"radial360 from top counter-clockwise, a quarter",
         {FillMethod::Radial360, 2, 0.25f, false},
         {{20, 20}},
         {{80, 20}, {80, 80}}},
        {"radial360 from bottom clockwise, three quarters",
         {FillMethod::Radial360, 0, 0.75f, true},
         {{20, 80}, {20, 20}, {80, 20}},
         {{80, 80}}},
        {"radial90 bottom-left clockwise, half",
         {FillMethod::Radial90, 0, 0.5f, true},
         {{20, 40}},
         {{80, 90}}},
        {"radial180 bottom clockwise, half", {FillMethod::Radial180, 0, 0.5f, true}, {{20, 60}}, {{80, 60}}},
        {"empty", {FillMethod::Radial360, 0, 0.f}, {}, {{50, 50}, {10, 10}}},
    };
    auto r = Renderer::createOffscreen(100, 100);
    ASSERT_TRUE(r);
    for (const auto& c : cases) {
        // Clearing for each case is what makes the hidden points meaningful; otherwise green from
        // the case before would still be there.
        r->beginFrame(kBg);
        r->drawFilled(*Sprite::white(), Quad::fromRect({0, 0, 100, 100}), c.fill, kGreen);
        const Pixels p = r->readPixels();
        for (auto [x, y] : c.shown)
            EXPECT_TRUE(near(p.at(x, y), kGreen)) << c.name << " should show " << x << "," << y;
        for (auto [x, y] : c.hidden)
            EXPECT_TRUE(near(p.at(x, y), kBg)) << c.name << " should hide " << x << "," << y;
    }
}

TEST(Renderer, UvOutsideTheImageRepeatsIt) {
    auto r = Renderer::createOffscreen(200, 20);
    ASSERT_TRUE(r);
    r->beginFrame(kBg);
    auto img = halves();
    // The last rectangle is in image units, so a width of 2 fits two copies into 200 px. Each copy
    // is 100 px wide, red for its first 50 and blue for the next 50, which puts the four probes in
    // the middle of the four stripes.
    r->drawSprite(*img, Quad::fromRect({0, 0, 200, 20}), {}, {0, 0, 2, 1});
    const Pixels p = r->readPixels();
    EXPECT_TRUE(near(p.at(25, 10), kRed));
    EXPECT_TRUE(near(p.at(75, 10), kBlue));
    EXPECT_TRUE(near(p.at(125, 10), kRed));
    EXPECT_TRUE(near(p.at(175, 10), kBlue));

    // A negative width mirrors, also when the image is drawn at its own size.
    r->beginFrame(kBg);
    // Starting at 1 with width -1 walks the image from its right edge to its left, so blue comes
    // first. This quad is 2 x 1 like the image itself, and the next one is stretched, so mirroring
    // is checked both with and without scaling.
    r->drawSprite(*img, Quad::fromRect({0, 0, 2, 1}), {}, {1, 0, -1, 1});
    r->drawSprite(*img, Quad::fromRect({100, 0, 100, 20}), {}, {1, 0, -1, 1});
    const Pixels m = r->readPixels();
    EXPECT_TRUE(near(m.at(0, 0), kBlue));
    EXPECT_TRUE(near(m.at(1, 0), kRed));
    EXPECT_TRUE(near(m.at(125, 10), kBlue));
    EXPECT_TRUE(near(m.at(175, 10), kRed));
}

TEST(Renderer, NineSliceKeepsBordersAndClipHidesOutside) {
    // 30x30: a 10 px red frame around a blue centre.
    std::vector<std::uint8_t> px(std::size_t{30} * 30 * 4);
    for (std::size_t y = 0; y < 30; ++y)
        for (std::size_t x = 0; x < 30; ++x) {
            const bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
            std::uint8_t* d = &px[(y * 30 + x) * 4];
            // Byte 1, green, is not written: the vector starts out as zeros.
            d[0] = frame ? 255 : 0;
            d[2] = frame ? 0 : 255;
            d[3] = 255;
        }
    auto framed = Sprite::fromPixels(30, 30, px.data(), "frame");
    framed->border = {10, 10, 10, 10};
    auto r = Renderer::createOffscreen(240, 100);
    ASSERT_TRUE(r);
    r->beginFrame(kBg);
    // With 10 px borders, the 200 px wide target has its frame at x 0 to 10 and 190 to 200, and
    // the centre fills the rest. Stretching the image as a whole would make the left border about
    // 67 px wide, and x = 15 would be red.
    r->drawSliced(*framed, {0, 0, 200, 60});
    r->pushClip({0, 80, 100, 20});
    // The rectangle is larger than the clip on purpose. Only x 0 to 100 and y 80 to 100 may turn
    // green, and one probe above and one to the right catch a clip that is ignored.
    r->fillRect({0, 70, 240, 30}, kGreen);
    r->popClip();
    const Pixels p = r->readPixels();
    EXPECT_TRUE(near(p.at(5, 30), kRed)) << "left border keeps its 10 px";
    EXPECT_TRUE(near(p.at(15, 30), kBlue)) << "centre starts after 10 px, not after a stretched border";
    EXPECT_TRUE(near(p.at(185, 30), kBlue));
    EXPECT_TRUE(near(p.at(195, 30), kRed));
    EXPECT_TRUE(near(p.at(100, 5), kRed));
    EXPECT_TRUE(near(p.at(50, 90), kGreen)) << "inside the clip";
    EXPECT_TRUE(near(p.at(50, 75), kBg)) << "above the clip";
    EXPECT_TRUE(near(p.at(150, 90), kBg)) << "right of the clip";
}

TEST(Renderer, MeshWithAHoleLeavesTheHoleUncovered) {
    // A dimming frame: outer square 0..100, hole 30..70, as 8 triangles.
    const Color dim{0, 0, 0, 1};
    // Vertices 0 to 3 are the outer corners and 4 to 7 the corners of the hole, both starting at
    // the top left and going clockwise.
    std::vector<gfx::Vertex> v = {
        {{0, 0}, dim, {}},   {{100, 0}, dim, {}}, {{100, 100}, dim, {}}, {{0, 100}, dim, {}},
        {{30, 30}, dim, {}}, {{70, 30}, dim, {}}, {{70, 70}, dim, {}},   {{30, 70}, dim, {}},
    };
    // Each side of the frame is a strip of two triangles between an outer edge and the matching
    // inner edge, the top one being 0 1 5 and 0 5 4. No triangle reaches into the hole.
    std::vector<int> idx = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    auto r = Renderer::createOffscreen(100, 100);
    ASSERT_TRUE(r);
    r->beginFrame(kGreen);
    r->drawMesh(nullptr, v, idx);
    const Pixels p = r->readPixels();
    EXPECT_TRUE(near(p.at(50, 50), kGreen)) << "hole";
    EXPECT_TRUE(near(p.at(10, 50), dim));
    EXPECT_TRUE(near(p.at(50, 90), dim));

    // A bad index must not read out of bounds: the mesh is skipped with an error line.
    idx.push_back(99);
    // Two valid indices complete the triangle, so the count stays a multiple of three and 99, past
    // the eight vertices, is the one thing wrong with the mesh.
    idx.push_back(0);
    idx.push_back(1);
    // The log position is taken before the draw, so the check below sees only lines written from
    // here on.
    const auto from = Log::next();
    r->beginFrame(kGreen);
    r->drawMesh(nullptr, v, idx);
    // The eight good triangles are dropped along with the bad one: this point was black in the
    // first draw and now keeps the background.
    EXPECT_TRUE(near(r->readPixels().at(10, 50), kGreen));
    EXPECT_FALSE(Log::since(from).empty());
}

TEST(Renderer, TexturesOfReleasedSpritesAreDroppedAtFrameEnd) {
    auto r = Renderer::createOffscreen(50, 50);
    ASSERT_TRUE(r);
    r->beginFrame();
    auto img = halves();
    r->drawSprite(*img, Quad::fromRect({0, 0, 10, 10}));
    r->drawSprite(*img, Quad::fromRect({10, 0, 10, 10}));
    EXPECT_EQ(r->stats().textureUploads, 1) << "one upload for repeated draws";
    const auto before = r->cachedTextures();
    r->endFrame();
    EXPECT_EQ(r->cachedTextures(), before);
    // The first endFrame kept the texture because the sprite was still alive. Once the test lets
    // go of it, the next endFrame removes exactly that one entry.
    img.reset();
    r->endFrame();
    EXPECT_EQ(r->cachedTextures(), before - 1);
}

namespace {

SpritePtr disc(const char* name) {
    return Sprite::fromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                           R"(<circle cx="5" cy="5" r="5" fill="#3C9"/></svg>)",
                           name);
}

}  // namespace

TEST(RendererCache, VectorRastersAreReleasedOnceUploadedAndTheBytesCounted) {
    auto r = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(r);
    auto vector = disc("disc");
    auto raster = halves();
    // Read after both sprites exist and before anything is drawn. Drawing the disc has to make a
    // raster, so getting the same number afterwards means that raster was freed again.
    const auto rasters = Sprite::rasterBytes();
    r->beginFrame();
    r->drawSprite(*vector, Quad::fromRect({0, 0, 40, 40}));  // the 48 px bucket
    r->drawSprite(*raster, Quad::fromRect({44, 44, 20, 20}));
    EXPECT_EQ(Sprite::rasterBytes(), rasters) << "the texture holds the pixels; the raster is gone";
    EXPECT_TRUE(near(r->readPixels().at(20, 20), {0.2f, 0.8f, 0.6f, 1}, 0.1f)) << "and it was drawn";
    const auto stats = r->cacheStats();
    EXPECT_EQ(stats.textures, 2u);
    // The disc drawn at 40 px is held at 48 x 48, which is 9216 bytes. The 2 x 1 picture keeps its
    // own size of 8 bytes although it was drawn at 20 x 20.
    EXPECT_EQ(stats.textureBytes, 48u * 48 * 4 + 2 * 1 * 4);
}

TEST(RendererCache, OverBudgetTheLeastRecentlyDrawnGoButNeverLastFramesOnes) {
    auto r = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(r);
    r->setTextureBudget(0);
    auto a = disc("a"), b = disc("b");
    const gfx::Rect big{0, 0, 160, 160};
    auto frame = [&](std::initializer_list<const Sprite*> sprites) {
        r->beginFrame();
        for (const Sprite* s : sprites) r->drawSprite(*s, Quad::fromRect(big));
        r->endFrame();
        return r->cacheStats();
    };
    EXPECT_EQ(frame({a.get(), b.get()}).textures, 2u);
    EXPECT_EQ(frame({b.get()}).textures, 2u) << "a was drawn in the frame before";
    const auto stats = frame({b.get()});
    EXPECT_EQ(stats.textures, 1u);
    EXPECT_EQ(stats.evictions, 1u);
    EXPECT_EQ(stats.textureBytes, 160u * 160 * 4);

    const auto rasterized = Sprite::rasterizations();
    r->beginFrame();
    r->drawSprite(*a, Quad::fromRect(big));
    EXPECT_EQ(r->stats().textureUploads, 1);
    EXPECT_EQ(Sprite::rasterizations(), rasterized + 1) << "an evicted vector rasterizes again";
}

// Over the budget a small picture keeps its one size (an icon shown again has something to
// draw at once); its other sizes go like any texture.
TEST(RendererCache, ASmallPictureKeepsItsLastSizeOverBudget) {
    auto r = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(r);
    r->setTextureBudget(0);
    auto icon = disc("icon"), other = disc("other");
    auto frame = [&](std::initializer_list<std::pair<const Sprite*, float>> draws) {
        r->beginFrame();
        for (const auto& [s, side] : draws) r->drawSprite(*s, Quad::fromRect({0, 0, side, side}));
        r->endFrame();
        return r->cacheStats();
    };
    frame({{icon.get(), 20}, {icon.get(), 40}});  // the 24 and 48 px buckets
    for (int i = 0; i < 3; ++i) frame({{other.get(), 160}});
    const auto stats = r->cacheStats();
    EXPECT_EQ(stats.evictions, 1u) << "one of the icon's two sizes went";
    EXPECT_EQ(stats.textures, 2u) << "the icon's last size and the picture drawn now stay";
}

// A window keeps what it drew in the last seconds over the budget: an animation's pictures
// and a still screen's (redrawn once a second) never go while they show.
TEST(RendererCache, OverBudgetPicturesDrawnWithinTheKeepTimeStay) {
    auto r = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(r);
    r->setTextureBudget(0, std::chrono::hours(1));
    auto a = disc("a"), b = disc("b");
    for (int i = 0; i < 4; ++i) {
        r->beginFrame();
        r->drawSprite(*b, Quad::fromRect({0, 0, 20, 20}));
        if (i == 0) r->drawSprite(*a, Quad::fromRect({0, 0, 20, 20}));
        r->endFrame();
    }
    EXPECT_EQ(r->cacheStats().textures, 2u);
    EXPECT_EQ(r->cacheStats().evictions, 0u);
}

TEST(RendererCache, TexturesOfManyReleasedSpritesAllGoWithinAFewFrames) {
    auto r = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(r);
    std::vector<SpritePtr> sprites;
    r->beginFrame();
    for (int i = 0; i < 200; ++i) {
        // Every call makes a new sprite, so equal pixels still end up as 200 separate textures.
        sprites.push_back(halves());
        r->drawSprite(*sprites.back(), Quad::fromRect({0, 0, 2, 1}));
    }
    auto keep = halves();
    r->drawSprite(*keep, Quad::fromRect({0, 0, 2, 1}));
    r->endFrame();
    sprites.clear();
    int frames = 0;
    // The limit of 50 frames ends the loop if entries never go. The sprite drawn in each round
    // must outlive all the others, so the count settles at 1 and not at 0.
    while (r->cachedTextures() > 1 && frames < 50) {
        r->beginFrame();
        r->drawSprite(*keep, Quad::fromRect({0, 0, 2, 1}));
        r->endFrame();
        ++frames;
    }
    EXPECT_EQ(r->cachedTextures(), 1u);
    EXPECT_LE(frames, 8) << "every entry is checked within a few frames";
    EXPECT_EQ(r->cacheStats().textureBytes, 8u);
}

TEST(Renderer, WindowRendererScreenshotsThroughReadPixels) {
    // The dummy video driver gives a window without a display, as on a build machine.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Renderer::Options o;
    o.window = true;
    o.width = 120;
    o.height = 80;
    o.vsync = false;
    auto r = Renderer::create(o);
    if (!r) GTEST_SKIP() << "no dummy video driver in this SDL build";
    EXPECT_TRUE(r->isWindow());
    r->beginFrame(kBg);
    r->fillRect({60, 0, 60, 80}, kBlue);
    // Read before endFrame, since what a window's back buffer holds after it has been presented is
    // undefined.
    const Pixels p = r->readPixels();
    ASSERT_EQ(p.width, 120);
    EXPECT_TRUE(near(p.at(30, 40), kBg));
    EXPECT_TRUE(near(p.at(90, 40), kBlue));
    EXPECT_TRUE(r->saveScreenshot(kScreens / "window.png"));
    r->endFrame();
}

// SDL's software triangle filler breaks on a large texture drawn large and turned (it wrote
// outside the target and crashed); the renderer cuts such quads into pieces.
TEST(Renderer, LargeTurnedTextureDrawsWhole) {
    auto r = Renderer::createOffscreen(750, 1334);
    ASSERT_TRUE(r);
    std::vector<std::uint8_t> px(std::size_t{1024} * 1024 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 3] = 255;  // opaque red
    auto big = Sprite::fromPixels(1024, 1024, px.data(), "big");
    r->beginFrame(kBg);
    // Turned by 20 degrees, the 780 px square spans about 1000 px and hangs over both sides of the
    // 750 px wide target. The red probes lie well inside it, and the background probes near two
    // corners of the target lie outside.
    r->drawSprite(*big, rotated({375, 667}, 780, 780, 20), {1, 1, 1, 1});
    const Pixels p = r->readPixels();
    struct Probe {
        int x, y;
        Color want;
    } probes[] = {
        {375, 667, kRed}, {375, 667 - 380, kRed}, {375 + 300, 667, kRed}, {20, 20, kBg}, {740, 1320, kBg}};
    for (const auto& pr : probes)
        EXPECT_TRUE(near(p.at(pr.x, pr.y), pr.want)) << pr.x << "," << pr.y << ": " << str(p.at(pr.x, pr.y));
}

// At a fractional canvas scale, pieces that share an edge must share it on the pixel grid too:
// no row or column between them may be left empty or drawn lighter than both sides.
TEST(Renderer, NeighbouringPiecesLeaveNoSeamAtFractionalScales) {
    std::vector<std::uint8_t> px(std::size_t{9} * 9 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 3] = 255;  // solid red
    auto solid = Sprite::fromPixels(9, 9, px.data(), "solid");
    solid->border = {3, 3, 3, 3};
    auto white = Sprite::white();

    // A column through y (or a row through x) is red over the whole span it should cover.
    auto seams = [](const Pixels& p, bool vertical, int at, float from, float to) {
        int bad = 0;
        // The pixels at both ends are left out because the span may cover them only in part.
        // Everything between must be red to within 0.02, so even a slightly lighter row counts as
        // a seam.
        for (int i = static_cast<int>(std::ceil(from)) + 1; i < static_cast<int>(to) - 1; ++i) {
            const Color c = vertical ? p.at(at, i) : p.at(i, at);
            bad += !near(c, kRed, 0.02f);
        }
        return bad;
    };
    const float scales[] = {0.45f, 0.5622f, 0.7f, 1.0f, 1.44f, 2.3f};
    for (float k : scales) {
        auto r = Renderer::createOffscreen(700, 700);
        ASSERT_TRUE(r);
        r->beginFrame(kBg);
        // Plain rectangles stacked and side by side, as layout gives them at scale k.
        const float x0 = 10.3f * k + 0.17f, y0 = 100.3f * k, w = 40.7f * k, h = 40.7f * k;
        // The positions are deliberately not rounded. At scale 0.45 the rectangles start at y
        // 45.135, 63.45, 81.765 and 100.08, so neighbours meet inside a pixel and must agree on
        // who fills it.
        for (int i = 0; i < 4; ++i) r->fillRect({x0, y0 + i * h, w, h}, kRed);
        // These four continue to the right of the first stacked rectangle, so the row checked
        // below is five widths long and also crosses from a fill to a sprite.
        for (int i = 0; i < 4; ++i) r->drawSprite(*white, Quad::fromRect({x0 + w + i * w, y0, w, h}), kRed);
        // A sliced image: its nine pieces meet inside it.
        const gfx::Rect sliced{400.37f, 450.61f, 130.3f * k, 95.7f * k};
        r->drawSliced(*solid, sliced, {}, k * 7.3f);
        const Pixels p = r->readPixels();
        const int midX = static_cast<int>(x0 + w / 2), midY = static_cast<int>(y0 + h / 2);
        EXPECT_EQ(seams(p, true, midX, y0, y0 + 4 * h), 0) << "stacked rectangles, scale " << k;
        EXPECT_EQ(seams(p, false, midY, x0, x0 + 5 * w), 0) << "rectangles in a row, scale " << k;
        // The lines run close to both edges as well as through the middle, so they pass through
        // the outer pieces and not just the centre.
        for (float f : {0.03f, 0.2f, 0.5f, 0.8f, 0.97f}) {
            const int cx = static_cast<int>(sliced.x + sliced.w * f),
                      cy = static_cast<int>(sliced.y + sliced.h * f);
            EXPECT_EQ(seams(p, true, cx, sliced.y, sliced.bottom()), 0) << "sliced column, scale " << k;
            EXPECT_EQ(seams(p, false, cy, sliced.x, sliced.right()), 0) << "sliced row, scale " << k;
        }
    }
}

// A one-unit divider at a small scale is under a pixel thick: wherever it falls it shows as one
// pixel row, while a piece scaled away to nothing draws nothing at all.
TEST(Renderer, HairlinesKeepAPixelAndVanishedPiecesDrawNothing) {
    // The 1.6 thick cases fit edges cut down to whole pixels: 20.2 to 21.8 becomes 20 to 21, one
    // row, and 20.7 to 22.3 becomes 20 to 22, two rows. A thickness of 0.3 is still raised to a
    // full row, while 0.1 counts as nothing.
    struct Case {
        float y, thickness;
        int rows;  // red rows drawn
    } cases[] = {{20.0f, 0.45f, 1}, {20.3f, 0.45f, 1}, {20.6f, 0.45f, 1}, {20.9f, 0.3f, 1},
                 {20.5f, 0.0f, 0},  {20.5f, 0.1f, 0},  {20.2f, 1.6f, 1},  {20.7f, 1.6f, 2}};
    for (const auto& c : cases) {
        auto r = Renderer::createOffscreen(40, 40);
        ASSERT_TRUE(r);
        r->beginFrame(kBg);
        r->fillRect({5, c.y, 30, c.thickness}, kRed);
        const Pixels p = r->readPixels();
        int rows = 0;
        // Column 20 crosses the line well away from its ends. With a tolerance of 0.02 only a
        // fully red row counts, so a hairline drawn faintly would give 0.
        for (int y = 0; y < 40; ++y) rows += near(p.at(20, y), kRed, 0.02f);
        EXPECT_EQ(rows, c.rows) << "line at " << c.y << ", " << c.thickness << " thick";
    }
}
