// What a program plugs into the driver: its own commands (a drag through cells), the state
// answer and its own conditions of `wait`, run in-process on a headless app.
#include <gtest/gtest.h>

#include "engine/automation/Automation.h"
#include "engine/input/UiFixture.h"
#include "engine/ui/App.h"

using namespace eng;
using automation::Json;

namespace {

TEST(GameHooks, RegisteredCommandsDragThroughNodesAndPredicatesFeedWait) {
    Automation::clearRegistrations();
    App app({.headless = true, .width = 750, .height = 1334});
    EventSystem::current().reset();
    EventSystem::current().setScene(nullptr);
    Node* root = app.engine().scene().createRoot("UIRoot");
    root->AddComponent<Canvas>();
    Node* board = uitest::UiFixture::place(root, "Board", 100, 100, 300, 200);
    std::vector<std::string> log;
    // Cells 0..5 in two rows of three, 100 units each.
    std::vector<Node*> cells;
    for (int i = 0; i < 6; ++i) {
        const int row = i / 3, column = i % 3;
        Node* c =
            uitest::UiFixture::box(board, "Cell" + std::to_string(i), column * 100.f, row * 100.f, 100, 100);
        uitest::record(c, log);
        cells.push_back(c);
    }

    // Registered before the driver exists, as the game does at start-up.
    Automation::addCommand("cells", [&](const Json& r, Json& a) {
        std::vector<Node*> path;
        for (auto& id : r.at("ids")) path.push_back(cells.at(id.get<std::size_t>()));
        a["hit"] = Automation::current()->dragThrough(path);
    });
    Automation::setStateProvider([&] { return Json{{"levelIndex", 3}}; });
    Automation::addPredicate("open", [](const Json& v) {
        if (!v.is_string()) throw automation::CommandError("until.open must be a name");
        return v == "Board";
    });
    Automation driver(app);

    Json a = driver.driver().handleLine(R"({"cmd":"cells","ids":[0,1,4,3]})");
    ASSERT_EQ(a["ok"], true) << a;
    EXPECT_EQ(
        a["hit"],
        Json::parse(
            R"(["UIRoot/Board/Cell0","UIRoot/Board/Cell1","UIRoot/Board/Cell4","UIRoot/Board/Cell3"])"));
    std::vector<std::string> enters;
    for (auto& l : log)
        if (l.rfind("enter:", 0) == 0) enters.push_back(l);
    EXPECT_EQ(enters, (std::vector<std::string>{"enter:Cell0", "enter:Cell1", "enter:Cell4", "enter:Cell3"}));

    a = driver.driver().handleLine(R"({"cmd":"state"})");
    EXPECT_EQ(a["levelIndex"], 3);
    a = driver.driver().handleLine(R"({"cmd":"wait","until":{"open":"Board"},"timeout":1})");
    EXPECT_EQ(a["met"], true);
    EXPECT_EQ(a["frames"], 0);
    a = driver.driver().handleLine(R"({"cmd":"wait","until":{"open":"Menu"},"timeout":0.1})");
    EXPECT_EQ(a["met"], false);
    EXPECT_EQ(a["frames"], 6);
    a = driver.driver().handleLine(R"({"cmd":"wait","until":{"open":3}})");
    EXPECT_EQ(a["error"], "until.open must be a name");
    // The engine's own conditions come first; an unknown one lists the registered ones after them.
    a = driver.driver().handleLine(R"({"cmd":"wait","until":{"open":"Menu","gone":"**/Nowhere"}})");
    EXPECT_EQ(a["met"], true);
    a = driver.driver().handleLine(R"({"cmd":"wait","until":{"shut":"Board"}})");
    EXPECT_EQ(a["error"], "until needs one of: node, gone, pref, open");

    // Registered after the driver started, and replacing the first.
    Automation::addPredicate("open", [](const Json&) { return false; });
    a = driver.driver().handleLine(R"({"cmd":"wait","until":{"open":"Board"},"timeout":0})");
    EXPECT_EQ(a["met"], false);
    Automation::clearRegistrations();
}

}  // namespace
