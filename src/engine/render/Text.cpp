#include "engine/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/render/Utf8.h"

namespace eng::text {

namespace {

std::u32string decode(std::string_view s) { return utf8::decode(s); }
constexpr auto encode = utf8::append;

enum class Script { Common, Latin, Thai, Arabic, Hebrew, Han, Hangul, Kana };

const char* scriptCode(Script s) {
    switch (s) {
        case Script::Thai: return "Thai";
        case Script::Arabic: return "Arab";
        case Script::Hebrew: return "Hebr";
        case Script::Han: return "Hani";
        case Script::Hangul: return "Hang";
        case Script::Kana: return "Kana";
        default: return "Latn";
    }
}

Script scriptOf(char32_t c) {
    if (c < 0x80) return std::isalpha(static_cast<int>(c)) ? Script::Latin : Script::Common;
    if (c >= 0x0E00 && c <= 0x0E7F) return Script::Thai;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE))
        return Script::Arabic;
    if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return Script::Hebrew;
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) return Script::Kana;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
        return Script::Hangul;
    if ((c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF))
        return Script::Han;
    if (c >= 0x2000 && c <= 0x2BFF) return Script::Common;  // punctuation, symbols, arrows
    return Script::Latin;                                   // Latin extended, Vietnamese, Cyrillic, Greek
}

// Characters that draw nothing of their own: never "missing", never a reason to change font.
bool isInvisible(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x2060 && c <= 0x2064);
}

// Combining marks a line must not be broken before (Thai vowels/tones, generic combining marks).
bool isMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}

// Word starts inside a run of Thai text (true at index i: a line may break before i), from the
// system's Thai dictionary. Without it only spaces break Thai lines.
std::vector<bool> thaiBreaks(const std::u32string& text) {
    struct Breaker {
        ThBrk* brk = th_brk_new(nullptr);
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

// A character lines may break after on its own (ideographs and kana).
bool breaksAnywhere(Script s) { return s == Script::Han || s == Script::Kana; }

// Preferred font files per script, best first; bold variants beside them. Files that are not
// installed are skipped; a regular-only font gets synthetic bold.
struct FontChoice {
    const char* regular;
    const char* bold;
};

const std::vector<FontChoice>& chainFor(Script s) {
    static const std::vector<FontChoice> latin = {{"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"},
                                                  {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}};
    static const std::vector<FontChoice> thai = {{"NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf"},
                                                 {"Loma.ttf", "Loma-Bold.ttf"},
                                                 {"Garuda.ttf", "Garuda-Bold.ttf"}};
    static const std::vector<FontChoice> arabic = {{"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"},
                                                   {"NotoNaskhArabic-Regular.ttf", "NotoNaskhArabic-Bold.ttf"},
                                                   {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}};
    static const std::vector<FontChoice> hebrew = {{"NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Bold.ttf"},
                                                   {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}};
    static const std::vector<FontChoice> cjk = {{"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"},
                                                {"DroidSansFallbackFull.ttf", nullptr},
                                                {"DroidSansFallback.ttf", nullptr}};
    switch (s) {
        case Script::Thai: return thai;
        case Script::Arabic: return arabic;
        case Script::Hebrew: return hebrew;
        case Script::Han:
        case Script::Hangul:
        case Script::Kana: return cjk;
        default: return latin;
    }
}

struct FontFace {
    std::string file;  // file name
    std::string path;
    bool syntheticBold = false;
    TTF_Font* probe = nullptr;  // opened once for glyph coverage checks
};

struct Segment {
    int run = 0;
    const FontFace* face = nullptr;
    Script script = Script::Latin;
    std::u32string text;
    int missing = 0;
};

// Straight-alpha "over" of an ARGB8888 glyph surface onto the RGBA32 block at (dx, dy).
void compose(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, float alpha) {
    SDL_Surface* s = src;
    if (src->format->format != SDL_PIXELFORMAT_RGBA32) s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    for (int y = 0; y < s->h; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        const auto* sp = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        auto* dp = static_cast<std::uint8_t*>(dst->pixels) + ty * dst->pitch;
        for (int x = 0; x < s->w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            const std::uint8_t* a = sp + x * 4;
            const float sa = a[3] / 255.f * alpha;
            if (sa <= 0) continue;
            std::uint8_t* b = dp + tx * 4;
            const float da = b[3] / 255.f;
            const float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k)
                b[k] = static_cast<std::uint8_t>(std::lround((a[k] * sa + b[k] * da * (1 - sa)) / oa));
            b[3] = static_cast<std::uint8_t>(std::lround(oa * 255.f));
        }
    }
    if (s != src) SDL_FreeSurface(s);
}

}  // namespace

