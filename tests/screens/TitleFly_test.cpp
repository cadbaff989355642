// The title bar's animations: balance flights show the fixed format while they count and the
// stored optional format at the end, the lifted button comes home and the buttons unlock; the
// skins button previews the skin cards in turn.

#include "economy/AwardGameTypes60.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "screens/TitlePanel60.h"
#include "state/PrefKey.h"

namespace {

class TitleFlyTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        gm = startGame(1);
        op::Set(op::keys::FirstGreenGift, 1);
        title = openPanel<TitlePanel60>("TitlePanel60");
        ASSERT_TRUE(title);
    }
    void TearDown() override {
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
    op::Set(op::keys::MoneyCount, 12.5f);
    eng::Node* money = title->moneyBtn->node();
    eng::Node* home = title->moneyAmazonReturnPar.get();
    money->setParent(title->node(), true);  // lifted above a dimming mask by the caller
    gm->btnClick = false;

    gm->FlyToTitle(FlyObj::Money, 2.5f, nullptr, 1.0f, 0.5f, false);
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
    gm->FlyToTitle(FlyObj::Amazon, 20.f, nullptr, 1.0f, 0.f, false);
    engine->runFrames(30);
    EXPECT_EQ(text(title->cardBtn.get()).find('.'), std::string::npos);
    engine->runFrames(40);
    EXPECT_EQ(text(title->cardBtn.get()), "123.9");
    EXPECT_EQ(title->cardBtn->node()->siblingIndex(), 1);
}

// 3 s on a card, 0.3 s shrinking, the next card at its own size, 0.3 s growing back; after the
// last card the first comes round again.
TEST_F(TitleFlyTest, SkinPreviewCyclesTheCardsAtTheirNativeSize) {
    eng::Node* pra = title->skinPra.get();
    const auto* img = pra->GetComponent<eng::Image>();
    const auto cards = AwardGameTypes60::LoadSkinModelSprites();
    ASSERT_EQ(cards.size(), 4u);
    const eng::Vec3 rest = pra->localScale();
    ASSERT_GT(rest.x, 0.f);
    for (int turn = 0; turn < 5; ++turn) {
        SCOPED_TRACE(turn);
        engine->runFrames(90);  // 1.5 s: holding
        EXPECT_EQ(img->sprite, cards[static_cast<std::size_t>(turn % 4)]);
        EXPECT_FLOAT_EQ(pra->localScale().x, rest.x);
        EXPECT_EQ(pra->sizeDelta().x, static_cast<float>(img->sprite->width()));
        EXPECT_EQ(pra->sizeDelta().y, static_cast<float>(img->sprite->height()));
        engine->runFrames(99);  // 3.15 s: shrinking
        EXPECT_LT(pra->localScale().x, rest.x * 0.9f);
        EXPECT_EQ(img->sprite, cards[static_cast<std::size_t>(turn % 4)]);
        engine->runFrames(18);  // 3.45 s: the next card grows in
        EXPECT_EQ(img->sprite, cards[static_cast<std::size_t>((turn + 1) % 4)]);
        EXPECT_LT(pra->localScale().x, rest.x * 0.9f);
        engine->runFrames(9);
    }
}

}  // namespace
