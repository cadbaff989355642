#include "app/GameOptions.h"

#include <gtest/gtest.h>

#include "engine/automation/LaunchOptions.h"

using eng::LaunchOptions;
using eng::ParseResult;

namespace {

class GameCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchOptions::clearRegistrations();
        RegisterGameOptions();
    }
    void TearDown() override { LaunchOptions::clearRegistrations(); }

    static ParseResult parse(std::vector<const char*> args, LaunchOptions& o) {
        // The parser expects argv, so the program name takes the first place. The list is passed
        // by value, which leaves the caller's case untouched.
        args.insert(args.begin(), "onepath");
        return eng::parseLaunchOptions(static_cast<int>(args.size()), args.data(), o, "1.2.3");
    }
};

TEST_F(GameCommandLine, ReadsTheProxyAndTheAbOverridesInOrder) {
    LaunchOptions o;
    auto r = parse({"--headless", "--proxy", "empty", "--ab", "game_gold_switch=0", "--ab",
                    "lucky_gold_switch=0", "--ab", "game_gold_switch=1", "--ab", "empty_value="},
                   o);
    ASSERT_EQ(r.action, ParseResult::Action::Run) << r.output;
    EXPECT_TRUE(o.headless);
    const GameOptions g = GameOptions::From(o);
    EXPECT_EQ(g.proxy, "empty");
    // Repeated options are kept one by one in their order, the second game_gold_switch included;
    // only the lookup by key settles which one counts.
    ASSERT_EQ(g.ab.size(), 4u);
    EXPECT_EQ(g.ab[1], (std::pair<std::string, std::string>{"lucky_gold_switch", "0"}));
    EXPECT_EQ(g.abOverride("game_gold_switch"), "1");  // the last one wins
    // An override with nothing after the equals sign is still an override: it gives an empty
    // string, while a key that was not passed gives nullopt.
    EXPECT_EQ(g.abOverride("empty_value"), "");
    EXPECT_EQ(g.abOverride("other"), std::nullopt);

    LaunchOptions d;
    // With no arguments the defaults must come through both the parser and From.
    ASSERT_EQ(parse({}, d).action, ParseResult::Action::Run);
    const GameOptions dg = GameOptions::From(d);
    EXPECT_EQ(dg.proxy, "default");
    EXPECT_TRUE(dg.ab.empty());
    EXPECT_EQ(dg.mode, "game");
    EXPECT_EQ(dg.levels, "");

    LaunchOptions e;
    ASSERT_EQ(parse({"--mode", "edit", "--levels", "/lv"}, e).action, ParseResult::Action::Run);
    const GameOptions eg = GameOptions::From(e);
    EXPECT_EQ(eg.mode, "edit");
    EXPECT_EQ(eg.levels, "/lv");
}

TEST_F(GameCommandLine, HelpListsEveryOptionAndBadOnesExit) {
    struct Case {
        std::vector<const char*> args;
        int code;
        std::vector<const char*> contains;
    } cases[] = {
        {{"--help"},
         0,
         {"One Path", "--headless", "--automation", "--scene", "--proxy", "--ab", "KEY=VALUE", "--mode",
          "--levels", "--fullscreen", "~/.local/share/onepath", "Exit status"}},
        {{"--version"}, 0, {"onepath 1.2.3"}},
        {{"--ab", "novalue"}, 2, {"--ab", "KEY=VALUE", "novalue"}},
        {{"--ab", "=1"}, 2, {"--ab", "KEY=VALUE"}},
        {{"--proxy", "ios"}, 2, {"proxy", "ios"}},  // android is a proxy now
        {{"--mode", "play"}, 2, {"mode", "play"}},
        {{"--colour"}, 2, {"onepath: ", "Try 'onepath --help'"}},
    };
    for (auto& c : cases) {
        LaunchOptions o;
        auto r = parse(c.args, o);
        EXPECT_EQ(r.action, ParseResult::Action::Exit) << c.args[0];
        EXPECT_EQ(r.exitCode, c.code) << c.args[0];
        for (const char* s : c.contains)
            EXPECT_NE(r.output.find(s), std::string::npos) << c.args[0] << ": " << r.output;
    }
}

}  // namespace
