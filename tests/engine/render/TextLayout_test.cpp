#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/render/Utf8.h"

using namespace eng;
using namespace eng::text;
using namespace eng::text::layout;

namespace {

// Back to UTF-8, so that results can be compared with plain literals and read in failure messages.
std::string str(std::u32string_view t) {
    std::string out;
    for (char32_t c : t) utf8::append(c, out);
    return out;
}

// Segments of the given texts ("\n" is a newline item), each in the script of its first
// letter; run k for the text at k unless runs say otherwise.
std::vector<Item> itemsOf(const std::vector<std::string>& texts, std::vector<int> runs = {}) {
    std::vector<Item> items;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        Item it;
        it.seg.run = k < runs.size() ? runs[k] : static_cast<int>(k);
        if (texts[k] == "\n") {
            it.newline = true;
        } else {
            it.seg.text = utf8::decode(texts[k]);
            // One script stands for the whole segment, even a mixed one such as "a中b". The texts
            // must not be empty, since front() needs a first element.
            it.seg.script = resolveScripts(it.seg.text).front();
        }
        items.push_back(std::move(it));
    }
    return items;
}

// Made-up metrics: a space is 4 pixels, anything else 10.
const Measure kMeasure = [](const Segment&, std::u32string_view t) {
    float w = 0;
    // Combining marks count 10 like letters, unlike in most fonts: "e" with two accents measures
    // 30, and the three characters of "และ" also 30.
    for (char32_t c : t) w += c == ' ' ? 4.f : 10.f;
    return w;
};

std::string wordsOf(const std::vector<Word>& words, const std::vector<Item>& items) {
    std::string out;
    for (const Word& w : words) {
        if (!out.empty()) out += '|';
        // begin and end count code points in the decoded text, with end exclusive, so the slice
        // has to be taken before converting to UTF-8.
        const std::u32string& t = items[w.seg].seg.text;
        out += w.newline ? "<nl>" : str(std::u32string_view(t).substr(w.begin, w.end - w.begin));
    }
    return out;
}

TEST(TextLayoutSteps, CommonCharactersTakeTheScriptAroundThem) {
    struct Case {
        std::u32string text;
        // One entry per code point. A space, digit or punctuation mark takes the script before it:
        // in "a, 中!" the comma and space are Latin and the exclamation mark is Han.
        std::vector<Script> want;
    } cases[] = {
        {U"12 ab", std::vector<Script>(5, Script::Latin)},  // at the start: the script after them
        {U"สวัสดี 1", std::vector<Script>(8, Script::Thai)},
        {U"a, 中!", {Script::Latin, Script::Latin, Script::Latin, Script::Han, Script::Han}},
        {U"42", {Script::Latin, Script::Latin}},  // nothing else: Latin
        {U"\u05D0 1 b", {Script::Hebrew, Script::Hebrew, Script::Hebrew, Script::Hebrew, Script::Latin}},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveScripts(c.text), c.want) << str(c.text);
}

// A break follows every space, so a word carries at most one. In "ab cd  e" the first space after
// cd stays with it and the second becomes a word of its own.
TEST(TextLayoutSteps, WordsBreakAfterSpacesAroundIdeographsAndBetweenThaiWords) {
    struct Case {
        std::vector<std::string> texts;
        const char* want;
    } cases[] = {
        {{"ab cd  e"}, "ab |cd | |e"},
        {{"a中b"}, "a|中|b"},
        {{"中文。好"}, "中|文。|好"},                 // closing punctuation stays with its ideograph
        {{"中\u0301文"}, "中\u0301|文"},              // never before a combining mark
        {{"ab", "\n", "cd", "ef"}, "ab|<nl>|cd|ef"},  // segment ends always break
        {{"ถอนเงินเข้าบัญชี"}, "ถอน|เงิน|เข้า|บัญชี"},        // the Thai dictionary's words
    };
    for (const auto& c : cases) {
        const auto items = itemsOf(c.texts);
        EXPECT_EQ(wordsOf(splitWords(items), items), c.want) << c.texts.front();
    }
}

