#pragma once
// Where the game's files live: the private data folder (player state, encrypted files) and the
// read-only shipped data folder (level files, localization, ads configuration). The app sets
// both from its command line at start-up; until then they default to the desktop locations.

#include <filesystem>

class DataFolders {
public:
    static std::filesystem::path persistentDataPath();
    static std::filesystem::path streamingAssetsPath();
    // The folder of the running program's data (diagnostics only).
    static std::filesystem::path dataPath();

    static void SetPersistentDataPath(std::filesystem::path p);
    static void SetStreamingAssetsPath(std::filesystem::path p);
};
