#pragma once
// The life of a program on the engine, from the command line to the last log line: options,
// folders, log file, preferences, sound, the App (window or headless clock), the start scene,
// then the automation driver, the window loop or one headless frame, and the shut-down in the
// order that keeps every save and log line (quit lifecycle, sound, preferences, log file).
// A program passes only what sets it apart; it registers its own options before the call.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/automation/LaunchOptions.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/App.h"

namespace eng {

class Template;

struct Program {
    std::string name;        // log file "logs/<name>.log"
    std::string label;       // the start line: "<label> <version> starting (...)"
    std::string version;     // --version and the start line
    std::string commit;      // the source commit it was built from ("unknown" outside git): --version,
                             // the log and crash reports
    std::string folderName;  // the default data folder's name; empty: the executable's
    // Title and backdrop of the window; rememberSize holds unless --window gives a size.
    App::Options window;
    // Said on standard error when no window can be opened.
    std::string noWindowHelp;

    // A run that holds the data folder alone (one instance per folder), and what it says when
    // another process holds it: the exit code. Unset: no lock is taken.
    std::function<int(const LaunchOptions&, const std::string& why)> secondInstance;
    bool crashReports = false;  // crash reports into the data folder
    bool quitOnSignal = false;  // SIGTERM/SIGINT/SIGHUP quit the normal way, saves included
    // The files the preference store keeps with its own, and the row each proves.
    std::vector<PrefCompanion> prefsCompanions;

    // Hooks, in the order they run; each may be left unset.
    // Options read, folders settled; nothing has touched the data folder yet.
    std::function<void(const LaunchOptions&)> configured;
    // The log is open, the preference store is not (clean-ups of the folder).
    std::function<void(const std::filesystem::path& data)> beforePrefs;
    // Preferences, sound and the engine's components are ready; no App yet.
    std::function<void(const LaunchOptions&)> setUp;
    // The App is open, the clock set; no scene yet.
    std::function<void(App&)> appReady;
    // Before the start scene: true when the hook has put a screen of its own up instead (an error
    // screen), which then runs as the scene would; the run then ends with code 1 (it did not start).
    std::function<bool(const LaunchOptions&)> screenInstead;
    // The start scene's template; null (the hook says why) ends the run with code 1.
    std::function<std::shared_ptr<Template>(const LaunchOptions&)> startScene;
};

// Runs the program to its end and gives the exit code: 0, the parser's code for --help,
// --version and bad options (2), 1 when no window or start scene could be had or an error screen
// stood in for the start scene, else the driver's code under --automation, secondInstance's
// when the folder is taken.
// "1.2.3 (commit abc1234)", or the bare version when no commit is known.
std::string versionLine(const Program& program);

int runProgram(int argc, const char* const* argv, const Program& program);

}  // namespace eng
