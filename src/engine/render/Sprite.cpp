#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/log/Log.h"

namespace eng {

namespace {

constexpr int kPlaceholderSize = 16;

// Magenta with a dark checker, unmistakable in any screenshot.
SDL_Surface* makePlaceholderSurface() {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
    const Uint32 dark = SDL_MapRGBA(s->format, 64, 0, 64, 255);
    for (int y = 0; y < kPlaceholderSize; ++y)
        for (int x = 0; x < kPlaceholderSize; ++x)
            px[y * (s->pitch / 4) + x] = ((x / 8 + y / 8) % 2 == 0) ? magenta : dark;
    return s;
}

SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::atomic<std::uint64_t> g_rasterizations{0};
std::atomic<std::size_t> g_rasterBytes{0};

std::size_t surfaceBytes(const SDL_Surface* s) {
    return static_cast<std::size_t>(s->pitch) * s->h;
}

void freeRaster(SDL_Surface* s) {
    g_rasterBytes -= surfaceBytes(s);
    SDL_FreeSurface(s);
}

// The root element's opening tag, or empty when there is none.
std::string_view svgRoot(const std::string& svg) {
    const auto start = svg.find("<svg");
    if (start == std::string::npos) return {};
    const auto end = svg.find('>', start);
    if (end == std::string::npos) return {};
    return std::string_view(svg).substr(start, end - start);
}

// Value of attribute `name` on the root tag (either quote), or nullopt when absent.
std::optional<std::string_view> rootAttribute(std::string_view root, std::string_view name) {
    for (auto at = root.find(name); at != std::string_view::npos; at = root.find(name, at + 1)) {
        const char before = at > 0 ? root[at - 1] : '\0';
        if (before != ' ' && before != '\n' && before != '\t' && before != '\r') continue;
        auto p = at + name.size();
        while (p < root.size() && (root[p] == ' ' || root[p] == '\t')) ++p;
        if (p >= root.size() || root[p] != '=') continue;
        ++p;
        while (p < root.size() && (root[p] == ' ' || root[p] == '\t')) ++p;
        if (p >= root.size() || (root[p] != '"' && root[p] != '\'')) continue;
        const auto close = root.find(root[p], p + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return root.substr(p + 1, close - p - 1);
    }
    return std::nullopt;
}

// A length in pixels: a plain number, optionally with "px". Anything else (other units,
// percentages, garbage) is left to the rasterizer to interpret.
std::optional<double> pixelLength(std::string_view v) {
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    if (v.size() >= 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
    if (v.empty()) return std::nullopt;
    double x = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}

// The viewBox's width and height ("min-x min-y width height", spaces or commas).
std::optional<std::pair<double, double>> viewBoxSize(std::string_view v) {
    double n[4];
    const char* p = v.data();
    const char* end = v.data() + v.size();
    for (double& x : n) {
        while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
        const auto r = std::from_chars(p, end, x);
        if (r.ec != std::errc() || !std::isfinite(x)) return std::nullopt;
        p = r.ptr;
    }
    return std::pair{n[2], n[3]};
}

// The size the rasterizer gives an SVG drawn at its own size: width and height where they are
// pixel lengths, the viewBox's for the ones missing (or zero), rounded up. Nullopt when the
// text alone cannot tell.
std::optional<std::pair<int, int>> parsedSvgSize(std::string_view root) {
    const auto vb = rootAttribute(root, "viewBox");
    const auto box = vb ? viewBoxSize(*vb) : std::nullopt;
    auto side = [&](std::string_view name, double fromBox) -> std::optional<double> {
        if (const auto a = rootAttribute(root, name)) {
            const auto px = pixelLength(*a);
            if (!px) return std::nullopt;
            if (*px > 0) return px;
        }
        if (box && fromBox > 0) return fromBox;
        return std::nullopt;
    };
    const auto w = side("width", box ? box->first : 0);
    const auto h = side("height", box ? box->second : 0);
    if (!w || !h || *w > 16384 || *h > 16384) return std::nullopt;
    return std::pair{static_cast<int>(std::ceil(*w)), static_cast<int>(std::ceil(*h))};
}

// The SVG to rasterize for a texture of about `w` x `h`, and the raster's size: the art scaled to
// fit (aspect kept), rounded up to whole pixels, with the viewBox stretched onto exactly those
// pixels. Left to itself the rasterizer rounds the same size up but leaves the art short of it,
// so the last row or column is only partly covered and shows as a faint line once the texture
// is stretched over its quad. Without a viewBox there is nothing to stretch: the text as it is.
std::string svgForRaster(const std::string& svg, int nativeW, int nativeH, int& w, int& h) {
    const std::string_view root = svgRoot(svg);
    if (root.empty() || !rootAttribute(root, "viewBox") || nativeW <= 0 || nativeH <= 0) return svg;
    const double k = std::min(double(w) / nativeW, double(h) / nativeH);
    w = std::clamp(static_cast<int>(std::ceil(nativeW * k - 1e-3)), 1, w);
    h = std::clamp(static_cast<int>(std::ceil(nativeH * k - 1e-3)), 1, h);
    auto end = static_cast<std::size_t>(root.data() - svg.data()) + root.size();
    if (svg[end - 1] == '/') --end;
    // Attributes repeated later win, so the art's own size and aspect setting give way.
    return svg.substr(0, end) + " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" preserveAspectRatio=\"none\"" + svg.substr(end);
}

// Intrinsic size of an SVG, read from its root element. Only a size the text cannot tell
// (lengths in other units) costs a rasterization at its own size.
bool svgSize(const std::string& svg, int& w, int& h) {
    const std::string_view root = svgRoot(svg);
    // SDL_image leaks the parsed image of an SVG without a size, so such files are turned
    // away before it sees them.
    if (!rootAttribute(root, "viewBox") && !(rootAttribute(root, "width") && rootAttribute(root, "height"))) {
        SDL_SetError("SVG has no size (width/height or viewBox)");
        return false;
    }
    if (const auto size = parsedSvgSize(root)) {
        w = size->first;
        h = size->second;
        return w > 0 && h > 0;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return false;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    ++g_rasterizations;
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return w > 0 && h > 0;
}

// 9-slice borders the art declares on its root element: data-slice="left top right bottom"
// in native pixels. Absent or malformed: no borders (drawn stretched), the latter with a warning.
gfx::Border svgSlice(const std::string& svg, const std::string& name) {
    const auto root = svg.find("<svg");
    if (root == std::string::npos) return {};
    const auto rootEnd = svg.find('>', root);
    const auto at = svg.find("data-slice=\"", root);
    if (at == std::string::npos || at > rootEnd) return {};
    const auto start = at + 12, end = svg.find('"', start);
    if (end == std::string::npos) return {};
    std::istringstream in(svg.substr(start, end - start));
    gfx::Border b;
    if (!(in >> b.left >> b.top >> b.right >> b.bottom) || b.left < 0 || b.top < 0 || b.right < 0 ||
        b.bottom < 0) {
        Log::warningf("Sprite: {} has a malformed data-slice; drawn stretched", name);
        return {};
    }
    return b;
}

bool looksLikeSvg(const std::filesystem::path& file, const std::string& bytes) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".svg") return true;
    const auto head = bytes.substr(0, 512);
    return head.find("<svg") != std::string::npos;
}

}  // namespace

Sprite::~Sprite() {
    if (surface_) SDL_FreeSurface(surface_);
    for (auto& r : rasters_) freeRaster(r.second);
}

std::uint64_t Sprite::nextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

std::shared_ptr<Sprite> Sprite::placeholder(std::string name) {
    std::shared_ptr<Sprite> s(new Sprite);
    s->kind_ = Kind::Placeholder;
    s->name_ = std::move(name);
    s->id_ = nextId();
    s->surface_ = makePlaceholderSurface();
    s->width_ = s->height_ = kPlaceholderSize;
    return s;
}

std::shared_ptr<Sprite> Sprite::load(const std::filesystem::path& file) {
    std::string bytes;
    if (!readFile(file, bytes)) {
        Log::errorf("Sprite: cannot read {}", file.string());
        return placeholder(file.string());
    }
    if (looksLikeSvg(file, bytes)) {
        auto s = fromSvg(std::move(bytes), file.string());
        return s;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Closed here, not by SDL_image: it leaks the stream when no decoder takes the file.
    SDL_Surface* surf = rw ? toRgba(IMG_Load_RW(rw, 0)) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surf) {
        Log::errorf("Sprite: cannot decode {}: {}", file.string(), IMG_GetError());
        return placeholder(file.string());
    }
    std::shared_ptr<Sprite> s(new Sprite);
    s->kind_ = Kind::Raster;
    s->name_ = file.string();
    s->id_ = nextId();
    s->surface_ = surf;
    s->width_ = surf->w;
    s->height_ = surf->h;
    return s;
}

std::shared_ptr<Sprite> Sprite::fromSvg(std::string svgText, std::string name) {
    int w = 0, h = 0;
    if (!svgSize(svgText, w, h)) {
        Log::errorf("Sprite: cannot decode SVG {}: {}", name, SDL_GetError());
        return placeholder(std::move(name));
    }
    std::shared_ptr<Sprite> s(new Sprite);
    s->kind_ = Kind::Vector;
    s->name_ = std::move(name);
    s->id_ = nextId();
    s->border = svgSlice(svgText, s->name_);
    s->svg_ = std::move(svgText);
    s->width_ = w;
    s->height_ = h;
    return s;
}

std::shared_ptr<Sprite> Sprite::fromPixels(int width, int height, const std::uint8_t* rgba,
                                           std::string name) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::errorf("Sprite: empty pixels for {}", name);
        return placeholder(std::move(name));
    }
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surf) return placeholder(std::move(name));
    const auto row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surf->pixels) + static_cast<std::ptrdiff_t>(y) * surf->pitch,
                    rgba + static_cast<std::size_t>(y) * row, row);
    std::shared_ptr<Sprite> s(new Sprite);
    s->kind_ = Kind::Raster;
    s->name_ = std::move(name);
    s->id_ = nextId();
    s->surface_ = surf;
    s->width_ = width;
    s->height_ = height;
    return s;
}

