#pragma once
// Where the game's files are and what it runs on. The persistent data folder holds the
// player's files (preferences, private files, logs, crash reports); the assets root holds the
// shipped Resources and StreamingAssets folders. Both are settled once at start-up (from the
// command line) and resolved on first use otherwise. Safe to call from any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Application {
public:
    // Settles the folders before first use; an empty path keeps the default. Call again (tests)
    // to switch folders.
    static void configure(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir);

    // The name of the default data folder (the program's own, e.g. "onepath"); unset, the
    // executable's file name.
    static void setFolderName(std::string name);

    // The player's data folder (created when first asked): the configured folder, else
    // $XDG_DATA_HOME/NAME, else ~/.local/share/NAME, NAME as setFolderName says.
    static std::filesystem::path persistentDataPath();
    // The assets root (the folder holding Resources and StreamingAssets): the configured folder,
    // else the installed one, share/NAME beside the executable's bin folder (NAME as for the data
    // folder), else an "assets" folder found next to the executable or in one of its parents (a
    // build tree).
    static std::filesystem::path dataPath();
    static std::filesystem::path streamingAssetsPath();  // dataPath() / "StreamingAssets"
    static std::filesystem::path resourcesPath();        // dataPath() / "Resources"

    // "android" on devices, "desktop" everywhere else.
    static std::string_view platform();
    static bool isMobilePlatform();
    // The build's application id (crash reports, diagnostics).
    static std::string_view appId();
};

// The data folder the rules above give for these environment values (nullptr = unset).
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home, const std::string& name);

// The first folder named "assets" holding both Resources and StreamingAssets, looked for in
// `start` and then each of its parents.
std::optional<std::filesystem::path> findAssetsRoot(const std::filesystem::path& start);

// Where the assets of a program `exe` are without --assets: an installed share/`name` under the
// program's prefix (PREFIX/bin/exe -> PREFIX/share/name), else findAssetsRoot from its folder.
std::optional<std::filesystem::path> assetsRootFor(const std::filesystem::path& exe, const std::string& name);

// The running program's file (empty when it cannot be told).
std::filesystem::path executablePath();

}  // namespace eng
