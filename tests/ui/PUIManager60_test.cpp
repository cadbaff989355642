// The panel manager through scripted open/close sequences: what gets created, which lifecycle
// calls run in what order, and which panel ends up current.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "ui/PUIManager60.h"

namespace fs = std::filesystem;

namespace {

// Drives a real PUIManager60 with probe panels that log their lifecycle calls to g_calls, then
// compares the log, the current panel and the node tree with expected values. SetUp writes one
// JSON template per entry of kKinds into a temporary folder, points the resource root at it, and
// buildUi assembles the UI root, its layer nodes and the manager. The tests open and close kinds
// through mgr_. The log is shared by the probes and survives a rebuild of the UI, so it has to be
// cleared before a script whose calls are compared.
std::vector<std::string> g_calls;

// Records its lifecycle calls as "<kind>.<call>".
class ProbePanel : public PUIBase60 {
public:
    static void describe(eng::Fields<ProbePanel>& f) { f.base<PUIBase60>(); }
    std::string who() const { return node() ? node()->name() : "?"; }
    void OnEnter() override {
        PUIBase60::OnEnter();
        g_calls.push_back(who() + ".OnEnter");
    }
    void OnResume() override {
        PUIBase60::OnResume();
        g_calls.push_back(who() + ".OnResume");
    }
    void OnPause() override {
        PUIBase60::OnPause();
        g_calls.push_back(who() + ".OnPause");
    }
    void OnExit() override {
        PUIBase60::OnExit();
        g_calls.push_back(who() + ".OnExit");
    }
    // Logs only the parameter count, without a panel name, so a vector of two values gives
    // "Init2".
    void Init(const std::vector<std::any>& param) override {
        g_calls.push_back("Init" + std::to_string(param.size()));
    }
};

// layer and out are the raw enum integers that go into the JSON. An out of 1 keeps the panel
// hidden after a close and 0 destroys it; CashExplainPanel60 uses 1, which CopiesAndCallbacks
// relies on to get the same panel back.
struct Kind {
    PUITYPE60 type;
    int layer;
    int out;
    int sibling;
};

// Main: Game (hide on close); Pop: Menu, Box, Demo, Debris, Cash (destroy on close).
const Kind kKinds[] = {
    {PUITYPE60::GamePanel60, 1, 1, 1}, {PUITYPE60::MenuPanel60, 4, 0, 5},
    {PUITYPE60::BoxPanel60, 4, 0, 3},  {PUITYPE60::DebrisExplainPanel60, 4, 0, 7},
    {PUITYPE60::DemoPanel60, 4, 0, 4}, {PUITYPE60::CashExplainPanel60, 4, 1, 2},
};

// engine_ owns the scene; mgr_ and ui_ are plain pointers into it and go stale when engine_ is
// reset, so buildUi sets both again.
class PanelManager : public ::testing::Test {
protected:
    void SetUp() override {
        // Templates name their components by string, so the probe has to be registered before a
        // template that uses it is loaded.
        eng::ComponentRegistry::add<ProbePanel>("ProbePanel");
        eng::ComponentRegistry::add<PUIRoot60>("PUIRoot60");
        // The process id keeps test processes running side by side from sharing, and then
        // deleting, one folder.
        dir_ = fs::temp_directory_path() / ("puimgr_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "UIPrefabs");
        for (const Kind& k : kKinds) {
            std::ofstream(dir_ / "UIPrefabs" / (std::string(PUITYPE60Name(k.type)) + ".json"))
                << R"({"rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "components": [{"type": "ProbePanel", "UIType": )"
                << static_cast<int>(k.type) << R"(, "UILevelType": )" << k.layer << R"(, "UIOutType": )"
                << k.out << R"(, "SiblingIndex": )" << k.sibling << "}]}";
        }
        eng::Resources::setRoot(dir_);
        g_calls.clear();
        buildUi(true);
    }
    void TearDown() override {
        // The engine goes first, so the panels are gone before the template cache and the folder
        // they came from.
        engine_.reset();
        eng::Resources::clearCache();
        fs::remove_all(dir_);
    }

    void buildUi(bool withCamera) {
        // Destroys the old engine before the new one is constructed; assigning the make_unique
        // result alone would have both alive for a moment.
        engine_.reset();
        engine_ = std::make_unique<eng::Engine>();
        eng::Node* ui = engine_->scene().createRoot("UIRoot");
        if (withCamera) ui->addChild("UICamera");
        for (const char* n : {"HideRoot", "MainRoot", "MiddleRoot", "TipRoot", "PopRoot"}) ui->addChild(n);
        // Closed panels that are kept get parented here, and the inactive parent is what keeps
        // them from showing.
        ui->findChild("HideRoot")->setActive(false);
        auto* root = ui->AddComponent<PUIRoot60>();
        auto mgrNode = eng::Node::create("PUIManager60");
        auto* mgr = mgrNode->AddComponent<PUIManager60>();
        // Set while the manager's node is still detached, so the root is already in place when the
        // scene takes the node over.
        mgr->UIRoot = root;
        engine_->scene().adoptRoot(std::move(mgrNode));
        mgr_ = mgr;
        ui_ = ui;
    }

    // An empty string stands for no current panel, which is what the scripts with "" expect.
    std::string current() const {
        auto* c = mgr_->CurrentUI();
        return c ? c->node()->name() : "";
    }
    std::vector<int> siblings(PUILEVELTYPE60 layer) const {
        std::vector<int> out;
        for (auto* p : mgr_->Visible(layer)) out.push_back(p->SiblingIndex);
        return out;
    }

    fs::path dir_;
    std::unique_ptr<eng::Engine> engine_;
    PUIManager60* mgr_ = nullptr;
    eng::Node* ui_ = nullptr;
};

// In this sequence a newly opened panel lands at the front whatever its number: 7 goes ahead of 3
// and 5, then 4 goes ahead of 7.
TEST_F(PanelManager, VisibleListOrderFollowsSiblingNumbers) {
    // Each step shows one more Pop panel; the list is checked after each.
    const struct {
        PUITYPE60 kind;
        std::vector<int> order;
    } steps[] = {
        {PUITYPE60::MenuPanel60, {5}},
        {PUITYPE60::BoxPanel60, {3, 5}},
        {PUITYPE60::DebrisExplainPanel60, {7, 3, 5}},
        {PUITYPE60::DemoPanel60, {4, 7, 3, 5}},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(mgr_->OpenUI(s.kind));
        EXPECT_EQ(siblings(PUILEVELTYPE60::Pop), s.order) << PUITYPE60Name(s.kind);
        // The first entry of the top layer is current.
        EXPECT_EQ(current(), mgr_->Visible(PUILEVELTYPE60::Pop).front()->node()->name());
    }
    EXPECT_EQ(current(), "DemoPanel60");
    // Placed as child SiblingIndex - 1 of the layer root, filling it.
    eng::Node* pop = ui_->findChild("PopRoot");
    EXPECT_EQ(mgr_->Cached(PUITYPE60::BoxPanel60)->node()->parent(), pop);
    // With anchors from 0 to 1, a size delta of 0 means the panel is exactly as wide as its
    // parent.
    EXPECT_EQ(mgr_->Cached(PUITYPE60::BoxPanel60)->node()->sizeDelta().x, 0.f);
}

// The scripts pin the order of calls when panels cover each other. Opening Menu over Game enters
// Menu, pauses Game, then resumes Menu. Closing Menu pauses it, resumes Game, and only then exits
// Menu. A panel brought back from hiding is resumed but not entered again, and a panel that was
// deactivated or destroyed directly gets no OnExit.
TEST_F(PanelManager, LifecycleScripts) {
    // Deactivate and DestroyNow act on the panel's node directly, to show how the manager copes
    // with a panel that goes away without CloseUI.
    enum Op { Open, Close, Deactivate, DestroyNow };
    struct Step {
        Op op;
        PUITYPE60 kind;
    };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> calls;  // after the last step
        std::string current;
    } cases[] = {
        {"pop over main, then closed",
         {{Open, PUITYPE60::GamePanel60}, {Open, PUITYPE60::MenuPanel60}, {Close, PUITYPE60::MenuPanel60}},
         {"GamePanel60.OnEnter", "GamePanel60.OnResume", "MenuPanel60.OnEnter", "GamePanel60.OnPause",
          "MenuPanel60.OnResume", "MenuPanel60.OnPause", "GamePanel60.OnResume", "MenuPanel60.OnExit"},
         "GamePanel60"},
        {"opening a visible kind again changes nothing",
         {{Open, PUITYPE60::GamePanel60}, {Open, PUITYPE60::MenuPanel60}, {Open, PUITYPE60::GamePanel60}},
         {"GamePanel60.OnEnter", "GamePanel60.OnResume", "MenuPanel60.OnEnter", "GamePanel60.OnPause",
          "MenuPanel60.OnResume"},
         "MenuPanel60"},
        {"a hidden panel comes back without OnEnter",
         {{Open, PUITYPE60::GamePanel60}, {Close, PUITYPE60::GamePanel60}, {Open, PUITYPE60::GamePanel60}},
         {"GamePanel60.OnEnter", "GamePanel60.OnResume", "GamePanel60.OnPause", "GamePanel60.OnExit",
          "GamePanel60.OnResume"},
         "GamePanel60"},
        {"closing what was never opened does nothing",
         {{Close, PUITYPE60::MenuPanel60}, {Close, PUITYPE60::AgreementPanel60}},
         {},
         ""},
        {"a deactivated panel leaves its list but is not exited",
         {{Open, PUITYPE60::GamePanel60},
          {Deactivate, PUITYPE60::GamePanel60},
          {Close, PUITYPE60::GamePanel60}},
         {"GamePanel60.OnEnter", "GamePanel60.OnResume", "GamePanel60.OnPause"},
         ""},
        {"a panel destroyed behind the manager's back is created anew",
         {{Open, PUITYPE60::MenuPanel60},
          {DestroyNow, PUITYPE60::MenuPanel60},
          {Open, PUITYPE60::MenuPanel60}},
         {"MenuPanel60.OnEnter", "MenuPanel60.OnResume", "MenuPanel60.OnEnter", "MenuPanel60.OnResume"},
         "MenuPanel60"},
        {"a destroyed kind closed again does nothing",
         {{Open, PUITYPE60::MenuPanel60}, {Close, PUITYPE60::MenuPanel60}, {Close, PUITYPE60::MenuPanel60}},
         {"MenuPanel60.OnEnter", "MenuPanel60.OnResume", "MenuPanel60.OnPause", "MenuPanel60.OnExit"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildUi(true);
        // Cleared after the rebuild, so calls logged while the previous case's panels are torn
        // down do not count here.
        g_calls.clear();
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Open:
                    mgr_->OpenUI(s.kind);
                    break;
                case Close:
                    mgr_->CloseUI(s.kind);
                    break;
                case Deactivate:
                    // Cached is dereferenced without a check, so a script must open a kind before
                    // it deactivates or destroys it.
                    mgr_->Cached(s.kind)->node()->setActive(false);
                    break;
                case DestroyNow:
                    eng::DestroyImmediate(mgr_->Cached(s.kind)->node());
                    break;
            }
            engine_->runFrames(1);  // deferred destroys go through
        }
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(current(), c.current);
    }
}

TEST_F(PanelManager, CopiesAndCallbacks) {
    int callbacks = 0;
    auto* first = mgr_->OpenUI(PUITYPE60::CashExplainPanel60, [&](PUIBase60*) { ++callbacks; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->node()->name(), "CashExplainPanel60");  // no "(Clone)"
    mgr_->CloseUI(first);
    // first may be used after the close only because this kind is hidden; with an out of 0 the
    // pointer would dangle once the destroy went through.
    EXPECT_EQ(first->node()->parent(), ui_->findChild("HideRoot"));
    auto* again = mgr_->OpenUI(PUITYPE60::CashExplainPanel60, [&](PUIBase60*) { ++callbacks; });
    EXPECT_EQ(again, first);
    // Both opens pass a callback, yet the count ends at 1: creating the panel and later reviving
    // the kept one fire it once in total.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(engine_->scene().find("UIRoot/PopRoot/CashExplainPanel60"), first->node());

    g_calls.clear();
    ASSERT_TRUE(mgr_->OpenUI(PUITYPE60::MenuPanel60, std::vector<std::any>{1, 2}));
    EXPECT_EQ(g_calls.front(), "Init2");  // Init runs before OnEnter
    EXPECT_EQ(g_calls[1], "MenuPanel60.OnEnter");
}

// kKinds has no entry for SkinPanel60, so no template file exists for it. The failed open has to
// leave the cache, the visible lists and the current panel as they were.
TEST_F(PanelManager, KindWithoutTemplateChangesNothing) {
    mgr_->OpenUI(PUITYPE60::GamePanel60);
    // Marks the log position just before the call, so since(before) returns only lines written
    // from here on.
    const auto before = eng::Log::next();
    EXPECT_EQ(mgr_->OpenUI(PUITYPE60::SkinPanel60), nullptr);
    bool reported = false;
    for (const auto& l : eng::Log::since(before))
        reported |= l.level == eng::LogLevel::Error && l.text.find("SkinPanel60") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(mgr_->Cached(PUITYPE60::SkinPanel60), nullptr);
    EXPECT_EQ(mgr_->Visible(PUILEVELTYPE60::Pop).size(), 0u);
    EXPECT_EQ(mgr_->Visible(PUILEVELTYPE60::Main).size(), 1u);
    EXPECT_EQ(current(), "GamePanel60");
}

TEST_F(PanelManager, RootWithoutCameraRegistersNoLayer) {
    // Taken before the rebuild, because the missing camera is reported while the UI is being set
    // up.
    const auto before = eng::Log::next();
    buildUi(false);
    bool reported = false;
    // The whole text is compared, so a reworded or prefixed message fails the test.
    for (const auto& l : eng::Log::since(before)) reported |= l.text == "找不到UI相机";
    EXPECT_TRUE(reported);
    EXPECT_EQ(mgr_->UICamera(), nullptr);
    // The five layer nodes exist under UIRoot, yet none of them is registered without a camera.
    // That is why the panel below lands on ui_ and not on PopRoot.
    EXPECT_TRUE(mgr_->UIRoot->_rootGroup.empty());
    // Panels still open, under the UI root itself.
    auto* p = mgr_->OpenUI(PUITYPE60::MenuPanel60);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->node()->parent(), ui_);
}

}  // namespace
