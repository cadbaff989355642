#pragma once
// The one client of the end-to-end tests: starts the onepath executable headless under the
// automation driver as a child process over a data folder of its own, speaks JSON lines with it
// one command at a time, and kills or restarts it at a chosen point the way a phone kills an app
// in the background. The assets are the shipped ones, or the shipped ones with only the given
// level files. Header-only, so that every e2e test program can use it.
//
// Beside the client: builders of the commands the suites send and readers of the answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace e2e {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// --- Commands ----------------------------------------------------------------------------------

inline Json cmd(const char* name, Json args = Json::object()) {
    args["cmd"] = name;
    return args;
}
inline Json advance(double seconds) {
    return cmd("advance", {{"seconds", seconds}});
}
inline Json find(const std::string& path) {
    return cmd("find", {{"path", path}});
}
inline Json tap(const std::string& path) {
    return cmd("tap", {{"path", path}});
}
inline Json cells(const std::vector<int>& ids) {
    return cmd("cells", {{"ids", ids}});
}

inline Json waitUntil(Json until, double timeout) {
    return cmd("wait", {{"until", std::move(until)}, {"timeout", timeout}});
}
inline Json waitPanel(const char* kind, double timeout = 20) {
    return waitUntil({{"panel", kind}}, timeout);
}
inline Json waitGone(const std::string& path, double timeout = 5) {
    return waitUntil({{"gone", path}}, timeout);
}
inline Json waitNode(const std::string& path, double timeout) {
    return waitUntil({{"node", path}}, timeout);
}
inline Json waitPref(const char* key, int value, double timeout) {
    return waitUntil({{"pref", key}, {"equals", value}}, timeout);
}

inline Json setPref(const char* key, const char* type, Json value) {
    return cmd("setpref", {{"key", key}, {"type", type}, {"value", std::move(value)}});
}
inline Json setInt(const char* key, int value) {
    return setPref(key, "int", value);
}
inline Json setFloat(const char* key, float value) {
    return setPref(key, "float", value);
}

