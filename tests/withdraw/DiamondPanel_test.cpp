// The diamond screen over its shipped template: what the template promises the order flow,
// the hooks and containers an open screen lends the game, and the order cards of saved orders.

#include <filesystem>

#include "common/events/CommonEvent60.h"
#include "engine/resources/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "game/GameFixture.h"
#include "orders/OrderManager60.h"
#include "state/PrefKey.h"
#include "withdraw/DiamondInfo60.h"
#include "withdraw/DiamondPanel60.h"
#include "withdraw/OrderEntity60.h"

namespace {

// Checks the diamond screen at three depths: its layout arithmetic, its shipped template, and the
// screen opened by a real panel manager. A container takes 300 per shown card plus 100, and a used
// level offer is not counted: 5 children with levelCash 1 give 4 * 300 + 100 = 1300. Pages lie 750
// apart with page 1 in the middle. The opened screen reads saved orders from OrderManager60 and
// balances from the preference store, and lends its hooks and containers to the game manager, so
// the tests prepare that state before OpenUI.
TEST(DiamondPanelLayout, ContainerHeightCountsShownCards) {
    struct Case {
        int children, levelCash;
        float height;
    } cases[] = {{3, 0, 1000}, {3, 1, 700}, {5, 1, 1300}, {4, 0, 1300}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DiamondPanel60::ContainerHeight(c.children, c.levelCash), c.height) << c.children;
    EXPECT_FLOAT_EQ(DiamondPanel60::StripX(0), 750);
    EXPECT_FLOAT_EQ(DiamondPanel60::StripX(1), 0);
    EXPECT_FLOAT_EQ(DiamondPanel60::StripX(2), -750);
}

class DiamondPanelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Moves the resource root to the game's own assets before a panel is opened, so the screen
        // under test is the shipped one.
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        gm = startGame(1);
        mgr = startPanels();
    }
    GameManager60* gm = nullptr;
    PUIManager60* mgr = nullptr;
};

// Order creation relies on this shape: every theme container ends with its dollar, level and
// point offer, in that order, and a dollar offer never lets the balance go below zero.
TEST_F(DiamondPanelTest, TemplateBindsAndEndsEveryContainerWithItsThreeOffers) {
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/DiamondPanel60");
    ASSERT_TRUE(t);
    for (const auto& e : t->errors()) ADD_FAILURE() << e;
    // Reads the template's own root without instantiating it, so the checks see the stored values
    // and not ones a running screen has changed.
    const auto* panel = t->root().GetComponent<DiamondPanel60>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->UIType, PUITYPE60::DiamondPanel60);
    // Stops the test on another size, because the loop below indexes three containers.
    ASSERT_EQ(panel->ordersPos.size(), 3u);
    EXPECT_EQ(panel->guidanceStep.size(), 4u);
    EXPECT_EQ(panel->guidanceProcess.size(), 4u);
    EXPECT_EQ(panel->topBgSprites.size(), 3u);
    for (int theme = 0; theme < 3; ++theme) {
        const eng::Node* c = panel->ordersPos[static_cast<std::size_t>(theme)].get();
        // The count is unsigned, so with fewer than three children the childCount() - 3 below
        // would wrap around to a huge index.
        ASSERT_GE(c->childCount(), 3u);
        const ConditionType order[] = {ConditionType::Diamond, ConditionType::Level, ConditionType::Coin};
        for (int k = 0; k < 3; ++k) {
            const auto* offer =
                c->child(c->childCount() - 3 + static_cast<std::size_t>(k))->GetComponent<DiamondInfo60>();
            ASSERT_TRUE(offer);
            EXPECT_EQ(offer->conditionType, order[k]);
            // A container's index has to equal the integer value of its offers' GameType.
            EXPECT_EQ(static_cast<int>(offer->gameType), theme);
            if (order[k] == ConditionType::Diamond) {
                // A press is judged by expendNum while the order takes kDollarOrderCost, so an
                // offer asking for less could be accepted on a balance too small for the order.
                EXPECT_GE(offer->expendNum, OrderManager60::kDollarOrderCost);
            }
            if (order[k] == ConditionType::Coin) {
                EXPECT_EQ(offer->expendNum, offer->produceNum * 10) << "ten coins a diamond";
            }
        }
    }
}

