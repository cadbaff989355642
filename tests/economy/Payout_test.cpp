// Payouts and level advances pair a balance change with a progress record; a kill between the two
// writes must neither lose nor repeat the payment.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <functional>

#include "EconomyFixture.h"
#include "engine/prefs/StoreFaults.h"
#include "state/PrefKey.h"

namespace {

using op::Get;
using op::Set;
namespace keys = op::keys;

struct StageCase {
    int stage;
    bool currencyOn;
    float paid;  // level 7, balance 100, stored spread 5: the base reward is 9900 / 25 = 396
    int level;
};

class StageRecovery : public EconomyTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageRecovery, PaysWhatTheSettlementHadNotPaidAndAdvances) {
    const StageCase& c = GetParam();
    level = 7;
    Set(keys::LevelIndex, 7);
    Set(keys::MoneyCount, 100.f);
    Set(keys::BillMult, 2.5f);
    Set(keys::Stage, c.stage);
    data.Ran(5);
    EXPECT_EQ(data.RecoverInterruptedLevel(c.currencyOn), c.level);
    EXPECT_FLOAT_EQ(Get(keys::MoneyCount), 100.f + c.paid);
    EXPECT_EQ(Get(keys::LevelIndex), c.level);
    EXPECT_EQ(Get(keys::Stage), c.level == 8 ? 0 : c.stage);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageRecovery,
                         ::testing::Values(StageCase{0, true, 0, 7}, StageCase{1, true, 396, 8},
                                           StageCase{2, true, 0, 8}, StageCase{3, true, 396, 8},
                                           StageCase{4, true, 990, 8}, StageCase{4, false, 0, 8},
                                           StageCase{5, true, 396, 8}, StageCase{6, true, 0, 8},
                                           StageCase{7, true, 0, 7}));

