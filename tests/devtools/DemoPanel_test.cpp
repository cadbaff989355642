// The blank demo pop-up opened through the panel manager: its close button answers once the
// opening has played and closes it after the closing animation.

#include <filesystem>

#include "devtools/DemoPanel60.h"
#include "engine/resources/Template.h"
#include "game/GameFixture.h"
#include "ui/PUIManager60.h"

namespace {

class DemoPanelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        writeLevel(1, level(1, {7, 6, 0}, 1));
    }
};

TEST_F(DemoPanelTest, CloseAnswersAfterTheOpeningAndClosesOnce) {
    startGame(1);
    PUIManager60* mgr = startPanels();
    auto* p = dynamic_cast<DemoPanel60*>(mgr->OpenUI(PUITYPE60::DemoPanel60));
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->closeBtn);
    const eng::Ref<eng::Button> close = p->closeBtn;
    close->onClick.Invoke();
    engine->runFrames(60);
    EXPECT_TRUE(mgr->Cached(PUITYPE60::DemoPanel60)) << "a press while it opens is not heard";
    close->onClick.Invoke();
    close->onClick.Invoke();
    EXPECT_TRUE(mgr->Cached(PUITYPE60::DemoPanel60)) << "closes after its animation";
    engine->runFrames(60);
    EXPECT_FALSE(mgr->Cached(PUITYPE60::DemoPanel60));
}

}  // namespace
