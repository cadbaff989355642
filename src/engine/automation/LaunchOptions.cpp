#include "engine/automation/LaunchOptions.h"

#include "engine/log/Log.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <deque>
#include <filesystem>

namespace eng {

namespace {

struct Registry {
    std::string name, summary, footer;
    std::vector<ExtraOption> options;  // in the order registered: the order of --help
};
// Built on the first call, so it is ready even when an option is registered during static
// initialization.
Registry& registry() {
    static Registry r;
    return r;
}

// There is one object for the whole process: setCurrent assigns into it, so a reference obtained
// from current() sees the new values.
LaunchOptions& storage() {
    static LaunchOptions o;
    return o;
}

// "450x800" splits at the first 'x' into 450 and 800. "450x800x2" fails because the second number
// stops before the end of its text, and a side of 63 or 8193 is out of range. On failure w may
// already have been written.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto num = [](std::string_view v, int& out) {
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        return !v.empty() && ec == std::errc() && p == v.data() + v.size() && out >= 64 && out <= 8192;
    };
    return num(std::string_view(s).substr(0, x), w) && num(std::string_view(s).substr(x + 1), h);
}

// Where CLI11 writes one registered option; the deque keeps each slot in place as it grows.
struct Slot {
    const ExtraOption* declared = nullptr;
    CLI::Option* option = nullptr;
    std::string value;
    std::vector<std::string> list;
};

// Registers each option of the registry with CLI11, one slot each.
void addExtraOptions(CLI::App& app, const std::vector<ExtraOption>& options, std::deque<Slot>& slots) {
    // Slots point into this vector and CLI11 keeps references to the slots' strings, so the vector
    // must stay unchanged and the slots alive until the values have been read out.
    for (const auto& declared : options) {
        Slot& s = slots.emplace_back();
        s.declared = &declared;
        const std::string flag = "--" + declared.name;
        switch (declared.kind) {
            case ExtraOption::Kind::Flag:
                // No variable is bound: readExtraOptions asks the option's count whether the flag
                // was given.
                s.option = app.add_flag(flag, declared.help);
                break;
            case ExtraOption::Kind::Value:
                s.option = app.add_option(flag, s.value, declared.help);
                break;
            case ExtraOption::Kind::List:
                // Each occurrence takes exactly one value, so a list is built by repeating the
                // option and a following bare word is not swallowed.
                s.option = app.add_option(flag, s.list, declared.help)->allow_extra_args(false);
                break;
        }
        // Runs during parsing, so a disallowed value surfaces as a ParseError. The fallback never
        // passes through CLI11 and is not held against the choices.
        if (!declared.choices.empty()) s.option->check(CLI::IsMember(declared.choices));
    }
}

// Moves what CLI11 read into out.extra, in registration order. Returns the first complaint of
// an option's check ("--name: why"), or "" when every value passed.
std::string readExtraOptions(std::deque<Slot>& slots, LaunchOptions& out) {
    for (auto& s : slots) {
        const ExtraOption& declared = *s.declared;
        const bool given = s.option->count() > 0;
        std::vector<std::string> values;
        switch (declared.kind) {
            case ExtraOption::Kind::Flag:
                if (given) values.push_back("true");
                break;
            case ExtraOption::Kind::Value:
                if (given)
                    values.push_back(s.value);
                else if (!declared.fallback.empty())
                    values.push_back(declared.fallback);
                break;
            case ExtraOption::Kind::List:
                values = std::move(s.list);
                break;
        }
        // The check sees whatever will be stored, so a fallback is checked too, and a given flag
        // is checked as "true".
        if (declared.check)
            for (const auto& v : values)
                if (std::string why = declared.check(v); !why.empty())
                    return "--" + declared.name + ": " + why;
        // An option neither given nor defaulted gets no entry, because flag() treats the mere
        // presence of a name as true. A Value option with a fallback therefore makes flag() true
        // even when it was left off the command line.
        if (given || !values.empty()) out.extra[declared.name] = std::move(values);
    }
    return {};
}

// What a mistyped command line prints: which program complains, what was wrong, where help is.
ParseResult badOption(const std::string& program, std::string_view what) {
    ParseResult r;
    r.action = ParseResult::Action::Exit;
    r.exitCode = 2;
    r.output = program + ": " + std::string(what) + "\nTry '" + program + " --help'";
    return r;
}

}  // namespace

ExtraOption ExtraOption::flag(std::string name, std::string help) {
    ExtraOption o;
    o.name = std::move(name);
    o.help = std::move(help);
    o.kind = Kind::Flag;
    return o;
}

// The kind is left at its default, Value.
ExtraOption ExtraOption::value(std::string name, std::string help, std::string fallback,
                               std::vector<std::string> choices) {
    ExtraOption o;
    o.name = std::move(name);
    o.help = std::move(help);
    o.fallback = std::move(fallback);
    o.choices = std::move(choices);
    return o;
}

