#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

TEST(Log, RingKeepsExactTextsLevelsAndNumbers) {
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
    eng::Log::setRingCapacity(20000);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front().text, "line 2");
}

TEST(Log, FileSinkAppendsAndUnopenableFileIsReported) {
    const auto dir = std::filesystem::temp_directory_path() / "onepath_log_test";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(eng::Log::openFile(dir / "sub" / "game.log"));
    eng::Log::info("written to file");
    eng::Log::closeFile();
    std::ifstream in(dir / "sub" / "game.log");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("[info] written to file"), std::string::npos);

    const auto from = eng::Log::next();
    EXPECT_FALSE(eng::Log::openFile("/proc/definitely/not/here.log"));
    const auto lines = eng::Log::since(from);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, eng::LogLevel::Error);
    std::filesystem::remove_all(dir);
}

TEST(Log, ConcurrentWritersGetDistinctNumbers) {
    const auto from = eng::Log::next();
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] { for (int i = 0; i < 100; ++i) eng::Log::debug("x"); });
    for (auto& th : threads) th.join();
    const auto lines = eng::Log::since(from);
    ASSERT_EQ(lines.size(), 400u);
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].n, lines[i - 1].n + 1);
}

}  // namespace
