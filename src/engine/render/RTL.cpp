/*
 * Rebuilds a UTF-8 text in display order while its markup keeps wrapping the same characters.
 * FixRTL runs fixed steps: splitTags lifts the tags out, matchTags pairs them, reorderLines works
 * out the visual order, and joinVisual writes both back together. The steps share one logical
 * index, the character's place in the tagless text: tag positions, shaped characters and dropped
 * flags use it, and Visual::order maps display positions to it. A character swallowed by a
 * ligature is therefore only flagged, never erased, until the final write.
 */
#include "engine/render/RTL.h"

#include "engine/render/RTLDetail.h"
#include "engine/render/Utf8.h"

#include <fribidi.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace eng::text {

namespace rtl {

namespace {

using utf8::decode;
constexpr auto encode = utf8::append;

// Length of a well-formed tag of a known kind starting at s[i] ('<'), 0 if it is not one
// (a stray '<' stays text, as the label shows it).
std::size_t tagLength(std::string_view s, std::size_t i, std::string& name, bool& close) {
    // A name outside this list leaves the whole "<...>" as ordinary characters, which are then
    // reordered with the rest of the line.
    static const char* const kKnown[] = {"size", "color", "b",   "i",   "u",   "s",
                                         "link", "a",     "sup", "sub", "mark"};
    std::size_t j = i + 1;
    close = j < s.size() && s[j] == '/';
    if (close) ++j;
    const std::size_t n0 = j;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    if (j == n0) return 0;
    name.assign(s.substr(n0, j - n0));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return name == k; }) ==
        std::end(kKnown))
        return 0;
    if (j < s.size() && s[j] == '>') return j + 1 - i;
    // A closing tag takes no value and an opening one needs '=' or a space before it, so "</b x>"
    // and "<b1>" stay text.
    if (close || j >= s.size() || (s[j] != '=' && s[j] != ' ')) return 0;
    // A second '<' or a line end before '>' rejects the tag: in "<size=4<b>" the first part stays
    // text and "<b>" is still found on its own.
    for (std::size_t k = j; k < s.size(); ++k) {
        if (s[k] == '>') return k + 1 - i;
        if (s[k] == '<' || s[k] == '\n') return 0;
    }
    return 0;
}

// One right-to-left line chars[ls, le) through fribidi: joined forms into v.shaped (and
// ligature leftovers into v.dropped), visual order appended to v.order.
void reorderLine(const std::u32string& chars, std::size_t ls, std::size_t le, Visual& v) {
    const std::size_t len = le - ls;
    std::vector<FriBidiChar> str(chars.begin() + ls, chars.begin() + le);
    const auto flen = static_cast<FriBidiStrIndex>(len);
    std::vector<FriBidiCharType> types(len);
    std::vector<FriBidiBracketType> brackets(len);
    std::vector<FriBidiLevel> levels(len);
    std::vector<FriBidiArabicProp> joining(len);
    std::vector<FriBidiStrIndex> map(len);
    // fribidi permutes the map it is given, so it must start as the identity; afterwards map[k] is
    // the line-relative logical index shown at position k.
    for (std::size_t k = 0; k < len; ++k) map[k] = static_cast<FriBidiStrIndex>(k);
    fribidi_get_bidi_types(str.data(), flen, types.data());
    fribidi_get_bracket_types(str.data(), flen, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), flen, &base, levels.data()) == 0) {
        // v.shaped needs no repair here, because reorderLines starts it as a copy of the input.
        for (std::size_t k = ls; k < le; ++k) v.order.push_back(k);  // out of memory: leave the line
        return;
    }
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    fribidi_get_joining_types(str.data(), flen, joining.data());
    fribidi_join_arabic(types.data(), flen, levels.data(), joining.data());
    fribidi_shape(flags, levels.data(), flen, joining.data(), str.data());
    // Shaping keeps the length, so index k still names the same logical character. Comparing with
    // the input keeps a filler code that was already in the text from being flagged as dropped.
    for (std::size_t k = 0; k < len; ++k) {
        // A lam-alef ligature leaves a filler where the alef was.
        if (str[k] == FRIBIDI_CHAR_FILL && chars[ls + k] != FRIBIDI_CHAR_FILL) v.dropped[ls + k] = true;
        v.shaped[ls + k] = str[k];
    }
    // Only the map is reordered, as no string is passed; v.shaped must stay logical. On failure
    // the identity is restored, so the line still contributes each index once.
    if (fribidi_reorder_line(flags, types.data(), flen, 0, base, levels.data(), nullptr, map.data()) == 0)
        for (std::size_t k = 0; k < len; ++k) map[k] = static_cast<FriBidiStrIndex>(k);
    for (std::size_t k = 0; k < len; ++k) v.order.push_back(ls + static_cast<std::size_t>(map[k]));
}

