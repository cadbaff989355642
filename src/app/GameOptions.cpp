#include "app/GameOptions.h"

#include "engine/automation/LaunchOptions.h"

namespace {

constexpr const char* kProxy = "proxy";
constexpr const char* kAb = "ab";
constexpr const char* kLang = "lang";
constexpr const char* kMode = "mode";
constexpr const char* kLevels = "levels";

// KEY=VALUE with a non-empty key; the value may be empty.
std::optional<std::pair<std::string, std::string>> splitOverride(const std::string& kv) {
    // The first = splits: k=a=b gives key k and value a=b, and k= gives an empty value, while =v
    // and a bare k give nothing.
    const auto eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    return std::pair{kv.substr(0, eq), kv.substr(eq + 1)};
}

// Below the option list of --help: what a player looks for there besides the options.
constexpr const char* kHelpFooter =
    R"(Keys: F11 switches fullscreen on and off, Escape opens or closes the settings menu (or backs out
of the top pop-up), Backspace takes back the last step of the path.

Files:
  $XDG_DATA_HOME/onepath (default ~/.local/share/onepath), or --data-dir DIR
      the player's progress (prefs.db with its backup, Order.json, Skin.json), logs/ and crash
      reports. One game runs per folder.
  PREFIX/share/onepath of an installed game, or --assets DIR
      the levels, texts, pictures and sounds the game ships with.

Exit status: 0 after a normal quit; 1 when the game cannot start (no display, a missing or
damaged game file); 2 for a mistake on the command line; 3 when the game is already running on
the data folder.

Examples:
  onepath --window 540x960 --lang th       a smaller window, one run in Thai
  onepath --data-dir /tmp/fresh            a new player, leaving your progress alone
  onepath --headless --automation --seed 1 driven by JSON lines on standard input)";

}  // namespace

std::optional<std::string> GameOptions::abOverride(const std::string& key) const {
    std::optional<std::string> v;
    // No early exit, so that the later entry wins: with k=1 followed by k=2 the scan ends on 2.
    for (const auto& [k, val] : ab)
        if (k == key) v = val;
    return v;
}

GameOptions GameOptions::From(const eng::LaunchOptions& launch) {
    GameOptions o;
    // An empty value leaves the struct's default in place, so proxy is not blank after this.
    if (std::string p = launch.value(kProxy); !p.empty()) o.proxy = std::move(p);
    o.lang = launch.value(kLang);
    if (std::string m = launch.value(kMode); !m.empty()) o.mode = std::move(m);
    o.levels = launch.value(kLevels);
    for (const auto& kv : launch.values(kAb))
        if (auto pair = splitOverride(kv)) o.ab.push_back(std::move(*pair));
    return o;
}

void RegisterGameOptions() {
    eng::LaunchOptions::setProgram("onepath", "One Path: drag one path through every block.");
    eng::LaunchOptions::setHelpFooter(kHelpFooter);
    eng::LaunchOptions::addOption(
        eng::ExtraOption::value(kProxy,
                                "Native layer: default (simulating), empty (do-nothing) or android (the Java "
                                "bridge in an embedded Java VM)",
                                "default", {"default", "empty", "android"}));
    eng::LaunchOptions::addOption(eng::ExtraOption::value(
        kLang, "Play in this language (en, th, vi, in, ms, pt) instead of the system's, for this run"));
    eng::LaunchOptions::addOption(
        eng::ExtraOption::value(kMode, "game, or edit: the level editor", "game", {"game", "edit"}));
    eng::LaunchOptions::addOption(eng::ExtraOption::value(
        kLevels,
        "Folder of level files the level editor reads and writes (default: the Map folder of --assets)"));
    eng::LaunchOptions::addOption(eng::ExtraOption::list(
        kAb, "Override one A/B key: KEY=VALUE (repeatable)", [](const std::string& kv) {
            return splitOverride(kv) ? std::string() : "expected KEY=VALUE, got '" + kv + "'";
        }));
}