TEST(TextLayoutSteps, WordWidthsKnowTheirTrailingSpace) {
    const auto items = itemsOf({"ab  cd"});
    auto words = splitWords(items);
    // Fills in the widths of the existing words, so it has to come after splitWords and before any
    // step that compares widths with a limit.
    measureWords(words, items, kMeasure);
    // Stops the test if the split is wrong, because the loop below indexes want by word and that
    // table has just three rows.
    ASSERT_EQ(wordsOf(words, items), "ab | |cd");
    // Full width, then the part that is trailing space: "ab " is 10 + 10 + 4 = 24 with 4 of space,
    // the lone space is nothing but space, and "cd" has none.
    const float want[][2] = {{24, 4}, {4, 4}, {20, 0}};
    for (std::size_t k = 0; k < words.size(); ++k) {
        EXPECT_FLOAT_EQ(words[k].width, want[k][0]) << k;
        EXPECT_FLOAT_EQ(words[k].spaceWidth, want[k][1]) << k;
    }
}

TEST(TextLayoutSteps, LinesFillGreedilyAndCutWordsWiderThanTheLine) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        // Zero means no limit. With 44, "aa " and "bb " add up to 48, but the last space is not
        // counted, so the pair fits exactly. A character with its marks is never split: at 20 the
        // accented e takes a line of its own and sticks out at 30.
        float maxW;
        const char* want;  // "text(width)" per line, '/' between lines
    } cases[] = {
        {"a trailing space needs no room", {"aa bb cc"}, 44, "aa bb (44)/cc(20)"},
        {"no limit: no wrapping", {"aa bb cc"}, 0, "aa bb cc(68)"},
        {"a long word is cut between characters", {"abcdefg"}, 30, "abc(30)/def(30)/g(10)"},
        {"never before a combining mark", {"ae\u0301\u0301bc"}, 20, "a(10)/e\u0301\u0301(30)/bc(20)"},
        {"newlines end paragraphs, empty lines stay", {"aa", "\n", "\n", "bb"}, 100, "aa(20)/(0)/bb(20)"},
        // Display-order Hebrew: the first line shown holds the rightmost (first read) words.
        {"right to left fills from the right",
         {"\u05D0\u05D0 \u05D1\u05D1 \u05D2\u05D2"},
         44,
         "\u05D1\u05D1 \u05D2\u05D2(44)/\u05D0\u05D0 (20)"},
    };
    for (const auto& c : cases) {
        const auto items = itemsOf(c.texts);
        auto words = splitWords(items);
        measureWords(words, items, kMeasure);
        std::string got;
        // kMeasure is passed again because a word wider than the line is cut here, and its parts
        // need widths that measureWords never computed.
        for (const Line& l : fillLines(words, items, c.maxW, kMeasure)) {
            if (!got.empty()) got += '/';
            // The text keeps its trailing space while the width leaves it out, which is why the
            // expected "aa bb " is listed as 44.
            for (const Word& w : l.words)
                got += str(std::u32string_view(items[w.seg].seg.text).substr(w.begin, w.end - w.begin));
            // The cast loses nothing, as the made-up metrics add up to whole numbers.
            got += "(" + std::to_string(static_cast<int>(l.width)) + ")";
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
}

// Thai words come from the dictionary over the whole paragraph (ข้อ|ตกลง|ผู้|ใช้ here), so a
// colour change inside a word does not open a break, and a link's title stays whole when a line
// can hold it.
TEST(TextLayoutSteps, ThaiWordsStayWholeAcrossSegmentsAndTitlesStayTogether) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        int keep;  // index of the segment that is a title, -1 for none
        // The title in the second case is 13 characters, so 130: after the 30 of the first word it
        // would reach 160, over the limit of 140, and it moves whole to the next line. At 60 it
        // can't fit on any line, so its first word joins the 30 already there and the rest wraps
        // as ordinary words.
        float maxW;
        const char* want;
    } cases[] = {
        {"a word split by a colour change", {"และข้อตก", "ลงแล้ว"}, -1, 50, "และ(30)/ข้อ(30)/ตกลง(40)/แล้ว(40)"},
        {"a title that fits a line", {"และ", "ข้อตกลงผู้ใช้", "แล้ว"}, 1, 140, "และ(30)/ข้อตกลงผู้ใช้(130)/แล้ว(40)"},
        {"a title wider than the line breaks at its words",
         {"และ", "ข้อตกลงผู้ใช้", "แล้ว"},
         1,
         60,
         "และข้อ(60)/ตกลง(40)/ผู้ใช้(60)/แล้ว(40)"},
        {"a Latin title breaks at its spaces",
         {"read ", "the terms of use", " now"},
         1,
         100,
         "read the (74)/terms of (74)/use now(64)"},
    };
    for (const auto& c : cases) {
        auto items = itemsOf(c.texts);
        // Set before splitting, so that the steps which follow see the title as one unit.
        if (c.keep >= 0) items[static_cast<std::size_t>(c.keep)].seg.keep = true;
        auto words = splitWords(items);
        measureWords(words, items, kMeasure);
        std::string got;
        for (const Line& l : fillLines(words, items, c.maxW, kMeasure)) {
            if (!got.empty()) got += '/';
            for (const Word& w : l.words)
                got += str(std::u32string_view(items[w.seg].seg.text).substr(w.begin, w.end - w.begin));
            got += "(" + std::to_string(static_cast<int>(l.width)) + ")";
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(TextLayoutSteps, AnEmptyLineBelongsToTheRunOfItsNewline) {
    // The empty line is as tall as its run: it must know which one that is.
    const auto items = itemsOf({"aa", "\n", "\n"}, {0, 1, 2});
    // The words go in unmeasured, since the checks concern the number of lines and their runs, not
    // widths.
    const auto lines = fillLines(splitWords(items), items, 100, kMeasure);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].firstRun, 0);
    // The first newline ends "aa" and opens this line, so the line takes that newline's run. The
    // last one likewise leaves an empty third line behind it.
    EXPECT_EQ(lines[1].firstRun, 1);
    EXPECT_EQ(lines[2].firstRun, 2);
}

