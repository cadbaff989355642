// Software-rendered frame of a busy screen: 300 images (vector art, some rotated, tinted),
// 60 text labels and 200 particles at 750 x 1334, as the headless game draws for screenshots.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"
#include "engine/time/Random.h"
#include "engine/ui/Screen.h"

using namespace eng;

namespace {

// Times software-rendered frames put together by hand from renderer calls, with no scene update or
// layout pass. Sprites, quads, label blocks and particles are all prepared before the timed loop,
// which only submits draws between beginFrame and endFrame. The benchmark argument is a bit mask
// choosing which groups are submitted. A run with 0 still clears and draws the background, so it
// is the baseline to subtract from the others.
const char* kBlock =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="4" y="8" width="92" height="88" rx="20" fill="#C8C8D8"/>)"
    R"(<rect x="4" y="4" width="92" height="86" rx="20" fill="#FFFFFF" fill-opacity="0.92"/></svg>)";
const char* kCoin =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<circle cx="32" cy="32" r="30" fill="#FFC93C" stroke="#C89010" stroke-width="4"/></svg>)";

gfx::Quad rotated(float cx, float cy, float w, float h, float deg) {
    const float a = deg * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
    const float xs[4] = {-w / 2, w / 2, w / 2, -w / 2}, ys[4] = {-h / 2, -h / 2, h / 2, h / 2};
    gfx::Quad q;
    // Turns each corner offset about the centre, keeping the corner order of xs and ys. With a 96
    // by 96 quad at 90 degrees, the first corner (-48, -48) lands at (cx + 48, cy - 48).
    for (int i = 0; i < 4; ++i) q.p[i] = {cx + xs[i] * c - ys[i] * s, cy + xs[i] * s + ys[i] * c};
    return q;
}

// parts: bit 1 images, bit 2 texts, bit 4 particles (7 = the whole screen).
void BM_BusyScreenFrame(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    Screen::setOutputSize(750, 1334);
    auto r = Renderer::createOffscreen(750, 1334);
    if (!r) {
        state.SkipWithError("no renderer");
        return;
    }
    auto block = Sprite::fromSvg(kBlock, "block");
    auto coin = Sprite::fromSvg(kCoin, "coin");
    auto bg = Sprite::white();
    struct Img {
        // Borrowed from block or coin, which are declared before the vector and so outlive it.
        const Sprite* sprite;
        gfx::Quad quad;
        gfx::Color tint;
    };
    std::vector<Img> images;
    // A fixed seed gives the same image positions to each argument, so their timings stay
    // comparable.
    Random::seed(3);
    for (int i = 0; i < 300; ++i) {
        const float x = Random::range(40.f, 710.f), y = Random::range(40.f, 1290.f);
        const float size = i % 3 == 0 ? 48.f : 96.f;
        // The three moduli mix the cases independently: image 20 is a block, turned 300 degrees
        // and drawn at 0.7 alpha.
        images.push_back({i % 3 == 0 ? coin.get() : block.get(),
                          rotated(x, y, size, size, i % 5 == 0 ? 15.f * i : 0.f),
                          {1, 1, 1, i % 4 == 0 ? 0.7f : 1.f}});
    }
    std::vector<text::TextBlockPtr> labels;
    text::TextParams tp;
    tp.width = 300;
    tp.hAlign = text::HAlign::Center;
    labels.reserve(60);
    for (int i = 0; i < 60; ++i)
        labels.push_back(text::TextEngine::instance().layout("Level " + std::to_string(i + 1) + " $0.25", 30,
                                                             {0.23f, 0.1f, 0.42f, 1}, tp, i % 2 == 0));
    auto root = Node::create("Root");
    Node* fxNode = root->addChild("Fx");
    fxNode->setLocalPosition({375, 667, 0});
    auto* ps = fxNode->AddComponent<ParticleSystem>();
    ps->maxParticles = 200;
    ps->startLifetime = {100, 100};
    ps->startSpeed = {0, 0};
    ps->radius = 300;
    ps->startSize = {12, 24};
    ps->sprite = coin;
    // Emitted once; the loop draws the system without advancing it.
    ps->Emit(200);
    DrawContext ctx{r.get(), 1};

    for (auto _ : state) {
        r->beginFrame({0.16f, 0.06f, 0.38f, 1});
        r->drawSprite(*bg, gfx::Quad::fromRect({0, 0, 750, 1334}), {0.3f, 0.1f, 0.6f, 1});
        if (parts & 1)
            for (const auto& im : images) r->drawSprite(*im.sprite, im.quad, im.tint);
        if (parts & 2)
            for (int i = 0; i < 60; ++i) {
                // Tops run from 20 to 1259 for the 60 labels, and x = 225 centres the 300 wide box
                // in 750.
                const float y = 20.f + i * 21.f;
                r->drawText(*labels[i], gfx::Quad::fromRect({225, y, 300, labels[i]->boxSize.y}));
            }
        if (parts & 4) ps->draw(ctx);
        r->endFrame();
        benchmark::ClobberMemory();
    }
    state.counters["draw_calls"] = r->stats().drawCalls;
}
BENCHMARK(BM_BusyScreenFrame)
    ->ArgName("parts")
    ->Arg(7)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
