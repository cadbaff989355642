#include "engine/render/RTL.h"

#include "engine/render/Utf8.h"

#include <fribidi.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace eng::text {

namespace {

using utf8::decode;
constexpr auto encode = utf8::append;

bool isRtlChar(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

struct Tag {
    std::string text;  // the tag exactly as written
    std::string name;  // lower case
    bool close = false;
    std::size_t pos = 0;  // index of the character it stands before
    int partner = -1;     // matching tag, -1 if unmatched
    int depth = 0;        // nesting depth of a matched pair (0 = outermost)
};

// Length of a well-formed tag of a known kind starting at s[i] ('<'), 0 if it is not one
// (a stray '<' stays text, as the label shows it).
std::size_t tagLength(std::string_view s, std::size_t i, std::string& name, bool& close) {
    static const char* const kKnown[] = {"size", "color", "b", "i", "u", "s", "link", "a", "sup", "sub", "mark"};
    std::size_t j = i + 1;
    close = j < s.size() && s[j] == '/';
    if (close) ++j;
    const std::size_t n0 = j;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    if (j == n0) return 0;
    name.assign(s.substr(n0, j - n0));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return name == k; }) == std::end(kKnown))
        return 0;
    if (j < s.size() && s[j] == '>') return j + 1 - i;
    if (close || j >= s.size() || (s[j] != '=' && s[j] != ' ')) return 0;
    for (std::size_t k = j; k < s.size(); ++k) {
        if (s[k] == '>') return k + 1 - i;
        if (s[k] == '<' || s[k] == '\n') return 0;
    }
    return 0;
}

}  // namespace

bool HasRTL(std::string_view text) {
    // Fast path: only multi-byte sequences can be right-to-left letters.
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; }))
        return false;
    const std::u32string cps = decode(text);
    return std::any_of(cps.begin(), cps.end(), isRtlChar);
}

