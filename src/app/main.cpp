// Entry point of the desktop game. The command line and start-up grow with the engine front end.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "engine/log/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"One Path"};
    bool version = false;
    app.add_flag("--version", version, "Print the version and exit");
    app.allow_extras();
    CLI11_PARSE(app, argc, argv);
    if (version) {
        std::printf("onepath %s\n", ONEPATH_VERSION);
        return 0;
    }
    eng::Log::info("One Path starting");
    return 0;
}
