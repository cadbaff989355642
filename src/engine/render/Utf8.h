#pragma once
// UTF-8 <-> code points for text layout, the right-to-left fix and input fields. Broken or
// truncated sequences decode to U+FFFD one byte at a time, so decoding never fails.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

// Code points of `s`; with `starts`, also the byte offset where each one begins.
std::u32string decode(std::string_view s, std::vector<std::size_t>* starts = nullptr);
void append(char32_t c, std::string& out);
std::string encode(std::u32string_view s);

}  // namespace eng::utf8
