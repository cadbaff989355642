#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RTLDetail.h"

namespace {

using namespace eng::text::rtl;

// "name@pos" per tag, '/' for a closing one.
std::string describe(const std::vector<Tag>& tags) {
    std::string out;
    for (const Tag& t : tags)
        out +=
            (out.empty() ? "" : " ") + std::string(t.close ? "/" : "") + t.name + "@" + std::to_string(t.pos);
    return out;
}

TEST(RTLDetail, SplitTagsKeepsOnlyWellFormedKnownTags) {
    struct Case {
        const char* in;
        bool rich;
        const char* chars;
        const char* tags;
    } cases[] = {
        {"a<b>c</b>", true, "ac", "b@1 /b@2"},
        {"<size=30>x</size>", true, "x", "size@0 /size@1"},
        {"<B>x</B>", true, "x", "b@0 /b@1"},  // names compare in lower case
        {"<link=\"a b\">x</link>", true, "x", "link@0 /link@1"},
        {"<x>a</x>", true, "<x>a</x>", ""},      // unknown kind: text
        {"a < b", true, "a < b", ""},            // a stray '<'
        {"<b=1", true, "<b=1", ""},              // never closed
        {"<size=<b>x", true, "<size=x", "b@6"},  // '<' inside a value ends it
        {"</b=1>", true, "</b=1>", ""},          // closing tags take no value
        {"<b>x</b>", false, "<b>x</b>", ""},     // plain text mode
    };
    for (const auto& c : cases) {
        const Tagged t = splitTags(c.in, c.rich);
        EXPECT_EQ(t.chars, std::u32string(c.chars, c.chars + std::char_traits<char>::length(c.chars)))
            << c.in;
        EXPECT_EQ(describe(t.tags), c.tags) << c.in;
        for (const Tag& tag : t.tags) EXPECT_EQ(tag.partner, -1) << c.in;
    }
}

TEST(RTLDetail, ClosingTagsPairWithTheInnermostOpenTagOfTheirKind) {
    struct Case {
        const char* in;
        std::vector<int> partners;
        std::vector<int> depths;  // of matched tags only (-1 for unmatched)
    } cases[] = {
        {"<b><i>x</i></b>", {3, 2, 1, 0}, {0, 1, 1, 0}},
        {"<b><i>x</b></i>", {2, 3, 0, 1}, {0, 1, 0, 1}},  // crossed pairs still pair by kind
        {"<b><b>x</b>", {-1, 2, 1}, {-1, 0, 0}},          // the inner one is matched
        {"</b>x<b>", {-1, -1}, {-1, -1}},
        {"<i>a</i><i>b</i>", {1, 0, 3, 2}, {0, 0, 0, 0}},
        {"<u><b></u>x</i></b>", {2, 4, 0, -1, 1}, {0, 1, 0, -1, 1}},  // a stray close in between
    };
    for (const auto& c : cases) {
        const std::string in = c.in;
        Tagged t = splitTags(in, true);
        matchTags(t.tags);
        ASSERT_EQ(t.tags.size(), c.partners.size()) << in;
        for (std::size_t k = 0; k < t.tags.size(); ++k) {
            EXPECT_EQ(t.tags[k].partner, c.partners[k]) << in << " tag " << k;
            if (c.partners[k] >= 0) {
                EXPECT_EQ(t.tags[k].depth, c.depths[k]) << in << " tag " << k;
            }
        }
    }
}

// Tags go back around the visual pieces of what they wrapped; a synthetic visual order
// pins the placement without depending on the bidi algorithm.
TEST(RTLDetail, TagsWrapEachVisualPieceOfTheirSpan) {
    struct Case {
        const char* in;
        std::vector<std::size_t> order;  // logical index per visual position
        std::vector<std::size_t> dropped;
        const char* want;
    } cases[] = {
        {"a<b>bc</b>d", {3, 2, 1, 0}, {}, "d<b>cb</b>a"},
        {"<b>ab</b>cd", {0, 2, 1, 3}, {}, "<b>a</b>c<b>b</b>d"},    // split by reordering
        {"<i><b>ab</b>c</i>", {2, 1, 0}, {}, "<i>c<b>ba</b></i>"},  // outer opens first, inner closes first
        {"a<b></b>b", {1, 0}, {}, "<b></b>ba"},                     // empty pair: before its next character
        {"ab<b></b>", {1, 0}, {}, "ba<b></b>"},                     // ... or at the very end
        {"</b>ab<i>", {1, 0}, {}, "</b>ba<i>"},                     // unmatched close first, open last
        {"a</b>b", {1, 0}, {}, "ba</b>"},             // an unmatched close follows its character
        {"<b>abc</b>", {2, 1, 0}, {1}, "<b>ca</b>"},  // a ligature's leftover is dropped
    };
    for (const auto& c : cases) {
        const Tagged t0 = splitTags(c.in, true);
        std::vector<Tag> tags = t0.tags;
        matchTags(tags);
        Visual v{t0.chars, c.order, std::vector<bool>(t0.chars.size(), false)};
        for (std::size_t d : c.dropped) v.dropped[d] = true;
        EXPECT_EQ(joinVisual(v, tags, 0), c.want) << c.in;
    }
}

TEST(RTLDetail, OnlyLinesWithRightToLeftLettersAreReordered) {
    // Hebrew has no joining, so the visual order alone shows.
    const std::u32string text = U"ab\n\u05D0\u05D1 1\n";
    const Visual v = reorderLines(text);
    EXPECT_EQ(v.order, (std::vector<std::size_t>{0, 1, 2, 6, 5, 4, 3, 7}));
    EXPECT_EQ(v.shaped, text);
    EXPECT_EQ(v.dropped, std::vector<bool>(text.size(), false));
}

}  // namespace
