#pragma once
// A picture the game can draw: a PNG decoded once, or an SVG kept as its source and rasterized
// at the size it is drawn (in size buckets, so scaling animations don't rasterize every frame).
// A file that is missing or unreadable gives an error line naming it and a magenta placeholder,
// so a broken asset is visible on screen instead of crashing the game.
//
// Sprites hold no GPU objects: each Renderer uploads and caches the textures it needs. Rasters
// may be made on worker threads (prepare); every other call is for the drawing thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Gfx.h"

struct SDL_Surface;

namespace eng {

class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    enum class Kind { Raster, Vector, Placeholder };

    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Loads a .png/.svg (any format SDL_image reads). Never null: on failure the result is a
    // placeholder (kind() == Placeholder) and an error line names the file.
    static std::shared_ptr<Sprite> load(const std::filesystem::path& file);
    // An SVG from its text (e.g. generated art). `name` is used in log lines.
    static std::shared_ptr<Sprite> fromSvg(std::string svgText, std::string name = "svg");
    // A raster sprite from 8-bit RGBA pixels, rows top to bottom.
    static std::shared_ptr<Sprite> fromPixels(int width, int height, const std::uint8_t* rgba,
                                              std::string name = "pixels");
    // A solid white 1x1 sprite: a plain coloured image is this sprite with a tint.
    static std::shared_ptr<Sprite> white();
    // The magenta placeholder drawn for broken assets.
    static std::shared_ptr<Sprite> placeholder(std::string name = "missing");

    Kind kind() const { return kind_; }
    bool isPlaceholder() const { return kind_ == Kind::Placeholder; }
    const std::string& name() const { return name_; }
    // Native size in pixels (an SVG's own width/height, read from its text).
    int width() const { return width_; }
    int height() const { return height_; }
    gfx::Vec2 nativeSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    // The colour of a vector that is one flat rectangle over its whole area: renderers fill
    // it instead of sampling a texture. Nullopt for every other picture.
    const std::optional<gfx::Color>& solidColour() const { return solid_; }

    // 9-slice borders in native pixels; empty = draw stretched.
    gfx::Border border;

    // Unique for the process lifetime; renderers key their texture caches on it.
    std::uint64_t id() const { return id_; }

    // Pixels for a texture of `w` x `h` (vectors rasterize at that size, rasters and
    // placeholders return their one surface). Owned by the sprite; null only if even the
    // placeholder could not be made (out of memory). A raster prepare() has under way is
    // waited for; one still queued is taken over by the calling thread.
    SDL_Surface* surfaceFor(int w, int h) const;
    // Frees the raster surfaceFor(w, h) made (a renderer calls it once the pixels are uploaded).
    void releaseSurface(int w, int h) const;
    // Starts rasterizing a vector at `w` x `h` on a worker thread, so the frame that first
    // draws it finds the pixels ready. Nothing happens for other kinds, or when that size is
    // ready or under way already.
    void prepare(int w, int h) const;
    // Whether a raster of `w` x `h` is ready, under way, or neither (non-vectors: always ready).
    enum class RasterState { None, Pending, Ready };
    RasterState rasterState(int w, int h) const;
    // Waits until the raster of `w` x `h` prepare() started is finished (or has failed).
    void awaitSurface(int w, int h) const;
    // The same, giving up at `until`; true when it is finished.
    bool awaitSurfaceUntil(int w, int h, std::chrono::steady_clock::time_point until) const;
    // The finished raster nearest `w` x `h` (the smallest at least as large, else the largest),
    // or null when there is none: something to draw while the right size is prepared. `gotW`
    // and `gotH` receive the size it was asked for (what releaseSurface takes).
    SDL_Surface* nearestSurface(int w, int h, int* gotW, int* gotH) const;
    // Whether size `a` stands in better than `b` for a picture drawn at `w` x `h`: the smallest
    // that covers it, else the largest.
    static bool closerStandIn(std::pair<int, int> a, std::pair<int, int> b, int w, int h) {
        const bool ca = a.first >= w && a.second >= h, cb = b.first >= w && b.second >= h;
        const auto area = [](std::pair<int, int> s) { return std::int64_t(s.first) * s.second; };
        if (ca != cb) return ca;
        return ca ? area(a) < area(b) : area(a) > area(b);
    }
    // The size a vector is rasterized at when drawn `px` pixels wide/high: the next bucket up
    // (powers of two and 1.5 times powers of two, at least 8, at most 4096).
    static int sizeBucket(float px);

    // SVG rasterizations done by this process so far (every size, every sprite): tests watch it
    // stay still while screens that were drawn before are drawn again.
    static std::uint64_t rasterizations();
    // Of those, the ones a renderer had to make on the drawing thread because nothing had
    // prepared them: panels prepare their sprites when they load, so during play this stays
    // still.
    static std::uint64_t drawRasterizations();
    // Bytes of SVG rasters alive in memory, all sprites together (uploaded ones are released).
    static std::size_t rasterBytes();
    // Frees finished rasters nobody has uploaded for `maxAge` (prepared for a size that was
    // never drawn: a part that stayed hidden, a guess a layout change overtook). The drawing
    // thread calls it now and then.
    static void dropUnusedRasters(double maxAgeSeconds);

private:
    Sprite() = default;
    static std::uint64_t nextId();

    Kind kind_ = Kind::Placeholder;
    std::string name_;
    int width_ = 0, height_ = 0;
    std::uint64_t id_ = 0;
    SDL_Surface* surface_ = nullptr;  // raster / placeholder pixels
    std::string svg_;                 // vector source
    std::optional<gfx::Color> solid_;
    struct Raster {
        std::uint64_t key = 0;
        SDL_Surface* surface = nullptr;
        enum class State { Queued, Running, Ready } state = State::Ready;
        double madeAt = 0;  // seconds on the steady clock
    };
    void finishRaster(std::uint64_t key, SDL_Surface* s, std::unique_lock<std::mutex>& lock) const;
    void runQueued(std::uint64_t key) const;
    void trimRasters(std::uint64_t keep) const;
    // Whether the raster of `key` is queued or running (the rasters' mutex held).
    bool rasterUnderWay(std::uint64_t key) const;
    mutable std::vector<Raster> rasters_;  // guarded by the rasters' mutex (workers fill them)
    mutable bool listed_ = false;          // in the list dropUnusedRasters walks
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
