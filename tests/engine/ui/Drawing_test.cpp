// What the UI draws, read back from the offscreen renderer: fill amounts, inherited alpha,
// clipping, the focus ring, and the engine test screen (written as a PNG for people to look at).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/input/UiFixture.h"
#include "engine/render/RTL.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Radiance.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace eng;

namespace {

// Each test gets its own 750 x 1334 offscreen renderer, so one canvas unit is one pixel and sample
// points can be read straight from the box coordinates.
struct DrawTest : uitest::UiFixture, testing::Test {
    std::unique_ptr<Renderer> r = Renderer::createOffscreen(750, 1334);
    // Clears to opaque black, then lays out before drawing, so that changes a test has just made
    // to nodes are in the picture. Reading back comes last and returns the finished frame.
    Pixels frame() {
        r->beginFrame({0, 0, 0, 1});
        UISystem::applyLayout(engine.scene());
        UISystem::draw(engine.scene(), *r);
        return r->readPixels();
    }
    // Red alone is enough here because the boxes are white on black; the 0.5 threshold leaves room
    // for rounding.
    static bool lit(const Pixels& p, int x, int y) { return p.at(x, y).r > 0.5f; }
};

TEST_F(DrawTest, FilledImagesShowTheirShareFromTheOrigin) {
    ASSERT_TRUE(r);
    Node* n = box(root, "Bar", 100, 100, 400, 200);  // screen x 100..500, y 100..300
    auto* img = n->GetComponent<Image>();
    img->type = Image::Type::Filled;
    // Points in `on` must be lit and points in `off` dark. They sit 10 pixels either side of the
    // expected edge: a quarter of 400 is 100, so the edge is at x = 200 when filling from the left
    // (origin 0) and at x = 400 from the right (origin 1). Half of the height, filled from the
    // bottom, puts it at y = 200.
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        std::vector<std::pair<int, int>> on, off;
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {{110, 200}, {190, 200}}, {{210, 200}, {490, 200}}},
        {FillMethod::Horizontal, 1, 0.25f, {{490, 200}, {410, 200}}, {{390, 200}, {110, 200}}},
        {FillMethod::Vertical, 0, 0.5f, {{300, 290}, {300, 210}}, {{300, 190}, {300, 110}}},
        {FillMethod::Horizontal, 0, 0, {}, {{110, 200}, {490, 200}}},
        {FillMethod::Horizontal, 0, 1.5f, {{110, 200}, {490, 200}}, {{510, 200}}},  // clamped to full
    };
    // One image is reused for all cases, so method, origin and amount are all set again before the
    // frame is drawn.
    for (const auto& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        const Pixels p = frame();
        for (auto [x, y] : c.on)
            EXPECT_TRUE(lit(p, x, y)) << "amount " << c.amount << " at " << x << "," << y;
        for (auto [x, y] : c.off)
            EXPECT_FALSE(lit(p, x, y)) << "amount " << c.amount << " at " << x << "," << y;
    }
}

TEST_F(DrawTest, AlphaMultipliesThroughNestedGroupsAndMasksClip) {
    ASSERT_TRUE(r);
    Node* outer = box(root, "Outer", 0, 0, 750, 400);
    // The group boxes are made transparent so that they add no light of their own to the sampled
    // pixel; what is left there is the white box.
    outer->GetComponent<Image>()->color = Color::clear();
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Node* inner = box(outer, "Inner", 0, 0, 750, 400);
    inner->GetComponent<Image>()->color = Color::clear();
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    box(inner, "White", 0, 0, 200, 200);

    Node* view = box(root, "View", 0, 600, 200, 100);
    view->AddComponent<RectMask2D>();
    // The view covers y 600 to 700 while this child reaches down to y = 1000, so a sample at y =
    // 750 lies inside the child but outside the mask.
    box(view, "Tall", 0, 0, 200, 400);  // spills below the view

    const Pixels p = frame();
    // The two groups multiply to 0.5 * 0.5 = 0.25, and white at that alpha over black reads as
    // 0.25. If just one group counted, it would be 0.5.
    EXPECT_NEAR(p.at(100, 100).r, 0.25f, 0.02f);
    EXPECT_NEAR(p.at(100, 650).r, 1.f, 0.02f);
    EXPECT_NEAR(p.at(100, 750).r, 0.f, 0.02f);  // clipped
}

