// Best fit, the size scale of a larger-text setting, and the icon + caption group of text
// labels, with the installed fonts.

#include <gtest/gtest.h>

#include "engine/input/UiFixture.h"
#include "engine/render/Text.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace eng;

namespace {

struct TextFit : uitest::UiFixture, testing::Test {
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can use text blocks
        // without asking for fonts again.
        if (!text::TextEngine::instance().available()) GTEST_SKIP() << "no fonts installed";
    }
    Text* label(float w, float h, const char* s, float size, bool wrap) {
        Node* n = place(root, "Label", 0, 0, w, h);
        auto* t = n->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->wrap = wrap;
        t->bestFit = true;
        t->alignment = TextAnchor::MiddleCenter;
        return t;
    }
};

TEST_F(TextFit, ShrinksUntilTheTextFitsButNotBelowItsMinimum) {
    struct Case {
        const char* what;
        float w, h;
        const char* text;
        bool wrap;
        float minSize;
        // `shrinks` says whether the size must drop below the 40 asked for; `fits` says whether
        // the result must lie inside the rect. The last case shrinks and still does not fit.
        bool shrinks, fits;
    } cases[] = {
        {"a short caption keeps its size", 400, 90, "OK", false, 0, false, true},
        {"a long title shrinks onto one line", 300, 90, "Está gostando do jogo?", false, 0, true, true},
        {"a wrapped message shrinks until its lines fit the height", 300, 100,
         "Toque em uma estrela para nos dizer o que achou do jogo", true, 0, true, true},
        {"what cannot fit stops at the minimum", 120, 60, "Política de Privacidade e Termos", false, 30, true,
         false},
    };
    for (const Case& c : cases) {
        Text* t = label(c.w, c.h, c.text, 40, c.wrap);
        // A minimum of 0 means that none was set, and the label falls back to the derived one
        // checked at the end.
        t->minSize = c.minSize;
        const text::TextBlock* b = t->block();
        ASSERT_NE(b, nullptr);
        const float size = t->fittedSize();
        EXPECT_EQ(size < 40, c.shrinks) << c.what << ": " << size;
        EXPECT_GE(size, t->smallestSize()) << c.what;
        // A split word counts as not fitting, even when the measurements would pass. The height
        // matters only from the second line on, so a single line may be taller than its rect.
        const bool fits = b->cutWords == 0 && b->contentSize.x <= c.w + 2 &&
                          (b->lineCount == 1 || b->contentSize.y <= c.h + 0.5f);
        EXPECT_EQ(fits, c.fits) << c.what << ": " << b->contentSize.x << " x " << b->contentSize.y;
        if (c.shrinks && c.fits) {
            // The largest size that fits: one pixel more would not.
            t->bestFit = false;
            // With best fit off, the block is laid out at exactly this size. If it still fitted,
            // the search would have stopped too early.
            t->fontSize = size + 1;
            const text::TextBlock* bigger = t->block();
            EXPECT_TRUE(bigger->cutWords > 0 || bigger->contentSize.x > c.w + 0.5f ||
                        (bigger->lineCount > 1 && bigger->contentSize.y > c.h + 0.5f))
                << c.what;
        }
    }
    // Without its own minimum the readable one: 60 % of the template size, never below 18.
    Text* t = label(100, 60, "x", 40, false);
    // 60 % of 40 is 24, which is above the floor of 18.
    EXPECT_FLOAT_EQ(t->smallestSize(), 24);
    t->fontSize = 24;
    // 60 % of 24 is 14.4, so the floor of 18 applies.
    EXPECT_FLOAT_EQ(t->smallestSize(), 18);
    t->maxSize = 50;
    // 60 % of 50 is 30, although fontSize is still 24.
    EXPECT_FLOAT_EQ(t->smallestSize(), 30) << "maxSize replaces the size screens set";
}

TEST_F(TextFit, TheSizeScaleGrowsTextsOnlyAsFarAsTheirRectsAllow) {
    struct Scale {
        explicit Scale(float s) { Text::setSizeScale(s); }
        ~Scale() { Text::setSizeScale(1); }
    } scale(1.25f);
    struct Case {
        const char* what;
        float w;
        const char* text;
        bool bestFit;
        float expected;  // 0: between the unscaled size and 1.25 times it
    } cases[] = {
        {"room to grow: a quarter larger", 400, "OK", true, 50},
        {"without best fit and with room: a quarter larger", 400, "OK", false, 50},
        {"without best fit and no room: its own size, never smaller", 60, "Privacidade", false, 40},
        {"a caption that just fitted grows only as far as it fits", 0, "Terms of Use", true, 0},
    };
    for (const Case& c : cases) {
        float w = c.w;
        if (w == 0) {  // the width the caption needs at its own size, plus a little
            Text::setSizeScale(1);
            Text* probe = label(2000, 90, c.text, 40, false);
            w = probe->preferredSize().x + 20;
            Text::setSizeScale(1.25f);
        }
        Text* t = label(w, 90, c.text, 40, false);
        t->bestFit = c.bestFit;
        const float size = t->fittedSize();
        if (c.expected > 0) {
            EXPECT_NEAR(size, c.expected, 0.01f) << c.what;
        } else {
            EXPECT_GT(size, 40.f) << c.what;
            EXPECT_LT(size, 50.f) << c.what;
        }
        EXPECT_LE(t->preferredSize().x, std::max(w, 40.f * 6) + 1) << c.what;
    }
    // A bigger scale never lowers the smallest size best fit may choose.
    Text* t = label(100, 60, "x", 40, false);
    EXPECT_FLOAT_EQ(t->smallestSize(), 24);
}

TEST_F(TextFit, AnIconAndItsCaptionAreCentredAsOneGroup) {
    Node* button = place(root, "Button", 0, 0, 380, 112);
    Node* caption = place(button, "Label", 20, 10, 340, 92);
    // The icon starts at the button's left edge, outside the caption's rect, which spans x 20 to
    // 360. Layout has to move it.
    Node* ad = place(button, "Ad", 0, 29, 54, 54);
    auto* t = caption->AddComponent<Text>();
    t->fontSize = 40;
    t->alignment = TextAnchor::MiddleCenter;
    t->wrap = false;
    t->bestFit = true;
    // The icon is given by node name and is a sibling of the caption, not its child.
    t->icon = "Ad";
    t->iconGap = 10;
    for (const char* s : {"Get", "Resgatar mais", "Ambil dua kali"}) {
        t->text = s;
        // The icon's place depends on the text's width, so layout runs again after each change of
        // text and before anything is measured.
        UISystem::applyLayout(*root);
        const text::TextBlock* b = t->block();
        ASSERT_NE(b, nullptr);
        // In the button's space: the icon's rect, then the text's drawn extent.
        const Rect ir = ad->rect();
        const float iconLeft = ad->localPosition().x + ir.x, iconRight = iconLeft + ir.width;
        // The text's area begins after the icon and the gap, at 20 + 54 + 10 = 84 in the button's
        // space, and the drawn bounds are relative to that.
        const float textLeft = 20 + 54 + 10 + b->bounds.x, textRight = textLeft + b->bounds.w;
        EXPECT_NEAR(textLeft - iconRight, 10, 1) << s << ": the gap, no overlap";
        // The free space left of the icon must equal the free space right of the text, measured
        // within 20 to 360.
        EXPECT_NEAR(iconLeft - 20, 360 - textRight, 1.5f) << s << ": centred in the caption's rect";
        EXPECT_GE(iconLeft, 20 - 0.5f) << s;
        EXPECT_LE(textRight, 360 + 2) << s;
    }
}

}  // namespace
