// The paying tap of each cash screen with the disk failing under it (full, or syncs and renames
// failing with EIO): the screen stays and says it could not save, nothing is paid, counted or
// opened. Killed there on a full disk, the next start finds none of the action; after an I/O
// error the same tap pays it once the fault is gone, and a start after a kill finds it once.

#include <cstdlib>
#include <fstream>
#include <functional>

#include "common/crypto/PrivateFileCodec.h"
#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// What a start reads back of everything these screens pay.
struct Owned {
    float money = 0, points = 0, pieces = 0;
    int freeGifts = 0;
    bool orders = false;
    bool operator==(const Owned&) const = default;
};

// Whether `after` holds the whole action over `before`.
using Whole = std::function<bool(const Owned& before, const Owned& after)>;

struct PayingScreen {
    const char* name;
    std::vector<Json> open;  // from the board to the screen, its paying button ready
    std::string pay;         // the paying button
    std::string message;     // the save message
    const char* panel;
    Whole whole;
};

const std::vector<PayingScreen>& screens() {
    static const std::vector<PayingScreen> s{
        {"gift",
         {cmd("openui", {{"kind", "GiftPanel60"}}), waitPanel("GiftPanel60", 5), advance(2.0)},
         "**/GiftPanel60/@getBtn[1]",
         "**/GiftPanel60/@saveFailed/Label",
         "GiftPanel60",
         [](const Owned& b, const Owned& a) {
             return a.money > b.money && a.freeGifts == b.freeGifts + 1 && a.points == b.points;
         }},
        {"box",
         {cmd("openui", {{"kind", "BoxPanel60"}}), waitPanel("BoxPanel60", 5), advance(1.5)},
         "**/BoxPanel60/@openBtn[0]",
         "**/BoxPanel60/@saveFailed/Label",
         "BoxPanel60",
         [](const Owned& b, const Owned& a) {
             // Its pieces come with its dollars or points, never alone.
             return a.money >= b.money && a.points >= b.points &&
                    (a.money > b.money || a.points > b.points) && a.pieces >= b.pieces;
         }},
        {"skin claim",
         {tap("**/TitlePanel60/@prizeCenterBtn"), waitPanel("SkinPanel60", 5), advance(1.5),
          tap("**/SkinPanel60/@moveTra/Page1/Card0/@claimBtn"), waitPanel("InquriyGetSkinPanel60", 5),
          advance(1.2)},
         "**/InquriyGetSkinPanel60/@confirmBtn",
         "**/InquriyGetSkinPanel60/@saveFailed/Label",
         "InquriyGetSkinPanel60",
         [](const Owned& b, const Owned& a) { return a.pieces > b.pieces && a.money == b.money; }},
        {"exchange",
         {tap("**/TitlePanel60/@moneyBtn"), waitPanel("DiamondPanel60", 5), advance(1.0)},
         "**/DiamondPanel60/Content/Pages/Strip/Page1/Orders/PointOffer/Visit",
         "**/DiamondPanel60/Content/Tips/*/Label",
         "DiamondPanel60",
         [](const Owned& b, const Owned& a) { return a.points < b.points && a.money > b.money; }},
        {"order",
         {cmd("openui",
              {{"kind", "RewardsPanel60"}, {"offer", {{"gameType", 0}, {"money", 10000}, {"condition", 1}}}}),
          waitPanel("RewardsPanel60", 5), advance(1.0),
          cmd("text", {{"path", "**/RewardsPanel60/@inputField"}, {"value", "player@example.com"}}),
          cmd("text", {{"path", "**/RewardsPanel60/@inputField2"}, {"value", "player@example.com"}})},
         "**/RewardsPanel60/@cofirmBtn",
         "**/RewardsPanel60/@saveFailed/Label",
         "RewardsPanel60",
         [](const Owned& b, const Owned& a) { return a.money == b.money - 10000 && a.orders && !b.orders; }},
        {"dollar screen",
         {cmd("openui", {{"kind", "GetUsdPanel60"}}), waitPanel("GetUsdPanel60", 5), advance(1.5)},
         "**/GetUsdPanel60/@confirmBtn",
         "**/GetUsdPanel60/@saveFailed/Label",
         "GetUsdPanel60",
         [](const Owned& b, const Owned& a) { return a.money > b.money && a.points == b.points; }},
    };
    return s;
}

