#pragma once
// Which level file a level number plays.

#include <string>

namespace op::level {

constexpr int kTotalLevels = 650;       // files level1.json ... level650.json
constexpr int kCirculationStart = 100;  // first file of the repeat cycle

// Level numbers up to `total` play their own file; later ones cycle through files
// circulationStart .. total - 1 (file `total` is played once only, as level `total`).
int levelFileNumber(int levelIndex, int total = kTotalLevels, int circulationStart = kCirculationStart);

// "level{n}.json" and its resource path under the streaming assets, "Map/level{n}.json".
std::string levelFileName(int fileNumber);
std::string levelResourcePath(int fileNumber);

}  // namespace op::level
