#include "CurveReport.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "game/level/LevelCheck.h"
#include "game/level/LevelCurve.h"

namespace op::level {

namespace {

constexpr int kWidth = 1200, kHeight = 520;
constexpr int kLeft = 70, kRight = 30, kTop = 60, kBottom = 60;
constexpr double kLogTop = 5.0;  // the axis ends at 10^5

// One curve: the function picks its figure out of a file's report, so a new curve needs only a new
// entry in the series list.
struct Series {
    const char* name;
    const char* colour;
    std::function<double(const FileReport&)> value;
};

// Level 1 falls on x = 70 and the last level on 1170. The max keeps a folder with a single level
// from dividing by zero.
double xOf(double level, int total) {
    return kLeft + (level - 1) * (kWidth - kLeft - kRight) / std::max(1, total - 1);
}

// SVG's y grows downwards, hence the 1 - v. Adding 1 gives zero a place on the log axis: 0 lies at
// 460, 9 at 360, and 9999 or more at the top edge, 60. Negative values count as 0.
double yOf(double value) {
    const double v = std::clamp(std::log10(1 + std::max(0.0, value)), 0.0, kLogTop);
    return kTop + (kHeight - kTop - kBottom) * (1 - v / kLogTop);
}

void axes(std::string& out, int total) {
    const int bottom = kHeight - kBottom;
    out += fmt::format(R"(<line x1="{}" y1="{}" x2="{}" y2="{}" stroke="#3B1A6B"/>)"
                       "\n",
                       kLeft, bottom, kWidth - kRight, bottom);
    out += fmt::format(R"(<line x1="{}" y1="{}" x2="{}" y2="{}" stroke="#3B1A6B"/>)"
                       "\n",
                       kLeft, kTop, kLeft, bottom);
    for (int e = 0; e <= static_cast<int>(kLogTop); ++e) {
        const double value = std::pow(10.0, e);
        const double y = yOf(value - 1);
        out += fmt::format(R"(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#E4DDF2"/>)"
                           "\n",
                           kLeft, y, kWidth - kRight, y);
        out += fmt::format(R"(<text x="{}" y="{:.1f}" text-anchor="end" font-size="12">{}</text>)"
                           "\n",
                           kLeft - 6, y + 4, static_cast<long long>(value));
    }
    // The level ranges, each bound drawn between its last and the next level.
    const int bounds[] = {10, 30, 100, 300};
    const char* names[] = {"1-10", "11-30", "31-100", "101-300", "301-650: one solution"};
    int from = 1;
    for (int i = 0; i <= 4; ++i) {
        const int to = i < 4 ? bounds[i] : total;
        if (i < 4 && to < total) {
            const double x = xOf(to + 0.5, total);
            out += fmt::format(
                R"(<line x1="{:.1f}" y1="{}" x2="{:.1f}" y2="{}" stroke="#B8B8C8" stroke-dasharray="4 4"/>)"
                "\n",
                x, kTop, x, bottom);
        }
        const double mid = xOf((from + std::min(to, total)) / 2.0, total);
        out += fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle" font-size="12">{}</text>)"
                           "\n",
                           mid, bottom + 20, names[i]);
        from = to + 1;
        if (from > total) break;
    }
    out += fmt::format(R"(<text x="{}" y="{}" text-anchor="middle" font-size="13">level</text>)"
                       "\n",
                       (kLeft + kWidth - kRight) / 2, kHeight - 14);
}

}  // namespace

std::string curveSvg(const DirReport& report) {
    const int total = static_cast<int>(report.files.size());
    const Series series[] = {
        {"search effort", "#8B5CF6",
         [](const FileReport& f) { return static_cast<double>(f.figures.effort); }},
        {"cells", "#37C871", [](const FileReport& f) { return static_cast<double>(cellCount(f.msg)); }},
        {"decision points", "#FF7A00",
         [](const FileReport& f) { return static_cast<double>(std::max(0, f.figures.decisionPoints)); }},
    };
    std::string out = fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}" )"
        R"(font-family="DejaVu Sans, sans-serif" fill="#3B1A6B">)"
        "\n"
        R"(<rect width="{0}" height="{1}" fill="#FFFFFF"/>)"
        "\n"
        R"(<text x="{2}" y="30" font-size="18" font-weight="bold">Level curve: {3} levels (log axis, value + 1; dots: breathers)</text>)"
        "\n",
        kWidth, kHeight, kLeft, total);
    axes(out, total);
    int legendX = kWidth - kRight - 420;
    for (const Series& s : series) {
        std::string points;
        for (int i = 0; i < total; ++i) {
            const FileReport& f = report.files[static_cast<std::size_t>(i)];
            if (!f.problems.empty() && f.figures.decisionPoints < 0) continue;  // unreadable file
            points +=
                fmt::format("{}{:.1f},{:.1f}", points.empty() ? "" : " ", xOf(i + 1, total), yOf(s.value(f)));
        }
        out += fmt::format(R"(<polyline fill="none" stroke="{}" stroke-width="1.2" points="{}"/>)"
                           "\n",
                           s.colour, points);
        out += fmt::format(R"(<rect x="{}" y="40" width="14" height="4" fill="{}"/>)"
                           R"(<text x="{}" y="46" font-size="12">{}</text>)"
                           "\n",
                           legendX, s.colour, legendX + 20, s.name);
        legendX += 140;
    }
    // The breathers' effort, so the dips read as planned.
    for (int i = 0; i < total; ++i) {
        const FileReport& f = report.files[static_cast<std::size_t>(i)];
        if (!isBreather(i + 1) || f.figures.decisionPoints < 0) continue;
        out += fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="2.2" fill="#8B5CF6"/>)"
                           "\n",
                           xOf(i + 1, total), yOf(static_cast<double>(f.figures.effort)));
    }
    out += "</svg>\n";
    return out;
}

}  // namespace op::level
