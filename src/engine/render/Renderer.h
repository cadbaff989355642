#pragma once
// One drawing surface over SDL2: an accelerated window renderer, or an offscreen software
// renderer on a surface that needs no display at all (headless runs, tests, screenshots).
// Everything is drawn as textured triangles (SDL_RenderGeometry), so quads may be rotated and
// scaled freely and tinted with alpha. Coordinates are output pixels, origin top-left, y down.
//
// Textures for sprites and text blocks are uploaded on first draw and cached per renderer, least
// recently drawn first. A vector sprite's raster is released once uploaded (the texture holds
// the pixels). At the end of each frame a few entries are checked for a sprite or text block
// that is gone, and while the cache is over its byte budget the least recently drawn textures
// go (never one drawn in this frame or the one before, nor, in a window, one drawn in the last
// two seconds, so a busy screen or an animation cannot thrash); the pictures of closed panels
// and the in-between sizes of finished animations are the least recently drawn, so they go
// first. A window keeps a small budget: beyond what the screen draws it holds only a few
// recently closed pictures.
//
// Vectors are rasterized ahead of the frame that draws them (prepare(), on worker threads, as
// panels load). A window never rasterizes while drawing: a size not ready yet shows another
// size of the picture, or nothing for the frame or two a worker needs. An offscreen renderer
// (screenshots) waits for the workers instead, as a still picture must be complete.
//
// On the software renderer the costly part of a frame is blending big layers, so upright
// pictures at rest are rasterized at their exact size and copied 1:1 (without blending when
// opaque), flat single-colour pictures are fills, and on the offscreen surface 9-slices at rest
// are put together once at their size, and see-through fills, copies and turned pictures are
// blended by the renderer itself, several pixels at a time, skipping clear texels.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Gfx.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Color;

namespace eng {

namespace text {
class TextBlock;
}

// How a filled image hides part of itself (the fill amount 0..1 shows that share).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct FillSpec {
    FillMethod method = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial90: corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    // Radial180: edge 0 bottom, 1 left, 2 top, 3 right. Radial360: start 0 bottom, 1 right, 2 top, 3 left.
    int origin = 0;
    float amount = 1;
    bool clockwise = true;
};

// Read-back pixels, 8-bit RGBA, rows top to bottom.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool empty() const { return rgba.empty(); }
    // Colour at (x, y); transparent black outside the image.
    gfx::Color at(int x, int y) const;
};

class Renderer {
public:
    struct Options {
        int width = 750;
        int height = 1334;
        bool window = false;  // false: offscreen software renderer, no display needed
        std::string title{};  // of the window
        bool vsync = true;
        bool resizable = true;
    };

