// One whole engine frame of a busy screen: 2,000 nodes, 500 running tweens, 100 routines.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace {

// A component with per-frame work, like a screen widget that polls its state.
struct Widget : eng::Component {
    float acc = 0;
    void Update() override { acc += eng::Time::deltaTime(); }
};

struct Ticker : eng::Component {
    int ticks = 0;
};

eng::Routine pulse(Ticker* t, float period) {
    for (;;) {
        ++t->ticks;
        co_await eng::wait(period);
        co_await eng::next_frame();
    }
}

void BM_Frame_2000Nodes_500Tweens_100Routines(benchmark::State& state) {
    eng::Engine engine;
    eng::Node* canvas = engine.scene().createRoot("Canvas");
    canvas->setSizeDelta({750, 1334});
    std::vector<eng::Node*> nodes;
    for (int p = 0; p < 20; ++p) {
        eng::Node* panel = canvas->addChild("Panel");
        panel->setAnchors({0, 0}, {1, 1});
        for (int i = 0; i < 99; ++i) {
            eng::Node* n = panel->addChild("Item");
            n->setAnchoredPosition({static_cast<float>(i), static_cast<float>(p)});
            n->AddComponent<Widget>();
            nodes.push_back(n);
        }
    }
    for (int i = 0; i < 500; ++i) {
        eng::Node* n = nodes[static_cast<std::size_t>(i) * 3];
        if (i % 2)
            eng::tween::localMoveY(n, 300, 0.5f + i * 0.001f).setLoops(-1, eng::LoopType::Yoyo);
        else
            eng::tween::scale(n, 1.2f, 0.4f).setEase(eng::Ease::OutBack).setLoops(-1, eng::LoopType::Yoyo);
    }
    for (int i = 0; i < 100; ++i) {
        auto* t = nodes[static_cast<std::size_t>(i) * 7 + 1]->AddComponent<Ticker>();
        t->startRoutine(pulse(t, 0.05f * static_cast<float>(i % 10)));
    }
    engine.runFrames(2);
    for (auto _ : state) {
        engine.runFrames(1);
        // What a renderer reads per node: the world corners of every rect.
        eng::Vec2 corners[4];
        for (eng::Node* n : nodes) {
            n->worldCorners(corners);
            benchmark::DoNotOptimize(corners);
        }
    }
    // The time column is the cost of one frame (microseconds).
}

}  // namespace

BENCHMARK(BM_Frame_2000Nodes_500Tweens_100Routines)->Unit(benchmark::kMicrosecond);