// The text pointer borrows from the tag vector, which must outlive the slots and not be resized
// meanwhile.
struct Insert {
    int depth;  // opening: outer first; closing: inner first
    int seq;    // original order among equals
    const std::string* text;
};

// Tags by visual position: before everything, before and after each position.
struct Slots {
    std::vector<Insert> lead;
    std::vector<std::vector<Insert>> opens, closes;
};

// Here vis maps a logical index to its visual position, the inverse of Visual::order. The extra
// slot at n takes opening tags that have no character after them.
Slots placeTags(const std::vector<Tag>& tags, const std::vector<std::size_t>& vis) {
    const std::size_t n = vis.size();
    Slots s{{}, std::vector<std::vector<Insert>>(n + 1), std::vector<std::vector<Insert>>(n + 1)};
    int seq = 0;
    for (int t = 0; t < static_cast<int>(tags.size()); ++t) {
        const Tag& tg = tags[t];
        ++seq;
        // Depth -1 sorts an unmatched opening tag outside the matched ones at its slot; 1 << 20
        // puts an unmatched closing tag right after the character, ahead of the matched closings.
        if (tg.partner < 0) {
            // Unmatched: an opening tag stays before its next character, a closing one after
            // its previous character.
            if (!tg.close)
                s.opens[tg.pos < n ? vis[tg.pos] : n].push_back({-1, seq, &tg.text});
            else if (tg.pos == 0)
                s.lead.push_back({0, seq, &tg.text});
            else
                s.closes[vis[tg.pos - 1]].push_back({1 << 20, seq, &tg.text});
            continue;
        }
        if (tg.close) continue;
        const Tag& ct = tags[tg.partner];
        std::vector<std::size_t> vs;
        for (std::size_t k = tg.pos; k < ct.pos; ++k) vs.push_back(vis[k]);
        // A pair around nothing goes into one opening slot. Both parts have the same depth and
        // sequence number, so only the stable sort in joinVisual keeps the opening tag first.
        if (vs.empty()) {
            const std::size_t v = tg.pos < n ? vis[tg.pos] : n;
            s.opens[v].push_back({tg.depth, seq, &tg.text});
            s.opens[v].push_back({tg.depth, seq, &ct.text});
            continue;
        }
        std::sort(vs.begin(), vs.end());
        std::size_t a = 0;
        // Each unbroken run of positions gets its own copy of both tags: 2, 3, 7 gives one pair
        // around 2 to 3 and another around 7. The loop goes one past the end to close the last
        // run.
        for (std::size_t k = 1; k <= vs.size(); ++k) {
            if (k < vs.size() && vs[k] == vs[k - 1] + 1) continue;
            s.opens[vs[a]].push_back({tg.depth, seq, &tg.text});
            s.closes[vs[k - 1]].push_back({tg.depth, seq, &ct.text});
            a = k;
        }
    }
    return s;
}

}  // namespace

// Goes by code block, so Arabic digits and marks count too. The last range stops before U+FEFF, so
// a byte order mark alone does not make a text right-to-left.
bool isRtlChar(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

Tagged splitTags(std::string_view text, bool richText) {
    Tagged out;
    std::size_t i = 0, plainStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > plainStart) out.chars += decode(text.substr(plainStart, end - plainStart));
    };
    while (i < text.size()) {
        std::string name;
        bool close = false;
        const std::size_t len = (richText && text[i] == '<') ? tagLength(text, i, name, close) : 0;
        if (len == 0) {
            ++i;
            continue;
        }
        // Earlier text must be decoded first, since the tag's position is the character count so
        // far: "a<b>c</b>" gives positions 1 and 2.
        flush(i);
        out.tags.push_back(Tag{std::string(text.substr(i, len)), name, close, out.chars.size()});
        i += len;
        plainStart = i;
    }
    flush(text.size());
    return out;
}

