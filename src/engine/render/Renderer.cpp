#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/BlendSse2.h"
#include "engine/render/Text.h"
#include "engine/render/TurnedBlit.h"

namespace eng {

namespace {

Renderer* g_current = nullptr;
std::vector<Renderer*> g_live;  // main thread only, as drawing is

// A window draws what the screen shows at least once a second (see App::draw), so two seconds
// without a draw means a picture is off screen.
constexpr std::size_t kWindowTextureBudget = std::size_t(4) << 20;
constexpr std::chrono::milliseconds kWindowKeepDrawn{2000};

// Whether a surface covers a good part of the screen with no transparent pixel: such pictures
// (backdrops) are worth copying without blending. Small ones are not worth the check.
bool largeAndOpaque(SDL_Surface* s) {
    if (static_cast<long>(s->w) * s->h < 256L * 256L || SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    const std::uint32_t amask = s->format->Amask;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & amask) != amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque && amask != 0;
}

SDL_Color toSdl(gfx::Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

SDL_Vertex vert(gfx::Vec2 p, SDL_Color c, float u, float v) {
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{u, v}};
}

// SDL's software triangle filler (2.26) overflows its fixed-point maths and writes outside the
// target when a triangle's on-screen extent times its texture's size grows past roughly 8e5,
// e.g. a 780-unit light ray turning. Cutting the quad into a grid keeps every piece well below.
int softwarePieces(const gfx::Quad& q, int textureSize) {
    constexpr float kSafeProduct = 2.5e5f;
    float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
    for (const auto& p : q.p) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const float product = std::max(x1 - x0, y1 - y0) * static_cast<float>(textureSize);
    return std::clamp(static_cast<int>(std::ceil(product / kSafeProduct)), 1, 16);
}

// An unrotated, unmirrored rectangle on the pixel grid's axes.
// The pixel boundary an edge at `e` lands on: the one at the start of the pixel it falls in.
// Each edge is snapped on its own (never a position plus a rounded size), so two pieces meeting
// at the same coordinate meet at the same boundary, with no empty or doubly blended row between
// them. (SDL's software renderer truncates an upright rectangle's position and size separately;
// given whole pixels it has nothing left to truncate, and whole-pixel layouts land where they
// always did.)
float snapEdge(float e) {
    return std::floor(e);
}

// An upright rectangle with both edges snapped. A piece at least a quarter of a pixel thick that
// falls between two boundaries keeps one pixel, so hairlines at small scales do not come and go
// with their position; thinner ones (an image scaled away) come out empty.
gfx::Quad snapped(const gfx::Quad& q) {
    auto span = [](float a, float b) {
        const float s0 = snapEdge(a);
        float s1 = snapEdge(b);
        if (s1 <= s0 && b - a >= 0.25f) s1 = s0 + 1;
        return std::pair{s0, s1};
    };
    const auto [x0, x1] = span(q.p[0].x, q.p[1].x);
    const auto [y0, y1] = span(q.p[0].y, q.p[3].y);
    return gfx::Quad::fromRect({x0, y0, x1 - x0, y1 - y0});
}

constexpr float kPi = 3.14159265358979f;

// Upright vectors at least this many pixels on each side are made at their exact size when at
// rest (see vectorKey); smaller ones are cheap either way.
constexpr float kExactMin = 64;
// Exact sizes remembered per frame, enough for the busiest screen's pictures.
constexpr std::size_t kAskedMax = 256;
// Copies and fills smaller than this many pixels are left to SDL (the lock and flush of our own
// blending cost more than they save).
constexpr long kOwnBlendMin = 32L * 32L;
// 9-slices at rest of at least this many pixels are put together once and copied.
constexpr long kSlicedMin = 64L * 64L;

// Point where the ray from `pivot` at `angle` (radians, y up, counter-clockwise) leaves the
// unit square (u right, v down).
gfx::Vec2 rayToSquare(gfx::Vec2 pivot, float angle) {
    const float dx = std::cos(angle), dy = -std::sin(angle);
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - pivot.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -pivot.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - pivot.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -pivot.y / dy);
    if (t > 1e8f) t = 0;
    return {std::clamp(pivot.x + dx * t, 0.f, 1.f), std::clamp(pivot.y + dy * t, 0.f, 1.f)};
}

}  // namespace

gfx::Color Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

struct Renderer::Scratch {
    std::vector<SDL_Vertex> v;
    std::vector<int> i;
    std::vector<gfx::Vec2> poly;
    void clear() {
        v.clear();
        i.clear();
        poly.clear();
    }
};

Renderer::Renderer() : scratch_(std::make_unique<Scratch>()) {
    askedNow_.reserve(kAskedMax);
    askedBefore_.reserve(kAskedMax);
}

Renderer* Renderer::current() {
    return g_current;
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    Options o;
    o.width = width;
    o.height = height;
    o.window = false;
    return create(o);
}

std::unique_ptr<Renderer> Renderer::create(const Options& options) {
    if (options.width <= 0 || options.height <= 0) {
        Log::errorf("Renderer: invalid size {}x{}", options.width, options.height);
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer);
    if (options.window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::errorf("Renderer: no video device ({}); run with --headless to play without a display",
                        SDL_GetError());
            return nullptr;
        }
        r->ownsVideo_ = true;
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
        r->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!r->window_) {
            Log::errorf("Renderer: cannot open a window: {}", SDL_GetError());
            return nullptr;
        }
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, rflags);
        if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!r->renderer_) {
            Log::errorf("Renderer: cannot create a renderer: {}", SDL_GetError());
            return nullptr;
        }
        r->setTextureBudget(kWindowTextureBudget, kWindowKeepDrawn);
    } else {
        r->target_ =
            SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!r->target_) {
            Log::errorf("Renderer: cannot allocate a {}x{} surface: {}", options.width, options.height,
                        SDL_GetError());
            return nullptr;
        }
        r->renderer_ = SDL_CreateSoftwareRenderer(r->target_);
        if (!r->renderer_) {
            Log::errorf("Renderer: cannot create a software renderer: {}", SDL_GetError());
            return nullptr;
        }
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    if (SDL_RendererInfo info; SDL_GetRendererInfo(r->renderer_, &info) == 0)
        r->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    g_current = r.get();
    g_live.push_back(r.get());
    return r;
}

