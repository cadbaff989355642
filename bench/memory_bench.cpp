// Resident memory of the shipped SVG art as textures on the software renderer at 750 x 1334:
// a bare SDL program (every SVG rasterized at its own size and uploaded, its pixels freed)
// against our renderer drawing every sprite once at the same size. Each measurement runs in a
// fresh child process, so neither sees the other's memory; the counters are the child's peak
// and final resident set and their growth over the fork.
//
// Then the game itself: a scripted session from a fresh install through level 10 (and on to
// level 60 headless), driven over the automation pipe, its resident memory read at level 10 and
// every ten levels after. Windowed (under Xvfb), it is set against the honest floor measured in
// the same run: a bare SDL window holding exactly the textures the session's busiest screen drew,
// at the sizes it drew them (the game's `stats` lists them). Headless the game draws nothing, so
// that session has no floor: it shows that memory does not grow from level 10 to 60.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameChild.h"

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

// VmHWM and VmRSS of a process, in bytes, and the anonymous part of the resident set (heap,
// stacks, the GL driver's textures: what the process itself made, not the code it maps).
struct Resident {
    double peak = 0, now = 0, anon = 0;
};
Resident resident(const std::string& proc = "/proc/self") {
    Resident r;
    std::ifstream in(proc + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) r.peak = std::stod(line.substr(6)) * 1024;
        if (line.rfind("VmRSS:", 0) == 0) r.now = std::stod(line.substr(6)) * 1024;
    }
    std::ifstream rollup(proc + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Anonymous:", 0) == 0) r.anon = std::stod(line.substr(10)) * 1024;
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
    sprites.reserve(files.size());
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

using Json = nlohmann::json;

// The game in a child process, driven line by line over its automation pipe.
class Game {
public:
    Game(bool headless, const std::string& dataDir)
        : child_(dataDir, headless ? std::vector<std::string>{"--headless"} : std::vector<std::string>{}) {}
    bool alive() const { return child_.alive(); }
    Json send(const Json& command) { return child_.send(command); }
    Resident memory() const { return resident("/proc/" + std::to_string(child_.pid())); }
    pid_t pid() const { return child_.pid(); }

private:
    GameChild child_;
};

Json cmd(const char* name, Json args = Json::object()) {
    return GameChild::cmd(name, std::move(args));
}

std::vector<int> solution(int level) {
    return shippedSolution(level);
}

bool panelOpen(const Json& state, const std::string& kind) {
    for (const auto& p : state.value("panels", Json::array()))
        if (p.value("kind", "") == kind) return true;
    return false;
}

// The honest floor: a window and its renderer (accelerated if there is one, else software, as the
// game picks) holding one texture of each size in `sizes`, every one drawn once and shown.
int bareSdlWindowWith(const std::vector<std::pair<int, int>>& sizes) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
    SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 750, 1334, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 0;
    std::vector<SDL_Texture*> textures;
    textures.reserve(sizes.size());
    SDL_RenderClear(r);
    for (const auto& [tw, th] : sizes) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) continue;
        SDL_FillRect(s, nullptr, 0x80FF8040u);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        const SDL_Rect dst{0, 0, tw, th};
        SDL_RenderCopy(r, t, nullptr, &dst);
        textures.push_back(t);
    }
    SDL_RenderPresent(r);
    return static_cast<int>(textures.size());  // left alive: they are what is measured
}

// Final resident set of bareSdlWindowWith(sizes) run in a fresh child, in bytes.
Resident floorInChild(const std::vector<std::pair<int, int>>& sizes) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        bareSdlWindowWith(sizes);
        const Resident after = resident();
        [[maybe_unused]] auto w = write(fds[1], &after, sizeof after);
        _exit(0);
    }
    close(fds[1]);
    Resident in;
    if (read(fds[0], &in, sizeof in) != static_cast<ssize_t>(sizeof in)) in = {};
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return in;
}

// The busiest screen seen so far: the most texture bytes one frame drew, and their sizes.
struct Busiest {
    double bytes = 0;
    std::vector<std::pair<int, int>> sizes;
    void look(Game& g);
};

void Busiest::look(Game& g) {
    const Json st = g.send(cmd("stats"));
    const double b = st.value("drawnTextureBytes", 0.0);
    if (b <= bytes) return;
    bytes = b;
    sizes.clear();
    for (const auto& wh : st.value("drawnTextureSizes", Json::array()))
        if (wh.is_array() && wh.size() == 2) sizes.emplace_back(wh[0].get<int>(), wh[1].get<int>());
}