// Runs `body` in a child process that is killed by SIGKILL at the `killAt`-th probe between two
// writes. Returns true when the child died that way.
template <class F>
bool killedAtProbe(const std::filesystem::path& db, int killAt, F body) {
    pid_t pid = fork();
    if (pid == 0) {
        eng::Prefs::open(db);
        int probes = 0;
        Data60::payoutProbe = [&] {
            if (++probes == killAt) raise(SIGKILL);
        };
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(EconomyTest, AKillBetweenTheWritesOfARecoveryCreditsTheBalanceExactlyOnce) {
    auto db = std::filesystem::temp_directory_path() / ("onepath_payout_" + std::to_string(getpid()));
    std::filesystem::remove_all(db);
    auto file = db / "prefs.db";
    eng::Prefs::open(file);
    Set(keys::LevelIndex, 7);
    Set(keys::MoneyCount, 100.f);
    Set(keys::BillMult, 2.5f);
    Set(keys::Stage, 4);
    data.Ran(5);
    eng::Prefs::close();

    level = 7;
    auto recover = [this] { data.RecoverInterruptedLevel(true); };
    // Killed between crediting and recording the stage: nothing of the payout is kept.
    ASSERT_TRUE(killedAtProbe(file, 1, recover));
    eng::Prefs::open(file);
    EXPECT_EQ(Get(keys::MoneyCount), 100.f);
    EXPECT_EQ(Get(keys::Stage), 4);
    eng::Prefs::close();

    // Killed between storing the next level and resetting the stage: the payout is kept once.
    ASSERT_TRUE(killedAtProbe(file, 2, recover));
    eng::Prefs::open(file);
    EXPECT_EQ(Get(keys::MoneyCount), 1090.f);
    EXPECT_EQ(Get(keys::Stage), 6);
    EXPECT_EQ(Get(keys::LevelIndex), 7);

    // The next start finishes the job without paying again.
    EXPECT_EQ(data.RecoverInterruptedLevel(true), 8);
    EXPECT_EQ(data.RecoverInterruptedLevel(true), 8);
    EXPECT_EQ(Get(keys::MoneyCount), 1090.f);
    EXPECT_EQ(Get(keys::Stage), 0);
    eng::Prefs::close();
    std::filesystem::remove_all(db);
}

// The settlement's stored steps: the drawn multiplier with its stage, and the payout with its
// stage. Killed inside either commit, the store keeps the state from before it; otherwise both
// writes land.
TEST_F(EconomyTest, EachSettlementStepCommitsItsTwoWritesTogether) {
    struct Step {
        const char* name;
        void (*run)();
        int stage;
        float mult, money;
    };
    const Step steps[] = {
        {"drawn multiplier", [] { Data60::RecordDrawnMultiplier(2.5f); }, 4, 2.5f, 100.f},
        {"payout of 0.05 x 2.5 as shown", [] { Data60::PaySettlement(0.05f, 2.5f); }, 6, 2.5f, 100.13f},
    };
    auto db = std::filesystem::temp_directory_path() / ("onepath_settle_" + std::to_string(getpid()));
    std::filesystem::remove_all(db);
    auto file = db / "prefs.db";
    eng::Prefs::open(file);
    Set(keys::MoneyCount, 100.f);
    Set(keys::Stage, 3);
    Set(keys::BillMult, 1.f);
    Set(keys::DecimalSwitchJ, "0.##");
    int stage = 3;
    float mult = 1.f, money = 100.f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        eng::Prefs::close();
        ASSERT_TRUE(killedAtProbe(file, 1, s.run));
        eng::Prefs::open(file);
        EXPECT_EQ(Get(keys::Stage), stage);
        EXPECT_EQ(Get(keys::BillMult), mult);
        EXPECT_EQ(Get(keys::MoneyCount), money);

        s.run();
        stage = s.stage;
        mult = s.mult;
        money = s.money;
        EXPECT_EQ(Get(keys::Stage), stage);
        EXPECT_EQ(Get(keys::BillMult), mult);
        EXPECT_FLOAT_EQ(Get(keys::MoneyCount), money);
    }
    eng::Prefs::close();
    std::filesystem::remove_all(db);
}

TEST_F(EconomyTest, PayoutAndAdvanceCommitBothWrites) {
    Set(keys::MoneyCount, 10.f);
    data.PayAndRecordStage(2.5f, levelend::Stage::Paid);
    EXPECT_EQ(Get(keys::MoneyCount), 12.5f);
    EXPECT_EQ(Get(keys::Stage), 6);
    EXPECT_EQ(data.AdvanceLevel(41), 42);
    EXPECT_EQ(Get(keys::LevelIndex), 42);
    EXPECT_EQ(Get(keys::Stage), 0);
}

// On a full disk every stored step says so and leaves the store as it was; with space back the
// same call stores it.
TEST_F(EconomyTest, EachStoredStepReportsAFullDiskAndKeepsTheStateBeforeIt) {
    struct Step {
        const char* name;
        std::function<bool(Data60&)> run;
    };
    const Step steps[] = {
        {"drawn multiplier", [](Data60&) { return Data60::RecordDrawnMultiplier(2.5f); }},
        {"payout", [](Data60&) { return Data60::PaySettlement(40.f, 2.5f).has_value(); }},
        {"level advance", [](Data60& d) { return d.AdvanceLevel(7).has_value(); }},
        {"recovery", [](Data60& d) { return d.RecoverInterruptedLevel(true).has_value(); }},
    };
    eng::storefaults::install();
    auto db = std::filesystem::temp_directory_path() / ("onepath_full_" + std::to_string(getpid()));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        std::filesystem::remove_all(db);
        eng::Prefs::open(db / "prefs.db");
        level = 7;
        Set(keys::LevelIndex, 7);
        Set(keys::MoneyCount, 100.f);
        Set(keys::Stage, 3);
        Set(keys::BillMult, 1.f);
        data.Ran(5);
        eng::storefaults::setDiskFull(true);
        EXPECT_FALSE(s.run(data));
        eng::storefaults::setDiskFull(false);
        // (The display formats a reward computes may change; they are no part of the payment.)
        EXPECT_EQ(Get(keys::MoneyCount), 100.f);
        EXPECT_EQ(Get(keys::Stage), 3);
        EXPECT_EQ(Get(keys::BillMult), 1.f);
        EXPECT_EQ(Get(keys::LevelIndex), 7);
        EXPECT_TRUE(s.run(data));
        eng::Prefs::close();
    }
    std::filesystem::remove_all(db);
}

}  // namespace
