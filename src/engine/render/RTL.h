#pragma once
// Right-to-left fix applied to texts before display. Labels draw characters left to right in
// the order given, so Arabic and Hebrew texts are turned into visual order here: Unicode bidi
// reordering (numbers and Latin words inside keep their own order) and, for Arabic, the joined
// presentation forms of each letter, so the result draws correctly without any further shaping.
//
// A text with no right-to-left character is returned byte-identical. With `richText`, tags
// (<size=N>, <color=#RRGGBB>, <b>, </b>, <link="...">, ... any <name...> or </name>) are kept
// intact and stay around the text they wrapped; a tagged span that reordering splits into
// several pieces is wrapped piece by piece. Lines ('\n') are reordered each on its own; a line
// holding a right-to-left letter reads right to left as a whole (its end punctuation goes left).
// Apply it once per text: the result is in display order and would be reversed again.

#include <string>
#include <string_view>

namespace eng::text {

std::string FixRTL(std::string_view text, bool richText = true);

// True when `text` holds any Hebrew or Arabic letter (including presentation forms).
bool HasRTL(std::string_view text);

}  // namespace eng::text
