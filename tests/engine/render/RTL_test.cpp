#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/RTL.h"

using eng::text::FixRTL;
using eng::text::HasRTL;

namespace {

// The tags of a rich text (only the kinds the game writes), each with its position.
struct TagHit {
    std::size_t pos, len;
    std::string name;
    bool close;
};

std::vector<TagHit> scanTags(const std::string& s) {
    std::vector<TagHit> out;
    for (std::size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
        const std::size_t end = s.find('>', i);
        if (end == std::string::npos) break;
        std::string body = s.substr(i + 1, end - i - 1);
        const bool close = !body.empty() && body[0] == '/';
        if (close) body.erase(0, 1);
        const std::string name = body.substr(0, body.find('='));
        if (name == "size" || name == "color" || name == "b" || name == "i" || name == "link")
            out.push_back({i, end + 1 - i, name, close});
    }
    return out;
}

bool tagsBalanced(const std::string& s) {
    std::vector<std::string> stack;
    for (const auto& t : scanTags(s)) {
        if (!t.close) {
            stack.push_back(t.name);
        } else {
            if (stack.empty() || stack.back() != t.name) return false;
            stack.pop_back();
        }
    }
    return stack.empty();
}

std::string stripTags(const std::string& s) {
    std::string out;
    std::size_t at = 0;
    for (const auto& t : scanTags(s)) {
        out += s.substr(at, t.pos - at);
        at = t.pos + t.len;
    }
    return out + s.substr(at);
}

}  // namespace

TEST(FixRTL, TextsWithoutRightToLeftLettersAreByteIdentical) {
    const char* cases[] = {
        "",
        "Level 12",
        "<size=30>Withdraw</size>\n<color=#FFB020>$0.50</color> <b>now</b>",
        "a < b > c </nope>",
        "关卡数 5",
        "สวัสดี",
        "Cấp độ",
        "\xff\xfe broken utf-8 \xc3",
    };
    for (const char* c : cases) {
        EXPECT_EQ(FixRTL(c), c);
        EXPECT_EQ(FixRTL(c, false), c);
        EXPECT_FALSE(HasRTL(c)) << c;
    }
}

TEST(FixRTL, ArabicAndHebrewComeOutInVisualOrderWithJoinedLetters) {
    struct Case {
        const char* in;
        const char* out;
        const char* what;
    } cases[] = {
        // م ر ح ب ا: initial meem, final reh, initial hah, medial beh, final alef, reversed.
        {"مرحبا", "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3", "joined and reversed"},
        // Numbers keep their own order inside a right-to-left line.
        {"العدد 12", "12 \uFEA9\uFEAA\uFECC\uFEDF\uFE8D", "digits stay left to right"},
        // Lam followed by alef becomes one ligature.
        {"لا", "\uFEFB", "lam-alef ligature"},
        {"שלום", "םולש", "Hebrew reversed, no joining"},
        // Lines are reordered one by one; a Latin line stays as it is.
        {"مرحبا\nLevel 3", "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3\nLevel 3", "per line"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(HasRTL(c.in));
        EXPECT_EQ(FixRTL(c.in), c.out) << c.what;
    }
}

TEST(FixRTL, RichTextTagsStayIntactAroundTheirText) {
    const std::string word = "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";  // مرحبا, visual
    struct Case {
        const char* in;
        std::vector<std::string> contains;
    } cases[] = {
        {"<color=#FF0000>مرحبا</color> 5", {"<color=#FF0000>" + word + "</color>", "5 "}},
        {"<size=30>مرحبا</size>", {"<size=30>" + word + "</size>"}},
        {"اقرأ <link=\"privacy\">Privacy Policy</link> الآن", {"<link=\"privacy\">Privacy Policy</link>"}},
        {"<b>1</b> مرحبا <b>2</b>", {"<b>1</b>", "<b>2</b>"}},
        // Tags nested, and a tag in the middle of a word: the letters still join across it.
        {"<size=40><color=#00FF00>مر<b>حبا</b></color></size>",
         {"<size=40><color=#00FF00>", "</color></size>", "<b>\uFE8E\uFE92\uFEA3</b>"}},
    };
    for (const auto& c : cases) {
        const std::string out = FixRTL(c.in);
        for (const auto& part : c.contains)
            EXPECT_NE(out.find(part), std::string::npos) << c.in << " -> " << out;
        EXPECT_TRUE(tagsBalanced(out)) << out;
        EXPECT_EQ(stripTags(out), FixRTL(stripTags(c.in))) << "tags must not change the order of the text";
    }
    // Unmatched tags and text that only looks like a tag survive too.
    const std::string odd = FixRTL("<b>مرحبا 3 < 4");
    EXPECT_NE(odd.find("<b>"), std::string::npos) << odd;
    EXPECT_EQ(std::count(odd.begin(), odd.end(), '<') + std::count(odd.begin(), odd.end(), '>'), 3) << odd;
}

TEST(FixRTL, PlainTextModeTreatsTagsAsText) {
    // The title caption is plain text: markup characters are reordered with the rest.
    const std::string plain = FixRTL("<b>مرحبا</b>", false);
    EXPECT_NE(plain, FixRTL("<b>مرحبا</b>", true));
    EXPECT_EQ(plain.find("</b>"), std::string::npos) << plain;
}
