#pragma once
// Reads shipped data files from the streaming-assets folder.

#include <string>

class ReadJsonDataManager {
public:
    static ReadJsonDataManager& Instance();

    // The whole text of the file at `path` below the streaming assets, or "" when it cannot be
    // read (an error line names the location).
    std::string getTextForStreamingAssets(const std::string& path);

private:
    ReadJsonDataManager() = default;
};
