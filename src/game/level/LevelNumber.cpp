/*
 * Picks the file a level number plays and builds its name and path.
 */
#include "game/level/LevelNumber.h"

namespace op::level {

int levelFileNumber(int levelIndex, int total, int circulationStart) {
    if (levelIndex <= total) return levelIndex;
    const int cycle = total - circulationStart;
    if (cycle <= 0) return total;  // no cycle configured: keep replaying the last file
    // With 650 and 100 the cycle is 550: level 651 plays file 101, level 1200 file 100.
    return circulationStart + (levelIndex - circulationStart) % cycle;
}

std::string levelFileName(int fileNumber) {
    return "level" + std::to_string(fileNumber) + ".json";
}

std::string levelResourcePath(int fileNumber) {
    return "Map/" + levelFileName(fileNumber);
}

}  // namespace op::level