    // Null, with an error line saying why, when SDL cannot give us a renderer.
    static std::unique_ptr<Renderer> create(const Options& options);
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Output size in pixels (a window's drawable size, which follows resizes).
    int width() const;
    int height() const;
    bool isWindow() const { return window_ != nullptr; }
    // SDL's software renderer (offscreen, or a window without a GPU): blending is the CPU's.
    bool software() const { return software_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl() const { return renderer_; }

    // Clears to `clear` and resets clipping and the frame counters.
    void beginFrame(gfx::Color clear = {0, 0, 0, 1});
    // Shows the frame (windows) and drops cache entries whose owner is gone.
    void endFrame();

    // --- drawing
    void fillRect(const gfx::Rect& rect, gfx::Color color);
    void fillQuad(const gfx::Quad& quad, gfx::Color color);
    // The sprite's `uv` part stretched over `quad`, tinted. UV values outside 0..1 repeat the
    // image (split into one quad per repetition, SDL cannot wrap).
    void drawSprite(const Sprite& sprite, const gfx::Quad& quad, gfx::Color tint = {}, gfx::UvRect uv = {});
    // 9-slice: corners keep their size (sprite.border times `borderScale`), edges and centre
    // stretch. Falls back to a stretched draw when the sprite has no border.
    void drawSliced(const Sprite& sprite, const gfx::Rect& dest, gfx::Color tint = {}, float borderScale = 1,
                    bool fillCenter = true);
    // A partly filled image (progress bars, radial timers).
    void drawFilled(const Sprite& sprite, const gfx::Quad& quad, const FillSpec& fill, gfx::Color tint = {});
    // Triangles (three indices each) over `sprite` (null = untextured). Vertex colours multiply
    // the texture. Used for shapes such as a dimming mask with a hole. A vector sprite is
    // rasterized at `textureSize` pixels (0 = the size of the mesh's bounding box; give the
    // size of one particle when the mesh is a batch of small quads).
    void drawMesh(const Sprite* sprite, std::span<const gfx::Vertex> vertices, std::span<const int> indices,
                  gfx::Vec2 textureSize = {});
    // The untextured mesh (vertex positions in pixels of a `w` x `h` picture) drawn once into a
    // picture of its own, colours and alpha as they are: a still mesh drawn every frame is
    // cheaper copied (or turned) from it on the software renderer. A placeholder on failure.
    static SpritePtr bakeMesh(int w, int h, std::span<const gfx::Vertex> vertices,
                              std::span<const int> indices, std::string name);
    // A laid out text block: its pixels cover block.bounds inside `box`, the quad of the
    // layout box (top-left, top-right, bottom-right, bottom-left).
    void drawText(const text::TextBlock& block, const gfx::Quad& box, gfx::Color tint = {});

    // --- frame prints: between these two calls the drawing calls draw nothing and touch no
    // cache; they only sum up what they were asked to draw. Two frames with the same print look
    // the same, so a window whose next frame has the print of the one on screen need not draw.
    void beginPrint();
    std::uint64_t endPrint();
    // While printing: sums `v` up (its bytes) and says so. For graphics that keep state between
    // frames of their own and must not see a printing pass as a frame.
    template <class... T>
    bool printed(const T&... v) {
        if (!printing_) return false;
        (mixPrint(&v, sizeof v), ...);  // NOLINT(bugprone-sizeof-expression): a pointer sums up as itself
        return true;
    }

    // Clipping to axis-aligned rectangles (scroll views); nested clips intersect.
    void pushClip(const gfx::Rect& rect);
    void popClip();
    bool clipped() const { return !clips_.empty(); }

    // --- read-back
    Pixels readPixels() const;
    // PNG of the current frame (call before endFrame for windows). False + error line on failure.
    bool saveScreenshot(const std::filesystem::path& file) const;

    // --- counters for the current frame (tests and benchmarks read them)
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int textureUploads = 0;
        // Vector draws whose pixels were not ready: a window showed another size or nothing.
        int notReady = 0;
    };
    const Stats& stats() const { return stats_; }
    std::size_t cachedTextures() const { return cache_.size(); }

    // --- the texture cache
    struct CacheStats {
        std::size_t textures = 0;
        std::size_t textureBytes = 0;  // width x height x 4 of every live texture
        std::size_t budget = 0;
        std::uint64_t evictions = 0;  // textures dropped for the budget since creation
        std::uint64_t notReady = 0;   // vector draws since creation whose pixels were not ready
        std::uint64_t blank = 0;      // those of them that showed nothing (no other size held)
    };
    CacheStats cacheStats() const;
    // The sum over every live renderer (a window and the screenshot renderer, say).
    static CacheStats totalCacheStats();
    // Width and height of each texture the last finished frame drew, over every live renderer:
    // the working set of that screen (what a bare program showing it would have to hold).
    static std::vector<std::pair<int, int>> lastFrameTextureSizes();
    // Bytes of textures kept beyond what was drawn in the last two frames and in the last
    // `keepDrawn` (defaults: a window 4 MiB and two seconds, an offscreen renderer, which draws
    // still pictures now and then, 32 MiB and no time).
    void setTextureBudget(std::size_t bytes, std::chrono::milliseconds keepDrawn = {});

    // Gets `sprite` ready to be drawn at `drawW` x `drawH` output pixels by every live
    // renderer: a vector that none of them holds at that size is rasterized on a worker
    // thread now, and uploaded by the first draw. Panels call it as they load.
    // `upright`: drawn unrotated and whole (not a part of it).
    static void prepare(const Sprite& sprite, float drawW, float drawH, bool upright);
    // Waits, until `until` at the latest, for the rasters prepare() started for the windows
    // (a panel about to show), so its first frames show its pictures rather than gaps.
    static void awaitPrepared(const Sprite& sprite, float drawW, float drawH, bool upright,
                              std::chrono::steady_clock::time_point until);

    // The renderer most recently created and still alive (null if none): for code that draws
    // but has no renderer handed to it.
    static Renderer* current();

private:
    Renderer();

    void mixPrint(const void* data, std::size_t size);
    bool printing_ = false;
    std::uint64_t print_ = 0;

    struct CacheKey {
        std::uint64_t id;
        int w, h;
        // 0: the picture itself; else a 9-slice of it put together at w x h (see drawSliced).
        std::uint64_t slices = 0;
        bool operator==(const CacheKey&) const = default;
    };
    struct CacheKeyHash {
        std::size_t operator()(const CacheKey& k) const noexcept {
            return std::hash<std::uint64_t>{}(
                (k.id * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(k.w) << 32 | unsigned(k.h))) +
                k.slices * 0xC2B2AE3D27D4EB4Full);
        }
    };
    struct CacheEntry {
        CacheKey key;
        SDL_Texture* texture = nullptr;
        std::weak_ptr<const void> owner;  // expired: the entry goes when the scan reaches it
        bool alwaysAlive = false;
        int texW = 0, texH = 0;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
        std::chrono::steady_clock::time_point lastDrawn;
    };
    using Lru = std::list<CacheEntry>;

