/*
 * Converts text both ways between UTF-8 and UTF-16, one code point at a time. toUtf16 decodes and
 * checks each sequence by hand and writes it with put16; toUtf8 joins surrogate pairs and leaves
 * the encoding to eng::utf8::append. Bad input does not stop a conversion: U+FFFD takes its place
 * and reading goes on.
 */
#include "sdk/jni/Utf16.h"

#include "engine/render/Utf8.h"

namespace jni {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

void put16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // The 20 bits left are split in half: U+1F600 becomes 0xF600, giving 0xD83D and 0xDE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            put16(out, kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; j < s.size() && j <= i + static_cast<std::size_t>(extra); ++j) {
            const auto cb = static_cast<unsigned char>(s[j]);
            // The byte that breaks a sequence is not consumed, so it is read again as a start: C3
            // 41 gives U+FFFD, then "A".
            if ((cb & 0xC0) != 0x80) break;
            c = (c << 6) | (cb & 0x3F);
        }
        // Comparing with min catches overlong forms: C1 81 decodes to 0x41, below 0x80.
        if (j != i + 1 + static_cast<std::size_t>(extra) || c < min || c > 0x10FFFF ||
            (c >= 0xD800 && c < 0xE000))
            c = kReplacement;
        put16(out, c);
        i = j;
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        eng::utf8::append(c, out);
    }
    return out;
}

}  // namespace jni
