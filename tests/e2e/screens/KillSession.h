#pragma once
// Runs the onepath executable headless under the automation driver as a child process, one
// command at a time, so that a test can kill it with SIGKILL at a chosen point and start it again
// on the same data folder, the way a phone kills an app in the background.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace e2e {

class KillSession {
public:
    using Json = nlohmann::ordered_json;

    explicit KillSession(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                ("op_kill_" + std::to_string(::getpid()) + "_" + name)) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        // A write to a game that has just been killed must fail, not end the test program.
        std::signal(SIGPIPE, SIG_IGN);
    }
    ~KillSession() {
        if (pid_ > 0) kill9();
        std::filesystem::remove_all(root_);
    }
    KillSession(const KillSession&) = delete;
    KillSession& operator=(const KillSession&) = delete;

    // Starts the game on the session's data folder; the log of run n goes to err<n>.txt.
    bool start() {
        if (pid_ > 0) return false;
        int toGame[2], fromGame[2];
        if (::pipe(toGame) != 0) return false;
        if (::pipe(fromGame) != 0) {
            closeBoth(toGame);
            return false;
        }
        const std::string exe = (std::filesystem::path(ONEPATH_BINARY_DIR) / "src/app/onepath").string();
        const std::string data = (root_ / "data").string();
        const std::string assets = (std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets").string();
        const std::string err = (root_ / ("err" + std::to_string(++runs_) + ".txt")).string();
        std::vector<std::string> args{exe,          "--headless", "--automation", "--seed", "1",
                                      "--data-dir", data,         "--assets",     assets};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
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
        return true;
    }

    // Sends one command and returns its answer; {"ok": false, "error": ...} when the game has
    // gone or does not answer within a generous minute of real time (a hung game, not speed).
    Json send(const Json& command) {
        const std::string line = command.dump() + "\n";
        if (in_ < 0 || ::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return failure("the game is not running");
        std::size_t nl;
        while ((nl = buffer_.find('\n')) == std::string::npos) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return failure("no answer");
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return failure("the game closed its output");
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
        const std::string answer = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        Json j = Json::parse(answer, nullptr, false);
        return j.is_discarded() ? failure("not JSON: " + answer) : j;
    }
    std::vector<Json> send(const std::vector<Json>& commands) {
        std::vector<Json> answers;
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

    // End of input: the player quits normally. The exit code.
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
    // board settle. False when the board never appears.
    bool toBoard() {
        const Json board =
            send(Json{{"cmd", "wait"}, {"until", {{"node", "**/BlockParent/*"}}}, {"timeout", 30}});
        for (int i = 0; i < 6; ++i) {
            // Without the screen (or before its button answers) the tap misses harmlessly.
            send(Json{{"cmd", "tap"}, {"path", "**/FirstGuidancePanel60/@closeBtn"}});
            send(Json{{"cmd", "wait"}, {"until", {{"gone", "**/FirstGuidancePanel60"}}}, {"timeout", 0.3}});
        }
        const Json gone =
            send(Json{{"cmd", "wait"}, {"until", {{"gone", "**/FirstGuidancePanel60"}}}, {"timeout", 3}});
        send(Json{{"cmd", "advance"}, {"seconds", 0.5}});
        return board.value("met", false) && gone.value("met", false);
    }

    const std::filesystem::path& root() const { return root_; }

private:
    static Json failure(const std::string& why) { return Json{{"ok", false}, {"error", why}}; }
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

    std::filesystem::path root_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int runs_ = 0;
    std::string buffer_;
};

}  // namespace e2e
