// Preference write latency beside the cost it is measured against: one small write made
// durable with fdatasync, on the same disk (a folder in the current directory, or
// $ONEPATH_BENCH_DIR). A set commits to the write-ahead log without a sync of its own;
// Save() is where the sync happens, and so do payouts and level advances (a to-disk commit).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

fs::path benchDir(const char* name) {
    const char* base = std::getenv("ONEPATH_BENCH_DIR");
    fs::path dir =
        fs::path(base ? base : ".") / (std::string("onepath-bench-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void BM_RawWrite64Fdatasync(benchmark::State& state) {
    fs::path dir = benchDir("raw");
    int fd = ::open((dir / "raw.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char buf[64] = {};
    for (auto _ : state) {
        ++buf[0];
        if (::pwrite(fd, buf, sizeof buf, 0) != static_cast<ssize_t>(sizeof buf))
            state.SkipWithError("write failed");
        ::fdatasync(fd);
    }
    ::close(fd);
    fs::remove_all(dir);
}
BENCHMARK(BM_RawWrite64Fdatasync)->UseRealTime();

// What one payout puts in the log: a page of the table and its frame header, written where the
// log already has room (the log's space is reused), made durable with fdatasync. The floor a
// synced commit is measured against (goal: a payout at most 1.25x this).
constexpr std::size_t kLogFrame = 4096 + 24;

void BM_RawWriteLogFrameFdatasync(benchmark::State& state) {
    fs::path dir = benchDir("frame");
    int fd = ::open((dir / "raw.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    constexpr off_t kRoom = 64 * kLogFrame;
    if (::ftruncate(fd, kRoom) != 0) state.SkipWithError("cannot size the file");
    ::fsync(fd);
    std::string frame(kLogFrame, 'f');
    off_t at = 0;
    for (auto _ : state) {
        ++frame[0];
        if (::pwrite(fd, frame.data(), frame.size(), at) != static_cast<ssize_t>(frame.size()))
            state.SkipWithError("write failed");
        ::fdatasync(fd);
        at = (at + static_cast<off_t>(kLogFrame)) % kRoom;
    }
    ::close(fd);
    fs::remove_all(dir);
}
BENCHMARK(BM_RawWriteLogFrameFdatasync)->UseRealTime();

void BM_PrefSetInt(benchmark::State& state) {
    fs::path dir = benchDir("int");
    {
        eng::PrefStore store(dir / "prefs.db");
        for (int i = 0; i < 40; ++i) store.SetInt("Key" + std::to_string(i), i);  // a realistic table
        int v = 0;
        for (auto _ : state) store.SetInt("LevelIndex", ++v);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefSetInt)->UseRealTime();

void BM_PrefSetString64(benchmark::State& state) {
    fs::path dir = benchDir("str");
    {
        eng::PrefStore store(dir / "prefs.db");
        std::string value(64, 'a');
        for (auto _ : state) {
            ++value[0];
            store.SetString("ShowedOrderInfo", value);
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefSetString64)->UseRealTime();

void BM_PrefTransactionOfThree(benchmark::State& state) {
    fs::path dir = benchDir("txn");
    {
        eng::PrefStore store(dir / "prefs.db");
        float money = 0;
        for (auto _ : state) {
            eng::PrefStore::Transaction t(store);
            store.SetFloat("MoneyCount", money += 0.25f);
            store.SetInt("Stage", 3);
            store.SetInt("LevelIndex", static_cast<int>(money));
            t.Commit();
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefTransactionOfThree)->UseRealTime();

// A payout as the settlement stores it: the balance and the stage in one commit synced to disk
// (what a power cut cannot take back), beside the plain commit above.
// The log at its working size, as in a game that has been played a while: a fresh store's log
// grows until its first checkpoint, after that its space is reused.
void growLog(eng::PrefStore& store) {
    for (int i = 0; i < 250; ++i) store.SetInt("Warm", i);
    store.Save();
}

void BM_PrefPayoutToDisk(benchmark::State& state) {
    fs::path dir = benchDir("payout");
    {
        eng::PrefStore store(dir / "prefs.db");
        for (int i = 0; i < 40; ++i) store.SetInt("Key" + std::to_string(i), i);
        growLog(store);
        float money = 0;
        for (auto _ : state) {
            eng::PrefStore::Transaction t(store, true);
            store.SetFloat("MoneyCount", money += 0.25f);
            store.SetInt("Stage", 6);
            if (!t.Commit()) state.SkipWithError("commit failed");
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefPayoutToDisk)->UseRealTime();

// The first payout after a checkpoint (the game checkpoints when it pauses and quits): the log
// is written from its start again, into space it already has.
void BM_PrefPayoutToDiskAfterCheckpoint(benchmark::State& state) {
    fs::path dir = benchDir("payout-save");
    {
        eng::PrefStore store(dir / "prefs.db");
        for (int i = 0; i < 40; ++i) store.SetInt("Key" + std::to_string(i), i);
        growLog(store);
        float money = 0;
        for (auto _ : state) {
            state.PauseTiming();
            store.Save();
            state.ResumeTiming();
            eng::PrefStore::Transaction t(store, true);
            store.SetFloat("MoneyCount", money += 0.25f);
            store.SetInt("Stage", 6);
            if (!t.Commit()) state.SkipWithError("commit failed");
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefPayoutToDiskAfterCheckpoint)->UseRealTime();

void BM_PrefSetThenSave(benchmark::State& state) {
    fs::path dir = benchDir("save");
    {
        eng::PrefStore store(dir / "prefs.db");
        int v = 0;
        for (auto _ : state) {
            store.SetInt("LevelIndex", ++v);
            store.Save();
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefSetThenSave)->UseRealTime();

void BM_PrefGetInt(benchmark::State& state) {
    eng::PrefStore store;
    for (int i = 0; i < 40; ++i) store.SetInt("Key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Key17"));
}
BENCHMARK(BM_PrefGetInt);

}  // namespace