Renderer::~Renderer() {
    for (auto& e : lru_) SDL_DestroyTexture(e.texture);
    cache_.clear();
    lru_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (g_current == this) g_current = nullptr;
    std::erase(g_live, this);
}

int Renderer::width() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::beginPrint() {
    printing_ = true;
    print_ = 14695981039346656037ull;  // FNV-1a
    const int size[2] = {width(), height()};
    mixPrint(size, sizeof size);
}

std::uint64_t Renderer::endPrint() {
    printing_ = false;
    return print_;
}

void Renderer::mixPrint(const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) print_ = (print_ ^ b[i]) * 1099511628211ull;
}

void Renderer::beginFrame(gfx::Color clear) {
    if (printed(clear)) return;
    frameTime_ = std::chrono::steady_clock::now();
    stats_ = {};
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color c = toSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::endFrame() {
    if (window_) SDL_RenderPresent(renderer_);
    askedBefore_.swap(askedNow_);
    askedNow_.clear();
    // Rasters prepared for sizes that were never drawn go after a while; checked about once a
    // second of frames.
    if (frame_ % 64 == 0) Sprite::dropUnusedRasters(5.0);
    purge();
}

void Renderer::purge() {
    // Released owners: a few entries a frame, so a big cache costs a frame no more than a small one.
    constexpr std::size_t kScanPerFrame = 32;
    for (std::size_t i = 0, n = std::min(kScanPerFrame, lru_.size()); i < n; ++i) {
        if (scan_ == lru_.end()) scan_ = lru_.begin();
        const auto it = scan_++;
        if (!it->alwaysAlive && it->owner.expired()) drop(it);
    }
    // A small picture's only size stays: icons and coins that show again without a panel
    // loading them would have nothing to show for a frame or two; big pictures come back
    // through their panel's load.
    constexpr int kKeptSide = 128;
    const auto lastSizeOfSmall = [&](const CacheEntry& e) {
        if (e.key.w <= 0 || e.key.slices != 0 || e.texW > kKeptSide || e.texH > kKeptSide) return false;
        const auto v = vectorSizes_.find(e.key.id);
        return v != vectorSizes_.end() && v->second.size() == 1;
    };
    for (auto it = lru_.begin(); textureBytes_ > textureBudget_ && it != lru_.end();) {
        if (it->lastFrame + 1 >= frame_ || frameTime_ - it->lastDrawn < keepDrawn_)
            break;  // newer from here on
        const auto next = std::next(it);
        if (!lastSizeOfSmall(*it)) {
            drop(it);
            ++evictions_;
        }
        it = next;
    }
    ++frame_;
}

SDL_Texture* Renderer::touch(Lru::iterator it) {
    it->lastFrame = frame_;
    it->lastDrawn = frameTime_;
    lru_.splice(lru_.end(), lru_, it);
    return it->texture;
}

void Renderer::drop(Lru::iterator it) {
    if (scan_ == it) ++scan_;
    if (it->key.w > 0 && it->key.slices == 0) {
        if (auto v = vectorSizes_.find(it->key.id); v != vectorSizes_.end()) {
            std::erase(v->second, std::pair{it->key.w, it->key.h});
            if (v->second.empty()) vectorSizes_.erase(v);
        }
    }
    SDL_DestroyTexture(it->texture);
    textureBytes_ -= it->bytes;
    cache_.erase(it->key);
    lru_.erase(it);
}

Renderer::CacheStats Renderer::cacheStats() const {
    return {cache_.size(), textureBytes_, textureBudget_, evictions_, notReadyTotal_, blankTotal_};
}

Renderer::CacheStats Renderer::totalCacheStats() {
    CacheStats total;
    for (const Renderer* r : g_live) {
        const CacheStats c = r->cacheStats();
        total.textures += c.textures;
        total.textureBytes += c.textureBytes;
        total.budget += c.budget;
        total.evictions += c.evictions;
        total.notReady += c.notReady;
        total.blank += c.blank;
    }
    return total;
}

std::vector<std::pair<int, int>> Renderer::lastFrameTextureSizes() {
    std::vector<std::pair<int, int>> sizes;
    for (const Renderer* r : g_live) {
        if (r->frame_ == 0) continue;
        // Drawn entries move to the back as they are drawn: the last frame's are the tail.
        for (auto it = r->lru_.rbegin(); it != r->lru_.rend() && it->lastFrame + 1 >= r->frame_; ++it)
            if (it->lastFrame + 1 == r->frame_) sizes.emplace_back(it->texW, it->texH);
    }
    return sizes;
}

void Renderer::setTextureBudget(std::size_t bytes, std::chrono::milliseconds keepDrawn) {
    textureBudget_ = bytes;
    keepDrawn_ = keepDrawn;
}

SDL_Texture* Renderer::surfaceTexture(SDL_Surface* surface, CacheKey key, std::weak_ptr<const void> owner,
                                      bool alwaysAlive) {
    if (auto it = cache_.find(key); it != cache_.end()) return touch(it->second);
    if (!surface) return nullptr;
    // Upload in the output's own pixel order (ARGB8888): SDL's blended blits and triangle
    // fills have fast paths only between matching formats.
    SDL_Surface* converted = nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* pixels = converted ? converted : surface;
    SDL_Texture* tex = nullptr;
    if (target_) {
        // Offscreen textures stay readable, so big see-through copies can be blended here.
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixels->w,
                                pixels->h);
        if (tex && SDL_UpdateTexture(tex, nullptr, pixels->pixels, pixels->pitch) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
    }
    if (!tex) tex = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (converted) SDL_FreeSurface(converted);
    if (!tex) {
        Log::errorf("Renderer: cannot upload a {}x{} texture: {}", surface->w, surface->h, SDL_GetError());
        return nullptr;
    }
    // A large opaque picture (a backdrop) is copied without blending; see texturedQuad.
    SDL_SetTextureBlendMode(tex, largeAndOpaque(surface) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++stats_.textureUploads;
    const std::size_t bytes = static_cast<std::size_t>(surface->w) * surface->h * 4;
    lru_.push_back(CacheEntry{key, tex, std::move(owner), alwaysAlive, surface->w, surface->h, bytes, frame_,
                              frameTime_});
    cache_[key] = std::prev(lru_.end());
    textureBytes_ += bytes;
    if (key.w > 0 && key.slices == 0) vectorSizes_[key.id].emplace_back(key.w, key.h);
    return tex;
}

void Renderer::prepare(const Sprite& sprite, float drawW, float drawH, bool upright) {
    if (sprite.kind() != Sprite::Kind::Vector || sprite.solidColour()) return;
    for (Renderer* r : g_live) {
        const CacheKey key = r->vectorKey(sprite, drawW, drawH, upright);
        if (!r->holds(key)) sprite.prepare(key.w, key.h);
    }
}

void Renderer::awaitPrepared(const Sprite& sprite, float drawW, float drawH, bool upright,
                             std::chrono::steady_clock::time_point until) {
    if (sprite.kind() != Sprite::Kind::Vector || sprite.solidColour()) return;
    for (Renderer* r : g_live) {
        if (!r->window_) continue;
        const CacheKey key = r->vectorKey(sprite, drawW, drawH, upright);
        if (!r->holds(key)) sprite.awaitSurfaceUntil(key.w, key.h, until);
    }
}

// Vectors rasterize at size buckets, so scaling animations do not rasterize every frame. An
// upright picture on the software renderer (a backdrop, a board plate, a card, a glow) is made
// at its exact pixel size instead: drawn 1:1 it is a blit, several times cheaper per pixel than
// a stretched triangle, and its texture is no bigger than the bucket's. Only at rest, though: a size it is
// held or prepared at, or was asked for in the frame before as well; one that changes every frame is being
// animated and takes the buckets.
Renderer::CacheKey Renderer::vectorKey(const Sprite& sprite, float drawW, float drawH, bool upright) {
    drawW = std::min(std::fabs(drawW), 4096.f);
    drawH = std::min(std::fabs(drawH), 4096.f);
    if (software_ && upright && drawW >= kExactMin && drawH >= kExactMin) {
        const CacheKey exact{sprite.id(), static_cast<int>(std::lround(drawW)),
                             static_cast<int>(std::lround(drawH))};
        if (holds(exact) || !vectorSizes_.count(sprite.id()) ||
            sprite.rasterState(exact.w, exact.h) != Sprite::RasterState::None)
            return exact;
        const bool atRest = std::find(askedBefore_.begin(), askedBefore_.end(), exact) != askedBefore_.end();
        if (askedNow_.size() < kAskedMax) askedNow_.push_back(exact);
        if (atRest) return exact;
    }
    return {sprite.id(), Sprite::sizeBucket(drawW), Sprite::sizeBucket(drawH)};
}

// The texture of another size to draw while the right one is prepared: one this renderer
// holds (the smallest at least as large, else the largest), else a raster the sprite has
// finished. Null when there is neither.
SDL_Texture* Renderer::standIn(const Sprite& sprite, int w, int h) {
    if (auto v = vectorSizes_.find(sprite.id()); v != vectorSizes_.end() && !v->second.empty()) {
        std::pair<int, int> best = v->second.front();
        for (const auto& s : v->second)
            if (Sprite::closerStandIn(s, best, w, h)) best = s;
        return touch(cache_.at(CacheKey{sprite.id(), best.first, best.second}));
    }
    int sw = 0, sh = 0;
    SDL_Surface* s = sprite.nearestSurface(w, h, &sw, &sh);
    if (!s) return nullptr;
    std::weak_ptr<const void> owner = sprite.weak_from_this();
    SDL_Texture* tex = surfaceTexture(s, CacheKey{sprite.id(), sw, sh}, owner, owner.expired());
    if (tex) sprite.releaseSurface(sw, sh);
    return tex;
}

SDL_Texture* Renderer::spriteTexture(const Sprite& sprite, float drawW, float drawH, bool upright) {
    CacheKey key{sprite.id(), 0, 0};
    if (sprite.kind() == Sprite::Kind::Vector) key = vectorKey(sprite, drawW, drawH, upright);
    const int rw = key.w, rh = key.h;
    if (auto it = cache_.find(key); it != cache_.end()) return touch(it->second);
    if (sprite.kind() == Sprite::Kind::Vector && sprite.rasterState(rw, rh) != Sprite::RasterState::Ready) {
        // Pixels not ready: a size no panel load foresaw (a scale animation, a picture a
        // script swapped in) or one the workers are still making. A window never rasterizes
        // in its frame: it shows another size of the picture meanwhile, or nothing for the
        // frame or two until a worker is done. A still picture waits for the workers.
        sprite.prepare(rw, rh);
        ++stats_.notReady;
        ++notReadyTotal_;
        if (window_) {
            SDL_Texture* other = standIn(sprite, rw, rh);
            if (!other) ++blankTotal_;
            return other;
        }
        sprite.awaitSurface(rw, rh);
    }
    SDL_Surface* s = sprite.surfaceFor(rw, rh);
    std::weak_ptr<const void> owner = sprite.weak_from_this();
    SDL_Texture* tex = surfaceTexture(s, key, owner, owner.expired());
    // The texture holds the pixels now; drawn again after eviction, the vector rasterizes again.
    if (tex && sprite.kind() == Sprite::Kind::Vector) sprite.releaseSurface(rw, rh);
    return tex;
}

void Renderer::geometry(SDL_Texture* tex, const void* vertices, int vertexCount, const int* indices,
                        int indexCount) {
    if (vertexCount <= 0) return;
    SDL_RenderGeometry(renderer_, tex, static_cast<const SDL_Vertex*>(vertices), vertexCount, indices,
                       indexCount);
    ++stats_.drawCalls;
    stats_.triangles += (indices ? indexCount : vertexCount) / 3;
}

// The two triangles of a quad's corners 0-1-2-3.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

void Renderer::texturedQuad(SDL_Texture* tex, const gfx::Quad& quad, const gfx::UvRect& uv, gfx::Color tint) {
    const SDL_Color c = toSdl(tint);
    if (c.a == 0) return;
    // An opaque texture drawn see-through blends after all.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (tex && c.a < 255 && SDL_GetTextureBlendMode(tex, &mode) == 0 && mode == SDL_BLENDMODE_NONE) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        texturedQuad(tex, quad, uv, tint);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        return;
    }
    const bool repeats =
        tex && (uv.u < -1e-4f || uv.v < -1e-4f || uv.u + uv.w > 1.0001f || uv.v + uv.h > 1.0001f);
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const SDL_Rect src{static_cast<int>(std::lround(uv.u * tw)), static_cast<int>(std::lround(uv.v * th)),
                       static_cast<int>(std::lround(uv.w * tw)), static_cast<int>(std::lround(uv.h * th))};
    const bool upright = quad.axisAligned();
    const float qw = quad.p[1].x - quad.p[0].x, qh = quad.p[3].y - quad.p[0].y;
    const bool ownSize =
        tex && uv.w > 0 && uv.h > 0 && std::fabs(qw - src.w) < 0.5f && std::fabs(qh - src.h) < 0.5f;
    // Upright quads go on the pixel grid. A texture within a pixel of its own size (a text block,
    // pre-sized art) stands alone and is left where it was, so text keeps its pixels.
    const bool nearOwnSize = tex && std::fabs(qw - src.w) < 1 && std::fabs(qh - src.h) < 1;
    const gfx::Quad q = upright && !repeats && !nearOwnSize ? snapped(quad) : quad;
    const SDL_FRect dst{q.p[0].x, q.p[0].y, q.p[1].x - q.p[0].x, q.p[3].y - q.p[0].y};
    if (upright && (dst.w <= 0 || dst.h <= 0)) return;
    if (!repeats && upright && (!tex || ownSize)) return uprightCopy(tex, src, dst, c);
    if (!repeats && !upright && tex && blendTurned(tex, q, uv, c)) return;
    if (!repeats) return plainQuad(tex, q, uv, c, upright, std::max(tw, th));
    repeatedQuad(tex, q, uv, tint, upright);
}

// Upright rectangles drawn at the texture's own size (text, pre-sized art) and plain fills take
// SDL's blit/fill path, several times faster than triangles in the software renderer. (Scaled
// blits with blending are slower than triangles there, so those stay triangles.)
void Renderer::uprightCopy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c) {
    if (!tex) {
        // Opaque fills overwrite: no per-pixel blending needed.
        if (c.a < 255 && blendFill(dst, c)) {
            ++stats_.drawCalls;
            stats_.triangles += 2;
            return;
        }
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer_, &dst);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        if (blendCopy(tex, src, dst, c)) {
            ++stats_.drawCalls;
            stats_.triangles += 2;
            return;
        }
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    ++stats_.drawCalls;
    stats_.triangles += 2;
}