    SDL_Texture* spriteTexture(const Sprite& sprite, float drawW, float drawH, bool upright = false);
    CacheKey vectorKey(const Sprite& sprite, float drawW, float drawH, bool upright);
    SDL_Texture* standIn(const Sprite& sprite, int w, int h);
    bool holds(const CacheKey& key) const { return cache_.count(key) != 0; }
    SDL_Texture* surfaceTexture(SDL_Surface* surface, CacheKey key, std::weak_ptr<const void> owner,
                                bool alwaysAlive);
    void geometry(SDL_Texture* tex, const void* vertices, int vertexCount, const int* indices,
                  int indexCount);
    void texturedQuad(SDL_Texture* tex, const gfx::Quad& q, const gfx::UvRect& uv, gfx::Color tint);
    void uprightCopy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c);
    void plainQuad(SDL_Texture* tex, const gfx::Quad& q, const gfx::UvRect& uv, SDL_Color c, bool upright,
                   int texSide);
    void repeatedQuad(SDL_Texture* tex, const gfx::Quad& q, const gfx::UvRect& uv, gfx::Color tint,
                      bool upright);
    void applyClip();
    bool blendFill(const SDL_FRect& rect, SDL_Color c);
    bool blendCopy(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& to, SDL_Color c);
    SDL_Texture* slicedTexture(SDL_Texture* tex, const Sprite& sprite, const float (&xs)[4],
                               const float (&ys)[4], const float (&us)[4], const float (&vs)[4],
                               bool fillCenter);
    bool blendTurned(SDL_Texture* tex, const gfx::Quad& q, const gfx::UvRect& uv, SDL_Color c);
    void purge();
    SDL_Texture* touch(Lru::iterator it);
    void drop(Lru::iterator it);

    struct Scratch;  // vertex and index buffers reused by every draw (no allocation per draw)
    std::unique_ptr<Scratch> scratch_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen pixels
    std::vector<gfx::Rect> clips_;
    Lru lru_;  // least recently drawn first
    std::unordered_map<CacheKey, Lru::iterator, CacheKeyHash> cache_;
    // The sizes of each vector sprite held, to draw one of them while another is prepared.
    std::unordered_map<std::uint64_t, std::vector<std::pair<int, int>>> vectorSizes_;
    // Exact sizes asked for this frame and the one before (see vectorKey).
    std::vector<CacheKey> askedNow_, askedBefore_;
    Lru::iterator scan_ = lru_.end();  // where the next frame's expiry check starts
    std::size_t textureBytes_ = 0;
    std::size_t textureBudget_ = std::size_t(32) << 20;
    std::chrono::milliseconds keepDrawn_{0};
    std::chrono::steady_clock::time_point frameTime_;  // when this frame began
    std::uint64_t frame_ = 0;
    std::uint64_t evictions_ = 0;
    std::uint64_t notReadyTotal_ = 0;
    std::uint64_t blankTotal_ = 0;
    Stats stats_;
    bool ownsVideo_ = false;
    bool software_ = false;  // SDL's software renderer (offscreen, or a window without a GPU)
};

}  // namespace eng
