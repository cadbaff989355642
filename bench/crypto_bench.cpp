// Encrypted save of a 10 KB record beside a plain write + fsync + rename of the same bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/data/JsonHelper60.h"

namespace {

// One string list is enough here: the record's size is set by how many entries tenKb() appends,
// and jsonFields() names the member that eng::json::dump writes.
struct Record {
    std::vector<std::string> entries;
    static constexpr auto jsonFields() { return std::tuple{eng::json::field("entries", &Record::entries)}; }
};

Record tenKb() {
    Record r;
    // The whole record is dumped again after each append, so growth stops at the first JSON text
    // of 10240 bytes or more. That repeated work stays out of the results because callers build
    // the record before their timed loops.
    while (eng::json::dump(r).size() < std::size_t{10} * 1024)
        r.entries.push_back("order-entry-" + std::to_string(r.entries.size()));
    return r;
}

// Creating a folder that already exists is not an error, so every benchmark can call this. Nothing
// here removes the folder afterwards.
std::filesystem::path dir() {
    auto d = std::filesystem::temp_directory_path() / "onepath_crypto_bench";
    std::filesystem::create_directories(d);
    return d;
}

void BM_EncryptedSave10KB(benchmark::State& state) {
    const JsonHelper60 helper(dir(), dir());
    const Record r = tenKb();
    // The helper receives the record itself, so turning it into JSON is part of each timed pass,
    // unlike in the plain writes below.
    for (auto _ : state) helper.WriteToPersistentData("Order.json", r);
}
BENCHMARK(BM_EncryptedSave10KB)->Unit(benchmark::kMicrosecond);

void BM_PlainWriteFsyncRename10KB(benchmark::State& state) {
    const auto d = dir();
    // Encoded once before the loop, so only the file calls are timed.
    const std::string bytes = op::PrivateFileCodec::Encode(eng::json::dump(tenKb()));
    const auto tmp = (d / "plain.tmp").string(), file = (d / "plain.json").string();
    for (auto _ : state) {
        // The rename at the end of each pass takes the temporary name away, so O_CREAT makes a new
        // file every time.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        // Both names are in one folder, as rename needs a single file system. Syncing first means
        // the final name is not switched to data still waiting to be written.
        std::rename(tmp.c_str(), file.c_str());
    }
}
BENCHMARK(BM_PlainWriteFsyncRename10KB)->Unit(benchmark::kMicrosecond);

// The same plain write with the folder sync that makes the rename itself durable.
void BM_PlainWriteFsyncRenameFolderSync10KB(benchmark::State& state) {
    const auto d = dir();
    const std::string bytes = op::PrivateFileCodec::Encode(eng::json::dump(tenKb()));
    const auto tmp = (d / "plain.tmp").string(), file = (d / "plain.json").string();
    for (auto _ : state) {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        std::rename(tmp.c_str(), file.c_str());
        // A folder is synced through a descriptor of its own, opened read-only.
        const int dfd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dfd);
        ::close(dfd);
    }
}
BENCHMARK(BM_PlainWriteFsyncRenameFolderSync10KB)->Unit(benchmark::kMicrosecond);

void BM_EncodeOnly10KB(benchmark::State& state) {
    const std::string json = eng::json::dump(tenKb());
    // The JSON text is made beforehand, leaving the codec's share of a save on its own.
    for (auto _ : state) benchmark::DoNotOptimize(op::PrivateFileCodec::Encode(json));
}
BENCHMARK(BM_EncodeOnly10KB)->Unit(benchmark::kMicrosecond);

}  // namespace
