#pragma once
// Text layout and rasterizing for labels. The caller hands over styled runs (rich-text parsing
// is the label's job), a box and an alignment; the engine splits runs by script, picks a font
// per piece from the system fonts (Latin incl. Vietnamese, Thai, Arabic, Hebrew, CJK), shapes
// each piece with HarfBuzz, wraps lines and rasterizes the whole block into one image.
//
// Texts are drawn in the order given: right-to-left texts are put into visual order first with
// FixRTL (RTL.h), as every translated text is.
//
// Results are cached by content, so laying out an unchanged label again costs a hash lookup,
// and the renderer keeps the block's texture until the block is released. Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Gfx.h"

struct SDL_Surface;

namespace eng::text {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextRun {
    std::string text;    // UTF-8; '\n' breaks the line
    float size = 30;     // font size in layout units
    gfx::Color color{};  // multiplied with the draw tint
    bool bold = false;
    bool italic = false;
    int link = -1;  // caller's link index (-1 = not a link), reported in the run boxes
};

struct TextParams {
    float width = 0;   // box width in layout units; 0 = no limit (no wrapping, left edge at 0)
    float height = 0;  // box height; 0 = as tall as the text
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;          // wrap at the box width (else lines overflow)
    float lineSpacing = 1.0f;  // multiple of the line height
    float scale = 1.0f;        // output pixels per layout unit (the canvas scale)
    // Set when the block is a drop shadow that will be drawn this far from the text (layout
    // units, y down): where a Thai vowel or tone mark's shadow would fill the gap above (or
    // below) the letter under it, it is cut back, so marks keep clear of their consonants.
    gfx::Vec2 shadowOffset{};
};

// Where a run's text ended up, in layout units relative to the box's top-left corner.
// A run broken over lines has one box per line piece.
struct RunBox {
    int run = 0;
    int link = -1;
    gfx::Rect rect;
};

// One shaped piece (a single font and script): what the font chooser decided.
struct Piece {
    int run = 0;
    std::string text;
    std::string font;    // font file name, e.g. "NotoSansThai-Regular.ttf"; empty if none covered it
    std::string script;  // ISO 15924 code given to the shaper, e.g. "Latn", "Thai", "Arab", "Hani"
    int missing = 0;     // characters the chosen font has no glyph for (drawn as boxes)
    gfx::Rect rect;
};

class TextBlock : public std::enable_shared_from_this<TextBlock> {
public:
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // Area covered by the lines (aligned inside the box), layout units, box-relative.
    gfx::Rect bounds;
    // Size the text needs (widest line x total height), layout units.
    gfx::Vec2 contentSize;
    // The layout box (params width/height, or the content size where those were 0).
    gfx::Vec2 boxSize;
    int lineCount = 0;
    // Words too wide for their line, cut between characters (0 when every word fits).
    int cutWords = 0;
    float scale = 1;
    std::vector<RunBox> boxes;
    std::vector<Piece> pieces;

    // Rasterized lines covering `bounds`, white-agnostic RGBA (colours already applied).
    // Null for an empty text.
    SDL_Surface* surface() const { return surface_; }
    int pixelWidth() const;
    int pixelHeight() const;
    std::uint64_t id() const { return id_; }
    // The link index under `p` (box-relative layout units), -1 if none.
    int linkAt(gfx::Vec2 p) const;
    // True when every character found a font with its glyph.
    bool complete() const;

private:
    friend class TextEngine;
    TextBlock() = default;
    SDL_Surface* surface_ = nullptr;
    std::uint64_t id_ = 0;
};

using TextBlockPtr = std::shared_ptr<const TextBlock>;

class TextEngine {
public:
    static TextEngine& instance();

    // Lays out and rasterizes. Never null; an empty or font-less text gives an empty block
    // (and, for missing fonts, one error line per run of the process).
    TextBlockPtr layout(std::span<const TextRun> runs, const TextParams& params);
    TextBlockPtr layout(std::string_view text, float size, gfx::Color color, const TextParams& params,
                        bool bold = false);
    // Size the runs need when laid out with `params` (cheap when the block is cached).
    gfx::Vec2 measure(std::span<const TextRun> runs, const TextParams& params);
    // The largest factor in [minScale, 1] for the runs' sizes at which they fit the box: every
    // word whole, inside its width and, when there are several lines, inside its height.
    // minScale when nothing in between fits.
    float fitScale(std::span<const TextRun> runs, const TextParams& params, float minScale);

    // Font file that would draw `ch` (bold variant if asked), empty if no installed font has it.
    std::string fontFor(char32_t ch, bool bold = false);
    // True once at least the Latin font was found.
    bool available();

    // Cache of laid out blocks, by content, bounded by the bytes of their pixels (1 MiB unless
    // changed: the labels of the panels open hold their own blocks, so the cache only saves
    // laying out again what a panel just closed showed). Blocks also stay alive while a label
    // holds them.
    static constexpr std::size_t kDefaultCacheBudget = std::size_t(1) << 20;
    std::size_t cacheSize() const;
    std::size_t cacheBytes() const;
    void setCacheBudget(std::size_t bytes);
    void clearCache();
    // Layouts computed (cache misses) since start; tests and benchmarks read it.
    std::uint64_t layoutsComputed() const;

    // Extra folders searched for font files before the bundled ones; also where fonts that arrive
    // after the start are found (the browser page loads the large CJK font later).
    void addFontDirectory(const std::string& dir);

    ~TextEngine();

private:
    TextEngine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::text
