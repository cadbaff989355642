// What a window costs while the player only looks: the game in a real window (run it under
// Xvfb: xvfb-run -s '-screen 0 1280x1400x24' build/release/bench/bench_idle), on a level's
// board after its gift has floated off, with nobody touching it. Reported: the processor time
// the game used (all threads, as a share of one core) and the frames the window really drew
// each second (frames that would look the same are not drawn). With reduced motion the light
// rays stand still, so less of the screen changes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "GameChild.h"

namespace {

using Json = GameChild::Json;

// A player past the first-run screens, on level 3 (no tutorial finger), made headless.
std::string preparedPlayer(bool reducedMotion) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("onepath_idle_" + std::to_string(getpid()) + (reducedMotion ? "_still" : "_moving"));
    std::filesystem::remove_all(dir);
    GameChild g(dir.string(), {"--headless"});
    g.send(GameChild::cmd("wait", {{"until", {{"node", "**/BlockParent/*"}}}, {"timeout", 30}}));
    g.send(GameChild::cmd("advance", {{"seconds", 2}}));
    g.send(GameChild::cmd("tap", {{"path", "**/FirstGuidancePanel60/@closeBtn"}}));
    g.send(GameChild::cmd("wait", {{"until", {{"gone", "**/FirstGuidancePanel60"}}}, {"timeout", 3}}));
    g.send(GameChild::cmd("tap", {{"path", "**/TitlePanel60/@moneyBtn"}}));
    g.send(GameChild::cmd("wait", {{"until", {{"panel", "DiamondPanel60"}}}, {"timeout", 5}}));
    g.send(GameChild::cmd("advance", {{"seconds", 1}}));
    for (int i = 0; i < 4; ++i) {
        g.send(GameChild::cmd(
            "tap", {{"path", "**/DiamondPanel60/Content/Guide/Step" + std::to_string(i) + "/Next"}}));
        g.send(GameChild::cmd("advance", {{"seconds", 0.3}}));
    }
    g.send(GameChild::cmd("setpref", {{"key", "LevelIndex"}, {"type", "int"}, {"value", 3}}));
    g.send(GameChild::cmd("setpref",
                          {{"key", "ReducedMotion"}, {"type", "int"}, {"value", reducedMotion ? 1 : 0}}));
    g.quit();
    return dir.string();
}

void BM_IdleBoardInAWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under Xvfb (xvfb-run -s '-screen 0 1280x1400x24')");
        return;
    }
    const bool still = state.range(0) != 0;
    const std::string data = preparedPlayer(still);
    double cpu = 0, drawn = 0, seconds = 0;
    for (auto _ : state) {
        GameChild g(data, {"--window", "450x800"});
        // The board slides in, the gift floats by and leaves after 12 s.
        g.send(GameChild::cmd("advance", {{"seconds", 14}}));
        const Json before = g.send(GameChild::cmd("stats"));
        const double cpu0 = g.cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        g.send(GameChild::cmd("advance", {{"seconds", 4}}));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const Json after = g.send(GameChild::cmd("stats"));
        cpu += g.cpuSeconds() - cpu0;
        drawn += after.value("framesDrawn", 0.0) - before.value("framesDrawn", 0.0);
        seconds += wall;
    }
    state.counters["cpu_of_a_core"] = seconds > 0 ? cpu / seconds : 0;
    state.counters["frames_drawn_per_s"] = seconds > 0 ? drawn / seconds : 0;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_IdleBoardInAWindow)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("reducedMotion")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