struct TextEngine::Impl {
    bool ttfReady = false;
    bool searched = false;
    std::vector<std::string> extraDirs;
    std::unordered_map<std::string, std::string> files;  // file name -> path
    std::map<std::pair<std::string, bool>, std::unique_ptr<FontFace>> faces;  // (file, synthetic bold)
    std::map<std::tuple<const FontFace*, int>, TTF_Font*> sized;
    bool warnedNoFont = false;

    // Content cache, least recently used first.
    std::list<std::pair<std::string, TextBlockPtr>> lru;
    std::unordered_map<std::string, decltype(lru)::iterator> index;
    std::size_t capacity = 512;
    std::uint64_t computed = 0;
    std::uint64_t nextId = 1;

    ~Impl() {
        lru.clear();
        index.clear();
        for (auto& [k, f] : sized) TTF_CloseFont(f);
        for (auto& [k, f] : faces)
            if (f && f->probe) TTF_CloseFont(f->probe);
        if (ttfReady) TTF_Quit();
    }

    bool init() {
        if (!ttfReady) {
            if (TTF_Init() != 0) {
                Log::errorf("Text: cannot start the font rasterizer: {}", TTF_GetError());
                return false;
            }
            ttfReady = true;
        }
        if (!searched) search();
        return true;
    }

    void search() {
        searched = true;
        std::vector<std::string> dirs = extraDirs;
        if (const char* env = std::getenv("ONEPATH_FONT_DIR")) dirs.emplace_back(env);
        if (const char* home = std::getenv("HOME")) dirs.push_back(std::string(home) + "/.local/share/fonts");
        dirs.emplace_back("/usr/local/share/fonts");
        dirs.emplace_back("/usr/share/fonts");
        for (const auto& d : dirs) {
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(d, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                if (!it->is_regular_file(ec)) continue;
                const std::string name = it->path().filename().string();
                files.emplace(name, it->path().string());  // first folder wins
            }
        }
    }

    const FontFace* face(const char* file, bool synthBold) {
        if (!file) return nullptr;
        auto key = std::make_pair(std::string(file), synthBold);
        if (auto it = faces.find(key); it != faces.end()) return it->second.get();
        auto f = files.find(file);
        std::unique_ptr<FontFace> ff;
        if (f != files.end()) {
            TTF_Font* probe = TTF_OpenFont(f->second.c_str(), 16);
            if (probe) {
                ff = std::make_unique<FontFace>();
                ff->file = file;
                ff->path = f->second;
                ff->syntheticBold = synthBold;
                ff->probe = probe;
            }
        }
        const FontFace* out = ff.get();
        faces.emplace(key, std::move(ff));
        return out;
    }

    // Faces to try for a script, best first.
    std::vector<const FontFace*> candidates(Script s, bool bold) {
        std::vector<const FontFace*> out;
        for (const auto& c : chainFor(s)) {
            const FontFace* f = bold ? (c.bold ? face(c.bold, false) : face(c.regular, true)) : face(c.regular, false);
            if (!f && bold) f = face(c.regular, true);
            if (f) out.push_back(f);
        }
        return out;
    }

    const FontFace* pick(char32_t c, Script s, bool bold, const FontFace* current) {
        if (current && TTF_GlyphIsProvided32(current->probe, c)) return current;
        for (const FontFace* f : candidates(s, bold))
            if (TTF_GlyphIsProvided32(f->probe, c)) return f;
        for (Script other : {Script::Latin, Script::Arabic, Script::Hebrew, Script::Thai, Script::Han})
            if (other != s)
                for (const FontFace* f : candidates(other, bold))
                    if (TTF_GlyphIsProvided32(f->probe, c)) return f;
        return nullptr;
    }

