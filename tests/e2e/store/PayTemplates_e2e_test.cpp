// A missing or damaged core template stops the game at a screen naming the file, instead of a
// game that plays on and pays nothing at its level ends; the run then ends as failed.

#include <fstream>
#include <optional>
#include <sstream>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// A copy of the shipped assets whose template `name` is replaced by `text`, or left out when
// `text` is null.
fs::path assetsWith(const fs::path& root, const std::string& name, const std::optional<std::string>& text) {
    const fs::path shipped = fs::path(ONEPATH_SOURCE_DIR) / "assets";
    fs::path copy = root / "assets";
    fs::create_directories(copy / "Resources");
    fs::create_directory_symlink(shipped / "StreamingAssets", copy / "StreamingAssets");
    for (const auto& e : fs::directory_iterator(shipped / "Resources"))
        if (e.path().filename() != "UIPrefabs" && e.path().filename() != "Scenes")
            fs::create_directory_symlink(e.path(), copy / "Resources" / e.path().filename());
    fs::copy(shipped / "Resources/UIPrefabs", copy / "Resources/UIPrefabs");
    fs::copy(shipped / "Resources/Scenes", copy / "Resources/Scenes");
    if (text)
        std::ofstream(copy / "Resources" / (name + ".json"), std::ios::trunc) << *text;
    else
        fs::remove(copy / "Resources" / (name + ".json"));
    return copy;
}

std::string shipped(const std::string& name) {
    std::ifstream in(fs::path(ONEPATH_SOURCE_DIR) / "assets/Resources" / (name + ".json"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PayTemplatesE2E, ABrokenCoreTemplateShowsTheErrorScreenNamingIt) {
    const std::string settlement = shipped("UIPrefabs/SettlementPanel60");
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> text;  // null: the file is gone
        const char* detail;               // what the screen says about it
    };
    const std::vector<Case> cases{
        {"a truncated settlement", "UIPrefabs/SettlementPanel60", settlement.substr(0, settlement.size() / 2),
         "damaged"},
        {"a settlement missing a bound node", "UIPrefabs/SettlementPanel60",
         [&] {
             std::string t = settlement;
             const auto at = t.find("\"Content/Mode1/DoublePar/Double\"");
             return at == std::string::npos ? t : t.replace(at, 32, "\"Content/Mode1/DoublePar/Gone\"");
         }(),
         "damaged"},
        {"an empty title bar", "UIPrefabs/TitlePanel60", "", "damaged"},
        {"a start scene that is no object", "Scenes/Start", "[]", "damaged"},
        {"a missing settlement", "UIPrefabs/SettlementPanel60", std::nullopt, "missing"},
        {"a missing start scene", "Scenes/Start", std::nullopt, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameClient g("pay_templates");
        g.setAssets(assetsWith(g.root(), c.file, c.text));
        ASSERT_TRUE(g.start());
        const Json shown = g.send(waitNode("StartupError/Detail", 5));
        EXPECT_EQ(field(shown, "met"), true) << shown.dump();
        const Json detail = firstNode(g.send(find("StartupError/Detail")));
        const std::string text = detail.value("text", "");
        EXPECT_NE(text.find("Resources/" + c.file + ".json"), std::string::npos) << detail;
        EXPECT_NE(text.find(std::string("A game file is ") + c.detail), std::string::npos) << detail;
        EXPECT_TRUE(logHas(g.send(cmd("log")), "core file Resources/" + c.file + ".json is " + c.detail));
        EXPECT_FALSE(panelOpen(g.send(cmd("state")), "GamePanel60"));
        if (std::string_view(c.name) == "a truncated settlement")
            g.send(cmd("screenshot", {{"file", g.screenshot("pay-broken-template.png")}}));
        EXPECT_EQ(g.quit(), 1) << "the game did not start";
    }
}

}  // namespace
