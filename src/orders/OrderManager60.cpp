#include "orders/OrderManager60.h"

#include <fmt/ranges.h>

#include <cmath>
#include <filesystem>

#include "common/data/SaveSet.h"
#include "common/events/CommonEvent60.h"
#include "economy/ABManager60.h"
#include "economy/CashOutState.h"
#include "economy/Data60.h"
#include "economy/Wallet.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "orders/StoredOrders.h"
#include "sdk/Sdk.h"
#include "sdk/ads/AdsManager.h"
#include "state/PrefKey.h"

OrderManager60* OrderManager60::Instance = nullptr;

namespace {

float withdrawFlowValue() {
    if (Data60::Instance) return Data60::Instance->aBManager.GetABState(abname::WithdrawFlow);
    ABManager60 ab;
    return ab.GetABState(abname::WithdrawFlow);
}

// The order being created, kept in the preferences in the same commit as its payment, so that
// a kill before "Order.json" holds it cannot take the dollars without the order.
struct PendingOrder60 {
    int index = -1;  // its place in the list; the file holds it once the list is longer
    OrderItem60 order;
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("index", &PendingOrder60::index),
                          eng::json::field("order", &PendingOrder60::order)};
    }
};

}  // namespace

OrderManager60::OrderManager60() {
    Instance = this;
    now = [] { return Sdk::GetCurrentNtpTime(); };
    timeKnown = [] { return Sdk::HadInitNtpTime(); };
    rewardAdsShown = [] { return Sdk::GetRewardAdTimes(); };
    fullAdsShown = [] { return Sdk::GetFullAdTimes(); };
    onOrderCreated = [] { CommonEvent60::Events().Dispatch(CommonEventField60::ChangeDiamondPanel); };
}

OrderManager60::~OrderManager60() {
    // A newer manager may already have taken over the pointer, so only the current one clears it.
    if (Instance == this) Instance = nullptr;
}

void OrderManager60::Awake() {
    Instance = this;
    Init();
    // The hook looks up the instance on each call instead of capturing this, so it does nothing
    // once the manager is gone. It is set after Init, when the list it checks has been loaded.
    AdsManager::SetAdTimesHook([] {
        if (OrderManager60::Instance) OrderManager60::Instance->SetAdTimes();
    });
}

bool OrderManager60::timeIsKnown() const {
    return !timeKnown || timeKnown();
}
std::int64_t OrderManager60::nowMs() const {
    return now ? now() : 0;
}

void OrderManager60::Init() {
    a_test = op::Get(op::keys::ATest);
    if (op::Has(op::keys::OrderInit)) {
        Read();
    } else {
        orderCount = OrderCount60{};
        op::Set(op::keys::OrderInit, 1);
    }
    // Runs once the list is in place, because the pending index is compared with the list's
    // length.
    completePending();
    // The stored segment start is from before the app was closed: this start is a return to the
    // foreground, so the closed time does not count.
    m_resumePending = true;
    ensureResumed();
}

// The request stays open until the clock is known, then orders in Verify start a segment at the
// present time. Otherwise the next pause would add the hours the app was closed to the time spent.
void OrderManager60::ensureResumed() {
    if (!m_resumePending || !timeIsKnown()) return;
    m_resumePending = false;
    ResumeVerify();
}

void OrderManager60::completePending() {
    if (!op::Has(op::keys::PendingOrder)) return;
    PendingOrder60 pending;
    const auto report = eng::json::parse(op::Get(op::keys::PendingOrder), pending);
    std::vector<std::string> problems;
    if (!report.ok() || pending.index < 0 || !report.mismatches.empty() ||
        !op::orders::CheckOrder(pending.order, timeIsKnown() ? std::optional(nowMs()) : std::nullopt,
                                problems)) {
        problems.insert(problems.end(), report.mismatches.begin(), report.mismatches.end());
        eng::Log::errorf("pending order unreadable, dropped: {}{}", report.error, fmt::join(problems, "; "));
        eng::Prefs::DeleteKey(op::keys::PendingOrder.name);
        return;
    }
    for (const std::string& p : problems) eng::Log::errorf("pending order: {}", p);
    if (!orderCount) orderCount = OrderCount60{};
    // Orders are only ever appended: a list longer than the pending index already holds it.
    if (orderCount->orderItems.size() <= static_cast<std::size_t>(pending.index)) {
        orderCount->orderItems.push_back(pending.order);
        eng::Log::info("order creation completed after an interruption");
        if (!Save()) return;  // keep the record until the file holds the order
    }
    eng::Prefs::DeleteKey(op::keys::PendingOrder.name);
}