    TTF_Font* sizedFont(const FontFace* f, int px, Script script) {
        auto key = std::make_tuple(f, px);
        TTF_Font* font = nullptr;
        if (auto it = sized.find(key); it != sized.end()) {
            font = it->second;
        } else {
            font = TTF_OpenFont(f->path.c_str(), px);
            if (!font) return nullptr;
            if (f->syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            sized.emplace(key, font);
        }
        // Texts arrive in visual order (right-to-left texts were reordered before), so every
        // piece is shaped left to right; the script still selects the font's shaping rules.
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font, scriptCode(script));
        return font;
    }

    TextBlockPtr compute(std::span<const TextRun> runs, const TextParams& params);
};

TextBlock::~TextBlock() {
    if (surface_) SDL_FreeSurface(surface_);
}
int TextBlock::pixelWidth() const { return surface_ ? surface_->w : 0; }
int TextBlock::pixelHeight() const { return surface_ ? surface_->h : 0; }

int TextBlock::linkAt(gfx::Vec2 p) const {
    for (const auto& b : boxes)
        if (b.link >= 0 && b.rect.contains(p)) return b.link;
    return -1;
}

bool TextBlock::complete() const {
    return std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.missing == 0 && !p.font.empty(); });
}

TextEngine& TextEngine::instance() {
    static TextEngine e;
    return e;
}
TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

namespace {

std::string cacheKey(std::span<const TextRun> runs, const TextParams& p) {
    std::string k;
    k.reserve(64);
    auto add = [&k](const void* d, std::size_t n) { k.append(static_cast<const char*>(d), n); };
    const float pf[] = {p.width, p.height, p.lineSpacing, p.scale};
    add(pf, sizeof pf);
    const int pi[] = {static_cast<int>(p.hAlign), static_cast<int>(p.vAlign), p.wrap ? 1 : 0};
    add(pi, sizeof pi);
    for (const auto& r : runs) {
        const float rf[] = {r.size, r.color.r, r.color.g, r.color.b, r.color.a};
        add(rf, sizeof rf);
        const int ri[] = {r.bold ? 1 : 0, r.italic ? 1 : 0, r.link, static_cast<int>(r.text.size())};
        add(ri, sizeof ri);
        k += r.text;
    }
    return k;
}

}  // namespace

TextBlockPtr TextEngine::layout(std::span<const TextRun> runs, const TextParams& params) {
    Impl& m = *impl_;
    std::string key = cacheKey(runs, params);
    if (auto it = m.index.find(key); it != m.index.end()) {
        m.lru.splice(m.lru.end(), m.lru, it->second);
        return it->second->second;
    }
    TextBlockPtr block = m.compute(runs, params);
    ++m.computed;
    m.lru.emplace_back(key, block);
    m.index[std::move(key)] = std::prev(m.lru.end());
    while (m.lru.size() > m.capacity) {
        m.index.erase(m.lru.front().first);
        m.lru.pop_front();
    }
    return block;
}

TextBlockPtr TextEngine::layout(std::string_view text, float size, gfx::Color color, const TextParams& params,
                                bool bold) {
    TextRun r{std::string(text), size, color, bold, false, -1};
    return layout(std::span<const TextRun>(&r, 1), params);
}

gfx::Vec2 TextEngine::measure(std::span<const TextRun> runs, const TextParams& params) {
    return layout(runs, params)->contentSize;
}

std::string TextEngine::fontFor(char32_t ch, bool bold) {
    if (!impl_->init()) return {};
    const FontFace* f = impl_->pick(ch, scriptOf(ch), bold, nullptr);
    return f ? f->file : std::string();
}

bool TextEngine::available() {
    if (!impl_->init()) return false;
    return !impl_->candidates(Script::Latin, false).empty();
}

