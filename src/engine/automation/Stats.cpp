#include "engine/automation/Stats.h"

#include <fstream>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"

namespace eng::automation {

namespace {

// The kernel gives this figure in kB: 1234 becomes 1234 * 1024 = 1263616 bytes. stoull skips the
// leading blanks and stops at the unit.
std::size_t residentBytes() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;  // "VmRSS:  1234 kB"
    // Also reached when the file cannot be opened, as getline then fails at once.
    return 0;
}

}  // namespace

void statsCommand(const Json&, Json& a) {
    const Renderer::CacheStats cache = Renderer::totalCacheStats();
    a["textures"] = cache.textures;
    a["textureBytes"] = cache.textureBytes;
    a["textureBudget"] = cache.budget;
    a["textureEvictions"] = cache.evictions;
    a["notReadyDraws"] = cache.notReady;
    a["blankDraws"] = cache.blank;
    // The last frame's textures: their count, bytes and sizes ([w, h] each).
    Json sizes = Json::array();
    std::size_t drawnBytes = 0;
    for (const auto& [w, h] : Renderer::lastFrameTextureSizes()) {
        sizes.push_back({w, h});
        drawnBytes += static_cast<std::size_t>(w) * h * 4;
    }
    a["drawnTextures"] = sizes.size();
    a["drawnTextureBytes"] = drawnBytes;
    a["drawnTextureSizes"] = std::move(sizes);
    a["rasterizations"] = Sprite::rasterizations();
    a["drawRasterizations"] = Sprite::drawRasterizations();
    a["rasterBytes"] = Sprite::rasterBytes();
    a["textBlocks"] = text::TextEngine::instance().cacheSize();
    a["textBytes"] = text::TextEngine::instance().cacheBytes();
    a["residentBytes"] = residentBytes();
#ifdef __GLIBC__
    const struct mallinfo2 heap = mallinfo2();
    a["heapInUse"] = heap.uordblks + heap.hblkhd;
    a["heapFree"] = heap.fordblks;
#endif
}

}  // namespace eng::automation
