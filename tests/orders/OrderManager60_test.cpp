#include "orders/OrderManager60.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/crypto/PrivateFileCodec.h"
#include "economy/CashOutState.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/PrefKey.h"

namespace {

using op::Get;
using op::Set;
namespace keys = op::keys;
namespace fs = std::filesystem;

constexpr std::int64_t kStart = 1'767'225'600'000;  // 2026-01-01 00:00 UTC
constexpr std::int64_t kHour = 3600000;

class OrderTest : public ::testing::Test {
protected:
    // The preferences and the empty directory must exist before make(), whose Init works on both.
    // The process id in the name keeps test processes running side by side out of each other's
    // files. The mode is static and would otherwise carry over from the previous test, so it is
    // put back to ads.
    void SetUp() override {
        eng::Prefs::openInMemory();
        dir = fs::temp_directory_path() / ("onepath_orders_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        useKeyMode(false);
        CashOutState::mode = CashOutMode::广告;
        make();
    }
    // The manager goes first, while the preference store and the directory it works on still
    // exist.
    void TearDown() override {
        orders.reset();
        eng::Prefs::close();
        fs::remove_all(dir);
    }
    // Writes the preferences only. CashOutState::KeyMode() follows once UpData has run.
    static void useKeyMode(bool on) {
        Set(keys::KeySwitch, 0);  // the withdrawal flow from the local value
        Set(keys::KeyState, on ? 1.f : 0.f);
    }
    // The hooks are set before Init so that even the start-up code runs on the test's time and ad
    // counts. They capture the fixture rather than values, so a later change to clock or rewarded
    // is seen without another make().
    void make() {
        orders = std::make_unique<OrderManager60>();
        orders->jsonManager = JsonManager60(JsonHelper60(dir, dir));
        orders->now = [this] { return clock; };
        orders->timeKnown = [this] { return known; };
        orders->rewardAdsShown = [this] { return rewarded; };
        orders->fullAdsShown = [this] { return full; };
        orders->Init();
    }
    fs::path file() const { return dir / "Order.json"; }

    fs::path dir;
    std::unique_ptr<OrderManager60> orders;
    std::int64_t clock = kStart;
    bool known = true;
    int rewarded = 0, full = 0;
};

TEST_F(OrderTest, AdModeNeedsFiftyAdsOfAnyKindWithinSeventyTwoHours) {
    orders->UpData(5);
    ASSERT_FALSE(CashOutState::KeyMode());
    rewarded = 3;
    full = 2;
    const int a = orders->Add(GameType::ML, 10000, ConditionType::Coin);
    const int b = orders->Add(GameType::FF, 10000, ConditionType::Coin);
    // Taken after both orders exist, because adding to the list may move its items. Three rewarded
    // and two full-screen ads were shown at creation, so the count starts at 5 and the target is 5
    // + 50 = 55.
    const OrderItem60& o = *orders->At(a);
    EXPECT_EQ(o.orderState, OrderState60::Activation);
    EXPECT_EQ(o.activationStartAD, 5);
    EXPECT_EQ(o.activationTargetAD, 55);
    EXPECT_EQ(o.activationTargetTime, kStart + 72 * kHour);
    EXPECT_EQ(o.verifyTime, 24 * kHour);

    rewarded = 30;
    full = 24;  // 54: one short
    orders->SetAdTimes();
    EXPECT_EQ(o.orderState, OrderState60::Activation);
    orders->A_Test(1);  // the developer counter counts too
    clock += kHour;
    // 30 + 24 + 1 developer ad reaches the target of 55. SetAdTimes both returns this total and
    // moves the orders on, stamping the verification start with the current clock, one hour after
    // creation.
    EXPECT_EQ(orders->SetAdTimes(), 55);
    EXPECT_EQ(o.orderState, OrderState60::Verify);
    EXPECT_EQ(o.verifyEnterTimer, kStart + kHour);

    // Order b was created with the same ad count, so it activated too; a third one misses its
    // 72 hours and fails at the daily refresh.
    EXPECT_EQ(orders->At(b)->orderState, OrderState60::Verify);
    const int c = orders->Add(GameType::RL, 10000, ConditionType::Coin);
    // This order was created at kStart + 1 h, so the clock now stands exactly on its deadline;
    // reaching the deadline is enough to fail.
    clock += 72 * kHour;
    orders->DailyRefresh();
    EXPECT_EQ(orders->At(c)->orderState, OrderState60::Faliure);
}

// Verification starts at two hours in this mode, and each accepted ad shortens it. Two of them use
// up the whole time although the clock does not move after EnterVerify.
TEST_F(OrderTest, KeyModeVerifiesInTwoHoursAndTwoAdsFinishIt) {
    useKeyMode(true);
    orders->UpData(5);
    ASSERT_TRUE(CashOutState::KeyMode());
    OrderItem60& o = *orders->At(orders->Add(GameType::ML, 10000, ConditionType::Coin));
    EXPECT_EQ(o.verifyTime, 2 * kHour);
    clock += 100 * kHour;
    orders->DailyRefresh();  // key mode never fails an activation
    EXPECT_EQ(o.orderState, OrderState60::Activation);
    orders->EnterVerify(0);
    EXPECT_TRUE(o.ApplyVerifyAd());
    EXPECT_TRUE(o.ApplyVerifyAd());
    EXPECT_LT(o.VerifyCountDown(clock), 1);
}

// The limit is counted in the order itself, and DailyRefresh clears that count. A refused ad must
// leave the verification time as it was.
TEST_F(OrderTest, TheTwentyFirstVerificationAdOfADayIsRefusedUntilTheNextDay) {
    OrderItem60& o = *orders->At(orders->Add(GameType::ML, 10000, ConditionType::Coin));
    orders->EnterVerify(0);
    // Long enough that neither twenty ads nor the day that passes afterwards can finish the order,
    // so the countdown comparison at the end is made on time that is still running.
    o.verifyTime = 1000 * kHour;
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(o.ApplyVerifyAd());
    const auto before = o.verifyTime;
    EXPECT_FALSE(o.ApplyVerifyAd());
    EXPECT_EQ(o.verifyTime, before);
    clock += 24 * kHour;
    // Read before the refresh at the same clock value, so a difference afterwards could only come
    // from the refresh.
    const auto left = o.VerifyCountDown(clock);
    orders->DailyRefresh();
    EXPECT_EQ(o.verifyDailyTimer, 0);
    EXPECT_EQ(o.VerifyCountDown(clock), left);  // the refresh does not give time back
}

// Foreground time is kept as finished segments in verifyLastExpendTimer plus one open segment
// starting at verifyEnterTimer. PauseVerify closes the segment and adds its length, here 90000 ms;
// ResumeVerify opens a new one at the current clock. The ten hours between the two belong to no
// segment.
TEST_F(OrderTest, VerificationTimeRunsOnlyInTheForeground) {
    OrderItem60& o = *orders->At(orders->Add(GameType::ML, 10000, ConditionType::Coin));
    orders->EnterVerify(0);
    clock += 90000;
    orders->PauseVerify();
    EXPECT_EQ(o.verifyLastExpendTimer, 90000);
    clock += 10 * kHour;  // in the background; a second pause notice (the quit) adds nothing
    orders->PauseVerify();
    EXPECT_EQ(o.verifyLastExpendTimer, 90000);
    orders->ResumeVerify();
    EXPECT_EQ(o.verifyEnterTimer, clock);
    EXPECT_EQ(o.VerifyCountDown(clock), 24 * kHour - 90000);
}

// One hour is spent before the quit. The 30 hours closed and the second before the time became
// known must both be left out, so 24 - 1 = 23 hours remain.
TEST_F(OrderTest, AColdStartDoesNotCountTheTimeTheAppWasClosed) {
    orders->Add(GameType::ML, 10000, ConditionType::Coin);
    orders->EnterVerify(0);
    clock += kHour;
    orders->PauseVerify();  // the quit
    orders->Save();
    orders->ResumeVerify();

    clock += 30 * kHour;
    known = false;  // network time not known yet at start-up: the segment starts once it is
    make();
    known = true;
    clock += 1000;
    // With the time known again, this call opens the new segment at the current clock, which is
    // why the countdown read right after it has lost nothing.
    orders->SetAdTimes();
    EXPECT_EQ(orders->At(0)->VerifyCountDown(clock), 23 * kHour);
}

// A Diamond order takes its amount from the balance and drops the fraction: 12345.678 - 10000
// leaves 2345, not 2345.678. It also resets SetDigit. A Level order leaves the balance alone and
// sets LevelCash instead.
TEST_F(OrderTest, CreatingOrdersSpendsAndMarksWhatTheOfferRequires) {
    Set(keys::MoneyCount, 12345.678f);
    Set(keys::SetDigit, 3);
    int created = 0;
    orders->onOrderCreated = [&] { ++created; };
    orders->Add(GameType::ML, 10000, ConditionType::Diamond);
    EXPECT_EQ(Get(keys::MoneyCount), 2345.f);
    EXPECT_EQ(Get(keys::SetDigit), 0);
    EXPECT_EQ(Get(keys::LevelCash), 0);
    orders->Add(GameType::FF, 50, ConditionType::Level);
    EXPECT_EQ(Get(keys::MoneyCount), 2345.f);
    EXPECT_EQ(Get(keys::LevelCash), 1);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(orders->At(1)->money, 50);
    EXPECT_EQ(orders->At(1)->gameType, GameType::FF);
    EXPECT_TRUE(fs::exists(file()));  // Add saves

    // A restart reads the file back, so both orders must have been stored and not just held in
    // memory.
    make();
    ASSERT_TRUE(orders->orderCount.has_value());
    EXPECT_EQ(orders->orderCount->orderItems.size(), 2u);
}

// Order 0 is still in activation while order 1 has been verifying for five hours. The switch has
// to bring both to the same state, whatever stage they were in.
TEST_F(OrderTest, SwitchingToKeyModeRestartsVerificationAndGivesThreeKeys) {
    orders->UpData(5);  // ad mode fixed for this install
    orders->Add(GameType::ML, 10000, ConditionType::Coin);
    orders->Add(GameType::ML, 10000, ConditionType::Coin);
    orders->EnterVerify(1);
    Set(keys::CashOutTimer, 1);
    clock += 5 * kHour;

    useKeyMode(true);
    orders->UpData(57);
    EXPECT_TRUE(CashOutState::KeyMode());
    EXPECT_EQ(Get(keys::KeyAcountCommon), 3);
    // The first key level is the next multiple of ten above the level passed in: 57 gives 60.
    EXPECT_EQ(Get(keys::NextKeyLevelCommon), 60);
    EXPECT_EQ(Get(keys::ResetADSwitchCommon), 1);
    for (int i : {0, 1}) {
        EXPECT_EQ(orders->At(i)->orderState, OrderState60::Activation);
        EXPECT_EQ(orders->At(i)->verifyTime, 2 * kHour);
        EXPECT_EQ(orders->At(i)->verifyEnterTimer, clock);
        EXPECT_EQ(orders->At(i)->activationTargetTime, kStart + 72 * kHour);  // activation untouched
    }

    // Same value at the next start: nothing happens again.
    Set(keys::KeyAcountCommon, 5);
    // A repeated switch would put the count back to 3, so the 5 surviving shows that UpData acts
    // on a change of mode only.
    orders->UpData(80);
    EXPECT_EQ(Get(keys::KeyAcountCommon), 5);

    // And back to ads: every order restarts its activation from now and today's ad count.
    make();
    EXPECT_EQ(orders->At(0)->verifyTime, 2 * kHour);  // the switch-over was saved with it
    orders->EnterVerify(0);
    useKeyMode(false);
    rewarded = 9;
    clock += kHour;
    orders->UpData(80);
    EXPECT_FALSE(CashOutState::KeyMode());
    // Going back to ads restarts more than the other direction did: creation time, deadline and ad
    // target are all taken anew. Nine ads shown by now give a target of 9 + 50 = 59.
    for (int i : {0, 1}) {
        const OrderItem60& o = *orders->At(i);
        EXPECT_EQ(o.orderState, OrderState60::Activation);
        EXPECT_EQ(o.cashOutTimer, clock);
        EXPECT_EQ(o.activationTargetTime, clock + 72 * kHour);
        EXPECT_EQ(o.activationStartAD, 9);
        EXPECT_EQ(o.activationTargetAD, 59);
        EXPECT_EQ(o.verifyTime, 24 * kHour);
        EXPECT_EQ(o.verifyLastExpendTimer, 0);
    }
}

TEST_F(OrderTest, KeyModeWithoutOrdersGivesThreeKeysOnlyNearTheCeiling) {
    struct Case {
        float money;
        int keys;
    };
    // The two balances lie on either side of the limit, one cent apart, which a float can still
    // tell apart at this size. The switch is recorded in both cases, whether keys are given or
    // not.
    for (const Case& c : {Case{9999.98f, 0}, Case{9999.99f, 3}}) {
        // Each case needs empty preferences; with the first case's switch still recorded, the
        // second would count as no change and give nothing.
        eng::Prefs::openInMemory();
        useKeyMode(true);
        Set(keys::MoneyCount, c.money);
        orders->UpData(5);
        EXPECT_EQ(Get(keys::KeyAcountCommon), c.keys) << c.money;
        EXPECT_EQ(Get(keys::ResetADSwitchCommon), 1);
    }
}

TEST_F(OrderTest, AnUnreadableOrderFileStartsEmptyAndIsKeptAside) {
    orders->Add(GameType::ML, 10000, ConditionType::Coin);
    { std::ofstream(file()) << "not base64 at all"; }
    make();
    // No list at all is a different state from an empty list. The calls below must cope with it,
    // and Save must not put a new file in place of the damaged one's copy.
    ASSERT_FALSE(orders->orderCount.has_value());
    EXPECT_EQ(orders->At(0), nullptr);
    orders->SetAdTimes();
    orders->DailyRefresh();
    orders->PauseVerify();
    orders->Save();
    bool kept = false;
    for (const auto& e : fs::directory_iterator(dir))
        kept = kept || e.path().filename().string().rfind("Order.json.corrupt-", 0) == 0;
    EXPECT_TRUE(kept);
    orders->Add(GameType::ML, 10000, ConditionType::Coin);  // the next order creates the list
    EXPECT_EQ(orders->orderCount->orderItems.size(), 1u);

    fs::remove(file());  // "OrderInit" set, no file: no list, no crash
    make();
    EXPECT_FALSE(orders->orderCount.has_value());
}

// However the creation is cut short, the balance and the stored list agree at the next start:
// a child process creates an order and is killed at each step; the parent then starts over on
// the same preference file and order file.
TEST_F(OrderTest, OrderCreationKilledAtAnyStepIsCompletedOrNeverHappened) {
    // The hook reports steps 0 to 3. With killAt 4 it never matches, so that round is the
    // undisturbed run the others are compared with.
    for (int killAt = 0; killAt <= 4; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        orders.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::Prefs::open(dir / "prefs.db");
        Set(keys::MoneyCount, 12345.678f);
        // One complete start and stop before the fork, so the child begins on files left by an
        // earlier run rather than on a first start.
        make();
        orders.reset();
        eng::Prefs::close();  // the child has the files to itself, as the game would
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            eng::Prefs::open(dir / "prefs.db");
            make();
            // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to finish a
            // half-done write.
            orders->onCreateStep = [killAt](int step) {
                if (step == killAt) std::raise(SIGKILL);
            };
            orders->Add(GameType::RL, 10000, ConditionType::Diamond);
            // Leaves without returning into the test framework copied by fork and without running
            // its exit handlers.
            _exit(0);  // step 4: after the last write
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(killAt < 4, WIFSIGNALED(status));

        eng::Prefs::open(dir / "prefs.db");  // a fresh start on what the child left
        make();
        // A kill at step 0 leaves the full balance and no order. From step 1 on, the next start
        // must end with 2345 and one order, and no pending record in either case.
        const bool ordered = killAt >= 1;
        EXPECT_EQ(Get(keys::MoneyCount), ordered ? 2345.f : 12345.678f);
        EXPECT_FALSE(op::Has(keys::PendingOrder));
        auto count = [this] { return orders->orderCount ? orders->orderCount->orderItems.size() : 0u; };
        ASSERT_EQ(count(), ordered ? 1u : 0u);
        // A second start must not complete the same order again: the count would become 2.
        make();  // and the file holds what this start found
        EXPECT_EQ(count(), ordered ? 1u : 0u);
        if (ordered) {
            EXPECT_EQ(orders->At(0)->gameType, GameType::RL);
            EXPECT_EQ(orders->At(0)->cashOutTimer, kStart);
        }
    }
}

TEST_F(OrderTest, UnreadableOrderFilesAreKeptAndNeverOverwritten) {
    const std::uint64_t from = eng::Log::next();
    for (const char* damage : {"first damaged copy", "second damaged copy"}) {
        orders->Add(GameType::ML, 10000, ConditionType::Coin);
        { std::ofstream(file()) << damage; }
        fs::remove(file().string() + ".bak");  // no last good copy either
        make();
        EXPECT_FALSE(orders->orderCount.has_value());
        orders->Add(GameType::ML, 10000, ConditionType::Coin);  // a save after the damage
    }
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::set<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("Order.json.corrupt-", 0) == 0) kept.insert(slurp(e.path()));
    EXPECT_EQ(kept, (std::set<std::string>{"first damaged copy", "second damaged copy"}));
    int errors = 0;
    for (const auto& l : eng::Log::since(from))
        if (l.level == eng::LogLevel::Error && l.text.find("Order.json unreadable") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 2);
}

// What the files hold is checked where the orders are read: damage is dropped, never a default
// order, and the original stays aside.
TEST_F(OrderTest, DamagedStoredOrdersAreDroppedAndTheOriginalIsKept) {
    const std::string good = R"({"orderState":3,"gameType":0,"money":50,"cashOutTimer":1})";
    const std::string text = R"({"orderItems":[[1,2],)" + good + "]}";
    { std::ofstream(file()) << op::PrivateFileCodec::Encode(text); }
    // An order being created when the game stopped, whose record was damaged too.
    Set(keys::PendingOrder, R"({"index":1,"order":{"orderState":1,"gameType":7,"money":-99999999}})");
    make();
    ASSERT_TRUE(orders->orderCount.has_value());
    ASSERT_EQ(orders->orderCount->orderItems.size(), 1u);
    EXPECT_EQ(orders->orderCount->orderItems[0].money, 50);
    EXPECT_FALSE(op::Has(keys::PendingOrder));
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("Order.json.corrupt-", 0) == 0) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0]);
    EXPECT_EQ(op::PrivateFileCodec::Decode(std::string(std::istreambuf_iterator<char>(in), {})), text);
}

}  // namespace
