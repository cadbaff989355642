#pragma once
// The daily refresh: the first check on a new UTC calendar day resets the day's counters, gives
// back the daily skin claims and moves the withdrawal orders on. Later checks that day do nothing.

#include <cstdint>

#include "engine/core/Component.h"

class PiecesSkin60;
class OrderManager60;

class TimeTool60 : public eng::Component {
public:
    static TimeTool60* Instance;

    ~TimeTool60() override;
    void Awake() override;
    void Start() override;

    // The refresh at network time now.
    static void RefreshData();
    // The refresh at `nowMs`; true when a new day began. Null parts are skipped.
    static bool RefreshAt(std::int64_t nowMs, PiecesSkin60* skin, OrderManager60* orders);
    // The value stored under "Today": days since 1970-01-01 UTC.
    static int DayNumber(std::int64_t nowMs);
};
