// Entry point of the desktop game: reads the command line, sets up the folders, the
// preference store, sound and the window (or the headless clock), starts the start scene and
// runs it, in a window or under the automation driver.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/DesktopKeys.h"
#include "app/GameAutomation.h"
#include "app/GameComponents.h"
#include "app/GameOptions.h"
#include "board/EditManager60.h"
#include "common/data/SaveSet.h"
#include "common/localization/Localization.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Automation.h"
#include "engine/automation/LaunchOptions.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/QuitSignals.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoreFaults.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/App.h"
#include "engine/ui/UIComponents.h"
#include "game/GameManager60.h"
#include "game/StartupCheck60.h"
#include "sdk/bridge/Sdk.h"
#include "sdk/bridge/SdkLaunch.h"
#include "sdk/bridge/SystemLanguage.h"

namespace {

// The game's start scene; the demo scene stands in while a build has none.
bool loadStartScene(eng::App& app, const std::string& requested) {
    std::shared_ptr<eng::Template> t;
    if (!requested.empty()) {
        t = eng::Resources::load<eng::Template>(requested);
    } else {
        // Playing on without a working settlement or title bar would cost the player rewards.
        if (auto problem = startup::CheckCoreTemplates()) return startup::ShowBrokenFile(*problem) != nullptr;
        t = eng::Resources::tryLoad<eng::Template>("Scenes/Start");
    }
    if (!t) {
        eng::Log::error("no start scene: Resources/Scenes/Start.json is missing (is --assets right?)");
        return false;
    }
    app.engine().scene().load(t->instantiateDetached());
    return true;
}

// Whether a message box can be seen: a window was asked for and there is a screen.
bool hasDisplay(const eng::LaunchOptions& opts) {
#if defined(__linux__) && !defined(__ANDROID__)
    return !opts.headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
#else
    return !opts.headless;
#endif
}

// Plain message boxes do not wrap: lines are broken at spaces once they reach `width` characters.
std::string wrapped(const std::string& text, std::size_t width) {
    auto length = [](std::string_view w) {
        std::size_t n = 0;
        for (unsigned char c : w) n += (c & 0xC0) != 0x80;  // characters, not bytes
        return n;
    };
    std::string out;
    std::size_t column = 0, start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view word(text.data() + start, end - start);
        if (column > 0 && column + 1 + length(word) > width) {
            out += '\n';
            column = 0;
        } else if (column > 0 || start > 0) {
            out += ' ';
            ++column;
        }
        out += word;
        column += length(word);
        start = end + 1;
    }
    return out;
}

void showMessage(Uint32 kind, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(kind, "One Path", wrapped(text, 48).c_str(), nullptr) != 0)
        eng::Log::warningf("the message could not be shown on screen: {}", SDL_GetError());
}

// The player is told once, at start, that this run's progress will not be kept (the store
// logs it too); the game then plays on with the saved progress.
void warnReadOnlyFolder(const eng::LaunchOptions& opts) {
    if (!hasDisplay(opts)) return;
    if (!Localization::deviceLanguage)
        Localization::deviceLanguage = [] { return Sdk::GetSysLanguageCode(); };
    std::string text = Localization::GetValue("SavesReadOnly");
    if (text.empty())
        text = "Your progress is loaded, but new progress cannot be saved: the data folder is read-only.";
    showMessage(SDL_MESSAGEBOX_WARNING, text);
}

void noteQuitSignal() {
    static bool noted = false;
    if (noted || !eng::QuitSignals::Requested()) return;
    noted = true;
    eng::Log::infof("quit requested by signal {}", eng::QuitSignals::Signal());
}

