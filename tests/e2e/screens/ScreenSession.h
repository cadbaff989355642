#pragma once
// Runs the onepath executable headless under the automation driver from its very first frame,
// over the shipped assets and a data folder of its own, so the start-up screens can be driven.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace screens_e2e {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

class Session {
public:
    explicit Session(const std::string& name) {
        root_ = fs::temp_directory_path() / ("op_screens_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
    }
    ~Session() { fs::remove_all(root_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const fs::path& root() const { return root_; }

    // One run over the same data folder; the answers in order.
    std::vector<Json> run(const std::vector<Json>& commands) {
        {
            std::ofstream in(root_ / "in.jsonl");
            for (const auto& c : commands) in << c.dump() << "\n";
        }
        const fs::path exe = fs::path(ONEPATH_BINARY_DIR) / "src/app/onepath";
        const fs::path assets = fs::path(ONEPATH_SOURCE_DIR) / "assets";
        const std::string line = "'" + exe.string() + "' --headless --automation --seed 1 --data-dir '" +
                                 (root_ / "data").string() + "' --assets '" + assets.string() + "' < '" +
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

private:
    fs::path root_;
};

inline Json cmd(const char* name, Json args = Json::object()) {
    args["cmd"] = name;
    return args;
}
inline Json tap(const std::string& path) { return cmd("tap", {{"path", path}}); }
inline Json waitPanel(const char* kind, double timeout = 20) {
    return cmd("wait", {{"until", {{"panel", kind}}}, {"timeout", timeout}});
}
inline Json waitGone(const std::string& path, double timeout = 5) {
    return cmd("wait", {{"until", {{"gone", path}}}, {"timeout", timeout}});
}

inline bool panelOpen(const Json& state, const std::string& kind) {
    for (const auto& p : state["panels"])
        if (p["kind"] == kind) return true;
    return false;
}
inline Json pref(const Json& prefsAnswer, const std::string& key) {
    const auto& p = prefsAnswer["prefs"];
    return p.contains(key) ? p[key]["value"] : Json();
}
inline bool logHas(const Json& logAnswer, const std::string& text) {
    for (const auto& l : logAnswer["lines"])
        if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

}  // namespace screens_e2e
