#include "engine/automation/RunProgram.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <SDL.h>
#include <iostream>
#include <memory>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/automation/Automation.h"
#include "engine/automation/PageDriver.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/QuitSignals.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Template.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/UIComponents.h"

namespace eng {

namespace {

// Called from the input hook and again at shut-down; the static keeps the log to one line per
// process.
void noteQuitSignal() {
    static bool noted = false;
    if (noted || !QuitSignals::Requested()) return;
    noted = true;
    Log::infof("quit requested by signal {}", QuitSignals::Signal());
}

// A run from the App on. It outlives runApp's call where the platform owns the main loop.
struct Session {
    std::unique_ptr<App> app;
    std::unique_ptr<Automation> driver;
    std::function<void(int)> ended;

    // The quit lifecycle, then the App goes, then the program's own end.
    void end(int code) {
        noteQuitSignal();
        if (app) app->quit();
        driver.reset();
        app.reset();
        if (ended) std::exchange(ended, nullptr)(code);
    }
};

// From the App on: the start scene, then the driver, the window loop or one headless frame;
// `ended` gets the exit code once the run is over.
void runApp(const Program& program, const LaunchOptions& opts, std::function<void(int)> ended) {
    App::Options ao = program.window;
    ao.headless = opts.headless;
    ao.width = opts.windowWidth;
    ao.height = opts.windowHeight;
    ao.rememberSize = program.window.rememberSize && !opts.windowGiven;
    ao.fullscreen = program.window.fullscreen || opts.fullscreen;
    if (opts.headless && !opts.windowGiven) {
        // Headless screens default to the reference layout the scenes are made for.
        ao.width = 750;
        ao.height = 1334;
    }
    auto session = std::make_shared<Session>();
    session->ended = std::move(ended);
    session->app = std::make_unique<App>(ao);
    App& app = *session->app;
    if (!app.ok()) {
        std::fprintf(stderr, "%s\n", program.noWindowHelp.c_str());
        return session->end(1);
    }
    if (opts.clockMs) DeviceClock::setMs(*opts.clockMs);
    if (program.appReady) program.appReady(app);
    if (program.quitOnSignal) {
        // A quit signal ends the run through the normal quit, saves included.
        app.engine().addHook(Phase::Input, [&app] {
            if (!QuitSignals::Requested() || app.quitRequested()) return;
            noteQuitSignal();
            app.requestQuit();
        });
    }
    const bool instead = program.screenInstead && program.screenInstead(opts);
    const auto scene = instead || !program.startScene ? nullptr : program.startScene(opts);
    if (!instead && !scene) return session->end(1);
    if (scene) app.engine().scene().load(scene->instantiateDetached());
    // An error screen instead of the start scene: the game did not start, whatever it showed.
    const int done = instead ? 1 : 0;
    if (opts.automation && (opts.headless || !mainLoopReturnsEarly())) {
        // Standard input drives the run to its end; the driver goes before the App does.
        session->driver = std::make_unique<Automation>(app);
        const int code = session->driver->run(std::cin, std::cout);
        return session->end(code == 0 ? done : code);
    }
    if (opts.headless) {
        // Nothing drives a headless run without the driver: show one frame and stop.
        app.frame();
        return session->end(done);
    }
    if (opts.automation) {
        // In the page the driver's lines come from the page's script, between frames.
        session->driver = std::make_unique<Automation>(app);
        runMainLoop(
            [s = session.get()] {
                pageDriverStep(*s->driver);
                s->app->frame();
                return !s->driver->driver().stopped() && !s->app->quitRequested();
            },
            [session, done] { session->end(done); });
        return;
    }
    runMainLoop(
        [s = session.get()] {
            s->app->frame();
            return !s->app->quitRequested();
        },
        [session, done] { session->end(done); });
}

// --log-level, else ONEPATH_LOG_LEVEL, sets both sinks; without either the file takes everything
// and standard error from info up.
void applyLogLevel(const LaunchOptions& opts) {
    std::optional<LogLevel> level = parseLogLevel(opts.logLevel);
    if (!level) {
        const char* env = std::getenv("ONEPATH_LOG_LEVEL");
        if (env && *env) {
            level = parseLogLevel(env);
            if (!level)
                Log::warningf("ONEPATH_LOG_LEVEL '{}' is not debug, info, warning or error: ignored", env);
        }
    }
    if (!level) return;
    Log::setFileLevel(*level);
    Log::setStderrLevel(*level);
}

}  // namespace

std::string versionLine(const Program& program) {
    if (program.commit.empty()) return program.version;
    return program.version + " (commit " + program.commit + ")";
}

int runProgram(int argc, const char* const* argv, const Program& program) {
    LaunchOptions opts;
    const auto parsed = parseLaunchOptions(argc, argv, opts, versionLine(program).c_str());
    if (parsed.action == ParseResult::Action::Exit) {
        std::fprintf(parsed.exitCode ? stderr : stdout, "%s\n", parsed.output.c_str());
        return parsed.exitCode;
    }
    LaunchOptions::setCurrent(opts);

    if (!program.folderName.empty()) Application::setFolderName(program.folderName);
    Application::configure(opts.dataDir, opts.assets);
    if (program.configured) program.configured(opts);
    const auto data = Application::persistentDataPath();
    // Before anything touches the folder: a second instance must leave the first one's files be.
    std::string lockWhy;
    auto lock = InstanceLock::Result::Acquired;
    if (program.secondInstance) {
        lock = InstanceLock::Acquire(data, &lockWhy);
        if (lock == InstanceLock::Result::HeldByOther) return program.secondInstance(opts, lockWhy);
    }
    applyLogLevel(opts);
    Log::openFile(data / "logs" / (program.name + ".log"));
    if (lock == InstanceLock::Result::Unavailable)
        Log::warningf("running without the one-instance lock: {}", lockWhy);
    if (program.quitOnSignal) QuitSignals::Install(opts.automation && opts.headless);
    const std::string commit = program.commit.empty() ? "unknown" : program.commit;
    Log::infof("{} {} starting ({}, data in {})", program.label, program.version,
               opts.headless ? "headless" : "window", data.string());
    Log::infof("build: version {}, commit {}, platform {}", program.version, commit, SDL_GetPlatform());
    if (program.crashReports) {
        CrashReporter::setBuild(program.version, commit);
        CrashReporter::start();
    }
    if (program.beforePrefs) program.beforePrefs(data);
    Prefs::open(data / "prefs.db", program.prefsCompanions);
    if (opts.seed) Random::seed(*opts.seed);
    Audio::open(opts.headless);
    registerUiComponents();
    if (program.setUp) program.setUp(opts);

    // A shared code: in the browser the run ends after this call has returned.
    auto code = std::make_shared<int>(0);
    runApp(program, opts, [code](int c) {
        *code = c;
        Audio::close();
        Prefs::close();
        Log::closeFile();
    });
    return *code;
}

}  // namespace eng
