// Balance flights into the title bar: the count shows the fixed format while it runs and the
// stored optional format at the end; the lifted button comes home and the buttons unlock.

#include "engine/resources/Template.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/data/PrefKey.h"
#include "ui/screens/TitlePanel60.h"

namespace {

// Flies money and amazon amounts into a TitlePanel60 built from the shipped template and checks
// its balance labels during and after the count. SetUp starts the game, instantiates the panel
// without a panel manager and calls OnEnter by hand, so TearDown calls OnExit itself. The tests
// store a balance, call the game manager's flyAct, and read the labels after fixed numbers of
// frames.
class TitleFlyTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        gm = startGame(1);
        op::Set(op::keys::FirstGreenGift, 1);
        auto t = eng::Resources::load<eng::Template>("UIPrefabs/TitlePanel60");
        ASSERT_TRUE(t && t->ok());
        title = t->instantiate(nullptr)->GetComponent<TitlePanel60>();
        title->OnEnter();
    }
    void TearDown() override {
        // title is still null when SetUp stopped at its ASSERT.
        if (title) title->OnExit();
        GameFixture::TearDown();
    }
    std::string text(eng::Button* b) const { return b->node()->child(0)->GetComponent<eng::Text>()->text; }

    GameManager60* gm = nullptr;
    TitlePanel60* title = nullptr;
};

TEST_F(TitleFlyTest, MoneyCountsInTheFixedFormatAndEndsInTheStoredOne) {
    op::Set(op::keys::DecimalSwitch, "0.000");
    op::Set(op::keys::DecimalSwitchJ, "0.#");
    // The store already holds the final balance, so a flight of 2.5 ends at 12.5 and not at 15.
    op::Set(op::keys::MoneyCount, 12.5f);
    eng::Node* money = title->moneyBtn->node();
    eng::Node* home = title->moneyAmazonReturnPar.get();
    money->setParent(title->node(), true);  // lifted above a dimming mask by the caller
    gm->btnClick = false;

    gm->flyAct(FlyObj::Money, 2.5f, nullptr, 1.0f, 0.5f, false);
    // At 60 frames a second the stops fall at 0.5 s, 70 frames (about 1.17 s) and 110 frames
    // (about 1.83 s): halfway through the 1 s count, inside the 0.5 s pause, and after it.
    engine->runFrames(30);
    const std::string mid = text(title->moneyBtn.get());
    EXPECT_EQ(mid.size() - mid.find('.'), 4u) << mid << ": three fixed decimals while counting";
    engine->runFrames(40);
    EXPECT_EQ(text(title->moneyBtn.get()), "12.5");
    EXPECT_FALSE(gm->btnClick) << "buttons unlock only after the pause";
    engine->runFrames(40);
    EXPECT_TRUE(gm->btnClick);
    EXPECT_EQ(money->parent(), home);
    EXPECT_EQ(money->siblingIndex(), 2);
}

TEST_F(TitleFlyTest, AmazonTruncatesWhileCountingAndShowsDecimalsAtTheEnd) {
    op::Set(op::keys::AmazonCount, 123.9f);
    gm->flyAct(FlyObj::Amazon, 20.f, nullptr, 1.0f, 0.f, false);
    engine->runFrames(30);
    EXPECT_EQ(text(title->cardBtn.get()).find('.'), std::string::npos);
    engine->runFrames(40);
    EXPECT_EQ(text(title->cardBtn.get()), "123.9");
    EXPECT_EQ(title->cardBtn->node()->siblingIndex(), 1);
}

}  // namespace
