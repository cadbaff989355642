// Entry point of the desktop game: reads the command line, sets up the folders, the
// preference store, sound and the window (or the headless clock), starts the start scene and
// runs it, in a window or under the automation driver.
#include <cstdio>
#include <iostream>

#include "app/DesktopKeys.h"
#include "app/GameAutomation.h"
#include "app/GameComponents.h"
#include "app/GameOptions.h"
#include "board/EditManager60.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Automation.h"
#include "engine/automation/LaunchOptions.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/CrashReporter.h"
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
    const auto data = eng::Application::persistentDataPath();
    eng::Log::openFile(data / "logs" / "onepath.log");
    eng::Log::infof("One Path {} starting ({}, data in {})", ONEPATH_VERSION,
                    opts.headless ? "headless" : "window", data.string());
    eng::CrashReporter::start();
    eng::storefaults::installFromEnvironment();  // test runs only
    eng::Prefs::open(data / "prefs.db");
    if (opts.seed) eng::Random::seed(*opts.seed);
    eng::Audio::open(opts.headless);
    eng::registerUiComponents();
    RegisterGameComponents();
    const GameOptions game = GameOptions::From(opts);
    SdkLaunch::Apply(game.proxy, game.ab);
    system_language::SetOverride(game.lang);
    GameManager60::launchMode = game.mode == "edit" ? Mode::Edit : Mode::Game;
    if (!game.levels.empty()) EditManager60::levelFolderOverride = std::filesystem::absolute(game.levels);
    SdkLaunch::RegisterNativeProvider();
    RegisterGameAutomation();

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
        app.quit();
    }
    eng::Audio::close();
    eng::Prefs::close();
    eng::Log::closeFile();
    return code;
}
