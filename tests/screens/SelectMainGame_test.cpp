// Game selection over its real template: the picks a player presses become the three stored
// reward themes, filled up with the smallest free games and with the first two swapped.

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "economy/AwardGameTypes60.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "game/GameFixture.h"
#include "screens/SelectMainGamePanel60.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

namespace {

// Opens game selection in a new game for each case, presses game buttons in a given order and
// submits. The result is checked in three places: the stored indexes, the theme component living
// in the same scene, and the panel that follows. Preferences start empty each time, so one case's
// picks cannot pass for another's result.
class SelectMainGameTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
    }
};

struct Case {
    const char* what;
    std::vector<int> presses;                  // game buttons in the order pressed
    std::optional<std::array<int, 3>> stored;  // "GameIndex0".."2" after Submit; none: nothing stored
};

TEST_F(SelectMainGameTest, SubmitStoresThePicksFilledUpWithTheFirstTwoSwapped) {
    // Game 4 alone is filled up with 0 and 1 to 4, 0, 1, and the swap gives 0, 4, 1. In the fourth
    // case the second press of 3 removes it, leaving 0, 1, then 5, which is stored as 1, 0, 5.
    const Case cases[] = {
        {"only game 4", {4}, std::array{0, 4, 1}},
        {"games 2 then 5", {2, 5}, std::array{5, 2, 0}},
        {"a fourth pick is ignored", {0, 3, 1, 5}, std::array{3, 0, 1}},
        {"a pick taken back makes room for another", {0, 3, 1, 3, 5}, std::array{1, 0, 5}},
        {"an empty submit does nothing", {}, std::nullopt},
        {"a pick and its undo leave nothing to submit", {2, 2}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the game starts, so that GameIndex0 is missing unless this case's
        // submit writes it.
        eng::Prefs::openInMemory();
        startGame(1);
        PUIManager60* mgr = startPanels();
        auto themesNode = eng::Node::create("AwardGameTypes60");
        auto* themes = themesNode->AddComponent<AwardGameTypes60>();
        // The scene takes over the node before the panel opens; the raw component pointer stays
        // usable because the scene keeps its owner alive.
        engine->scene().adoptRoot(std::move(themesNode));
        auto* p = dynamic_cast<SelectMainGamePanel60*>(mgr->OpenUI(PUITYPE60::SelectMainGamePanel60));
        ASSERT_TRUE(p);
        ASSERT_EQ(p->gameTypeBtns.size(), 6u);
        engine->runFrames(2);
        for (int i : c.presses) p->gameTypeBtns[static_cast<std::size_t>(i)]->onClick.Invoke();
        EXPECT_EQ(p->submitBtn->interactable, c.stored.has_value());
        // Submit is pressed in the empty cases too, where the handler must store nothing and leave
        // the screen open.
        p->submitBtn->onClick.Invoke();
        engine->runFrames(60);

        if (!c.stored) {
            EXPECT_FALSE(op::Has(op::keys::GameIndex0));
            EXPECT_TRUE((mgr->Cached(PUITYPE60::SelectMainGamePanel60) != nullptr))
                << "the screen waits for a pick";
            continue;
        }
        // Read only after the empty cases have left the loop, since an optional without a value
        // must not be dereferenced.
        const std::array<int, 3> want = *c.stored;
        EXPECT_EQ((std::array{op::Get(op::keys::GameIndex0), op::Get(op::keys::GameIndex1),
                              op::Get(op::keys::GameIndex2)}),
                  want);
        EXPECT_EQ(themes->gameIndexs, want);
        ASSERT_GE(themes->skinModelSprites.size(), 3u);
        // Pictures follow the stored order after the swap, not the order of the presses: for 5, 2,
        // 0 the first picture is game 5's.
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(themes->skinModelSprites[k],
                      eng::Resources::load<eng::Sprite>("Skin/SkinTurn/" + std::to_string(want[k]) + "/0"));
        EXPECT_FALSE((mgr->Cached(PUITYPE60::SelectMainGamePanel60) != nullptr));
        EXPECT_TRUE((mgr->Cached(PUITYPE60::FirstGuidancePanel60) != nullptr))
            << "a first run goes on to the welcome gift";
    }
}

}  // namespace
