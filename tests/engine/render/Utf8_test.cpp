#include "engine/render/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::utf8::decode;

TEST(Utf8, DecodesStrictlyAndReplacesEveryBrokenSequence) {
    constexpr char32_t R = 0xFFFD;
    struct Case {
        const char* name;
        std::string in;
        std::u32string out;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        {"empty", "", U"", {}},
        {"ascii and NUL", std::string("a\0b", 3), std::u32string(U"a\0b", 3), {0, 1, 2}},
        {"two to four bytes", "\xC3\xA9\xE0\xB8\x81\xF0\x9F\x92\xB0", U"\u00E9\u0E01\U0001F4B0", {0, 2, 5}},
        {"the first and last of each length",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         U"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF",
         {0, 2, 4, 7, 10, 14}},
        {"overlong NUL", "\xC0\x80", {R, R}, {0, 1}},
        {"overlong slash",
         "a\xC1\xAF"
         "b",
         {U'a', R, R, U'b'},
         {0, 1, 2, 3}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}, {0, 1, 2}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}, {0, 1, 2, 3}},
        {"encoded surrogate", "\xED\xA0\x80", {R, R, R}, {0, 1, 2}},
        {"last surrogate", "\xED\xBF\xBF", {R, R, R}, {0, 1, 2}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, {0, 1, 2, 3}},
        {"lead bytes past F4", "\xF5\x80\xFF", {R, R, R}, {0, 1, 2}},
        {"stray continuation", "\x80z", {R, U'z'}, {0, 1}},
        {"cut short at the end", "b\xE0\xB8", {U'b', R}, {0, 1}},
        {"cut short by a new character",
         "\xF0\x9F\x92"
         "a\xE0\xB8\xC3\xA9",
         {R, U'a', R, U'\u00E9'},
         {0, 3, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> starts;
        EXPECT_EQ(decode(c.in, &starts), c.out);
        EXPECT_EQ(starts, c.starts);
        // What decodes cleanly encodes back to the same bytes.
        if (c.out.find(R) == std::u32string::npos) {
            EXPECT_EQ(eng::utf8::encode(c.out), c.in);
        }
    }
}

}  // namespace
