#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include <unistd.h>

#include "engine/log/Log.h"
#include "engine/resources/AssetFiles.h"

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
    auto read = assets::read(file);
    if (read) out = std::move(*read);
    return read.has_value();
}

std::atomic<std::uint64_t> g_rasterizations{0};
std::atomic<std::uint64_t> g_drawRasterizations{0};
std::atomic<std::size_t> g_rasterBytes{0};

// One lock and one signal for every sprite's rasters: workers only touch them around a
// rasterization, so there is nothing to contend for.
std::mutex g_rasterMutex;
std::condition_variable g_rasterDone;

// A few threads that rasterize SVGs ahead of the frame that draws them. nanosvg and SDL's
// surfaces need no video thread, so any thread may do it; uploads stay with the renderer.
// The threads are detached and the pool never destroyed: a job may still run while the
// process exits. A forked child starts its own threads on its first job.
class RasterPool {
public:
    static RasterPool& get() {
        static auto* pool = new RasterPool;
        return *pool;
    }
    void post(std::function<void()> job) {
#if defined(ONEPATH_NO_THREADS)
        job();  // a build without threads rasterizes at once, on the caller's thread
        return;
#endif
        std::lock_guard lock(mutex_);
        if (pid_ != ::getpid()) {
            pid_ = ::getpid();
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            const unsigned n = std::clamp(cores / 2, 1u, 3u);
            for (unsigned i = 0; i < n; ++i) std::thread([this] { work(); }).detach();
        }
        jobs_.push_back(std::move(job));
        wake_.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    pid_t pid_ = 0;
};

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sprites that hold rasters, for dropUnusedRasters (guarded by g_rasterMutex).
std::vector<std::weak_ptr<const Sprite>> g_holders;

std::uint64_t rasterKey(int w, int h) {
    return (std::uint64_t(unsigned(std::max(1, w))) << 32) | unsigned(std::max(1, h));
}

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

// The SVG to rasterize for a texture of about `w` x `h`, and the raster's size. A size bucket
// stands for a range of drawn sizes: the art is scaled to fit it (aspect kept), rounded up to
// whole pixels. Any other size is one the picture is drawn at exactly (and copied 1:1), so the
// art is stretched onto it as the draw would stretch it. Either way the viewBox is stretched onto
// exactly the raster's pixels. Left to itself the rasterizer rounds the same size up but leaves the art short
// of it, so the last row or column is only partly covered and shows as a faint line once the texture is
// stretched over its quad. Without a viewBox there is nothing to stretch: the text as it is.
std::string svgForRaster(const std::string& svg, int nativeW, int nativeH, int& w, int& h) {
    const std::string_view root = svgRoot(svg);
    if (root.empty() || !rootAttribute(root, "viewBox") || nativeW <= 0 || nativeH <= 0) return svg;
    const bool bucket =
        Sprite::sizeBucket(static_cast<float>(w)) == w && Sprite::sizeBucket(static_cast<float>(h)) == h;
    if (bucket) {
        const double k = std::min(double(w) / nativeW, double(h) / nativeH);
        w = std::clamp(static_cast<int>(std::ceil(nativeW * k - 1e-3)), 1, w);
        h = std::clamp(static_cast<int>(std::ceil(nativeH * k - 1e-3)), 1, h);
    }
    auto end = static_cast<std::size_t>(root.data() - svg.data()) + root.size();
    if (svg[end - 1] == '/') --end;
    // Attributes repeated later win, so the art's own size and aspect setting give way.
    return svg.substr(0, end) + " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" preserveAspectRatio=\"none\"" + svg.substr(end);
}

SDL_Surface* rasterizeSvg(const std::string& art, int nativeW, int nativeH, int w, int h) {
    const std::string svg = svgForRaster(art, nativeW, nativeH, w, h);
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = rw ? toRgba(IMG_LoadSizedSVG_RW(rw, w, h)) : nullptr;
    if (rw) SDL_RWclose(rw);
    ++g_rasterizations;
    return s;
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

// An SVG that is one flat rectangle over its whole area, in one colour (the dimming masks,
// plain panels): drawn as a fill, with no texture to sample. Nullopt for anything else.
std::optional<gfx::Color> svgSolidColour(const std::string& svg, int w, int h) {
    const auto rootEnd = svg.find('>', svg.find("<svg"));
    if (rootEnd == std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view(svg).substr(rootEnd + 1);
    auto trim = [](std::string_view v) {
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
        return v;
    };
    rest = trim(rest);
    if (rest.rfind("<rect ", 0) != 0) return std::nullopt;
    const auto close = rest.find("/>");
    if (close == std::string_view::npos || trim(rest.substr(close + 2)) != "</svg>") return std::nullopt;
    const std::string_view rect = rest.substr(0, close);
    // Every attribute must be one this test understands.
    for (std::size_t p = 5; p < rect.size();) {
        while (p < rect.size() && std::isspace(static_cast<unsigned char>(rect[p]))) ++p;
        if (p >= rect.size()) break;
        const auto eq = rect.find('=', p);
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view name = trim(rect.substr(p, eq - p));
        static constexpr std::string_view known[] = {"x",  "y",  "width", "height",
                                                     "rx", "ry", "fill",  "fill-opacity"};
        if (std::find(std::begin(known), std::end(known), name) == std::end(known)) return std::nullopt;
        const auto q = rect.find_first_of("\"'", eq);
        if (q == std::string_view::npos) return std::nullopt;
        const auto qe = rect.find(rect[q], q + 1);
        if (qe == std::string_view::npos) return std::nullopt;
        p = qe + 1;
    }
    auto number = [&](std::string_view name, double fallback) -> std::optional<double> {
        const auto a = rootAttribute(rect, name);
        return a ? pixelLength(*a) : std::optional<double>(fallback);
    };
    const auto x = number("x", 0), y = number("y", 0), rw = number("width", -1), rh = number("height", -1),
               rx = number("rx", 0), ry = number("ry", 0), opacity = number("fill-opacity", 1);
    if (!x || !y || !rw || !rh || !rx || !ry || !opacity || *x > 0 || *y > 0 || *rx != 0 || *ry != 0 ||
        *x + *rw < w || *y + *rh < h)
        return std::nullopt;
    const auto fill = rootAttribute(rect, "fill");
    if (!fill || fill->size() != 7 || (*fill)[0] != '#') return std::nullopt;
    unsigned rgb = 0;
    if (std::from_chars(fill->data() + 1, fill->data() + 7, rgb, 16).ptr != fill->data() + 7)
        return std::nullopt;
    return gfx::Color((rgb >> 16 & 0xff) / 255.f, (rgb >> 8 & 0xff) / 255.f, (rgb & 0xff) / 255.f,
                      static_cast<float>(std::clamp(*opacity, 0.0, 1.0)));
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
    // Jobs hold the sprite alive, so none is under way here.
    for (auto& r : rasters_)
        if (r.surface) freeRaster(r.surface);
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
    s->solid_ = svgSolidColour(svgText, w, h);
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
    std::lock_guard lock(g_rasterMutex);
    const std::uint64_t key = rasterKey(w, h);
    for (auto it = rasters_.begin(); it != rasters_.end(); ++it)
        if (it->key == key && it->state == Raster::State::Ready) {
            if (it->surface) freeRaster(it->surface);
            rasters_.erase(it);
            return;
        }
}

Sprite::RasterState Sprite::rasterState(int w, int h) const {
    if (kind_ != Kind::Vector) return RasterState::Ready;
    std::lock_guard lock(g_rasterMutex);
    const std::uint64_t key = rasterKey(w, h);
    for (const Raster& r : rasters_)
        if (r.key == key) return r.state == Raster::State::Ready ? RasterState::Ready : RasterState::Pending;
    return RasterState::None;
}

bool Sprite::rasterUnderWay(std::uint64_t key) const {
    return std::any_of(rasters_.begin(), rasters_.end(),
                       [&](const Raster& r) { return r.key == key && r.state != Raster::State::Ready; });
}

void Sprite::awaitSurface(int w, int h) const {
    if (kind_ != Kind::Vector) return;
    std::unique_lock lock(g_rasterMutex);
    const std::uint64_t key = rasterKey(w, h);
    g_rasterDone.wait(lock, [&] { return !rasterUnderWay(key); });
}

bool Sprite::awaitSurfaceUntil(int w, int h, std::chrono::steady_clock::time_point until) const {
    if (kind_ != Kind::Vector) return true;
    std::unique_lock lock(g_rasterMutex);
    const std::uint64_t key = rasterKey(w, h);
    return g_rasterDone.wait_until(lock, until, [&] { return !rasterUnderWay(key); });
}

SDL_Surface* Sprite::nearestSurface(int w, int h, int* gotW, int* gotH) const {
    if (kind_ != Kind::Vector) return surface_;
    std::lock_guard lock(g_rasterMutex);
    const Raster* best = nullptr;
    auto sizeOf = [](const Raster& r) {
        return std::pair<int, int>(int(r.key >> 32), int(r.key & 0xffffffffu));
    };
    for (const Raster& r : rasters_) {
        if (r.state != Raster::State::Ready || !r.surface) continue;
        if (!best || closerStandIn(sizeOf(r), sizeOf(*best), w, h)) best = &r;
    }
    if (!best) return nullptr;
    if (gotW) *gotW = sizeOf(*best).first;
    if (gotH) *gotH = sizeOf(*best).second;
    return best->surface;
}

void Sprite::prepare(int w, int h) const {
    if (kind_ != Kind::Vector) return;
    const std::uint64_t key = rasterKey(w, h);
    {
        std::lock_guard lock(g_rasterMutex);
        for (const Raster& r : rasters_)
            if (r.key == key) return;
        trimRasters(key);
        rasters_.push_back(Raster{key, nullptr, Raster::State::Queued});
    }
    RasterPool::get().post([self = shared_from_this(), key] { self->runQueued(key); });
}

void Sprite::runQueued(std::uint64_t key) const {
    std::unique_lock lock(g_rasterMutex);
    auto it = std::find_if(rasters_.begin(), rasters_.end(), [&](const Raster& r) { return r.key == key; });
    if (it == rasters_.end() || it->state != Raster::State::Queued) return;  // taken over meanwhile
    it->state = Raster::State::Running;
    lock.unlock();
    SDL_Surface* s =
        rasterizeSvg(svg_, width_, height_, static_cast<int>(key >> 32), static_cast<int>(key & 0xffffffffu));
    lock.lock();
    finishRaster(key, s, lock);
}

// Stores a finished raster (or forgets a failed one) and wakes whoever waits for it.
void Sprite::finishRaster(std::uint64_t key, SDL_Surface* s, std::unique_lock<std::mutex>&) const {
    auto it = std::find_if(rasters_.begin(), rasters_.end(), [&](const Raster& r) { return r.key == key; });
    if (it != rasters_.end()) rasters_.erase(it);
    if (s) {
        g_rasterBytes += surfaceBytes(s);
        rasters_.push_back(Raster{key, s, Raster::State::Ready, steadySeconds()});
        if (!listed_) {
            listed_ = true;
            g_holders.push_back(weak_from_this());
        }
    }
    g_rasterDone.notify_all();
}

// Keeps a handful of finished sizes: enough for a sprite drawn at a few sizes, bounded while
// a scale animation walks through the buckets. Only the drawing thread frees rasters, so a
// surface it was handed stays valid until it asks for another.
void Sprite::trimRasters(std::uint64_t keep) const {
    constexpr std::ptrdiff_t kMaxReady = 4;
    auto ready = [&](const Raster& r) { return r.state == Raster::State::Ready && r.key != keep; };
    while (std::count_if(rasters_.begin(), rasters_.end(), ready) >= kMaxReady) {
        const auto old = std::find_if(rasters_.begin(), rasters_.end(), ready);
        if (old->surface) freeRaster(old->surface);
        rasters_.erase(old);
    }
}

std::uint64_t Sprite::rasterizations() {
    return g_rasterizations.load(std::memory_order_relaxed);
}
void Sprite::dropUnusedRasters(double maxAgeSeconds) {
    std::lock_guard lock(g_rasterMutex);
    const double now = steadySeconds();
    std::erase_if(g_holders, [&](const std::weak_ptr<const Sprite>& w) {
        const auto sprite = w.lock();
        if (!sprite) return true;
        auto& rs = sprite->rasters_;
        std::erase_if(rs, [&](const Raster& r) {
            if (r.state != Raster::State::Ready || now - r.madeAt < maxAgeSeconds) return false;
            if (r.surface) freeRaster(r.surface);
            return true;
        });
        sprite->listed_ = !rs.empty();
        return rs.empty();
    });
}

std::uint64_t Sprite::drawRasterizations() {
    return g_drawRasterizations.load(std::memory_order_relaxed);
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
    const std::uint64_t key = rasterKey(w, h);
    std::unique_lock lock(g_rasterMutex);
    for (;;) {
        auto it =
            std::find_if(rasters_.begin(), rasters_.end(), [&](const Raster& r) { return r.key == key; });
        if (it == rasters_.end()) {
            rasters_.push_back(Raster{key, nullptr, Raster::State::Running});
            break;
        }
        if (it->state == Raster::State::Ready) {
            SDL_Surface* ready = it->surface;
            trimRasters(key);
            return ready;
        }
        if (it->state == Raster::State::Queued) {
            it->state = Raster::State::Running;  // no worker got to it yet: do it here
            break;
        }
        g_rasterDone.wait(lock);
    }
    lock.unlock();
    SDL_Surface* s = rasterizeSvg(svg_, width_, height_, w, h);
    ++g_drawRasterizations;
    lock.lock();
    finishRaster(key, s, lock);
    trimRasters(key);
    if (s) return s;
    Log::errorf("Sprite: cannot rasterize {} at {}x{}: {}", name_, w, h, IMG_GetError());
    if (!surface_) const_cast<Sprite*>(this)->surface_ = makePlaceholderSurface();
    return surface_;
}

}  // namespace eng
