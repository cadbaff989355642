/*
 * Turns the text of level files into lists of readable problems, first file by file and then
 * across a whole directory. validateLevelText parses the text and returns early when a stage fails
 * that the later ones depend on: the parse, the level rules, a grid that fits the field. What
 * passes is rated by the solver and compared with the band for its file number. validateDir does
 * this for files 1 to `total` in order, then looks for shrinking sizes and repeated boards over
 * the collected reports.
 */
#include "game/level/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/level/LevelCheck.h"
#include "game/level/LevelCurve.h"
#include "game/level/LevelGrid.h"

namespace op::level {

namespace {

constexpr int kField = 6;  // the board shows a 6 x 6 field
// checkKeys compares this list as a sequence, so the order of the entries matters as much as their
// spelling.
constexpr const char* kKeys[] = {"level", "col", "row", "destIndex", "blockIndex", "xOffset", "yOffset"};

// Doubling turns multiples of 0.5 into whole numbers: 1.5 gives 3 and passes, 1.3 gives 2.6, which
// rounds to 3 and fails. The finite test is needed because an infinity equals its own rounding.
bool halfStep(float v) {
    const float twice = v * 2.0f;
    return std::isfinite(v) && twice == std::round(twice);
}

// Parses the raw text a second time because it needs the key names as they stand in the file. The
// last argument turns exceptions off, so bad text gives a discarded value instead of a throw.
void checkKeys(std::string_view text, std::vector<std::string>& problems) {
    const auto j = eng::json::Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return;  // reported by the parse
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    std::vector<std::string> expected(std::begin(kKeys), std::end(kKeys));
    // A missing key, an extra one and a swapped pair all end in one message that shows both lists.
    if (keys != expected)
        problems.push_back(fmt::format("keys are [{}], expected [{}] in that order", fmt::join(keys, ", "),
                                       fmt::join(expected, ", ")));
}

// Both tests run whatever the first one finds, so one bad offset can add two messages.
void checkCentring(const LevelDataMsg& msg, std::vector<std::string>& problems) {
    if (!halfStep(msg.xOffset) || !halfStep(msg.yOffset))
        problems.push_back(
            fmt::format("offsets ({}, {}) are not multiples of 0.5", msg.xOffset, msg.yOffset));
    const Box box = boundingBox(msg);
    const float wantX = centringOffsetX(box), wantY = centringOffsetY(box);
    // The comparison is exact and has no tolerance. Whole and half numbers of this size are held
    // exactly in a float, so no rounding gets in the way.
    if (msg.xOffset != wantX || msg.yOffset != wantY)
        problems.push_back(fmt::format(
            "offsets ({}, {}) do not centre the board: its cells span columns {}..{} and rows {}..{}, "
            "which needs ({}, {})",
            msg.xOffset, msg.yOffset, box.minX, box.maxX, box.minY, box.maxY, wantX, wantY));
}

// Needs fileNumber, msg and figures filled in already, so it comes last in validateLevelText. Each
// limit that is missed adds its own message.
void checkBand(const FileReport& r, std::vector<std::string>& problems) {
    const Band band = bandFor(r.fileNumber);
    const int cells = cellCount(r.msg);
    if (cells < band.minCells || cells > band.maxCells)
        problems.push_back(
            fmt::format("{} cells; this level needs {}..{}", cells, band.minCells, band.maxCells));
    const Box box = boundingBox(r.msg);
    const int w = box.width(), h = box.height();
    // Neither side may exceed maxSide, but only the longer one has to reach minSide. With a band
    // of 4..5, a 3 x 5 board passes, 3 x 3 is too small and 6 x 4 too large.
    if (w > band.maxSide || h > band.maxSide || std::max(w, h) < band.minSide)
        problems.push_back(fmt::format("board is {} x {}; this level needs a side of {}..{}", w, h,
                                       band.minSide, band.maxSide));
    if (band.squareBox && w != h)
        problems.push_back(fmt::format("board is {} x {}; this level needs a square board", w, h));
    // A count that stopped at the cap is printed with a plus, so "1000+" reads as at least 1000.
    if (r.figures.solutions > band.maxSolutions)
        problems.push_back(fmt::format("{}{} covering paths; this level allows at most {}",
                                       r.figures.solutions, r.figures.solutionsCapped ? "+" : "",
                                       band.maxSolutions));
    // The start is taken as the first cell of the stored solution, so an empty solution skips this
    // test. Each place other than Any and Edge is treated as inside.
    if (band.start != StartPlace::Any) {
        const auto path = storedSolution(r.msg);
        if (!path.empty() && r.msg.row > 0) {
            const Cell s = cellOf(path.front(), r.msg.row);
            const bool edge = box.onEdge(s.x, s.y);
            if (edge != (band.start == StartPlace::Edge))
                problems.push_back(fmt::format("the start lies {} the board; this level starts {}",
                                               edge ? "on the edge of" : "inside",
                                               band.start == StartPlace::Edge ? "on the edge" : "inside"));
        }
    }
    // Figures uses -1 for "no path", which falls below even a minimum of 0 and is reported here.
    if (r.figures.decisionPoints < band.minDecisions)
        problems.push_back(fmt::format("{} decision points on the stored solution; this level needs {}",
                                       r.figures.decisionPoints, band.minDecisions));
}

}  // namespace

// Binary mode keeps the line ends as they are in the file. An empty file gives empty text and not
// nullopt, because copying nothing only sets the fail state of `text`, which str() ignores.
std::optional<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// After an early return the figures keep their defaults, so they mean something only when the
// rating below was reached.
FileReport validateLevelText(std::string_view text, int fileNumber) {
    FileReport r;
    r.fileNumber = fileNumber;
    auto& problems = r.problems;
    const auto read = parseLevel(text, r.msg);
    if (!read.ok()) {
        problems.push_back("not a level: " + read.error);
        return r;
    }
    // A field of the wrong type is reported but does not stop the checks; they go on with the
    // value the message holds.
    for (const auto& m : read.mismatches) problems.push_back("wrong type at " + m);
    checkKeys(text, problems);
    if (r.msg.level != fileNumber)
        problems.push_back(fmt::format("\"level\" is {}, the file number is {}", r.msg.level, fileNumber));

    const auto rules = checkLevel(r.msg);
    problems.insert(problems.end(), rules.begin(), rules.end());
    // This return is what allows `*board` further down: Board::fromLevel gives nullopt for a level
    // that fails checkLevel.
    if (!rules.empty()) return r;
    // Board takes sides up to 8, so a 7 x 7 level needs this narrower test to be turned away.
    if (r.msg.row > kField) {
        problems.push_back(
            fmt::format("grid is {} x {}; the field holds at most 6 x 6", r.msg.row, r.msg.col));
        return r;
    }
    checkCentring(r.msg, problems);
    if (r.msg.destIndex == 0)
        problems.push_back("destIndex 0: the level editor reads that as a level without an end cell");

    const auto solution = storedSolution(r.msg);
    // A broken stored path is only noted, and the board is still rated, so that one run shows as
    // many problems as possible.
    for (const auto& p : checkCoveringPath(r.msg, solution)) problems.push_back("stored solution: " + p);
    const auto board = Board::fromLevel(r.msg);
    r.figures = rate(*board, solution, kRateCap, 0);
    if (r.figures.solutions == 0) problems.push_back("no covering path from the start cell");
    checkBand(r, problems);
    return r;
}

// A file counts once however many problems it has, while each curve problem counts by itself. One
// file with three problems plus one curve problem gives 2, though messages() returns four lines.
int DirReport::failures() const {
    int n = static_cast<int>(curve.size());
    for (const auto& f : files) n += f.problems.empty() ? 0 : 1;
    return n;
}

std::vector<std::string> DirReport::messages() const {
    std::vector<std::string> out;
    for (const auto& f : files)
        for (const auto& p : f.problems) out.push_back(levelFileName(f.fileNumber) + ": " + p);
    for (const auto& c : curve) out.push_back("curve: " + c);
    return out;
}

// Adds exactly one report per number, so file n is at files[n - 1]. The checks after the loop
// index by that rule.
DirReport validateDir(const std::filesystem::path& dir, int total) {
    DirReport report;
    for (int n = 1; n <= total; ++n) {
        const auto file = dir / levelFileName(n);
        const auto text = readText(file);
        if (!text) {
            // An unreadable file still gets a report; leaving it out would shift all later files
            // by one place.
            FileReport missing;
            missing.fileNumber = n;
            missing.problems.push_back("cannot be read from " + file.string());
            report.files.push_back(std::move(missing));
            continue;
        }
        report.files.push_back(validateLevelText(*text, n));
    }

    // The first ten levels never shrink, and from then on the average size of each run of fifty
    // levels does not fall back noticeably.
    for (int n = 2; n <= std::min(total, 10); ++n) {
        // For n = 2 this compares files[0] with files[1], that is level 1 with level 2. Equal
        // sizes pass.
        const int before = cellCount(report.files[n - 2].msg), now = cellCount(report.files[n - 1].msg);
        if (now < before)
            report.curve.push_back(fmt::format("level{}.json has {} cells, fewer than the {} of level{}.json",
                                               n, now, before, n - 1));
    }
    // No level repeats an earlier one, also not turned or mirrored: the offsets centre every
    // board, so only the shape and the start tell levels apart.
    std::map<ShapeKey, int> seen;
    for (const auto& f : report.files) {
        // Runs the rules again instead of testing `problems`, since a level that is merely off
        // centre or outside its band must still take part in the search for repeats.
        if (!checkLevel(f.msg).empty()) continue;
        const auto key = shapeKey(f.msg);
        // emplace keeps the first entry, so when levels 3, 8 and 12 are alike, both 8 and 12 are
        // reported as the same board as 3.
        const auto [it, fresh] = seen.emplace(key, f.fileNumber);
        if (!fresh)
            report.curve.push_back(fmt::format("{} is the same board as {}", levelFileName(f.fileNumber),
                                               levelFileName(it->second)));
    }

    constexpr int kRun = 50;
    double previous = 0;
    // Only full runs are averaged: with a total of 120 these are 1..50 and 51..100, and the last
    // twenty levels are not looked at.
    for (int from = 1; from + kRun - 1 <= total; from += kRun) {
        double sum = 0;
        for (int n = from; n < from + kRun; ++n) sum += cellCount(report.files[n - 1].msg);
        const double mean = sum / kRun;
        // A drop of up to one cell is accepted: after an average of 21.0, 20.0 passes and 19.9 is
        // reported.
        if (from > 1 && mean < previous - 1.0)
            report.curve.push_back(fmt::format("levels {}..{} average {:.1f} cells, down from {:.1f}", from,
                                               from + kRun - 1, mean, previous));
        // Each run is measured against the one just before it, not against the highest so far.
        previous = mean;
    }
    return report;
}

}  // namespace op::level
