#pragma once
// Checks shipped level files: the file rules, the board centring, solvability and the
// difficulty curve. Used by the level tool and the content tests.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelDataMsg.h"
#include "game/level/LevelNumber.h"
#include "game/level/LevelSolver.h"

namespace op::level {

struct FileReport {
    int fileNumber = 0;
    LevelDataMsg msg;
    Figures figures;
    std::vector<std::string> problems;  // empty: the file is fine
};

// Solution counts are taken up to this cap when rating files.
constexpr std::uint64_t kRateCap = 1000;

// Everything about one file's text as shipped file number `fileNumber`.
FileReport validateLevelText(std::string_view text, int fileNumber);

struct DirReport {
    std::vector<FileReport> files;              // level1.json ... level{total}.json, in order
    std::vector<std::string> curve;             // problems of the curve across files
    int failures() const;                       // files with problems, plus curve problems
    std::vector<std::string> messages() const;  // every problem, each prefixed with its file name
};

// Validates level1.json ... level{total}.json in `dir`.
DirReport validateDir(const std::filesystem::path& dir, int total = kTotalLevels);

// The whole text of a file; nullopt when it cannot be read.
std::optional<std::string> readText(const std::filesystem::path& file);

}  // namespace op::level
