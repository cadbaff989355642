#include "engine/automation/LaunchOptions.h"

#include <gtest/gtest.h>

using eng::ExtraOption;
using eng::LaunchOptions;
using eng::ParseResult;

namespace {

// Puts a program path in front, as argv[0] would be, so that the tests list only real arguments.
// Its last part, "prog", is the name the version text falls back to.
ParseResult parse(std::vector<const char*> args, LaunchOptions& o) {
    args.insert(args.begin(), "/usr/bin/prog");
    return eng::parseLaunchOptions(static_cast<int>(args.size()), args.data(), o, "1.2.3");
}

// A program's own options, as a program registers them before parsing.
class ProgramOptions : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchOptions::clearRegistrations();
        LaunchOptions::addOption(ExtraOption::flag("fast", "Go fast"));
        LaunchOptions::addOption(ExtraOption::value("colour", "Colour of things", "red", {"red", "blue"}));
        LaunchOptions::addOption(
            ExtraOption::list("tag", "A tag NAME:N (repeatable)", [](const std::string& v) {
                // The checker returns an empty string to accept a value, and otherwise the message
                // that is shown after the option's name.
                return v.find(':') == std::string::npos ? "expected NAME:N, got '" + v + "'" : std::string();
            }));
    }
    void TearDown() override { LaunchOptions::clearRegistrations(); }
};

TEST(LaunchOptions, ReadsTheEngineOptions) {
    LaunchOptions o;
    auto r = parse(
        {"--headless", "--automation", "--data-dir", "/tmp/d", "--seed", "42", "--clock", "1700000000000",
         "--assets", "/a", "--window", "540x960", "--scene", "Scenes/Demo", "--fullscreen"},
        o);
    ASSERT_EQ(r.action, ParseResult::Action::Run) << r.output;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.automation);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.clockMs, 1700000000000);
    EXPECT_EQ(o.assets, "/a");
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_TRUE(o.windowGiven);
    EXPECT_EQ(o.scene, "Scenes/Demo");
    EXPECT_TRUE(o.fullscreen);

    LaunchOptions d;
    ASSERT_EQ(parse({}, d).action, ParseResult::Action::Run);
    EXPECT_FALSE(d.headless);
    EXPECT_EQ(d.windowWidth, 450);
    EXPECT_EQ(d.windowHeight, 800);
    EXPECT_FALSE(d.windowGiven);
    EXPECT_FALSE(d.fullscreen);
    EXPECT_FALSE(d.seed);
    EXPECT_TRUE(d.extra.empty());
}

TEST(LaunchOptions, HelpVersionAndBadValuesExit) {
    // The text only has to occur somewhere in the output. "450" lacks a height, and "10x10" is
    // refused although it is well formed, so the size itself is checked as well.
    struct Case {
        std::vector<const char*> args;
        int code;
        const char* contains;
    } cases[] = {
        {{"--version"}, 0, "prog 1.2.3"},  // named after the executable when the program gave no name
        {{"--help"}, 0, "--automation"},        {{"--window", "450"}, 2, "--window"},
        {{"--window", "10x10"}, 2, "--window"}, {{"--seed", "abc"}, 2, "--seed"},
        {{"--clock", "-5"}, 2, "--clock"},      {{"--bogus"}, 2, "bogus"},
    };
    for (auto& c : cases) {
        LaunchOptions o;
        auto r = parse(c.args, o);
        EXPECT_EQ(r.action, ParseResult::Action::Exit) << c.args[0];
        EXPECT_EQ(r.exitCode, c.code) << c.args[0];
        EXPECT_NE(r.output.find(c.contains), std::string::npos) << c.args[0] << ": " << r.output;
    }
}

TEST_F(ProgramOptions, RegisteredOptionsAreReadByName) {
    LaunchOptions o;
    auto r = parse(
        {"--fast", "--colour", "blue", "--tag", "b:2", "--seed", "3", "--tag", "a:1", "--tag", "b:3"}, o);
    ASSERT_EQ(r.action, ParseResult::Action::Run) << r.output;
    EXPECT_TRUE(o.flag("fast"));
    EXPECT_EQ(o.value("colour"), "blue");
    EXPECT_EQ(o.values("tag"), (std::vector<std::string>{"b:2", "a:1", "b:3"}));  // in the order given
    // Asking a repeated option for a single value gives the last one.
    EXPECT_EQ(o.value("tag"), "b:3");
    EXPECT_EQ(o.seed, 3u);  // the engine's own still parse between them

    LaunchOptions d;
    ASSERT_EQ(parse({}, d).action, ParseResult::Action::Run);
    EXPECT_FALSE(d.flag("fast"));
    EXPECT_EQ(d.value("colour"), "red");  // the fallback
    EXPECT_TRUE(d.values("tag").empty());
    // A name nobody registered reads as empty text and is not an error.
    EXPECT_EQ(d.value("unregistered"), "");
}

TEST_F(ProgramOptions, HelpListsThemAndBadValuesExitNamingTheOption) {
    // From here on the given name replaces the one taken from the executable path, as the "tool
    // 1.2.3" case shows.
    LaunchOptions::setProgram("tool", "Tool: does things.");
    struct Case {
        std::vector<const char*> args;
        int code;
        std::vector<const char*> contains;
    } cases[] = {
        {{"--help"},
         0,
         {"Tool: does things.", "tool", "--headless", "--fast", "--colour", "Colour of things", "--tag"}},
        {{"--version"}, 0, {"tool 1.2.3"}},
        {{"--colour", "green"}, 2, {"--colour", "green"}},
        {{"--tag", "a:1", "--tag", "nocolon"}, 2, {"--tag: expected NAME:N, got 'nocolon'"}},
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

TEST_F(ProgramOptions, AMistakeIsNamedByTheProgramWithAPointerToHelp) {
    LaunchOptions::setProgram("tool", "Tool: does things.");
    LaunchOptions::setHelpFooter("FILES\n  ~/.tool: what it keeps");
    struct Case {
        std::vector<const char*> args;
        const char* what;
    } cases[] = {
        {{"--bogus"}, "tool: The following argument was not expected: --bogus"},  // the parser's own
        {{"--seed", "x"}, "tool: --seed: expected a whole number, got 'x'"},      // an engine check
        {{"--tag", "nocolon"}, "tool: --tag: expected NAME:N, got 'nocolon'"},    // a program's check
    };
    for (auto& c : cases) {
        LaunchOptions o;
        auto r = parse(c.args, o);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_EQ(r.output, std::string(c.what) + "\nTry 'tool --help'") << c.args[0];
    }
    LaunchOptions o;
    EXPECT_NE(parse({"--help"}, o).output.find("FILES\n  ~/.tool: what it keeps"), std::string::npos);
}

}  // namespace