ExtraOption ExtraOption::list(std::string name, std::string help,
                              std::function<std::string(const std::string&)> check) {
    ExtraOption o;
    o.name = std::move(name);
    o.help = std::move(help);
    o.kind = Kind::List;
    o.check = std::move(check);
    return o;
}

bool LaunchOptions::flag(std::string_view name) const {
    return extra.find(name) != extra.end();
}

// An unknown name and an option without values both read as empty, so a caller cannot tell them
// apart here.
std::string LaunchOptions::value(std::string_view name) const {
    auto it = extra.find(name);
    return it == extra.end() || it->second.empty() ? std::string() : it->second.back();
}

std::vector<std::string> LaunchOptions::values(std::string_view name) const {
    auto it = extra.find(name);
    return it == extra.end() ? std::vector<std::string>() : it->second;
}

const LaunchOptions& LaunchOptions::current() {
    return storage();
}
void LaunchOptions::setCurrent(LaunchOptions options) {
    storage() = std::move(options);
}

void LaunchOptions::setProgram(std::string name, std::string summary) {
    registry().name = std::move(name);
    registry().summary = std::move(summary);
}

void LaunchOptions::setHelpFooter(std::string footer) {
    registry().footer = std::move(footer);
}

// Names are unique in the registry. A replacement takes over the old entry's position, so the help
// order does not change.
void LaunchOptions::addOption(ExtraOption option) {
    auto& list = registry().options;
    for (auto& o : list)
        if (o.name == option.name) {
            o = std::move(option);
            return;
        }
    list.push_back(std::move(option));
}

void LaunchOptions::clearRegistrations() {
    registry() = Registry{};
}

ParseResult parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, const char* version) {
    const Registry& reg = registry();
    std::string program = reg.name;
    if (program.empty() && argc > 0 && argv[0]) program = std::filesystem::path(argv[0]).filename().string();
    CLI::App app{reg.summary, program};
    if (!reg.footer.empty()) app.footer(reg.footer);
    bool showVersion = false;
    std::string window, ms, seed;
    app.add_flag("--version", showVersion, "Print the version and the commit it was built from, and exit");
    app.add_flag("--headless", out.headless,
                 "No window and no audio; virtual clock driven by the automation driver");
    app.add_flag("--automation", out.automation, "Read JSON commands on stdin, answer on stdout");
    app.add_option("--data-dir", out.dataDir, "Folder of the player's data");
    app.add_option("--assets", out.assets, "Folder holding StreamingAssets/ and Resources/");
    app.add_option("--seed", seed, "Seed of every random draw");
    app.add_option("--clock", ms, "Device clock at start, milliseconds since 1970 UTC");
    app.add_option("--window", window, "Window size WxH (default 450x800)");
    app.add_flag("--fullscreen", out.fullscreen, "Start in fullscreen (F11 switches back)");
    app.add_option("--scene", out.scene, "Start scene template");
    app.add_option("--log-level", out.logLevel,
                   "Lowest level written to the log file and standard error: debug, info, warning or "
                   "error (default: the ONEPATH_LOG_LEVEL variable, else debug in the file, info on "
                   "standard error)");

    std::deque<Slot> slots;
    addExtraOptions(app, reg.options, slots);

    ParseResult r;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.action = ParseResult::Action::Exit;
        r.output = app.help();
        return r;
    } catch (const CLI::ParseError& e) {
        return badOption(program, e.what());
    }
    auto fail = [&](const std::string& msg) { return badOption(program, msg); };
    if (showVersion) {
        r.action = ParseResult::Action::Exit;
        r.output = program + " " + version;
        return r;
    }
    if (!window.empty() && !parseSize(window, out.windowWidth, out.windowHeight))
        return fail("--window: expected WxH with sides 64..8192, e.g. 450x800, got '" + window + "'");
    out.windowGiven = !window.empty();
    if (!seed.empty()) {
        std::uint64_t v = 0;
        auto [p, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), v);
        if (ec != std::errc() || p != seed.data() + seed.size())
            return fail("--seed: expected a whole number, got '" + seed + "'");
        out.seed = v;
    }
    if (!ms.empty()) {
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(ms.data(), ms.data() + ms.size(), v);
        if (ec != std::errc() || p != ms.data() + ms.size() || v < 0)
            return fail("--clock: expected milliseconds since 1970, got '" + ms + "'");
        out.clockMs = v;
    }

    if (!out.logLevel.empty() && !parseLogLevel(out.logLevel))
        return fail("--log-level: expected debug, info, warning or error, got '" + out.logLevel + "'");

    if (std::string why = readExtraOptions(slots, out); !why.empty()) return fail(why);
    return r;
}

}  // namespace eng
