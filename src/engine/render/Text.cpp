#include "engine/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Utf8.h"
#include "engine/resources/AssetFiles.h"

namespace eng::text {

namespace layout {

struct FontFace {
    std::string file;  // file name
    std::string path;
    bool syntheticBold = false;
    TTF_Font* probe = nullptr;  // opened once for glyph coverage checks
};

}  // namespace layout

using namespace layout;

namespace {

constexpr auto encode = utf8::append;

// Preferred font files per script (assets/StreamingAssets/Fonts), best first; bold variants
// beside them. Files that are not found are skipped; a regular-only font gets synthetic bold.
struct FontChoice {
    const char* regular;
    const char* bold;
};

const std::vector<FontChoice>& chainFor(Script s) {
    // Noto Sans covers Latin with Vietnamese and Cyrillic; CJK (developer screens only) is one
    // regular-only fallback font, since a full CJK family would outweigh the rest of the game.
    static const std::vector<FontChoice> latin = {{"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}};
    static const std::vector<FontChoice> thai = {{"NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf"}};
    static const std::vector<FontChoice> arabic = {{"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"}};
    static const std::vector<FontChoice> hebrew = {{"NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Bold.ttf"}};
    static const std::vector<FontChoice> cjk = {{"DroidSansFallbackFull.ttf", nullptr}};
    switch (s) {
        case Script::Thai:
            return thai;
        case Script::Arabic:
            return arabic;
        case Script::Hebrew:
            return hebrew;
        case Script::Han:
        case Script::Hangul:
        case Script::Kana:
            return cjk;
        default:
            return latin;
    }
}

// A run's font size in output pixels.
int pixelSize(const TextRun& run, float scale) {
    return std::max(1, static_cast<int>(std::lround(run.size * scale)));
}

// Straight-alpha "over" of an ARGB8888 glyph surface onto the RGBA32 block at (dx, dy).
void compose(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, float alpha) {
    SDL_Surface* s = src;
    if (src->format->format != SDL_PIXELFORMAT_RGBA32)
        s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    for (int y = 0; y < s->h; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        const auto* sp =
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        auto* dp = static_cast<std::uint8_t*>(dst->pixels) + static_cast<std::ptrdiff_t>(ty) * dst->pitch;
        for (int x = 0; x < s->w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            const std::uint8_t* a = sp + static_cast<std::ptrdiff_t>(x) * 4;
            const float sa = a[3] / 255.f * alpha;
            if (sa <= 0) continue;
            std::uint8_t* b = dp + static_cast<std::ptrdiff_t>(tx) * 4;
            const float da = b[3] / 255.f;
            const float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k)
                b[k] = static_cast<std::uint8_t>(std::lround((a[k] * sa + b[k] * da * (1 - sa)) / oa));
            b[3] = static_cast<std::uint8_t>(std::lround(oa * 255.f));
        }
    }
    if (s != src) SDL_FreeSurface(s);
}

// What a cached block costs: its pixels, plus a little for the layout and the key.
std::size_t blockBytes(const TextBlock& b) {
    const SDL_Surface* s = b.surface();
    return 256 + (s ? static_cast<std::size_t>(s->pitch) * s->h : 0);
}

}  // namespace

struct TextEngine::Impl {
    bool ttfReady = false;
    bool searched = false;
    std::vector<std::string> extraDirs;
    std::unordered_map<std::string, std::string> files;                       // file name -> path
    std::map<std::pair<std::string, bool>, std::unique_ptr<FontFace>> faces;  // (file, synthetic bold)
    // Open fonts by (face, pixel size), each with when it was last asked for. Every open size
    // holds its own FreeType face, shaping tables and glyph cache, and best-fit labels ask for
    // many sizes once, so only the most recent few stay open (see closeIdleFonts).
    struct SizedFont {
        TTF_Font* font = nullptr;
        std::uint64_t used = 0;
    };
    std::map<std::tuple<const FontFace*, int>, SizedFont> sized;
    std::uint64_t fontUses = 0;
    static constexpr std::size_t kOpenSizes = 6;
    bool warnedNoFont = false;

