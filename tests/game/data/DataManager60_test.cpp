#include "game/data/DataManager60.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "common/Util.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "game/data/TimeTool60.h"
#include "orders/OrderManager60.h"
#include "state/PrefKey.h"
#include "state/StoredValues.h"

namespace {

namespace fs = std::filesystem;
using op::Get;
using op::Set;
namespace keys = op::keys;

constexpr std::int64_t kDay = 86400000;
constexpr std::int64_t kJan31 = 20484 * kDay;  // 2026-01-31 00:00 UTC

class StoredStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::openInMemory();
        // The tests of one process share this path, so it is emptied both before and after each
        // test.
        dir = fs::temp_directory_path() / ("onepath_state_" + std::to_string(getpid()));
        fs::remove_all(dir);
        // The data folder is not created here, so a test that writes into it by hand must create
        // it first.
        fs::create_directories(dir / "assets" / "Resources");
        fs::create_directories(dir / "assets" / "StreamingAssets");
        eng::Application::configure(dir / "data", dir / "assets");
        Set(keys::KeySwitch, 0);  // ad mode
        Set(keys::KeyState, 0.f);
    }
    void TearDown() override {
        // The managers go before the preferences close and the folder is removed, as they work on
        // both.
        manager.reset();
        orders.reset();
        eng::Prefs::close();
        fs::remove_all(dir);
    }
    // The new manager is built before the old one is destroyed, but Awake runs after that, when
    // the new one is alone. Nothing is saved here, so a test that wants progress on disk pauses or
    // quits first.
    void start() {
        manager = std::make_unique<DataManager60>();
        manager->Awake();
    }
    void startOrders() {
        orders = std::make_unique<OrderManager60>();
        orders->jsonManager = JsonManager60(JsonHelper60(dir / "data", dir / "assets" / "StreamingAssets"));
        // Reads the field at each call, so a later change of clock reaches the orders at once. It
        // is set before Init, so that loading already sees the test's time.
        orders->now = [this] { return clock; };
        orders->timeKnown = [] { return true; };
        orders->rewardAdsShown = [] { return 0; };
        orders->fullAdsShown = [] { return 0; };
        orders->onOrderCreated = nullptr;
        orders->Init();
        orders->UpData(1);
    }
    fs::path skinFile() const { return dir / "data" / "Skin.json"; }
    // Copies of damaged skin files beside the file.
    int corruptCopies() const {
        int n = 0;
        // A match at position 0 means the name starts with the prefix. Skin.json itself is not
        // counted.
        for (const auto& e : fs::directory_iterator(skinFile().parent_path()))
            if (e.path().filename().string().rfind("Skin.json.corrupt-", 0) == 0) ++n;
        return n;
    }

    fs::path dir;
    std::unique_ptr<DataManager60> manager;
    std::unique_ptr<OrderManager60> orders;
    // 31 January at 10:00 UTC, which leaves room to add an hour without crossing midnight.
    std::int64_t clock = kJan31 + std::int64_t{10} * 3600000;
};

TEST_F(StoredStateTest, SettingsReadTheirKeysWithDefaults) {
    start();
    EXPECT_TRUE(manager->Sound());
    bool music = false;
    manager->onMusic = [&](bool on) { music = on; };
    // Reading the setting also reports it through onMusic, which is why music turns true without a
    // write.
    EXPECT_TRUE(manager->Music());
    EXPECT_TRUE(music);
    manager->Music(false);
    EXPECT_FALSE(manager->Music());
    EXPECT_FALSE(music);
    EXPECT_EQ(manager->Level(), 0);
    Set(keys::Sound, 2);  // only 1 means on
    EXPECT_FALSE(manager->Sound());
}