// The first-run gift and the first visit's tutorial, then a board to play.
bool start(Game& g) {
    if (!g.send(cmd("wait", {{"until", {{"panel", "FirstGuidancePanel60"}}}, {"timeout", 30}}))
             .value("met", false))
        return false;
    g.send(cmd("advance", {{"seconds", 1.5}}));
    for (int i = 0; i < 6; ++i) {
        g.send(cmd("tap", {{"path", "**/FirstGuidancePanel60/@closeBtn"}}));
        if (g.send(cmd("wait", {{"until", {{"gone", "**/FirstGuidancePanel60"}}}, {"timeout", 0.3}}))
                .value("met", false))
            break;
    }
    g.send(cmd("advance", {{"seconds", 1.0}}));
    g.send(cmd("tap", {{"path", "**/TitlePanel60/@moneyBtn"}}));
    g.send(cmd("advance", {{"seconds", 1.0}}));
    for (int i = 0; i < 4; ++i) {
        g.send(cmd("tap", {{"path", "**/DiamondPanel60/Content/Guide/Step" + std::to_string(i) + "/Next"}}));
        g.send(cmd("advance", {{"seconds", 0.3}}));
    }
    g.send(cmd("wait", {{"until", {{"gone", "**/DiamondPanel60"}}}, {"timeout", 5}}));
    return true;
}

// Solves `level`, takes the settlement and whatever follows it (the rating prompt, the box
// screen with one box opened and collected) until the next level is on the board.
bool play(Game& g, int level, Busiest& busiest) {
    auto waitLevel = [&](int l, double timeout) {
        return g.send(cmd("wait", {{"until", {{"pref", "LevelIndex"}, {"equals", l}}}, {"timeout", timeout}}))
            .value("met", false);
    };
    if (level > 1 && !waitLevel(level, 30)) return false;
    g.send(cmd("advance", {{"seconds", 2.0}}));
    g.send(cmd("cells", {{"ids", solution(level)}}));
    if (!g.send(cmd("wait", {{"until", {{"panel", "SettlementPanel60"}}}, {"timeout", 15}}))
             .value("met", false))
        return false;
    g.send(cmd("advance", {{"seconds", 3.0}}));
    busiest.look(g);
    if (!g.send(cmd("tap", {{"path", "**/SettlementPanel60/@doubleNoADBtn"}})).value("ok", false))
        g.send(cmd("tap", {{"path", "**/SettlementPanel60/@doubleBtn"}}));
    for (int step = 0; step < 12; ++step) {
        if (waitLevel(level + 1, 1.0) && !panelOpen(g.send(cmd("state")), "SettlementPanel60")) return true;
        const Json state = g.send(cmd("state"));
        if (panelOpen(state, "GetAllPanel60")) {
            g.send(cmd("advance", {{"seconds", 3.2}}));
            busiest.look(g);
            g.send(cmd("tap", {{"path", "**/GetAllPanel60/@closeBtn"}}));
        } else if (panelOpen(state, "BoxPanel60")) {
            g.send(cmd("advance", {{"seconds", 1.5}}));
            busiest.look(g);
            if (!g.send(cmd("tap", {{"path", "**/BoxPanel60/@openBtn[0]"}})).value("ok", false))
                g.send(cmd("tap", {{"path", "**/BoxPanel60/@closeBtn"}}));
        } else if (panelOpen(state, "FiveStarPanel60")) {
            g.send(cmd("advance", {{"seconds", 3.5}}));
            busiest.look(g);
            g.send(cmd("tap", {{"path", "**/FiveStarPanel60/@closeBtn"}}));
        } else {
            g.send(cmd("advance", {{"seconds", 1.0}}));
        }
    }
    return waitLevel(level + 1, 5);
}