// One quad as triangles; in the software renderer a big textured one as a grid of pieces.
void Renderer::plainQuad(SDL_Texture* tex, const gfx::Quad& q, const gfx::UvRect& uv, SDL_Color c,
                         bool upright, int texSide) {
    // Upright quads are filled by a different path in SDL and are safe at any size.
    const int n = software_ && tex && !upright ? softwarePieces(q, texSide) : 1;
    if (n <= 1) {
        const SDL_Vertex v[4] = {vert(q.p[0], c, uv.u, uv.v), vert(q.p[1], c, uv.u + uv.w, uv.v),
                                 vert(q.p[2], c, uv.u + uv.w, uv.v + uv.h),
                                 vert(q.p[3], c, uv.u, uv.v + uv.h)};
        geometry(tex, v, 4, kQuadIndices, 6);
        return;
    }
    // An n x n grid over the quad (bilinear in its corners), drawn in one call.
    auto& sv = scratch_->v;
    auto& si = scratch_->i;
    sv.clear();
    si.clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float a = static_cast<float>(i) / n, b = static_cast<float>(j) / n;
            const gfx::Vec2 top{q.p[0].x + (q.p[1].x - q.p[0].x) * a, q.p[0].y + (q.p[1].y - q.p[0].y) * a};
            const gfx::Vec2 bottom{q.p[3].x + (q.p[2].x - q.p[3].x) * a,
                                   q.p[3].y + (q.p[2].y - q.p[3].y) * a};
            sv.push_back(vert({top.x + (bottom.x - top.x) * b, top.y + (bottom.y - top.y) * b}, c,
                              uv.u + uv.w * a, uv.v + uv.h * b));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int k = j * (n + 1) + i;
            si.insert(si.end(), {k, k + 1, k + n + 2, k, k + n + 2, k + n + 1});
        }
    geometry(tex, sv.data(), static_cast<int>(sv.size()), si.data(), static_cast<int>(si.size()));
}

