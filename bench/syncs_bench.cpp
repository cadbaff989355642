// Syncs a plain level costs (solve, take the settlement, the next board) with the real store on
// disk: the game runs as the player runs it, in a child process driven over its automation
// pipe, with a preloaded counter of its fsync and fdatasync calls. Ten levels are counted one by
// one after a warm-up; boxes and the rating prompt are off, so every level is a plain one.
// Goal: at most 2 syncs a level (one for the payout, one for the advance).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameChild.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The counts the preloaded counter keeps, shared with the game.
class SyncCounts {
public:
    explicit SyncCounts(const fs::path& file) : file_(file) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (::ftruncate(fd, 2 * sizeof(long)) == 0) {
            void* p = ::mmap(nullptr, 2 * sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED) counts_ = static_cast<std::atomic<long>*>(p);
        }
        ::close(fd);
    }
    ~SyncCounts() {
        if (counts_) ::munmap(counts_, 2 * sizeof(long));
    }
    bool ok() const { return counts_ != nullptr; }
    long fsyncs() const { return counts_[0].load(); }
    long fdatasyncs() const { return counts_[1].load(); }
    long total() const { return fsyncs() + fdatasyncs(); }
    const fs::path& file() const { return file_; }

private:
    fs::path file_;
    std::atomic<long>* counts_ = nullptr;
};

// The game, headless, on `dataDir`, with the counter preloaded.
class Game {
public:
    Game(const fs::path& dataDir, const fs::path& counts)
        : child_(dataDir.string(), {"--headless"},
                 {{"LD_PRELOAD", ONEPATH_SYNC_COUNTER}, {"ONEPATH_SYNC_COUNTS", counts.string()}}) {}
    bool alive() const { return child_.alive(); }
    Json send(Json command, const char* name) {
        return child_.send(GameChild::cmd(name, std::move(command)));
    }
    bool met(Json until, double timeout) {
        return send({{"until", std::move(until)}, {"timeout", timeout}}, "wait").value("met", false);
    }
    void advance(double seconds) { send({{"seconds", seconds}}, "advance"); }
    bool tap(const std::string& path) { return send({{"path", path}}, "tap").value("ok", false); }
    void quit() { child_.quit(); }

private:
    GameChild child_;
};

std::vector<int> solution(int level) {
    return shippedSolution(level);
}

bool panelOpen(Game& g, const char* kind) {
    for (const auto& p : g.send(Json::object(), "state").value("panels", Json::array()))
        if (p.value("kind", "") == kind) return true;
    return false;
}

// A player past the first screens at `level`: boxes and the rating prompt off, the economy on.
bool prepare(const fs::path& data, const fs::path& counts, int level) {
    Game g(data, counts);
    if (!g.met({{"node", "**/BlockParent/*"}}, 30)) return false;
    for (int i = 0; i < 6 && !g.met({{"gone", "**/FirstGuidancePanel60"}}, 0.3); ++i)
        g.tap("**/FirstGuidancePanel60/@closeBtn");
    const std::vector<std::pair<const char*, int>> ints{
        {"GameCurrencySwitch", 1}, {"GameCurrencyState", 0}, {"FirstGreenGift", 1},
        {"BoxSwitch", 1},          {"BoxState", 0},          {"GuidanceScoreSwitch", 1},
        {"GuidanceScoreState", 0}, {"IsScore", 1},           {"LevelIndex", level}};
    for (const auto& [key, value] : ints)
        g.send({{"key", key}, {"type", "int"}, {"value", value}}, "setpref");
    g.quit();
    return true;
}

// Solves the level on the board, takes the settlement and waits for the next board.
bool play(Game& g, int level) {
    g.advance(2.0);
    g.send({{"ids", solution(level)}}, "cells");
    if (!g.met({{"panel", "SettlementPanel60"}}, 15)) return false;
    g.advance(3.0);
    if (!g.tap("**/SettlementPanel60/@doubleNoADBtn")) g.tap("**/SettlementPanel60/@doubleBtn");
    for (int step = 0; step < 12; ++step) {
        if (g.met({{"pref", "LevelIndex"}, {"equals", level + 1}}, 1.0) && !panelOpen(g, "SettlementPanel60"))
            return g.met({{"node", "**/BlockParent/*"}}, 5);
        g.advance(1.0);
    }
    return false;
}

void BM_SyncsPerPlainLevel_OnDiskStore(benchmark::State& state) {
    constexpr int kFirst = 21, kLevels = 10;
    const fs::path root = fs::temp_directory_path() / ("onepath-syncs-bench-" + std::to_string(::getpid()));
    std::vector<long> perLevel;
    long fsyncs = 0, fdatasyncs = 0;
    for (auto _ : state) {
        fs::remove_all(root);
        fs::create_directories(root / "data");
        SyncCounts counts(root / "counts");
        if (!counts.ok() || !prepare(root / "data", counts.file(), kFirst)) {
            state.SkipWithError("the game did not reach its first board");
            return;
        }
        Game g(root / "data", counts.file());
        if (!g.met({{"node", "**/BlockParent/*"}}, 30) || !play(g, kFirst)) {  // warm-up level
            state.SkipWithError("the warm-up level did not finish");
            return;
        }
        const long f0 = counts.fsyncs(), d0 = counts.fdatasyncs();
        for (int level = kFirst + 1; level <= kFirst + kLevels; ++level) {
            const long before = counts.total();
            if (!play(g, level)) {
                state.SkipWithError(("level " + std::to_string(level) + " did not finish").c_str());
                return;
            }
            perLevel.push_back(counts.total() - before);
        }
        fsyncs += counts.fsyncs() - f0;
        fdatasyncs += counts.fdatasyncs() - d0;
        g.quit();
    }
    if (!std::getenv("ONEPATH_BENCH_KEEP")) fs::remove_all(root);
    const double levels = static_cast<double>(perLevel.size());
    state.counters["syncs_per_level"] = static_cast<double>(fsyncs + fdatasyncs) / levels;
    state.counters["max_syncs_a_level"] =
        static_cast<double>(*std::max_element(perLevel.begin(), perLevel.end()));
    state.counters["fsync_per_level"] = static_cast<double>(fsyncs) / levels;
    state.counters["fdatasync_per_level"] = static_cast<double>(fdatasyncs) / levels;
}
BENCHMARK(BM_SyncsPerPlainLevel_OnDiskStore)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
