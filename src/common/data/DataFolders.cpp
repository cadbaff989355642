/*
 * Keeps the two data folder paths in one process-wide, mutex-guarded record. Getters fill in a
 * default on first use and then return copies, so a later change of the environment has no effect
 * on a path already chosen.
 */
#include "common/data/DataFolders.h"

#include <cstdlib>
#include <mutex>

namespace {
struct Folders {
    std::mutex lock;
    std::filesystem::path persistent;
    std::filesystem::path streaming;
};
Folders& folders() {
    static Folders f;
    return f;
}

// A variable that is set but empty counts as unset; the temporary folder is the last resort.
std::filesystem::path defaultPersistent() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "onepath";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "onepath";
    return std::filesystem::temp_directory_path() / "onepath";
}
}  // namespace

std::filesystem::path DataFolders::persistentDataPath() {
    auto& f = folders();
    std::lock_guard l(f.lock);
    // An empty path means "not chosen yet", so setting an empty path brings the default back on
    // the next call.
    if (f.persistent.empty()) f.persistent = defaultPersistent();
    return f.persistent;
}

std::filesystem::path DataFolders::streamingAssetsPath() {
    auto& f = folders();
    std::lock_guard l(f.lock);
    if (f.streaming.empty()) f.streaming = std::filesystem::path("assets") / "StreamingAssets";
    return f.streaming;
}

std::filesystem::path DataFolders::dataPath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the working directory is returned.
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

void DataFolders::SetPersistentDataPath(std::filesystem::path p) {
    auto& f = folders();
    std::lock_guard l(f.lock);
    f.persistent = std::move(p);
}

void DataFolders::SetStreamingAssetsPath(std::filesystem::path p) {
    auto& f = folders();
    std::lock_guard l(f.lock);
    f.streaming = std::move(p);
}
