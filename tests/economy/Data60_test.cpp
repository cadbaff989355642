/*
 * Tests the reward calculations of Data60 together with what they read from and write to the
 * preference store. Each test stores a balance or override, queues the draws it expects, calls the
 * calculation, then checks the amount and often the stored spread or display precision. Amounts
 * derive from the distance between the balance and a ceiling of 10000. Because the fixture throws
 * on an unscripted draw, a test that queues none also proves that no draw is made.
 */
#include "economy/Data60.h"

#include <gtest/gtest.h>

#include <array>

#include "EconomyFixture.h"
#include "state/PrefKey.h"

namespace {

using op::Get;
using op::Set;
namespace keys = op::keys;

// The distance of 1000 is divided by the base 20 plus the drawn spread 5, which gives 40. The
// upper bound 15 is exclusive, so 14 is the largest spread. A whole amount needs no decimals,
// hence the "0" formats.
TEST_F(EconomyTest, WorkedExampleDrawsTheSpreadAndStoresItWithWholeNumberFormats) {
    Set(keys::MoneyCount, 9000.f);
    draws = {5};
    EXPECT_EQ(data.OutputDollars(false, false), 40.f);
    EXPECT_EQ(lastRange, std::make_pair(0, 15));
    EXPECT_EQ(Get(keys::Ran), 5);
    EXPECT_EQ(Get(keys::DecimalSwitch), "0");
    EXPECT_EQ(Get(keys::DecimalSwitchJ), "0");
    EXPECT_EQ(Get(keys::SetDigit), 0);
}

TEST_F(EconomyTest, LevelOnePays150WhateverTheBalanceAndKeepsAFinerPrecision) {
    level = 1;
    // Without the level 1 rule these balances would give different results: 9999.99 lies in the
    // last wave and 20000 is past the ceiling.
    for (float balance : {0.f, 9999.99f, 20000.f}) {
        Set(keys::MoneyCount, balance);
        EXPECT_EQ(data.OutputDollars(false, false), 150.f);
        EXPECT_EQ(data.OutputDollars(true, false), 150.f);
        EXPECT_EQ(data.OutputDollars(false, true), 150.f);
    }
    EXPECT_EQ(Get(keys::DecimalSwitchJ), "0");
    // Looks for the key itself, so the level 1 path must have stored its precision.
    EXPECT_TRUE(eng::Prefs::HasKey("SetDigit"));

    // Three digits are finer than the none that 150 needs, so the reward must leave both records
    // alone.
    Set(keys::SetDigit, 3);
    Set(keys::DecimalSwitchJ, "0.###");
    EXPECT_EQ(data.OutputDollars(false, false), 150.f);
    EXPECT_EQ(Get(keys::SetDigit), 3);
    EXPECT_EQ(Get(keys::DecimalSwitchJ), "0.###");
}

TEST_F(EconomyTest, RecoveryReusesTheStoredSpreadWithoutANewDraw) {
    Set(keys::MoneyCount, 9000.f);
    data.Ran(5);
    EXPECT_EQ(data.OutputDollars(true, false), 40.f);  // no draw scripted: a draw would throw
}

TEST_F(EconomyTest, TheLastWavePaysOnlyTheFloor) {
    // Within last x min = 0.05 of the ceiling every kind of dollar amount is the floor.
    Set(keys::MoneyCount, 9999.96f);
    // One draw serves both calls below, since recovery reuses the spread that the normal reward
    // stored. The distance here is about 0.04, inside the 0.05 limit.
    draws = {0};
    EXPECT_FLOAT_EQ(data.OutputDollars(false, false), 0.001f);
    EXPECT_FLOAT_EQ(data.OutputDollars(true, false), 0.001f);
    realDraws = {0.f};
    EXPECT_FLOAT_EQ(data.OutputBoxDollars(0.f), 0.001f);
    EXPECT_EQ(Get(keys::DecimalSwitch), "0.000");
    EXPECT_EQ(Get(keys::DecimalSwitchJ), "0.###");

    // Promised box dollars count towards the balance.
    Set(keys::MoneyCount, 9000.f);
    // Each box amount takes one real draw. The second call adds 999.96 promised to the 9000 owned
    // and so lands in the last wave.
    realDraws = {0.f, 0.f};
    EXPECT_EQ(data.OutputBoxDollars(0.f), 90.f);  // 1.8 x 1000 / 20
    EXPECT_FLOAT_EQ(data.OutputBoxDollars(999.96f), 0.001f);
}

TEST_F(EconomyTest, DampingStartsAbove9999AndFollowsTheLevelWithdrawalVariant) {
    struct Case {
        float balance;
        float levelVariant;
        float result;
    };
    // The limit is strict: 9999 itself pays in full. Variant 1 keeps 0.22 of the amount, while
    // variants 0 and 2 keep 0.4.
    for (const Case& c : {Case{9999.f, 2.f, 100.f}, Case{9999.01f, 2.f, 40.f}, Case{12000.f, 0.f, 40.f},
                          Case{9999.01f, 1.f, 22.f}, Case{9999.f, 1.f, 100.f}}) {
        Set(keys::LevelSwitch, 0);  // use the local value of the variant
        Set(keys::LevelState, c.levelVariant);
        EXPECT_FLOAT_EQ(data.SubsectionValue(100.f, c.balance), c.result)
            << c.balance << " " << c.levelVariant;
    }
}

TEST_F(EconomyTest, RecoveryNeverPaysTheCeilingOrMoreWhileANormalRewardMay) {
    Set(keys::FloatingBaseState, 0);  // base divisor 0.5 from the local override
    Set(keys::FloatingBaseLocal, 0.5f);
    data.Ran(0);
    EXPECT_FLOAT_EQ(data.OutputDollars(true, false), 0.001f);  // 10000 / 0.5 >= ceiling
    draws = {0};
    // The same share of 20000 passes through unchanged here, because only recovery replaces an
    // amount that reaches the ceiling.
    EXPECT_EQ(data.OutputDollars(false, false), 20000.f);
}

// A float division by zero yields infinity, which a plain lower bound would let through, so the
// divisor needs its own check.
TEST_F(EconomyTest, AZeroDivisorPaysTheFloorInsteadOfInfinity) {
    Set(keys::FloatingBaseState, 0);
    Set(keys::FloatingBaseLocal, 0.f);
    Set(keys::FloatingTimerState, 0);
    Set(keys::FloatingTimerLocal, 0.f);
    draws = {0};
    EXPECT_FLOAT_EQ(data.OutputDollars(false, false), 0.001f);
    realDraws = {0.f};
    EXPECT_FLOAT_EQ(data.OutputBoxDollars(0.f), 0.001f);
}

TEST(GiftRoundDown, RoundsDownCoarselyBySize) {
    struct Case {
        float amount, rounded;
    };
    // The amount is cut to its leading digit: thousands from 1000 up, then hundreds, tens and
    // units. Below 1 it stays as it is, since rounding down would leave nothing.
    for (const Case& c : {Case{2345.6f, 2000.f}, Case{1000.f, 1000.f}, Case{999.9f, 900.f},
                          Case{234.5f, 200.f}, Case{23.4f, 20.f}, Case{2.9f, 2.f}, Case{0.37f, 0.37f}})
        EXPECT_EQ(Data60::GiftRoundDown(c.amount), c.rounded) << c.amount;
}

TEST_F(EconomyTest, GiftIsAThirdOfTheDistanceAndNeverNegative) {
    Set(keys::MoneyCount, 2963.2f);  // a third of the distance is 2345.6
    EXPECT_EQ(data.OutputDollars(false, true), 2000.f);
    Set(keys::MoneyCount, 12000.f);  // above the ceiling
    EXPECT_EQ(data.OutputDollars(false, true), 0.f);
    EXPECT_EQ(Get(keys::SetDigit), 0);  // a zero gift does not switch the displays to 7 decimals
}

TEST_F(EconomyTest, PrecisionStepRoundsToTheDecimalsTheAmountNeeds) {
    struct Case {
        float amount;
        int storedDigits;
        float result;
        int digits;
        const char* fixed;
        const char* optional;
    };
    // The digits needed run up to the first nonzero decimal: 0.00049 has it in the fourth place,
    // so it becomes 0.0005 with 4 digits. A stored precision finer than that wins, and the amount
    // is then not rounded at all.
    const std::array cases{
        Case{40.f, 0, 40.f, 0, "0", "0"},
        Case{123.9f, 0, 123.f, 0, "0", "0"},  // whole amounts are truncated, not rounded
        Case{0.5f, 0, 0.5f, 1, "0.0", "0.#"},
        Case{0.0123456f, 0, 0.01f, 2, "0.00", "0.##"},
        Case{0.0012345f, 0, 0.001f, 3, "0.000", "0.###"},
        Case{0.00049f, 2, 0.0005f, 4, "0.0000", "0.####"},
        Case{0.00000049f, 0, 0.0000005f, 7, "0.0000000", "0.#######"},
        Case{12.3456f, 3, 12.3456f, 3, "0.000", "0.###"},  // a finer precision stays, unrounded
        Case{0.05f, 5, 0.05f, 5, "0.00000", "0.#####"},
    };
    for (const Case& c : cases) {
        Set(keys::SetDigit, c.storedDigits);
        // Rows with stored digits start with their expected formats, because a finer precision
        // must leave them untouched.
        Set(keys::DecimalSwitch, c.storedDigits ? c.fixed : "0");
        Set(keys::DecimalSwitchJ, c.storedDigits ? c.optional : "0");
        EXPECT_FLOAT_EQ(data.PrecisionStep(c.amount), c.result) << c.amount;
        EXPECT_EQ(Get(keys::SetDigit), c.digits) << c.amount;
        EXPECT_EQ(Get(keys::DecimalSwitch), c.fixed) << c.amount;
        EXPECT_EQ(Get(keys::DecimalSwitchJ), c.optional) << c.amount;
    }
}

TEST_F(EconomyTest, BoxPointsFallByThePointsAlreadyOwnedAndPromised) {
    struct Case {
        float owned, promised, points;
    };
    // Owned and promised points are added before the limits apply. A sum of 999999 still earns
    // 10000, 1000000 earns 1000, and from 1199000 on a box gives none.
    for (const Case& c : {Case{0, 0, 10000}, Case{989999, 10000, 10000}, Case{990000, 10000, 1000},
                          Case{1198999, 0, 1000}, Case{1199000, 0, 0}, Case{1189000, 10000, 0}}) {
        Set(keys::AmazonCount, c.owned);
        EXPECT_EQ(data.OutputBoxAmazon(c.promised), c.points) << c.owned << " + " << c.promised;
    }
}

TEST_F(EconomyTest, MultiplierIndexIsFixedForTheFirstLevelsThenDrawnByWeight) {
    for (auto [lv, index] : {std::pair{1, 8}, {2, 5}, {3, 6}}) {
        level = lv;
        EXPECT_EQ(data.MutiIndex(), index);  // no draw scripted
    }
    level = 4;
    // Running sums of the weights 0 2 5 6 8 7 5 0 0 are 0 2 7 13 21 28 33 33 33.
    for (auto [r, index] : {std::pair{0, 1}, {1, 1}, {2, 2}, {12, 3}, {13, 4}, {27, 5}, {32, 6}}) {
        draws = {r};
        EXPECT_EQ(data.MutiIndex(), index) << r;
        EXPECT_EQ(lastRange, std::make_pair(0, 33));
    }
    draws = {0};
    // No running sum can exceed a draw when every weight is 0, so the index falls back to 0.
    EXPECT_EQ(data.ReturnWeight(std::array{0, 0, 0}), 0);
}

TEST_F(EconomyTest, RanReadsTheStoreWithTheMemoryCopyAsDefault) {
    data.Ran(7);
    // With the stored key gone, only the copy in the object can supply the 7. Once a value is
    // stored again, it wins over that copy.
    eng::Prefs::DeleteKey("Ran");
    EXPECT_EQ(data.Ran(), 7);
    Set(keys::Ran, 3);
    EXPECT_EQ(data.Ran(), 3);
}

}  // namespace
