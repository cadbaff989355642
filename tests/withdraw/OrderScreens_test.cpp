// The withdrawal screens' rules and templates: the e-mail pair, the help text, the key and
// dollar bars, and the order card's key chain.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/GameComponents.h"
#include "app/ShippedPanels.h"
#include "common/localization/Localization.h"
#include "economy/CashOutState.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "orders/OrderManager60.h"
#include "state/PrefKey.h"
#include "withdraw/CashExplainPanel60.h"
#include "withdraw/GetUsdPanel60.h"
#include "withdraw/OrderCreate60.h"
#include "withdraw/OrderDetailsPanel60.h"
#include "withdraw/OrderEntity60.h"
#include "withdraw/RewardsPanel60.h"

namespace {

namespace fs = std::filesystem;

using OrderScreens = ShippedPanels;

// An order manager over a store folder of its own (removed afterwards), its clock, network time
// and ad counts answered here.
struct TestOrders {
    // The process id in the folder name keeps two test runs on one machine apart, and each test
    // passes its own prefix so tests within a run do not meet. By default the clock stands still
    // at nowMs and network time counts as known.
    explicit TestOrders(const char* prefix, std::int64_t nowMs = 1'767'225'600'000, bool timeKnown = true)
        : dir(fs::temp_directory_path() / (prefix + std::to_string(getpid()))) {
        fs::create_directories(dir);
        // Init comes last, once the store folder, the clock, the network flag and the ad counts
        // are in place, so nothing it may read is still unset.
        orders.jsonManager = JsonManager60(JsonHelper60(dir, dir));
        orders.now = [nowMs] { return nowMs; };
        orders.timeKnown = [timeKnown] { return timeKnown; };
        // One lambda serves both counters, so to the manager no ad of either kind has been shown.
        orders.rewardAdsShown = orders.fullAdsShown = [] { return 0; };
        orders.Init();
    }
    // A destructor's body runs before its members are destroyed, so the folder goes while orders
    // still exists.
    ~TestOrders() { fs::remove_all(dir); }

