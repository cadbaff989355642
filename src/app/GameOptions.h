#pragma once
// The game's own command-line options, added to the engine's before parsing: which native
// layer to start on (--proxy), overrides of the simulating layer's A/B content (--ab) and the
// system language it reports (--lang), and the level editor (--mode edit, --levels DIR).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {
struct LaunchOptions;
}

struct GameOptions {
    std::string proxy = "default";                        // "default" (simulating) or "empty" (do-nothing)
    std::vector<std::pair<std::string, std::string>> ab;  // --ab KEY=VALUE, in the order given
    std::string lang;           // --lang CODE: the system language this run reports; empty: the user's own
    std::string mode = "game";  // "game" or "edit" (the level editor)
    std::string levels;  // --levels DIR: the editor's level folder; empty: the Map folder of the assets

    // Value of the last --ab override of `key`, if any.
    std::optional<std::string> abOverride(const std::string& key) const;

    // The game's options out of a parsed command line.
    static GameOptions From(const eng::LaunchOptions& launch);
};

// Registers the game's name, summary and options with the engine's command line.
void RegisterGameOptions();