std::string FixRTL(std::string_view text, bool richText) {
    if (!HasRTL(text)) return std::string(text);

    // 1. Split into characters and tags; tags remember the character they stand before.
    std::u32string chars;
    std::vector<Tag> tags;
    {
        std::size_t i = 0, plainStart = 0;
        auto flush = [&](std::size_t end) {
            if (end > plainStart) chars += decode(text.substr(plainStart, end - plainStart));
        };
        while (i < text.size()) {
            std::string name;
            bool close = false;
            const std::size_t len = (richText && text[i] == '<') ? tagLength(text, i, name, close) : 0;
            if (len == 0) {
                ++i;
                continue;
            }
            flush(i);
            tags.push_back(Tag{std::string(text.substr(i, len)), name, close, chars.size()});
            i += len;
            plainStart = i;
        }
        flush(text.size());
    }
    // A closing tag closes the innermost open tag of its kind.
    {
        std::vector<int> open;
        for (int t = 0; t < static_cast<int>(tags.size()); ++t) {
            if (!tags[t].close) {
                tags[t].depth = static_cast<int>(open.size());
                open.push_back(t);
                continue;
            }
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

    // 2. Bidi per line: lines with a right-to-left letter get a right-to-left base direction,
    //    Arabic letters take their joined forms; other lines stay as they are.
    const std::size_t n = chars.size();
    std::u32string shaped = chars;
    std::vector<std::size_t> order;  // logical index of each visual position
    order.reserve(n);
    std::vector<bool> dropped(n, false);
    for (std::size_t ls = 0; ls <= n;) {
        std::size_t le = ls;
        while (le < n && chars[le] != '\n') ++le;
        const std::size_t len = le - ls;
        const bool rtl = std::any_of(chars.begin() + ls, chars.begin() + le, isRtlChar);
        if (rtl && len > 0) {
            std::vector<FriBidiChar> str(chars.begin() + ls, chars.begin() + le);
            const auto flen = static_cast<FriBidiStrIndex>(len);
            std::vector<FriBidiCharType> types(len);
            std::vector<FriBidiBracketType> brackets(len);
            std::vector<FriBidiLevel> levels(len);
            std::vector<FriBidiArabicProp> joining(len);
            std::vector<FriBidiStrIndex> map(len);
            for (std::size_t k = 0; k < len; ++k) map[k] = static_cast<FriBidiStrIndex>(k);
            fribidi_get_bidi_types(str.data(), flen, types.data());
            fribidi_get_bracket_types(str.data(), flen, types.data(), brackets.data());
            FriBidiParType base = FRIBIDI_PAR_RTL;
            if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), flen, &base, levels.data()) == 0) {
                for (std::size_t k = ls; k < le; ++k) order.push_back(k);  // out of memory: leave the line
            } else {
                const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
                fribidi_get_joining_types(str.data(), flen, joining.data());
                fribidi_join_arabic(types.data(), flen, levels.data(), joining.data());
                fribidi_shape(flags, levels.data(), flen, joining.data(), str.data());
                for (std::size_t k = 0; k < len; ++k) {
                    // A lam-alef ligature leaves a filler where the alef was.
                    if (str[k] == FRIBIDI_CHAR_FILL && chars[ls + k] != FRIBIDI_CHAR_FILL) dropped[ls + k] = true;
                    shaped[ls + k] = str[k];
                }
                if (fribidi_reorder_line(flags, types.data(), flen, 0, base, levels.data(), nullptr, map.data()) == 0)
                    for (std::size_t k = 0; k < len; ++k) map[k] = static_cast<FriBidiStrIndex>(k);
                for (std::size_t k = 0; k < len; ++k) order.push_back(ls + static_cast<std::size_t>(map[k]));
            }
        } else {
            for (std::size_t k = ls; k < le; ++k) order.push_back(k);
        }
        if (le < n) order.push_back(le);  // the newline keeps its place between the lines
        ls = le + 1;
    }
    std::vector<std::size_t> vis(n);
    for (std::size_t v = 0; v < n; ++v) vis[order[v]] = v;

    // 3. Tags around the visual pieces of what they wrapped.
    struct Insert {
        int depth;  // opening: outer first; closing: inner first
        int seq;    // original order among equals
        const std::string* text;
    };
    std::vector<std::vector<Insert>> opens(n + 1), closes(n + 1);  // before / after visual position
    std::vector<Insert> lead;                                      // before everything
    int seq = 0;
    for (int t = 0; t < static_cast<int>(tags.size()); ++t) {
        const Tag& tg = tags[t];
        ++seq;
        if (tg.partner < 0) {
            // Unmatched: an opening tag stays before its next character, a closing one after
            // its previous character.
            if (!tg.close) opens[tg.pos < n ? vis[tg.pos] : n].push_back({-1, seq, &tg.text});
            else if (tg.pos == 0) lead.push_back({0, seq, &tg.text});
            else closes[vis[tg.pos - 1]].push_back({1 << 20, seq, &tg.text});
            continue;
        }
        if (tg.close) continue;
        const Tag& ct = tags[tg.partner];
        std::vector<std::size_t> vs;
        for (std::size_t k = tg.pos; k < ct.pos; ++k) vs.push_back(vis[k]);
        if (vs.empty()) {
            const std::size_t v = tg.pos < n ? vis[tg.pos] : n;
            opens[v].push_back({tg.depth, seq, &tg.text});
            opens[v].push_back({tg.depth, seq, &ct.text});
            continue;
        }
        std::sort(vs.begin(), vs.end());
        std::size_t a = 0;
        for (std::size_t k = 1; k <= vs.size(); ++k) {
            if (k < vs.size() && vs[k] == vs[k - 1] + 1) continue;
            opens[vs[a]].push_back({tg.depth, seq, &tg.text});
            closes[vs[k - 1]].push_back({tg.depth, seq, &ct.text});
            a = k;
        }
    }
    auto outerFirst = [](const Insert& x, const Insert& y) { return x.depth != y.depth ? x.depth < y.depth : x.seq < y.seq; };
    auto innerFirst = [](const Insert& x, const Insert& y) { return x.depth != y.depth ? x.depth > y.depth : x.seq > y.seq; };

    std::string out;
    out.reserve(text.size() + 16);
    for (const Insert& i : lead) out += *i.text;
    for (std::size_t v = 0; v <= n; ++v) {
        std::stable_sort(opens[v].begin(), opens[v].end(), outerFirst);
        for (const Insert& i : opens[v]) out += *i.text;
        if (v == n) break;
        const std::size_t logical = order[v];
        if (!dropped[logical]) encode(shaped[logical], out);
        std::stable_sort(closes[v].begin(), closes[v].end(), innerFirst);
        for (const Insert& i : closes[v]) out += *i.text;
    }
    return out;
}

}  // namespace eng::text
