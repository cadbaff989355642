#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh log file, closed again when the test ends.
struct LogFile {
    fs::path path;
    explicit LogFile(const std::string& name) : path(fs::temp_directory_path() / ("onepath_log_" + name)) {
        fs::remove(path);
        // EXPECT and not ASSERT: the ASSERT macros return from the enclosing function, which does
        // not compile in a constructor.
        EXPECT_TRUE(eng::Log::openFile(path));
    }
    ~LogFile() {
        // Close before removing. On POSIX a file deleted while open keeps taking writes, but no
        // path leads to them any more.
        eng::Log::closeFile();
        fs::remove(path);
    }
    bool has(const std::string& text) const { return slurp(path).find(text) != std::string::npos; }
};

// The file's lines without their time, after checking each starts with one
// ("2027-01-03T18:54:05.123Z ").
std::vector<std::string> bodies(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        EXPECT_GT(line.size(), 25u) << line;
        if (line.size() <= 25) continue;
        const std::string time = line.substr(0, 24);
        EXPECT_TRUE(time[4] == '-' && time[10] == 'T' && time[19] == '.' && time[23] == 'Z') << line;
        out.push_back(line.substr(25));
    }
    return out;
}

TEST(Log, RingKeepsExactTextsLevelsAndNumbers) {
    // The number the next line will get. The three lines below take from, from + 1 and from + 2,
    // which leaves next() at from + 3.
    const auto from = eng::Log::next();
    eng::Log::info("SDK>>>>广告加载成功");
    eng::Log::warning("plain english");
    eng::Log::errorf("error : {}", "file:///x/Map/level0.json");
    const auto lines = eng::Log::since(from);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "SDK>>>>广告加载成功");
    EXPECT_EQ(lines[0].level, eng::LogLevel::Info);
    EXPECT_EQ(lines[1].level, eng::LogLevel::Warning);
    EXPECT_EQ(lines[2].text, "error : file:///x/Map/level0.json");
    EXPECT_EQ(lines[2].n, from + 2);
    EXPECT_EQ(eng::Log::next(), from + 3);
}

TEST(Log, RingDropsOldestBeyondCapacity) {
    eng::Log::setRingCapacity(3);
    const auto from = eng::Log::next();
    for (int i = 0; i < 5; ++i) eng::Log::debugf("line {}", i);
    const auto lines = eng::Log::since(from);
    // The capacity is global, so it is put back before the assertions: a failing ASSERT returns at
    // once and would leave later tests with a ring of 3.
    eng::Log::setRingCapacity(8000);
    ASSERT_EQ(lines.size(), 3u);
    // Five lines went into three places: 0 and 1 are dropped, 2, 3 and 4 remain, oldest first.
    EXPECT_EQ(lines.front().text, "line 2");
}

TEST(Log, FileSinkAppendsAndUnopenableFileIsReported) {
    const auto dir = std::filesystem::temp_directory_path() / "onepath_log_test";
    std::filesystem::remove_all(dir);
    // The whole tree was just removed, so openFile has to create both missing parent folders.
    ASSERT_TRUE(eng::Log::openFile(dir / "sub" / "game.log"));
    eng::Log::info("written to file");
    eng::Log::closeFile();
    std::ifstream in(dir / "sub" / "game.log");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("[info] written to file"), std::string::npos);

    const auto from = eng::Log::next();
    // Linux allows no new folders under /proc, even for root, so this open fails whatever rights
    // the test runs with.
    EXPECT_FALSE(eng::Log::openFile("/proc/definitely/not/here.log"));
    const auto lines = eng::Log::since(from);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, eng::LogLevel::Error);
    std::filesystem::remove_all(dir);
}

TEST(Log, ConcurrentWritersGetDistinctNumbers) {
    const auto from = eng::Log::next();
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) eng::Log::debug("x");
        });
    for (auto& th : threads) th.join();
    const auto lines = eng::Log::since(from);
    // 4 threads times 100 lines. This needs a ring capacity of at least 400, another reason why
    // the capacity test restores its value.
    ASSERT_EQ(lines.size(), 400u);
    // A step of exactly 1 rules out both duplicate and skipped numbers, and shows that since()
    // returns lines in number order.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].n, lines[i - 1].n + 1);
}

