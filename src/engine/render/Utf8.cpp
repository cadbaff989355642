#include "engine/render/Utf8.h"

#include <algorithm>

namespace eng::utf8 {

namespace {

// The range the first continuation byte must fall in after `lead`, and how many continuation
// bytes follow; need == 0: `lead` never starts a character (a continuation byte, C0/C1's
// overlong forms, F5..FF past U+10FFFF). E0/F0's narrow ranges rule out overlong forms, ED's
// the encoded surrogates, F4's everything past U+10FFFF.
struct Lead {
    int need;
    unsigned char lo, hi;
};

Lead lead(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
    if (b == 0xE0) return {2, 0xA0, 0xBF};
    if (b == 0xED) return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
    if (b == 0xF0) return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
    if (b == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::u32string decode(std::string_view s, std::vector<std::size_t>* starts) {
    std::u32string out;
    out.reserve(s.size());
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 0; i < s.size();) {
        if (starts) starts->push_back(i);
        const unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        const Lead l = lead(b);
        char32_t cp = b & (0x3F >> l.need);
        std::size_t j = i + 1;
        bool whole = l.need > 0;
        for (int k = 0; whole && k < l.need; ++k, ++j) {
            const unsigned char lo = k == 0 ? l.lo : 0x80, hi = k == 0 ? l.hi : 0xBF;
            if (j >= s.size() || byte(j) < lo || byte(j) > hi)
                whole = false;
            else
                cp = (cp << 6) | (byte(j) & 0x3F);
        }
        if (!whole) {
            // The longest start of a well-formed sequence becomes one U+FFFD; the byte that broke
            // it starts the next character.
            j = std::max(i + 1, j - 1);
            cp = 0xFFFD;
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

void append(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) append(c, out);
    return out;
}

}  // namespace eng::utf8
