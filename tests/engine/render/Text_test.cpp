#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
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
    engine.setCacheBudget(TextEngine::kDefaultCacheBudget);
    engine.clearCache();
}

namespace {

// Opaque pixels of a block's image, as a mask the size of the image.
std::vector<bool> inkMask(const TextBlock& b) {
    SDL_Surface* s = b.surface();
    std::vector<bool> m(s ? static_cast<std::size_t>(s->w) * s->h : 0);
    for (int y = 0; s && y < s->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) m[static_cast<std::size_t>(y) * s->w + x] = row[x * 4 + 3] > 128;
    }
    return m;
}

// Rows [first, last] holding ink, in box-relative layout units; {0, -1} when there is none.
std::pair<float, float> inkRows(const TextBlock& b) {
    const auto m = inkMask(b);
    const int w = b.pixelWidth();
    int first = -1, last = -1;
    for (int y = 0; y < b.pixelHeight(); ++y)
        for (int x = 0; x < w; ++x)
            if (m[static_cast<std::size_t>(y) * w + x]) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    if (first < 0) return {0, -1};
    return {b.bounds.y + first / b.scale, b.bounds.y + (last + 1) / b.scale};
}

}  // namespace

// Fonts of sizes not asked for lately are closed; a size asked for again opens anew and
// draws the same pixels.
TEST_F(TextLayout, AFontClosedForOtherSizesDrawsTheSameWhenOpenedAgain) {
    engine.clearCache();
    const TextParams p;
    const TextRun runs[] = {{"Level 120 สวัสดี", 37, {1, 1, 1, 1}, true}};
    const auto first = engine.layout(runs, p);
    ASSERT_NE(first->surface(), nullptr);
    for (int size = 10; size < 60; ++size)
        engine.layout("Coins " + std::to_string(size), size, {1, 1, 1, 1}, p);
    engine.clearCache();
    const auto again = engine.layout(runs, p);
    ASSERT_NE(again->surface(), nullptr);
    ASSERT_EQ(again->pixelWidth(), first->pixelWidth());
    ASSERT_EQ(again->pixelHeight(), first->pixelHeight());
    const SDL_Surface* a = first->surface();
    const SDL_Surface* b = again->surface();
    for (int y = 0; y < a->h; ++y)
        ASSERT_EQ(
            std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4),
            0)
            << "row " << y;
}

TEST_F(TextLayout, ThaiMarksSitClearOfTheirBaseAndOfEachOther) {
    // The text with the mark against the same text without it (marks take no advance, so the
    // rest stays put): the extra ink is the mark. Where it stands, the ink it must clear (its
    // base consonant, or the vowel under a tone mark) lies wholly below (or above) it, and the
    // mark stands over the consonant it belongs to (between the widths of `before` and `upTo`).
    struct Case {
        const char* with;
        const char* without;
        bool above;
        const char* before;  // text ahead of the mark's base
        const char* upTo;    // ... up to and including its base
    } cases[] = {
        {"สกิน", "สกน", true, "ส", "สก"},  // vowel above
        {"ที่", "ที", true, "", "ท"},        // tone mark over a vowel above
        {"เพิ่ม", "เพิม", true, "เ", "เพ"},  // the same inside a word
        {"ต้อง", "ตอง", true, "", "ต"},    // tone mark on a consonant
        {"กุ้ง", "กุง", true, "", "ก"},      // tone mark with a vowel below
        {"รู้", "ร้", false, "", "ร"},       // vowel below
    };
    for (const float size : {24.f, 40.f, 64.f})
        for (const bool bold : {false, true})
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.with) + " at " + std::to_string(size) + (bold ? " bold" : ""));
                auto a = engine.layout(c.with, size, {1, 1, 1, 1}, {}, bold);
                auto b = engine.layout(c.without, size, {1, 1, 1, 1}, {}, bold);
                ASSERT_EQ(a->pixelHeight(), b->pixelHeight());
                const int w = std::min(a->pixelWidth(), b->pixelWidth()), h = a->pixelHeight();
                const auto ma = inkMask(*a), mb = inkMask(*b);
                int markTop = h, markBottom = -1, markLeft = w, markRight = -1;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (ma[static_cast<std::size_t>(y) * a->pixelWidth() + x] &&
                            !mb[static_cast<std::size_t>(y) * b->pixelWidth() + x]) {
                            markTop = std::min(markTop, y), markBottom = std::max(markBottom, y);
                            markLeft = std::min(markLeft, x), markRight = std::max(markRight, x);
                        }
                ASSERT_GE(markBottom, 0) << "no mark drawn";
                // The rest of the text, in the mark's columns.
                int restTop = h, restBottom = -1;
                for (int y = 0; y < h; ++y)
                    for (int x = markLeft; x <= markRight; ++x)
                        if (mb[static_cast<std::size_t>(y) * b->pixelWidth() + x])
                            restTop = std::min(restTop, y), restBottom = std::max(restBottom, y);
                ASSERT_GE(restBottom, 0) << "the mark stands over nothing";
                if (c.above)
                    EXPECT_LT(markBottom, restTop) << "mark rows " << markTop << "-" << markBottom;
                else
                    EXPECT_GT(markTop, restBottom) << "mark rows " << markTop << "-" << markBottom;
                const float centre = (markLeft + markRight + 1) / 2.f / a->scale;
                const float from =
                    *c.before ? engine.measure(std::vector<TextRun>{{c.before, size, {}, bold}}, {}).x : 0;
                const float to = engine.measure(std::vector<TextRun>{{c.upTo, size, {}, bold}}, {}).x;
                EXPECT_GT(centre, from);
                EXPECT_LT(centre, to + 2);
            }
}

