#pragma once
// The arithmetic behind every cash amount, as plain functions of their inputs: the balance, the
// ceiling, the A/B tuning values, the stored precision and the display formats. Nothing here
// reads or writes the preference store or draws a random number; `Data60` gathers the inputs,
// draws, calls these and stores what they return.
//
// All amounts are single-precision, as the balance is stored.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace op::reward {

// The A/B tuning values an amount depends on (defaults are the build defaults).
struct Tuning {
    float min = 0.001f;     // "钻石最低产出数量": floor of every payment
    float base = 20.f;      // "钻石上限次数基数": base divisor of the distance to the ceiling
    float spread = 15.f;    // "钻石产出浮动次数": random spread added to the divisor
    float last = 50.f;      // "最后一波产出次数": floor payments kept in reserve below the ceiling
    float levelSwitch = 2;  // "关卡提现开关": level-withdrawal variant (1 damps harder)
};

// Level 1 pays this whatever the balance.
inline constexpr float kFirstLevelReward = 150.f;
// A gift is this share of the distance to the ceiling.
inline constexpr float kGiftDivisor = 3.f;
// Box points while the balance is below the first threshold, then below the second, then none.
inline constexpr float kBoxPoints = 10000.f, kBoxPointsLate = 1000.f;
inline constexpr float kBoxPointsThreshold = 1000000.f, kBoxPointsLastThreshold = 1199000.f;
// Draw weights of the settlement multiplier cells after the first levels.
inline constexpr std::array<int, 9> kMultiplierWeights{0, 2, 5, 6, 8, 7, 5, 0, 0};

// Late-game damping: `amount` as it is, or × 0.4 (× 0.22 in level-withdrawal variant 1) once the
// balance is above 9999.
float damped(float amount, float balance, float levelSwitch);
// The factor `damped` applies: 1, 0.4 or 0.22.
float dampingFactor(float balance, float levelSwitch);

// Normal level reward before rounding: the distance to `ceiling` over base + `spreadCount` (the
// drawn spread), damped, at least the floor, and only the floor in the last wave.
float levelReward(float ceiling, float balance, int spreadCount, const Tuning& t);
// Reward paid when an interrupted level ending is finished at start-up, with the stored spread:
// as the normal reward, but never the ceiling or more.
float recoveryReward(float ceiling, float balance, int storedSpread, const Tuning& t);
// Gift before rounding: a third of the distance, damped and rounded down coarsely; 0 when the
// balance is at or over the ceiling. No floor, no last wave.
float giftReward(float ceiling, float balance, float levelSwitch);
// A gift rounded down to thousands, hundreds, tens or ones by size; below 1 unchanged.
float giftRoundDown(float amount);
// Dollars in one treasure box before rounding: `boxMultiplier` × the distance left after the
// balance and what earlier boxes of the batch promised, over base + `spreadDraw` (a real draw
// in [0, spread]); floor and last wave as for levels.
float boxDollars(float ceiling, float balance, float promised, float spreadDraw, float boxMultiplier,
                 const Tuning& t);
// Gift-card points in one treasure box, by the points owned plus those already promised.
float boxPoints(float owned, float promised);

// A display precision: decimals and the two formats that show them.
struct Precision {
    int digits = 0;
    std::string_view fixed = "0";     // "DecimalSwitch", e.g. "0.000"
    std::string_view optional = "0";  // "DecimalSwitchJ", e.g. "0.###"
    bool operator==(const Precision&) const = default;
};
// The decimals `amount` needs to show (0 for 1 or more, up to 7 below 0.000001).
Precision precisionFor(float amount);

struct Rounded {
    float amount = 0;
    // The precision to record; empty when a finer one is already recorded (then nothing is
    // stored and the amount stays unrounded).
    std::optional<Precision> record;
};
// Rounds `amount` to the decimals it needs unless `storedDigits` already asks for more.
// Decimals round through the fixed format; whole amounts are truncated.
Rounded applyPrecision(float amount, int storedDigits);

// `amount` as the display format `format` shows it, read back: what is stored equals what is
// shown.
float roundToFormat(float amount, std::string_view format);
// What a settlement pays: the base reward × the multiplier, rounded by the display format.
float settlementPayout(float base, float multiplier, std::string_view format);

// The settlement multiplier index fixed for the first three levels (10, 4 and 5 times), or none.
std::optional<int> earlyMultiplierIndex(int level);
// The index a weighted draw lands on for `draw` in [0, sum of weights): the first index whose
// running sum exceeds it; 0 when none does.
int weightedIndex(std::span<const int> weights, int draw);
int weightTotal(std::span<const int> weights);

}  // namespace op::reward
