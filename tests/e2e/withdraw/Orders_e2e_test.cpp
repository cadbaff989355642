// Withdrawal orders through the driver: the e-mail step, order creation and what it stores, the
// activation by ads or keys, the foreground-only verification, the queue, and order creation
// killed at each of its writes.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/TestKey.h"
#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// A fixed clock makes the expiry, the daily ad limit and the queue positions repeatable.
constexpr std::int64_t kStart = 1'767'261'600'000;  // 2026-01-01 10:00 UTC
constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kDay = 24 * kHour;

const char* const kRewards = "**/RewardsPanel60";
// The card of stored order 0. It shows the order as it was when the card was drawn, so a test that
// changes data behind it must redraw it first.
const char* const kCard = "**/OrderCards/List/OrderEntity60_0";

// The device clock of every later start.
void clockAt(GameClient& c, std::int64_t clock) {
    // Replaces the whole argument list and reaches the game only when it is launched. A running
    // game is moved with the "clock" command instead.
    c.args = {"--clock", std::to_string(clock)};
}
// Starts on the board in key mode (the built-in value) or ad mode (the withdrawal switch
// overridden locally with 0, as the developer screen does; it takes effect at the next start).
void startInMode(GameClient& c, int keyMode) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller carries
    // on and fails at its own next check.
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(c.toBoard());
    if (keyMode == 1) return;
    // Both keys are needed: any switch value other than 1 makes the game read the override, and
    // KeyState is that override. With the switch left at 1 the built-in key mode would stay.
    c.send(setInt("KeySwitch", 0));
    c.send(setFloat("KeyState", 0));
    ASSERT_EQ(c.quit(), 0);
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(c.toBoard());
}

// Opens the e-mail step directly with a 10000 dollar offer, so most order tests don't have to pass
// through the diamond screen.
Json openEmailStep() {
    return cmd("openui", {{"kind", "RewardsPanel60"},
                          {"offer", {{"gameType", 0}, {"money", 10000}, {"condition", 1}}}});
}
// Fills both fields in one send. The confirm button compares them, so a test of a mismatch passes
// two different texts.
std::vector<Json> typePair(const std::string& a, const std::string& b) {
    return {cmd("text", {{"path", std::string(kRewards) + "/@inputField"}, {"value", a}}),
            cmd("text", {{"path", std::string(kRewards) + "/@inputField2"}, {"value", b}})};
}

// The order list as the game stored it, decrypted by the openssl command line; null without a file.
Json storedOrders(const GameClient& c) {
    const fs::path file = c.root() / "data" / "Order.json";
    // No file means that no order was ever saved; the null keeps this apart from a file that can't
    // be decrypted.
    if (!fs::exists(file)) return Json();
    const fs::path plain = c.root() / "orders_plain.json";
    // The file is one unbroken line of base64, which openssl reads only with -A. The key is passed
    // in hex because -K expects that form.
    const std::string run = "openssl enc -d -aes-256-ecb -K " + hexOf(buildAesKey()) + " -base64 -A -in " +
                            file.string() + " -out " + plain.string() + " 2>/dev/null";
    // A failed decryption comes back as a string, so it shows up in a failure message and isn't
    // mistaken for a missing order list.
    if (std::system(run.c_str()) != 0) return Json("undecryptable");
    std::ifstream in(plain);
    std::stringstream s;
    s << in.rdbuf();
    // With exceptions turned off, broken JSON yields a discarded value and not a throw, and the
    // test fails at its own check.
    return Json::parse(s.str(), nullptr, false);
}
// The stored order 0 once the running game has saved (a pause saves the list).
Json savedOrder(GameClient& c) {
    // The order matters: the pause writes the list, the file is read while the game is still
    // paused, and the resume lets the test go on in the foreground.
    c.send(cmd("lifecycle", {{"event", "pause"}}));
    Json list = storedOrders(c);
    c.send(cmd("lifecycle", {{"event", "resume"}}));
    const Json items = field(list, "orderItems");
    // Null stands for "no order", whether the file, the list or its first entry is missing.
    return items.is_array() && !items.empty() ? items[0] : Json();
}