// A ray burst that keeps its shape is drawn from a picture of it made once (turned as its node
// turns), and lands on the pixels its triangles cover.
TEST_F(DrawTest, AStillRayBurstIsDrawnFromItsPictureAsItsTrianglesWould) {
    ASSERT_TRUE(r);
    Node* n = place(root, "Rays", 175, 467, 400, 400);
    n->setPivot({0.5f, 0.5f});  // turning about its centre, the middle of the screen
    n->setAnchoredPosition({375, -667});
    auto* rays = n->AddComponent<Radiance>();
    rays->color = {1, 0.8f, 0.6f, 0.9f};
    for (float turn : {0.f, 30.f, -115.f}) {
        SCOPED_TRACE(turn);
        n->setLocalRotationZ(turn);
        rays->firstRay = turn / 3;  // a new shape: the first frame draws triangles
        const Pixels triangles = frame();
        EXPECT_EQ(r->stats().textureUploads, 0);
        r->endFrame();
        frame();  // the same shape again: the picture is made
        EXPECT_EQ(r->stats().textureUploads, 1);
        r->endFrame();
        const Pixels picture = frame();
        EXPECT_EQ(r->stats().textureUploads, 0) << "drawn from the picture made";
        r->endFrame();
        // Pixels along the rays' edges may fall the other way: every pixel of the picture must
        // match the triangles' pixel there or beside it.
        auto same = [](gfx::Color a, gfx::Color b) {
            return std::fabs(a.r - b.r) <= 0.03f && std::fabs(a.g - b.g) <= 0.03f &&
                   std::fabs(a.b - b.b) <= 0.03f;
        };
        int lit = 0, off = 0;
        for (int y = 400; y < 940; y += 2)
            for (int x = 100; x < 650; x += 2) {
                const gfx::Color b = picture.at(x, y);
                lit += triangles.at(x, y).r > 0.1f;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = same(triangles.at(x + dx, y + dy), b);
                off += !near;
            }
        EXPECT_GT(lit, 5000);
        EXPECT_LT(off, lit / 200) << off << " of " << lit << " lit pixels differ";
    }
    // A burst growing every frame is never at rest: triangles, no pictures made.
    const std::size_t held = r->cacheStats().textures;
    for (int i = 0; i < 3; ++i) {
        n->setSizeDelta({400.f + 10.f * static_cast<float>(i), 400});
        frame();
        r->endFrame();
    }
    EXPECT_LE(r->cacheStats().textures, held);
}

TEST_F(DrawTest, TheFocusRingFollowsItsTargetOutsideItsEdge) {
    ASSERT_TRUE(r);
    Node* target = place(root, "Target", 200, 300, 300, 100);  // screen x 200..500, y 300..400
    Node* holder = place(root, "Ring", 0, 0, 10, 10);          // elsewhere: only the target's rect counts
    auto* ring = holder->AddComponent<FocusRing>();
    ring->target = Ref<Node>(target);
    ring->ring = Color{1, 0, 0, 1};
    ring->halo = Color{0, 0, 1, 1};
    Pixels p = frame();
    // The bright band sits gap + width / 2 units out from each edge; the target itself is untouched.
    const float out = ring->gap + ring->width / 2;
    for (auto [x, y] :
         {std::pair{350.f, 300 - out}, {350.f, 400 + out}, {200 - out, 350.f}, {500 + out, 350.f}})
        EXPECT_GT(p.at(static_cast<int>(x), static_cast<int>(y)).r, 0.8f) << x << "," << y;
    EXPECT_LT(p.at(350, 350).r + p.at(350, 350).b, 0.05f) << "nothing drawn over the target";
    EXPECT_GT(p.at(350, static_cast<int>(300 - out - ring->width)).b, 0.8f)
        << "a dark band outside the bright one";
    // Rounded: the band keeps its distance from a corner instead of running into it.
    EXPECT_LT(p.at(static_cast<int>(200 - out), static_cast<int>(300 - out)).r, 0.2f);

    target->setLocalScale({1.5f, 1.5f, 1});  // a button pulsing (from its top-left): the ring grows with it
    p = frame();
    EXPECT_GT(p.at(static_cast<int>(650 + out), 375).r, 0.8f);
    EXPECT_LT(p.at(static_cast<int>(500 + out), 350).r, 0.2f);
    target->setActive(false);
    p = frame();
    EXPECT_LT(p.at(static_cast<int>(500 + out), 350).r, 0.2f) << "no ring around a hidden target";
}

