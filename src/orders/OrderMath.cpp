/*
 * Turns stored order times into display values: countdown and percentage texts, a bar fill and a
 * queue position. Only RankingAt changes its order, storing the drawn start so that later calls on
 * the same day repeat it.
 */
#include "orders/OrderMath.h"

#include <algorithm>
#include <cmath>

#include "common/NumberFormat.h"

namespace order {

const std::array<int, kQueueDays>& QueueDays() {
    static const std::array<int, kQueueDays> days = [] {
        std::array<int, kQueueDays> d{9999, 4499, 2024, 1214, 910, 819, 737, 663, 596, 536, 482,
                                      433,  389,  350,  315,  283, 254, 228, 205, 184, 165};
        // From day 20 the position falls by one a day: 165 there, 5 on day 180.
        for (int i = 20; i < kQueueDays; ++i) d[static_cast<std::size_t>(i)] = 185 - i;
        return d;
    }();
    return days;
}

std::string CountDownText(std::int64_t ms) {
    // 3725000 ms is 1 hour, 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds: 01:02:05.
    const std::int64_t hours = ms / 3600000;
    const std::int64_t minutes = ms / 60000 - hours * 60;
    const std::int64_t seconds = ms / 1000 - (ms / 60000) * 60;
    return op::FormatNumber(static_cast<double>(hours), "00") + ":" +
           op::FormatNumber(static_cast<double>(minutes), "00") + ":" +
           op::FormatNumber(static_cast<double>(seconds), "00");
}

std::string ActivationPercentText(float progress) {
    return op::FloatText(progress * 100.f) + "%";
}

Ranking RankingAt(OrderItem60& item, std::int64_t nowMs, const std::function<int(int, int)>& draw) {
    const auto& days = QueueDays();
    Ranking r;
    r.minutes = std::max<std::int64_t>(0, (nowMs - item.cashOutTimer) / 60000);
    r.day = r.minutes / 1440;
    if (r.day >= kQueueDays) {
        r.k0 = days.back();
    } else if (item.progressingRanking != 0) {
        r.k0 = r.day == 0 ? item.progressingRanking : days[static_cast<std::size_t>(r.day)];
    } else {
        // The table's thousands stay and the rest is drawn: day 0 gives 9000 to 9998.
        r.k0 = draw(0, 999) + (days[static_cast<std::size_t>(r.day)] / 1000) * 1000;
        item.progressingRanking = r.k0;
    }
    r.k1 = days[static_cast<std::size_t>(std::min<std::int64_t>(r.day + 1, kQueueDays - 1))];
    // Halfway through day 1 the position is 4499 - 0.5 * 2475, rounded to 3262.
    const double share = static_cast<double>(r.minutes % 1440) / 1440.0;
    r.shown = static_cast<int>(std::floor(r.k0 - share * (r.k0 - r.k1) + 0.5));
    return r;
}

float KeyBarProgress(int keys) {
    static constexpr std::array<float, kKeySlots + 1> fill{0.f, 0.07f, 0.2f, 0.34f, 0.5f, 0.64f, 0.78f, 1.f};
    // Counts outside 0 to 7 are clamped, so 9 keys show a full bar.
    return fill[static_cast<std::size_t>(std::clamp(keys, 0, kKeySlots))];
}

}  // namespace order
