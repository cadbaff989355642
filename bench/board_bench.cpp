// Level start (read + parse + board build from the pools) and path drawing on the shipped
// templates, with the engine on its virtual clock. The level start is measured with the store on
// disk, as the game has it (a folder under the system's temporary folder), and in memory beside
// it. Goal: a level start within 0.5 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/GameComponents.h"
#include "board/BlockInfo60.h"
#include "board/GamePanel60.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/GameManager60.h"
#include "game/GameServices.h"
#include "state/SaveSetShape.h"

namespace {

struct World {
    explicit World(bool storeOnDisk = false) {
        eng::Log::setStderrEnabled(false);
        RegisterGameComponents();
        const auto assets = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets";
        const auto data = std::filesystem::temp_directory_path() / "onepath-bench-board";
        std::filesystem::remove_all(data);
        eng::Application::configure(data, assets);
        eng::Resources::setRoot(assets / "Resources");
        if (storeOnDisk)
            eng::Prefs::open(data / "prefs.db", op::state::SaveSetFiles());
        else
            eng::Prefs::openInMemory();
        GameServices::get().reset();
        GameServices::get().refreshDaily = [] {};
        engine = std::make_unique<eng::Engine>();
        auto n = eng::Node::create("GameManager60");
        gm = n->AddComponent<GameManager60>();
        engine->scene().adoptRoot(std::move(n));
        engine->runFrames(1);
        gm->cycleBlocksParent = gm->node()->addChild("CycleBlocks");
        gm->cycleLineParent = gm->node()->addChild("CycleLines");
        gm->cycleBlocksParent->setActive(false);
        gm->cycleLineParent->setActive(false);
        panel = eng::Resources::load<eng::Template>("UIPrefabs/GamePanel60")
                    ->instantiate(nullptr)
                    ->GetComponent<GamePanel60>();
        panel->OnEnter();
        gm->StarAct.set(nullptr, [this] { panel->SetBlocks(); });
        gm->moveParent = nullptr;  // no slides: measure the work, not the animation
    }
    ~World() {
        engine.reset();
        eng::Prefs::close();
        eng::Log::setStderrEnabled(true);
    }
    std::unique_ptr<eng::Engine> engine;
    GameManager60* gm = nullptr;
    GamePanel60* panel = nullptr;
};

// One full level start of a 6 x 6 board: blocks and pieces back to the pools, file read and
// parsed, the board rebuilt.
void BM_LevelStartFromPools(benchmark::State& state, bool storeOnDisk) {
    World w(storeOnDisk);
    w.gm->levelIndex = 200;
    w.gm->ClearLevelCycle();
    for (auto _ : state) {
        w.gm->ClearLevelCycle();
        benchmark::DoNotOptimize(w.gm->blocks.size());
    }
}
BENCHMARK_CAPTURE(BM_LevelStartFromPools, StoreOnDisk, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelStartFromPools, StoreInMemory, false)->Unit(benchmark::kMicrosecond);

// Drawing the whole stored solution and cutting it back to the start.
void BM_DrawAndCutBack(benchmark::State& state) {
    World w;
    w.gm->levelIndex = 200;
    w.gm->ClearLevelCycle();
    std::vector<BlockInfo60*> order;
    const auto& bi = w.gm->dataMsg.blockIndex;
    auto byId = [&](int id) -> BlockInfo60* {
        for (auto& n : w.gm->blocks)
            if (auto* b = n->GetComponent<BlockInfo60>(); b->blockId == id) return b;
        return nullptr;
    };
    for (auto it = bi.rbegin() + 1; it != bi.rend(); ++it) order.push_back(byId(*it));
    BlockInfo60* start = w.gm->blockOrigin->GetComponent<BlockInfo60>();
    eng::PointerEventData e;
    for (auto _ : state) {
        w.gm->isStart = true;
        for (BlockInfo60* b : order) b->OnPointerEnter(e);  // stops one short of solving
        start->OnPointerEnter(e);
        benchmark::DoNotOptimize(w.gm->selectBlock.size());
    }
}
BENCHMARK(BM_DrawAndCutBack)->Unit(benchmark::kMicrosecond);

}  // namespace