TEST(TextLayoutSteps, LinesMergeWordsPerSegmentAndDropTrailingSpaces) {
    const auto items = itemsOf({"ab cd  ", "ef  "});
    const auto words = splitWords(items);  // "ab ", "cd ", " ", "ef ", " "
    struct Case {
        std::size_t count;  // first words on the line
        // Spaces are dropped at the end of the line, not of each segment: "ab cd  " keeps both of
        // its spaces when "ef" follows, but loses them when it is last. Without words there are no
        // segments.
        std::vector<std::string> want;
    } cases[] = {{words.size(), {"ab cd  ", "ef"}}, {3, {"ab cd"}}, {0, {}}};
    for (const auto& c : cases) {
        Line line;
        // Copies the first words, leaving the list intact for the next case. count must not exceed
        // its size.
        line.words.assign(words.begin(), words.begin() + c.count);
        std::vector<std::string> got;
        for (const PlacedSeg& ps : mergeLine(line, items).segs) got.push_back(str(ps.text));
        EXPECT_EQ(got, c.want) << c.count << " words";
    }
}

TEST(TextLayoutSteps, LinesStackAndAlignInTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
        // In layout units, whereas the results below are in pixels. A zero width or height makes
        // the box take the content's size on that axis.
        float width, height, scale;
        // Left edges of the two lines, 100 and 60 wide. Centred in 201 they are 50.5 and 70.5,
        // rounded to 51 and 71; at scale 2 a width of 100 becomes 200, and right alignment gives
        // 100 and 140.
        std::vector<float> xs;
        float top, boxW, boxH;
    } cases[] = {
        {HAlign::Left, VAlign::Top, 200, 0, 1, {0, 0}, 0, 200, 25},
        {HAlign::Center, VAlign::Middle, 201, 100, 1, {51, 71}, 38, 201, 100},  // halves round away from 0
        {HAlign::Right, VAlign::Bottom, 100, 50, 2, {100, 140}, 75, 200, 100},  // the box in pixels
        {HAlign::Right, VAlign::Bottom, 0, 0, 1, {0, 40}, 0, 100, 25},          // no box: the content's
    };
    for (const auto& c : cases) {
        std::vector<PlacedLine> lines(2);
        lines[0].width = 100;
        lines[1].width = 60;
        for (auto& l : lines) {
            l.segs.push_back(PlacedSeg{nullptr, U"x", 0, l.width});
            l.ascent = 8;
            l.descent = 2;
        }
        TextParams p;
        p.hAlign = c.h;
        p.vAlign = c.v;
        p.width = c.width;
        p.height = c.height;
        p.lineSpacing = 1.5f;
        // Writes x and y into the lines passed in and returns the measurements of the whole block,
        // so both are checked.
        const Frame f = arrangeLines(lines, p, c.scale, false);
        EXPECT_FLOAT_EQ(lines[0].y, 0);
        EXPECT_FLOAT_EQ(lines[1].y, 15);  // line spacing between lines, not after the last
        EXPECT_FLOAT_EQ(f.contentH, 25);
        EXPECT_FLOAT_EQ(f.contentW, 100);
        EXPECT_FLOAT_EQ(lines[0].x, c.xs[0]);
        EXPECT_FLOAT_EQ(lines[1].x, c.xs[1]);
        EXPECT_FLOAT_EQ(f.minX, std::min(c.xs[0], c.xs[1]));
        EXPECT_FLOAT_EQ(f.maxX, std::max(c.xs[0] + 100, c.xs[1] + 60));
        EXPECT_FLOAT_EQ(f.top, c.top);
        EXPECT_FLOAT_EQ(f.boxW, c.boxW);
        EXPECT_FLOAT_EQ(f.boxH, c.boxH);
    }
    // A single empty line, or no run at all, has no height.
    std::vector<PlacedLine> one(1);
    // A non-zero ascent, so that the height of 0 comes from the line being empty and not from
    // missing metrics.
    one[0].ascent = 8;
    EXPECT_FLOAT_EQ(arrangeLines(one, {}, 1, false).contentH, 0);
    std::vector<PlacedLine> none;
    EXPECT_FLOAT_EQ(arrangeLines(none, {}, 1, true).contentH, 0);
}

