#pragma once
// The command line of a program on the engine: the engine's own options (headless run, driver,
// folders, seed, clock, window, start scene) plus the options the program registers before
// parsing, read back by name. Parsed once in main(); readable through LaunchOptions::current().

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// An option a program adds to the engine's.
struct ExtraOption {
    enum class Kind {
        Flag,   // no value: given or not
        Value,  // one value
        List,   // repeatable: every value, in the order given
    };
    std::string name;  // without the dashes: "proxy" is --proxy
    std::string help;
    Kind kind = Kind::Value;
    std::string fallback;              // Value: what value() reads when the option is not given
    std::vector<std::string> choices;  // the allowed values; empty: any
    // Checks one value: empty when good, else why not (the error names the option before it).
    std::function<std::string(const std::string&)> check;

    static ExtraOption flag(std::string name, std::string help);
    static ExtraOption value(std::string name, std::string help, std::string fallback = {},
                             std::vector<std::string> choices = {});
    static ExtraOption list(std::string name, std::string help,
                            std::function<std::string(const std::string&)> check = {});
};

struct LaunchOptions {
    bool headless = false;    // no window, no audio device, virtual clock
    bool automation = false;  // JSON-lines driver on stdin/stdout
    std::string dataDir;      // empty: the platform's default data folder
    std::string assets;       // empty: next to the executable
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> clockMs;  // device clock at start, ms since 1970 UTC
    int windowWidth = 450, windowHeight = 800;
    bool windowGiven = false;  // --window was on the command line
    bool fullscreen = false;   // --fullscreen: the window starts covering the screen
    std::string scene;         // start scene template; empty: the program's default
    std::string logLevel;      // --log-level as given; empty: ONEPATH_LOG_LEVEL or the defaults

    // Values of the registered options by name, as given (a Value not given holds its fallback).
    std::map<std::string, std::vector<std::string>, std::less<>> extra;

    bool flag(std::string_view name) const;
    // The last value of an option; empty when it has none.
    std::string value(std::string_view name) const;
    // Every value of an option, in the order given.
    std::vector<std::string> values(std::string_view name) const;

    static const LaunchOptions& current();
    static void setCurrent(LaunchOptions options);

    // ---- what the program registers before parsing (kept until cleared)
    // The name shown in --help and --version (default: argv[0] without its folder) and the
    // line above the option list.
    static void setProgram(std::string name, std::string summary);
    // Text printed after the option list of --help (files, examples).
    static void setHelpFooter(std::string footer);
    // Adds an option after the engine's, or replaces the registered one of that name.
    static void addOption(ExtraOption option);
    static void clearRegistrations();
};

struct ParseResult {
    enum class Action { Run, Exit };
    Action action = Action::Run;
    int exitCode = 0;    // for Exit
    std::string output;  // help or version text (stdout) or the error (stderr) for Exit
};

// Parses argv against the engine's options and the registered ones. --help and --version give
// Exit with their text; bad options Exit with code 2 and "<program>: <what was wrong>" followed by
// a line pointing to --help.
ParseResult parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, const char* version);

}  // namespace eng
