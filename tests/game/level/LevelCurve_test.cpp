// The difficulty curve of the shipped levels, held to its rules with the figures the level tool
// prints, and the validator's curve checks shown each catching its fault.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/level/LevelCheck.h"
#include "game/level/LevelCurve.h"
#include "game/level/LevelSolver.h"
#include "game/level/LevelValidator.h"

using namespace op::level;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

struct Rated {
    int cells = 0;
    int choices = 0;
    double effort = 0;
    std::vector<int> ids;  // cells in stored order
};

// Figures of every shipped level as `onepath-levels solve` computes them; index 0 is level 1.
const std::vector<Rated>& shipped() {
    static const std::vector<Rated> levels = [] {
        const auto dir = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map";
        std::vector<Rated> out;
        for (int n = 1; n <= kTotalLevels; ++n) {
            LevelDataMsg msg;
            const auto text = readText(dir / levelFileName(n));
            if (!text || !parseLevel(*text, msg).ok()) ADD_FAILURE() << levelFileName(n) << " unreadable";
            Rated r;
            r.ids = storedSolution(msg);
            r.cells = cellCount(msg);
            if (const auto board = Board::fromLevel(msg)) {
                const Figures f = rate(*board, r.ids, kRateCap, 0, kEffortCap);
                r.choices = f.decisionPoints;
                r.effort = static_cast<double>(f.effort);
            }
            out.push_back(std::move(r));
        }
        return out;
    }();
    return levels;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double medianOver(int from, int to, double Rated::*field) {
    std::vector<double> v;
    for (int n = from; n <= to; ++n) v.push_back(shipped()[static_cast<std::size_t>(n - 1)].*field);
    return median(v);
}
double medianOver(int from, int to, int Rated::*field) {
    std::vector<double> v;
    for (int n = from; n <= to; ++n) v.push_back(shipped()[static_cast<std::size_t>(n - 1)].*field);
    return median(v);
}

const Rated& at(int n) {
    return shipped()[static_cast<std::size_t>(n - 1)];
}
bool breather(int n) {
    return n >= 20 && n % 10 == 0;
}

// The shape a player sees: the cells, turned and mirrored to the smallest of the eight copies.
std::vector<int> shapeOf(const std::vector<int>& ids) {
    std::vector<int> best;
    for (int t = 0; t < 8; ++t) {
        std::vector<std::pair<int, int>> cs;
        for (int id : ids) {
            int x = id % 6, y = id / 6;
            if (t & 1) x = -x;
            if (t & 2) y = -y;
            if (t & 4) std::swap(x, y);
            cs.emplace_back(x, y);
        }
        int minX = 99, minY = 99;
        for (auto [x, y] : cs) minX = std::min(minX, x), minY = std::min(minY, y);
        std::vector<int> key;
        key.reserve(cs.size());
        for (auto [x, y] : cs) key.push_back((y - minY) * 8 + (x - minX));
        std::sort(key.begin(), key.end());
        if (best.empty() || key < best) best = key;
    }
    return best;
}

TEST(ShippedCurve, HoldsEveryRuleOfTheCurve) {
    ASSERT_EQ(shipped().size(), static_cast<std::size_t>(kTotalLevels));
    struct Rule {
        const char* what;
        std::function<std::vector<std::string>()> breaches;
    };
    const Rule rules[] = {
        {"no run of fifty easier than the one before",
         [] {
             std::vector<std::string> out;
             for (int from = 51; from + 49 <= kTotalLevels; from += 50) {
                 const int to = from + 49;
                 if (medianOver(from, to, &Rated::cells) < medianOver(from - 50, from - 1, &Rated::cells) ||
                     medianOver(from, to, &Rated::choices) <
                         medianOver(from - 50, from - 1, &Rated::choices) ||
                     medianOver(from, to, &Rated::effort) < medianOver(from - 50, from - 1, &Rated::effort))
                     out.push_back(std::to_string(from));
             }
             return out;
         }},
        {"601-650 at least twice the effort of 251-300",
         [] {
             std::vector<std::string> out;
             if (medianOver(601, 650, &Rated::effort) < 2 * medianOver(251, 300, &Rated::effort))
                 out.push_back("601-650");
             return out;
         }},
        {"breathers below the nine before them",
         [] {
             std::vector<std::string> out;
             for (int n = 20; n <= kTotalLevels; n += 10)
                 if (at(n).effort >= medianOver(n - 9, n - 1, &Rated::effort) ||
                     at(n).choices > medianOver(n - 9, n - 1, &Rated::choices))
                     out.push_back(std::to_string(n));
             return out;
         }},
        {"no drop of more than 5x between neighbours",
         [] {
             std::vector<std::string> out;
             int previous = 6;
             for (int n = 7; n <= kTotalLevels; ++n) {
                 if (breather(n)) continue;
                 if (at(previous).effort > 5 * at(n).effort) out.push_back(std::to_string(n));
                 previous = n;
             }
             return out;
         }},
        {"no shape twice from level 6 on",
         [] {
             std::vector<std::string> out;
             std::set<std::vector<int>> seen;
             for (int n = 1; n <= kTotalLevels; ++n)
                 if (!seen.insert(shapeOf(at(n).ids)).second && n >= 6) out.push_back(std::to_string(n));
             return out;
         }},
        {"gentle to 10: at most a glance down a wrong way",
         [] {
             std::vector<std::string> out;
             for (int n = 1; n <= 10; ++n)
                 if (at(n).effort > 2 * at(n).cells) out.push_back(std::to_string(n));
             return out;
         }},
        {"real dead ends before 30",
         [] {
             std::vector<std::string> out;
             int deep = 0;
             for (int n = 11; n < 30; ++n) deep += at(n).effort >= 3 * at(n).cells;
             if (deep < 5) out.push_back(std::to_string(deep) + " levels");
             return out;
         }},
    };
    for (const Rule& r : rules) EXPECT_THAT(r.breaches(), IsEmpty()) << r.what;
}

// A curve of 650 levels that keeps every rule: effort doubling every hundred levels, nine
// cells up to 28, choices rising to five.
std::vector<FileReport> smoothCurve() {
    std::vector<FileReport> files;
    for (int n = 1; n <= kTotalLevels; ++n) {
        FileReport f;
        f.fileNumber = n;
        const int cells = std::min(28, 4 + n / 10);
        f.msg.blockIndex.assign(static_cast<std::size_t>(cells - 1), 0);  // only the count matters
        f.figures.effort = static_cast<std::uint64_t>(10 * std::pow(2.0, n / 100.0)) + n;
        f.figures.decisionPoints = 1 + n / 160;
        if (breather(n)) {
            f.figures.effort /= 3;
            f.figures.decisionPoints = 1;
        }
        files.push_back(std::move(f));
    }
    return files;
}

TEST(CurveProblems, EachBrokenRuleIsNamed) {
    ASSERT_THAT(curveProblems(smoothCurve()), IsEmpty());
    struct Case {
        const char* what;
        std::function<void(std::vector<FileReport>&)> change;
        const char* message;
    };
    auto effort = [](std::vector<FileReport>& f, int n) -> std::uint64_t& {
        return f[static_cast<std::size_t>(n - 1)].figures.effort;
    };
    const Case cases[] = {
        {"a plateau after 450",
         [&](auto& f) {
             for (int n = 451; n <= 500; ++n) effort(f, n) = effort(f, n - 50) * 4 / 5;
         },
         "levels 451..500: median search effort"},
        {"fewer choices in a later run",
         [](auto& f) {
             for (int n = 301; n <= 350; ++n) f[n - 1].figures.decisionPoints = 1;
         },
         "levels 301..350: median decision points 1"},
        {"a last run no harder than the middle",
         [&](auto& f) {
             for (int n = 251; n <= 300; ++n) effort(f, n) = effort(f, 601);
         },
         "levels 601..650: median search effort"},
        {"a breather that is the hardest of its ten", [&](auto& f) { effort(f, 200) *= 30; },
         "level200.json is a breather but asks for search effort"},
        {"a breather with more choices", [](auto& f) { f[139].figures.decisionPoints = 6; },
         "level140.json is a breather but has 6 decision points"},
        {"a steep drop", [&](auto& f) { effort(f, 237) = effort(f, 236) / 10; },
         "level237.json asks for search effort"},
        {"a first ten level smaller than the one before", [](auto& f) { f[6].msg.blockIndex.resize(2); },
         "level7.json has 3 cells, fewer than"},
    };
    for (const auto& c : cases) {
        auto files = smoothCurve();
        c.change(files);
        EXPECT_THAT(curveProblems(files), Contains(HasSubstr(c.message))) << c.what;
    }
    // A drop into a breather and back out of it is what a breather is for.
    auto files = smoothCurve();
    effort(files, 300) = effort(files, 299) / 10;
    EXPECT_THAT(curveProblems(files), IsEmpty());
}

}  // namespace