std::size_t TextEngine::cacheSize() const { return impl_->lru.size(); }
void TextEngine::setCacheCapacity(std::size_t blocks) {
    impl_->capacity = std::max<std::size_t>(1, blocks);
    while (impl_->lru.size() > impl_->capacity) {
        impl_->index.erase(impl_->lru.front().first);
        impl_->lru.pop_front();
    }
}
void TextEngine::clearCache() {
    impl_->lru.clear();
    impl_->index.clear();
}
std::uint64_t TextEngine::layoutsComputed() const { return impl_->computed; }
void TextEngine::addFontDirectory(const std::string& dir) {
    impl_->extraDirs.push_back(dir);
    impl_->searched = false;
    impl_->files.clear();
}

TextBlockPtr TextEngine::Impl::compute(std::span<const TextRun> runs, const TextParams& params) {
    std::shared_ptr<TextBlock> block(new TextBlock);
    block->id_ = nextId++;
    const float scale = params.scale > 0 ? params.scale : 1.f;
    block->scale = scale;
    if (!init()) return block;
    if (candidates(Script::Latin, false).empty()) {
        if (!warnedNoFont) {
            Log::error("Text: no font found (install fonts-dejavu-core or fonts-noto-core); texts stay empty");
            warnedNoFont = true;
        }
        return block;
    }

    // 1. Characters -> segments of one run, one font and one script; '\n' is its own segment.
    struct Item {
        Segment seg;
        bool newline = false;
    };
    std::vector<Item> items;
    for (int ri = 0; ri < static_cast<int>(runs.size()); ++ri) {
        const TextRun& run = runs[ri];
        const std::u32string cps = decode(run.text);
        // Common characters (spaces, digits, punctuation) take the script around them.
        std::vector<Script> scripts(cps.size());
        Script last = Script::Common;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            scripts[i] = scriptOf(cps[i]);
            if (scripts[i] != Script::Common) last = scripts[i];
            else scripts[i] = last;
        }
        Script next = Script::Latin;
        for (std::size_t i = cps.size(); i-- > 0;) {
            if (scripts[i] == Script::Common) scripts[i] = next;
            else next = scripts[i];
        }
        const FontFace* cur = nullptr;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            const char32_t c = cps[i];
            if (c == '\n') {
                Item it;
                it.newline = true;
                it.seg.run = ri;
                items.push_back(std::move(it));
                continue;
            }
            if (c == '\r') continue;
            const Script s = scripts[i];
            const FontFace* f = nullptr;
            bool missing = false;
            if (isInvisible(c) || isMark(c)) {
                f = cur ? cur : candidates(s, run.bold).empty() ? nullptr : candidates(s, run.bold).front();
            } else {
                f = pick(c, s, run.bold, cur && scriptOf(c) != Script::Common ? nullptr : cur);
                // Stay with the current font inside a script when it has the glyph.
                if (cur && f != cur && TTF_GlyphIsProvided32(cur->probe, c) &&
                    (items.empty() ? false : items.back().seg.script == s))
                    f = cur;
                if (!f) {
                    missing = true;
                    f = cur ? cur : candidates(Script::Latin, run.bold).front();
                }
            }
            if (!f) f = candidates(Script::Latin, run.bold).front();
            if (items.empty() || items.back().newline || items.back().seg.run != ri || items.back().seg.face != f ||
                items.back().seg.script != s) {
                Item it;
                it.seg.run = ri;
                it.seg.face = f;
                it.seg.script = s;
                items.push_back(std::move(it));
            }
            items.back().seg.text.push_back(c == '\t' ? U' ' : c);
            if (missing) ++items.back().seg.missing;
            cur = f;
        }
    }

    // 2. Words: break opportunities after spaces, around ideographs, and at segment ends.
    struct Word {
        int seg;  // index into items
        std::size_t begin, end;
        float width = 0;       // pixels, including a trailing space
        float spaceWidth = 0;  // width of the trailing space (dropped at line end)
        bool newline = false;
    };
    std::vector<Word> words;
    auto measure = [&](const Segment& s, std::u32string_view t, int px) -> float {
        if (t.empty()) return 0;
        TTF_Font* f = sizedFont(s.face, px, s.script);
        if (!f) return 0;
        std::string u;
        for (char32_t c : t) encode(c, u);
        int w = 0, h = 0;
        TTF_SizeUTF8(f, u.c_str(), &w, &h);
        return static_cast<float>(w);
    };
    auto pxOf = [&](int run) { return std::max(1, static_cast<int>(std::lround(runs[run].size * scale))); };
    for (int si = 0; si < static_cast<int>(items.size()); ++si) {
        const Item& it = items[si];
        if (it.newline) {
            Word w{si, 0, 0};
            w.newline = true;
            words.push_back(w);
            continue;
        }
        const std::u32string& t = it.seg.text;
        // Thai is written without spaces between words: ask the dictionary where words end.
        std::vector<bool> thaiBreak;
        if (it.seg.script == Script::Thai) thaiBreak = thaiBreaks(t);
        std::size_t b = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const bool space = t[i] == ' ';
            const bool ideo = breaksAnywhere(scriptOf(t[i])) && !(i + 1 < t.size() && isMark(t[i + 1]));
            const bool nextIdeo = i + 1 < t.size() && breaksAnywhere(scriptOf(t[i + 1]));
            const bool thai = i + 1 < thaiBreak.size() && thaiBreak[i + 1];
            if (space || ideo || nextIdeo || thai || i + 1 == t.size()) {
                // keep closing punctuation with the ideograph before it
                if (!space && i + 1 < t.size() && scriptOf(t[i + 1]) == Script::Han && t[i + 1] >= 0x3000 &&
                    t[i + 1] <= 0x303F)
                    continue;
                words.push_back(Word{si, b, i + 1});
                b = i + 1;
            }
        }
    }
    for (Word& w : words) {
        if (w.newline) continue;
        const Segment& s = items[w.seg].seg;
        const int px = pxOf(s.run);
        std::u32string_view t(s.text.data() + w.begin, w.end - w.begin);
        w.width = measure(s, t, px);
        if (!t.empty() && t.back() == ' ') w.spaceWidth = w.width - measure(s, t.substr(0, t.size() - 1), px);
    }

    // 3. Greedy line filling, paragraph by paragraph; a word wider than the line is cut
    //    between characters. Right-to-left paragraphs arrive in display order, so their
    //    logical start is at the right: they fill from their last word backwards, and the
    //    first line shown is the one holding the paragraph's rightmost words.
    const float maxW = (params.width > 0 && params.wrap) ? params.width * scale : 0;
    struct Line {
        std::vector<Word> words;
        float width = 0;
        int firstRun = 0;
    };
    // A line's width: the space at its outer end (right end in display order) takes no room.
    auto lineWidth = [](const std::vector<Word>& ws) {
        float w = 0;
        for (const auto& x : ws) w += x.width;
        if (!ws.empty()) w -= ws.back().spaceWidth;
        return w;
    };
    // Pieces of a word that is wider than the line (never cut before a combining mark).
    auto cutWord = [&](const Word& w) {
        std::vector<Word> pieces;
        const Segment& s = items[w.seg].seg;
        const int px = pxOf(s.run);
        std::size_t b = w.begin;
        while (b < w.end) {
            std::size_t e = b + 1;
            while (e < w.end && isMark(s.text[e])) ++e;
            while (e < w.end) {
                std::size_t n = e + 1;
                while (n < w.end && isMark(s.text[n])) ++n;
                if (measure(s, std::u32string_view(s.text.data() + b, n - b), px) > maxW) break;
                e = n;
            }
            Word piece{w.seg, b, e};
            piece.width = measure(s, std::u32string_view(s.text.data() + b, e - b), px);
            if (e == w.end) piece.spaceWidth = w.spaceWidth;
            pieces.push_back(piece);
            b = e;
        }
        return pieces;
    };
    auto paragraphIsRtl = [&](const std::vector<Word>& ws) {
        for (const Word& w : ws) {
            const Segment& s = items[w.seg].seg;
            if (s.script == Script::Arabic || s.script == Script::Hebrew) return true;
        }
        return false;
    };
    std::vector<Line> lines;
    auto fillParagraph = [&](std::vector<Word> ws, int run) {
        const bool rtl = maxW > 0 && paragraphIsRtl(ws);
        std::vector<Line> out(1);
        out.back().firstRun = run;
        if (rtl) std::reverse(ws.begin(), ws.end());
        auto fits = [&](const std::vector<Word>& line, const Word& w) {
            if (line.empty()) return w.width - w.spaceWidth <= maxW + 0.5f;
            std::vector<Word> probe = line;
            if (rtl) probe.insert(probe.begin(), w);
            else probe.push_back(w);
            // In fill order for right-to-left text the outer end is the first word taken.
            float width = 0;
            for (const auto& x : probe) width += x.width;
            width -= rtl ? line.front().spaceWidth : w.spaceWidth;
            return width <= maxW + 0.5f;
        };
        for (const Word& w : ws) {
            if (maxW <= 0 || fits(out.back().words, w)) {
                if (rtl) out.back().words.insert(out.back().words.begin(), w);
                else out.back().words.push_back(w);
                continue;
            }
            if (!out.back().words.empty()) {
                out.emplace_back();
                out.back().firstRun = items[w.seg].seg.run;
            }
            if (fits(out.back().words, w)) {
                out.back().words.push_back(w);
                continue;
            }
            auto pieces = cutWord(w);
            if (rtl) std::reverse(pieces.begin(), pieces.end());
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                if (k > 0) {
                    out.emplace_back();
                    out.back().firstRun = items[w.seg].seg.run;
                }
                out.back().words.push_back(pieces[k]);
            }
        }
        for (Line& l : out) {
            if (!l.words.empty()) l.firstRun = items[l.words.front().seg].seg.run;
            l.width = lineWidth(l.words);
            lines.push_back(std::move(l));
        }
    };
    {
        std::vector<Word> para;
        int run = 0;
        for (const Word& w : words) {
            if (w.newline) {
                fillParagraph(std::move(para), run);
                para.clear();
                run = items[w.seg].seg.run;
                continue;
            }
            if (para.empty()) run = items[w.seg].seg.run;
            para.push_back(w);
        }
        fillParagraph(std::move(para), run);
    }

    // 4. Line metrics and placement (pixels).
    struct PlacedSeg {
        const Segment* seg;
        std::u32string text;
        float x, width;
    };
    struct PlacedLine {
        std::vector<PlacedSeg> segs;
        float width = 0, ascent = 0, descent = 0, y = 0, x = 0;
    };
    std::vector<PlacedLine> placed;
    float contentW = 0, contentH = 0;
    for (const Line& l : lines) {
        PlacedLine pl;
        // Merge neighbouring words of one segment so each piece is shaped as a whole.
        for (const Word& w : l.words) {
            const Segment& s = items[w.seg].seg;
            if (!pl.segs.empty() && pl.segs.back().seg == &s) pl.segs.back().text.append(s.text, w.begin, w.end - w.begin);
            else pl.segs.push_back(PlacedSeg{&s, s.text.substr(w.begin, w.end - w.begin), 0, 0});
        }
        // Trailing spaces of the line take no room.
        if (!pl.segs.empty()) {
            auto& t = pl.segs.back().text;
            while (!t.empty() && t.back() == ' ') t.pop_back();
        }
        float x = 0;
        for (PlacedSeg& ps : pl.segs) {
            const int px = pxOf(ps.seg->run);
            ps.x = x;
            ps.width = measure(*ps.seg, ps.text, px);
            x += ps.width;
            TTF_Font* f = sizedFont(ps.seg->face, px, ps.seg->script);
            if (f) {
                pl.ascent = std::max(pl.ascent, static_cast<float>(TTF_FontAscent(f)));
                pl.descent = std::max(pl.descent, static_cast<float>(-TTF_FontDescent(f)));
            }
        }
        pl.width = x;
        if (pl.segs.empty()) {
            // An empty line is as tall as the run it belongs to would be.
            const FontFace* f0 = candidates(Script::Latin, false).front();
            if (!runs.empty()) {
                TTF_Font* f = sizedFont(f0, pxOf(std::clamp(l.firstRun, 0, int(runs.size()) - 1)), Script::Latin);
                if (f) {
                    pl.ascent = static_cast<float>(TTF_FontAscent(f));
                    pl.descent = static_cast<float>(-TTF_FontDescent(f));
                }
            }
        }
        placed.push_back(std::move(pl));
    }
    // Drop a trailing empty line unless the text really ends in a newline... it does if we
    // got here with one, so keep it: "a\n" is two lines, as in every text field.
    float y = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        PlacedLine& pl = placed[i];
        const float h = (pl.ascent + pl.descent);
        pl.y = y;
        y += h * (i + 1 < placed.size() ? params.lineSpacing : 1.f);
        contentW = std::max(contentW, pl.width);
    }
    contentH = y;
    if (runs.empty() || (placed.size() == 1 && placed[0].segs.empty())) contentH = 0;

    const float boxW = params.width > 0 ? params.width * scale : contentW;
    const float boxH = params.height > 0 ? params.height * scale : contentH;
    float top = 0;
    if (params.vAlign == VAlign::Middle) top = (boxH - contentH) / 2;
    if (params.vAlign == VAlign::Bottom) top = boxH - contentH;
    float minX = 1e9f, maxX = -1e9f;
    for (PlacedLine& pl : placed) {
        if (params.hAlign == HAlign::Center) pl.x = (boxW - pl.width) / 2;
        if (params.hAlign == HAlign::Right) pl.x = boxW - pl.width;
        pl.x = std::round(pl.x);
        minX = std::min(minX, pl.x);
        maxX = std::max(maxX, pl.x + pl.width);
    }
    top = std::round(top);
    block->contentSize = {contentW / scale, contentH / scale};
    block->boxSize = {boxW / scale, boxH / scale};
    block->lineCount = static_cast<int>(placed.size());
    if (contentW <= 0 || contentH <= 0) {
        block->bounds = {minX < maxX ? minX / scale : 0, top / scale, 0, 0};
        return block;
    }

    // 5. Rasterize: each piece in its run's colour (alpha applied while composing).
    const int sw = static_cast<int>(std::ceil(maxX - minX)) + 2, sh = static_cast<int>(std::ceil(contentH)) + 1;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return block;
    SDL_FillRect(out, nullptr, 0);
    block->bounds = {(minX - 1) / scale, top / scale, sw / scale, sh / scale};
    for (const PlacedLine& pl : placed) {
        const float baseline = pl.y + pl.ascent;
        for (const PlacedSeg& ps : pl.segs) {
            const Segment& s = *ps.seg;
            const TextRun& run = runs[s.run];
            const int px = pxOf(s.run);
            TTF_Font* f = sizedFont(s.face, px, s.script);
            const float x = pl.x - minX + ps.x;
            const gfx::Rect rect{(minX + x) / scale, (top + pl.y) / scale, ps.width / scale,
                                 (pl.ascent + pl.descent) / scale};
            std::string u;
            for (char32_t c : ps.text) encode(c, u);
            block->pieces.push_back(Piece{s.run, u, s.face->file, scriptCode(s.script), s.missing, rect});
            if (!block->boxes.empty() && block->boxes.back().run == s.run &&
                std::fabs(block->boxes.back().rect.y - rect.y) < 1e-3f &&
                std::fabs(block->boxes.back().rect.right() - rect.x) < 1.f) {
                block->boxes.back().rect.w = rect.right() - block->boxes.back().rect.x;
            } else {
                block->boxes.push_back(RunBox{s.run, run.link, rect});
            }
            if (!f || u.empty()) continue;
            const int style = TTF_GetFontStyle(f);
            const int want = (s.face->syntheticBold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0);
            if (style != want) TTF_SetFontStyle(f, want);
            auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
            SDL_Surface* g = TTF_RenderUTF8_Blended(f, u.c_str(), SDL_Color{b(run.color.r), b(run.color.g), b(run.color.b), 255});
            if (style != want) TTF_SetFontStyle(f, style);
            if (!g) continue;
            compose(out, g, static_cast<int>(std::lround(x)) + 1,
                    static_cast<int>(std::lround(baseline - TTF_FontAscent(f))), std::clamp(run.color.a, 0.f, 1.f));
            SDL_FreeSurface(g);
        }
    }
    block->surface_ = out;
    return block;
}

}  // namespace eng::text