class GameClient {
public:
    // `levels` (file number -> text), when given, replaces the shipped level files.
    explicit GameClient(const std::string& name, const std::map<int, std::string>& levels = {})
        : root_(fs::temp_directory_path() / ("op_e2e_" + std::to_string(::getpid()) + "_" + name)) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        // A write to a game that has just gone must fail, not end the test program.
        std::signal(SIGPIPE, SIG_IGN);
        const fs::path shipped = fs::path(ONEPATH_SOURCE_DIR) / "assets";
        assets_ = shipped;
        if (levels.empty()) return;
        assets_ = root_ / "assets";
        fs::create_directories(assets_ / "StreamingAssets/Map");
        fs::create_directory_symlink(shipped / "Resources", assets_ / "Resources");
        for (const auto& e : fs::directory_iterator(shipped / "StreamingAssets"))
            if (e.path().filename() != "Map")
                fs::create_directory_symlink(e.path(), assets_ / "StreamingAssets" / e.path().filename());
        for (const auto& [file, text] : levels)
            std::ofstream(assets_ / "StreamingAssets/Map" / ("level" + std::to_string(file) + ".json"))
                << text;
    }
    ~GameClient() {
        if (pid_ > 0) kill9();
        fs::remove_all(root_);
    }
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    const fs::path& root() const { return root_; }
    // Runs from now on read this assets folder (e.g. a copy with a damaged file).
    void setAssets(const fs::path& folder) { assets_ = folder; }

    // Extra command-line arguments of every run, e.g. {"--ab", "game_gold_switch=0"}.
    std::vector<std::string> args;
    std::string lang = "en";  // --lang of every start; empty: the machine's locale decides

    // Where a test writes the screenshot `name`: the folder ONEPATH_SCREENSHOTS names, to keep
    // the picture, or else the client's own folder.
    std::string screenshot(const std::string& name) const {
        const char* dir = std::getenv("ONEPATH_SCREENSHOTS");
        return dir ? std::string(dir) + "/" + name : (root_ / name).string();
    }

    // --- One command at a time -----------------------------------------------------------------

    // Starts the game from its first frame on the client's data folder; started again after a
    // kill or a quit, it restarts on the same data. The log of run n goes to err<n>.txt.
    bool start() {
        if (pid_ > 0) return false;
        int toGame[2], fromGame[2];
        if (::pipe(toGame) != 0) return false;
        if (::pipe(fromGame) != 0) {
            closeBoth(toGame);
            return false;
        }
        const std::string exe = (fs::path(ONEPATH_BINARY_DIR) / "src/app/onepath").string();
        err_ = root_ / ("err" + std::to_string(++runs_) + ".txt");
        const std::string err = err_.string();
        std::vector<std::string> words{exe,
                                       "--headless",
                                       "--automation",
                                       "--seed",
                                       "1",
                                       "--data-dir",
                                       (root_ / "data").string(),
                                       "--assets",
                                       assets_.string()};
        // English unless a test asks otherwise: the machine's locale must not change what the
        // suites read.
        if (!lang.empty()) words.insert(words.end(), {"--lang", lang});
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            closeBoth(toGame);
            closeBoth(fromGame);
            return false;
        }
        if (pid == 0) {
            ::dup2(toGame[0], STDIN_FILENO);
            ::dup2(fromGame[1], STDOUT_FILENO);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (e >= 0) ::dup2(e, STDERR_FILENO);
            ::closefrom(3);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(toGame[0]);
        ::close(fromGame[1]);
        pid_ = pid;
        in_ = toGame[1];
        out_ = fromGame[0];
        buffer_.clear();
        lost_ = hung_ = false;
        return true;
    }

    // Sends one command and returns its answer; {"ok": false, "error": ...} when the game has
    // gone or does not answer within a generous minute of real time (a hung game, not speed).
    Json send(const Json& command) {
        const std::string line = command.dump() + "\n";
        if (in_ < 0 || ::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return lost("the game is not running");
        std::size_t nl;
        while ((nl = buffer_.find('\n')) == std::string::npos) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) {
                hung_ = true;
                return lost("no answer");
            }
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return lost("the game closed its output");
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
        const std::string answer = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        Json j = Json::parse(answer, nullptr, false);
        return j.is_discarded() ? Json{{"ok", false}, {"error", "not JSON: " + answer}} : j;
    }
    std::vector<Json> send(const std::vector<Json>& commands) {
        std::vector<Json> answers;
        answers.reserve(commands.size());
        for (const auto& c : commands) answers.push_back(send(c));
        return answers;
    }

    // SIGKILL: no quit handler, no save, whatever the game was doing. True when it died of it.
    bool kill9() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        release();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // End of input: the player quits normally (or the game has quit by itself). The exit code,
    // -1 when the game did not exit normally.
    int quit() {
        if (pid_ <= 0) return -1;
        ::close(in_);
        in_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        release();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Waits for the board and claims a first-run gift screen if one is over it, then lets the
    // board settle. False when the board never appears or the gift screen stays.
    bool toBoard() {
        const std::vector<Json> a = send(boardCommands());
        return a.front().value("met", false) && a[a.size() - 2].value("met", false);
    }

    // --- Whole runs ----------------------------------------------------------------------------

    // One run of the game from its first frame to its quit; the answers in order. `answered` is
    // how many commands get an answer when the game quits by itself part way (default: all of
    // them); the commands after that get a null answer.
    std::vector<Json> runFromStart(const std::vector<Json>& commands, std::size_t answered = SIZE_MAX) {
        std::vector<Json> answers;
        if (start()) {
            for (const auto& c : commands) {
                Json a = send(c);
                if (lost_) break;
                answers.push_back(std::move(a));
            }
        }
        int code = -1;
        if (hung_)
            kill9();
        else
            code = quit();
        EXPECT_EQ(code, 0) << "onepath failed; see " << err_;
        EXPECT_EQ(answers.size(), std::min(answered, commands.size()));
        answers.resize(commands.size());
        return answers;
    }

    // One run whose commands start once the board has slid in (after whatever start-up
    // screens there are) and is playable: a first-run gift screen over it is claimed.
    std::vector<Json> runOnBoard(const std::vector<Json>& commands) {
        std::vector<Json> script = boardCommands();
        const std::size_t gone = script.size() - 2, prefix = script.size();
        script.insert(script.end(), commands.begin(), commands.end());
        std::vector<Json> answers = runFromStart(script);
        EXPECT_EQ(answers[0]["met"], true) << "the board never appeared";
        EXPECT_EQ(answers[gone]["met"], true) << "the first-run gift screen never went away";
        answers.erase(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(prefix));
        return answers;
    }

    // Commands that claim a first-run gift screen when one is open and wait until it has gone.
    // The gift's button answers once its opening has played; until then, and without the
    // screen at all, a tap misses harmlessly (ok: false) and the wait ends at once.
    static std::vector<Json> claimFirstRunGift() {
        std::vector<Json> c;
        for (int i = 0; i < 6; ++i) {
            c.push_back(tap("**/FirstGuidancePanel60/@closeBtn"));
            c.push_back(waitGone("**/FirstGuidancePanel60", 0.3));
        }
        c.push_back(waitGone("**/FirstGuidancePanel60", 3));
        return c;
    }

private:
    // Wait for the board, claim the gift (its last wait is second to last), let the board settle.
    static std::vector<Json> boardCommands() {
        std::vector<Json> c{waitNode("**/BlockParent/*", 30)};
        for (Json& g : claimFirstRunGift()) c.push_back(std::move(g));
        c.push_back(advance(0.5));
        return c;
    }

    // The answer to a command the game can no longer take; the run stays lost until the next start.
    Json lost(const std::string& why) {
        lost_ = true;
        return Json{{"ok", false}, {"error", why}};
    }
    static void closeBoth(int fds[2]) {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void release() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        in_ = out_ = -1;
        pid_ = -1;
    }

    fs::path root_;
    fs::path assets_;
    fs::path err_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int runs_ = 0;
    bool lost_ = false, hung_ = false;
    std::string buffer_;
};