Owned owned(GameClient& g) {
    const Json p = g.send(cmd("prefs"));
    Owned o;
    o.money = money(p);
    o.points = pref(p, "AmazonCount").is_number() ? pref(p, "AmazonCount").get<float>() : 0.f;
    o.freeGifts = pref(p, "FreeTimer").is_number() ? pref(p, "FreeTimer").get<int>() : 0;
    o.orders = pref(p, "PendingOrder").is_string();
    const fs::path skins = g.root() / "data" / "Skin.json";
    if (fs::exists(skins)) {
        const Json j = Json::parse(op::PrivateFileCodec::Decode(op::PrivateFileCodec::ReadAll(skins)));
        for (const auto& n : j["mlPiecesSkin"]) o.pieces += n.get<float>();
    }
    const fs::path orders = g.root() / "data" / "Order.json";
    if (fs::exists(orders)) {
        const Json j = Json::parse(op::PrivateFileCodec::Decode(op::PrivateFileCodec::ReadAll(orders)));
        o.orders = o.orders || !j["orderItems"].empty();
    }
    return o;
}

// Whether a find answer holds a visible node showing the save message.
bool saysNotSaved(const Json& findAnswer) {
    for (const auto& n : field(findAnswer, "nodes"))
        if (field(n, "visible") == true &&
            field(n, "text") == "Could not save. Check free space and try again.")
            return true;
    return false;
}

// One run that leaves a player past the first screens with 10000 dollars, 2500 points and no
// free gift taken, then quits.
void settle(GameClient& g) {
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.toBoard());
    for (const Json& a : g.send(std::vector<Json>{setInt("FirstGreenGift", 1), setFloat("MoneyCount", 10000),
                                                  setFloat("AmazonCount", 2500), setInt("FreeTimer", 0)}))
        ASSERT_EQ(field(a, "ok"), true) << a.dump();
    ASSERT_EQ(g.quit(), 0);
}

TEST(PayFaultsE2E, AFailingWriteAtAPayingTapShowsNothingAsDoneAndKeepsNothingOfIt) {
    struct Fault {
        const char* flag;
        bool retry;  // tapped again once the fault is gone, before the kill
    };
    for (const Fault fault : {Fault{"ONEPATH_DISK_FULL_FLAG", false}, Fault{"ONEPATH_EIO_FLAG", true}}) {
        for (const PayingScreen& s : screens()) {
            SCOPED_TRACE(std::string(s.name) + " with " + fault.flag);
            GameClient g("pay_faults");
            const fs::path flag = g.root() / "failing";
            ::setenv(fault.flag, flag.c_str(), 1);
            ASSERT_NO_FATAL_FAILURE(settle(g));

            ASSERT_TRUE(g.start());
            ASSERT_TRUE(g.toBoard());
            const Owned before = owned(g);
            for (const Json& a : g.send(s.open)) ASSERT_NE(field(a, "ok"), false) << a.dump();
            std::ofstream(flag) << "";
            for (const Json& a : g.send(std::vector<Json>{tap(s.pay), advance(1.0)}))
                ASSERT_EQ(field(a, "ok"), true) << a.dump();
            EXPECT_TRUE(saysNotSaved(g.send(find(s.message)))) << "the screen says it could not save";
            if (!fault.retry)
                g.send(cmd("screenshot",
                           {{"file", g.screenshot(std::string("save-failed-") + s.panel + ".png")}}));
            g.send(advance(3.0));
            const Json state = g.send(cmd("state"));
            EXPECT_TRUE(panelOpen(state, s.panel)) << "the screen stays";
            EXPECT_FALSE(panelOpen(state, "GetAllPanel60")) << "no prizes to collect";
            EXPECT_FALSE(panelOpen(state, "OrderDetailsPanel60")) << "no order to show";
            EXPECT_EQ(owned(g), before);

            Owned expected = before;
            fs::remove(flag);
            if (fault.retry) {
                for (const Json& a : g.send(std::vector<Json>{tap(s.pay), advance(1.0)}))
                    ASSERT_EQ(field(a, "ok"), true) << a.dump();
                EXPECT_FALSE(saysNotSaved(g.send(find(s.message))));
                expected = owned(g);
                EXPECT_NE(expected, before) << "the retry pays";
            }
            ASSERT_TRUE(g.kill9());
            ASSERT_TRUE(g.start());
            ASSERT_TRUE(g.toBoard());
            EXPECT_EQ(owned(g), expected) << "the next start finds it exactly as the screen showed it";
            ASSERT_EQ(g.quit(), 0);
            ::unsetenv(fault.flag);
        }
    }
}