TEST_F(DrawTest, EngineTestScreen) {
    ASSERT_TRUE(r);
    box(root, "Background", 0, 0, 750, 1334)->GetComponent<Image>()->color = Color::rgb(0x2A1060);
    auto card = box(root, "Card", 30, 150, 690, 560);
    card->GetComponent<Image>()->sprite = Sprite::fromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120"><rect width="120" height="120" rx="36" fill="#FFFFFF"/></svg>)",
        "card");
    // The border of 40 is larger than the corner radius of 36, so the round corners lie wholly in
    // the corner slices and keep their shape while the 40 pixels in between stretch to the card's
    // size.
    card->GetComponent<Image>()->sprite->border = {40, 40, 40, 40};
    card->GetComponent<Image>()->type = Image::Type::Sliced;

    // Adds one line of text to `parent`, in a rect 1.5 times the font size high. The component is
    // returned so that a caller can still change what differs, such as the alignment or the rect.
    auto label = [&](Node* parent, const char* name, float top, const std::string& text, float size, Color c,
                     bool shadow) {
        Node* n = place(parent, name, 30, top, 630, size * 1.5f);
        auto* t = n->AddComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->color = c;
        t->alignment = TextAnchor::MiddleLeft;
        if (shadow) {
            auto* s = n->AddComponent<Shadow>();
            s->effectColor = Color{0, 0, 0, 0.6f};
            s->effectDistance = {3, -3};
        }
        return t;
    };
    const Color violet = Color::rgb(0x3B1A6B);
    label(root, "Title", 50, "<b>One Path</b> engine test screen", 40, Color::white(), true);
    label(card, "Latin", 20, "Latin: The quick brown fox jumps", 34, violet, false);
    label(card, "Vietnamese", 80, "Tiếng Việt: Đường đi một nét", 34, violet, false);
    label(card, "Thai", 140, "ไทย: ลากเส้นผ่านทุกช่อง", 34, violet, false);
    // The Arabic string goes through FixRTL before it is assigned, and the label is then aligned
    // to the right edge.
    label(card, "Arabic", 200, text::FixRTL("العربية: مسار واحد عبر كل المربعات"), 34, violet, false)
        ->alignment = TextAnchor::MiddleRight;
    label(card, "Chinese", 260, "中文：一笔画通过所有方块", 34, violet, false);
    label(card, "Rich", 320,
          "<b>Bold</b> <color=#FF7A00>orange</color> <size=24>small</size> <color=#8B5CF6><link>a "
          "link</link></color>",
          34, violet, false);
    auto* wrapped = label(card, "Wrapped", 390,
                          "A long label wraps at the width of its rect and keeps going on the next line.", 28,
                          Color::rgb(0x6B6B80), false);
    // The helper made the rect 28 * 1.5 = 42 high, which is room for one line; the wrapped text
    // needs more, and starts at the top instead of the middle.
    wrapped->node()->setSizeDelta({630, 100});
    wrapped->alignment = TextAnchor::UpperLeft;

    // The shape is white so that one shared sprite can take five different tints.
    auto star = Sprite::fromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><polygon points="50,4 61,38 97,38 68,60 79,95 50,74 21,95 32,60 3,38 39,38" fill="#FFFFFF"/></svg>)",
        "star");
    const Color tints[] = {Color::rgb(0xFFC93C), Color::rgb(0x3CE0FF), Color::rgb(0x37C871),
                           Color::rgb(0xFF7A00), Color::rgb(0xFF5C8A, 0.6f)};
    for (int i = 0; i < 5; ++i) {
        Node* s = box(root, "Star" + std::to_string(i), 50 + i * 135.f, 760, 110, 110);
        auto* img = s->GetComponent<Image>();
        img->sprite = star;
        img->color = tints[i];
        // With the pivot at the centre, rotation and scale leave the star's middle in place. The
        // position now refers to that middle, so it is set again: 50 + 55 = 105 across and 760 +
        // 55 = 815 down, negative because canvas y points up.
        s->setPivot({0.5f, 0.5f});
        s->setAnchoredPosition({105 + i * 135.f, -815});
        s->setLocalRotationZ(i * 18.f);
        // The first star keeps angle 0 and scale 1; the fifth ends at 72 degrees and 1.4 times the
        // size.
        s->setLocalScale({1 + i * 0.1f, 1 + i * 0.1f, 1});
    }

    // Builds a track with a filled image of the same size on top, so the track's violet shows
    // wherever the fill stops.
    auto bar = [&](const char* name, float top, float amount, Color c) {
        Node* back = box(root, name, 75, top, 600, 50);
        back->GetComponent<Image>()->color = Color::rgb(0x4A2590);
        Node* fill = box(back, "Fill", 0, 0, 600, 50);
        auto* img = fill->GetComponent<Image>();
        img->type = Image::Type::Filled;
        img->fillAmount = amount;
        img->color = c;
        return img;
    };
    bar("Progress", 960, 0.7f, Color::rgb(0x37C871));
    Node* dial = box(root, "Dial", 300, 1060, 150, 150);
    auto* d = dial->GetComponent<Image>();
    d->type = Image::Type::Filled;
    d->fillMethod = FillMethod::Radial360;
    d->fillOrigin = 2;
    d->fillAmount = 0.6f;
    d->color = Color::rgb(0xFFB020);
    d->sprite = Sprite::fromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><circle cx="50" cy="50" r="48" fill="#FFFFFF"/></svg>)",
        "disc");

    // This single frame serves the pixel checks; nothing is drawn between it and the screenshots.
    const Pixels p = frame();
    // The bar is filled to 70 %: green at 60 %, background violet at 80 %.
    EXPECT_GT(p.at(75 + 360, 985).g, 0.6f);
    // The fill ends at 75 + 0.7 * 600 = 495, between the samples at x = 435 and x = 555. Green is
    // 0xC8, about 0.78, in the fill and 0x25, about 0.15, in the track, well clear of both limits.
    EXPECT_LT(p.at(75 + 480, 985).g, 0.3f);
    // A star is drawn tinted (coin yellow at the first star's centre).
    EXPECT_GT(p.at(105, 815).r, 0.8f);
    // The tint 0xFFC93C has red at 1.0 and green at about 0.79; checking green as well tells
    // yellow from plain red.
    EXPECT_GT(p.at(105, 815).g, 0.6f);

    const auto out = std::filesystem::path(ONEPATH_BINARY_DIR) / "engine-test-screen.png";
    ASSERT_TRUE(r->saveScreenshot(out));
    // The copy in the source tree is replaced on request only, so an ordinary run leaves the
    // checkout unchanged. The variable just has to exist; its value is not looked at.
    if (std::getenv("ONEPATH_UPDATE_SCREENSHOTS")) {
        const auto doc =
            std::filesystem::path(ONEPATH_SOURCE_DIR) / "docs/screenshots/engine-test-screen.png";
        std::filesystem::create_directories(doc.parent_path());
        ASSERT_TRUE(r->saveScreenshot(doc));
    }
}

}  // namespace