    // Declared before orders, so the path is built first and outlives the manager that stores into
    // it.
    fs::path dir;
    OrderManager60 orders;
};

// Loads the shipped templates themselves, so a reference lost in a template shows up here and not
// on a player's screen.
TEST_F(OrderScreens, TemplatesBindCompletely) {
    ASSERT_NO_FATAL_FAILURE(ExpectBindsCompletely({PUITYPE60::RewardsPanel60, PUITYPE60::OrderDetailsPanel60,
                                                   PUITYPE60::CashExplainPanel60, PUITYPE60::GetUsdPanel60}));
    auto rewards = eng::Resources::load<eng::Template>("UIPrefabs/RewardsPanel60");
    // This is a reference into the loaded template's component, so rewards has to stay in scope as
    // long as pictures is used.
    const auto& pictures = rewards->root().GetComponent<RewardsPanel60>()->confirmSprites;
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_NE(pictures[0], pictures[1]) << "enabled and disabled confirm look different";

    auto card = eng::Resources::load<eng::Template>("UIPrefabs/OrderEntity60");
    ASSERT_TRUE(card);
    // Binding errors are added as non-fatal failures, so one run lists them all.
    for (const auto& e : card->errors()) ADD_FAILURE() << e;
    const auto* e = card->root().GetComponent<OrderEntity60>();
    ASSERT_TRUE(e);
    // The loop walks over addresses, so the card's own references are tested and not copies of
    // them.
    for (const auto* view : {&e->activationObj, &e->verifyObj, &e->progressingObj, &e->failureObj, &e->a_ADS,
                             &e->a_KEY, &e->v_24h, &e->v_2h})
        EXPECT_TRUE(*view);
    EXPECT_TRUE(e->moneyText && e->a_countDown && e->v_countDown && e->p_ranking && e->a_keyBar &&
                e->v_ADBtn);
    // Seven chain slots, one for each key the activation asks for, and two button pictures: index
    // 0 for the dead button, index 1 for the live one.
    EXPECT_EQ(e->a_chainKeys.size(), 7u);
    EXPECT_EQ(e->a_chainText.size(), 7u);
    EXPECT_EQ(e->a_keyBtnSprites.size(), 2u);
    // The same width as the order containers in the creation test, so a card fills its row.
    EXPECT_EQ(card->root().width(), 690.f);
}

// Both halves of the rule are covered: the two entries must match, and the text must hold an
// address. Equal entries alone do not pass, as the empty pair and "ann@mail", which has no dot
// after the @, show.
TEST(OrderEmail, OnlyTwoEqualAddressesPass) {
    struct Case {
        const char* a;
        const char* b;
        bool valid;
    };
    // The second case passes with words around the address, so the address is searched for and
    // need not be the whole entry. "ann" against "Ann" fails, so the comparison respects case.
    for (const Case& c :
         {Case{"ann.lee@mail.com", "ann.lee@mail.com", true},
          Case{"mail me at ann@mail.co.uk please", "mail me at ann@mail.co.uk please", true},
          Case{"first-last+tag@sub.mail-host.org", "first-last+tag@sub.mail-host.org", true},
          Case{"ann@mail.com", "Ann@mail.com", false}, Case{"ann@mail.com", "ann@mail.co", false},
          Case{"", "", false}, Case{"ann@mail", "ann@mail", false}, Case{"@mail.com", "@mail.com", false},
          Case{"ann mail.com", "ann mail.com", false}}) {
        EXPECT_EQ(RewardsPanel60::IsValidPair(c.a, c.b), c.valid) << c.a << " / " << c.b;
    }
}

TEST(OrderBars, KeyAndDollarBarsSlideInFromTheLeft) {
    struct Keys {
        int keys;
        float x;
    };
    // The bar starts a full width to the left and moves in by a seventh per key: with 3 of 7 keys,
    // -700 + 700 * 3 / 7 = -400. Counts outside 0 to 7 stop at the ends.
    for (const Keys& k : {Keys{0, -700}, Keys{3, -400}, Keys{7, 0}, Keys{9, 0}, Keys{-1, -700}})
        EXPECT_FLOAT_EQ(OrderDetailsPanel60::KeyBarX(700, k.keys), k.x) << k.keys;
    struct Dollars {
        float money, reward, limit, x;
    };
    // 5000 of 20000 is a quarter, so the bar stands at -400 + 100 = -300. At 19995 less than one
    // reward of 10 is left and the bar already reads full, where plain proportion would give -0.1.
    // A limit of 0 also reads full instead of dividing by zero.
    for (const Dollars& d : {Dollars{0, 10, 20000, -400}, Dollars{5000, 10, 20000, -300},
                             Dollars{19995, 10, 20000, 0}, Dollars{100, 1, 0, 0}})
        EXPECT_FLOAT_EQ(GetUsdPanel60::BarX(400, d.money, d.reward, d.limit), d.x) << d.money;
}

TEST(OrderHelp, SectionsInOrderWithEnlargedTitles) {
    const std::string s =
        CashExplainPanel60::HelpText([](std::string_view k) { return "[" + std::string(k) + "]"; });
    // Adjacent literals join, so the tag split after "</" is whole in the string. Only keys 1, 5_1
    // and 6 are enlarged; key 4 is a plain line, and no newline follows the last key.
    const std::string want =
        "<size=30>[提现文本说明1]</"
        "size>\n[提现文本说明2_1]\n[提现文本说明2_2]\n[提现文本说明2_3]\n[提现文本说明3_1]\n"
        "[提现文本说明3_2]\n[提现文本说明3_3]\n[提现文本说明3_4]\n[提现文本说明3_5]\n[提现文本说明4]\n"
        "<size=30>[提现文本说明5_1]</size>\n[提现文本说明5_2]\n[提现文本说明5_3]\n[提现文本说明5_4]\n"
        "[提现文本说明5_5]\n<size=30>[提现文本说明6]</size>\n[提现文本说明6_1]\n[提现文本说明6_2]\n"
        "[提现文本说明6_3]\n[提现文本说明6_4]\n[提现文本说明6_5]\n[提现文本说明6_6]\n[提现文本说明6_7]";
    EXPECT_EQ(s, want);
    // Arabic is not in this group although it runs right to left: script size and direction are
    // separate questions.
    for (const char* lang : {"th", "hi"}) EXPECT_TRUE(CashExplainPanel60::SmallScript(lang)) << lang;
    for (const char* lang : {"en", "vi", "ar"}) EXPECT_FALSE(CashExplainPanel60::SmallScript(lang)) << lang;
}

// The key chain shows the keys held, the level of the next key in the first empty slot, and a
// live button only with all seven.
TEST_F(OrderScreens, KeyChainShowsKeysHeldAndTheNextKeyLevel) {
    // In this mode the activation view offers the key chain, and the ad view stays hidden.
    CashOutState::mode = CashOutMode::钥匙;
    TestOrders store("onepath_cards_");
    OrderManager60& orders = store.orders;
    orders.Add(GameType::FF, 10000, ConditionType::Coin);
    op::Set(op::keys::NextKeyLevelCommon, 40);
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/OrderEntity60");
    ASSERT_TRUE(t);
    // Fill by number of keys held. The steps are not sevenths: 3 keys give 0.34, not 0.43, and
    // only none and all seven land on the plain fraction.
    const float fill[] = {0.f, 0.07f, 0.2f, 0.34f, 0.5f, 0.64f, 0.78f, 1.f};
    for (int k = 0; k <= 7; ++k) {
        SCOPED_TRACE(k);
        op::Set(op::keys::KeyAcountCommon, k);
        // A new card each round, so nothing set for the previous key count can carry over.
        auto card = t->instantiateDetached();
        auto* e = card->GetComponent<OrderEntity60>();
        e->SetOrder(OrderState60::Activation, GameType::FF, 0, 10000);
        EXPECT_TRUE(e->a_KEY->activeSelf());
        EXPECT_FALSE(e->a_ADS->activeSelf());
        // With k = 3, slots 0 to 2 show keys, slot 3 shows "lv.40" and slots 4 to 6 show neither.
        // With k = 7 no index equals k, so no level text is left.
        for (int i = 0; i < 7; ++i) {
            const auto s = static_cast<std::size_t>(i);
            EXPECT_EQ(e->a_chainKeys[s]->activeSelf(), i < k) << i;
            EXPECT_EQ(e->a_chainText[s]->node()->activeSelf(), i == k) << i;
            if (i == k) {
                EXPECT_EQ(e->a_chainText[s]->text, "lv.40");
            }
        }
        EXPECT_FLOAT_EQ(e->a_keyBar->fillAmount, fill[k]);
        EXPECT_EQ(e->a_keyBtn->node()->GetComponent<eng::Image>()->sprite,
                  e->a_keyBtnSprites[k == 7 ? 1 : 0]);
        // Pressing the button with fewer than seven keys must leave the stored order alone. The
        // count runs upwards because the press at 7 moves the order to Verify for good, and
        // earlier rounds expect Activation.
        e->KeysActivationBtn();
        EXPECT_EQ(orders.At(0)->orderState, k == 7 ? OrderState60::Verify : OrderState60::Activation);
    }
    // The mode is static and outlives this test, so it is left at 广告 for the tests that follow.
    CashOutState::mode = CashOutMode::广告;
}

}  // namespace

