// The complete session of docs/automation.md, run line for line as the document shows it: a new
// player's first level from the loading screen to the level reward.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// The JSON lines of the document's "A complete session" example.
std::vector<Json> exampleLines() {
    std::ifstream in(fs::path(ONEPATH_SOURCE_DIR) / "docs/automation.md");
    std::vector<Json> out;
    bool inSection = false, inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## A complete session";
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            if (inBlock) break;
            inBlock = true;
            continue;
        }
        if (inBlock && line.rfind("{", 0) == 0) out.push_back(Json::parse(line));
    }
    return out;
}

TEST(DocExample, TheCompleteSessionReachesTheLevelReward) {
    const std::vector<Json> lines = exampleLines();
    ASSERT_GT(lines.size(), 10u) << "the example was not found in docs/automation.md";
    GameClient g("doc_example");
    g.walkFirstVisit = false;  // the example walks it itself
    g.args = {"--clock", "1700000000000"};
    const std::vector<Json> a = g.runFromStart(lines);
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(lines[i].dump());
        EXPECT_EQ(a[i]["ok"], true) << a[i];
        if (a[i].contains("met")) {
            EXPECT_EQ(a[i]["met"], true) << a[i];
        }
    }
    const Json& drawn = a[a.size() - 3];
    ASSERT_TRUE(drawn["hit"].is_array()) << drawn;
    EXPECT_EQ(drawn["hit"].size(), 4u) << drawn;
    bool shownSuccess = false;
    for (const Json& c : a.back()["calls"])
        shownSuccess = shownSuccess || c.dump().find("show_success") != std::string::npos;
    EXPECT_TRUE(shownSuccess) << a.back();
}

}  // namespace
