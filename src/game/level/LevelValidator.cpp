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
constexpr int kRun = 50;   // levels compared as one run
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

void checkBand(const FileReport& r, std::vector<std::string>& problems) {
    const Band band = bandFor(r.fileNumber);
    const int cells = cellCount(r.msg);
    if (cells < band.minCells || cells > band.maxCells)
        problems.push_back(
            fmt::format("{} cells; this level needs {}..{}", cells, band.minCells, band.maxCells));
    const Box box = boundingBox(r.msg);
    const int w = box.width(), h = box.height();
    if (w > band.maxSide || h > band.maxSide || std::max(w, h) < band.minSide)
        problems.push_back(fmt::format("board is {} x {}; this level needs a side of {}..{}", w, h,
                                       band.minSide, band.maxSide));
    if (r.figures.solutions > band.maxSolutions)
        problems.push_back(fmt::format("{}{} covering paths; this level allows at most {}",
                                       r.figures.solutions, r.figures.solutionsCapped ? "+" : "",
                                       band.maxSolutions));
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
    if (r.figures.decisionPoints < band.minDecisions)
        problems.push_back(fmt::format("{} decision points on the stored solution; this level needs {}",
                                       r.figures.decisionPoints, band.minDecisions));
    if (r.figures.decisionPoints > band.maxDecisions)
        problems.push_back(
            fmt::format("{} decision points on the stored solution; this level allows at most {}",
                        r.figures.decisionPoints, band.maxDecisions));
    if (r.figures.effort < band.minEffort || r.figures.effort > band.maxEffort)
        problems.push_back(fmt::format("search effort {}{}; this level needs {}..{}", r.figures.effort,
                                       r.figures.effortCapped ? "+" : "", band.minEffort, band.maxEffort));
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

FileReport validateLevelText(std::string_view text, int fileNumber) {
    FileReport r;
    r.fileNumber = fileNumber;
    auto& problems = r.problems;
    const auto read = parseLevel(text, r.msg);
    if (!read.ok()) {
        problems.push_back("not a level: " + read.error);
        return r;
    }
    for (const auto& m : read.mismatches) problems.push_back("wrong type at " + m);
    checkKeys(text, problems);
    if (r.msg.level != fileNumber)
        problems.push_back(fmt::format("\"level\" is {}, the file number is {}", r.msg.level, fileNumber));

    const auto rules = checkLevel(r.msg);
    problems.insert(problems.end(), rules.begin(), rules.end());
    if (!rules.empty()) return r;
    if (r.msg.row > kField) {
        problems.push_back(
            fmt::format("grid is {} x {}; the field holds at most 6 x 6", r.msg.row, r.msg.col));
        return r;
    }
    checkCentring(r.msg, problems);
    if (r.msg.destIndex == 0)
        problems.push_back("destIndex 0: the level editor reads that as a level without an end cell");

    const auto solution = storedSolution(r.msg);
    for (const auto& p : checkCoveringPath(r.msg, solution)) problems.push_back("stored solution: " + p);
    const auto board = Board::fromLevel(r.msg);
    r.figures = rate(*board, solution, kRateCap, 0, kEffortCap);
    if (r.figures.solutions == 0) problems.push_back("no covering path from the start cell");
    checkBand(r, problems);
    return r;
}

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Measure {
    const char* name;
    double (*of)(const FileReport&);
};
constexpr Measure kMeasures[] = {
    {"cells", [](const FileReport& f) { return static_cast<double>(cellCount(f.msg)); }},
    {"decision points", [](const FileReport& f) { return static_cast<double>(f.figures.decisionPoints); }},
    {"search effort", [](const FileReport& f) { return static_cast<double>(f.figures.effort); }},
};
constexpr const Measure& kEffort = kMeasures[2];

double medianOf(const std::vector<FileReport>& files, int from, int to, const Measure& m) {
    std::vector<double> v;
    for (int n = from; n <= to; ++n) v.push_back(m.of(files[static_cast<std::size_t>(n - 1)]));
    return median(std::move(v));
}

// No run of fifty levels easier than the one before it on any measure, and the last run clearly
// harder than the one ending at 300.
void checkRuns(const std::vector<FileReport>& files, std::vector<std::string>& out) {
    const int total = static_cast<int>(files.size());
    for (int from = kRun + 1; from + kRun - 1 <= total; from += kRun)
        for (const Measure& m : kMeasures) {
            const double now = medianOf(files, from, from + kRun - 1, m);
            const double before = medianOf(files, from - kRun, from - 1, m);
            if (now < before)
                out.push_back(fmt::format("levels {}..{}: median {} {}, below the {} of levels {}..{}", from,
                                          from + kRun - 1, m.name, now, before, from - kRun, from - 1));
        }
    if (total < kTotalLevels) return;
    const double middle = medianOf(files, 251, 300, kEffort);
    const double last = medianOf(files, total - kRun + 1, total, kEffort);
    if (last < kLastRunHarder * middle)
        out.push_back(
            fmt::format("levels {}..{}: median search effort {}, less than {} times the {} of levels "
                        "251..300",
                        total - kRun + 1, total, last, kLastRunHarder, middle));
}

// A breather asks for less effort and no more choices than the median of the nine levels before
// it; and outside the breathers the effort never falls by more than kMaxDrop from one level to
// the next.
void checkSteps(const std::vector<FileReport>& files, std::vector<std::string>& out) {
    const int total = static_cast<int>(files.size());
    auto at = [&](int n) -> const FileReport& { return files[static_cast<std::size_t>(n - 1)]; };
    for (int n = 20; n <= total; ++n) {
        if (!isBreather(n)) continue;
        const double effort = medianOf(files, n - 9, n - 1, kEffort);
        const double choices = medianOf(files, n - 9, n - 1, kMeasures[1]);
        if (static_cast<double>(at(n).figures.effort) >= effort)
            out.push_back(fmt::format("{} is a breather but asks for search effort {}, the nine before {}",
                                      levelFileName(n), at(n).figures.effort, effort));
        if (at(n).figures.decisionPoints > choices)
            out.push_back(fmt::format("{} is a breather but has {} decision points, the nine before {}",
                                      levelFileName(n), at(n).figures.decisionPoints, choices));
    }
    int previous = 0;
    for (int n = kUniqueFrom; n <= total; ++n) {
        if (isBreather(n)) continue;
        if (previous && at(previous).figures.effort > kMaxDrop * at(n).figures.effort)
            out.push_back(fmt::format(
                "{} asks for search effort {}, more than {} times less than the {} of {}", levelFileName(n),
                at(n).figures.effort, kMaxDrop, at(previous).figures.effort, levelFileName(previous)));
        previous = n;
    }
}

}  // namespace

