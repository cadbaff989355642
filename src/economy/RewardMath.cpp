/*
 * Turns a balance and its ceiling into payments that shrink as the ceiling gets near. Level and
 * box rewards divide the remaining distance by a base plus a spread, damp the result for high
 * balances, and pass through `floored`, which sets the minimum and the last wave. Gifts skip that
 * step and round down coarsely instead. The remaining functions choose display decimals, round
 * amounts to them, and resolve weighted draws; no state is kept between calls.
 */
#include "economy/RewardMath.h"

#include <cmath>

#include "common/NumberFormat.h"

namespace op::reward {
namespace {

// Finest first; an amount of 1 or more needs no decimals.
constexpr std::array<Precision, 7> kPrecisions{{
    {7, "0.0000000", "0.#######"},
    {6, "0.000000", "0.######"},
    {5, "0.00000", "0.#####"},
    {4, "0.0000", "0.####"},
    {3, "0.000", "0.###"},
    {2, "0.00", "0.##"},
    {1, "0.0", "0.#"},
}};
// Parallel to kPrecisions, so both must keep the same order. For 0.005 the first limit above it is
// 0.01 at index 4, which gives three decimals.
constexpr std::array<float, 7> kBelow{0.000001f, 0.00001f, 0.0001f, 0.001f, 0.01f, 0.1f, 1.f};

// The damped share `distance` / `divisor`; a divisor of zero or less pays the floor instead of
// infinity or a negative share.
float share(float distance, float divisor, float balance, const Tuning& t) {
    return divisor > 0 ? damped(distance / divisor, balance, t.levelSwitch) : t.min;
}

// At least the floor, and only the floor once the balance is within the last wave of the ceiling.
float floored(float amount, float balance, float ceiling, const Tuning& t) {
    if (amount < t.min) amount = t.min;
    // Comes after the minimum so that it also replaces large amounts. With the defaults the
    // reserve is 50 × 0.001 = 0.05 below the ceiling.
    if (balance + t.last * t.min > ceiling) amount = t.min;
    return amount;
}

}  // namespace

float dampingFactor(float balance, float levelSwitch) {
    if (balance > 9999.f) return levelSwitch == 1.f ? 0.22f : 0.4f;
    return 1.f;
}

float damped(float amount, float balance, float levelSwitch) {
    return dampingFactor(balance, levelSwitch) * amount;
}

float levelReward(float ceiling, float balance, int spreadCount, const Tuning& t) {
    // With a base of 20, a spread of 5, a ceiling of 12000 and a balance of 10000, the share is
    // 2000 / 25 = 80, damped by 0.4 to 32.
    const float n = t.base + static_cast<float>(spreadCount);
    return floored(share(ceiling - balance, n, balance, t), balance, ceiling, t);
}

float recoveryReward(float ceiling, float balance, int storedSpread, const Tuning& t) {
    const float n = t.base + static_cast<float>(storedSpread);
    float amount = share(ceiling - balance, n, balance, t);
    // A divisor below 1 can lift the share to the ceiling or past it; such a result falls back to
    // the floor.
    if (amount >= ceiling) amount = t.min;
    return floored(amount, balance, ceiling, t);
}

float giftRoundDown(float amount) {
    // Steps run from large to small, so the first that fits sets the size: 2750 becomes 2000 and
    // 275 becomes 200.
    for (float step : {1000.f, 100.f, 10.f, 1.f})
        if (amount >= step) return std::floor(amount / step) * step;
    return amount;
}

float giftReward(float ceiling, float balance, float levelSwitch) {
    // A ceiling of 1000 and a balance of 175 leave 825; a third is 275, offered as 200.
    const float amount = giftRoundDown(damped((ceiling - balance) / kGiftDivisor, balance, levelSwitch));
    // At or above the ceiling the distance is negative: offer nothing rather than take money.
    return amount > 0 ? amount : 0.f;
}

float boxDollars(float ceiling, float balance, float promised, float spreadDraw, float boxMultiplier,
                 const Tuning& t) {
    // Promised dollars count as if already paid, so they shrink the distance and also move the
    // damping and last-wave limits.
    const float c = balance + promised;
    const float n = t.base + spreadDraw;
    const float amount = n > 0 ? damped(boxMultiplier * (ceiling - c) / n, c, t.levelSwitch) : t.min;
    return floored(amount, c, ceiling, t);
}

float boxPoints(float owned, float promised) {
    const float p = owned + promised;
    if (p < kBoxPointsThreshold) return kBoxPoints;
    if (p < kBoxPointsLastThreshold) return kBoxPointsLate;
    return 0.f;
}

Precision precisionFor(float amount) {
    for (std::size_t i = 0; i < kBelow.size(); ++i)
        if (amount < kBelow[i]) return kPrecisions[i];
    return {};
}

Rounded applyPrecision(float amount, int storedDigits) {
    const Precision p = precisionFor(amount);
    // An amount of 0.05 needs two decimals; if three are stored already, it comes back unrounded
    // with nothing to record.
    if (storedDigits > p.digits) return {amount, std::nullopt};
    return {p.digits >= 1 ? roundToFormat(amount, p.fixed) : std::trunc(amount), p};
}

float roundToFormat(float amount, std::string_view format) {
    return RoundWithFormat(amount, format);
}

float settlementPayout(float base, float multiplier, std::string_view format) {
    return roundToFormat(base * multiplier, format);
}

// The results are cell indexes, not the multipliers themselves.
std::optional<int> earlyMultiplierIndex(int level) {
    switch (level) {
        case 1:
            return 8;
        case 2:
            return 5;
        case 3:
            return 6;
        default:
            return std::nullopt;
    }
}

int weightTotal(std::span<const int> weights) {
    int total = 0;
    for (int w : weights) total += w;
    return total;
}

// For weights 0, 2, 5, 6 the running sums are 0, 2, 7, 13, so a draw of 7 lands on index 3. A cell
// of weight 0 cannot win with a draw in range.
int weightedIndex(std::span<const int> weights, int draw) {
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (sum > draw) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace op::reward