namespace {

// A level order: the level offers of every theme go, the card comes first in its theme's
// container, and the container grows by one row.
TEST_F(OrderScreens, CreatingALevelOrderPlacesTheCardAndHidesTheLevelOffers) {
    TestOrders store("onepath_create_");
    // With the hook cleared, creating the order calls no listener, and the test sees only what
    // CreateOrder does itself.
    store.orders.onOrderCreated = nullptr;

    auto gmNode = eng::Node::create("GameManager60");
    auto* gm = gmNode->AddComponent<GameManager60>();
    // The instance pointer is set by hand because CreateOrder takes no arguments and finds the
    // pending order's type, money and condition on the game manager.
    GameManager60::Instance = gm;
    // This vector owns the container nodes; the game manager is handed only their addresses.
    std::vector<std::unique_ptr<eng::Node>> containers;
    for (int t = 0; t < 3; ++t) {
        containers.push_back(eng::Node::create("Orders" + std::to_string(t)));
        containers.back()->setSize({690, 1000});
        for (const char* offer : {"Dollar", "Level", "Point"}) containers.back()->addChild(offer);
        gm->ordersPos.emplace_back(containers.back().get());
    }
    gm->gameType = GameType::FF;
    gm->gameMoney = 300;
    gm->conditionType = ConditionType::Level;

    // The returned 0 is the new order's index, which the card must carry as well.
    EXPECT_EQ(order::CreateOrder(), 0);
    EXPECT_EQ(op::Get(op::keys::LevelCash), 1);
    // Themes that got no card lose their level offer too, while the dollar offer stays in each of
    // them.
    for (int t = 0; t < 3; ++t) {
        eng::Node* c = containers[static_cast<std::size_t>(t)].get();
        EXPECT_FALSE(c->findChild("Level")->activeSelf()) << t;
        EXPECT_TRUE(c->findChild("Dollar")->activeSelf()) << t;
    }
    eng::Node* ff = containers[1].get();
    // Three offers and the card: the hidden level offer remains a child and still counts.
    ASSERT_EQ(ff->childCount(), 4u);
    auto* card = ff->child(0)->GetComponent<OrderEntity60>();
    ASSERT_TRUE(card) << "the new card comes first";
    EXPECT_EQ(card->orderIndex, 0);
    EXPECT_EQ(card->moneyText->text, "300");
    // Four children less one, at 300 each, plus 100 makes 1000.
    EXPECT_FLOAT_EQ(ff->height(), (4 - 1) * 300 + 100);
    EXPECT_FLOAT_EQ(ff->width(), 690);
    EXPECT_EQ(containers[0]->childCount(), 3u);
    // The node that owns the manager is freed when the test ends, so the static pointer must not
    // outlive it.
    GameManager60::Instance = nullptr;
}

}  // namespace