// From a fresh start: 10000 dollars, the e-mail step, an equal pair, the order details.
void createOrder(GameClient& c, int keyMode) {
    // The clock must be set before startInMode, which launches the game; in ad mode both of its
    // launches use it.
    clockAt(c, kStart);
    startInMode(c, keyMode);
    c.send(setFloat("MoneyCount", 10000));
    ASSERT_EQ(field(c.send(openEmailStep()), "ok"), true);
    c.send(advance(1.5));
    c.send(typePair("player@mail.com", "player@mail.com"));
    c.send(tap(std::string(kRewards) + "/@cofirmBtn"));
    // The confirm tap creates the order, so once the details are open it is already stored and
    // paid for. Callers can quit or add ads without confirming the details.
    ASSERT_EQ(field(c.send(waitPanel("OrderDetailsPanel60", 5)), "met"), true);
    c.send(advance(1.5));
}

std::string textOf(const Json& findAnswer) {
    // A node that is missing or has no text gives an empty string, so comparisons fail without a
    // throw.
    const Json t = field(firstNode(findAnswer), "text");
    return t.is_string() ? t.get<std::string>() : std::string();
}

// The cards of the stored orders, drawn afresh (as the diamond screen builds them).
std::string cardText(GameClient& c, const std::string& field_) {
    // Cards are rebuilt on every call. Some tests call this just for the redraw and ignore the
    // text, because a card drawn earlier doesn't follow changes made through commands.
    c.send(cmd("ordercards"));
    c.send(advance(0.1));
    return textOf(c.send(find(std::string(kCard) + "/" + field_)));
}

TEST(OrdersE2E, EmailStepThenOrderDetailsCreateTheOrderOnce) {
    struct Mode {
        int key;
        const char* shownPanel;
        const char* hiddenPanel;
    };
    // Mode 1 is the built-in value and mode 0 the local override. Each has its own details panel,
    // and the other one must stay hidden.
    for (const Mode m : {Mode{1, "@cashKeyTypePanel", "@cashADTypePanel"},
                         Mode{0, "@cashADTypePanel", "@cashKeyTypePanel"}}) {
        SCOPED_TRACE(m.key ? "key mode" : "ad mode");
        GameClient c(m.key ? "orders_email_key" : "orders_email_ad");
        clockAt(c, kStart);
        startInMode(c, m.key);
        Json start = c.send(cmd("prefs"));
        EXPECT_EQ(pref(start, "OrderInit"), 1) << "the order list is set up in the running game";
        EXPECT_EQ(pref(start, "KeyABOnce"), m.key) << "the withdrawal mode is applied at start";
        c.send(setFloat("MoneyCount", 10000));
        c.send(openEmailStep());
        c.send(advance(1.5));

        struct Pair {
            const char* a;
            const char* b;
        };
        // Each pair breaks one rule: a missing last letter, a difference in case alone, two empty
        // fields, and equal texts that are no address. All must leave the e-mail step open and
        // create nothing.
        for (const Pair p :
             {Pair{"player@mail.com", "player@mail.co"}, Pair{"player@mail.com", "Player@mail.com"},
              Pair{"", ""}, Pair{"player", "player"}}) {
            SCOPED_TRACE(std::string(p.a) + " / " + p.b);
            c.send(typePair(p.a, p.b));
            ASSERT_EQ(field(c.send(tap(std::string(kRewards) + "/@cofirmBtn")), "ok"), true);
            c.send(advance(0.5));
            Json state = c.send(cmd("state"));
            EXPECT_TRUE(panelOpen(state, "RewardsPanel60"));
            EXPECT_FALSE(panelOpen(state, "OrderDetailsPanel60"));
        }
        // Equal texts with words in front of the address are accepted, so the field needs to
        // contain an address, not to be one.
        c.send(typePair("my mail: player@mail.com", "my mail: player@mail.com"));
        c.send(tap(std::string(kRewards) + "/@cofirmBtn"));
        ASSERT_EQ(field(c.send(waitPanel("OrderDetailsPanel60", 5)), "met"), true);
        c.send(advance(1.5));
        EXPECT_TRUE(shown(c.send(find(std::string("**/OrderDetailsPanel60/") + m.shownPanel))));
        EXPECT_FALSE(shown(c.send(find(std::string("**/OrderDetailsPanel60/") + m.hiddenPanel))));

        // The details have not been confirmed yet, so these checks show that opening them already
        // took the money and stored the order.
        Json after = c.send(cmd("prefs"));
        EXPECT_EQ(money(after), 0.f);
        EXPECT_EQ(pref(after, "CashOutTimer"), 1);
        // PendingOrder exists only while an order is being created. One left behind here would
        // mean an unfinished creation, the case the last test provokes.
        EXPECT_TRUE(pref(after, "PendingOrder").is_null()) << "the creation finished";
        Json list = storedOrders(c);
        ASSERT_EQ(field(list, "orderItems").size(), 1u) << list.dump();
        const Json& o = list["orderItems"][0];
        // The states as these tests meet them: 1 waits for activation, 2 is being verified, 3
        // stands in the queue and 4 has expired.
        EXPECT_EQ(o["orderState"], 1);
        EXPECT_EQ(o["money"], 10000);
        // Verification takes 2 hours in key mode and 24 in ad mode.
        EXPECT_EQ(o["verifyTime"], m.key ? 2 * kHour : 24 * kHour);
        ASSERT_EQ(c.quit(), 0);
    }
}

