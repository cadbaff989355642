#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/RTL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"

using namespace eng;
using namespace eng::text;

namespace {

const std::filesystem::path kScreens = std::filesystem::path(ONEPATH_BINARY_DIR) / "test-screens";

// Opaque pixels in a block's image (some ink was drawn).
int inkPixels(const TextBlock& b) {
    SDL_Surface* s = b.surface();
    if (!s) return 0;
    int n = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) n += row[x * 4 + 3] > 128;
    }
    return n;
}

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TextEngine::instance().available())
            GTEST_SKIP() << "no fonts installed (scripts/setup installs them)";
    }
    TextEngine& engine = TextEngine::instance();
};

}  // namespace

TEST_F(TextLayout, EveryScriptGetsAFontThatHasItsGlyphs) {
    const std::string arabic = FixRTL("مرحبا بالعالم");
    const TextRun runs[] = {{"Hello Việt Nam ", 32, {1, 1, 1, 1}},
                            {"สวัสดีครับ ", 32, {1, 0.8f, 0.2f, 1}},
                            {arabic + " ", 32, {0.4f, 1, 0.4f, 1}, true},
                            {"关卡数 中文", 32, {0.5f, 0.8f, 1, 1}}};
    TextParams p;
    p.width = 1100;
    auto block = engine.layout(runs, p);
    ASSERT_TRUE(block->surface());
    EXPECT_TRUE(block->complete());
    EXPECT_EQ(block->lineCount, 1);

    struct Want {
        int run;
        const char* script;
        const char* fontPart;  // the font chosen must be one made for the script
    } wants[] = {{0, "Latn", "Sans"}, {1, "Thai", "Thai"}, {2, "Arab", "Arab"}, {3, "Hani", "Fallback"}};
    for (const auto& w : wants) {
        bool found = false;
        for (const Piece& piece : block->pieces) {
            if (piece.run != w.run || piece.script != std::string(w.script)) continue;
            found = true;
            EXPECT_NE(piece.font.find(w.fontPart), std::string::npos) << piece.text << " got " << piece.font;
            EXPECT_EQ(piece.missing, 0) << piece.text << " in " << piece.font;
            // A box per missing glyph would still be ink; real glyphs also need real width.
            EXPECT_GT(piece.rect.w, 10.f) << piece.text;
        }
        EXPECT_TRUE(found) << "no " << w.script << " piece for run " << w.run;
    }
    EXPECT_GT(inkPixels(*block), 500);

    auto r = Renderer::createOffscreen(1120, 60);
    ASSERT_TRUE(r);
    r->beginFrame({0.16f, 0.06f, 0.38f, 1});
    r->drawText(*block, gfx::Quad::fromRect({10, 5, 1100, block->boxSize.y}));
    EXPECT_TRUE(r->saveScreenshot(kScreens / "text_scripts.png"));
}

TEST_F(TextLayout, CharactersNoFontHasAreReportedMissing) {
    // Linear B: no installed font covers it; the layout must say so instead of claiming success.
    auto block = engine.layout("ok \U00010000\U00010001", 30, {}, {});
    EXPECT_FALSE(block->complete());
    int missing = 0;
    for (const auto& p : block->pieces) missing += p.missing;
    EXPECT_EQ(missing, 2);
}

TEST_F(TextLayout, WrapsInsideTheBoxAndAlignsLines) {
    const std::string text = "Watch a video to double your reward and collect more coins today";
    struct Case {
        HAlign h;
        VAlign v;
    } cases[] = {
        {HAlign::Left, VAlign::Top}, {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Bottom}};
    for (const auto& c : cases) {
        TextParams p;
        p.width = 300;
        p.height = 400;
        p.hAlign = c.h;
        p.vAlign = c.v;
        auto b = engine.layout(text, 30, {}, p);
        EXPECT_GE(b->lineCount, 3);
        EXPECT_LE(b->contentSize.x, 300.5f);
        const auto& bd = b->bounds;
        switch (c.h) {
            case HAlign::Left:
                EXPECT_NEAR(bd.x, 0, 2);
                break;
            case HAlign::Center:
                EXPECT_NEAR(bd.x + bd.w / 2, 150, 3);
                break;
            case HAlign::Right:
                EXPECT_NEAR(bd.right(), 300, 3);
                break;
        }
        switch (c.v) {
            case VAlign::Top:
                EXPECT_NEAR(bd.y, 0, 1);
                break;
            case VAlign::Middle:
                EXPECT_NEAR(bd.y + b->contentSize.y / 2, 200, 2);
                break;
            case VAlign::Bottom:
                EXPECT_NEAR(bd.y + b->contentSize.y, 400, 2);
                break;
        }
        for (const auto& box : b->boxes) EXPECT_LE(box.rect.right(), 301.f);
    }
    // CJK has no spaces: it still wraps, between ideographs.
    TextParams p;
    p.width = 200;
    auto cjk = engine.layout("提现文本说明提现文本说明提现文本说明", 30, {}, p);
    EXPECT_GE(cjk->lineCount, 2);
    EXPECT_LE(cjk->contentSize.x, 200.5f);
    // Explicit newlines, including an empty line.
    EXPECT_EQ(engine.layout("a\n\nb", 30, {}, {})->lineCount, 3);
}

