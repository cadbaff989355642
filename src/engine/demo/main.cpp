// The engine on its own: the demo scene (or --scene) with the engine's UI components, in a
// window or under the automation driver. The engine's driver-session tests run it, so they
// need nothing of the game.
#include "engine/automation/LaunchOptions.h"
#include "engine/automation/RunProgram.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

int main(int argc, char** argv) {
    eng::LaunchOptions::setProgram("eng-demo", "Engine demo: the demo scene on the engine alone.");
    eng::Program program;
    program.name = "eng-demo";
    program.label = "engine demo";
    program.version = ONEPATH_VERSION;
    program.window.title = "Engine demo";
    program.noWindowHelp = "eng-demo: no window could be opened (no display?); try --headless --automation";
    program.startScene = [](const eng::LaunchOptions& opts) {
        const std::string scene = opts.scene.empty() ? "Scenes/Demo" : opts.scene;
        auto t = eng::Resources::load<eng::Template>(scene);
        if (!t) eng::Log::error("eng-demo: no scene " + scene + " (is --assets right?)");
        return t;
    };
    return eng::runProgram(argc, argv, program);
}
