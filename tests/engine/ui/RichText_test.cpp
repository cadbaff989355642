/*
 * Checks how label markup is parsed into styled runs and links. A table of strings covers which
 * tags are removed and which stay as literal text, and the tests after it look at the runs
 * themselves: how nested styles combine and end, which runs belong to a link, and which hex
 * colours are accepted.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

using namespace eng::ui;

namespace {

struct PlainCase {
    const char* markup;
    const char* plain;
};

class RichTextPlain : public testing::TestWithParam<PlainCase> {};

TEST_P(RichTextPlain, StripsKnownTagsAndKeepsMalformedOnesLiterally) {
    EXPECT_EQ(parseRichText(GetParam().markup).plain(), GetParam().plain);
}

// A tag with a bad value stays in the text, and so does its closing tag, since nothing was opened
// for it to close. An opening tag that is never closed is still removed. In "<<b>x</b>" the first
// bracket is literal and parsing picks up again at the second, giving "<x".
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextPlain,
    testing::Values(PlainCase{"plain", "plain"}, PlainCase{"<b>bold</b> and <i>it</i>", "bold and it"},
                    PlainCase{"<size=40>big</size>", "big"}, PlainCase{"<color=#FF0000>red</color>", "red"},
                    PlainCase{"<color=#FF000080>half</color>", "half"}, PlainCase{"a < b > c", "a < b > c"},
                    PlainCase{"1 <2", "1 <2"}, PlainCase{"<<b>x</b>", "<x"},
                    PlainCase{"<color=red>x</color>", "<color=red>x</color>"},
                    PlainCase{"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
                    PlainCase{"<size=abc>x</size>", "<size=abc>x</size>"},
                    PlainCase{"<size=-3>x", "<size=-3>x"}, PlainCase{"x</b>", "x</b>"},
                    PlainCase{"<unknown>x</unknown>", "<unknown>x</unknown>"},
                    PlainCase{"<b>unclosed", "unclosed"},
                    PlainCase{"ไทย <b>العربية</b> 中文", "ไทย العربية 中文"}));

TEST(RichText, NestedStylesCombineAndCloseInnermostOfTheirKind) {
    auto rt = parseRichText("a<size=20><color=#00FF00>b<b>c</b></color>d</size>e");
    // A run ends wherever the style changes, which gives a, b, c, d and e. The assertion stops the
    // test before the indexing below could go out of range.
    ASSERT_EQ(rt.runs.size(), 5u);
    EXPECT_EQ(rt.runs[0].text, "a");
    // Size 0 stands for no size tag in force, just as hasColor does for colours.
    EXPECT_EQ(rt.runs[0].size, 0);
    EXPECT_FALSE(rt.runs[0].hasColor);

    EXPECT_EQ(rt.runs[1].text, "b");
    EXPECT_EQ(rt.runs[1].size, 20);
    EXPECT_TRUE(rt.runs[1].hasColor);
    EXPECT_EQ(rt.runs[1].color, (RichColor{0, 255, 0, 255}));

    EXPECT_EQ(rt.runs[2].text, "c");
    EXPECT_TRUE(rt.runs[2].bold);
    EXPECT_TRUE(rt.runs[2].hasColor);

    // Closing the colour leaves the surrounding size of 20 in force.
    EXPECT_EQ(rt.runs[3].text, "d");
    EXPECT_FALSE(rt.runs[3].hasColor);
    EXPECT_EQ(rt.runs[3].size, 20);
    EXPECT_EQ(rt.runs[4].text, "e");
    EXPECT_EQ(rt.runs[4].size, 0);

    // Two colours open: closing one returns to the outer colour, not the label colour.
    auto two = parseRichText("<color=#FF0000>r<color=#0000FF>b</color>r</color>");
    ASSERT_EQ(two.runs.size(), 3u);
    EXPECT_EQ(two.runs[2].color, (RichColor{255, 0, 0, 255}));
}

TEST(RichText, LinksCarryTheirTextAndIdAndMarkTheirRuns) {
    auto rt = parseRichText(
        "I agree to the <link=privacy><color=#3B82F6>Privacy Policy</color></link> and "
        "<a href=\"terms\">Terms <b>of</b> Use</a>.<link>bare</link>");
    ASSERT_EQ(rt.links.size(), 3u);
    EXPECT_EQ(rt.links[0], (RichLink{"privacy", "Privacy Policy"}));
    // The link's text is joined from three runs, because the bold word in the middle splits it;
    // the id is the href without its quotes.
    EXPECT_EQ(rt.links[1], (RichLink{"terms", "Terms of Use"}));
    EXPECT_EQ(rt.links[2], (RichLink{"", "bare"}));
    EXPECT_EQ(rt.plain(), "I agree to the Privacy Policy and Terms of Use.bare");
    for (const auto& r : rt.runs) {
        bool inLink = r.text == "Privacy Policy" || r.text == "Terms " || r.text == "of" ||
                      r.text == " Use" || r.text == "bare";
        // A run outside links has a negative link index. That includes the lone "." between the
        // second and third link.
        EXPECT_EQ(r.link >= 0, inLink) << r.text;
    }
}

TEST(RichText, HexColours) {
    RichColor c;
    EXPECT_TRUE(parseHexColor("#3b1A6B", c));
    // Six digits leave alpha at 255, and upper and lower case may be mixed.
    EXPECT_EQ(c, (RichColor{0x3B, 0x1A, 0x6B, 255}));
    EXPECT_TRUE(parseHexColor("#00000000", c));
    EXPECT_EQ(c.a, 0);
    // These fail for having no digits, no leading #, five or seven digits, or eight digits of
    // which the last two are not hex.
    for (const char* bad : {"", "#", "3B1A6B", "#3B1A6", "#3B1A6B0", "#3B1A6BZZ"})
        EXPECT_FALSE(parseHexColor(bad, c)) << bad;
}

}  // namespace