// The game is already running on this data folder. Said in the player's language, in a message
// box when there is a screen and on standard error always; nothing is written to the folder
// (no log file, no preferences: the other instance owns them).
int refuseSecondInstance(const eng::LaunchOptions& opts, const std::string& why) {
    std::string lang =
        system_language::Override().empty() ? system_language::Current() : system_language::Override();
    Localization::deviceLanguage = [lang = std::move(lang)] { return lang; };
    eng::Prefs::openInMemory();
    std::string text = Localization::GetValue("AlreadyRunning");
    if (text.empty()) text = "One Path is already running. Switch to the open game window.";
    eng::Log::errorf("One Path is already running on this data folder ({}); this start ends here", why);
    if (hasDisplay(opts)) showMessage(SDL_MESSAGEBOX_INFORMATION, text);
    std::fprintf(stderr, "onepath: %s\n", text.c_str());
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    RegisterGameOptions();
    eng::LaunchOptions opts;
    const auto parsed = eng::parseLaunchOptions(argc, argv, opts, ONEPATH_VERSION);
    if (parsed.action == eng::ParseResult::Action::Exit) {
        std::fprintf(parsed.exitCode ? stderr : stdout, "%s\n", parsed.output.c_str());
        return parsed.exitCode;
    }
    eng::LaunchOptions::setCurrent(opts);

    eng::Application::setFolderName("onepath");
    eng::Application::configure(opts.dataDir, opts.assets);
    system_language::SetOverride(GameOptions::From(opts).lang);
    const auto data = eng::Application::persistentDataPath();
    // Before anything touches the folder: a second instance must leave the first one's files be.
    std::string lockWhy;
    const auto lock = eng::InstanceLock::Acquire(data, &lockWhy);
    if (lock == eng::InstanceLock::Result::HeldByOther) return refuseSecondInstance(opts, lockWhy);
    eng::Log::openFile(data / "logs" / "onepath.log");
    if (lock == eng::InstanceLock::Result::Unavailable)
        eng::Log::warningf("running without the one-instance lock: {}", lockWhy);
    eng::QuitSignals::Install(opts.automation && opts.headless);
    eng::Log::infof("One Path {} starting ({}, data in {})", ONEPATH_VERSION,
                    opts.headless ? "headless" : "window", data.string());
    eng::CrashReporter::start();
    SaveSet::RemoveStaleTemporaries(data);
    eng::storefaults::installFromEnvironment();  // test runs only
    eng::Prefs::open(data / "prefs.db", SaveSet::Companions());
    if (opts.seed) eng::Random::seed(*opts.seed);
    eng::Audio::open(opts.headless);
    eng::registerUiComponents();
    RegisterGameComponents();
    const GameOptions game = GameOptions::From(opts);
    SdkLaunch::Apply(game.proxy, game.ab);
    GameManager60::launchMode = game.mode == "edit" ? Mode::Edit : Mode::Game;
    if (!game.levels.empty()) EditManager60::levelFolderOverride = std::filesystem::absolute(game.levels);
    SdkLaunch::RegisterNativeProvider();
    RegisterGameAutomation();
    if (eng::Prefs::store().readOnly()) warnReadOnlyFolder(opts);

    int code = 0;
    {
        eng::App::Options ao;
        ao.headless = opts.headless;
        ao.title = "One Path";
        ao.width = opts.windowWidth;
        ao.height = opts.windowHeight;
        ao.rememberSize = !opts.windowGiven;
        ao.backdrop = {0.16f, 0.05f, 0.33f, 1};  // the deep purple under the board's gradient
        if (opts.headless && !opts.windowGiven) {
            // Headless screens default to the reference layout, 750 x 1334.
            ao.width = 750;
            ao.height = 1334;
        }
        eng::App app(ao);
        if (!app.ok()) {
            std::fprintf(stderr,
                         "onepath: no window could be opened (no display?). Run it under a virtual display "
                         "(xvfb-run) or headless: onepath --headless --automation\n");
            code = 1;
        } else {
            if (opts.clockMs) eng::DeviceClock::setMs(*opts.clockMs);
            InstallDesktopKeys(app.engine());
            // A quit signal ends the run through the normal quit, saves included.
            app.engine().addHook(eng::Phase::Input, [&app] {
                if (!eng::QuitSignals::Requested() || app.quitRequested()) return;
                noteQuitSignal();
                app.requestQuit();
            });
            if (!loadStartScene(app, opts.scene)) {
                code = 1;
            } else if (opts.automation) {
                eng::Automation driver(app);
                code = driver.run(std::cin, std::cout);
            } else if (opts.headless) {
                // Nothing drives a headless run without the driver: show one frame and stop.
                app.frame();
                app.quit();
            } else {
                app.run();
            }
        }
        noteQuitSignal();
        app.quit();
    }
    eng::Audio::close();
    eng::Prefs::close();
    eng::Log::closeFile();
    return code;
}
