// A panel's click handlers on a button that outlives the panel: however the panel goes away,
// nothing of it is left on the button.

#include <gtest/gtest.h>

#include <string>

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "game/GameFixture.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"
#include "ui/PUIManager60.h"

namespace {

eng::Ref<eng::Button> g_button;
bool g_clearOnExit = false;
int g_clicks = 0;

// Puts one handler on the shared button when it opens; drops it on exit only when told to.
class HandlerProbe : public PUIBase60 {
public:
    static void describe(eng::Fields<HandlerProbe>& f) { f.base<PUIBase60>(); }
    void OnEnter() override {
        PUIBase60::OnEnter();
        handlers_.on(g_button, this, &HandlerProbe::Clicked);
    }
    void OnExit() override {
        if (g_clearOnExit) handlers_.clear();
        PUIBase60::OnExit();
    }
    void Clicked() { ++g_clicks; }

private:
    ButtonHandlers handlers_;
};

class ButtonHandlersTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::ComponentRegistry::add<HandlerProbe>("HandlerProbe");
    }
    void TearDown() override {
        g_button = nullptr;
        GameFixture::TearDown();
    }
    void writePanel(PUITYPE60 kind, PUILEVELTYPE60 layer, PUIOUTTYPE60 out) {
        writeResource(
            "UIPrefabs/" + std::string(PUITYPE60Name(kind)),
            R"({"rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "components": [{"type": "HandlerProbe", )"
            R"("UIType": )" +
                std::to_string(static_cast<int>(kind)) + R"(, "UILevelType": )" +
                std::to_string(static_cast<int>(layer)) + R"(, "UIOutType": )" +
                std::to_string(static_cast<int>(out)) + "}]}");
    }
};

TEST_F(ButtonHandlersTest, AGonePanelLeavesNothingOnTheButton) {
    enum class Away { Close, DestroyNow };
    const struct Case {
        const char* name;
        PUIOUTTYPE60 out;
        bool clearOnExit;
        Away away;
        bool panelLives;
    } cases[] = {
        {"destroyed on close without clearing", PUIOUTTYPE60::Destroy, false, Away::Close, false},
        {"destroyed on close after clearing", PUIOUTTYPE60::Destroy, true, Away::Close, false},
        {"hidden on close after clearing", PUIOUTTYPE60::Hide, true, Away::Close, true},
        {"destroyed without being closed", PUIOUTTYPE60::Hide, false, Away::DestroyNow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        PUIManager60* mgr = startPanels();
        g_button = engine->scene().createRoot("SharedButton")->AddComponent<eng::Button>();
        g_clearOnExit = c.clearOnExit;
        g_clicks = 0;
        writePanel(PUITYPE60::MenuPanel60, PUILEVELTYPE60::Pop, c.out);
        eng::Resources::clearCache();

        PUIBase60* panel = mgr->OpenUI(PUITYPE60::MenuPanel60);
        ASSERT_TRUE(panel);
        g_button->onClick.Invoke();
        EXPECT_EQ(g_clicks, 1) << "the open panel hears its button";
        EXPECT_EQ(g_button->onClick.listenerCount(), 1u);

        if (c.away == Away::Close)
            mgr->CloseUI(PUITYPE60::MenuPanel60);
        else
            eng::DestroyImmediate(panel->node());
        engine->runFrames(1);  // deferred destroys go through
        EXPECT_EQ(mgr->Cached(PUITYPE60::MenuPanel60) != nullptr, c.panelLives);

        EXPECT_EQ(g_button->onClick.listenerCount(), 0u);
        g_button->onClick.Invoke();
        EXPECT_EQ(g_clicks, 1);
    }
}

}  // namespace
