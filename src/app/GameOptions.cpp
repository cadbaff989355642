/*
 * Declares the game's command-line options to the engine and turns the parsed result into a
 * GameOptions. RegisterGameOptions has to run before the command line is parsed, From afterwards.
 * Both use the same key constants, and the A/B check given to the parser shares its splitting
 * function with From, so the two cannot disagree on a name or a format.
 */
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
            // An empty string accepts the value; other text is the error message.
            return splitOverride(kv) ? std::string() : "expected KEY=VALUE, got '" + kv + "'";
        }));
}
