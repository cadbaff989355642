#pragma once
// Rich-text markup of labels: <size=N>, <color=#RRGGBB[AA]>, <b>, <i> and links
// (<link>text</link>, <link=id>text</link>, <a href="id">text</a>). Tags nest; a closing tag
// closes the innermost open tag of its kind. Anything that is not a well-formed known tag,
// and a closing tag with nothing open to close, is kept as literal text, so a stray '<' in a
// translation shows instead of swallowing the rest of the label.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::ui {

struct RichColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const RichColor&) const = default;
};

struct RichRun {
    std::string text;       // UTF-8, tags removed
    float size = 0;         // 0: the label's own font size
    bool hasColor = false;  // false: the label's own colour
    RichColor color;
    bool bold = false;
    bool italic = false;
    int link = -1;  // index into RichText::links, -1 outside links
    bool operator==(const RichRun&) const = default;
};

struct RichLink {
    std::string id;    // the tag's argument; empty for a bare <link>
    std::string text;  // the visible text between the tags
    bool operator==(const RichLink&) const = default;
};

struct RichText {
    std::vector<RichRun> runs;  // adjacent runs never share the same style
    std::vector<RichLink> links;
    std::string plain() const;  // all run texts joined
};

RichText parseRichText(std::string_view markup);

// Parses "#RRGGBB" or "#RRGGBBAA" (case-insensitive). False for anything else.
bool parseHexColor(std::string_view text, RichColor& out);

}  // namespace eng::ui
