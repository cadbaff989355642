#include "engine/platform/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "engine/log/Log.h"

#ifndef ONEPATH_APP_ID
#define ONEPATH_APP_ID ""
#endif

namespace eng {

namespace fs = std::filesystem;

namespace {

struct Folders {
    std::mutex mutex;
    fs::path dataDir, assetsDir;           // as configured (may be empty)
    std::string folderName;                // of the default data folder; empty: the executable's name
    std::optional<fs::path> data, assets;  // resolved
};

Folders& folders() {
    static Folders* f = new Folders();  // outlives static destructors: crash reports may ask late
    return *f;
}

// Both subfolders must exist; the error_code overloads turn a missing or unreadable path into
// false instead of an exception.
bool hasAssets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "Resources", ec) && fs::is_directory(dir / "StreamingAssets", ec);
}

// Reads the record without locking, so the caller must hold its mutex; std::mutex is not
// recursive, and locking here would deadlock.
std::string folderNameOf(const Folders& f) {
    if (!f.folderName.empty()) return f.folderName;
    const std::string exe = executablePath().filename().string();
    return exe.empty() ? "eng-app" : exe;
}

}  // namespace

fs::path defaultDataDir(const char* xdgDataHome, const char* home, const std::string& name) {
#if defined(__EMSCRIPTEN__)
    // The page mounts its persistent (IndexedDB-backed) folder here before the game starts.
    (void)xdgDataHome;
    (void)home;
    return fs::path("/data") / name;
#endif
    // XDG says relative values are to be ignored.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / name;
    if (home && *home) return fs::path(home) / ".local" / "share" / name;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return fs::path(pw->pw_dir) / ".local" / "share" / name;
    return fs::temp_directory_path() / name;
}

void Application::setFolderName(std::string name) {
    Folders& f = folders();
    std::lock_guard lock(f.mutex);
    f.folderName = std::move(name);
    // A configured dataDir still wins, so the new name matters only while that is empty; the
    // assets root does not depend on it.
    f.data.reset();
}

std::optional<fs::path> findAssetsRoot(const fs::path& start) {
    std::error_code ec;
    // Resolving links and dots first makes parent_path() climb real folders. From /opt/game/bin
    // the loop tries /opt/game/bin/assets, /opt/game/assets, /opt/assets and /assets.
    fs::path dir = fs::weakly_canonical(start, ec);
    if (ec) dir = start;
    for (;;) {
        if (hasAssets(dir / "assets")) return dir / "assets";
        fs::path parent = dir.parent_path();
        // The parent of / is / itself, and a one-part relative path has an empty parent; either
        // ends the climb.
        if (parent.empty() || parent == dir) return std::nullopt;
        dir = parent;
    }
}

std::optional<fs::path> assetsRootFor(const fs::path& exe, const std::string& name) {
    if (exe.empty()) return std::nullopt;
    std::error_code ec;
    // The program's own file, not a link to it (/usr/local/bin/onepath -> /opt/onepath/bin/onepath).
    fs::path real = fs::weakly_canonical(exe, ec);
    if (ec) real = exe;
    const fs::path installed = real.parent_path().parent_path() / "share" / name;
    if (hasAssets(installed)) return installed;
    return findAssetsRoot(real.parent_path());
}

fs::path executablePath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

void Application::configure(const fs::path& dataDir, const fs::path& assetsDir) {
    Folders& f = folders();
    std::lock_guard lock(f.mutex);
    f.dataDir = dataDir;
    f.assetsDir = assetsDir;
    f.data.reset();
    f.assets.reset();
}

fs::path Application::persistentDataPath() {
    Folders& f = folders();
    std::lock_guard lock(f.mutex);
    if (!f.data) {
        fs::path dir = !f.dataDir.empty() ? f.dataDir
                                          : defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                                           folderNameOf(f));
        std::error_code ec;
        dir = fs::absolute(dir, ec);
        fs::create_directories(dir, ec);
        if (ec) Log::errorf("Application: data folder {} cannot be created: {}", dir.string(), ec.message());
        f.data = dir;
    }
    return *f.data;
}

fs::path Application::dataPath() {
    Folders& f = folders();
    std::lock_guard lock(f.mutex);
    if (!f.assets) {
        std::error_code ec;
        if (!f.assetsDir.empty()) {
            fs::path dir = fs::absolute(f.assetsDir, ec);
            if (!hasAssets(dir))
                Log::errorf("Application: assets folder {} has no Resources and StreamingAssets folders",
                            dir.string());
            f.assets = dir;
        } else {
            fs::path exe = executablePath();
            std::optional<fs::path> found = assetsRootFor(exe, folderNameOf(f));
#if defined(__EMSCRIPTEN__)
            if (!found) found = "/assets";  // where the page's packed assets are mounted
#endif
            if (!found) {
                fs::path guess = fs::absolute("assets", ec);
                Log::errorf(
                    "Application: no assets folder found in share/{} of the program's prefix, next to {} "
                    "or its parents; using {} (start with --assets DIR)",
                    folderNameOf(f), exe.string(), guess.string());
                found = guess;
            }
            f.assets = *found;
        }
    }
    return *f.assets;
}

fs::path Application::streamingAssetsPath() {
    return dataPath() / "StreamingAssets";
}
fs::path Application::resourcesPath() {
    return dataPath() / "Resources";
}

std::string_view Application::platform() {
#if defined(__ANDROID__)
    return "android";
#else
    return "desktop";
#endif
}

bool Application::isMobilePlatform() {
    return platform() != "desktop";
}

std::string_view Application::appId() {
    return ONEPATH_APP_ID;
}

}  // namespace eng
