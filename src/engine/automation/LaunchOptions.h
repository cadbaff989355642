#pragma once
// The command line of the onepath executable, parsed once in main() and readable by the game
// (proxy choice, A/B overrides, seed, clock) through LaunchOptions::current().

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct LaunchOptions {
    bool headless = false;    // no window, no audio device, virtual clock
    bool automation = false;  // JSON-lines driver on stdin/stdout
    std::string dataDir;      // empty: the platform's default data folder
    std::string assets;       // empty: next to the executable
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> clockMs;  // device clock at start, ms since 1970 UTC
    std::string proxy = "default";        // "default" (simulating) or "empty" (do-nothing)
    std::vector<std::pair<std::string, std::string>> ab;  // --ab KEY=VALUE, in order given
    int windowWidth = 450, windowHeight = 800;
    bool windowGiven = false;  // --window was on the command line
    std::string mode = "game";  // "game" or "edit"
    std::string levels;         // folder the level editor writes to (edit mode)
    std::string scene;          // start scene template; empty: "Scenes/Start"

    // Value of the last --ab override of `key`, if any.
    std::optional<std::string> abOverride(const std::string& key) const;

    static const LaunchOptions& current();
    static void setCurrent(LaunchOptions options);
};

struct ParseResult {
    enum class Action { Run, Exit };
    Action action = Action::Run;
    int exitCode = 0;    // for Exit
    std::string output;  // help or version text (stdout) or the error (stderr) for Exit
};

// Parses argv. --help and --version give Exit with their text; bad options Exit with code 2
// and a message naming the option.
ParseResult parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, const char* version);

}  // namespace eng
