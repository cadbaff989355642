// The game's log file as a developer reads it after one level: every line carries its time and
// level, the first lines say which build ran where, and per-frame lines (a poll, a vibration every
// frame of a spin) are summed up instead of filling the file.

#include <fstream>
#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

TEST(LogFile, OneLevelReadsAsALogAndNotAsNoise) {
    GameClient g("log_one_level");
    const auto a = g.runOnBoard({
        advance(2.0),
        cells({0, 6, 7, 1}),
        waitPanel("SettlementPanel60", 15),
        advance(3.0),
        tap("**/SettlementPanel60/@doubleNoADBtn"),
        waitPref("LevelIndex", 2, 30),
        advance(3.0),
    });
    ASSERT_EQ(field(a[a.size() - 2], "met"), true) << a[a.size() - 2];

    std::ifstream in(g.root() / "data/logs/onepath.log");
    std::vector<std::string> bodies;
    for (std::string line; std::getline(in, line);) {
        // "2027-01-03T18:54:05.123Z [info] text"
        ASSERT_GT(line.size(), 26u) << line;
        EXPECT_TRUE(line[4] == '-' && line[10] == 'T' && line[19] == '.' && line[23] == 'Z' &&
                    line[25] == '[')
            << line;
        bodies.push_back(line.substr(25));
    }
    ASSERT_GT(bodies.size(), 20u);
    EXPECT_NE(bodies[0].find(" starting ("), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[0].find("data in "), std::string::npos) << bodies[0];
    EXPECT_EQ(bodies[1].rfind("[info] build: version ", 0), 0u) << bodies[1];
    EXPECT_NE(bodies[1].find(", commit "), std::string::npos) << bodies[1];
    EXPECT_NE(bodies[1].find(", platform Linux"), std::string::npos) << bodies[1];

    std::size_t run = 1, longest = 1, pairRun = 0, longestPair = 0;
    for (std::size_t i = 1; i < bodies.size(); ++i) {
        run = bodies[i] == bodies[i - 1] ? run + 1 : 1;
        longest = std::max(longest, run);
        pairRun = i >= 2 && bodies[i] == bodies[i - 2] && bodies[i] != bodies[i - 1] ? pairRun + 1 : 0;
        longestPair = std::max(longestPair, pairRun);
    }
    EXPECT_LE(longest, 3u);
    EXPECT_LE(longestPair, 4u);  // a pair of lines taking turns shows at most twice before its sum
    EXPECT_LT(bodies.size(), 400u);
}

}  // namespace