// A new player's welcome gift on a full disk: the gift stays offered with the save message, no
// balance appears, and once the disk has room the next press pays it, once, for good.
TEST(PayFaultsE2E, AWelcomeGiftThatCannotBeSavedStaysOfferedAndIsPaidOnceItCan) {
    GameClient g("welcome_fault");
    g.walkFirstVisit = false;
    const fs::path flag = g.root() / "failing";
    ::setenv("ONEPATH_DISK_FULL_FLAG", flag.c_str(), 1);
    ASSERT_TRUE(g.start());
    ASSERT_EQ(field(g.send(waitNode("**/BlockParent/*", 30)), "met"), true);
    g.send(advance(2.0));
    std::ofstream(flag) << "";
    const std::string claim = "**/FirstGuidancePanel60/@closeBtn";
    ASSERT_EQ(field(g.send(tap(claim)), "ok"), true);
    g.send(advance(1.0));
    EXPECT_TRUE(saysNotSaved(g.send(find("**/FirstGuidancePanel60/@saveFailed/Label"))));
    EXPECT_TRUE(panelOpen(g.send(cmd("state")), "FirstGuidancePanel60")) << "the gift is still offered";
    EXPECT_EQ(money(g.send(cmd("prefs"))), 0.f);

    fs::remove(flag);
    ASSERT_EQ(field(g.send(tap(claim)), "ok"), true);
    EXPECT_EQ(field(g.send(waitGone("**/FirstGuidancePanel60", 5)), "met"), true);
    const float paid = money(g.send(cmd("prefs")));
    EXPECT_GT(paid, 0.f);
    ASSERT_TRUE(g.kill9());
    ::unsetenv("ONEPATH_DISK_FULL_FLAG");
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.toBoard());
    EXPECT_EQ(money(g.send(cmd("prefs"))), paid) << "paid once, and kept";
    ASSERT_EQ(g.quit(), 0);
}

// The power goes at each sync of the game in turn, from its start through one paying tap of a
// screen: every start after that finds the action whole or absent.
TEST(PayFaultsE2E, APowerLossAtAnySyncOfAPayingTapLeavesTheActionWholeOrAbsent) {
    for (const PayingScreen& s : screens()) {
        SCOPED_TRACE(s.name);
        GameClient g("pay_power_loss");
        ASSERT_NO_FATAL_FAILURE(settle(g));
        const fs::path data = g.root() / "data", settled = g.root() / "settled";
        fs::copy(data, settled, fs::copy_options::recursive);
        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        const Owned before = owned(g);
        ASSERT_EQ(g.quit(), 0);

        bool ranThrough = false;
        int cutInAction = 0;
        for (int n = 1; n <= 60 && !ranThrough; ++n) {
            SCOPED_TRACE("power lost at sync " + std::to_string(n));
            fs::remove_all(data);
            fs::copy(settled, data, fs::copy_options::recursive);
            ::setenv("ONEPATH_POWER_LOSS_AT", std::to_string(n).c_str(), 1);
            bool alive = g.start() && g.toBoard();
            bool opened = false;
            if (alive) {
                for (const Json& a : g.send(s.open)) alive = alive && field(a, "ok") != false;
                opened = alive;
                for (const Json& a : g.send(std::vector<Json>{tap(s.pay), advance(2.0)}))
                    alive = alive && field(a, "ok") == true;
                alive = alive && field(g.send(cmd("state")), "ok") == true;
            }
            ::unsetenv("ONEPATH_POWER_LOSS_AT");
            ranThrough = alive;
            if (opened && !alive) ++cutInAction;
            g.kill9();

            ASSERT_TRUE(g.start());
            ASSERT_TRUE(g.toBoard());
            const Owned after = owned(g);
            ASSERT_EQ(g.quit(), 0);
            EXPECT_TRUE(after == before || s.whole(before, after))
                << "money " << before.money << " -> " << after.money << ", points " << before.points << " -> "
                << after.points << ", pieces " << before.pieces << " -> " << after.pieces << ", free gifts "
                << before.freeGifts << " -> " << after.freeGifts << ", orders " << before.orders << " -> "
                << after.orders;
            if (ranThrough) {
                EXPECT_TRUE(s.whole(before, after)) << "the action ran to its end";
            }
        }
        EXPECT_TRUE(ranThrough) << "the action never ran to its end";
        EXPECT_GE(cutInAction, 1) << "no sync of the action itself was cut";
    }
}

}  // namespace
