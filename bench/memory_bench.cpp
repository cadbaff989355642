// Resident memory of the shipped SVG art as textures on the software renderer at 750 x 1334:
// a bare SDL program (the floor: a renderer, every SVG rasterized at its own size and uploaded,
// its pixels freed) against our renderer drawing every sprite once at the same size. Each
// measurement runs in a fresh child process, so neither sees the other's memory; the counters
// are the child's peak and final resident set and their growth over the fork.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace {

std::vector<std::filesystem::path> shippedSvgs() {
    std::vector<std::filesystem::path> files;
    const auto root = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.path().extension() == ".svg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// VmHWM and VmRSS of this process, in bytes.
struct Resident {
    double peak = 0, now = 0;
};
Resident resident() {
    Resident r;
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) r.peak = std::stod(line.substr(6)) * 1024;
        if (line.rfind("VmRSS:", 0) == 0) r.now = std::stod(line.substr(6)) * 1024;
    }
    return r;
}

int bareSdlFloor(const std::vector<std::filesystem::path>& files) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    if (!r) return 0;
    std::vector<SDL_Texture*> textures;
    SDL_RenderClear(r);
    for (const auto& f : files) {
        SDL_Surface* s = IMG_Load(f.c_str());
        if (!s) continue;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, c);
        const SDL_Rect dst{0, 0, c->w, c->h};
        SDL_FreeSurface(c);
        SDL_RenderCopy(r, t, nullptr, &dst);
        textures.push_back(t);
    }
    SDL_RenderPresent(r);
    return static_cast<int>(textures.size());  // left alive: they are what is measured
}

int ourRenderer(const std::vector<std::filesystem::path>& files) {
    eng::Log::setStderrEnabled(false);
    static std::unique_ptr<eng::Renderer> r;  // alive at the measurement
    static std::vector<eng::SpritePtr> sprites;
    r = eng::Renderer::createOffscreen(750, 1334);
    if (!r) return 0;
    for (const auto& f : files) sprites.push_back(eng::Sprite::load(f));
    r->beginFrame();
    // Drawn at their own size, rounded to the size buckets as every draw is.
    for (const auto& s : sprites)
        r->drawSprite(*s, eng::gfx::Quad::fromRect(
                              {0, 0, static_cast<float>(s->width()), static_cast<float>(s->height())}));
    r->endFrame();
    return static_cast<int>(sprites.size());
}

// Runs `work` in a child; fills the counters from what the child measured.
void measureInChild(benchmark::State& state, int (*work)(const std::vector<std::filesystem::path>&)) {
    const auto files = shippedSvgs();
    double sums[4] = {0, 0, 0, 0};  // peak, now, growth, textures
    int runs = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const Resident before = resident();
            const int n = work(files);
            const Resident after = resident();
            const double out[4] = {after.peak, after.now, after.now - before.now, static_cast<double>(n)};
            [[maybe_unused]] auto w = write(fds[1], out, sizeof out);
            _exit(0);
        }
        close(fds[1]);
        double in[4] = {0, 0, 0, 0};
        [[maybe_unused]] auto got = read(fds[0], in, sizeof in);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        for (int i = 0; i < 4; ++i) sums[i] += in[i];
        ++runs;
    }
    const double mb = 1.0 / (1024 * 1024) / std::max(runs, 1);
    state.counters["peak_MB"] = sums[0] * mb;
    state.counters["resident_MB"] = sums[1] * mb;
    state.counters["growth_MB"] = sums[2] * mb;
    state.counters["textures"] = sums[3] / std::max(runs, 1);
}

void BM_Memory_BareSdlFloor_ShippedSvgs(benchmark::State& state) {
    measureInChild(state, bareSdlFloor);
}
void BM_Memory_OurRenderer_ShippedSvgs(benchmark::State& state) {
    measureInChild(state, ourRenderer);
}

}  // namespace

BENCHMARK(BM_Memory_BareSdlFloor_ShippedSvgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Memory_OurRenderer_ShippedSvgs)->Unit(benchmark::kMillisecond)->Iterations(3);
