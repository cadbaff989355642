#pragma once
// Checks on every stored value the game reads. The store is the player's own file: a damaged or
// edited value must not pay 6e30 dollars, take money away, show "Infinity", overflow the level
// number, index past a list or freeze the daily refresh. Each key of PrefKey.h has its rule in
// the table of StoredValues.cpp (type and range); a value outside it is reported at error level
// and replaced by the backup's value when that one keeps the rule, else by the key's safe value.
// Dates and clocks are checked against the clock: one more than a day ahead is damage and is
// set back to now (a clock once set ahead must not hold the game there).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace op::state {

// The last level number the game counts to; levels past the last file cycle anyway, and the
// number never overflows.
inline constexpr int kMaxLevelIndex = 99999999;
// The settlement strip's multipliers; "BillMult" holds one of them, or 1 when none was drawn.
inline constexpr std::array<float, 9> kStripMultipliers{1.1f, 1.5f, 2.f, 2.5f, 3.f, 4.f, 5.f, 7.f, 10.f};
// The most a balance may hold. Dollars stop growing at the withdrawal ceiling of 10,000 (past
// it a level pays a thousandth), and every order takes 10,000 away: a hundred withdrawals' worth
// is out of reach of any play, and far inside what a float counts exactly enough to show.
inline constexpr float kBalanceCeiling = 1'000'000.f;
// How far ahead of the clock a stored date or time may be (a device a time zone ahead).
inline constexpr std::int64_t kClockSlackMs = 86'400'000;

// current + 1, held at kMaxLevelIndex (and at least 1).
int nextLevel(int current);
// Whether `m` may stand in "BillMult".
bool isStoredMultiplier(float m);
// Whether `pattern` is a number format the game writes ("0", "0.00", "0.###": at most 7 places).
bool isDecimalPattern(std::string_view pattern);

struct Repair {
    std::string key;
    std::string was;  // as stored (or the type it was stored with)
    std::string now;  // the value put in its place
};

// Checks every present key against its rule and replaces what breaks it (error line each), at
// the clock `nowMs` (ms since 1970; the system clock when not given). Returns what was
// replaced, in key order.
std::vector<Repair> ValidateStoredState(std::optional<std::int64_t> nowMs = std::nullopt);

}  // namespace op::state
