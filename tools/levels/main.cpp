// onepath-levels: generates, rates and validates the level files.
//
//   onepath-levels generate --seed S --out DIR [--level N]
//   onepath-levels solve FILE...
//   onepath-levels validate DIR
//   onepath-levels report DIR --out FILE.svg

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "CurveReport.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelNumber.h"
#include "game/level/LevelSolver.h"
#include "game/level/LevelValidator.h"

namespace fs = std::filesystem;
using namespace op::level;

namespace {

// Writes through a temporary file so an interrupted run never leaves half a level behind.
bool writeFile(const fs::path& file, const std::string& text) {
    // The temporary file sits beside the target, so the rename stays within one file system and
    // replaces the old file in one step.
    const fs::path tmp = file.string() + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Buffered text can still fail to reach a full disk; flushing first lets the check below
        // see that.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

int generate(std::uint64_t seed, const fs::path& out, int level, int total) {
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        fmt::print(stderr, "cannot create {}: {}\n", out.string(), ec.message());
        return 1;
    }
    const int from = level > 0 ? level : 1;
    const int to = level > 0 ? level : total;
    // A level needs the levels before it: a later one never takes an earlier one's shape.
    std::vector<std::string> whys;
    const auto made =
        generateLevels(seed, to, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), &whys);
    int failed = 0;
    for (int n = from; n <= to; ++n) {
        const auto i = static_cast<std::size_t>(n);
        const fs::path file = out / levelFileName(n);
        if (!made[i]) {
            fmt::print(stderr, "{}: {}\n", levelFileName(n), whys[i]);
            ++failed;
            continue;
        }
        if (!writeFile(file, levelText(*made[i]))) {
            fmt::print(stderr, "{}: cannot write {}\n", levelFileName(n), file.string());
            ++failed;
        }
    }
    if (failed) return 1;
    fmt::print("{} level file(s) written to {}\n", to - from + 1, out.string());
    return 0;
}

int solve(const std::vector<std::string>& files, std::uint64_t cap, std::uint64_t naiveCap) {
    int failed = 0;
    for (const auto& name : files) {
        const auto text = readText(name);
        LevelDataMsg msg;
        if (!text) {
            fmt::print(stderr, "{}: cannot be read\n", name);
            ++failed;
            continue;
        }
        if (const auto r = parseLevel(*text, msg); !r.ok()) {
            fmt::print(stderr, "{}: not a level: {}\n", name, r.error);
            ++failed;
            continue;
        }
        std::string why;
        const auto board = Board::fromLevel(msg, &why);
        if (!board) {
            fmt::print(stderr, "{}: {}\n", name, why);
            for (const auto& p : checkLevel(msg)) fmt::print(stderr, "{}:   {}\n", name, p);
            ++failed;
            continue;
        }
        const Figures f = rate(*board, storedSolution(msg), cap, naiveCap);
        fmt::print(
            "{}: cells {}, solutions {}{}, decision points {}, search effort {}{}, naive nodes {}{}, search "
            "nodes {}\n",
            name, cellCount(msg), f.solutions, f.solutionsCapped ? "+" : "", f.decisionPoints, f.effort,
            f.effortCapped ? "+" : "", f.naiveNodes, f.naiveCapped ? "+" : "", f.searchNodes);
        if (f.solutions == 0) ++failed;
    }
    return failed ? 1 : 0;
}

int validate(const fs::path& dir, int total) {
    const DirReport report = validateDir(dir, total);
    // Messages are printed whatever the failure count; the exit code depends on failures alone.
    for (const auto& m : report.messages()) fmt::print(stderr, "{}\n", m);
    const int failures = report.failures();
    if (failures) {
        fmt::print(stderr, "{}: {} problem(s) in {} level files\n", dir.string(), failures, total);
        return 1;
    }
    fmt::print("{}: {} level files valid\n", dir.string(), total);
    return 0;
}

// The verdict of the validation is not consulted: a folder with faulty levels still gets its
// picture, and only a failed write gives exit code 1.
int report(const fs::path& dir, const fs::path& out, int total) {
    const DirReport r = validateDir(dir, total);
    if (!writeFile(out, curveSvg(r))) {
        fmt::print(stderr, "cannot write {}\n", out.string());
        return 1;
    }
    fmt::print("curve of {} levels drawn to {}\n", total, out.string());
    return 0;
}

int run(int argc, char** argv) {
    CLI::App app{"One Path level tool: generate, solve and validate level files"};
    // Exactly one subcommand per run, which is why the dispatch below can test them one after
    // another.
    app.require_subcommand(1);

    std::uint64_t seed = kShippedSeed;
    std::string out;
    // The range check applies to a value given on the command line, so the default 0 passes and
    // keeps its meaning of all levels.
    int level = 0;
    // Not an option: the full set is always what generate, validate and report work on.
    int total = kTotalLevels;
    auto* gen = app.add_subcommand("generate", "write level1.json ... level650.json (or one level) into DIR");
    gen->add_option("--seed", seed, "generation seed")->capture_default_str();
    gen->add_option("--out", out, "output folder")->required();
    gen->add_option("--level", level, "generate only this file number")->check(CLI::Range(1, kTotalLevels));

    std::vector<std::string> files;
    std::uint64_t cap = 100000, naiveCap = 100'000'000;
    auto* sol = app.add_subcommand("solve", "print the difficulty figures of level files");
    sol->add_option("files", files, "level files")->required()->check(CLI::ExistingFile);
    sol->add_option("--cap", cap, "stop counting solutions here")->capture_default_str();
    sol->add_option("--naive-cap", naiveCap, "stop the naive search here")->capture_default_str();

    // Shared by validate and report, which cannot both be chosen in one run.
    std::string dir;
    auto* val = app.add_subcommand("validate", "check every shipped level file in DIR");
    val->add_option("dir", dir, "folder holding level1.json ...")->required()->check(CLI::ExistingDirectory);

    std::string picture;
    auto* rep = app.add_subcommand("report", "draw the difficulty curve of the level files in DIR as SVG");
    rep->add_option("dir", dir, "folder holding level1.json ...")->required()->check(CLI::ExistingDirectory);
    rep->add_option("--out", picture, "SVG file to write")->required();

    // The macro returns from run by itself after a usage error or a request for help.
    CLI11_PARSE(app, argc, argv);
    // A subcommand converts to true when it was the one on the command line.
    if (*rep) return report(dir, picture, total);
    if (*gen) return generate(seed, out, level, total);
    if (*sol) return solve(files, cap, naiveCap);
    if (*val) return validate(dir, total);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // What the subcommands do not handle themselves (a full disk, an unreadable folder) ends the
    // run with its message instead of an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
    }
    return 1;
}
