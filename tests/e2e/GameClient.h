#pragma once
// Runs the onepath executable headless under the automation driver with a script of commands
// and collects its answers, one JSON object per command, over a data folder of its own. The
// assets are the shipped ones, or the shipped ones with only the given level files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace e2e {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

class GameSession {
public:
    // `levels` (file number -> text), when given, replaces the shipped level files.
    explicit GameSession(const std::string& name, const std::map<int, std::string>& levels = {}) {
        root_ = fs::temp_directory_path() / ("op_e2e_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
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
            std::ofstream(assets_ / "StreamingAssets/Map" / ("level" + std::to_string(file) + ".json")) << text;
    }
    ~GameSession() { fs::remove_all(root_); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    const fs::path& root() const { return root_; }

    // Extra command-line arguments of every run, e.g. {"--ab", "game_gold_switch=0"}.
    std::vector<std::string> args;

    // One run of the game from its first frame; the answers in order. `answered` is how many
    // commands get an answer when the game quits by itself part way (default: all of them).
    std::vector<Json> runFromStart(const std::vector<Json>& commands, std::size_t answered = SIZE_MAX) {
        {
            std::ofstream in(root_ / "in.jsonl");
            for (const auto& c : commands) in << c.dump() << "\n";
        }
        const fs::path exe = fs::path(ONEPATH_BINARY_DIR) / "src/app/onepath";
        std::string extra;
        for (const auto& a : args) extra += " '" + a + "'";
        const std::string line = "'" + exe.string() + "' --headless --automation --seed 1 --data-dir '" +
                                 (root_ / "data").string() + "' --assets '" + assets_.string() + "'" + extra + " < '" +
                                 (root_ / "in.jsonl").string() + "' > '" + (root_ / "out.jsonl").string() +
                                 "' 2> '" + (root_ / "err.txt").string() + "'";
        EXPECT_EQ(std::system(line.c_str()), 0) << "onepath failed; see " << (root_ / "err.txt");
        std::vector<Json> answers;
        std::ifstream out(root_ / "out.jsonl");
        for (std::string l; std::getline(out, l);) answers.push_back(Json::parse(l, nullptr, false));
        EXPECT_EQ(answers.size(), std::min(answered, commands.size()));
        answers.resize(commands.size());
        return answers;
    }

    // Commands that claim a first-run gift screen when one is open and wait until it has gone.
    // The gift's button answers once its opening has played; until then, and without the
    // screen at all, a tap misses harmlessly (ok: false) and the wait ends at once.
    static std::vector<Json> claimFirstRunGift() {
        std::vector<Json> c;
        for (int i = 0; i < 6; ++i) {
            c.push_back(Json{{"cmd", "tap"}, {"path", "**/FirstGuidancePanel60/@closeBtn"}});
            c.push_back(Json{{"cmd", "wait"}, {"until", {{"gone", "**/FirstGuidancePanel60"}}}, {"timeout", 0.3}});
        }
        c.push_back(Json{{"cmd", "wait"}, {"until", {{"gone", "**/FirstGuidancePanel60"}}}, {"timeout", 3}});
        return c;
    }

    // One run whose commands start once the board has slid in (after whatever start-up
    // screens there are) and is playable: a first-run gift screen over it is claimed.
    std::vector<Json> runOnBoard(const std::vector<Json>& commands) {
        std::vector<Json> script{
            Json{{"cmd", "wait"}, {"until", {{"node", "**/BlockParent/*"}}}, {"timeout", 30}},
        };
        for (Json& c : claimFirstRunGift()) script.push_back(std::move(c));
        const std::size_t gone = script.size() - 1;
        script.push_back(Json{{"cmd", "advance"}, {"seconds", 0.5}});
        const std::size_t prefix = script.size();
        script.insert(script.end(), commands.begin(), commands.end());
        std::vector<Json> answers = runFromStart(script);
        EXPECT_EQ(answers[0]["met"], true) << "the board never appeared";
        EXPECT_EQ(answers[gone]["met"], true) << "the first-run gift screen never went away";
        answers.erase(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(prefix));
        return answers;
    }

private:
    fs::path root_;
    fs::path assets_;
};

inline Json cmd(const char* name, Json args = Json::object()) {
    args["cmd"] = name;
    return args;
}

inline bool logHas(const Json& logAnswer, const std::string& text) {
    for (const auto& l : logAnswer["lines"])
        if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

}  // namespace e2e
