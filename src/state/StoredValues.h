#pragma once
// Checks on the stored values the economy trusts. The store is the player's own file: a damaged
// or edited value must not pay 6e30 dollars, take money away, show "Infinity" or overflow the
// level number. Each value out of range is reported at error level and replaced by the safe
// value for its key; the game then plays on with that.

#include <array>
#include <string>
#include <vector>

namespace op::state {

// The last level number the game counts to; levels past the last file cycle anyway, and the
// number never overflows.
inline constexpr int kMaxLevelIndex = 99999999;
// The settlement strip's multipliers; "BillMult" holds one of them, or 1 when none was drawn.
inline constexpr std::array<float, 9> kStripMultipliers{1.1f, 1.5f, 2.f, 2.5f, 3.f, 4.f, 5.f, 7.f, 10.f};

// current + 1, held at kMaxLevelIndex (and at least 1).
int nextLevel(int current);
// Whether `m` may stand in "BillMult".
bool isStoredMultiplier(float m);

struct Repair {
    std::string key;
    std::string was;  // as stored (or the type it was stored with)
    std::string now;  // the safe value put in its place
};

// Checks every guarded key that is present and replaces what is out of range (error line each).
// Returns what was replaced, in key order.
std::vector<Repair> ValidateStoredState();

}  // namespace op::state
