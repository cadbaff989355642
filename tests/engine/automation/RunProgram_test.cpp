// A whole program run in-process, headless: the exit codes, the order of the program's hooks,
// a taken data folder left untouched, and a shut-down that keeps what the quit writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/automation/RunProgram.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/platform/InstanceLock.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Template.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Writes a preference and a log line while the application quits.
struct QuitWriter : Component {
    // Leaves one trace in the preferences and one in the log, both of which must still be open and
    // get stored after this call.
    void OnApplicationQuit() override {
        Prefs::SetInt("WrittenAtQuit", 1);
        Log::info("quit writer done");
    }
};

fs::path freshFolder(const std::string& name) {
    fs::path dir = fs::path(ONEPATH_BINARY_DIR) / "run-program" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int run(std::vector<std::string> args, const Program& program) {
    args.insert(args.begin(), "prog");
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (auto& a : args) argv.push_back(a.c_str());
    return runProgram(static_cast<int>(argv.size()), argv.data(), program);
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program that notes each hook it is given; startScene gives a scene or none; with `instead`
// an error screen of its own stands in for the start scene.
Program noting(std::vector<std::string>& calls, bool hasScene, bool instead = false) {
    Program p;
    p.name = "prog";
    p.label = "test program";
    p.version = "1.2.3";
    p.configured = [&calls](const LaunchOptions&) { calls.push_back("configured"); };
    p.beforePrefs = [&calls](const fs::path&) { calls.push_back("beforePrefs"); };
    p.setUp = [&calls](const LaunchOptions&) { calls.push_back("setUp"); };
    p.appReady = [&calls](App& app) {
        calls.push_back("appReady");
        Node* writer = app.engine().scene().createRoot("QuitWriter");
        writer->AddComponent<QuitWriter>();
        DontDestroyOnLoad(writer);
    };
    if (instead)
        p.screenInstead = [&calls](const LaunchOptions&) {
            calls.push_back("screenInstead");
            return true;
        };
    p.startScene = [&calls, hasScene](const LaunchOptions&) {
        calls.push_back("startScene");
        return hasScene ? Template::fromJson(R"({"name":"Scene"})", "Scenes/Test") : nullptr;
    };
    return p;
}

TEST(RunProgram, ExitCodesAndTheHooksEachRunReaches) {
    const std::vector<std::string> all{"configured", "beforePrefs", "setUp", "appReady", "startScene"};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool hasScene;
        int code;
        std::vector<std::string> calls;
        bool instead = false;
    } cases[] = {
        {"version", {"--version"}, true, 0, {}},
        {"bad-option", {"--no-such-option"}, true, 2, {}},
        {"no-scene", {"--headless"}, false, 1, all},
        {"one-frame", {"--headless"}, true, 0, all},
        // The player saw why the game cannot start; a launcher or script still learns it failed.
        {"error-screen",
         {"--headless"},
         true,
         1,
         {"configured", "beforePrefs", "setUp", "appReady", "screenInstead"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshFolder(c.name);
        std::vector<std::string> calls;
        auto args = c.args;
        args.insert(args.end(), {"--data-dir", dir.string()});
        EXPECT_EQ(run(args, noting(calls, c.hasScene, c.instead)), c.code);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(fs::exists(dir / "logs" / "prog.log"), !c.calls.empty());
    }
}

TEST(RunProgram, ShutDownKeepsWhatTheQuitWritesInPrefsAndLog) {
    const fs::path dir = freshFolder("shut-down");
    std::vector<std::string> calls;
    ASSERT_EQ(run({"--headless", "--data-dir", dir.string()}, noting(calls, true)), 0);

    const std::string log = readAll(dir / "logs" / "prog.log");
    EXPECT_NE(log.find("test program 1.2.3 starting (headless, data in "), std::string::npos) << log;
    EXPECT_NE(log.find("quit writer done"), std::string::npos) << log;
    // Reopened from disk after the run has ended, so the value can only come from what was stored
    // during the shut-down.
    Prefs::open(dir / "prefs.db");
    EXPECT_EQ(Prefs::GetInt("WrittenAtQuit"), 1);
    Prefs::close();
}

TEST(RunProgram, ATakenFolderIsLeftAloneWithTheRefusalsCode) {
    const fs::path dir = freshFolder("taken");
    const int other = ::open((dir / InstanceLock::kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    // An flock belongs to the open file description, not to the process. The program opening the
    // same file again is therefore refused even though it runs in this process.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    std::vector<std::string> calls;
    Program p = noting(calls, true);
    std::string told;
    p.secondInstance = [&told](const LaunchOptions&, const std::string& why) {
        told = why;
        // An unusual number, to show that the hook's return value becomes the exit code.
        return 3;
    };
    EXPECT_EQ(run({"--headless", "--data-dir", dir.string()}, p), 3);
    EXPECT_NE(told.find(InstanceLock::kFileName), std::string::npos) << told;
    // The lock is tried after configured and before beforePrefs, so a refused run never gets as
    // far as opening preferences or a log.
    EXPECT_EQ(calls, std::vector<std::string>{"configured"});
    EXPECT_FALSE(fs::exists(dir / "logs"));
    EXPECT_FALSE(fs::exists(dir / "prefs.db"));
    ::close(other);
}

}  // namespace
