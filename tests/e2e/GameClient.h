#pragma once
// The one client of the end-to-end tests: starts the onepath executable headless under the
// automation driver as a child process over a data folder of its own, speaks JSON lines with it
// one command at a time, and kills or restarts it at a chosen point the way a phone kills an app
// in the background. The assets are the shipped ones, or the shipped ones with only the given
// level files. The client itself is compiled once (GameClient.cpp, library op_e2e_client) and
// linked into every e2e program: reading and writing JSON lines is the costly part to compile.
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
    explicit GameClient(const std::string& name, const std::map<int, std::string>& levels = {});
    ~GameClient();
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    const fs::path& root() const { return root_; }
    // Runs from now on read this assets folder (e.g. a copy with a damaged file); empty: no
    // --assets, the game finds its own.
    void setAssets(const fs::path& folder) { assets_ = folder; }
    // The game to start instead of this build's (e.g. an installed copy) and the folder it is
    // started in (empty: the test program's own).
    fs::path program;
    fs::path workDir;

    // Extra command-line arguments of every run, e.g. {"--ab", "game_gold_switch=0"}.
    std::vector<std::string> args;
    std::string lang = "en";  // --lang of every start; empty: the machine's locale decides

    // Where a test writes the screenshot `name`: the folder ONEPATH_SCREENSHOTS names, to keep
    // the picture, or else the client's own folder.
    std::string screenshot(const std::string& name) const {
        const char* dir = std::getenv("ONEPATH_SCREENSHOTS");
        return dir ? std::string(dir) + "/" + name : (root_ / name).string();
    }

    // The addresses the game opened (its links), one a line, in order, as the recording
    // xdg-open every run finds first on PATH wrote them down.
    fs::path openedFile() const { return root_ / "opened.txt"; }
    std::vector<std::string> opened() const;

    // --- One command at a time -----------------------------------------------------------------

    // Starts the game from its first frame on the client's data folder; started again after a
    // kill or a quit, it restarts on the same data. The log of run n goes to err<n>.txt.
    bool start();

    // After the welcome gift a new player is led through the balance to the diamond screen,
    // whose first visit ends the first-run guidance. With this on, a script that waited for the
    // gift screen to go walks that visit as a player would before its next command; tests of
    // the guidance itself switch it off.
    bool walkFirstVisit = true;

    // Sends one command and returns its answer; {"ok": false, "error": ...} when the game has
    // gone or does not answer within a generous minute of real time (a hung game, not speed).
    Json send(const Json& command);
    // The four tutorial steps of the diamond screen, when the title bar's mask points there.
    void passFirstVisit();
    std::vector<Json> send(const std::vector<Json>& commands);

    // SIGKILL: no quit handler, no save, whatever the game was doing. True when it died of it.
    bool kill9();

    // End of input: the player quits normally (or the game has quit by itself). The exit code,
    // -1 when the game did not exit normally.
    int quit();

    // Waits for the board and claims a first-run gift screen if one is over it, then lets the
    // board settle. False when the board never appears or the gift screen stays.
    bool toBoard();

    // --- Whole runs ----------------------------------------------------------------------------

    // One run of the game from its first frame to its quit; the answers in order. `answered` is
    // how many commands get an answer when the game quits by itself part way (default: all of
    // them); the commands after that get a null answer.
    std::vector<Json> runFromStart(const std::vector<Json>& commands, std::size_t answered = SIZE_MAX);

    // One run whose commands start once the board has slid in (after whatever start-up
    // screens there are) and is playable: a first-run gift screen over it is claimed.
    std::vector<Json> runOnBoard(const std::vector<Json>& commands);

    // Commands that claim a first-run gift screen when one is open and wait until it has gone.
    // The gift's button answers once its opening has played; until then, and without the
    // screen at all, a tap misses harmlessly (ok: false) and the wait ends at once.
    static std::vector<Json> claimFirstRunGift();

private:
    // One command and its answer, without the first-visit walk.
    Json sendOne(const Json& command);
    // Wait for the board, claim the gift (its last wait is second to last), let the board settle.
    static std::vector<Json> boardCommands();

    // The answer to a command the game can no longer take; the run stays lost until the next start.
    Json lost(const std::string& why);
    static void closeBoth(int fds[2]);
    void release();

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
std::vector<int> solution(int level);

}  // namespace e2e
