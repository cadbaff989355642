#pragma once
// What the benchmarks read of the shipped levels.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The stored solution of a shipped level: start cell first, through "blockIndex" back to "destIndex".
inline std::vector<int> shippedSolution(int level) {
    const auto file = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map" /
                      ("level" + std::to_string(level) + ".json");
    const auto j = nlohmann::json::parse(std::ifstream(file), nullptr, false);
    std::vector<int> path;
    if (j.is_discarded()) return path;
    for (auto it = j["blockIndex"].rbegin(); it != j["blockIndex"].rend(); ++it)
        path.push_back(it->get<int>());
    path.push_back(j["destIndex"].get<int>());
    return path;
}
