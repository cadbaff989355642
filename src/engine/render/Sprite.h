#pragma once
// A picture the game can draw: a PNG decoded once, or an SVG kept as its source and rasterized
// at the size it is drawn (in size buckets, so scaling animations don't rasterize every frame).
// A file that is missing or unreadable gives an error line naming it and a magenta placeholder,
// so a broken asset is visible on screen instead of crashing the game.
//
// Sprites hold no GPU objects: each Renderer uploads and caches the textures it needs.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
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

    // 9-slice borders in native pixels; empty = draw stretched.
    gfx::Border border;

    // Unique for the process lifetime; renderers key their texture caches on it.
    std::uint64_t id() const { return id_; }

    // Pixels for a texture of about `w` x `h` (vectors rasterize at the bucket of that size,
    // rasters and placeholders return their one surface). Owned by the sprite; null only if
    // even the placeholder could not be made (out of memory).
    SDL_Surface* surfaceFor(int w, int h) const;
    // Frees the raster surfaceFor(w, h) made (a renderer calls it once the pixels are uploaded).
    void releaseSurface(int w, int h) const;
    // The size a vector is rasterized at when drawn `px` pixels wide/high: the next bucket up
    // (powers of two and 1.5 times powers of two, at least 8, at most 4096).
    static int sizeBucket(float px);

    // SVG rasterizations done by this process so far (every size, every sprite): tests watch it
    // stay still while screens that were drawn before are drawn again.
    static std::uint64_t rasterizations();
    // Bytes of SVG rasters alive in memory, all sprites together (uploaded ones are released).
    static std::size_t rasterBytes();

private:
    Sprite() = default;
    static std::uint64_t nextId();

    Kind kind_ = Kind::Placeholder;
    std::string name_;
    int width_ = 0, height_ = 0;
    std::uint64_t id_ = 0;
    SDL_Surface* surface_ = nullptr;  // raster / placeholder pixels
    std::string svg_;                 // vector source
    mutable std::vector<std::pair<std::uint64_t, SDL_Surface*>> rasters_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
