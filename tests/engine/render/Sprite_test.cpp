/*
 * Exercises Sprite through its loading, sizing and rasterizing calls and, where pixels matter,
 * through an offscreen Renderer whose result is read back. Pictures come from small files written
 * under the build tree, from SVG text handed straight to Sprite::fromSvg, or from the assets
 * folder. The static counters Log::next and Sprite::rasterizations are sampled before an action
 * and compared after it, so the checks don't depend on what earlier tests logged or drew. Sizes
 * read from SVG text are judged against SDL_image's own rendering of the same text.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace {

const std::filesystem::path kTmp = std::filesystem::path(ONEPATH_BINARY_DIR) / "test-tmp" / "sprites";

std::filesystem::path write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(kTmp);
    auto p = kTmp / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // returned path can be loaded at once. Opening it truncates a file left by an earlier run.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// The ellipse touches all four sides of its 10 by 20 box but leaves the corners clear, so one
// picture offers both covered and empty pixels to probe.
const char* kCircle = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20" viewBox="0 0 10 20">)"
                      R"(<ellipse cx="5" cy="10" rx="5" ry="10" fill="#FFC93C"/></svg>)";

// The size SDL_image gives the SVG drawn at its own size: what a parsed size must agree with.
std::pair<int, int> renderedSize(const std::string& svg) {
    // SDL reads straight from the string's memory without copying it, so svg must stay alive until
    // the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    // Zero for both width and height asks for the picture's own size. The call leaves the stream
    // open, hence the separate close before the result is even tested.
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (!s) return {0, 0};
    const std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

// A file that can't be opened yields an empty string, not an error.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Red and blue need only pass 0.2, so a dark shade counts too, while the near-zero limit on green
// rules out white and grey. The black the frame is cleared to fails on red.
bool magentaish(const Pixels& p, int x, int y) {
    const auto c = p.at(x, y);
    return (c.r > 0.2f && c.g < 0.05f && c.b > 0.2f);
}

}  // namespace

TEST(Sprite, BrokenFilesGiveANamedErrorAndAVisiblePlaceholder) {
    // The write calls run while the array is being initialised, so the two broken files exist
    // before the first load.
    struct Case {
        const char* what;
        std::filesystem::path file;
    } cases[] = {
        {"missing", kTmp / "no-such-picture.png"},
        {"not an image", write("garbage.png", "this is not a png")},
        {"broken svg", write("broken.svg", "<svg><<<")},
    };
    auto r = Renderer::createOffscreen(40, 40);
    ASSERT_TRUE(r);
    for (const auto& c : cases) {
        // Taken before the load, so Log::since returns just the lines added from here on and an
        // error from the previous case can't satisfy the checks.
        const auto from = Log::next();
        SpritePtr s = Sprite::load(c.file);
        ASSERT_TRUE(s) << c.what;
        EXPECT_TRUE(s->isPlaceholder()) << c.what;
        const auto lines = Log::since(from);
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_NE(lines.back().text.find(c.file.filename().string()), std::string::npos) << lines.back().text;
        EXPECT_EQ(lines.back().level, LogLevel::Error);

        // Clearing to black wipes the placeholder of the previous case, which would otherwise make
        // the pixel check pass by itself.
        r->beginFrame({0, 0, 0, 1});
        r->drawSprite(*s, gfx::Quad::fromRect({0, 0, 40, 40}));
        EXPECT_TRUE(magentaish(r->readPixels(), 4, 4)) << c.what << " placeholder must be drawn";
    }
}

TEST(Sprite, SvgRasterizesAtTheDrawnSize) {
    SpritePtr s = Sprite::load(write("coin.svg", kCircle));
    ASSERT_EQ(s->kind(), Sprite::Kind::Vector);
    EXPECT_EQ(s->width(), 10);
    EXPECT_EQ(s->height(), 20);

    // 96 by 192 keeps the 1:2 shape of the 10 by 20 picture, so the raster can fill both
    // dimensions exactly.
    SDL_Surface* big = s->surfaceFor(96, 192);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->w, 96);
    EXPECT_EQ(big->h, 192);
    // Comparing pointers shows that the second request returned the stored surface. The test
    // doesn't free it.
    EXPECT_EQ(s->surfaceFor(96, 192), big) << "same size is rasterized once";

    // Drawn at 5x its native size, the edge is smooth (antialiased at that size, not a blown-up
    // 10 px image): the centre is coin-coloured and the quad's corner stays clear.
    auto r = Renderer::createOffscreen(60, 110);
    ASSERT_TRUE(r);
    r->beginFrame({0, 0, 0, 1});
    r->drawSprite(*s, gfx::Quad::fromRect({5, 5, 50, 100}));
    const Pixels p = r->readPixels();
    EXPECT_NEAR(p.at(30, 55).r, 1.0f, 0.05f);
    EXPECT_NEAR(p.at(30, 55).g, 0xC9 / 255.f, 0.05f);
    // Pixel (7, 7) is inside the quad, which starts at (5, 5), but outside the ellipse centred at
    // (30, 55) with radii 25 and 50, so the black background must show through.
    EXPECT_NEAR(p.at(7, 7).r, 0.0f, 0.05f);
    int partial = 0;  // pixels along a horizontal line through the edge that are neither in nor out
    // Row 55 passes through the centre, so going from the quad's left side to x = 30 crosses the
    // outline once, with red rising from 0 to 1.
    for (int x = 5; x < 30; ++x) {
        const float v = p.at(x, 55).r;
        partial += (v > 0.1f && v < 0.9f);
    }
    EXPECT_LE(partial, 3) << "a 10 px raster scaled 5x would blur over several pixels";
}

TEST(Sprite, SvgDeclaresItsNineSliceBorders) {
    struct Case {
        const char* attribute;
        gfx::Border want;
    };
    const Case cases[] = {
        {R"( data-slice="40 8 30.5 0")", {40, 8, 30.5f, 0}},
        {"", {}},
        {R"( data-slice="40 8")", {}},      // too few numbers: drawn stretched
        {R"( data-slice="-1 0 0 0")", {}},  // negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const std::string svg =
            std::string("<svg") + c.attribute +
            R"( xmlns="http://www.w3.org/2000/svg" width="100" height="40"><rect width="100" height="40"/></svg>)";
        SpritePtr s = Sprite::fromSvg(svg, "pill");
        // A malformed slice list must not spoil the picture: it still loads as a vector, with the
        // same border as an SVG that has no data-slice at all.
        ASSERT_EQ(s->kind(), Sprite::Kind::Vector);
        EXPECT_EQ(s->border.left, c.want.left);
        EXPECT_EQ(s->border.top, c.want.top);
        EXPECT_EQ(s->border.right, c.want.right);
        EXPECT_EQ(s->border.bottom, c.want.bottom);
    }
}

// Sizes round up to the next bucket, and a size that is already a bucket keeps it: 96 stays 96 but
// 97 becomes 128. The ends are clamped, so 0 gives 8 and 5000 gives 4096.
TEST(Sprite, SizeBuckets) {
    struct Case {
        float px;
        int bucket;
    } cases[] = {{0, 8}, {8, 8}, {9, 12}, {12, 12}, {13, 16}, {100, 128}, {96, 96}, {97, 128}, {5000, 4096}};
    for (const auto& c : cases) EXPECT_EQ(Sprite::sizeBucket(c.px), c.bucket) << c.px;
}

TEST(Sprite, SvgSizeIsReadFromItsTextAsTheRasterizerWouldDrawIt) {
    struct Case {
        const char* what;
        const char* root;
        bool parsed;  // false: the text cannot tell, so the size costs one rasterization
    } cases[] = {
        {"width and height", R"(width="10" height="20")", true},
        {"px units, fractions round up", R"(width="10.2px" height="19.5px")", true},
        {"viewBox only", R"(viewBox="0 0 30 40")", true},
        {"viewBox with commas", R"(viewBox="5,5,30,40")", true},
        {"width wins over viewBox", R"(width="60" height="80" viewBox="0 0 30 40")", true},
        {"missing height from viewBox", R"(width="60" viewBox="0 0 30 40")", true},
        {"zero width from viewBox", R"(width="0" height="12" viewBox="0 0 30 40")", true},
        {"single quotes, spaces", R"(width = '14' height='9')", true},
        {"not fooled by stroke-width", R"(stroke-width="3" viewBox="0 0 30 40")", true},
        {"millimetres", R"(width="10mm" height="5mm")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + c.root +
                                R"(><rect x="1" y="1" width="4" height="4"/></svg>)";
        const auto before = Sprite::rasterizations();
        SpritePtr s = Sprite::fromSvg(svg, c.what);
        ASSERT_EQ(s->kind(), Sprite::Kind::Vector);
        // Checked before renderedSize draws the same text, so the count covers fromSvg alone.
        EXPECT_EQ(Sprite::rasterizations() - before, c.parsed ? 0u : 1u);
        const auto want = renderedSize(svg);
        EXPECT_EQ(s->width(), want.first);
        EXPECT_EQ(s->height(), want.second);
    }
}

TEST(Sprite, EveryShippedSvgGetsItsSizeWithoutRasterizing) {
    int count = 0;
    const auto root = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        // The comparison is case-sensitive, so a file ending in .SVG would be passed over.
        if (e.path().extension() != ".svg") continue;
        SCOPED_TRACE(e.path().string());
        ++count;
        const auto before = Sprite::rasterizations();
        SpritePtr s = Sprite::load(e.path());
        ASSERT_EQ(s->kind(), Sprite::Kind::Vector);
        EXPECT_EQ(Sprite::rasterizations(), before);
        const auto want = renderedSize(readAll(e.path()));
        EXPECT_EQ(s->width(), want.first);
        EXPECT_EQ(s->height(), want.second);
    }
    // Guards against a vacuous pass: with few or no files found, the loop's checks would prove
    // little.
    EXPECT_GT(count, 100);
}

TEST(Sprite, DrawingAgainAtASizeAlreadyDrawnRasterizesNothing) {
    SpritePtr s = Sprite::fromSvg(kCircle, "coin");
    auto r = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(r);
    // Sampled after fromSvg, so a rasterization spent on finding the size would not be counted
    // against the draws.
    const auto before = Sprite::rasterizations();
    for (int frame = 0; frame < 3; ++frame) {
        r->beginFrame();
        r->drawSprite(*s, gfx::Quad::fromRect({0, 0, 40, 40}));
        r->drawSprite(*s, gfx::Quad::fromRect({0, 0, 10, 20}));
        r->endFrame();
    }
    EXPECT_EQ(Sprite::rasterizations() - before, 2u) << "one per size bucket, in the first frame only";
}

// Art that fills its whole box must fill the whole raster too, whatever size it is drawn at:
// a last row or column cut by the scale shows as a faint line along the image's edge.
TEST(Sprite, RasterEdgesAreFullyCoveredAtAnySize) {
    struct Case {
        int w, h;        // native size
        // The shapes need not match. For 44 by 56 in 48 by 64, the width allows a scale of 1.09
        // and the height 1.14; fitting by the smaller one gives about 61.1 rows, and such a
        // fraction is what can leave the last row partly covered.
        int boxW, boxH;  // asked raster size
    } cases[] = {{44, 56, 48, 64}, {44, 56, 24, 32}, {104, 76, 128, 96}, {10, 20, 13, 27}, {30, 30, 45, 32}};
    for (const auto& c : cases) {
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(c.w) +
                                "\" height=\"" + std::to_string(c.h) + "\" viewBox=\"0 0 " +
                                std::to_string(c.w) + " " + std::to_string(c.h) + "\"><rect width=\"" +
                                std::to_string(c.w) + "\" height=\"" + std::to_string(c.h) +
                                "\" fill=\"#3080F0\"/></svg>";
        SpritePtr s = Sprite::fromSvg(svg, "box");
        SDL_Surface* raster = s->surfaceFor(c.boxW, c.boxH);
        ASSERT_NE(raster, nullptr);
        // The raster may be smaller than the box asked for, so the probes below use its own width
        // and height to find the last row and column.
        EXPECT_LE(raster->w, c.boxW);
        EXPECT_LE(raster->h, c.boxH);
        const auto* px = static_cast<const std::uint8_t*>(raster->pixels);
        // Rows are pitch bytes apart, which can be more than w * 4. The offset of 3 relies on
        // four-byte pixels with alpha last.
        auto alpha = [&](int x, int y) { return px[y * raster->pitch + x * 4 + 3]; };
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " in " +
                                 std::to_string(c.boxW) + "x" + std::to_string(c.boxH);
        // 250 instead of 255 leaves room for rounding, yet an edge covered only in part would fall
        // below it.
        EXPECT_GE(alpha(raster->w / 2, raster->h - 1), 250) << "last row of " << what;
        EXPECT_GE(alpha(raster->w - 1, raster->h / 2), 250) << "last column of " << what;
        EXPECT_GE(alpha(raster->w - 1, raster->h - 1), 250) << "corner of " << what;
    }
}