void Renderer::repeatedQuad(SDL_Texture* tex, const gfx::Quad& q, const gfx::UvRect& uv, gfx::Color tint,
                            bool upright) {
    const SDL_Color c = toSdl(tint);
    // One quad per whole repetition of the image, all in one geometry call.
    const float u0 = std::min(uv.u, uv.u + uv.w), u1 = std::max(uv.u, uv.u + uv.w);
    const float v0 = std::min(uv.v, uv.v + uv.h), v1 = std::max(uv.v, uv.v + uv.h);
    const int cu0 = static_cast<int>(std::floor(u0)), cu1 = static_cast<int>(std::ceil(u1));
    const int cv0 = static_cast<int>(std::floor(v0)), cv1 = static_cast<int>(std::ceil(v1));
    constexpr int kMaxCells = 64;  // beyond this the repetitions are sub-pixel anyway
    if (cu1 - cu0 > kMaxCells || cv1 - cv0 > kMaxCells) {
        texturedQuad(tex, q, {0, 0, 1, 1}, tint);
        return;
    }
    scratch_->clear();
    std::vector<SDL_Vertex>& vs = scratch_->v;
    std::vector<int>& is = scratch_->i;
    vs.reserve(static_cast<std::size_t>(cu1 - cu0) * static_cast<std::size_t>(cv1 - cv0) * 4);
    auto frac = [](float t, float a, float w) { return w == 0 ? 0.f : (t - a) / w; };
    for (int cy = cv0; cy < cv1; ++cy) {
        for (int cx = cu0; cx < cu1; ++cx) {
            const float a0 = std::max(u0, float(cx)), a1 = std::min(u1, float(cx + 1));
            const float b0 = std::max(v0, float(cy)), b1 = std::min(v1, float(cy + 1));
            if (a1 - a0 <= 1e-6f || b1 - b0 <= 1e-6f) continue;
            // Fractions of the destination quad for this cell (uv.w/h may be negative = mirrored).
            const float fa0 = frac(a0, uv.u, uv.w), fa1 = frac(a1, uv.u, uv.w);
            const float fb0 = frac(b0, uv.v, uv.h), fb1 = frac(b1, uv.v, uv.h);
            const int base = static_cast<int>(vs.size());
            const float ta0 = a0 - cx, ta1 = a1 - cx, tb0 = b0 - cy, tb1 = b1 - cy;
            // Tiles of an upright quad meet on the pixel grid (shared corners snap alike).
            auto at = [&](float fa, float fb) {
                const gfx::Vec2 p = q.at(fa, fb);
                return upright ? gfx::Vec2{snapEdge(p.x), snapEdge(p.y)} : p;
            };
            vs.push_back(vert(at(fa0, fb0), c, ta0, tb0));
            vs.push_back(vert(at(fa1, fb0), c, ta1, tb0));
            vs.push_back(vert(at(fa1, fb1), c, ta1, tb1));
            vs.push_back(vert(at(fa0, fb1), c, ta0, tb1));
            for (int i : kQuadIndices) is.push_back(base + i);
        }
    }
    geometry(tex, vs.data(), static_cast<int>(vs.size()), is.data(), static_cast<int>(is.size()));
}

