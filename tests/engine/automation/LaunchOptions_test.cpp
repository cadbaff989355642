#include "engine/automation/LaunchOptions.h"

#include <gtest/gtest.h>

using eng::LaunchOptions;
using eng::ParseResult;

namespace {

ParseResult parse(std::vector<const char*> args, LaunchOptions& o) {
    args.insert(args.begin(), "onepath");
    return eng::parseLaunchOptions(static_cast<int>(args.size()), args.data(), o, "1.2.3");
}

TEST(LaunchOptions, ReadsTheDriverOptions) {
    LaunchOptions o;
    auto r = parse({"--headless", "--automation", "--data-dir", "/tmp/d", "--seed", "42", "--clock",
                    "1700000000000", "--proxy", "empty", "--ab", "game_gold_switch=0", "--ab",
                    "lucky_gold_switch=0", "--ab", "game_gold_switch=1", "--assets", "/a", "--window",
                    "540x960", "--mode", "edit", "--levels", "/lv"},
                   o);
    ASSERT_EQ(r.action, ParseResult::Action::Run) << r.output;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.automation);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.clockMs, 1700000000000);
    EXPECT_EQ(o.proxy, "empty");
    ASSERT_EQ(o.ab.size(), 3u);
    EXPECT_EQ(o.ab[1], (std::pair<std::string, std::string>{"lucky_gold_switch", "0"}));
    EXPECT_EQ(o.abOverride("game_gold_switch"), "1");  // the last one wins
    EXPECT_EQ(o.abOverride("other"), std::nullopt);
    EXPECT_EQ(o.assets, "/a");
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_EQ(o.mode, "edit");
    EXPECT_EQ(o.levels, "/lv");

    LaunchOptions d;
    ASSERT_EQ(parse({}, d).action, ParseResult::Action::Run);
    EXPECT_FALSE(d.headless);
    EXPECT_EQ(d.windowWidth, 450);
    EXPECT_EQ(d.windowHeight, 800);
    EXPECT_EQ(d.proxy, "default");
    EXPECT_FALSE(d.seed);
}

TEST(LaunchOptions, HelpVersionAndBadValuesExit) {
    struct Case {
        std::vector<const char*> args;
        int code;
        const char* contains;
    } cases[] = {
        {{"--version"}, 0, "onepath 1.2.3"},
        {{"--help"}, 0, "--automation"},
        {{"--window", "450"}, 2, "--window"},
        {{"--window", "10x10"}, 2, "--window"},
        {{"--seed", "abc"}, 2, "--seed"},
        {{"--clock", "-5"}, 2, "--clock"},
        {{"--ab", "novalue"}, 2, "KEY=VALUE"},
        {{"--proxy", "android"}, 2, "proxy"},
        {{"--mode", "play"}, 2, "mode"},
        {{"--bogus"}, 2, "bogus"},
    };
    for (auto& c : cases) {
        LaunchOptions o;
        auto r = parse(c.args, o);
        EXPECT_EQ(r.action, ParseResult::Action::Exit) << c.args[0];
        EXPECT_EQ(r.exitCode, c.code) << c.args[0];
        EXPECT_NE(r.output.find(c.contains), std::string::npos) << c.args[0] << ": " << r.output;
    }
}

}  // namespace
