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

// The last run of fifty levels asks for at least this many times the median search effort of
// levels 251-300, and outside the breathers no level asks for this many times less than the one
// before it.
constexpr double kLastRunHarder = 2.0;
constexpr std::uint64_t kMaxDrop = 5;

// Problems of the curve across `files` (level 1 first, in order): the first ten levels growing,
// no shape repeated from level 6 on, no run of fifty levels easier than the one before on cells,
// decision points or search effort, the last run well above levels 251-300, breathers below the
// nine levels before them, and no steep drop between neighbours.
std::vector<std::string> curveProblems(const std::vector<FileReport>& files);

// Validates level1.json ... level{total}.json in `dir`.
DirReport validateDir(const std::filesystem::path& dir, int total = kTotalLevels);

// The whole text of a file; nullopt when it cannot be read.
std::optional<std::string> readText(const std::filesystem::path& file);

}  // namespace op::level
