// Entry point of the desktop game: what sets it apart from any program on the engine (its
// folder, window, options, components, one instance per data folder, the start scene); the
// engine runs the rest.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/BuildInfo.h"
#include "app/DesktopKeys.h"
#include "app/GameAutomation.h"
#include "app/GameComponents.h"
#include "app/GameOptions.h"
#include "board/EditManager60.h"
#include "common/data/SaveSet.h"
#include "common/localization/Localization.h"
#include "engine/automation/LaunchOptions.h"
#include "engine/automation/RunProgram.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoreFaults.h"
#include "engine/render/Utf8.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/App.h"
#include "game/GameManager60.h"
#include "game/StartupCheck60.h"
#include "sdk/Sdk.h"
#include "sdk/SdkLaunch.h"
#include "sdk/bridge/SystemLanguage.h"
#include "state/SaveSetShape.h"
#include "ui/Accessibility60.h"

namespace {

// The start scene, or the one --scene names.
std::shared_ptr<eng::Template> startScene(const std::string& requested) {
    std::shared_ptr<eng::Template> t;
    if (!requested.empty()) {
        t = eng::Resources::load<eng::Template>(requested);
    } else {
        t = eng::Resources::tryLoad<eng::Template>("Scenes/Start");
    }
    if (!t) eng::Log::error("no start scene: Resources/Scenes/Start.json is missing (is --assets right?)");
    return t;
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
    auto length = [](std::string_view w) { return eng::utf8::decode(w).size(); };  // characters, not bytes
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
    eng::Program program;
    program.name = "onepath";
    program.label = "One Path";
    program.version = ONEPATH_VERSION;
    program.commit = BuildCommit();
    program.folderName = "onepath";
    program.window.title = "One Path";
    program.window.backdrop = {0.16f, 0.05f, 0.33f, 1};  // the deep purple under the board's gradient
    program.window.rememberSize = true;
    program.window.iconSvg = WindowIconSvg();
    program.noWindowHelp =
        "onepath: no window could be opened (no display?). Run it under a virtual display (xvfb-run) or "
        "headless: onepath --headless --automation";
    program.secondInstance = refuseSecondInstance;
    program.crashReports = true;
    program.quitOnSignal = true;
    program.prefsCompanions = op::state::SaveSetFiles();
    program.configured = [](const eng::LaunchOptions& opts) {
        system_language::SetOverride(GameOptions::From(opts).lang);
    };
    program.beforePrefs = [](const std::filesystem::path& data) {
        SaveSet::RemoveStaleTemporaries(data);
        eng::storefaults::installFromEnvironment();  // test runs only
    };
    program.setUp = [](const eng::LaunchOptions& opts) {
        RegisterGameComponents();
        const GameOptions game = GameOptions::From(opts);
        SdkLaunch::Apply(game.proxy, game.ab);
        GameManager60::launchMode = game.mode == "edit" ? Mode::Edit : Mode::Game;
        if (!game.levels.empty()) EditManager60::levelFolderOverride = std::filesystem::absolute(game.levels);
        SdkLaunch::RegisterNativeProvider();
        RegisterGameAutomation();
        if (eng::Prefs::store().readOnly()) warnReadOnlyFolder(opts);
    };
    program.appReady = [](eng::App& app) {
        InstallDesktopKeys(app.engine());
        // Every frame, so the stored choice is what shows however it was changed.
        app.engine().addHook(eng::Phase::Update, [] { a11y::ApplyTextSize(); });
    };
    // Playing on without a working settlement or title bar would cost the player rewards.
    program.screenInstead = [](const eng::LaunchOptions& opts) {
        if (!opts.scene.empty()) return false;
        const auto problem = startup::CheckCoreTemplates();
        return problem && startup::ShowBrokenFile(*problem) != nullptr;
    };
    program.startScene = [](const eng::LaunchOptions& opts) { return startScene(opts.scene); };
    return eng::runProgram(argc, argv, program);
}