TEST(OrdersE2E, AdModeActivationExpiresAtTheNextDailyRefreshWithoutAds) {
    GameClient c("orders_expire");
    createOrder(c, 0);
    ASSERT_EQ(c.quit(), 0);
    // The order dates from 1 January, 10:00 UTC. 73 hours later it is 4 January, 11:00, one hour
    // beyond the limit.
    clockAt(c, kStart + 73 * kHour);  // past the 72 hours, on a later day
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(c.toBoard());
    // No ad was watched, so the order goes straight from state 1 to 4 at the start.
    EXPECT_EQ(savedOrder(c)["orderState"], 4);
    ASSERT_EQ(c.quit(), 0);
}

TEST(OrdersE2E, AdModeAdsActivateThenVerificationRunsInTheForegroundAndAdsShortenIt) {
    GameClient c("orders_ads");
    createOrder(c, 0);
    c.send(cmd("watchads", {{"rewarded", 49}}));
    EXPECT_EQ(savedOrder(c)["orderState"], 1) << "49 of 50 ads";
    c.send(cmd("watchads", {{"rewarded", 1}}));
    Json o = savedOrder(c);
    ASSERT_EQ(o["orderState"], 2);

    // One hour in the foreground, five in the background, then back: only the hour counts.
    c.send(cmd("clock", {{"advance_ms", kHour}}));
    c.send(cmd("lifecycle", {{"event", "pause"}}));
    c.send(cmd("clock", {{"advance_ms", 5 * kHour}}));
    c.send(cmd("lifecycle", {{"event", "resume"}}));
    o = savedOrder(c);
    const std::int64_t spent = o["verifyLastExpendTimer"].get<std::int64_t>();
    EXPECT_GE(spent, kHour);
    EXPECT_LT(spent, kHour + 60000);

    // Each verification ad takes an hour off; the 21st of the day is refused.
    c.send(cmd("ordercards"));
    c.send(advance(0.1));
    // No video: the player is told, and the order is as it was.
    c.send(cmd("ads", {{"rewarded", "refuse"}}));
    c.send(tap(std::string(kCard) + "/@v_ADBtn"));
    EXPECT_TRUE(shown(c.send(find("**/AdNotice60"))));
    const Json refused = savedOrder(c);
    for (const char* k : {"orderState", "verifyTime", "verifyDailyTimer"}) EXPECT_EQ(refused[k], o[k]) << k;
    c.send(cmd("ads", {{"rewarded", "pay"}}));
    for (int i = 0; i < 21; ++i) c.send(tap(std::string(kCard) + "/@v_ADBtn"));
    o = savedOrder(c);
    EXPECT_EQ(o["verifyDailyTimer"], 20);
    EXPECT_EQ(o["verifyTime"], 24 * kHour - 20 * kHour);
    EXPECT_EQ(field(firstNode(c.send(find(std::string(kCard) + "/@v_ADBtn"))), "interactable"), false);
    ASSERT_EQ(c.quit(), 0);
}