TEST_F(StoredStateTest, TheFirstRunStartsFreshAndLaterRunsReadTheSkinFile) {
    start();
    EXPECT_EQ(Get(keys::FirstRun), 0);
    manager->piecesSkin.mlPiecesSkin[2] = 123.5f;
    // Recording a claim time uses up one of the five claims of that skin, so four are left after
    // the restart.
    manager->piecesSkin.SetDownTime(0, 2, 1000);
    manager->OnApplicationPause(true);
    EXPECT_TRUE(fs::exists(skinFile()));

    start();
    EXPECT_EQ(manager->GetSkin(0, 2), 123.5f);
    // The first index picks the list. The value was put in list 0, so the same place in list 1 has
    // to stay 0.
    EXPECT_EQ(manager->GetSkin(1, 2), 0.f);
    EXPECT_EQ(manager->piecesSkin.ClaimsLeft(0, 2), 4);
    EXPECT_EQ(Util::Instance().ReadFromPersistentData<PiecesSkin60>("Skin.json").mlPiecesSkin[2], 123.5f);
}

TEST_F(StoredStateTest, AMissingOrUnreadableSkinFileKeepsFreshProgress) {
    // The first start takes the first-run path. The second looks for a file, and none exists
    // because nothing was paused or quit in between.
    start();  // first run
    start();  // no file yet
    EXPECT_EQ(manager->GetSkin(0, 0), 0.f);

    fs::create_directories(skinFile().parent_path());
    { std::ofstream(skinFile()) << "garbage"; }
    // The stream above is a temporary that closes at the end of its statement, so the text is on
    // disk before the manager reads it.
    start();
    EXPECT_EQ(manager->GetSkin(0, 0), 0.f);
    EXPECT_EQ(manager->piecesSkin.ClaimsLeft(0, 3), 5);
    EXPECT_EQ(corruptCopies(), 1);  // kept for inspection
    { std::ofstream(skinFile()) << "garbage again"; }
    start();
    EXPECT_EQ(corruptCopies(), 2) << "a later damaged file keeps the earlier copy";

    // This text parses as JSON but is an array, not an object. The four fresh entries must survive
    // it.
    Util::Instance().WriteToPersistentData("Skin.json", std::string("[1, 2]"));  // valid, wrong shape
    start();
    EXPECT_EQ(manager->piecesSkin.mlPiecesSkin.size(), 4u);
}

TEST_F(StoredStateTest, TheDailyRefreshRunsOnceOnEachNewDay) {
    start();
    startOrders();
    orders->Add(GameType::ML, 10000, ConditionType::Coin);
    orders->EnterVerify(0);
    orders->At(0)->verifyDailyTimer = 20;
    // None of these counts is 5, so the later check for four fives can't pass on leftovers.
    manager->piecesSkin.ADCount[0].array = {0, 1, 2, 3};
    Set(keys::TodayReels, 9);

    // No day is stored yet, so the first call counts as a new day.
    EXPECT_TRUE(TimeTool60::RefreshAt(clock, &manager->piecesSkin, orders.get()));  // 31 January
    Set(keys::TodayReels, 9);
    manager->piecesSkin.ADCount[0].array = {0, 0, 0, 0};
    // One hour later it is still the same date, so the 9 stored above must survive.
    EXPECT_FALSE(TimeTool60::RefreshAt(clock + 3600000, &manager->piecesSkin, orders.get()));
    EXPECT_EQ(Get(keys::TodayReels), 9);

    orders->At(0)->verifyDailyTimer = 20;
    clock = kJan31 + kDay + 60000;  // 1 February, just after midnight
    EXPECT_TRUE(TimeTool60::RefreshAt(clock, &manager->piecesSkin, orders.get()));
    EXPECT_EQ(Get(keys::Today), TimeTool60::DayNumber(clock));
    // The new day starts this count at 1, not at 0.
    EXPECT_EQ(Get(keys::TodayReels), 1);
    EXPECT_EQ(manager->piecesSkin.ADCount[0].array, (std::vector<int>{5, 5, 5, 5}));
    EXPECT_EQ(orders->At(0)->verifyDailyTimer, 0);

    // The day changes exactly at midnight UTC: the last millisecond of 31 January still belongs to
    // day 20484, and the next one opens 20485.
    EXPECT_EQ(TimeTool60::DayNumber(kJan31 + kDay - 1), 20484);
    EXPECT_EQ(TimeTool60::DayNumber(kJan31 + kDay), 20485);
}

