#pragma once
// The steps of FixRTL (RTL.h), exposed for its tests: split tags from the characters, pair
// them, reorder each line into visual order, and put the tags back around what they wrapped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::text::rtl {

bool isRtlChar(char32_t c);

struct Tag {
    std::string text;  // the tag exactly as written
    std::string name;  // lower case
    bool close = false;
    std::size_t pos = 0;  // index of the character it stands before
    int partner = -1;     // matching tag, -1 if unmatched
    int depth = 0;        // nesting depth of a matched pair (0 = outermost)
};

struct Tagged {
    std::u32string chars;  // the text without its tags
    std::vector<Tag> tags;
};

// Characters and tags (only with `richText`; else everything is characters). Tags come
// unpaired: partner -1.
Tagged splitTags(std::string_view text, bool richText);

// Pairs each closing tag with the innermost open tag of its kind and gives matched pairs
// their nesting depth.
void matchTags(std::vector<Tag>& tags);

struct Visual {
    std::u32string shaped;           // characters after Arabic joining, logical order
    std::vector<std::size_t> order;  // logical index of each visual position
    std::vector<bool> dropped;       // logical characters a ligature swallowed
};

// Bidi per line: lines with a right-to-left letter get a right-to-left base direction and
// Arabic letters take their joined forms; other lines stay as they are.
Visual reorderLines(const std::u32string& chars);

// The visual text with every tag around the visual pieces of what it wrapped.
std::string joinVisual(const Visual& v, const std::vector<Tag>& tags, std::size_t sizeHint);

}  // namespace eng::text::rtl
