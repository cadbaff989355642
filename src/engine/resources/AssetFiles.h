#pragma once
// Shipped files, read through SDL's file abstraction so that packed assets work (the browser's
// preloaded file system, an app package) as well as a folder on disk.
//
// Which files exist comes from the asset index: a packed build ships "AssetIndex.txt" in the
// assets root (one '/'-separated path a line, written at build time by the `onepath_asset_index`
// target), and every question about a file below that root is answered from it. A checkout has no
// index; there the folder itself is asked, so files added while the game runs (the level editor's)
// are seen at once. Main thread only, like Resources.

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::assets {

inline constexpr std::string_view kIndexFile = "AssetIndex.txt";

// True when `file` is a shipped file (or, without an index, a regular file).
bool exists(const std::filesystem::path& file);
// File names (not paths) directly in `dir`, sorted; subfolders are left out.
std::vector<std::string> list(const std::filesystem::path& dir);

// An open stream of the file, null (SDL's error set) when it cannot be opened. The caller closes
// it (SDL_RWclose) or hands it to an SDL call that does.
SDL_RWops* open(const std::filesystem::path& file);
// The whole file; nullopt when it cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);

// Forgets the index read (the assets root changed, or a test rewrote it).
void reset();

// The index text of an assets folder: every regular file below `root`, '/'-separated, sorted,
// one a line.
std::string indexOf(const std::filesystem::path& root);

}  // namespace eng::assets