TEST_F(TextLayout, RightToLeftAndThaiParagraphsWrapAtWordsInReadingOrder) {
    TextParams p;
    p.width = 460;
    p.hAlign = HAlign::Right;
    // Display-order Arabic: the line shown first must hold the sentence's first words (at
    // its right end), not its last ones.
    auto ar = engine.layout(FixRTL("يرجى قراءة سياسة الخصوصية وشروط الاستخدام بعناية قبل المتابعة 2024"), 28,
                            {}, p);
    ASSERT_GE(ar->lineCount, 2);
    std::string firstLine, lastLine;
    float firstY = 1e9f, lastY = -1e9f;
    for (const auto& piece : ar->pieces) {
        firstY = std::min(firstY, piece.rect.y);
        lastY = std::max(lastY, piece.rect.y);
    }
    for (const auto& piece : ar->pieces) {
        if (piece.rect.y == firstY) firstLine += piece.text;
        if (piece.rect.y == lastY) lastLine += piece.text;
    }
    EXPECT_NE(firstLine.find(FixRTL("يرجى")), std::string::npos) << firstLine;
    EXPECT_NE(lastLine.find("2024"), std::string::npos) << lastLine;

    // Thai has no spaces: lines break between words, never inside a syllable (a line never
    // starts with a vowel sign or tone mark that belongs to the previous consonant).
    auto th = engine.layout("ถอนเงินเข้าบัญชีของคุณได้ทันทีหลังจากผ่านด่านที่สิบสองแล้ว", 28, {}, p);
    ASSERT_GE(th->lineCount, 2);
    for (const auto& piece : th->pieces) {
        ASSERT_GE(piece.text.size(), 3u);
        const char32_t first = 0xE00 + ((static_cast<unsigned char>(piece.text[1]) & 0x3) << 6) +
                               (static_cast<unsigned char>(piece.text[2]) & 0x3F);
        const bool follows = (first >= 0x0E30 && first <= 0x0E3A && first != 0x0E2F) || first == 0x0E45 ||
                             (first >= 0x0E47 && first <= 0x0E4E);
        EXPECT_FALSE(follows) << piece.text;
    }
}

TEST_F(TextLayout, LinkBoxesHitTestAndScaleDoesNotChangeLayoutUnits) {
    const TextRun runs[] = {{"I agree to the ", 28, {}},
                            {"Privacy Policy", 28, {0.2f, 0.5f, 1, 1}, false, false, 0},
                            {" and ", 28, {}},
                            {"Terms", 28, {0.2f, 0.5f, 1, 1}, false, false, 1}};
    TextParams p;
    p.width = 600;
    auto b1 = engine.layout(runs, p);
    p.scale = 2;
    auto b2 = engine.layout(runs, p);
    EXPECT_NEAR(b2->pixelWidth(), 2 * b1->pixelWidth(), 12) << "rasterized at twice the pixels";
    EXPECT_NEAR(b2->contentSize.x, b1->contentSize.x, 6);
    for (const auto* b : {b1.get(), b2.get()}) {
        for (const auto& box : b->boxes) {
            const gfx::Vec2 centre{box.rect.x + box.rect.w / 2, box.rect.y + box.rect.h / 2};
            EXPECT_EQ(b->linkAt(centre), box.link) << "run " << box.run;
        }
        EXPECT_EQ(b->linkAt({-5, -5}), -1);
    }
}

TEST_F(TextLayout, UnchangedLabelsAreServedFromTheCache) {
    TextParams p;
    p.width = 400;
    auto first = engine.layout("Level 12", 40, {1, 1, 1, 1}, p, true);
    const auto computed = engine.layoutsComputed();
    auto again = engine.layout("Level 12", 40, {1, 1, 1, 1}, p, true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(engine.layoutsComputed(), computed);
    // Anything that changes the pixels is a different entry.
    EXPECT_NE(engine.layout("Level 12", 40, {1, 0, 0, 1}, p, true), first);
    EXPECT_NE(engine.layout("Level 13", 40, {1, 1, 1, 1}, p, true), first);
    EXPECT_NE(engine.layout("Level 12", 40, {1, 1, 1, 1}, p, false), first);

    // Drawing the same block again uploads nothing.
    auto r = Renderer::createOffscreen(400, 100);
    ASSERT_TRUE(r);
    r->beginFrame();
    r->drawText(*first, gfx::Quad::fromRect({0, 0, 400, first->boxSize.y}));
    r->endFrame();
    r->beginFrame();
    r->drawText(*first, gfx::Quad::fromRect({0, 0, 400, first->boxSize.y}));
    EXPECT_EQ(r->stats().textureUploads, 0);
}

TEST_F(TextLayout, TheCacheIsBoundedByBytes) {
    engine.clearCache();
    TextParams p;
    const auto one = engine.layout("Coins 1", 40, {1, 1, 1, 1}, p);
    ASSERT_NE(one->surface(), nullptr);
    const std::size_t perBlock = engine.cacheBytes();
    EXPECT_GE(perBlock, static_cast<std::size_t>(one->pixelWidth()) * one->pixelHeight() * 4);
    // Room for about three blocks like it: the oldest go first, the newest always stays.
    engine.setCacheBudget(perBlock * 3 + perBlock / 2);
    for (const char* t : {"Coins 2", "Coins 3", "Coins 4", "Coins 5"}) engine.layout(t, 40, {1, 1, 1, 1}, p);
    EXPECT_EQ(engine.cacheSize(), 3u);
    EXPECT_LE(engine.cacheBytes(), perBlock * 3 + perBlock / 2);
    const auto computed = engine.layoutsComputed();
    engine.layout("Coins 5", 40, {1, 1, 1, 1}, p);
    EXPECT_EQ(engine.layoutsComputed(), computed) << "the newest is still cached";
    engine.layout("Coins 1", 40, {1, 1, 1, 1}, p);
    EXPECT_EQ(engine.layoutsComputed(), computed + 1) << "the oldest was dropped";
    engine.setCacheBudget(std::size_t(4) << 20);
    engine.clearCache();
}
