#pragma once
// Runs the onepath executable headless under the automation driver with a script of commands
// and collects its answers, one JSON object per command. The assets are the shipped ones with
// the level files of the test.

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

class Session {
public:
    // A fresh data folder and an assets folder whose Map holds only `levels` (file number -> text).
    explicit Session(const std::string& name, const std::map<int, std::string>& levels) {
        root_ = fs::temp_directory_path() / ("op_e2e_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(root_);
        const fs::path shipped = fs::path(ONEPATH_SOURCE_DIR) / "assets";
        fs::create_directories(root_ / "assets/StreamingAssets/Map");
        fs::create_directories(root_ / "data");
        fs::create_directory_symlink(shipped / "Resources", root_ / "assets/Resources");
        for (const auto& e : fs::directory_iterator(shipped / "StreamingAssets"))
            if (e.path().filename() != "Map")
                fs::create_directory_symlink(e.path(), root_ / "assets/StreamingAssets" / e.path().filename());
        for (const auto& [file, text] : levels)
            std::ofstream(root_ / "assets/StreamingAssets/Map" / ("level" + std::to_string(file) + ".json")) << text;
    }
    ~Session() { fs::remove_all(root_); }

    const fs::path& root() const { return root_; }

    // One run of the game over the same data folder; returns the answers in order. The
    // commands start once the board has slid in (after whatever start-up screens there are).
    std::vector<Json> run(const std::vector<Json>& commands) {
        const Json ready[] = {
            Json{{"cmd", "wait"}, {"until", {{"node", "**/BlockParent/*"}}}, {"timeout", 30}},
            Json{{"cmd", "advance"}, {"seconds", 0.5}},
        };
        {
            std::ofstream in(root_ / "in.jsonl");
            for (const auto& c : ready) in << c.dump() << "\n";
            for (const auto& c : commands) in << c.dump() << "\n";
        }
        const fs::path exe = fs::path(ONEPATH_BINARY_DIR) / "src/app/onepath";
        const std::string cmd = "'" + exe.string() + "' --headless --automation --seed 1 --data-dir '" +
                                (root_ / "data").string() + "' --assets '" + (root_ / "assets").string() + "' < '" +
                                (root_ / "in.jsonl").string() + "' > '" + (root_ / "out.jsonl").string() + "' 2> '" +
                                (root_ / "err.txt").string() + "'";
        const int rc = std::system(cmd.c_str());
        EXPECT_EQ(rc, 0) << "onepath failed; see " << (root_ / "err.txt");
        std::vector<Json> answers;
        std::ifstream out(root_ / "out.jsonl");
        for (std::string line; std::getline(out, line);) answers.push_back(Json::parse(line, nullptr, false));
        EXPECT_EQ(answers.size(), commands.size() + 2);
        if (answers.size() < 2) return std::vector<Json>(commands.size());
        EXPECT_EQ(answers[0]["met"], true) << "the board never appeared";
        answers.erase(answers.begin(), answers.begin() + 2);
        answers.resize(commands.size());
        return answers;
    }

private:
    fs::path root_;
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