void matchTags(std::vector<Tag>& tags) {
    std::vector<int> open;
    for (int t = 0; t < static_cast<int>(tags.size()); ++t) {
        if (!tags[t].close) {
            tags[t].depth = static_cast<int>(open.size());
            open.push_back(t);
            continue;
        }
        // Tags may cross: in "<b><i></b></i>" the first closing tag takes the b from beneath the
        // i, which stays open for its own partner.
        for (int k = static_cast<int>(open.size()) - 1; k >= 0; --k) {
            if (tags[open[k]].name == tags[t].name) {
                tags[open[k]].partner = t;
                tags[t].partner = open[k];
                open.erase(open.begin() + k);
                break;
            }
        }
    }
    // Depth counted over matched pairs only.
    std::vector<int> stack;
    for (int t = 0; t < static_cast<int>(tags.size()); ++t) {
        if (tags[t].partner < 0) continue;
        if (!tags[t].close) {
            tags[t].depth = static_cast<int>(stack.size());
            stack.push_back(t);
        } else {
            stack.erase(std::remove(stack.begin(), stack.end(), tags[t].partner), stack.end());
            tags[t].depth = tags[tags[t].partner].depth;
        }
    }
}

// The order must come out as a permutation of all indices, since joinVisual inverts it. Two Hebrew
// letters, a newline and "ab" give 1, 0, 2, 3, 4.
Visual reorderLines(const std::u32string& chars) {
    const std::size_t n = chars.size();
    Visual v{chars, {}, std::vector<bool>(n, false)};
    v.order.reserve(n);
    for (std::size_t ls = 0; ls <= n;) {
        std::size_t le = ls;
        while (le < n && chars[le] != '\n') ++le;
        const bool rtl = std::any_of(chars.begin() + ls, chars.begin() + le, isRtlChar);
        if (rtl && le > ls) {
            reorderLine(chars, ls, le, v);
        } else {
            for (std::size_t k = ls; k < le; ++k) v.order.push_back(k);
        }
        if (le < n) v.order.push_back(le);  // the newline keeps its place between the lines
        ls = le + 1;
    }
    return v;
}

std::string joinVisual(const Visual& v, const std::vector<Tag>& tags, std::size_t sizeHint) {
    const std::size_t n = v.order.size();
    std::vector<std::size_t> vis(n);
    for (std::size_t p = 0; p < n; ++p) vis[v.order[p]] = p;
    Slots slots = placeTags(tags, vis);
    auto outerFirst = [](const Insert& x, const Insert& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.seq < y.seq;
    };
    // Closings mirror the openings, so around one character an i at depth 1 closes before a b at
    // depth 0.
    auto innerFirst = [](const Insert& x, const Insert& y) {
        return x.depth != y.depth ? x.depth > y.depth : x.seq > y.seq;
    };

    std::string out;
    // Only a starting capacity: joined Arabic forms take three bytes where the base letters take
    // two, and split spans repeat their tags.
    out.reserve(sizeHint + 16);
    for (const Insert& i : slots.lead) out += *i.text;
    for (std::size_t p = 0; p <= n; ++p) {
        std::stable_sort(slots.opens[p].begin(), slots.opens[p].end(), outerFirst);
        for (const Insert& i : slots.opens[p]) out += *i.text;
        if (p == n) break;
        const std::size_t logical = v.order[p];
        // A dropped character writes nothing, yet the tags at its position are still written, so
        // pairs stay complete.
        if (!v.dropped[logical]) encode(v.shaped[logical], out);
        std::stable_sort(slots.closes[p].begin(), slots.closes[p].end(), innerFirst);
        for (const Insert& i : slots.closes[p]) out += *i.text;
    }
    return out;
}

}  // namespace rtl

// U+0590, the lowest character isRtlChar accepts, starts with byte 0xD6 in UTF-8, and the higher
// ranges start with larger bytes. Accented Latin such as C3 A9 stays below and skips decoding.
bool HasRTL(std::string_view text) {
    // Fast path: only multi-byte sequences can be right-to-left letters.
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; }))
        return false;
    // Other scripts, Chinese for one, also have lead bytes this high, so the characters themselves
    // decide.
    const std::u32string cps = utf8::decode(text);
    return std::any_of(cps.begin(), cps.end(), rtl::isRtlChar);
}

std::string FixRTL(std::string_view text, bool richText) {
    if (!HasRTL(text)) return std::string(text);
    rtl::Tagged tagged = rtl::splitTags(text, richText);
    rtl::matchTags(tagged.tags);
    return rtl::joinVisual(rtl::reorderLines(tagged.chars), tagged.tags, text.size());
}

}  // namespace eng::text