// A big see-through fill (a dimming mask) on our own offscreen surface, blended here with the
// arithmetic SDL's fill uses: its generic per-pixel loop is the costliest part of a dimmed
// screen, and this one the compiler vectorizes. False when it is not worth it or not ours to do.
bool Renderer::blendFill(const SDL_FRect& rect, SDL_Color c) {
    if (!target_ || SDL_MUSTLOCK(target_) || target_->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    // The same pixels SDL's software fill covers (truncated corner, size at least one).
    SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y), std::max(static_cast<int>(rect.w), 1),
               std::max(static_cast<int>(rect.h), 1)};
    if (static_cast<long>(r.w) * r.h < kOwnBlendMin) return false;
    SDL_Rect clip{0, 0, target_->w, target_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
    const SDL_Rect bounds{0, 0, target_->w, target_->h};
    if (!SDL_IntersectRect(&r, &clip, &r) || !SDL_IntersectRect(&r, &bounds, &r)) return true;
    SDL_RenderFlush(renderer_);  // what was drawn before lands first
    // Per channel: d * (255 - a) / 255 + source * a / 255, with x / 255 as (x + 128 + (x + 128) / 256) / 256.
    const std::uint32_t a = c.a, inv = 255 - a;
    const std::uint32_t src = (a << 24) | ((c.r * a / 255) << 16) | ((c.g * a / 255) << 8) | (c.b * a / 255);
    auto scalar = [&](std::uint32_t d) {
        std::uint32_t rb = (d & 0x00ff00ffu) * inv + 0x00800080u,
                      ag = ((d >> 8) & 0x00ff00ffu) * inv + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        ag = ((ag + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        return ((ag << 8) | rb) + src;
    };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), invs = _mm_set1_epi16(static_cast<short>(inv)),
                  srcs = _mm_set1_epi32(static_cast<int>(src));
    using sse2::div255;
#endif
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target_->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * target_->pitch) +
                    r.x;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= r.w; x += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), invs));
            const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), invs));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             _mm_adds_epu8(_mm_packus_epi16(lo, hi), srcs));
        }
#endif
        for (; x < r.w; ++x) row[x] = scalar(row[x]);
    }
    return true;
}

// A big see-through 1:1 copy of a texture (a glow) onto our own offscreen surface, tinted and
// blended here as SDL would, for the same reason as blendFill: SDL's tinted blended copy is a
// generic per-pixel loop. False when it is not worth it or not ours to do.
bool Renderer::blendCopy(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& to, SDL_Color c) {
#if defined(__SSE2__)
    if (!target_ || SDL_MUSTLOCK(target_) || target_->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        format != SDL_PIXELFORMAT_ARGB8888 || SDL_GetTextureBlendMode(tex, &mode) != 0 ||
        mode != SDL_BLENDMODE_BLEND)
        return false;
    SDL_Rect r{static_cast<int>(to.x), static_cast<int>(to.y), from.w, from.h};
    if (static_cast<long>(r.w) * r.h < kOwnBlendMin) return false;
    SDL_Rect clip{0, 0, target_->w, target_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
    const SDL_Rect bounds{0, 0, target_->w, target_->h};
    const int x0 = r.x, y0 = r.y;
    if (!SDL_IntersectRect(&r, &clip, &r) || !SDL_IntersectRect(&r, &bounds, &r)) return true;
    const int sx = from.x + (r.x - x0), sy = from.y + (r.y - y0);
    if (sx < 0 || sy < 0 || sx + r.w > tw || sy + r.h > th) return false;
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &texels, &pitch) != 0) return false;  // flushes draws that use it
    SDL_RenderFlush(renderer_);                                             // and what came before
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const bool untinted = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    const sse2::TintedOver over(c.r, c.g, c.b, c.a);
    for (int y = 0; y < r.h; ++y) {
        const auto* srow =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(texels) +
                                                   static_cast<std::ptrdiff_t>(sy + y) * pitch) +
            sx;
        auto* drow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target_->pixels) +
                                                      static_cast<std::ptrdiff_t>(r.y + y) * target_->pitch) +
                     r.x;
        int x = 0;
        for (; x + 4 <= r.w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srow + x));
            // Clear texels leave the pixels as they are, and opaque ones untinted replace them
            // (exactly what the blend gives): a glow's clear corners and a card's opaque face
            // need no arithmetic.
            const int alphas = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaMask), zero)) |
                               _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaMask), alphaMask))
                                   << 16;
            if ((alphas & 0xFFFF) == 0xFFFF) continue;
            if (untinted && (alphas >> 16) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(drow + x), sv);
                continue;
            }
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(drow + x));
            const __m128i lo = over.blend2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = over.blend2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(drow + x), _mm_packus_epi16(lo, hi));
        }
        for (; x < r.w; ++x) {
            const __m128i one =
                over.blend2(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(srow[x])), zero),
                            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(drow[x])), zero));
            drow[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, zero)));
        }
    }
    SDL_UnlockTexture(tex);
    return true;
