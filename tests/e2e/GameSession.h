#pragma once
// Runs the onepath executable headless under the automation driver with a script of commands
// and collects its answers, one JSON object per command, over a data folder of its own. The
// assets are the shipped ones, or the shipped ones with only the given level files.

#include <gtest/gtest.h>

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

    // One run of the game from its first frame; the answers in order.
    std::vector<Json> runFromStart(const std::vector<Json>& commands) {
        {
            std::ofstream in(root_ / "in.jsonl");
            for (const auto& c : commands) in << c.dump() << "\n";
        }
        const fs::path exe = fs::path(ONEPATH_BINARY_DIR) / "src/app/onepath";
        const std::string line = "'" + exe.string() + "' --headless --automation --seed 1 --data-dir '" +
                                 (root_ / "data").string() + "' --assets '" + assets_.string() + "' < '" +
                                 (root_ / "in.jsonl").string() + "' > '" + (root_ / "out.jsonl").string() +
                                 "' 2> '" + (root_ / "err.txt").string() + "'";
        EXPECT_EQ(std::system(line.c_str()), 0) << "onepath failed; see " << (root_ / "err.txt");
        std::vector<Json> answers;
        std::ifstream out(root_ / "out.jsonl");
        for (std::string l; std::getline(out, l);) answers.push_back(Json::parse(l, nullptr, false));
        EXPECT_EQ(answers.size(), commands.size());
        answers.resize(commands.size());
        return answers;
    }

    // One run whose commands start once the board has slid in (after whatever start-up
    // screens there are).
    std::vector<Json> runOnBoard(const std::vector<Json>& commands) {
        std::vector<Json> script{
            Json{{"cmd", "wait"}, {"until", {{"node", "**/BlockParent/*"}}}, {"timeout", 30}},
            Json{{"cmd", "advance"}, {"seconds", 0.5}},
        };
        script.insert(script.end(), commands.begin(), commands.end());
        std::vector<Json> answers = runFromStart(script);
        EXPECT_EQ(answers[0]["met"], true) << "the board never appeared";
        answers.erase(answers.begin(), answers.begin() + 2);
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
