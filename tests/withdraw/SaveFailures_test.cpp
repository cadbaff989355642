// The cash-out screens with the disk full under them: a point exchange, an order's e-mail step
// and the dollar screen change nothing and say so, keep their button for another try, and once
// there is room the same press goes through exactly once.

#include <filesystem>

#include "economy/FailingDisk.h"
#include "engine/resources/Template.h"
#include "engine/ui/InputField.h"
#include "game/GameFixture.h"
#include "orders/OrderManager60.h"
#include "state/PrefKey.h"
#include "withdraw/DiamondInfo60.h"
#include "withdraw/GetUsdPanel60.h"
#include "withdraw/RewardsPanel60.h"

namespace {

class SaveFailures : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        disk = std::make_unique<FailingDisk>(root / "data");
        gm = startGame(1);
    }
    void TearDown() override {
        disk.reset();
        GameFixture::TearDown();
    }
    template <class Panel>
    Panel* instantiate(const char* name) {
        auto t = eng::Resources::load<eng::Template>(std::string("UIPrefabs/") + name);
        EXPECT_TRUE(t && t->ok());
        nodes.push_back(t->instantiate(nullptr));
        return nodes.back()->GetComponent<Panel>();
    }

    std::unique_ptr<FailingDisk> disk;
    GameManager60* gm = nullptr;
    std::vector<eng::Node*> nodes;
};

TEST_F(SaveFailures, AnExchangeThatCannotBeSavedTellsThePlayerAndGoesThroughOnTheNextPress) {
    std::vector<InsufficientType> refusals;
    int exchanges = 0;
    gm->insufficientAct.set(nullptr, [&](InsufficientType t, eng::Node*) { refusals.push_back(t); });
    gm->productAct.set(nullptr, [&](InsufficientType, eng::Node*, int, int) { ++exchanges; });
    auto cardNode = eng::Node::create("Offer");
    auto* card = cardNode->AddComponent<DiamondInfo60>();
    card->conditionType = ConditionType::Coin;
    card->expendNum = 1000;
    card->produceNum = 100;
    op::Set(op::keys::MoneyCount, 50.f);
    op::Set(op::keys::AmazonCount, 1200.f);

    FailingDisk::full(true);
    card->Visit();
    EXPECT_EQ(refusals, std::vector{InsufficientType::NotSaved});
    EXPECT_EQ(exchanges, 0);
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 50.f);
    EXPECT_FLOAT_EQ(op::Get(op::keys::AmazonCount), 1200.f);

    FailingDisk::full(false);
    card->Visit();
    EXPECT_EQ(refusals.size(), 1u);
    EXPECT_EQ(exchanges, 1);
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 150.f);
    EXPECT_FLOAT_EQ(op::Get(op::keys::AmazonCount), 200.f);
}

TEST_F(SaveFailures, AnOrderThatCannotBeSavedKeepsTheEmailStepAndCostsNothing) {
    OrderManager60 orders;
    orders.jsonManager = JsonManager60(JsonHelper60(root / "data", root / "data"));
    orders.now = [] { return std::int64_t{1'767'225'600'000}; };
    orders.timeKnown = [] { return true; };
    orders.rewardAdsShown = orders.fullAdsShown = [] { return 0; };
    orders.onOrderCreated = nullptr;
    orders.Init();
    op::Set(op::keys::MoneyCount, 10000.f);
    gm->gameMoney = 10000;
    gm->conditionType = ConditionType::Diamond;
    auto* p = instantiate<RewardsPanel60>("RewardsPanel60");
    ASSERT_TRUE(p && p->saveFailed);
    p->OnEnter();
    p->inputField->setText("player@example.com");
    p->inputField2->setText("player@example.com");

    FailingDisk::full(true);
    p->cofirmBtn->onClick.Invoke();
    EXPECT_TRUE(p->saveFailed->activeSelf());
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 10000.f);
    ASSERT_TRUE(orders.orderCount);
    EXPECT_TRUE(orders.orderCount->orderItems.empty()) << "no order without its price";
    EXPECT_FALSE(op::Has(op::keys::PendingOrder));

    FailingDisk::full(false);
    p->cofirmBtn->onClick.Invoke();
    p->cofirmBtn->onClick.Invoke();  // the step is closing: no second order
    EXPECT_FALSE(p->saveFailed->activeSelf());
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 0.f);
    ASSERT_TRUE(orders.orderCount);
    EXPECT_EQ(orders.orderCount->orderItems.size(), 1u);
}

TEST_F(SaveFailures, DollarsThatCannotBeSavedKeepTheDollarScreenUntilTheyAre) {
    op::Set(op::keys::MoneyCount, 100.f);
    auto* p = instantiate<GetUsdPanel60>("GetUsdPanel60");
    ASSERT_TRUE(p && p->saveFailed);
    p->OnEnter();
    const float amount = p->getTimeNum;
    ASSERT_GT(amount, 0.f);

    FailingDisk::full(true);
    p->confirmBtn->onClick.Invoke();
    EXPECT_TRUE(p->saveFailed->activeSelf());
    EXPECT_TRUE(p->confirmBtn->node()->activeSelf());
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 100.f);

    FailingDisk::full(false);
    p->confirmBtn->onClick.Invoke();
    p->confirmBtn->onClick.Invoke();
    EXPECT_FALSE(p->saveFailed->activeSelf());
    EXPECT_FALSE(p->confirmBtn->node()->activeSelf());
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 100.f + amount);
}

}  // namespace
