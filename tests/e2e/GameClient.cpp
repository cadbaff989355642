#include "e2e/GameClient.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

// The process id and the name together keep clients apart, so two clients in one program need
// different names. Anything left in the folder is wiped first.
GameClient::GameClient(const std::string& name, const std::map<int, std::string>& levels)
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
    // Map is left out of the links and made as a real folder, because writing levels through a
    // link would change the shipped files.
    for (const auto& e : fs::directory_iterator(shipped / "StreamingAssets"))
        if (e.path().filename() != "Map")
            fs::create_directory_symlink(e.path(), assets_ / "StreamingAssets" / e.path().filename());
    for (const auto& [file, text] : levels)
        std::ofstream(assets_ / "StreamingAssets/Map" / ("level" + std::to_string(file) + ".json")) << text;
}

// The game is stopped before its folder goes. Removing the tree deletes the links themselves and
// does not follow them into the shipped assets.
GameClient::~GameClient() {
    if (pid_ > 0) kill9();
    fs::remove_all(root_);
}

bool GameClient::start() {
    if (pid_ > 0) return false;
    int toGame[2], fromGame[2];
    if (::pipe(toGame) != 0) return false;
    if (::pipe(fromGame) != 0) {
        closeBoth(toGame);
        return false;
    }
    // The game under test: this build's, or the one ONEPATH_GAME names (the sanitized build's game,
    // driven by these same suites).
    const char* game = std::getenv("ONEPATH_GAME");
    std::string exe =
        game && *game ? std::string(game) : (fs::path(ONEPATH_BINARY_DIR) / "src/app/onepath").string();
    if (!program.empty()) exe = program.string();
    err_ = root_ / ("err" + std::to_string(++runs_) + ".txt");
    const std::string err = err_.string();
    std::vector<std::string> words{exe, "--headless", "--automation",           "--seed",
                                   "1", "--data-dir", (root_ / "data").string()};
    if (!assets_.empty()) words.insert(words.end(), {"--assets", assets_.string()});
    // English unless a test asks otherwise: the machine's locale must not change what the
    // suites read.
    if (!lang.empty()) words.insert(words.end(), {"--lang", lang});
    words.insert(words.end(), args.begin(), args.end());
    // Links open through xdg-open: a recording one comes first on PATH, so no run opens a
    // browser and tests read what was opened.
    const fs::path bin = root_ / "bin";
    if (!fs::exists(bin / "xdg-open")) {
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << openedFile().string() << "\"\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all, fs::perm_options::add);
    }
    const char* path = std::getenv("PATH");
    std::vector<std::string> env{"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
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
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(126);
        ::closefrom(3);
        ::execve(exe.c_str(), argv.data(), envp.data());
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

std::vector<std::string> GameClient::opened() const {
    std::vector<std::string> lines;
    std::ifstream in(openedFile());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

Json GameClient::send(const Json& command) {
    Json a = sendOne(command);
    // Only a successful wait for exactly this path sets off the walk. The walk itself uses
    // sendOne, so its own waits cannot set it off again.
    if (walkFirstVisit && command.value("cmd", "") == "wait" && a.value("met", false) &&
        command["until"].value("gone", "") == "**/FirstGuidancePanel60")
        passFirstVisit();
    return a;
}

void GameClient::passFirstVisit() {
    const Json mask = sendOne(Json{{"cmd", "find"}, {"path", "**/TitlePanel60/FirstGuidance"}});
    const Json nodes = mask.value("nodes", Json::array());
    // Without a visible mask there is no visit to walk, and nothing is tapped.
    if (nodes.empty() || !nodes[0].value("visible", false)) return;
    sendOne(Json{{"cmd", "tap"}, {"path", "**/TitlePanel60/@moneyBtn"}});
    sendOne(Json{{"cmd", "wait"}, {"until", {{"panel", "DiamondPanel60"}}}, {"timeout", 5}});
    sendOne(Json{{"cmd", "advance"}, {"seconds", 1.0}});
    for (int i = 0; i < 4; ++i) {
        const std::string step = "**/DiamondPanel60/Content/Guide/Step" + std::to_string(i) + "/Next";
        sendOne(Json{{"cmd", "tap"}, {"path", step}});
        sendOne(Json{{"cmd", "advance"}, {"seconds", 0.3}});
    }
    sendOne(Json{{"cmd", "wait"}, {"until", {{"gone", "**/DiamondPanel60"}}}, {"timeout", 5}});
}

Json GameClient::sendOne(const Json& command) {
    const std::string line = command.dump() + "\n";
    // A partly written line counts as a failure too, since the game could not read it as a
    // command.
    if (in_ < 0 || ::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return lost("the game is not running");
    std::size_t nl;
    // An answer may arrive in several pieces. Whatever follows the line break stays in the buffer
    // for the next call.
    while ((nl = buffer_.find('\n')) == std::string::npos) {
        pollfd p{out_, POLLIN, 0};
        // The 60 seconds apply to each wait for more bytes, not to the answer as a whole.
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
    // A line that is not JSON becomes an error answer, but the run is not marked lost and can go
    // on.
    return j.is_discarded() ? Json{{"ok", false}, {"error", "not JSON: " + answer}} : j;
}

std::vector<Json> GameClient::send(const std::vector<Json>& commands) {
    std::vector<Json> answers;
    answers.reserve(commands.size());
    for (const auto& c : commands) answers.push_back(send(c));
    return answers;
}

bool GameClient::kill9() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    release();
    // A game that had already ended by itself is still collected here, but its status shows no
    // SIGKILL and the result is false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int GameClient::quit() {
    if (pid_ <= 0) return -1;
    ::close(in_);
    // Marked closed so that release does not close the same number again.
    in_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    release();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool GameClient::toBoard() {
    const std::vector<Json> a = send(boardCommands());
    return a.front().value("met", false) && a[a.size() - 2].value("met", false);
}

std::vector<Json> GameClient::runFromStart(const std::vector<Json>& commands, std::size_t answered) {
    std::vector<Json> answers;
    if (start()) {
        for (const auto& c : commands) {
            Json a = send(c);
            if (lost_) break;
            answers.push_back(std::move(a));
        }
    }
    int code = -1;
    // quit waits without a time limit, so a game that has stopped answering has to be killed.
    if (hung_)
        kill9();
    else
        code = quit();
    EXPECT_EQ(code, 0) << "onepath failed; see " << err_;
    // With 5 commands and 3 expected answers, 3 must have come. The resize below then adds 2 null
    // ones, so callers can index by command.
    EXPECT_EQ(answers.size(), std::min(answered, commands.size()));
    answers.resize(commands.size());
    return answers;
}

std::vector<Json> GameClient::runOnBoard(const std::vector<Json>& commands) {
    std::vector<Json> script = boardCommands();
    // Both are taken before the test's commands are added. The 15 board commands put the last gift
    // wait at index 13 and the first test command at 15.
    const std::size_t gone = script.size() - 2, prefix = script.size();
    script.insert(script.end(), commands.begin(), commands.end());
    std::vector<Json> answers = runFromStart(script);
    EXPECT_EQ(answers[0]["met"], true) << "the board never appeared";
    EXPECT_EQ(answers[gone]["met"], true) << "the first-run gift screen never went away";
    answers.erase(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(prefix));
    return answers;
}

std::vector<Json> GameClient::claimFirstRunGift() {
    std::vector<Json> c;
    // Six taps with waits of up to 0.3 seconds cover about 1.8 seconds of opening animation before
    // the longer final wait.
    for (int i = 0; i < 6; ++i) {
        c.push_back(tap("**/FirstGuidancePanel60/@closeBtn"));
        c.push_back(waitGone("**/FirstGuidancePanel60", 0.3));
    }
    c.push_back(waitGone("**/FirstGuidancePanel60", 3));
    return c;
}

// toBoard and runOnBoard find the answers by position: the board wait must stay first and the last
// gift wait second to last.
std::vector<Json> GameClient::boardCommands() {
    std::vector<Json> c{waitNode("**/BlockParent/*", 30)};
    for (Json& g : claimFirstRunGift()) c.push_back(std::move(g));
    c.push_back(advance(0.5));
    return c;
}

Json GameClient::lost(const std::string& why) {
    lost_ = true;
    return Json{{"ok", false}, {"error", why}};
}

void GameClient::closeBoth(int fds[2]) {
    ::close(fds[0]);
    ::close(fds[1]);
}

// Neither signals nor waits for the child, so callers collect it first. Clearing pid_ is what lets
// start run again.
void GameClient::release() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    in_ = out_ = -1;
    pid_ = -1;
}

std::vector<int> solution(int level) {
    const auto file = fs::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map" /
                      ("level" + std::to_string(level) + ".json");
    const Json j = Json::parse(std::ifstream(file), nullptr, false);
    std::vector<int> path;
    if (j.is_discarded()) return path;
    const auto& blocks = j["blockIndex"];
    // The cells are stored backwards: blockIndex 3, 2, 1 with destIndex 4 gives the path 1, 2, 3,
    // 4.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) path.push_back(it->get<int>());
    path.push_back(j["destIndex"].get<int>());
    return path;
}

}  // namespace e2e
