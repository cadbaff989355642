#pragma once
// UTF-8 <-> code points: the one decoder of the program (text layout, the right-to-left fix,
// input fields, the Java bridge). Decoding is strict and never fails: overlong forms, encoded
// surrogates, values past U+10FFFF, stray continuation bytes and cut-short sequences become
// U+FFFD, one for each longest start of a well-formed sequence (as browsers decode).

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
