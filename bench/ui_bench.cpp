// A busy screen (300 images, 60 labels) updated and drawn with the software renderer at the
// reference size, and pointer hit-testing over it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace eng;

namespace {

// Builds a crowded canvas and measures two uses of it: producing a whole frame and finding what
// lies under a pointer. The constructor sets the output size and fills the scene, and each
// benchmark makes its own copy before timing starts. The frame benchmark runs the engine, lays out
// and draws in that order, while the raycast benchmark only queries the scene with changing
// points.
struct BusyScreen {
    Engine engine;
    Node* root;
    BusyScreen() {
        Screen::setOutputSize(750, 1334);
        root = engine.scene().createRoot("UIRoot");
        root->AddComponent<Canvas>();
        auto star = Sprite::fromSvg(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="30" fill="#FFFFFF"/></svg>)",
            "dot");
        for (int i = 0; i < 300; ++i) {
            Node* n = root->addChild("Image" + std::to_string(i));
            // Gives 20 rows of 15; image 299 is row 19, column 14, at (670, -1200). Columns are 45
            // apart but images are 60 wide, so neighbours overlap.
            const int row = i / 15, column = i % 15;
            n->setAnchors({0, 1}, {0, 1});
            n->setSizeDelta({60, 60});
            n->setAnchoredPosition({40.f + column * 45.f, -60.f - row * 60.f});
            n->setLocalRotationZ(static_cast<float>(i * 7 % 90));
            auto* img = n->AddComponent<Image>();
            // Multiples of 3 get no sprite, which mixes 100 plain images with 200 using the star;
            // image 30 is both without a sprite and Filled.
            img->sprite = i % 3 ? star : nullptr;
            img->color = Color{1, 0.5f + (i % 5) * 0.1f, 0.2f, 0.9f};
            if (i % 10 == 0) {
                img->type = Image::Type::Filled;
                img->fillAmount = 0.6f;
            }
        }
        const char* texts[] = {"Level 12", "$37.50", "ไทย", "中文标签",
                               "<b>Claim</b> <color=#FFC93C>x2</color>"};
        for (int i = 0; i < 60; ++i) {
            Node* n = root->addChild("Text" + std::to_string(i));
            const int row = i / 3, column = i % 3;
            n->setAnchors({0, 1}, {0, 1});
            n->setSizeDelta({220, 40});
            n->setAnchoredPosition({130.f + column * 240.f, -40.f - row * 62.f});
            auto* t = n->AddComponent<Text>();
            // The index makes all 60 strings different although only five base texts are used.
            t->text = std::string(texts[i % 5]) + " " + std::to_string(i);
            t->fontSize = 28;
        }
    }
};

void BM_BusyScreenFrame(benchmark::State& state) {
    BusyScreen s;
    auto r = Renderer::createOffscreen(750, 1334);
    if (!r) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    for (auto _ : state) {
        s.engine.runFrames(1);
        r->beginFrame({0, 0, 0, 1});
        // Layout is inside the timed loop, so its cost counts in each frame even though nothing
        // here moves a node.
        UISystem::applyLayout(s.engine.scene());
        UISystem::draw(s.engine.scene(), *r);
        r->endFrame();
    }
    state.counters["draw_calls"] = r->stats().drawCalls;
}
BENCHMARK(BM_BusyScreenFrame)->Unit(benchmark::kMillisecond);

void BM_BusyScreenRaycast(benchmark::State& state) {
    BusyScreen s;
    int i = 0;
    for (auto _ : state) {
        // The strides scatter successive points over the output, within 0 to 749 and 0 to 1333: i
        // = 21 gives (27, 1113).
        const Vec2 p{static_cast<float>(i * 37 % 750), static_cast<float>(i * 53 % 1334)};
        benchmark::DoNotOptimize(UISystem::raycast(s.engine.scene(), Screen::screenToWorld(p)));
        ++i;
    }
}
BENCHMARK(BM_BusyScreenRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