#else
    (void)tex;
    (void)from;
    (void)to;
    (void)c;
    return false;
#endif
}

// A big turned picture (a ray burst or glow spinning) on our own offscreen surface: blended here
// a row at a time, skipping clear texels, where SDL's triangle filler blends every pixel of the
// quad through its generic path. False when it is not worth it or not ours to do.
bool Renderer::blendTurned(SDL_Texture* tex, const gfx::Quad& q, const gfx::UvRect& uv, SDL_Color c) {
    if (!target_ || SDL_MUSTLOCK(target_) || target_->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    const float area = std::fabs((q.p[1].x - q.p[0].x) * (q.p[3].y - q.p[0].y) -
                                 (q.p[1].y - q.p[0].y) * (q.p[3].x - q.p[0].x));
    if (area < static_cast<float>(kOwnBlendMin)) return false;
    SDL_Rect clip{0, 0, target_->w, target_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &texels, &pitch) != 0) return false;  // flushes draws that use it
    SDL_RenderFlush(renderer_);                                             // and what came before
    const turned::Pixels from{static_cast<std::uint8_t*>(texels), tw, th, pitch};
    const turned::Pixels to{static_cast<std::uint8_t*>(target_->pixels), target_->w, target_->h,
                            target_->pitch};
    const bool drawn =
        turned::blend(from, {uv.u * tw, uv.v * th, (uv.u + uv.w) * tw, (uv.v + uv.h) * th}, q, to,
                      {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h}, {c.r, c.g, c.b, c.a});
    SDL_UnlockTexture(tex);
    if (drawn) {
        ++stats_.drawCalls;
        stats_.triangles += 2;
    }
    return drawn;
}

void Renderer::fillRect(const gfx::Rect& rect, gfx::Color color) {
    fillQuad(gfx::Quad::fromRect(rect), color);
}

void Renderer::fillQuad(const gfx::Quad& quad, gfx::Color color) {
    if (printed(quad, color)) return;
    texturedQuad(nullptr, quad, {}, color);
}

void Renderer::drawSprite(const Sprite& sprite, const gfx::Quad& quad, gfx::Color tint, gfx::UvRect uv) {
    if (printed(&sprite, quad, tint, uv)) return;
    // Plain coloured images are fills: no texture sampling at all.
    if (&sprite == Sprite::white().get()) {
        texturedQuad(nullptr, quad, {}, tint);
        return;
    }
    if (const auto& solid = sprite.solidColour()) {
        texturedQuad(nullptr, quad, {}, tint * *solid);
        return;
    }
    // Rasterize vectors for the part actually shown: a quad showing a quarter of the image
    // needs the image at four times the quad's size.
    const float w = quad.width() / std::max(std::fabs(uv.w), 1e-3f);
    const float h = quad.height() / std::max(std::fabs(uv.h), 1e-3f);
    const bool whole = uv.u == 0 && uv.v == 0 && uv.w == 1 && uv.h == 1;
    SDL_Texture* tex = spriteTexture(sprite, w, h, whole && quad.axisAligned());
    if (!tex) return;
    texturedQuad(tex, quad, uv, tint);
}

void Renderer::drawSliced(const Sprite& sprite, const gfx::Rect& dest, gfx::Color tint, float borderScale,
                          bool fillCenter) {
    if (printed(&sprite, dest, tint, borderScale, fillCenter)) return;
    const gfx::Border& b = sprite.border;
    if (b.empty() || sprite.width() <= 0 || sprite.height() <= 0 || (sprite.solidColour() && fillCenter)) {
        drawSprite(sprite, gfx::Quad::fromRect(dest), tint);
        return;
    }
    const SDL_Color c = toSdl(tint);
    if (c.a == 0) return;
    const float nw = static_cast<float>(sprite.width()), nh = static_cast<float>(sprite.height());
    SDL_Texture* tex = spriteTexture(sprite, nw * borderScale, nh * borderScale);
    if (!tex) return;
    // Borders shrink together when the destination is smaller than both of them.
    float l = b.left * borderScale, r = b.right * borderScale, t = b.top * borderScale,
          bo = b.bottom * borderScale;
    if (l + r > dest.w && l + r > 0) {
        const float k = dest.w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + bo > dest.h && t + bo > 0) {
        const float k = dest.h / (t + bo);
        t *= k;
        bo *= k;
    }
    // Every slice edge on the pixel grid: neighbouring slices share their snapped edge, so no
    // hairline opens between them at a fractional scale.
    const float xs[4] = {snapEdge(dest.x), snapEdge(dest.x + l), snapEdge(dest.right() - r),
                         snapEdge(dest.right())};
    const float ys[4] = {snapEdge(dest.y), snapEdge(dest.y + t), snapEdge(dest.bottom() - bo),
                         snapEdge(dest.bottom())};
    const float us[4] = {0, b.left / nw, 1 - b.right / nw, 1};
    const float vs[4] = {0, b.top / nh, 1 - b.bottom / nh, 1};
    if (SDL_Texture* whole = slicedTexture(tex, sprite, xs, ys, us, vs, fillCenter)) {
        int w = 0, h = 0;
        SDL_QueryTexture(whole, nullptr, nullptr, &w, &h);
        uprightCopy(whole, {0, 0, w, h}, {xs[0], ys[0], static_cast<float>(w), static_cast<float>(h)}, c);
        return;
    }
    scratch_->clear();
    std::vector<SDL_Vertex>& v = scratch_->v;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) v.push_back(vert({xs[i], ys[j]}, c, us[i], vs[j]));
    std::vector<int>& idx = scratch_->i;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (!fillCenter && i == 1 && j == 1) continue;
            const int a = j * 4 + i;
            for (int k : {a, a + 1, a + 5, a, a + 5, a + 4}) idx.push_back(k);
        }
    geometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// A 9-slice at rest on the offscreen surface, put together once at its size into one picture,