TEST(LogBuffering, WarningsAndErrorsReachTheFileAtOnceWithTheLinesBeforeThem) {
    struct Case {
        eng::LogLevel level;
        const char* tag;
    } cases[] = {{eng::LogLevel::Warning, "[warning] "}, {eng::LogLevel::Error, "[error] "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Scoped to one pass of the loop, so each level starts with an empty file and cannot match
        // text from the previous case.
        LogFile f("at_once.log");
        eng::Log::info("waiting quietly");
        eng::Log::write(c.level, "something broke");
        // No flush: the file must already hold both, in order.
        const std::string text = slurp(f.path);
        const auto quiet = text.find("[info] waiting quietly\n");
        const auto loud = text.find(std::string(c.tag) + "something broke\n");
        ASSERT_NE(quiet, std::string::npos) << text;
        ASSERT_NE(loud, std::string::npos) << text;
        EXPECT_LT(quiet, loud);
    }
}

TEST(LogBuffering, InfoLinesArriveOnFlushAndWithoutOne) {
    LogFile f("flush.log");
    eng::Log::info("flushed by hand");
    eng::Log::flush();
    EXPECT_TRUE(f.has("[info] flushed by hand\n"));

    // Nobody flushes: the log's own timer must write it (100 ms; a generous wait here).
    eng::Log::info("flushed by the timer");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!f.has("flushed by the timer") && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(f.has("[info] flushed by the timer\n"));
}

TEST(LogBuffering, NoLineIsLostAtCloseOrAtExit) {
    const fs::path closed = fs::temp_directory_path() / "onepath_log_close.log";
    fs::remove(closed);
    ASSERT_TRUE(eng::Log::openFile(closed));
    for (int i = 0; i < 2000; ++i) eng::Log::debugf("line {}", i);
    eng::Log::closeFile();
    int n = 0;
    for (const std::string& line : bodies(closed)) ASSERT_EQ(line, fmt::format("[debug] line {}", n++));
    EXPECT_EQ(n, 2000);
    fs::remove(closed);

    // A process that logs and exits without closing the file.
    const fs::path exited =
        fs::temp_directory_path() / ("onepath_log_exit_" + std::to_string(getpid()) + ".log");
    fs::remove(exited);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        eng::Log::setStderrEnabled(false);
        eng::Log::setFlushInterval(std::chrono::hours(1));  // only the exit can flush it
        eng::Log::openFile(exited);
        eng::Log::info("the last words");
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(bodies(exited), std::vector<std::string>{"[info] the last words"});
    fs::remove(exited);
}

TEST(LogFile, RepeatedLinesAndPairsAreWrittenOnceAndSummedUp) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        Lines in;
        Lines out;
    } cases[] = {
        {"single", {"a", "b"}, {"[info] a", "[info] b"}},
        {"twice", {"a", "a", "b"}, {"[info] a", "[info] a", "[info] b"}},
        {"a run", {"a", "a", "a", "a", "b"}, {"[info] a", "[info] a (repeated 3 times)", "[info] b"}},
        {"a pair in turn",
         {"v", "w", "v", "w", "v", "w", "x"},
         {"[info] v", "[info] w", "[info] (the 2 lines above repeated 2 times)", "[info] x"}},
        {"a pair once more",
         {"v", "w", "v", "w", "x"},
         {"[info] v", "[info] w", "[info] v", "[info] w", "[info] x"}},
        {"an unfinished turn",
         {"v", "w", "v", "w", "v", "w", "v", "x"},
         {"[info] v", "[info] w", "[info] (the 2 lines above repeated 2 times)", "[info] v", "[info] x"}},
        {"a turn that breaks at once",
         {"v", "w", "v", "x"},
         {"[info] v", "[info] w", "[info] v", "[info] x"}},
        {"a run at the end", {"a", "a", "a"}, {"[info] a", "[info] a (repeated 2 times)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFile f("collapse.log");
        eng::Log::info("start");
        for (const std::string& line : c.in) eng::Log::info(line);
        eng::Log::closeFile();
        Lines want{"[info] start"};
        want.insert(want.end(), c.out.begin(), c.out.end());
        EXPECT_EQ(bodies(f.path), want);
    }
    // The ring keeps every line as it came, for the driver and the tests.
    const auto from = eng::Log::next();
    for (int i = 0; i < 5; ++i) eng::Log::info("again");
    EXPECT_EQ(eng::Log::since(from).size(), 5u);
}

TEST(LogFile, LevelFilterAndRotationKeepABoundedSetOfFiles) {
    const fs::path dir = fs::temp_directory_path() / ("onepath_log_rotate_" + std::to_string(getpid()));
    fs::remove_all(dir);
    eng::Log::setFileLimit(4096, 2);
    eng::Log::setFileLevel(eng::LogLevel::Info);
    ASSERT_TRUE(eng::Log::openFile(dir / "game.log"));
    eng::Log::debug("left out of the file");
    for (int i = 0; i < 400; ++i) eng::Log::infof("line {} of a long session", i);
    eng::Log::closeFile();
    eng::Log::setFileLevel(eng::LogLevel::Debug);
    eng::Log::setFileLimit(std::uintmax_t{4} << 20, 3);

    EXPECT_TRUE(fs::exists(dir / "game.log.1"));
    EXPECT_TRUE(fs::exists(dir / "game.log.2"));
    EXPECT_FALSE(fs::exists(dir / "game.log.3"));
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        ++files;
        EXPECT_LT(fs::file_size(e.path()), 4096u + 200u) << e.path();
        EXPECT_EQ(slurp(e.path()).find("left out"), std::string::npos);
    }
    EXPECT_EQ(files, 3u);
    // The newest lines are in the file being written, the ones before them in ".1".
    EXPECT_TRUE(bodies(dir / "game.log").back() == "[info] line 399 of a long session");
    fs::remove_all(dir);
}

TEST(LogLevelNames, ParseEveryNameInAnyCase) {
    EXPECT_EQ(eng::parseLogLevel("debug"), eng::LogLevel::Debug);
    EXPECT_EQ(eng::parseLogLevel("Info"), eng::LogLevel::Info);
    EXPECT_EQ(eng::parseLogLevel("WARNING"), eng::LogLevel::Warning);
    EXPECT_EQ(eng::parseLogLevel("error"), eng::LogLevel::Error);
    EXPECT_FALSE(eng::parseLogLevel("loud").has_value());
    EXPECT_EQ(eng::isoTimeMs(std::chrono::system_clock::time_point(std::chrono::milliseconds(1799002801907))),
              "2027-01-03T19:00:01.907Z");
}

}  // namespace