std::shared_ptr<Sprite> Sprite::white() {
    static const std::uint8_t px[4] = {255, 255, 255, 255};
    static std::shared_ptr<Sprite> w = fromPixels(1, 1, px, "white");
    return w;
}

void Sprite::releaseSurface(int w, int h) const {
    const std::uint64_t key = (std::uint64_t(unsigned(std::max(1, w))) << 32) | unsigned(std::max(1, h));
    for (auto it = rasters_.begin(); it != rasters_.end(); ++it)
        if (it->first == key) {
            freeRaster(it->second);
            rasters_.erase(it);
            return;
        }
}

std::uint64_t Sprite::rasterizations() {
    return g_rasterizations.load(std::memory_order_relaxed);
}
std::size_t Sprite::rasterBytes() {
    return g_rasterBytes.load(std::memory_order_relaxed);
}

int Sprite::sizeBucket(float px) {
    const int want = std::clamp(static_cast<int>(std::ceil(px)), 8, 4096);
    int p = 8;
    while (p < want) {
        const int mid = p + p / 2;
        if (mid >= want) return mid;
        p *= 2;
    }
    return std::min(p, 4096);
}

SDL_Surface* Sprite::surfaceFor(int w, int h) const {
    if (kind_ != Kind::Vector) return surface_;
    w = std::max(1, w);
    h = std::max(1, h);
    const std::uint64_t key = (std::uint64_t(unsigned(w)) << 32) | unsigned(h);
    for (auto& r : rasters_)
        if (r.first == key) return r.second;
    int rasterW = w, rasterH = h;
    const std::string svg = svgForRaster(svg_, width_, height_, rasterW, rasterH);
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = rw ? toRgba(IMG_LoadSizedSVG_RW(rw, rasterW, rasterH)) : nullptr;
    if (rw) SDL_RWclose(rw);
    ++g_rasterizations;
    if (!s) {
        Log::errorf("Sprite: cannot rasterize {} at {}x{}: {}", name_, w, h, IMG_GetError());
        if (!surface_) const_cast<Sprite*>(this)->surface_ = makePlaceholderSurface();
        return surface_;
    }
    // Keep a handful of sizes: enough for a sprite drawn at a few sizes, bounded while a
    // scale animation walks through the buckets.
    constexpr std::size_t kMaxRasters = 6;
    if (rasters_.size() >= kMaxRasters) {
        freeRaster(rasters_.front().second);
        rasters_.erase(rasters_.begin());
    }
    g_rasterBytes += surfaceBytes(s);
    rasters_.emplace_back(key, s);
    return s;
}

}  // namespace eng