TEST(OrdersE2E, KeyModeSevenKeysVerifyInTwoHoursThenTheQueueFalls) {
    GameClient c("orders_keys");
    createOrder(c, 1);
    // Activation costs seven keys, so six is the largest number that must be refused.
    c.send(setInt("KeyAcountCommon", 6));
    cardText(c, "@moneyText");
    c.send(tap(std::string(kCard) + "/@a_keyBtn"));
    EXPECT_EQ(savedOrder(c)["orderState"], 1) << "six keys do not activate";

    c.send(setInt("KeyAcountCommon", 7));
    // Redraws the card so that it sees the seventh key.
    cardText(c, "@moneyText");
    c.send(tap(std::string(kCard) + "/@a_keyBtn"));
    c.send(advance(0.1));
    const std::string countdown = textOf(c.send(find(std::string(kCard) + "/@v_countDown")));
    // A second may tick over between the activation and the reading, so both texts are right.
    EXPECT_TRUE(countdown == "02:00:00" || countdown == "01:59:59") << countdown;
    Json o = savedOrder(c);
    EXPECT_EQ(o["orderState"], 2);
    EXPECT_EQ(o["verifyTime"], 2 * kHour);

    // Two verification ads finish it; the card moves on to the queue.
    cardText(c, "@moneyText");
    // The verification lasts two hours and each ad takes one off, so two taps end it.
    c.send(tap(std::string(kCard) + "/@v_ADBtn"));
    c.send(tap(std::string(kCard) + "/@v_ADBtn"));
    c.send(advance(1.5));
    o = savedOrder(c);
    ASSERT_EQ(o["orderState"], 3);
    // The queue is measured from this creation time, not from the moment the order entered the
    // queue.
    const std::int64_t created = o["cashOutTimer"].get<std::int64_t>();

    const std::string intro = "Queue position: ";
    const std::string first = cardText(c, "@p_ranking");
    // This must hold before the cut below, since std::stoi would throw on a text without the
    // number.
    ASSERT_EQ(first.rfind(intro, 0), 0u) << first;
    const int drawn = std::stoi(first.substr(intro.size()));
    // The first position is only known to lie in a range, while the later ones are checked
    // exactly.
    EXPECT_GE(drawn, 9000);
    EXPECT_LE(drawn, 9998);
    struct Later {
        std::int64_t sinceCreation;
        const char* shown;
    };
    // A day and six hours after creation the position is 3880. After 181 days it is 5 and still 5
    // after 400, so the queue stops there and never reaches the front.
    for (const Later l : {Later{kDay + 6 * kHour, "3880"}, Later{181 * kDay, "5"}, Later{400 * kDay, "5"}}) {
        // Sets an absolute time, so the time used up earlier in the test doesn't shift the result.
        c.send(cmd("clock", {{"set_ms", created + l.sinceCreation}}));
        EXPECT_EQ(cardText(c, "@p_ranking"), intro + l.shown);
    }
    ASSERT_EQ(c.quit(), 0);
}

TEST(OrdersE2E, HelpScreenMailsSupportThroughTheNativeLayer) {
    GameClient c("orders_help");
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(c.toBoard());
    // "next" marks the end of the log before the screen opens. Reading on from it counts only the
    // calls that this visit makes.
    const Json before = c.send(cmd("native", {{"since", 0}}));
    c.send(cmd("openui", {{"kind", "CashExplainPanel60"}}));
    c.send(advance(1.5));
    ASSERT_EQ(field(c.send(tap("**/CashExplainPanel60/@contactBtn")), "ok"), true);
    const Json calls = c.send(cmd("native", {{"since", field(before, "next")}}));
    int mails = 0;
    for (const Json& call : field(calls, "calls"))
        if (call["method"] == "Jump" && call["args"][0] == "Email") ++mails;
    EXPECT_EQ(mails, 1) << calls.dump();
    ASSERT_EQ(c.quit(), 0);
}