// Resident memory of a session: at level 10 and, headless, every ten levels to 60 (windowed
// sessions run in real time, so they stop at 10 unless told otherwise). Windowed, against the
// floor of its busiest screen, and the texture cache's evictions per level.
void session(benchmark::State& state, bool headless) {
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under Xvfb (xvfb-run -s '-screen 0 1280x1400x24')");
        return;
    }
    // ONEPATH_MEMORY_LEVELS=60 takes a windowed session to 60 too (about twenty minutes).
    const char* levels = std::getenv("ONEPATH_MEMORY_LEVELS");
    const int last = std::clamp(levels ? std::atoi(levels) : (headless ? 60 : 10), 10, 60) / 10 * 10;
    std::vector<double> at(last + 1, 0);  // resident bytes on reaching level n (n = 10, 20, ...)
    double peak10 = 0, anon10 = 0, arrival10 = 0, evictions = 0, rasterizations = 0, textureBytes = 0,
           rasterBytes = 0, textBytes = 0;
    int reached = 0;
    Busiest busiest;
    for (auto _ : state) {
        const auto dir =
            std::filesystem::temp_directory_path() / ("onepath-memory-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Game g(headless, (dir / "data").string());
        if (!g.alive() || !start(g)) {
            state.SkipWithError("the game did not reach its first board");
            return;
        }
        for (int level = 1; level < last; ++level) {
            if (!play(g, level, busiest)) break;
            reached = level + 1;
            if (reached % 10 == 0) {
                // Read at rest on the new board, as the floor is: past the window's periodic
                // return of freed heap (every five seconds); the reading a second after the
                // level began is kept beside it.
                g.send(cmd("advance", {{"seconds", 1.0}}));
                if (reached == 10) arrival10 = g.memory().now;
                g.send(cmd("advance", {{"seconds", 6.0}}));
                const Resident m = g.memory();
                at[reached] = m.now;
                if (reached == 10) {
                    peak10 = m.peak;
                    anon10 = m.anon;
                }
            }
        }
        const Json st = g.send(cmd("stats"));
        evictions = st.value("textureEvictions", 0.0);
        rasterizations = st.value("rasterizations", 0.0);
        textureBytes = st.value("textureBytes", 0.0);
        rasterBytes = st.value("rasterBytes", 0.0);
        textBytes = st.value("textBytes", 0.0);
        std::filesystem::remove_all(dir);
    }
    const double mb = 1.0 / (1024 * 1024);
    state.counters["reached_level"] = reached;
    if (reached < 10) {
        state.SkipWithError(("the session stopped at level " + std::to_string(reached)).c_str());
        return;
    }
    state.counters["rss_L10_MB"] = at[10] * mb;
    state.counters["peak_L10_MB"] = peak10 * mb;
    state.counters["rss_L10_arrival_MB"] = arrival10 * mb;
    if (!headless) {
        const Resident floor = floorInChild(busiest.sizes);
        state.counters["floor_MB"] = floor.now * mb;
        state.counters["floor_textures"] = static_cast<double>(busiest.sizes.size());
        state.counters["floor_texture_MB"] = busiest.bytes * mb;
        state.counters["x_floor_L10"] = floor.now > 0 ? at[10] / floor.now : 0;
        // The split: what each process made itself (anonymous) and the code it maps (the rest).
        state.counters["anon_L10_MB"] = anon10 * mb;
        state.counters["floor_anon_MB"] = floor.anon * mb;
        state.counters["code_L10_MB"] = (at[10] - anon10) * mb;
        state.counters["floor_code_MB"] = (floor.now - floor.anon) * mb;
        state.counters["texture_MB"] = textureBytes * mb;
        state.counters["raster_MB"] = rasterBytes * mb;
        state.counters["text_MB"] = textBytes * mb;
        state.counters["evictions_per_level"] = evictions / std::max(reached - 1, 1);
        state.counters["rasterizations_per_level"] = rasterizations / std::max(reached - 1, 1);
    }
    if (reached >= 60) {
        double lo = at[10], hi = at[10];
        for (int l = 10; l <= 60; l += 10) {
            lo = std::min(lo, at[l]);
            hi = std::max(hi, at[l]);
        }
        state.counters["rss_L60_MB"] = at[60] * mb;
        state.counters["L10_to_L60_spread_pct"] = lo > 0 ? (hi - lo) / lo * 100 : 0;
    }
}

void BM_Memory_Session_Headless(benchmark::State& state) {
    session(state, true);
}
void BM_Memory_Session_Windowed(benchmark::State& state) {
    session(state, false);
}

}  // namespace

BENCHMARK(BM_Memory_BareSdlFloor_ShippedSvgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Memory_OurRenderer_ShippedSvgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Memory_Session_Headless)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Memory_Session_Windowed)->Unit(benchmark::kSecond)->Iterations(1);