std::vector<std::string> curveProblems(const std::vector<FileReport>& files) {
    std::vector<std::string> out;
    const int total = static_cast<int>(files.size());
    // The first ten levels never shrink.
    for (int n = 2; n <= std::min(total, 10); ++n) {
        const int before = cellCount(files[n - 2].msg), now = cellCount(files[n - 1].msg);
        if (now < before)
            out.push_back(fmt::format("level{}.json has {} cells, fewer than the {} of level{}.json", n, now,
                                      before, n - 1));
    }
    // No board from level 6 on is the shape of an earlier one, also not turned, mirrored or
    // entered elsewhere: the offsets centre every board, so only the shape tells boards apart.
    std::map<ShapeKey, int> seen;
    for (const auto& f : files) {
        if (!checkLevel(f.msg).empty()) continue;
        const auto [it, fresh] = seen.emplace(shapeKey(f.msg), f.fileNumber);
        if (!fresh && f.fileNumber >= kUniqueFrom)
            out.push_back(fmt::format("{} is the same board as {}", levelFileName(f.fileNumber),
                                      levelFileName(it->second)));
    }
    checkRuns(files, out);
    checkSteps(files, out);
    return out;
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

DirReport validateDir(const std::filesystem::path& dir, int total) {
    DirReport report;
    for (int n = 1; n <= total; ++n) {
        const auto file = dir / levelFileName(n);
        const auto text = readText(file);
        if (!text) {
            FileReport missing;
            missing.fileNumber = n;
            missing.problems.push_back("cannot be read from " + file.string());
            report.files.push_back(std::move(missing));
            continue;
        }
        report.files.push_back(validateLevelText(*text, n));
    }

    report.curve = curveProblems(report.files);
    return report;
}

}  // namespace op::level
