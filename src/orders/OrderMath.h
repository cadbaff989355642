#pragma once
// The arithmetic behind an order card, kept apart from the card so that it only displays:
// countdown texts, activation progress, the key chain, the queue position and container sizes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "orders/OrderItem60.h"

namespace order {

constexpr int kQueueDays = 181;
// Queue position by whole days since the order was created; 5 from day 180 on.
const std::array<int, kQueueDays>& QueueDays();

// "hh:mm:ss" of a countdown, each part at least two digits (hours may exceed 99).
std::string CountDownText(std::int64_t ms);
// Activation share as a percentage in the default float text, e.g. "34%".
std::string ActivationPercentText(float progress);

struct Ranking {
    int shown = 0;  // position to show
    int k0 = 0;     // position at the start of the current day
    int k1 = 0;     // position at its end
    std::int64_t minutes = 0;
    std::int64_t day = 0;
};
// The queue position of an order at `nowMs`. The first display stores a drawn start position in
// `progressingRanking`; `draw(min, maxExclusive)` is that draw. A clock before the creation time
// counts as the creation time.
Ranking RankingAt(OrderItem60& item, std::int64_t nowMs, const std::function<int(int, int)>& draw);

// The key chain of key-mode activation.
constexpr int kKeySlots = 7;
float KeyBarProgress(int keys);  // fill of the key bar for a key count
inline bool KeysComplete(int keys) {
    return keys >= kKeySlots;
}
// The first key level of key mode: the next multiple of 10 above `level`.
inline int FirstKeyLevel(int level) {
    return level - level % 10 + 10;
}

// Height of an order-card container: one row of 300 per card (the level offer is hidden once a
// level order exists) plus a margin of 100.
inline float ContainerHeight(int childCount, int levelCash) {
    return static_cast<float>((childCount - levelCash) * 300 + 100);
}

}  // namespace order