// then copied 1:1 every frame (a blit) instead of blending nine stretched
// triangle pairs. Slices whose size changes every frame (a panel scaling in) are drawn as
// triangles. Null when it is not worth it or not ours to do.
SDL_Texture* Renderer::slicedTexture(SDL_Texture* tex, const Sprite& sprite, const float (&xs)[4],
                                     const float (&ys)[4], const float (&us)[4], const float (&vs)[4],
                                     bool fillCenter) {
    const int w = static_cast<int>(xs[3] - xs[0]), h = static_cast<int>(ys[3] - ys[0]);
    if (!target_ || w < 32 || h < 32 || static_cast<long>(w) * h < kSlicedMin) return nullptr;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        format != SDL_PIXELFORMAT_ARGB8888)
        return nullptr;
    // Everything the picture depends on besides its size: where the inner edges fall (they move
    // by a pixel with the fractional position), the centre, and the source texture's size.
    auto inner = [](float a, float b) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(b - a));
    };
    const std::uint64_t slices = 1 | (fillCenter ? 2u : 0u) | inner(xs[0], xs[1]) << 2 |
                                 inner(xs[0], xs[2]) << 18 | inner(ys[0], ys[1]) << 34 |
                                 inner(ys[0], ys[2]) << 50;
    const CacheKey key{sprite.id() ^ (std::uint64_t(tw) << 40 | std::uint64_t(th) << 52), w, h, slices};
    if (auto it = cache_.find(key); it != cache_.end()) return touch(it->second);
    const bool atRest = std::find(askedBefore_.begin(), askedBefore_.end(), key) != askedBefore_.end();
    if (askedNow_.size() < kAskedMax) askedNow_.push_back(key);
    if (!atRest) return nullptr;

    void* texels = nullptr;
    int pitch = 0;
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!whole || SDL_LockTexture(tex, nullptr, &texels, &pitch) != 0) {
        SDL_FreeSurface(whole);
        return nullptr;
    }
    // SDL's own triangles draw the pieces, once, so the picture has the very pixels the
    // triangles would blend every frame.
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(texels, tw, th, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* painter = from ? SDL_CreateSoftwareRenderer(whole) : nullptr;
    SDL_Texture* pieces = painter ? SDL_CreateTextureFromSurface(painter, from) : nullptr;
    const bool drawn = pieces != nullptr;
    if (pieces) {
        SDL_SetTextureBlendMode(pieces, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(pieces, SDL_ScaleModeLinear);
        SDL_Vertex v[16];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                v[j * 4 + i] = vert({xs[i] - xs[0], ys[j] - ys[0]}, {255, 255, 255, 255}, us[i], vs[j]);
        int idx[54];
        int n = 0;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (!fillCenter && i == 1 && j == 1) continue;
                const int a = j * 4 + i;
                for (int k : {a, a + 1, a + 5, a, a + 5, a + 4}) idx[n++] = k;
            }
        SDL_RenderGeometry(painter, pieces, v, 16, idx, n);
        SDL_RenderFlush(painter);
        SDL_DestroyTexture(pieces);
    }
    if (painter) SDL_DestroyRenderer(painter);
    if (from) SDL_FreeSurface(from);
    SDL_UnlockTexture(tex);
    SDL_Texture* made = drawn ? surfaceTexture(whole, key, sprite.weak_from_this(), false) : nullptr;
    SDL_FreeSurface(whole);
    return made;
}

