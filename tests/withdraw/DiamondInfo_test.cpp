// The offer cards: where the progress bar sits for a fraction, and which presses are refused,
// handed to the order flow or exchanged on the spot.

#include <optional>

#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "state/PrefKey.h"
#include "withdraw/DiamondInfo60.h"

namespace {

TEST(DiamondInfoBar, PlacementForAFractionOfTheWidthCappedAtFull) {
    struct Case {
        float fraction, width, x;
    } cases[] = {
        {0.25f, 400, -300}, {0, 400, -400},     {1, 400, 0},
        {1.5f, 400, 0},     {-0.5f, 400, -400}, {0.5f, 360, -180},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DiamondInfo60::BarX(c.fraction, c.width), c.x) << c.fraction;
}

class DiamondInfoTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        gm = startGame(1);
        cardNode = eng::Node::create("Offer");
        card = cardNode->AddComponent<DiamondInfo60>();
        eng::Node* bar = cardNode->addChild("Fill");
        bar->setSizeDelta({400, 40});
        card->progressBar = eng::Ref<eng::Node>(bar);
        card->progressText = eng::Ref<eng::Text>(cardNode->addChild("Label")->AddComponent<eng::Text>());
        gm->insufficientAct.set(nullptr, [this](InsufficientType t, eng::Node*) { refused = t; });
        gm->productAct.set(nullptr, [this](InsufficientType, eng::Node*, int expend, int product) {
            exchanged = std::pair{expend, product};
        });
    }
    GameManager60* gm = nullptr;
    std::unique_ptr<eng::Node> cardNode;
    DiamondInfo60* card = nullptr;
    std::optional<InsufficientType> refused;
    std::optional<std::pair<int, int>> exchanged;
};

// A balance above the target shows a full bar, never more; the label shows the target.
TEST_F(DiamondInfoTest, RefreshFillsTheBarByTheBalanceAndStopsAtFull) {
    card->conditionType = ConditionType::Diamond;
    card->progressFullValue = 10000;
    op::Set(op::keys::MoneyCount, 2500.f);
    card->Change({});
    // 2500 of 10000 is a quarter, and (0.25 - 1) * 400 = -300.
    EXPECT_FLOAT_EQ(card->progressBar->localPosition().x, -300.f);
    EXPECT_EQ(card->progressText->text, "10000");
    op::Set(op::keys::MoneyCount, 25000.f);
    card->Change({});
    EXPECT_FLOAT_EQ(card->progressBar->localPosition().x, 0.f);

    card->conditionType = ConditionType::Level;
    card->progressFullValue = 300;
    gm->levelIndex = 57;
    card->Change({});
    // A level offer shows the current value and the target, where the dollar offer above shows its
    // target alone.
    EXPECT_EQ(card->progressText->text, "57/300");
}

// The limits are inclusive: 10000 dollars and level 300 pass, 9999.5 and 299 do not, and a used
// level offer is refused even at level 900. Accepted dollar and level offers are only handed over,
// with the balances untouched. An accepted points offer is settled at once: 1200 - 1000 leaves 200
// points and 50 + 100 makes 150 dollars.
TEST_F(DiamondInfoTest, PressRefusesHandsOverOrExchanges) {
    // The level rows are written around this target, so another value stops the test here instead
    // of failing them one by one.
    ASSERT_EQ(DiamondInfo60::LevelTarget(), 300) << "the default A/B value asks for level 300";
    struct Case {
        const char* what;
        ConditionType kind;
        float money, points;
        int level, levelCash;
        std::optional<InsufficientType> refused;
        bool handedOver;
        float moneyAfter, pointsAfter;
    } cases[] = {
        {"exactly 10000 dollars", ConditionType::Diamond, 10000, 0, 1, 0, {}, true, 10000, 0},
        {"just short of 10000", ConditionType::Diamond, 9999.5f, 0, 1, 0, InsufficientType::Diamond, false,
         9999.5f, 0},
        {"level 299", ConditionType::Level, 0, 0, 299, 0, InsufficientType::Level, false, 0, 0},
        {"level 300", ConditionType::Level, 0, 0, 300, 0, {}, true, 0, 0},
        {"level offer already used", ConditionType::Level, 0, 0, 900, 1, InsufficientType::Level, false, 0,
         0},
        {"too few points", ConditionType::Coin, 50, 999, 1, 0, InsufficientType::Coin, false, 50, 999},
        {"enough points", ConditionType::Coin, 50, 1200, 1, 0, {}, false, 150, 200},
    };
    card->OnEnable();  // listening to the refresh, as on a shown page
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One card and one game manager serve all the rows, so what a press leaves behind is reset
        // or it would be read as the next row's result.
        refused.reset();
        exchanged.reset();
        gm->gameMoney = 0;
        gm->conditionType = ConditionType::None;
        op::Set(op::keys::MoneyCount, c.money);
        op::Set(op::keys::AmazonCount, c.points);
        op::Set(op::keys::LevelCash, c.levelCash);
        gm->levelIndex = c.level;
        card->conditionType = c.kind;
        card->gameType = GameType::RL;
        card->expendNum = c.kind == ConditionType::Coin ? 1000 : c.kind == ConditionType::Diamond ? 10000 : 0;
        card->produceNum = c.kind == ConditionType::Coin ? 100 : 5000;
        // A level offer costs nothing, so its target has to come from LevelTarget and not from
        // expendNum.
        card->progressFullValue =
            c.kind == ConditionType::Level ? DiamondInfo60::LevelTarget() : card->expendNum;

        card->Visit();

        EXPECT_EQ(refused, c.refused);
        // The hand-over copies the card's produceNum of 5000 here; an exchange leaves it at 0.
        EXPECT_EQ(gm->gameMoney, c.handedOver ? 5000 : 0);
        if (c.handedOver) {
            EXPECT_EQ(gm->conditionType, c.kind);
            EXPECT_EQ(gm->gameType, GameType::RL);
        }
        EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), c.moneyAfter)
            << "an order takes its dollars, not the card";
        EXPECT_FLOAT_EQ(op::Get(op::keys::AmazonCount), c.pointsAfter);
        const bool exchange = c.kind == ConditionType::Coin && !c.refused;
        EXPECT_EQ(exchanged, exchange ? std::optional(std::pair{1000, 100}) : std::nullopt);
        if (exchange) {
            // 200 points of 1000 put the bar at (0.2 - 1) * 400 = -320. The test does not call
            // Change, so the card must have moved it through the refresh it listens to since
            // OnEnable.
            EXPECT_FLOAT_EQ(card->progressBar->localPosition().x,
                            DiamondInfo60::BarX(c.pointsAfter / 1000, 400))
                << "the bar follows the points left after an exchange";
        }
    }
}

}  // namespace