TEST_F(StoredStateTest, PauseAndQuitSaveProgressAndStopTheVerificationClock) {
    start();
    startOrders();
    orders->Add(GameType::ML, 10000, ConditionType::Coin);
    orders->EnterVerify(0);
    // 90 seconds spent in verification, which the pause adds to the stored time.
    clock += 90000;
    manager->OnApplicationPause(true);
    EXPECT_EQ(orders->At(0)->verifyLastExpendTimer, 90000);
    // An hour in the background must not count. Resuming sets the entry time to now, so the next
    // second makes 90000 + 1000 = 91000.
    clock += 3600000;
    manager->OnApplicationPause(false);
    EXPECT_EQ(orders->At(0)->verifyEnterTimer, clock);

    clock += 1000;
    manager->OnApplicationQuit();
    EXPECT_EQ(orders->At(0)->verifyLastExpendTimer, 91000);
    // Reads the orders back from disk, since the value in memory would not show that quitting
    // saved them.
    auto saved = orders->jsonManager.Read<OrderCount60>();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->orderItems[0].verifyLastExpendTimer, 91000);
}

// A clock once set ahead (or set back) must not hold the game there.
TEST_F(StoredStateTest, AClockSetAheadOnceDoesNotFreezeTheDailyRefresh) {
    const std::int64_t in2100 = 47482 * kDay + 3600000;
    EXPECT_TRUE(TimeTool60::RefreshAt(in2100, nullptr, nullptr));
    ASSERT_EQ(Get(keys::Today), 47482);
    // Back in 2026, the next start finds the date from the future and sets it to now.
    op::state::ValidateStoredState(clock);
    EXPECT_EQ(Get(keys::Today), TimeTool60::DayNumber(clock));
    EXPECT_TRUE(TimeTool60::RefreshAt(clock + kDay, nullptr, nullptr)) << "the next day refreshes again";
}

TEST_F(StoredStateTest, NoCooldownOutlastsItsFullLength) {
    constexpr std::int64_t kFull = PiecesSkin60::kClaimCooldownMs;
    struct Case {
        const char* name;
        std::int64_t target, clockAt;  // as stored, relative to now
        std::int64_t targetAfter, clockAfter;
    };
    const Case cases[] = {
        {"a running cooldown", kFull - 1000, 0, kFull - 1000, 0},
        {"the clock moved back a day", kFull + kDay, kDay, kFull, kDay},
        {"a start with the clock in 2100", 2'000'000 * kDay, 2'000'000 * kDay, kFull, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PiecesSkin60 skin;
        skin.targetTimeArry[0].array[2] = clock + c.target;
        skin.CurDownTime[0].array[2] = clock + c.clockAt;
        DataManager60::ClampCooldowns(skin, clock);
        EXPECT_EQ(skin.targetTimeArry[0].array[2] - clock, c.targetAfter);
        EXPECT_EQ(skin.CurDownTime[0].array[2] - clock, c.clockAfter);
    }
}

TEST_F(StoredStateTest, AStoredBoxPrizeHoldsOnlyWhatABoxGives) {
    using Prize = PiecesSkin60::PendingPrize;
    struct Case {
        const char* name;
        Prize prize;
        bool ok;
    };
    const Case cases[] = {
        {"a box's pieces", Prize{3, {{0, 10.f}, {2, 0.5f}}}, true},
        {"1e30 pieces", Prize{3, {{0, 1e30f}}}, false},
        {"negative pieces", Prize{3, {{0, -5.f}}}, false},
        {"a skin that does not exist", Prize{3, {{9, 1.f}}}, false},
        {"no id", Prize{0, {{0, 1.f}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataManager60::PrizeInRange(c.prize), c.ok);
    }
    // At start-up a damaged record is dropped, never added to the pieces.
    Set(keys::FirstRun, 0);
    eng::Prefs::SetString(PiecesSkin60::kPendingPrizeKey, eng::json::dump(Prize{3, {{0, 1e30f}}}));
    start();
    EXPECT_EQ(manager->piecesSkin.mlPiecesSkin[0], 0.f);
    EXPECT_FALSE(eng::Prefs::HasKey(PiecesSkin60::kPendingPrizeKey));
}

}  // namespace