// Moves the unreadable file away so that later saves can write a new one. If the move fails,
// m_saveBlocked makes Save return false from then on.
void OrderManager60::keepAside() {
    const auto file = jsonManager.jsonHelper.GetFilePathOfPersistentDataPath(
        jsonManager.m_jsonFileFolder + jsonManager.m_jsonFileName + ".json");
    // A fresh name every time: an older kept copy is never replaced.
    const std::filesystem::path kept = SaveSet::MoveAsideCorrupt(file);
    if (kept.empty()) {
        m_saveBlocked = true;
        eng::Log::error("Order.json unreadable and could not be kept aside; orders are not saved this run");
        return;
    }
    m_keptCopy = kept.string();
}

void OrderManager60::Read() {
    orderCount.reset();
    try {
        orderCount =
            op::orders::ReadOrders(jsonManager, timeIsKnown() ? std::optional(nowMs()) : std::nullopt);
    } catch (const op::DataFileError& e) {
        // The player's orders are in there: keep the file for recovery instead of letting the
        // next save overwrite it.
        keepAside();
        eng::Log::errorf("Order.json unreadable ({}), kept as {}", e.what(), m_keptCopy);
    }
}

bool OrderManager60::Save() {
    if (!orderCount || m_saveBlocked) return false;
    try {
        jsonManager.Save(*orderCount);
        return true;
    } catch (const op::DataFileError& e) {
        eng::Log::errorf("Order.json not saved: {}", e.what());
        return false;
    }
}

void OrderManager60::Delete() {
    jsonManager.Remove();
    orderCount.reset();
}

int OrderManager60::A_Test() const {
    return op::Get(op::keys::ATest);
}
void OrderManager60::A_Test(int value) {
    a_test = value;
    op::Set(op::keys::ATest, value);
}

// The test value is added to the real counts, so raising it moves orders towards their target as
// watched ads would.
int OrderManager60::GetAdTimes() {
    const int reward = rewardAdsShown ? rewardAdsShown() : 0;
    const int full = fullAdsShown ? fullAdsShown() : 0;
    const int test = A_Test();
    eng::Log::debugf("激励:{} 插屏:{}测试:{}", reward, full, test);
    return reward + full + test;
}

int OrderManager60::SetAdTimes() {
    ensureResumed();
    const int ads = GetAdTimes();
    if (!orderCount) return ads;
    for (auto& o : orderCount->orderItems) {
        // Targets are absolute counts: an order created at 12 ads with 50 needed has target 62.
        // Its first verification segment starts when that is reached.
        if (o.orderState == OrderState60::Activation && ads >= o.activationTargetAD) {
            o.orderState = OrderState60::Verify;
            o.verifyEnterTimer = nowMs();
        }
    }
    return ads;
}

// The verification clock restarts for every order whatever its state, whereas the activation
// deadline and ad target move only with restartActivation.
void OrderManager60::restartOrders(bool toActivation, bool restartActivation) {
    if (!orderCount) return;
    const std::int64_t t = nowMs();
    const int ads = restartActivation ? GetAdTimes() : 0;
    for (auto& o : orderCount->orderItems) {
        if (toActivation && o.orderState == OrderState60::Verify) o.orderState = OrderState60::Activation;
        if (restartActivation) {
            o.cashOutTimer = t;
            o.activationTargetTime = t + o.activationTime;
            o.activationStartAD = ads;
            o.activationTargetAD = ads + o.activationNeedAD;
        }
        o.verifyEnterTimer = t;
        o.verifyLastExpendTimer = 0;
        // A multiplier of 12 gives 86400000 / 12 = 7200000 ms, two hours.
        o.verifyTime = OrderItem60::kDayMs / CashOutState::V_Multi();
    }
}

// Restarts orders only when the flow value differs from the one stored last time; otherwise just
// the mode is set.
void OrderManager60::UpData(int levelIndex) {
    ensureResumed();
    const int value = static_cast<int>(withdrawFlowValue());
    op::Set(op::keys::KeyABOnce, value);
    bool changed = false;
    if (value != op::Get(op::keys::LastKeyABOnce)) {
        op::Set(op::keys::LastKeyABOnce, value);
        changed = true;
    }
    // Set before the restarts below, since the verification length comes from V_Multi, which
    // depends on the mode.
    CashOutState::mode = op::Get(op::keys::KeyABOnce) == 1 ? CashOutMode::钥匙 : CashOutMode::广告;
    if (!changed) return;

    const bool ordered = op::Get(op::keys::CashOutTimer) != 0;
    if (!CashOutState::KeyMode()) {
        const int reset = op::Get(op::keys::ResetADSwitchCommon);
        eng::Log::debugf("SDKKKKKKK:{}", reset);
        // The key branch sets this flag, so orders restart here on a return from key mode, with ad
        // targets counted from the current total.
        if (ordered && reset == 1) restartOrders(true, true);
    } else {
        eng::Prefs::Transaction t(eng::Prefs::store());
        if (ordered) {
            restartOrders(true, false);
            op::Set(op::keys::KeyAcountCommon, 3);
            // Level 23 gives 23 - 3 + 10 = 30, and level 20 also gives 30, so the next key level
            // lies ahead of the current one.
            op::Set(op::keys::NextKeyLevelCommon, levelIndex - levelIndex % 10 + 10);
        } else if (static_cast<double>(op::Get(op::keys::MoneyCount)) >= 9999.99) {
            op::Set(op::keys::KeyAcountCommon, 3);
        }
        op::Set(op::keys::ResetADSwitchCommon, 1);
        t.Commit();
    }
    // The switch-over happens once: the restarted orders must reach the file with it.
    Save();
}

