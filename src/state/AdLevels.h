#pragma once
// The first levels teach the settlement without ads: its doubling is free and the decline button
// stays out of the way. From level 4 the doubling is behind a rewarded ad, and the decline grows
// in a moment after it.

namespace op::state {

inline constexpr int kAdsFromLevel = 4;

constexpr bool adsOffered(int level) {
    return level >= kAdsFromLevel;
}

}  // namespace op::state
