#include "engine/automation/LaunchOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <sstream>

namespace eng {

namespace {
LaunchOptions& storage() {
    static LaunchOptions o;
    return o;
}

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto num = [](std::string_view v, int& out) {
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        return !v.empty() && ec == std::errc() && p == v.data() + v.size() && out >= 64 && out <= 8192;
    };
    return num(std::string_view(s).substr(0, x), w) && num(std::string_view(s).substr(x + 1), h);
}
}  // namespace

std::optional<std::string> LaunchOptions::abOverride(const std::string& key) const {
    std::optional<std::string> v;
    for (const auto& [k, val] : ab)
        if (k == key) v = val;
    return v;
}

const LaunchOptions& LaunchOptions::current() { return storage(); }
void LaunchOptions::setCurrent(LaunchOptions options) { storage() = std::move(options); }

ParseResult parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, const char* version) {
    CLI::App app{"One Path: drag one path through every block.", "onepath"};
    bool showVersion = false;
    std::string window, ms, seed;
    std::vector<std::string> ab;
    app.add_flag("--version", showVersion, "Print the version and exit");
    app.add_flag("--headless", out.headless, "No window and no audio; virtual clock driven by the automation driver");
    app.add_flag("--automation", out.automation, "Read JSON commands on stdin, answer on stdout");
    app.add_option("--data-dir", out.dataDir, "Folder of the player's data");
    app.add_option("--assets", out.assets, "Folder holding StreamingAssets/ and Resources/");
    app.add_option("--seed", seed, "Seed of every random draw");
    app.add_option("--clock", ms, "Device clock at start, milliseconds since 1970 UTC");
    app.add_option("--proxy", out.proxy, "Native layer: default (simulating) or empty (do-nothing)")
        ->check(CLI::IsMember({"default", "empty"}));
    app.add_option("--ab", ab, "Override one A/B key: KEY=VALUE (repeatable)")->allow_extra_args(false);
    app.add_option("--window", window, "Window size WxH (default 450x800)");
    app.add_option("--mode", out.mode, "game or edit (the level editor)")->check(CLI::IsMember({"game", "edit"}));
    app.add_option("--levels", out.levels, "Folder the level editor writes to");
    app.add_option("--scene", out.scene, "Start scene template (default Scenes/Start)");

    ParseResult r;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.action = ParseResult::Action::Exit;
        r.output = app.help();
        return r;
    } catch (const CLI::ParseError& e) {
        r.action = ParseResult::Action::Exit;
        r.exitCode = 2;
        r.output = e.what();
        return r;
    }
    auto fail = [&](std::string msg) {
        r.action = ParseResult::Action::Exit;
        r.exitCode = 2;
        r.output = std::move(msg);
        return r;
    };
    if (showVersion) {
        r.action = ParseResult::Action::Exit;
        r.output = std::string("onepath ") + version;
        return r;
    }
    if (!window.empty() && !parseSize(window, out.windowWidth, out.windowHeight))
        return fail("--window: expected WxH with sides 64..8192, e.g. 450x800, got '" + window + "'");
    out.windowGiven = !window.empty();
    if (!seed.empty()) {
        std::uint64_t v = 0;
        auto [p, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), v);
        if (ec != std::errc() || p != seed.data() + seed.size()) return fail("--seed: expected a whole number, got '" + seed + "'");
        out.seed = v;
    }
    if (!ms.empty()) {
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(ms.data(), ms.data() + ms.size(), v);
        if (ec != std::errc() || p != ms.data() + ms.size() || v < 0)
            return fail("--clock: expected milliseconds since 1970, got '" + ms + "'");
        out.clockMs = v;
    }
    for (const auto& kv : ab) {
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) return fail("--ab: expected KEY=VALUE, got '" + kv + "'");
        out.ab.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    }
    return r;
}

}  // namespace eng
