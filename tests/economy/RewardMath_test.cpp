// The reward formulas on their own: every input is an argument, so no store, no draw, no engine.
// Ceiling 10000 throughout; default tuning unless a case says otherwise.

#include "economy/RewardMath.h"

#include <gtest/gtest.h>

#include <array>

namespace {

namespace reward = op::reward;
using reward::Tuning;

// Passed to every reward function as the balance at which the distance reaches 0.
constexpr float kCeiling = 10000.f;

// The product of min and last is the width of the last wave below the ceiling, so min moves both
// the floor and that limit. A levelSwitch of 2 selects the 0.4 damping.
Tuning with(float min, float base, float last, float levelSwitch = 2.f) {
    Tuning t;
    t.min = min;
    t.base = base;
    t.last = last;
    t.levelSwitch = levelSwitch;
    return t;
}

// Holds one input with two expected amounts, since level and recovery differ only when the share
// reaches the ceiling.
struct RewardCase {
    const char* what;
    float balance;
    int spread;
    Tuning tuning;
    float level, recovery;
};

TEST(RewardMath, LevelAndRecoveryRewardsShareTheDistanceToTheCeiling) {
    const Tuning d;
    // The share is the distance divided by base plus spread. At 9999.5 that is 0.5 / 20 = 0.025,
    // damped by 0.4 to 0.01 or by 0.22 to 0.0055. With min 1 and last 1000 the wave is 1000 wide:
    // a balance of 9000 ends exactly at the ceiling and still pays 40, while 9000.5 passes it and
    // pays the floor of 1. A last of 0 leaves no wave, so the 40 in that row is lifted by the
    // floor of 50 alone.
    const std::array cases{
        RewardCase{"worked example", 9000.f, 5, d, 40.f, 40.f},
        RewardCase{"empty balance, no spread", 0.f, 0, d, 500.f, 500.f},
        RewardCase{"9999 is not damped yet", 9999.f, 0, d, 0.05f, 0.05f},
        RewardCase{"above 9999 damped by 0.4", 9999.5f, 0, d, 0.01f, 0.01f},
        RewardCase{"variant 1 damps by 0.22", 9999.5f, 0, with(0.001f, 20, 50, 1), 0.0055f, 0.0055f},
        RewardCase{"last wave pays the floor", 9999.96f, 14, d, 0.001f, 0.001f},
        RewardCase{"at the ceiling: the floor", kCeiling, 3, d, 0.001f, 0.001f},
        RewardCase{"over the ceiling: the floor, never negative", 12000.f, 3, d, 0.001f, 0.001f},
        RewardCase{"a share below the floor is lifted to it", 9000.f, 5, with(50, 20, 0), 50.f, 50.f},
        RewardCase{"last wave ends exactly at the ceiling", 9000.f, 5, with(1, 20, 1000), 40.f, 40.f},
        RewardCase{"last wave just past it", 9000.5f, 5, with(1, 20, 1000), 1.f, 1.f},
        RewardCase{"zero divisor pays the floor", 9000.f, 0, with(0.001f, 0, 50), 0.001f, 0.001f},
        RewardCase{"a share of the ceiling or more: recovery pays the floor", 0.f, 0, with(0.001f, 0.5f, 50),
                   20000.f, 0.001f},
        RewardCase{"exactly the ceiling", 0.f, 0, with(0.001f, 1, 50), 10000.f, 0.001f},
        RewardCase{"just below the ceiling", 0.5f, 0, with(0.001f, 1, 50), 9999.5f, 9999.5f},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(reward::levelReward(kCeiling, c.balance, c.spread, c.tuning), c.level);
        EXPECT_FLOAT_EQ(reward::recoveryReward(kCeiling, c.balance, c.spread, c.tuning), c.recovery);
    }
}

TEST(RewardMath, GiftIsAThirdOfTheDistanceRoundedDownAndNothingAtTheCeiling) {
    struct Case {
        float balance, levelSwitch, gift;
    };
    // Damping comes before the rounding: at 9999.25 a third of the distance is 0.25, which becomes
    // 0.1 or, for variant 1, 0.055. Unlike the other rewards a gift has no floor, so it can be
    // smaller than any of them and is 0 from the ceiling on.
    for (const Case& c : {Case{2963.2f, 2, 2000.f},  // a third is 2345.6
                          Case{0.f, 2, 3000.f}, Case{9700.f, 2, 100.f}, Case{9970.f, 2, 10.f},
                          Case{9994.f, 2, 2.f}, Case{9999.f, 2, 1.f / 3.f},  // below 1: not rounded down
                          Case{9999.25f, 2, 0.1f},                           // damped, no floor
                          Case{9999.25f, 1, 0.055f}, Case{kCeiling, 2, 0.f}, Case{12000.f, 2, 0.f}}) {
        EXPECT_FLOAT_EQ(reward::giftReward(kCeiling, c.balance, c.levelSwitch), c.gift)
            << c.balance << " variant " << c.levelSwitch;
    }
}

TEST(RewardMath, BoxDollarsCountWhatEarlierBoxesPromised) {
    struct Case {
        const char* what;
        float balance, promised, draw;
        Tuning tuning;
        float dollars;
    };
    const Tuning d;
    // The amount is 1.8 times the distance divided by 20 plus the draw. Promised dollars are added
    // to the balance first, so 5000 with 4000 promised pays the same 90 as a balance of 9000. At
    // 9999.5 the share is 1.8 x 0.5 / 20 = 0.045, damped to 0.018.
    for (const Case& c : {Case{"1.8 x 1000 / 20", 9000.f, 0.f, 0.f, d, 90.f},
                          Case{"promised counts as owned", 5000.f, 4000.f, 0.f, d, 90.f},
                          Case{"the whole spread drawn", 9000.f, 0.f, 15.f, d, 1800.f / 35.f},
                          Case{"damped above 9999", 9999.5f, 0.f, 0.f, d, 0.018f},
                          Case{"promised into the last wave", 9000.f, 999.96f, 0.f, d, 0.001f},
                          Case{"at the ceiling", kCeiling, 0.f, 0.f, d, 0.001f},
                          Case{"zero divisor", 9000.f, 0.f, 0.f, with(0.001f, 0, 50), 0.001f}}) {
        EXPECT_FLOAT_EQ(reward::boxDollars(kCeiling, c.balance, c.promised, c.draw, 1.8f, c.tuning),
                        c.dollars)
            << c.what;
    }
}

TEST(RewardMath, PrecisionIsTheDecimalsAnAmountNeedsUnlessAFinerOneIsRecorded) {
    struct Case {
        float amount;
        int stored;
        float result;
        int digits;  // -1: nothing to record
        const char* fixed;
        const char* optional;
    };
    // Digits are chosen from the amount before it is rounded, which is why 0.99 becomes 1 yet
    // records one decimal. A stored precision blocks the rounding only when it is strictly finer:
    // 3 stored digits for 0.005 are equal and get recorded again, while 5 for 0.05 leave the
    // amount alone.
    for (const Case& c :
         {Case{150.f, 0, 150.f, 0, "0", "0"}, Case{1.f, 0, 1.f, 0, "0", "0"},
          Case{123.9f, 0, 123.f, 0, "0", "0"},   // whole amounts are truncated
          Case{0.99f, 0, 1.f, 1, "0.0", "0.#"},  // rounds up to 1, still recorded as one decimal
          Case{0.1f, 0, 0.1f, 1, "0.0", "0.#"}, Case{0.0123456f, 0, 0.01f, 2, "0.00", "0.##"},
          Case{0.005f, 3, 0.005f, 3, "0.000", "0.###"},  // same precision: recorded again
          Case{0.00049f, 2, 0.0005f, 4, "0.0000", "0.####"},
          Case{0.000001f, 0, 0.000001f, 6, "0.000000", "0.######"},
          Case{0.00000049f, 0, 0.0000005f, 7, "0.0000000", "0.#######"},
          Case{12.3456f, 3, 12.3456f, -1, "", ""},  // finer recorded: unrounded
          Case{0.05f, 5, 0.05f, -1, "", ""}}) {
        SCOPED_TRACE(testing::Message() << c.amount << " with " << c.stored << " recorded");
        const reward::Rounded r = reward::applyPrecision(c.amount, c.stored);
        EXPECT_FLOAT_EQ(r.amount, c.result);
        // An empty record tells the caller to keep the stored formats, and there is nothing
        // further to compare.
        if (c.digits < 0) {
            EXPECT_FALSE(r.record);
            continue;
        }
        // Must stop the case on failure, because the next line dereferences the optional.
        ASSERT_TRUE(r.record);
        EXPECT_EQ(*r.record, (reward::Precision{c.digits, c.fixed, c.optional}));
    }
}

TEST(RewardMath, TheSettlementPaysTheProductAsTheFormatShowsIt) {
    struct Case {
        float base, multiplier;
        const char* format;
        float paid;
    };
    // The product is rounded to the decimals of the format, so the balance grows by the figure on
    // display. 0.25 x 1.5 = 0.375 pays 0.4 with one decimal and 0.375 with three, and 2.5 x 1.5 =
    // 3.75 pays 4 with none.
    for (const Case& c :
         {Case{0.05f, 2.5f, "0.##", 0.13f},  // 0.125 shown as 0.13
          Case{0.125f, 1.f, "0.##", 0.13f},  // half rounds away from zero
          Case{0.25f, 1.5f, "0.#", 0.4f}, Case{0.25f, 1.5f, "0.###", 0.375f},
          Case{2.5f, 1.5f, "0", 4.f},  // rounded, not truncated
          Case{396.f, 2.5f, "0", 990.f}, Case{150.f, 10.f, "0", 1500.f}, Case{0.4f, 2.5f, "0.#", 1.f}}) {
        EXPECT_FLOAT_EQ(reward::settlementPayout(c.base, c.multiplier, c.format), c.paid)
            << c.base << " x " << c.multiplier << " as " << c.format;
    }
}

TEST(RewardMath, MultiplierIndexIsFixedEarlyThenDrawnByTheWeights) {
    for (auto [level, index] : {std::pair{1, 8}, {2, 5}, {3, 6}})
        EXPECT_EQ(reward::earlyMultiplierIndex(level), index);
    // Levels outside 1 to 3, 0 included, have no fixed index and return an empty result, which
    // leaves the choice to the weights.
    for (int level : {0, 4, 651}) EXPECT_FALSE(reward::earlyMultiplierIndex(level)) << level;

    // Every draw in [0, 33) counted: x1.5 .. x5 come up 2, 5, 6, 8, 7, 5 times; x1.1, x7, x10 never.
    const int total = reward::weightTotal(reward::kMultiplierWeights);
    // The loop and the expected counts below rest on this total, so a mismatch ends the test.
    ASSERT_EQ(total, 33);
    std::array<int, 9> hits{};
    // Running through each possible draw once makes the hits equal the weights exactly, with no
    // chance involved. The checked at() throws if an index falls outside the nine multipliers.
    for (int r = 0; r < total; ++r)
        ++hits.at(static_cast<std::size_t>(reward::weightedIndex(reward::kMultiplierWeights, r)));
    EXPECT_EQ(hits, (std::array<int, 9>{0, 2, 5, 6, 8, 7, 5, 0, 0}));

    EXPECT_EQ(reward::weightedIndex(std::array{0, 0, 0}, 0), 0) << "no weight at all";
    // The running sums are 1 and 2, and neither exceeds a draw of 2, so the search ends without a
    // match and falls back to index 0.
    EXPECT_EQ(reward::weightedIndex(std::array{1, 1}, 2), 0) << "a draw past the total";
}

}  // namespace