void Renderer::drawFilled(const Sprite& sprite, const gfx::Quad& quad, const FillSpec& fill,
                          gfx::Color tint) {
    if (printed(&sprite, quad, fill.method, fill.origin, fill.amount, fill.clockwise, tint)) return;
    const float amount = std::clamp(fill.amount, 0.f, 1.f);
    if (amount <= 0) return;
    if (amount >= 1) {
        drawSprite(sprite, quad, tint);
        return;
    }
    const auto& solid = sprite.solidColour();
    const SDL_Color c = toSdl(solid ? tint * *solid : tint);
    if (c.a == 0) return;
    SDL_Texture* tex = solid ? nullptr : spriteTexture(sprite, quad.width(), quad.height());
    if (!tex && !solid) return;
    // Visible polygon in unit-square coordinates (u right, v down); drawn as a fan.
    scratch_->clear();
    std::vector<gfx::Vec2>& poly = scratch_->poly;
    switch (fill.method) {
        case FillMethod::Horizontal: {
            const float a = fill.origin == 0 ? 0 : 1 - amount, b = fill.origin == 0 ? amount : 1;
            poly.assign({{a, 0}, {b, 0}, {b, 1}, {a, 1}});
            break;
        }
        case FillMethod::Vertical: {
            const float a = fill.origin == 0 ? 1 - amount : 0, b = fill.origin == 0 ? 1 : amount;
            poly.assign({{0, a}, {1, a}, {1, b}, {0, b}});
            break;
        }
        default: {
            gfx::Vec2 pivot{0.5f, 0.5f};
            float sweep = 2 * kPi, ccwStart = 0;  // start angle of a counter-clockwise fill
            const int o = ((fill.origin % 4) + 4) % 4;
            if (fill.method == FillMethod::Radial90) {
                static constexpr gfx::Vec2 corners[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
                static constexpr float starts[4] = {0, 1.5f, 1.0f, 0.5f};  // times pi
                pivot = corners[o];
                ccwStart = starts[o] * kPi;
                sweep = kPi / 2;
            } else if (fill.method == FillMethod::Radial180) {
                static constexpr gfx::Vec2 edges[4] = {{0.5f, 1}, {0, 0.5f}, {0.5f, 0}, {1, 0.5f}};
                static constexpr float starts[4] = {0, 1.5f, 1.0f, 0.5f};
                pivot = edges[o];
                ccwStart = starts[o] * kPi;
                sweep = kPi;
            } else {
                static constexpr float starts[4] = {1.5f, 0, 0.5f, 1.0f};  // bottom, right, top, left
                ccwStart = starts[o] * kPi;
                sweep = 2 * kPi;
            }
            const float dir = fill.clockwise ? -1.f : 1.f;
            const float start = (fill.clockwise && sweep < 2 * kPi) ? ccwStart + sweep : ccwStart;
            const float reach = amount * sweep;
            std::vector<float> offsets{0.f, reach};
            for (gfx::Vec2 k : {gfx::Vec2{0, 0}, gfx::Vec2{1, 0}, gfx::Vec2{1, 1}, gfx::Vec2{0, 1}}) {
                const float dx = k.x - pivot.x, dy = -(k.y - pivot.y);
                if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) continue;
                float off = (std::atan2(dy, dx) - start) * dir;
                off = std::fmod(off, 2 * kPi);
                if (off < 0) off += 2 * kPi;
                if (off > 1e-5f && off < reach - 1e-5f) offsets.push_back(off);
            }
            std::sort(offsets.begin(), offsets.end());
            poly.push_back(pivot);
            for (float off : offsets) poly.push_back(rayToSquare(pivot, start + dir * off));
            break;
        }
    }
    // A bar's upright fill lands on the same pixel edges as the bar drawn whole.
    const bool onGrid =
        (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) && quad.axisAligned();
    std::vector<SDL_Vertex>& v = scratch_->v;
    for (gfx::Vec2 p : poly) {
        gfx::Vec2 at = quad.at(p.x, p.y);
        if (onGrid) at = {snapEdge(at.x), snapEdge(at.y)};
        v.push_back(vert(at, c, p.x, p.y));
    }
    std::vector<int>& idx = scratch_->i;
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i)
        for (int k : {0, i, i + 1}) idx.push_back(k);
    geometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Renderer::drawMesh(const Sprite* sprite, std::span<const gfx::Vertex> vertices,
                        std::span<const int> indices, gfx::Vec2 textureSize) {
    if (printing_) {
        printed(sprite, textureSize);
        mixPrint(vertices.data(), vertices.size_bytes());
        mixPrint(indices.data(), indices.size_bytes());
        return;
    }
    if (vertices.empty() || indices.size() < 3) return;
    SDL_Texture* tex = nullptr;
    if (sprite && textureSize.x > 0 && textureSize.y > 0) {
        tex = spriteTexture(*sprite, textureSize.x, textureSize.y);
    } else if (sprite) {
        float minx = vertices[0].pos.x, maxx = minx, miny = vertices[0].pos.y, maxy = miny;
        for (const auto& v : vertices) {
            minx = std::min(minx, v.pos.x);
            maxx = std::max(maxx, v.pos.x);
            miny = std::min(miny, v.pos.y);
            maxy = std::max(maxy, v.pos.y);
        }
        tex = spriteTexture(*sprite, maxx - minx, maxy - miny);
    }
    scratch_->clear();
    std::vector<SDL_Vertex>& v = scratch_->v;
    for (const auto& s : vertices) v.push_back(vert(s.pos, toSdl(s.color), s.uv.x, s.uv.y));
    std::vector<int>& idx = scratch_->i;
    for (int i : indices) {
        if (i < 0 || i >= static_cast<int>(v.size())) {
            Log::errorf("Renderer: mesh index {} out of range (vertices: {}); mesh skipped", i, v.size());
            return;
        }
        idx.push_back(i);
    }
    idx.resize(idx.size() / 3 * 3);
    geometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

SpritePtr Renderer::bakeMesh(int w, int h, std::span<const gfx::Vertex> vertices,
                             std::span<const int> indices, std::string name) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return Sprite::placeholder(std::move(name));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* painter = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    SpritePtr baked;
    if (painter) {
        std::vector<SDL_Vertex> v;
        v.reserve(vertices.size());
        for (const auto& p : vertices) v.push_back(vert(p.pos, toSdl(p.color), 0, 0));
        std::vector<int> idx;
        idx.reserve(indices.size());
        for (int i : indices)
            if (i >= 0 && i < static_cast<int>(v.size())) idx.push_back(i);
        idx.resize(idx.size() / 3 * 3);
        // Written, not blended: the picture keeps the mesh's own alpha, blended when drawn.
        SDL_SetRenderDrawBlendMode(painter, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(painter, 0, 0, 0, 0);
        SDL_RenderClear(painter);
        SDL_RenderGeometry(painter, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
        SDL_RenderFlush(painter);
        if (s->pitch == w * 4)
            baked = Sprite::fromPixels(w, h, static_cast<const std::uint8_t*>(s->pixels), name);
        SDL_DestroyRenderer(painter);
    }
    if (s) SDL_FreeSurface(s);
    return baked ? baked : Sprite::placeholder(std::move(name));
}

void Renderer::drawText(const text::TextBlock& block, const gfx::Quad& box, gfx::Color tint) {
    if (printed(block.id(), block.bounds, box, tint)) return;
    SDL_Surface* s = block.surface();
    if (!s || block.boxSize.x <= 0 || block.boxSize.y <= 0) return;
    SDL_Texture* tex = surfaceTexture(s, CacheKey{block.id(), -1, -1}, block.weak_from_this(), false);
    if (!tex) return;
    const gfx::Rect& b = block.bounds;
    const float u0 = b.x / block.boxSize.x, u1 = (b.x + b.w) / block.boxSize.x;
    const float v0 = b.y / block.boxSize.y, v1 = (b.y + b.h) / block.boxSize.y;
    const gfx::Quad q{{box.at(u0, v0), box.at(u1, v0), box.at(u1, v1), box.at(u0, v1)}};
    texturedQuad(tex, q, {}, tint);
}

void Renderer::pushClip(const gfx::Rect& rect) {
    if (printed(rect)) return;
    gfx::Rect r = rect;
    if (!clips_.empty()) {
        const gfx::Rect& o = clips_.back();
        const float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
        const float x1 = std::min(o.right(), r.right()), y1 = std::min(o.bottom(), r.bottom());
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    clips_.push_back(r);
    applyClip();
}

void Renderer::popClip() {
    if (printed('p')) return;
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const gfx::Rect& r = clips_.back();
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.right())), y1 = static_cast<int>(std::ceil(r.bottom()));
    // SDL treats an empty clip rectangle as "no clipping"; a 0-size clip must hide everything.
    SDL_Rect sr{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (sr.w == 0 || sr.h == 0) sr = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &sr);
}

Pixels Renderer::readPixels() const {
    Pixels p;
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), w * 4) != 0) {
        Log::errorf("Renderer: cannot read pixels: {}", SDL_GetError());
        return {};
    }
    return p;
}

bool Renderer::saveScreenshot(const std::filesystem::path& file) const {
    Pixels p = readPixels();
    if (p.empty()) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.rgba.data(), p.width, p.height, 32, p.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::errorf("Renderer: screenshot {}: {}", file.string(), SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) Log::errorf("Renderer: cannot write screenshot {}: {}", file.string(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