TEST_F(DiamondPanelTest, OpenScreenLendsHooksAndContainersAndShowsSavedOrdersNewestFirst) {
    auto omNode = eng::Node::create("OrderManager60");
    auto* om = omNode->AddComponent<OrderManager60>();
    om->orderCount = OrderCount60{};
    for (GameType type : {GameType::FF, GameType::ML, GameType::FF}) {
        OrderItem60 item;
        item.gameType = type;
        item.orderState = OrderState60::Activation;
        item.money = 5000 + static_cast<int>(om->orderCount->orderItems.size());
        om->orderCount->orderItems.push_back(item);
    }
    op::Set(op::keys::LevelCash, 1);

    auto* panel = dynamic_cast<DiamondPanel60*>(mgr->OpenUI(PUITYPE60::DiamondPanel60));
    ASSERT_TRUE(panel);
    engine->runFrames(60);
    EXPECT_TRUE(gm->insufficientAct);
    EXPECT_TRUE(gm->productAct);
    EXPECT_TRUE(gm->exchangeRoll);
    ASSERT_EQ(gm->ordersPos.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(
            panel->moveTra->child(static_cast<std::size_t>(i))->GetComponent<eng::CanvasGroup>()->alpha,
            i == 1 ? 1.f : 0.f)
            << "page " << i;

    // Theme FF holds orders 2 and 0 (newest first), then its offers; its level offer is used.
    eng::Node* ff = panel->ordersPos[1].get();
    ASSERT_EQ(ff->childCount(), 5u);
    EXPECT_EQ(ff->child(0)->GetComponent<OrderEntity60>()->orderIndex, 2);
    EXPECT_EQ(ff->child(1)->GetComponent<OrderEntity60>()->orderIndex, 0);
    EXPECT_EQ(ff->child(1)->GetComponent<OrderEntity60>()->moneyValue, 5000);
    EXPECT_FLOAT_EQ(ff->rectSize().y, 1300.f);
    EXPECT_FALSE(ff->child(3)->activeSelf()) << "the used level offer is hidden";
    EXPECT_FLOAT_EQ(panel->ordersPos[2]->rectSize().y, 700.f);

    // A new order tells every shown offer to measure its bar again.
    auto* dollar = ff->child(2)->GetComponent<DiamondInfo60>();
    ASSERT_EQ(dollar->conditionType, ConditionType::Diamond);
    op::Set(op::keys::MoneyCount, static_cast<float>(dollar->expendNum) / 2);
    CommonEvent60::Events().Dispatch(CommonEventField60::ChangeDiamondPanel);
    EXPECT_FLOAT_EQ(dollar->progressBar->localPosition().x, -dollar->progressBar->rectSize().x / 2);

    panel->CloseAni();
    engine->runFrames(60);
    EXPECT_TRUE(gm->ordersPos.empty()) << "a closed screen takes its containers back";
    EXPECT_EQ(op::Get(op::keys::FirstGreenGift), 1);
    EXPECT_FALSE(gm->exchangeRoll) << "the screen's hooks go with it";
}

TEST_F(DiamondPanelTest, RefusalTipShowsOverThePressedOfferOnScreen) {
    // The screen as the game lays it out, so the cards stack down it and the bottom one sits low.
    eng::Node* ui = mgr->UIRoot->node();
    // The canvas and the stretched layers give the screen a real size; the world corners compared
    // below depend on it.
    ui->AddComponent<eng::Canvas>();
    for (std::size_t i = 0; i < ui->childCount(); ++i) {
        ui->child(i)->setAnchors({0, 0}, {1, 1});
        ui->child(i)->setSizeDelta({0, 0});
    }
    // With no points at all the point offer is sure to be refused, which is what brings up the
    // tip.
    op::Set(op::keys::AmazonCount, 0.f);
    auto* panel = dynamic_cast<DiamondPanel60*>(mgr->OpenUI(PUITYPE60::DiamondPanel60));
    ASSERT_TRUE(panel);
    engine->runFrames(60);
    eng::Node* page = panel->ordersPos[1].get();
    auto* bottom = page->child(page->childCount() - 1)->GetComponent<DiamondInfo60>();
    ASSERT_EQ(bottom->conditionType, ConditionType::Coin);
    // The tip is appended as the last child, so the old count is also its index.
    const std::size_t before = panel->tipTra->childCount();
    bottom->Visit();
    ASSERT_EQ(panel->tipTra->childCount(), before + 1);
    const eng::Node* tip = panel->tipTra->child(before);
    eng::Vec2 card[4], tipBox[4], screen[4];
    // Corner 0 is used as the lower edge and corner 1 as the upper one. No frame has run since the
    // press, so the tip is measured at its starting place.
    bottom->node()->worldCorners(card);
    tip->worldCorners(tipBox);
    panel->node()->worldCorners(screen);
    // This check and the next together require the tip and the card to overlap vertically.
    EXPECT_GT(tipBox[1].y, card[0].y) << "not below the pressed card";
    EXPECT_LT(tipBox[0].y, card[1].y) << "not above the pressed card";
    EXPECT_GE(tipBox[0].y, screen[0].y);
    // The tip moves up after it appears, so 100 units above its starting top edge have to fit on
    // the screen too.
    EXPECT_LE(tipBox[1].y + 100.f, screen[1].y) << "the rise stays on screen";
}

}  // namespace