// The whole way through the diamond screen: an offer, the e-mail step, the order details, and
// the new card first in its theme's container, on this visit and the next. A level order hides
// the level offer of every theme for good.
TEST(OrdersE2E, AnOfferLeadsToACardFirstInItsContainer) {
    const std::string pages = "**/DiamondPanel60/Content/Pages/Strip/Page";
    struct Offer {
        const char* card;
        int level;
        float moneyAfter;
        int levelCash;
    };
    // The dollar offer uses up the 10000, while the level offer needs level 300, leaves the
    // balance alone and stores LevelCash as 1.
    for (const Offer o : {Offer{"DollarOffer", 1, 0, 0}, Offer{"LevelOffer", 300, 10000, 1}}) {
        SCOPED_TRACE(o.card);
        GameClient c(std::string("orders_diamond_") + o.card);
        clockAt(c, kStart);
        // As in the diamond tests, one launch stores the finished first run and the level, and the
        // next one starts from them.
        c.runFromStart(
            {cmd("frames", {{"n", 1}}), setInt("FirstGreenGift", 1), setInt("LevelIndex", o.level)});
        ASSERT_TRUE(c.start());
        ASSERT_TRUE(c.toBoard());
        const std::string page = pages + "1/Orders";
        c.send(setFloat("MoneyCount", 10000));
        c.send(tap("**/TitlePanel60/@moneyBtn"));
        ASSERT_EQ(field(c.send(waitPanel("DiamondPanel60", 5)), "met"), true);
        c.send(advance(1.0));
        ASSERT_EQ(field(c.send(tap(page + "/" + o.card + "/Visit")), "ok"), true);
        ASSERT_EQ(field(c.send(waitPanel("RewardsPanel60", 5)), "met"), true);
        c.send(advance(1.5));
        c.send(typePair("player@mail.com", "player@mail.com"));
        c.send(tap(std::string(kRewards) + "/@cofirmBtn"));
        ASSERT_EQ(field(c.send(waitPanel("OrderDetailsPanel60", 5)), "met"), true);
        c.send(advance(1.5));
        c.send(tap("**/OrderDetailsPanel60/@cofirmBtn"));
        c.send(advance(1.5));
        const Json prefs = c.send(cmd("prefs"));
        EXPECT_EQ(money(prefs), o.moneyAfter);
        // The dollar order never writes LevelCash, so a missing key counts as 0.
        EXPECT_EQ(pref(prefs, "LevelCash").is_null() ? 0 : pref(prefs, "LevelCash").get<int>(), o.levelCash);

        for (const char* visit : {"this visit", "the next visit"}) {
            SCOPED_TRACE(visit);
            const Json children = c.send(find(page + "/*"));
            // The page holds its three offers, so four children are the least once the card has
            // been added.
            ASSERT_GE(field(children, "nodes").size(), 4u) << children.dump();
            const Json first = field(children, "nodes")[0];
            // Node 0 is the first child, so finding the card's component there proves that it
            // stands before the offers.
            EXPECT_TRUE(first["components"].dump().find("OrderEntity60") != std::string::npos)
                << first.dump();
            // A fresh order must show the part of the card that belongs to activation.
            EXPECT_TRUE(shown(c.send(find(first["path"].get<std::string>() + "/@activationObj"))));
            for (const char* p : {"0", "1", "2"})
                // Pages off screen are not visible, so their offers are asked whether they are active.
                EXPECT_EQ(field(firstNode(c.send(find(pages + p + "/Orders/LevelOffer"))), "active"),
                          o.levelCash == 0)
                    << p;
            // Closing and reopening the screen makes the next pass of the loop check a newly built
            // page.
            c.send(tap("**/DiamondPanel60/@closeBtn"));
            c.send(waitGone("**/DiamondPanel60", 5));
            c.send(tap("**/TitlePanel60/@moneyBtn"));
            ASSERT_EQ(field(c.send(waitPanel("DiamondPanel60", 5)), "met"), true);
            c.send(advance(1.0));
        }
        ASSERT_EQ(c.quit(), 0);
    }
}

TEST(OrdersE2E, KilledAtEveryStepOfOrderCreationTheBalanceAndTheOrderAgree) {
    struct Kill {
        int step;  // 1: before the first write; 2..4: after each write
        bool orderExists;
    };
    // The first write decides. Killed before it, the order is absent and the money untouched;
    // killed after it, even with the other writes still to come, the next start must finish the
    // creation, so that the order exists and the 10000 are gone.
    for (const Kill k : {Kill{1, false}, Kill{2, true}, Kill{3, true}, Kill{4, true}}) {
        SCOPED_TRACE("killed at step " + std::to_string(k.step));
        GameClient c("orders_kill_" + std::to_string(k.step));
        clockAt(c, kStart);
        ASSERT_TRUE(c.start());
        ASSERT_TRUE(c.toBoard());
        c.send(setFloat("MoneyCount", 10000));
        // Armed just before the e-mail step, after the start and the balance are done, so that
        // only the creation can trigger it.
        c.send(cmd("failpoint", {{"order_write", k.step}}));
        c.send(openEmailStep());
        c.send(advance(1.5));
        c.send(typePair("player@mail.com", "player@mail.com"));
        c.send(tap(std::string(kRewards) + "/@cofirmBtn"));
        c.send(advance(1.0));
        ASSERT_TRUE(c.kill9()) << "the game died of its failpoint";

        ASSERT_TRUE(c.start());
        ASSERT_TRUE(c.toBoard());
        Json prefs = c.send(cmd("prefs"));
        // Holds for all four kills: either nothing was recorded, or the restart completed the
        // order and removed the record.
        EXPECT_TRUE(pref(prefs, "PendingOrder").is_null());
        const Json o = savedOrder(c);
        EXPECT_EQ(!o.is_null(), k.orderExists) << o.dump();
        EXPECT_EQ(money(prefs), k.orderExists ? 0.f : 10000.f);
        if (k.orderExists) {
            EXPECT_EQ(o["orderState"], 1);
        }
        ASSERT_EQ(c.quit(), 0);
    }
}

}  // namespace
