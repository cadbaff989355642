// Every button a player presses in the shipped screens grows while pressed: each node with a
// Button in a screen template also carries ClickEffect60. The developer test panel is left plain.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

void buttonsWithoutEffect(const nlohmann::json& node, const std::string& path,
                          std::vector<std::string>& out) {
    bool button = false, effect = false;
    for (const auto& c : node.value("components", nlohmann::json::array())) {
        const std::string type = c.value("type", "");
        button = button || type == "Button";
        effect = effect || type == "ClickEffect60";
    }
    const std::string here = path + "/" + node.value("name", "");
    if (button && !effect) out.push_back(here);
    for (const auto& child : node.value("children", nlohmann::json::array()))
        buttonsWithoutEffect(child, here, out);
}

TEST(PressFeedback, EveryButtonOfTheScreensGrowsWhilePressed) {
    std::vector<std::string> missing;
    int templates = 0;
    for (const auto& e :
         fs::directory_iterator(fs::path(ONEPATH_SOURCE_DIR) / "assets/Resources/UIPrefabs")) {
        if (e.path().extension() != ".json" || e.path().stem() == "TestPanel65") continue;
        std::ifstream in(e.path());
        const auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << e.path();
        buttonsWithoutEffect(j.contains("root") ? j["root"] : j, e.path().stem().string(), missing);
        ++templates;
    }
    EXPECT_GT(templates, 20);
    EXPECT_TRUE(missing.empty()) << "buttons without ClickEffect60: " << ::testing::PrintToString(missing);
}

}  // namespace