namespace {

// Without network time the countdowns cannot be known: the card says so and starts no tick.
TEST_F(OrderScreens, WithoutNetworkTimeCountdownsSayNoNetwork) {
    CashOutState::mode = CashOutMode::广告;
    // The time 0 is no real clock value; the flag false is what tells the card that the network
    // time is unknown.
    TestOrders store("onepath_offline_", 0, false);
    OrderManager60& orders = store.orders;
    orders.Add(GameType::ML, 10000, ConditionType::Coin);
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/OrderEntity60");
    ASSERT_TRUE(t);
    // The expected text goes through the same localization as the card's, so the test does not
    // depend on the current language.
    const std::string offline = screens::Localized("No network");
    // Activation and Verify each have a countdown label of their own, and both must take the
    // offline path.
    for (OrderState60 state : {OrderState60::Activation, OrderState60::Verify}) {
        auto card = t->instantiateDetached();
        auto* e = card->GetComponent<OrderEntity60>();
        e->SetOrder(state, GameType::ML, 0, 10000);
        const auto& label = state == OrderState60::Activation ? e->a_countDown : e->v_countDown;
        EXPECT_EQ(label->text, offline) << static_cast<int>(state);
        EXPECT_FALSE(e->IsInvoking()) << static_cast<int>(state);
    }
}

}  // namespace

namespace {

// Tall scripts get the smaller body size, right-to-left text is right-aligned.
TEST_F(OrderScreens, HelpTextSizeAndAlignmentFollowTheLanguage) {
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/CashExplainPanel60");
    ASSERT_TRUE(t);
    // The language is static, so the old value is kept and put back after the loop.
    const std::string before = Localization::curLanguage;
    struct Case {
        const char* lang;
        float size;
        eng::TextAnchor alignment;
    };
    // Thai expects size 25, English and Arabic 22; only Arabic changes the alignment.
    for (const Case& c :
         {Case{"en", 22, eng::TextAnchor::UpperLeft}, Case{"th", 25, eng::TextAnchor::UpperLeft},
          Case{"ar", 22, eng::TextAnchor::MiddleRight}}) {
        // The language has to be set before DataDeal, which fills in the text, size and alignment.
        Localization::curLanguage = c.lang;
        auto panel = t->instantiateDetached();
        auto* p = panel->GetComponent<CashExplainPanel60>();
        p->DataDeal();
        EXPECT_FLOAT_EQ(p->contentText->fontSize, c.size) << c.lang;
        EXPECT_EQ(p->contentText->alignment, c.alignment) << c.lang;
        EXPECT_FALSE(p->contentText->text.empty());
    }
    Localization::curLanguage = before;
}

// Developer controls appear only in developer mode.
TEST_F(OrderScreens, CardTestButtonsOnlyInDeveloperMode) {
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/OrderEntity60");
    for (int dev : {0, 1}) {
        // The developer switch is stored under the ScreenRotation key. It is written before the
        // card is made and set up.
        op::Set(op::keys::ScreenRotation, dev);
        auto card = t->instantiateDetached();
        auto* e = card->GetComponent<OrderEntity60>();
        e->SetOrder(OrderState60::Faliure, GameType::ML, 0, 1);
        for (const auto* b :
             {&e->a_testADBtn, &e->a_testTimeBtn, &e->v_testRestartBtn, &e->v_decreaseTimeBtn})
            EXPECT_EQ((*b)->node()->activeSelf(), dev == 1) << dev;
    }
}

}  // namespace

namespace {

// A bare card node, as a screen may hold for the card, shows the full card.
TEST_F(OrderScreens, ABareCardNodeTakesTheShippedCard) {
    TestOrders store("onepath_bare_");
    store.orders.Add(GameType::ML, 10000, ConditionType::Coin);
    auto bare = eng::Node::create("orderPre");
    // A component added in code has none of the references a template would bind, so SetOrder has
    // to supply the views itself.
    auto* e = bare->AddComponent<OrderEntity60>();
    e->SetOrder(OrderState60::Faliure, GameType::ML, 0, 10000);
    ASSERT_TRUE(e->failureObj);
    // The views hang directly under the bare node, so whoever holds that node shows or removes the
    // whole card with it.
    EXPECT_EQ(e->failureObj->parent(), bare.get());
    EXPECT_TRUE(e->failureObj->activeSelf());
    EXPECT_FALSE(e->activationObj->activeSelf());
    EXPECT_EQ(e->moneyText->text, "10000");
}

}  // namespace
