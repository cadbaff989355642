#include "game/data/TimeTool60.h"

#include "economy/PiecesSkin60.h"
#include "engine/prefs/Prefs.h"
#include "game/data/DataManager60.h"
#include "orders/OrderManager60.h"
#include "sdk/Sdk.h"
#include "state/PrefKey.h"

TimeTool60* TimeTool60::Instance = nullptr;

TimeTool60::~TimeTool60() {
    if (Instance == this) Instance = nullptr;
}

void TimeTool60::Awake() {
    Instance = this;
}
void TimeTool60::Start() {
    RefreshData();
}

int TimeTool60::DayNumber(std::int64_t nowMs) {
    constexpr std::int64_t kDay = 86400000;
    std::int64_t day = nowMs / kDay;
    // Division rounds toward zero, so -1 ms would give day 0; the negative remainder makes it -1.
    if (nowMs % kDay < 0) --day;  // floor for times before 1970
    return static_cast<int>(day);
}

bool TimeTool60::RefreshAt(std::int64_t nowMs, PiecesSkin60* skin, OrderManager60* orders) {
    const int today = DayNumber(nowMs);
    // An earlier day is refused too, so a clock that goes back does not repeat the resets.
    if (today <= op::Get(op::keys::Today)) return false;
    {
        // Groups the new day and its counter into one commit.
        eng::Prefs::Transaction t(eng::Prefs::store());
        op::Set(op::keys::Today, today);
        op::Set(op::keys::TodayReels, 1);
        t.Commit();
    }
    if (skin) skin->ResetDailyClaims();
    if (orders) orders->DailyRefresh();
    return true;
}

void TimeTool60::RefreshData() {
    RefreshAt(Sdk::GetCurrentNtpTime(),
              DataManager60::Instance ? &DataManager60::Instance->piecesSkin : nullptr,
              OrderManager60::Instance);
}
