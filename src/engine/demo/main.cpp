// The engine on its own: the demo scene (or --scene) with the engine's UI components, in a
// window or under the automation driver. The engine's driver-session tests run it, so they
// need nothing of the game.
#include <cstdio>
#include <iostream>

#include "engine/audio/Audio.h"
#include "engine/automation/Automation.h"
#include "engine/automation/LaunchOptions.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/App.h"
#include "engine/ui/UIComponents.h"

int main(int argc, char** argv) {
    eng::LaunchOptions::setProgram("eng-demo", "Engine demo: the demo scene on the engine alone.");
    eng::LaunchOptions opts;
    const auto parsed = eng::parseLaunchOptions(argc, argv, opts, ONEPATH_VERSION);
    if (parsed.action == eng::ParseResult::Action::Exit) {
        std::fprintf(parsed.exitCode ? stderr : stdout, "%s\n", parsed.output.c_str());
        return parsed.exitCode;
    }
    eng::LaunchOptions::setCurrent(opts);

    eng::Application::configure(opts.dataDir, opts.assets);
    const auto data = eng::Application::persistentDataPath();
    eng::Log::openFile(data / "logs" / "eng-demo.log");
    eng::Log::infof("engine demo {} starting ({}, data in {})", ONEPATH_VERSION,
                    opts.headless ? "headless" : "window", data.string());
    eng::Prefs::open(data / "prefs.db");
    if (opts.seed) eng::Random::seed(*opts.seed);
    eng::Audio::open(opts.headless);
    eng::registerUiComponents();

    int code = 0;
    {
        eng::App::Options ao;
        ao.headless = opts.headless;
        ao.width = opts.windowWidth;
        ao.height = opts.windowHeight;
        ao.title = "Engine demo";
        if (opts.headless && !opts.windowGiven) {
            // The demo scene is laid out for 750 x 1334.
            ao.width = 750;
            ao.height = 1334;
        }
        eng::App app(ao);
        const std::string scene = opts.scene.empty() ? "Scenes/Demo" : opts.scene;
        auto t = app.ok() ? eng::Resources::load<eng::Template>(scene) : nullptr;
        if (!app.ok()) {
            std::fprintf(stderr,
                         "eng-demo: no window could be opened (no display?); try --headless --automation\n");
            code = 1;
        } else if (!t) {
            eng::Log::error("eng-demo: no scene " + scene + " (is --assets right?)");
            code = 1;
        } else {
            if (opts.clockMs) eng::DeviceClock::setMs(*opts.clockMs);
            app.engine().scene().load(t->instantiateDetached());
            if (opts.automation) {
                eng::Automation driver(app);
                code = driver.run(std::cin, std::cout);
            } else if (opts.headless) {
                app.frame();  // nothing drives a headless run without the driver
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
