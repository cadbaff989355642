// The skin screen's theme tabs over its shipped template: it opens on the middle page, and each
// tab slides its page in, shows it alone, swaps the header and marks itself.

#include "skins/SkinPanel60.h"

#include <filesystem>

#include "engine/resources/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameFixture.h"
#include "game/ScreenFlow.h"

namespace {

class SkinPanelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        for (int f = 1; f <= 2; ++f) writeLevel(f, level(f, {1, 0}, 2));
        startGame(1);
        panel = openPanel<SkinPanel60>("SkinPanel60");
        ASSERT_TRUE(panel);
        engine->runFrames(60);  // opened: the tabs answer
    }
    float alpha(int page) const { return panel->Page(page)->GetComponent<eng::CanvasGroup>()->alpha; }
    // The page shown, its strip position, the header and the marked tab agree on `page`.
    void expectShown(int page) const {
        EXPECT_FLOAT_EQ(panel->moveTra->localPosition().x, SkinPanel60::kPageX[page]);
        EXPECT_EQ(panel->topImg->sprite, panel->topSprites[static_cast<std::size_t>(page)]);
        for (int i = 0; i < SkinPanel60::kPages; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(alpha(i), i == page ? 1.f : 0.f);
            EXPECT_EQ(panel->titleBtnTra[static_cast<std::size_t>(i)]->activeSelf(), i == page);
            EXPECT_FLOAT_EQ(screens::NodeOf(panel->mainBtn[static_cast<std::size_t>(i)])->localScale().x,
                            i == page ? 1.1f : 1.f);
        }
    }

    SkinPanel60* panel = nullptr;
};

TEST_F(SkinPanelTest, OpensOnTheMiddlePageAndEachTabShowsItsOwn) {
    ASSERT_EQ(panel->topSprites.size(), 3u);
    EXPECT_NE(panel->topSprites[0], panel->topSprites[1]) << "each theme has its own header";
    expectShown(SkinPanel60::kFirstPage);
    for (int tab : {0, 2, 1, 2}) {
        SCOPED_TRACE(tab);
        panel->mainBtn[static_cast<std::size_t>(tab)]->onClick.Invoke();
        engine->runFrames(30);  // the 0.3 s slide and fades
        expectShown(tab);
    }
}

}  // namespace