// --- Answers -----------------------------------------------------------------------------------

// Field `key` of an answer, null when absent (a const JSON object must not be indexed by a key it
// lacks).
inline Json field(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) ? j[key] : Json();
}
// The first node of a find answer, null when nothing matched.
inline Json firstNode(const Json& findAnswer) {
    const Json nodes = field(findAnswer, "nodes");
    return nodes.is_array() && !nodes.empty() ? nodes[0] : Json();
}
// Whether a find answer found a node and it is visible.
inline bool shown(const Json& findAnswer) {
    return field(findAnswer, "ok") == true && field(firstNode(findAnswer), "visible") == true;
}

// A stored value from a "prefs" answer, null when absent.
inline Json pref(const Json& prefsAnswer, const std::string& key) {
    return field(field(field(prefsAnswer, "prefs"), key.c_str()), "value");
}
inline float money(const Json& prefsAnswer) {
    const Json v = pref(prefsAnswer, "MoneyCount");
    return v.is_number() ? v.get<float>() : 0.f;
}

// Whether a panel of `kind` is open in a "state" answer.
inline bool panelOpen(const Json& state, const std::string& kind) {
    for (const auto& p : field(state, "panels"))
        if (p["kind"] == kind) return true;
    return false;
}

// Whether a line of a "log" answer contains `text`.
inline bool logHas(const Json& logAnswer, const std::string& text) {
    for (const auto& l : field(logAnswer, "lines"))
        if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

// How many calls of `method` a "native" answer holds whose first argument (an ad position) is
// `first`.
inline int nativeCalls(const Json& nativeAnswer, const std::string& method, const std::string& first) {
    int n = 0;
    for (const auto& c : field(nativeAnswer, "calls")) {
        const Json a = field(c, "args");
        if (field(c, "method") == method && a.is_array() && !a.empty() && a[0] == first) ++n;
    }
    return n;
}

// The stored solution of a shipped level: from the start cell (the last of "blockIndex") back
// through "blockIndex" to "destIndex"; empty when the file cannot be read.
inline std::vector<int> solution(int level) {
    const auto file = fs::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map" /
                      ("level" + std::to_string(level) + ".json");
    const Json j = Json::parse(std::ifstream(file), nullptr, false);
    std::vector<int> path;
    if (j.is_discarded()) return path;
    const auto& blocks = j["blockIndex"];
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) path.push_back(it->get<int>());
    path.push_back(j["destIndex"].get<int>());
    return path;
}

}  // namespace e2e