TEST_F(TextLayout, CaptionsOfEveryScriptCentreTheirInkInTheirRect) {
    // The same button's caption in Thai and in English: both centred in one rect, their letters
    // (none of them with descenders) are centred alike, whatever line box their font has.
    struct Case {
        const char* text;
        float size;
        float height;
    } cases[] = {
        {"แลก", 30, 70}, {"Exchange", 30, 70}, {"รับ", 30, 70},   {"Claim", 30, 70},
        {"สกิน", 64, 90}, {"Skins", 64, 90},    {"ใบไม้", 28, 56}, {"Leaves", 28, 56},
    };
    for (const float scale : {1.f, 1.5f})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " x" + std::to_string(scale));
            TextParams p;
            p.width = 260;
            p.height = c.height;
            p.hAlign = HAlign::Center;
            p.vAlign = VAlign::Middle;
            p.scale = scale;
            auto b = engine.layout(c.text, c.size, {1, 1, 1, 1}, p, true);
            auto [top, bottom] = inkRows(*b);
            ASSERT_LT(top, bottom);
            // "Exchange" hangs its g below the baseline: its letters above it count.
            if (std::string(c.text) == "Exchange") bottom -= c.size * 0.22f;
            EXPECT_NEAR((top + bottom) / 2, c.height / 2, 1.5f) << "ink rows " << top << "-" << bottom;
        }
}

TEST_F(TextLayout, DropShadowsLeaveAGapUnderThaiMarksAndVietnameseAccents) {
    // Face and shadow as drawn: the shadow block, moved by the offset, beneath the text. Down
    // every column of a mark, between the mark and the letter under it, some pixel stays clear.
    // Vietnamese capitals stack their accents as tightly over the letter as Thai marks.
    struct Case {
        const char* with;
        const char* without;
        float size;
        float drop;  // the shadow falls this far down
    };
    // clang-format off
    const Case cases[] = {{"สกิน", "สกน", 64, 5},
                          {"สกิน", "สกน", 64, 8},
                          {"สกิน", "สกน", 28, 2},
                          {"ที่", "ที", 40, 3},
                          {"ต้อง", "ตอง", 30, 3},
                          {"Ế", "E", 64, 5},
                          {"Ỗ", "O", 40, 3},
                          {"CỬA HÀNG", "CƯA HANG", 48, 4},
                          {"NGƯỜI", "NGƯƠI", 30, 3}};
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.with) + " at " + std::to_string(c.size));
        TextParams shadowed;
        shadowed.shadowOffset = {0, c.drop};
        auto face = engine.layout(c.with, c.size, {1, 1, 1, 1}, {}, true);
        auto shadow = engine.layout(c.with, c.size, {1, 1, 1, 1}, shadowed, true);
        auto rest = engine.layout(c.without, c.size, {1, 1, 1, 1}, {}, true);
        ASSERT_EQ(shadow->pixelWidth(), face->pixelWidth());
        const int w = std::min(face->pixelWidth(), rest->pixelWidth()), h = face->pixelHeight();
        const auto mf = inkMask(*face), ms = inkMask(*shadow), mr = inkMask(*rest);
        const auto at = [](const std::vector<bool>& m, const TextBlock& b, int x, int y) {
            return x >= 0 && y >= 0 && x < b.pixelWidth() && y < b.pixelHeight() &&
                   m[static_cast<std::size_t>(y) * b.pixelWidth() + x];
        };
        const int drop = static_cast<int>(c.drop);
        int columns = 0, bridged = 0;
        for (int x = 0; x < w; ++x) {
            int markBottom = -1;
            for (int y = 0; y < h; ++y)
                if (at(mf, *face, x, y) && !at(mr, *rest, x, y)) markBottom = y;
            if (markBottom < 0) continue;
            int below = -1;
            for (int y = markBottom + 1; y < h && below < 0; ++y)
                if (at(mr, *rest, x, y)) below = y;
            if (below < 0) continue;
            ++columns;
            bool clear = false;
            for (int y = markBottom + 1; y < below && !clear; ++y)
                clear = !at(mf, *face, x, y) && !at(ms, *shadow, x, y - drop);
            bridged += clear ? 0 : 1;
        }
        EXPECT_GT(columns, 0);
        EXPECT_EQ(bridged, 0) << "of " << columns << " columns under the mark";
        // Centred in a rect, the shadow still sits where its text sits, whatever it lost.
        for (const bool bold : {false, true}) {
            TextParams mid;
            mid.height = c.size * 1.4f;
            mid.vAlign = VAlign::Middle;
            const float textTop = engine.layout(c.with, c.size, {1, 1, 1, 1}, mid, bold)->bounds.y;
            mid.shadowOffset = {0, c.drop};
            EXPECT_EQ(engine.layout(c.with, c.size, {1, 1, 1, 1}, mid, bold)->bounds.y, textTop);
        }
    }
}