int OrderManager60::Add(GameType gameType, int gameMoney, ConditionType conditionType) {
    ensureResumed();
    if (!orderCount) orderCount = OrderCount60{};
    const std::int64_t t = nowMs();
    OrderItem60 o(CashOutState::V_Multi());
    o.orderState = OrderState60::Activation;
    o.gameType = gameType;
    o.money = gameMoney;
    o.cashOutTimer = t;
    o.activationTargetTime = t + o.activationTime;
    o.activationStartAD = GetAdTimes();
    o.activationTargetAD = o.activationStartAD + o.activationNeedAD;
    const int index = static_cast<int>(orderCount->orderItems.size());
    auto step = [this](int n) {
        if (onCreateStep) onCreateStep(n);
    };

    // Two stores, one outcome: the payment commits (synced) together with a pending record of
    // the order; the file then takes the order and the record goes. A start between the two
    // finds the record and completes the order (completePending), so the dollars never go alone.
    // Once the payment is saved the order exists, even if "Order.json" has to wait for that start.
    step(0);
    const float cost = conditionType == ConditionType::Diamond ? kDollarOrderCost : 0.f;
    if (!Wallet::PayOrder(cost, conditionType == ConditionType::Level,
                          eng::json::dump(PendingOrder60{index, o})))
        return -1;
    step(1);
    orderCount->orderItems.push_back(o);
    const bool saved = Save();
    step(2);
    if (saved) eng::Prefs::DeleteKey(op::keys::PendingOrder.name);
    step(3);
    if (onOrderCreated) onOrderCreated();
    return index;
}

// Closes the running segment: one from 1000 to 61000 ms adds 60000 to the time spent. The paused
// flag makes a second call do nothing until ResumeVerify, otherwise the background time in between
// would count as well.
void OrderManager60::PauseVerify() {
    if (!orderCount || m_verifyPaused || !timeIsKnown()) return;
    const std::int64_t t = nowMs();
    for (auto& o : orderCount->orderItems) {
        if (o.orderState != OrderState60::Verify) continue;
        o.verifyLastExpendTimer += t - o.verifyEnterTimer;
        o.verifyEnterTimer = t;
    }
    m_verifyPaused = true;
}

// Moves the segment start to now without touching the time spent, so the gap since the pause drops
// out of the countdown.
void OrderManager60::ResumeVerify() {
    m_verifyPaused = false;
    if (!orderCount || !timeIsKnown()) return;
    const std::int64_t t = nowMs();
    for (auto& o : orderCount->orderItems)
        if (o.orderState == OrderState60::Verify) o.verifyEnterTimer = t;
}

void OrderManager60::DailyRefresh() {
    ensureResumed();
    if (!orderCount) return;
    const std::int64_t t = nowMs();
    const bool adMode = !CashOutState::KeyMode();
    for (auto& o : orderCount->orderItems) {
        if (o.orderState == OrderState60::Verify) {
            // In key mode a finished verification stays in Verify and only gets its daily ads
            // back.
            if (adMode && o.VerifyCountDown(t) < 1) {
                o.orderState = OrderState60::Progressing;
                continue;
            }
            o.verifyDailyTimer = 0;
            // Close the running segment first, so that the countdown carries on where it was.
            o.verifyLastExpendTimer += t - o.verifyEnterTimer;
            o.verifyEnterTimer = t;
        } else if (o.orderState == OrderState60::Activation && adMode && o.ActivationCountDown(t) <= 0) {
            o.orderState = OrderState60::Faliure;
        }
    }
}

// The pointer leads into the vector, so it must not be kept across Add, which may move the
// elements.
OrderItem60* OrderManager60::At(int index) {
    if (!orderCount || index < 0 || static_cast<std::size_t>(index) >= orderCount->orderItems.size())
        return nullptr;
    return &orderCount->orderItems[static_cast<std::size_t>(index)];
}

// Leaves the timers alone; a move to Verify that should start the clock goes through EnterVerify.
bool OrderManager60::SetState(int index, OrderState60 state, GameType gameType) {
    OrderItem60* o = At(index);
    if (!o) return false;
    o->orderState = state;
    o->gameType = gameType;
    return true;
}

bool OrderManager60::EnterVerify(int index) {
    OrderItem60* o = At(index);
    if (!o) return false;
    o->verifyEnterTimer = nowMs();
    o->orderState = OrderState60::Verify;
    return true;
}
