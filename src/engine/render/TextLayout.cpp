#include "engine/render/TextLayout.h"

#include <hb.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "engine/platform/Application.h"

namespace eng::text::layout {

const char* scriptCode(Script s) {
    switch (s) {
        case Script::Thai:
            return "Thai";
        case Script::Arabic:
            return "Arab";
        case Script::Hebrew:
            return "Hebr";
        case Script::Greek:
            return "Grek";
        case Script::Cyrillic:
            return "Cyrl";
        case Script::Devanagari:
            return "Deva";
        case Script::Han:
            return "Hani";
        case Script::Hangul:
            return "Hang";
        case Script::Kana:
            return "Kana";
        default:
            return "Latn";
    }
}

namespace {

hb_unicode_funcs_t* unicode() {
    static hb_unicode_funcs_t* const funcs = hb_unicode_funcs_get_default();
    return funcs;
}

}  // namespace

// The Unicode script property, as HarfBuzz knows it, folded into the scripts the fonts are
// chosen by; a script without fonts of its own is shaped and drawn as Latin.
Script scriptOf(char32_t c) {
    switch (hb_unicode_script(unicode(), c)) {
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_INHERITED:
        case HB_SCRIPT_UNKNOWN:
            return Script::Common;
        case HB_SCRIPT_GREEK:
            return Script::Greek;
        case HB_SCRIPT_CYRILLIC:
            return Script::Cyrillic;
        case HB_SCRIPT_THAI:
            return Script::Thai;
        case HB_SCRIPT_ARABIC:
            return Script::Arabic;
        case HB_SCRIPT_HEBREW:
            return Script::Hebrew;
        case HB_SCRIPT_DEVANAGARI:
            return Script::Devanagari;
        case HB_SCRIPT_HAN:
            return Script::Han;
        case HB_SCRIPT_HANGUL:
            return Script::Hangul;
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
            return Script::Kana;
        default:
            return Script::Latin;
    }
}

bool isInvisible(char32_t c) {
    if (c == '\t') return true;
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)) return true;  // variation selectors
    switch (hb_unicode_general_category(unicode(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
            return c != 0x1680;  // the ogham space mark draws a line
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
            return true;
        default:
            return false;
    }
}

bool isMark(char32_t c) {
    switch (hb_unicode_general_category(unicode(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return false;
    }
}

bool breaksAnywhere(Script s) {
    return s == Script::Han || s == Script::Kana;
}

std::vector<bool> thaiBreaks(const std::u32string& text) {
    struct Breaker {
        // The dictionary ships with the assets (browsers have no system one); libthai's own
        // is the fallback.
        ThBrk* brk = open();
        static ThBrk* open() {
            const auto dict = Application::streamingAssetsPath() / "Thai" / "thbrk.tri";
            std::error_code ec;
            ThBrk* b =
                std::filesystem::is_regular_file(dict, ec) ? th_brk_new(dict.string().c_str()) : nullptr;
            return b ? b : th_brk_new(nullptr);
        }
        ~Breaker() {
            if (brk) th_brk_delete(brk);
        }
    };
    static Breaker breaker;
    std::vector<bool> out(text.size() + 1, false);
    if (!breaker.brk || text.empty()) return out;
    std::vector<thwchar_t> wide(text.begin(), text.end());
    wide.push_back(0);
    std::vector<int> pos(text.size() + 1);
    const int n = th_brk_wc_find_breaks(breaker.brk, wide.data(), pos.data(), pos.size());
    for (int i = 0; i < n; ++i)
        if (pos[i] > 0 && static_cast<std::size_t>(pos[i]) < text.size()) out[pos[i]] = true;
    return out;
}

// Gives neutral characters a script in two passes: forward from the last real script before them,
// then backward for those at the start. In "12 ก" the digits and the space become Thai; a text of
// digits alone becomes Latin.
std::vector<Script> resolveScripts(const std::u32string& cps) {
    std::vector<Script> scripts(cps.size());
    Script last = Script::Common;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        scripts[i] = scriptOf(cps[i]);
        if (scripts[i] != Script::Common)
            last = scripts[i];
        else
            scripts[i] = last;
    }
    Script next = Script::Latin;
    for (std::size_t i = cps.size(); i-- > 0;) {
        if (scripts[i] == Script::Common)
            scripts[i] = next;
        else
            next = scripts[i];
    }
    return scripts;
}

// ---- words

namespace {

bool isThaiChar(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

// Dictionary word starts for every character of the paragraph starting at items[first] (up to
// the next newline item), indexed by item and offset: breaks[k][i] is true when a line may
// break before character i of items[first + k]. Empty vectors where no Thai is involved.
std::vector<std::vector<bool>> paragraphThaiBreaks(const std::vector<Item>& items, std::size_t first,
                                                   std::size_t last) {
    // The whole paragraph is joined before the dictionary sees it, so a word split over two items
    // by a colour change is still recognized.
    std::vector<std::vector<bool>> out(last - first);
    std::u32string para;
    bool thai = false;
    for (std::size_t k = first; k < last; ++k) {
        para += items[k].seg.text;
        thai = thai || items[k].seg.script == Script::Thai;
    }
    if (!thai) return out;
    const std::vector<bool> all = thaiBreaks(para);
    std::size_t at = 0;
    for (std::size_t k = first; k < last; ++k) {
        // Each item gets n + 1 entries, the last one shared with the start of the next item. Items
        // of 3 and 2 characters receive entries 0 to 3 and 3 to 5, so back() tells whether a break
        // is allowed at the item's end.
        const std::size_t n = items[k].seg.text.size();
        out[k - first].assign(all.begin() + static_cast<std::ptrdiff_t>(at),
                              all.begin() + static_cast<std::ptrdiff_t>(at + n + 1));
        at += n;
    }
    return out;
}

}  // namespace

std::vector<Word> splitWords(const std::vector<Item>& items) {
    std::vector<Word> words;
    std::vector<std::vector<bool>> thai;
    std::size_t paraFirst = 0;
    for (int si = 0; si < static_cast<int>(items.size()); ++si) {
        const Item& it = items[si];
        if (it.newline) {
            Word w{si, 0, 0};
            w.newline = true;
            words.push_back(w);
            continue;
        }
        if (si == 0 || items[si - 1].newline) {
            std::size_t last = si;
            while (last < items.size() && !items[last].newline) ++last;
            paraFirst = si;
            thai = paragraphThaiBreaks(items, si, last);
        }
        const std::u32string& t = it.seg.text;
        // Thai is written without spaces between words: ask the dictionary where words end.
        const std::vector<bool>& thaiBreak = thai[si - paraFirst];
        const bool thaiSeg = it.seg.script == Script::Thai;
        std::size_t b = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const bool space = t[i] == ' ';
            const bool ideo = breaksAnywhere(scriptOf(t[i])) && !(i + 1 < t.size() && isMark(t[i + 1]));
            const bool nextIdeo = i + 1 < t.size() && breaksAnywhere(scriptOf(t[i + 1]));
            const bool thaiWord = thaiSeg && i + 1 < thaiBreak.size() && thaiBreak[i + 1];
            if (space || ideo || nextIdeo || thaiWord || i + 1 == t.size()) {
                // keep closing punctuation with the ideograph before it
                if (!space && i + 1 < t.size() && t[i + 1] >= 0x3000 && t[i + 1] <= 0x303F) continue;
                Word w{si, b, i + 1};
                w.glue = it.seg.keep && !space && i + 1 < t.size();
                words.push_back(w);
                b = i + 1;
            }
        }
        // The segment ends inside a Thai word (a colour or font change): no break there.
        if (!t.empty() && !words.empty() && words.back().seg == si &&
            si + 1 < static_cast<int>(items.size()) && !items[si + 1].newline &&
            !items[si + 1].seg.text.empty()) {
            const char32_t next = items[si + 1].seg.text.front();
            const bool inThaiWord = isThaiChar(t.back()) && (isThaiChar(next) || isMark(next)) &&
                                    !thaiBreak.empty() && !thaiBreak.back();
            if (inThaiWord || (t.back() != ' ' && isMark(next))) words.back().glue = true;
        }
    }
    return words;
}

// The width includes a trailing space, and spaceWidth is the part that vanishes at a line end. It
// is the difference of two measurements, so any effect the space has on the shaping is counted.
void measureWords(std::vector<Word>& words, const std::vector<Item>& items, const Measure& measure) {
    for (Word& w : words) {
        if (w.newline) continue;
        const Segment& s = items[w.seg].seg;
        std::u32string_view t(s.text.data() + w.begin, w.end - w.begin);
        w.width = measure(s, t);
        if (!t.empty() && t.back() == ' ') w.spaceWidth = w.width - measure(s, t.substr(0, t.size() - 1));
    }
}

// ---- lines

namespace {

// A line's width: the space at its outer end (right end in display order) takes no room.
float lineWidth(const std::vector<Word>& ws) {
    float w = 0;
    for (const auto& x : ws) w += x.width;
    if (!ws.empty()) w -= ws.back().spaceWidth;
    return w;
}

// Whether `w` still fits on `line`, taken at its end in fill order (the front for rtl).
bool fits(const std::vector<Word>& line, const Word& w, bool rtl, float maxW) {
    // A trailing space may hang over the edge, and half a unit of slack absorbs rounding: with a
    // limit of 100, a word of 100.4 still fits.
    if (line.empty()) return w.width - w.spaceWidth <= maxW + 0.5f;
    std::vector<Word> probe = line;
    if (rtl)
        probe.insert(probe.begin(), w);
    else
        probe.push_back(w);
    // In fill order for right-to-left text the outer end is the first word taken.
    float width = 0;
    for (const auto& x : probe) width += x.width;
    width -= rtl ? line.front().spaceWidth : w.spaceWidth;
    return width <= maxW + 0.5f;
}

// Pieces of a word that is wider than the line (never cut before a combining mark).
std::vector<Word> cutWord(const Word& w, const Segment& s, float maxW, const Measure& measure) {
    // Takes as many characters per piece as fit, measuring the whole piece again each time because
    // shaped widths do not simply add up. With characters 10 wide and a limit of 25, five
    // characters give pieces of 2, 2 and 1.
    std::vector<Word> pieces;
    std::size_t b = w.begin;
    while (b < w.end) {
        // At least one character with its marks is taken even if it is too wide, which guarantees
        // that the loop advances.
        std::size_t e = b + 1;
        while (e < w.end && isMark(s.text[e])) ++e;
        while (e < w.end) {
            std::size_t n = e + 1;
            while (n < w.end && isMark(s.text[n])) ++n;
            if (measure(s, std::u32string_view(s.text.data() + b, n - b)) > maxW) break;
            e = n;
        }
        Word piece{w.seg, b, e};
        piece.width = measure(s, std::u32string_view(s.text.data() + b, e - b));
        if (e == w.end) piece.spaceWidth = w.spaceWidth;
        pieces.push_back(piece);
        b = e;
    }
    return pieces;
}

// A single Arabic or Hebrew word makes the whole paragraph right-to-left, even if the rest is
// Latin.
bool paragraphIsRtl(const std::vector<Word>& ws, const std::vector<Item>& items) {
    for (const Word& w : ws) {
        const Segment& s = items[w.seg].seg;
        if (s.script == Script::Arabic || s.script == Script::Hebrew) return true;
    }
    return false;
}

// Fills lines greedily. Right-to-left text arrives in visual order, so its reading starts at the
// last word: the words are taken from the back and inserted at the front of the line. With "C B A"
// and room for two words, the first line is "B A" and the second "C".
void fillParagraph(std::vector<Word> ws, int run, const std::vector<Item>& items, float maxW,
                   const Measure& measure, std::vector<Line>& lines) {
    const bool rtl = maxW > 0 && paragraphIsRtl(ws, items);
    // Starting with one line means a paragraph without words still yields an empty line, which is
    // how blank lines keep their place.
    std::vector<Line> out(1);
    out.back().firstRun = run;
    if (rtl) std::reverse(ws.begin(), ws.end());
    auto place = [&](const Word& w) {
        if (maxW <= 0 || fits(out.back().words, w, rtl, maxW)) {
            if (rtl)
                out.back().words.insert(out.back().words.begin(), w);
            else
                out.back().words.push_back(w);
            return;
        }
        if (!out.back().words.empty()) {
            out.emplace_back();
            out.back().firstRun = items[w.seg].seg.run;
        }
        // The line is empty by now in either case, so appending is right for both directions.
        if (fits(out.back().words, w, rtl, maxW)) {
            out.back().words.push_back(w);
            return;
        }
        // Each piece gets a line of its own, and the last line stays open for the words that
        // follow.
        auto pieces = cutWord(w, items[w.seg].seg, maxW, measure);
        if (rtl) std::reverse(pieces.begin(), pieces.end());
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (k > 0) {
                out.emplace_back();
                out.back().firstRun = items[w.seg].seg.run;
            }
            // A lone character wider than the line comes back as one piece and does not count as
            // cut.
            pieces[k].cut = pieces.size() > 1;
            out.back().words.push_back(pieces[k]);
        }
    };
    for (std::size_t i = 0; i < ws.size();) {
        // Glued words move as one unless even an empty line cannot hold them.
        std::size_t j = i + 1;
        if (!rtl && maxW > 0)
            while (j < ws.size() && ws[j - 1].glue) ++j;
        if (j - i > 1) {
            Word chain = ws[i];
            chain.width = 0;
            for (std::size_t k = i; k < j; ++k) chain.width += ws[k].width;
            chain.spaceWidth = ws[j - 1].spaceWidth;
            // A new line is opened only if the chain fits there whole. With a limit of 100 and 80
            // already used, a chain of 40 moves down together, while one of 130 is placed word by
            // word, starting in the space left.
            if (!fits(out.back().words, chain, false, maxW) && !out.back().words.empty() &&
                fits({}, chain, false, maxW)) {
                out.emplace_back();
                out.back().firstRun = items[chain.seg].seg.run;
            }
            if (fits(out.back().words, chain, false, maxW)) {
                for (std::size_t k = i; k < j; ++k) out.back().words.push_back(ws[k]);
                i = j;
                continue;
            }
        }
        for (std::size_t k = i; k < j; ++k) place(ws[k]);
        i = j;
    }
    for (Line& l : out) {
        // Taken again from the leftmost word, since right-to-left filling changes which word is in
        // front.
        if (!l.words.empty()) l.firstRun = items[l.words.front().seg].seg.run;
        l.width = lineWidth(l.words);
        lines.push_back(std::move(l));
    }
}

}  // namespace

// Wraps each paragraph by itself; a newline word ends one. The last paragraph is flushed even when
// empty, so "a\n" gives two lines and an empty word list gives one.
std::vector<Line> fillLines(const std::vector<Word>& words, const std::vector<Item>& items, float maxW,
                            const Measure& measure) {
    std::vector<Line> lines;
    std::vector<Word> para;
    int run = 0;
    for (const Word& w : words) {
        if (w.newline) {
            fillParagraph(std::move(para), run, items, maxW, measure, lines);
            para.clear();
            // A blank line has no words to name its run, so it takes the run of the newline before
            // it.
            run = items[w.seg].seg.run;
            continue;
        }
        if (para.empty()) run = items[w.seg].seg.run;
        para.push_back(w);
    }
    fillParagraph(std::move(para), run, items, maxW, measure, lines);
    return lines;
}

// ---- placement

PlacedLine mergeLine(const Line& line, const std::vector<Item>& items) {
    PlacedLine pl;
    for (const Word& w : line.words) {
        const Segment& s = items[w.seg].seg;
        // Segments are compared by address, so neighbouring words of one segment become a single
        // string again, while equal-looking segments stay apart.
        if (!pl.segs.empty() && pl.segs.back().seg == &s)
            pl.segs.back().text.append(s.text, w.begin, w.end - w.begin);
        else
            pl.segs.push_back(PlacedSeg{&s, s.text.substr(w.begin, w.end - w.begin), 0, 0});
    }
    // Trailing spaces of the line take no room.
    if (!pl.segs.empty()) {
        auto& t = pl.segs.back().text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
    }
    return pl;
}

// Expects each line's width, ascent and descent to be filled in. Box sizes are multiplied by scale
// to match them, and y counts from the top of the text, with the vertical alignment kept
// separately in top.
Frame arrangeLines(std::vector<PlacedLine>& lines, const TextParams& params, float scale, bool empty) {
    Frame f;
    // A trailing empty line stays: "a\n" is two lines, as in every text field.
    float y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        PlacedLine& pl = lines[i];
        const float h = (pl.ascent + pl.descent);
        pl.y = y;
        // Spacing applies between lines but not after the last: two lines of height 40 at spacing
        // 1.5 sit at 0 and 60, and the content is 100 high.
        y += h * (i + 1 < lines.size() ? params.lineSpacing : 1.f);
        f.contentW = std::max(f.contentW, pl.width);
    }
    f.contentH = y;
    if (empty || (lines.size() == 1 && lines[0].segs.empty())) f.contentH = 0;

    f.boxW = params.width > 0 ? params.width * scale : f.contentW;
    f.boxH = params.height > 0 ? params.height * scale : f.contentH;
    // Text taller than its box gets a negative top: 140 in a box of 100 starts at -20 when centred
    // and at -40 when aligned to the bottom.
    if (params.vAlign == VAlign::Middle) f.top = (f.boxH - f.contentH) / 2;
    if (params.vAlign == VAlign::Bottom) f.top = f.boxH - f.contentH;
    for (PlacedLine& pl : lines) {
        if (params.hAlign == HAlign::Center) pl.x = (f.boxW - pl.width) / 2;
        if (params.hAlign == HAlign::Right) pl.x = f.boxW - pl.width;
        pl.x = std::round(pl.x);
        f.minX = std::min(f.minX, pl.x);
        f.maxX = std::max(f.maxX, pl.x + pl.width);
    }
    f.top = std::round(f.top);
    return f;
}

// Extends the previous box when the same run continues on the same line, so boxes must be added
// from left to right. A box from 10 to 30 followed by one from 30 to 45 becomes one box of width
// 35; the height and link of the first are kept.
void addRunBox(std::vector<RunBox>& boxes, int run, int link, const gfx::Rect& rect) {
    if (!boxes.empty() && boxes.back().run == run && std::fabs(boxes.back().rect.y - rect.y) < 1e-3f &&
        std::fabs(boxes.back().rect.right() - rect.x) < 1.f) {
        boxes.back().rect.w = rect.right() - boxes.back().rect.x;
    } else {
        boxes.push_back(RunBox{run, link, rect});
    }
}

}  // namespace eng::text::layout
