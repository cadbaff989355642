// Per-frame cost of static labels. A label keeps its laid out block, so an unchanged label
// costs nothing to lay out; asking the engine again for the same text is a cache hit; laying
// out from scratch is what a change costs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/RTL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"

using namespace eng;
using namespace eng::text;

namespace {

std::vector<std::string> labelTexts() {
    std::vector<std::string> t;
    t.reserve(60);
    for (int i = 0; i < 60; ++i)
        t.push_back("Withdraw $" + std::to_string(10 + i) + " now, level " + std::to_string(i));
    return t;
}

TextParams params() {
    TextParams p;
    p.width = 400;
    p.hAlign = HAlign::Center;
    p.vAlign = VAlign::Middle;
    p.height = 60;
    return p;
}

// 60 labels asking the engine every frame (served from the content cache, given room for
// them: the game's labels hold their blocks and ask again only when their text changes).
void BM_SixtyStaticLabels_CacheHit(benchmark::State& state) {
    auto& e = TextEngine::instance();
    e.setCacheBudget(std::size_t(16) << 20);
    const auto texts = labelTexts();
    const TextParams p = params();
    std::vector<TextBlockPtr> keep;
    keep.reserve(texts.size());
    for (const auto& t : texts) keep.push_back(e.layout(t, 30, {1, 1, 1, 1}, p));
    for (auto _ : state) {
        for (const auto& t : texts) benchmark::DoNotOptimize(e.layout(t, 30, {1, 1, 1, 1}, p));
    }
    e.setCacheBudget(TextEngine::kDefaultCacheBudget);
}
BENCHMARK(BM_SixtyStaticLabels_CacheHit)->Unit(benchmark::kMicrosecond);

// 60 labels drawn from the blocks they hold (their textures stay uploaded).
void BM_SixtyStaticLabels_Draw(benchmark::State& state) {
    auto r = Renderer::createOffscreen(750, 1334);
    if (!r) {
        state.SkipWithError("no renderer");
        return;
    }
    auto& e = TextEngine::instance();
    const auto texts = labelTexts();
    std::vector<TextBlockPtr> blocks;
    blocks.reserve(texts.size());
    for (const auto& t : texts) blocks.push_back(e.layout(t, 30, {1, 1, 1, 1}, params()));
    for (auto _ : state) {
        r->beginFrame();
        for (int i = 0; i < 60; ++i)
            r->drawText(*blocks[i], gfx::Quad::fromRect({175, 20.f + i * 21.f, 400, 60}));
        r->endFrame();
    }
    state.counters["uploads_last_frame"] = r->stats().textureUploads;
}
BENCHMARK(BM_SixtyStaticLabels_Draw)->Unit(benchmark::kMicrosecond);

// What one label costs when its text changes (layout + shaping + rasterizing).
void BM_LabelLayoutUncached(benchmark::State& state) {
    auto& e = TextEngine::instance();
    const TextParams p = params();
    int n = 0;
    for (auto _ : state) {
        e.clearCache();
        benchmark::DoNotOptimize(
            e.layout("Withdraw $" + std::to_string(n++ % 1000) + " now", 30, {1, 1, 1, 1}, p));
    }
}
BENCHMARK(BM_LabelLayoutUncached)->Unit(benchmark::kMicrosecond);

void BM_FixRTL_Arabic(benchmark::State& state) {
    const std::string s =
        "<size=30>اقرأ <link=\"privacy\">سياسة الخصوصية</link> و <color=#FFB020>شروط "
        "الاستخدام</color></size>";
    for (auto _ : state) benchmark::DoNotOptimize(FixRTL(s));
}
BENCHMARK(BM_FixRTL_Arabic);

void BM_FixRTL_LatinPassThrough(benchmark::State& state) {
    const std::string s =
        "<size=30>Read the <link=\"privacy\">Privacy Policy</link> and <color=#FFB020>Terms</color></size>";
    for (auto _ : state) benchmark::DoNotOptimize(FixRTL(s));
}
BENCHMARK(BM_FixRTL_LatinPassThrough);

}  // namespace
