#pragma once
// The game in a child process for the benchmarks that measure it whole: started with the
// automation driver on a pipe, driven one JSON line at a time, killed at the end.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShippedLevels.h"

class GameChild {
public:
    using Json = nlohmann::json;

    // `extra` follows the options every run gets (driver, shipped assets, seed, English, data);
    // `env` is set in the child before it starts.
    GameChild(const std::string& dataDir, const std::vector<std::string>& extra,
              const std::vector<std::pair<std::string, std::string>>& env = {}) {
        int toGame[2], fromGame[2];
        if (pipe(toGame) != 0 || pipe(fromGame) != 0) return;
        const std::string assets = std::string(ONEPATH_SOURCE_DIR) + "/assets";
        std::vector<std::string> words{ONEPATH_GAME, "--automation", "--assets", assets,       "--seed",
                                       "1",          "--lang",       "en",       "--data-dir", dataDir};
        words.insert(words.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toGame[0], 0);
            dup2(fromGame[1], 1);
            const int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
            close(toGame[1]);
            close(fromGame[0]);
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            argv.reserve(words.size() + 1);
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(ONEPATH_GAME, argv.data());
            _exit(127);
        }
        close(toGame[0]);
        close(fromGame[1]);
        in_ = toGame[1];
        out_ = fdopen(fromGame[0], "r");
    }
    ~GameChild() {
        if (in_ >= 0) close(in_);
        if (out_) fclose(out_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameChild(const GameChild&) = delete;
    GameChild& operator=(const GameChild&) = delete;

    bool alive() const { return pid_ > 0 && out_; }
    pid_t pid() const { return pid_; }

    // One command and its answer (null when the game has gone).
    Json send(const Json& command) {
        const std::string line = command.dump() + "\n";
        if (!alive() || write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        std::string answer;
        for (int ch; (ch = fgetc(out_)) != EOF && ch != '\n';) answer.push_back(static_cast<char>(ch));
        return Json::parse(answer, nullptr, false);
    }
    static Json cmd(const char* name, Json args = Json::object()) {
        args["cmd"] = name;
        return args;
    }
    // Ends the game the normal way (its quit saves everything) and waits for it.
    void quit() {
        send(cmd("lifecycle", {{"event", "quit"}}));
        if (in_ >= 0) close(in_);
        in_ = -1;
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Processor time the child has used so far (user + system, all threads), in seconds.
    double cpuSeconds() const {
        std::FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (!f) return 0;
        char buf[1024] = {};
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        // Fields after the command name, which sits in parentheses and may hold spaces.
        const std::string s(buf, n);
        const auto close = s.rfind(')');
        if (close == std::string::npos) return 0;
        unsigned long utime = 0, stime = 0;
        if (std::sscanf(s.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                        &stime) != 2)
            return 0;
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    FILE* out_ = nullptr;
};
