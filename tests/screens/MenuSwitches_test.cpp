// The settings menu's accessibility switches in a game world with a panel manager: each stores
// its choice, shows it, and the larger text takes effect at once.

#include <filesystem>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "screens/MenuPanel60.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

namespace {

class MenuSwitches : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
    }
    void TearDown() override {
        eng::Text::setSizeScale(1);
        GameFixture::TearDown();
    }
};

TEST_F(MenuSwitches, EachStoresItsChoiceAndShowsIt) {
    startGame(1);
    PUIManager60* mgr = startPanels();
    auto* menu = dynamic_cast<MenuPanel60*>(mgr->OpenUI(PUITYPE60::MenuPanel60));
    ASSERT_TRUE(menu && menu->largeTextBtn && menu->motionBtn);
    ASSERT_EQ(menu->switchSprites.size(), 2u);
    auto shows = [&](const eng::Ref<eng::Button>& b) {
        const auto& pic = b->node()->GetComponent<eng::Image>()->sprite;
        return pic == menu->switchSprites[1] ? 1 : pic == menu->switchSprites[0] ? 0 : -1;
    };
    EXPECT_EQ(shows(menu->largeTextBtn), 0) << "both are off until chosen";
    EXPECT_EQ(shows(menu->motionBtn), 0);
    for (int on : {1, 0}) {
        menu->largeTextBtn->Press();
        EXPECT_EQ(op::Get(op::keys::LargeText), on);
        EXPECT_FLOAT_EQ(eng::Text::sizeScale(), on ? 1.25f : 1.f) << "every text follows at once";
        EXPECT_EQ(shows(menu->largeTextBtn), on);
        menu->motionBtn->Press();
        EXPECT_EQ(op::Get(op::keys::ReducedMotion), on);
        EXPECT_EQ(shows(menu->motionBtn), on);
    }
    EXPECT_TRUE(menu->input().empty()) << "the switches are no digits of the developer code";
}

TEST_F(MenuSwitches, TheMenuOpensShowingWhatIsStored) {
    op::Set(op::keys::LargeText, 1);
    op::Set(op::keys::ReducedMotion, 1);
    startGame(1);
    auto* menu = dynamic_cast<MenuPanel60*>(startPanels()->OpenUI(PUITYPE60::MenuPanel60));
    ASSERT_TRUE(menu);
    for (const auto* b : {&menu->largeTextBtn, &menu->motionBtn})
        EXPECT_EQ((*b)->node()->GetComponent<eng::Image>()->sprite, menu->switchSprites[1]);
}

}  // namespace