TEST(TextLayoutSteps, PiecesOfOneRunOnALineShareOneBox) {
    struct Case {
        const char* what;
        int run;
        gfx::Rect rect;
        // A small gap is bridged: the second piece starts 0.5 after the first ends, and the joined
        // box is 20.5 wide. The last piece starts 1.5 after the previous end at 40.5, so it gets
        // its own box. Touching in x is not enough if y differs.
        std::size_t boxes;
        float lastW;
    } cases[] = {
        {"first", 0, {0, 0, 10, 5}, 1, 10},
        {"same run right after: widened", 0, {10.5f, 0, 10, 5}, 1, 20.5f},
        {"another run", 1, {20.5f, 0, 10, 5}, 2, 10},
        {"same run on the next line", 1, {30.5f, 5, 10, 5}, 3, 10},
        {"same run after a gap", 1, {42, 5, 10, 5}, 4, 10},
    };
    // Shared by the cases, which build on each other, so their order matters and a wrong count
    // ends the test.
    std::vector<RunBox> boxes;
    for (const auto& c : cases) {
        // The link is the run plus 7, so a mix-up of the two numbers would show.
        addRunBox(boxes, c.run, c.run + 7, c.rect);
        ASSERT_EQ(boxes.size(), c.boxes) << c.what;
        EXPECT_FLOAT_EQ(boxes.back().rect.w, c.lastW) << c.what;
        EXPECT_EQ(boxes.back().link, c.run + 7) << c.what;
    }
}

}  // namespace

namespace {

TEST(TextScripts, ScriptAndMarkClassesFollowUnicode) {
    using eng::text::layout::Script;
    struct Case {
        char32_t c;
        Script script;
        bool mark;
    };
    const Case cases[] = {
        {U'a', Script::Latin, false},
        {U'\u1EA1', Script::Latin, false},  // Vietnamese ạ
        {U'7', Script::Common, false},
        {U'!', Script::Common, false},
        {U'\u03B1', Script::Greek, false},
        {U'\u0416', Script::Cyrillic, false},
        {U'\u0915', Script::Devanagari, false},
        {U'\u093E', Script::Devanagari, true},  // a spacing vowel sign
        {U'\u0E01', Script::Thai, false},
        {U'\u0E48', Script::Thai, true},  // a Thai tone mark
        {U'\u0628', Script::Arabic, false},
        {U'\u0651', Script::Common, true},  // shadda
        {U'\u0610', Script::Arabic, true},  // an Arabic sign
        {U'\u05D0', Script::Hebrew, false},
        {U'\u05B0', Script::Hebrew, true},  // sheva
        {U'\u05C7', Script::Hebrew, true},  // qamats qatan
        {U'\u0301', Script::Common, true},
        {U'\u6536', Script::Han, false},
        {U'\u3042', Script::Kana, false},
        {U'\uAC00', Script::Hangul, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
        EXPECT_EQ(eng::text::layout::scriptOf(c.c), c.script);
        EXPECT_EQ(eng::text::layout::isMark(c.c), c.mark);
    }
    for (char32_t c : {U' ', U'\u00A0', U'\u200B', U'\u200F', U'\uFEFF', U'\uFE0F', U'\u2060'})
        EXPECT_TRUE(eng::text::layout::isInvisible(c)) << static_cast<std::uint32_t>(c);
    for (char32_t c : {U'a', U'\u0E01', U'\u0651'})
        EXPECT_FALSE(eng::text::layout::isInvisible(c)) << static_cast<std::uint32_t>(c);
}

}  // namespace
