/*
 * Turns label markup into styled runs and a list of links in one pass from left to right. The
 * parser keeps a stack of open tags; each piece of text gets the style that the whole stack adds
 * up to, and is merged into the previous run when the styles match. Text inside a link is also
 * collected in that link's entry. A tag that can't be used gives up only its '<' as text, and
 * scanning goes on right behind it.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

namespace eng::ui {

namespace {

enum class Kind { Size, Color, Bold, Italic, Link };

// An opened tag still in effect. Only the field that belongs to its kind is read; link is the
// index into RichText::links.
struct Open {
    Kind kind;
    float size = 0;
    RichColor color;
    int link = -1;
};

struct Tag {
    bool closing = false;
    Kind kind = Kind::Bold;
    float size = 0;
    RichColor color;
    std::string linkId;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strips one pair of matching quotes. A value with a quote on one side only, or with two different
// quotes, comes back unchanged.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> parseSize(std::string_view v) {
    v = unquote(v);
    float f = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The whole value must be a number, so "12px" fails. Writing !(f > 0) instead of f <= 0 also
    // rejects NaN, which from_chars can parse. 1000 itself is accepted.
    if (ec != std::errc() || p != v.data() + v.size() || !(f > 0) || f > 1000) return std::nullopt;
    return f;
}

// `body` is what lies between '<' and '>'.
std::optional<Tag> parseTag(std::string_view body) {
    Tag t;
    if (!body.empty() && body.front() == '/') {
        t.closing = true;
        body.remove_prefix(1);
        if (body == "size")
            t.kind = Kind::Size;
        else if (body == "color")
            t.kind = Kind::Color;
        else if (body == "b")
            t.kind = Kind::Bold;
        else if (body == "i")
            t.kind = Kind::Italic;
        else if (body == "link" || body == "a")
            t.kind = Kind::Link;
        else
            return std::nullopt;
        return t;
    }
    if (body == "b") {
        t.kind = Kind::Bold;
        return t;
    }
    if (body == "i") {
        t.kind = Kind::Italic;
        return t;
    }
    if (body == "link" || body == "a") {
        t.kind = Kind::Link;
        return t;
    }
    // Splits at the first '=', so a link id may contain further ones: link=a=b gives the id a=b.
    // Names must match exactly, including case and spaces.
    auto eq = body.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view name = body.substr(0, eq), value = body.substr(eq + 1);
    if (name == "size") {
        auto s = parseSize(value);
        if (!s) return std::nullopt;
        t.kind = Kind::Size;
        t.size = *s;
        return t;
    }
    if (name == "color") {
        if (!parseHexColor(unquote(value), t.color)) return std::nullopt;
        t.kind = Kind::Color;
        return t;
    }
    if (name == "link" || name == "a href") {
        t.kind = Kind::Link;
        t.linkId = std::string(unquote(value));
        return t;
    }
    return std::nullopt;
}

}  // namespace

// Reads two hex digits per channel: "#FF8000" gives 255, 128, 0 and keeps the preset alpha of 255.
// On failure `out` is left untouched.
bool parseHexColor(std::string_view s, RichColor& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    std::uint8_t v[4] = {0, 0, 0, 255};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

std::string RichText::plain() const {
    std::string s;
    for (const auto& r : runs) s += r.text;
    return s;
}

RichText parseRichText(std::string_view src) {
    RichText out;
    std::vector<Open> stack;

    // Walks the stack from the outermost tag to the innermost, so a nested size, colour or link
    // overrides the outer one, while bold and italic add up.
    auto current = [&]() {
        RichRun r;
        for (const auto& o : stack) {
            switch (o.kind) {
                case Kind::Size:
                    r.size = o.size;
                    break;
                case Kind::Color:
                    r.hasColor = true;
                    r.color = o.color;
                    break;
                case Kind::Bold:
                    r.bold = true;
                    break;
                case Kind::Italic:
                    r.italic = true;
                    break;
                case Kind::Link:
                    r.link = o.link;
                    break;
            }
        }
        return r;
    };
    auto append = [&](std::string_view text) {
        if (text.empty()) return;
        RichRun style = current();
        if (style.link >= 0) out.links[static_cast<std::size_t>(style.link)].text += text;
        if (!out.runs.empty()) {
            RichRun& last = out.runs.back();
            // Borrowing the last run's text makes the comparison depend on style alone. The link
            // index is part of the style, so two links side by side stay separate runs.
            RichRun probe = style;
            probe.text = last.text;
            if (probe == last) {
                last.text += text;
                return;
            }
        }
        style.text = std::string(text);
        out.runs.push_back(std::move(style));
    };

    std::size_t i = 0;
    while (i < src.size()) {
        std::size_t lt = src.find('<', i);
        if (lt == std::string_view::npos) {
            append(src.substr(i));
            break;
        }
        append(src.substr(i, lt - i));
        std::size_t gt = src.find('>', lt + 1);
        std::size_t nextLt = src.find('<', lt + 1);
        // A second '<' before the next '>' means the first one opens no tag. In "1<2<b>x" the '<'
        // at 1 becomes text, scanning resumes at 2, and <b> is still recognised.
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            append(src.substr(lt, 1));  // a lone '<' is text
            i = lt + 1;
            continue;
        }
        auto tag = parseTag(src.substr(lt + 1, gt - lt - 1));
        bool consumed = false;
        if (tag && !tag->closing) {
            Open o{tag->kind, tag->size, tag->color, -1};
            if (tag->kind == Kind::Link) {
                // The index is taken before the push, so it names the entry about to be added. A
                // link with no text inside still gets an entry.
                o.link = static_cast<int>(out.links.size());
                out.links.push_back({tag->linkId, {}});
            }
            stack.push_back(o);
            consumed = true;
        } else if (tag) {
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                if (it->kind == tag->kind) {
                    // next(it).base() is the forward iterator to the element `it` refers to. Only
                    // that tag goes and later ones stay open: in "<b><i>x</b>y" the y is still
                    // italic.
                    stack.erase(std::next(it).base());
                    consumed = true;
                    break;
                }
            }
        }
        if (consumed) {
            i = gt + 1;
        } else {
            append(src.substr(lt, 1));
            i = lt + 1;
        }
    }
    return out;
}

}  // namespace eng::ui