    // Content cache, least recently used first.
    std::list<std::pair<std::string, TextBlockPtr>> lru;
    std::unordered_map<std::string, decltype(lru)::iterator> index;
    std::size_t budget = kDefaultCacheBudget;  // bytes of pixels kept beyond what labels hold
    std::size_t bytes = 0;
    std::uint64_t computed = 0;
    std::uint64_t nextId = 1;

    // Oldest first until the cache fits its budget; the newest block always stays.
    void trim() {
        while (bytes > budget && lru.size() > 1) {
            bytes -= blockBytes(*lru.front().second);
            index.erase(lru.front().first);
            lru.pop_front();
        }
    }

    ~Impl() {
        lru.clear();
        index.clear();
        for (auto& [k, f] : sized) TTF_CloseFont(f.font);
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

    // The fonts ship with the assets, so every machine draws the same; extra folders (tests,
    // ONEPATH_FONT_DIR) come first.
    void search() {
        searched = true;
        std::vector<std::filesystem::path> dirs(extraDirs.begin(), extraDirs.end());
        if (const char* env = std::getenv("ONEPATH_FONT_DIR")) dirs.emplace_back(env);
        dirs.push_back(fontsFolder());
        for (const auto& d : dirs)
            for (const std::string& name : assets::list(d))
                files.emplace(name, (d / name).string());  // first folder wins
    }

    static std::filesystem::path fontsFolder() { return Application::streamingAssetsPath() / "Fonts"; }

    static TTF_Font* openFont(const std::string& path, int px) {
        SDL_RWops* rw = assets::open(path);
        return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    }

    const FontFace* face(const char* file, bool synthBold) {
        if (!file) return nullptr;
        auto key = std::make_pair(std::string(file), synthBold);
        if (auto it = faces.find(key); it != faces.end()) return it->second.get();
        auto f = files.find(file);
        std::unique_ptr<FontFace> ff;
        if (f != files.end()) {
            TTF_Font* probe = openFont(f->second, 16);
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
            const FontFace* f =
                bold ? (c.bold ? face(c.bold, false) : face(c.regular, true)) : face(c.regular, false);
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
            font = it->second.font;
            it->second.used = ++fontUses;
        } else {
            font = openFont(f->path, px);
            if (!font) return nullptr;
            if (f->syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            sized.emplace(key, SizedFont{font, ++fontUses});
        }
        // Texts arrive in visual order (right-to-left texts were reordered before), so every
        // piece is shaped left to right; the script still selects the font's shaping rules.
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font, scriptCode(script));
        return font;
    }

    // Closes the least recently asked sizes beyond kOpenSizes. Called before a layout starts,
    // as no font pointer is held between layouts.
    void closeIdleFonts() {
        while (sized.size() > kOpenSizes) {
            auto oldest = sized.begin();
            for (auto it = sized.begin(); it != sized.end(); ++it)
                if (it->second.used < oldest->second.used) oldest = it;
            TTF_CloseFont(oldest->second.font);
            sized.erase(oldest);
        }
    }

    // Layout phases, in the order compute runs them.
    TextBlockPtr compute(std::span<const TextRun> runs, const TextParams& params, bool raster = true);
    bool ready();
    void itemizeRun(const TextRun& run, int ri, std::vector<Item>& items);
    float measureText(const Segment& s, std::u32string_view t, int px);
    void measureLine(PlacedLine& pl, int firstRun, std::span<const TextRun> runs, float scale);
    void rasterize(TextBlock& block, const std::vector<PlacedLine>& lines, const Frame& frame,
                   std::span<const TextRun> runs, float scale);
    void drawPiece(SDL_Surface* out, const Segment& s, const TextRun& run, const std::string& u, int px,
                   float x, float baseline);
    void keepMarksClear(TextBlock& block, gfx::Vec2 offset, std::span<const TextRun> runs, float scale);
    void centreOnInk(TextBlock& block, const std::vector<PlacedLine>& lines, const Frame& frame, float scale);
};

TextBlock::~TextBlock() {
    if (surface_) SDL_FreeSurface(surface_);
}
int TextBlock::pixelWidth() const {
    return surface_ ? surface_->w : 0;
}
int TextBlock::pixelHeight() const {
    return surface_ ? surface_->h : 0;
}

int TextBlock::linkAt(gfx::Vec2 p) const {
    for (const auto& b : boxes)
        if (b.link >= 0 && b.rect.contains(p)) return b.link;
    return -1;
}

bool TextBlock::complete() const {
    return std::all_of(pieces.begin(), pieces.end(),
                       [](const Piece& p) { return p.missing == 0 && !p.font.empty(); });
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
    const float pf[] = {p.width, p.height, p.lineSpacing, p.scale, p.shadowOffset.x, p.shadowOffset.y};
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
    m.bytes += blockBytes(*block);
    m.lru.emplace_back(key, block);
    m.index[std::move(key)] = std::prev(m.lru.end());
    m.trim();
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

float TextEngine::fitScale(std::span<const TextRun> runs, const TextParams& params, float minScale) {
    if (runs.empty() || params.width <= 0) return 1;
    std::vector<TextRun> scaled(runs.begin(), runs.end());
    const auto fitsAt = [&](float k) {
        for (std::size_t i = 0; i < runs.size(); ++i) scaled[i].size = runs[i].size * k;
        TextBlockPtr b = impl_->compute(scaled, params, false);
        const float slack = 0.5f;
        // One line may stand taller than its rect (its line box holds the font's leading);
        // several lines must fit its height.
        // Wrapped lines keep inside the width by construction (up to shaping's rounding).
        return b->cutWords == 0 && (params.wrap || b->contentSize.x <= params.width + slack) &&
               (params.height <= 0 || b->lineCount <= 1 || b->contentSize.y <= params.height + slack);
    };
    if (fitsAt(1)) return 1;
    minScale = std::clamp(minScale, 0.05f, 1.f);
    if (!fitsAt(minScale)) return minScale;
    // Sizes within a pixel of each other look the same: stop there.
    float lo = minScale, hi = 1;
    const float step = 0.5f / (runs.front().size * std::max(params.scale, 0.01f));
    while (hi - lo > step) {
        const float mid = (lo + hi) / 2;
        (fitsAt(mid) ? lo : hi) = mid;
    }
    return lo;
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

std::size_t TextEngine::cacheSize() const {
    return impl_->lru.size();
}
std::size_t TextEngine::cacheBytes() const {
    return impl_->bytes;
}
void TextEngine::setCacheBudget(std::size_t bytes) {
    impl_->budget = bytes;
    impl_->trim();
}
void TextEngine::clearCache() {
    impl_->lru.clear();
    impl_->index.clear();
    impl_->bytes = 0;
}
std::uint64_t TextEngine::layoutsComputed() const {
    return impl_->computed;
}
void TextEngine::addFontDirectory(const std::string& dir) {
    impl_->extraDirs.push_back(dir);
    impl_->searched = false;
    impl_->files.clear();
    // Fonts that were missing so far may be in the new folder.
    std::erase_if(impl_->faces, [](const auto& f) { return f.second == nullptr; });
}

#if defined(__EMSCRIPTEN__)
// The page calls this once the fonts it loads after the start have arrived (platform/web/shell.js).
extern "C" EMSCRIPTEN_KEEPALIVE void onepath_late_fonts(const char* dir) {
    TextEngine::instance().addFontDirectory(dir);
}
#endif

TextBlockPtr TextEngine::Impl::compute(std::span<const TextRun> runs, const TextParams& params, bool raster) {
    std::shared_ptr<TextBlock> block(new TextBlock);
    block->id_ = nextId++;
    const float scale = params.scale > 0 ? params.scale : 1.f;
    block->scale = scale;
    if (!ready()) return block;
    closeIdleFonts();
    const Measure measure = [&](const Segment& s, std::u32string_view t) {
        return measureText(s, t, pixelSize(runs[s.run], scale));
    };

    std::vector<Item> items;
    for (int ri = 0; ri < static_cast<int>(runs.size()); ++ri) itemizeRun(runs[ri], ri, items);
    std::vector<Word> words = splitWords(items);
    measureWords(words, items, measure);
    const float maxW = (params.width > 0 && params.wrap) ? params.width * scale : 0;
    const std::vector<Line> lines = fillLines(words, items, maxW, measure);
    for (const Line& l : lines)
        for (const Word& w : l.words) block->cutWords += w.cut ? 1 : 0;

    std::vector<PlacedLine> placed;
    for (const Line& l : lines) {
        placed.push_back(mergeLine(l, items));
        measureLine(placed.back(), l.firstRun, runs, scale);
    }
    const Frame frame = arrangeLines(placed, params, scale, runs.empty());
    block->contentSize = {frame.contentW / scale, frame.contentH / scale};
    block->boxSize = {frame.boxW / scale, frame.boxH / scale};
    block->lineCount = static_cast<int>(placed.size());
    if (frame.contentW <= 0 || frame.contentH <= 0) {
        block->bounds = {frame.minX < frame.maxX ? frame.minX / scale : 0, frame.top / scale, 0, 0};
        return block;
    }
    if (!raster) {
        block->bounds = {frame.minX / scale, frame.top / scale, (frame.maxX - frame.minX) / scale,
                         frame.contentH / scale};
        return block;
    }
    rasterize(*block, placed, frame, runs, scale);
    // Centred first: a shadow must sit where its text sits, whatever it loses below.
    if (params.vAlign == VAlign::Middle) centreOnInk(*block, placed, frame, scale);
    if (params.shadowOffset.x != 0 || params.shadowOffset.y != 0)
        keepMarksClear(*block, params.shadowOffset, runs, scale);
    return block;
}

bool TextEngine::Impl::ready() {
    if (!init()) return false;
    if (candidates(Script::Latin, false).empty()) {
        if (!warnedNoFont) {
            Log::errorf("Text: no font found in {}; texts stay empty", fontsFolder().string());
            warnedNoFont = true;
        }
        return false;
    }
    return true;
}

// Appends a run's characters as segments of one font and one script; '\n' is an item of its own.
void TextEngine::Impl::itemizeRun(const TextRun& run, int ri, std::vector<Item>& items) {
    const std::u32string cps = utf8::decode(run.text);
    const std::vector<Script> scripts = resolveScripts(cps);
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
        if (items.empty() || items.back().newline || items.back().seg.run != ri ||
            items.back().seg.face != f || items.back().seg.script != s) {
            Item it;
            it.seg.run = ri;
            it.seg.keep = run.link >= 0;
            it.seg.face = f;
            it.seg.script = s;
            items.push_back(std::move(it));
        }
        items.back().seg.text.push_back(c == '\t' ? U' ' : c);
        if (missing) ++items.back().seg.missing;
        cur = f;
    }
}

float TextEngine::Impl::measureText(const Segment& s, std::u32string_view t, int px) {
    if (t.empty()) return 0;
    TTF_Font* f = sizedFont(s.face, px, s.script);
    if (!f) return 0;
    std::string u;
    for (char32_t c : t) encode(c, u);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, u.c_str(), &w, &h);
    return static_cast<float>(w);
}

// Piece positions and widths along the line, and the line's ascent and descent (pixels).
void TextEngine::Impl::measureLine(PlacedLine& pl, int firstRun, std::span<const TextRun> runs, float scale) {
    float x = 0;
    for (PlacedSeg& ps : pl.segs) {
        const int px = pixelSize(runs[ps.seg->run], scale);
        ps.x = x;
        ps.width = measureText(*ps.seg, ps.text, px);
        x += ps.width;
        TTF_Font* f = sizedFont(ps.seg->face, px, ps.seg->script);
        if (f) {
            pl.ascent = std::max(pl.ascent, static_cast<float>(TTF_FontAscent(f)));
            pl.descent = std::max(pl.descent, static_cast<float>(-TTF_FontDescent(f)));
        }
    }
    pl.width = x;
    if (!pl.segs.empty()) return;
    // An empty line is as tall as the run it belongs to would be.
    const FontFace* f0 = candidates(Script::Latin, false).front();
    if (runs.empty()) return;
    const int px = pixelSize(runs[std::clamp(firstRun, 0, int(runs.size()) - 1)], scale);
    if (TTF_Font* f = sizedFont(f0, px, Script::Latin)) {
        pl.ascent = static_cast<float>(TTF_FontAscent(f));
        pl.descent = static_cast<float>(-TTF_FontDescent(f));
    }
}

// Each piece in its run's colour into one image, recording pieces and run boxes on the way.
void TextEngine::Impl::rasterize(TextBlock& block, const std::vector<PlacedLine>& lines, const Frame& frame,
                                 std::span<const TextRun> runs, float scale) {
    const float minX = frame.minX, top = frame.top;
    const int sw = static_cast<int>(std::ceil(frame.maxX - minX)) + 2;
    const int sh = static_cast<int>(std::ceil(frame.contentH)) + 1;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return;
    SDL_FillRect(out, nullptr, 0);
    block.bounds = {(minX - 1) / scale, top / scale, sw / scale, sh / scale};
    for (const PlacedLine& pl : lines) {
        const float baseline = pl.y + pl.ascent;
        for (const PlacedSeg& ps : pl.segs) {
            const Segment& s = *ps.seg;
            const TextRun& run = runs[s.run];
            const float x = pl.x - minX + ps.x;
            const gfx::Rect rect{(minX + x) / scale, (top + pl.y) / scale, ps.width / scale,
                                 (pl.ascent + pl.descent) / scale};
            std::string u;
            for (char32_t c : ps.text) encode(c, u);
            block.pieces.push_back(Piece{s.run, u, s.face->file, scriptCode(s.script), s.missing, rect});
            addRunBox(block.boxes, s.run, run.link, rect);
            drawPiece(out, s, run, u, pixelSize(run, scale), x, baseline);
        }
    }
    block.surface_ = out;
}

// A Thai mark stands a hair above (or below) its consonant; a drop shadow a few pixels deep
// fills that hair and glues the two into one blot. The shadow image is the text's own ink, so
// where a shadow pixel lands, once offset, just short of ink of the text (seen the way the
// shadow falls) but not on it, it is cleared: a thin gap stays open between every mark and
// its letter. Only Thai pieces, and Latin ones with Vietnamese letters, whose stacked accents
// (Ế, Ở) stand just as close above their capital.
void TextEngine::Impl::keepMarksClear(TextBlock& block, gfx::Vec2 offset, std::span<const TextRun> runs,
                                      float scale) {
    SDL_Surface* s = block.surface_;
    if (!s) return;
    const int dx = static_cast<int>(std::lround(offset.x * scale)),
              dy = static_cast<int>(std::lround(offset.y * scale));
    if (dy == 0) return;
    // Vietnamese precomposed letters, or any combining accent.
    const auto stacked = [](char32_t c) {
        return (c >= 0x1EA0 && c <= 0x1EF9) || (c >= 0x300 && c <= 0x36F);
    };
    const auto hasMarks = [&](const Piece& piece) {
        return piece.script == std::string_view("Thai") || (piece.script == std::string_view("Latn") && [&] {
                   const std::u32string cps = utf8::decode(piece.text);
                   return std::any_of(cps.begin(), cps.end(), stacked);
               }());
    };
    // Most shadowed captions have no such piece: no ink map for them.
    if (std::none_of(block.pieces.begin(), block.pieces.end(), hasMarks)) return;
    const int w = s->w, h = s->h;
    auto* pixels = static_cast<std::uint8_t*>(s->pixels);
    std::vector<bool> ink(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[static_cast<std::size_t>(y) * w + x] =
                pixels[static_cast<std::ptrdiff_t>(y) * s->pitch + static_cast<std::ptrdiff_t>(x) * 4 + 3] >=
                96;
    const auto inkAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && ink[static_cast<std::size_t>(y) * w + x];
    };
    const int step = dy > 0 ? 1 : -1;
    for (const Piece& piece : block.pieces) {
        if (!hasMarks(piece)) continue;
        // The gap kept open grows with the letters: a pixel up to 40 px, two above.
        const int keep = std::max(1, static_cast<int>(std::lround(pixelSize(runs[piece.run], scale) / 32.f)));
        const int x0 =
            std::max(0, static_cast<int>(std::floor((piece.rect.x - block.bounds.x) * scale)) - dx);
        const int x1 =
            std::min(w, static_cast<int>(std::ceil((piece.rect.right() - block.bounds.x) * scale)) - dx + 1);
        const int y0 =
            std::max(0, static_cast<int>(std::floor((piece.rect.y - block.bounds.y) * scale)) - dy);
        const int y1 =
            std::min(h, static_cast<int>(std::ceil((piece.rect.bottom() - block.bounds.y) * scale)) - dy + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int fx = x + dx, fy = y + dy;  // where this shadow pixel lands on the text
                std::uint8_t& alpha = pixels[static_cast<std::ptrdiff_t>(y) * s->pitch +
                                             static_cast<std::ptrdiff_t>(x) * 4 + 3];
                if (alpha == 0 || inkAt(fx, fy)) continue;
                // Ink just past the landing pixel, in the direction the shadow falls: the next letter
                // or mark, not the one casting it.
                bool near = false;
                for (int k = 1; k <= keep && !near; ++k) near = inkAt(fx, fy + k * step);
                if (near) alpha = 0;
            }
    }
}

// Line boxes come from the fonts' ascent and descent, and those differ by script: a Thai font
// keeps room for stacked marks above and below, so its letters sit well above the middle of
// their box, and a Thai caption centred by its box rides higher than a Latin one. Middle
// alignment therefore centres what is drawn: from the top of the first line's ink to the
// baseline of the last line (descenders hang below it, as readers expect of any caption).
void TextEngine::Impl::centreOnInk(TextBlock& block, const std::vector<PlacedLine>& lines, const Frame& frame,
                                   float scale) {
    SDL_Surface* s = block.surface_;
    if (!s || lines.empty()) return;
    int inkTop = -1;
    for (int y = 0; y < s->h && inkTop < 0; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] >= 128) {
                inkTop = y;
                break;
            }
    }
    const float baseline = lines.back().y + lines.back().ascent;
    // Nothing above the baseline (a lone comma or underscore): the line box is all there is.
    if (inkTop < 0 || static_cast<float>(inkTop) >= baseline - 1) return;
    const float top = std::round(frame.boxH / 2 - (static_cast<float>(inkTop) + baseline) / 2);
    const float dy = (top - frame.top) / scale;
    if (dy == 0) return;
    block.bounds.y += dy;
    for (Piece& p : block.pieces) p.rect.y += dy;
    for (RunBox& b : block.boxes) b.rect.y += dy;
}

// One piece's glyphs, alpha applied while composing.
void TextEngine::Impl::drawPiece(SDL_Surface* out, const Segment& s, const TextRun& run, const std::string& u,
                                 int px, float x, float baseline) {
    TTF_Font* f = sizedFont(s.face, px, s.script);
    if (!f || u.empty()) return;
    const int style = TTF_GetFontStyle(f);
    const int want = (s.face->syntheticBold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0);
    if (style != want) TTF_SetFontStyle(f, want);
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    SDL_Surface* g =
        TTF_RenderUTF8_Blended(f, u.c_str(), SDL_Color{b(run.color.r), b(run.color.g), b(run.color.b), 255});
    if (style != want) TTF_SetFontStyle(f, style);
    if (!g) return;
    compose(out, g, static_cast<int>(std::lround(x)) + 1,
            static_cast<int>(std::lround(baseline - TTF_FontAscent(f))), std::clamp(run.color.a, 0.f, 1.f));
    SDL_FreeSurface(g);
}

}  // namespace eng::text
