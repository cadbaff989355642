#pragma once
// The withdrawal orders: the stored list ("Order.json", encrypted), order creation, the
// one-time switch-over between ad and key activation, the ad-count check, the daily refresh and
// the foreground-only verification clock. The cards only display what this computes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/data/JsonManager60.h"
#include "economy/RewardTypes.h"
#include "engine/core/Component.h"
#include "orders/OrderItem60.h"

class OrderManager60 : public eng::Component {
public:
    static constexpr float kDollarOrderCost = 10000.f;
    static OrderManager60* Instance;

    OrderManager60();
    OrderManager60(const OrderManager60&) = default;
    ~OrderManager60() override;
    // Creation: registers the instance, reads the stored list and has every ad request
    // re-check the activation targets.
    void Awake() override;

    // Where the clock and the ad counters come from (the native layer unless replaced).
    std::function<std::int64_t()> now;
    std::function<bool()> timeKnown;
    std::function<int()> rewardAdsShown;
    std::function<int()> fullAdsShown;
    // Called after an order was created ("ChangeDiamondPanel" by default).
    std::function<void()> onOrderCreated;
    // Called before the first write of order creation (0) and after each durable one (1: payment
    // and pending record, 2: "Order.json", 3: pending record removed); fault injection kills the
    // process here.
    std::function<void(int step)> onCreateStep;

    JsonManager60 jsonManager;               // "Order.json" in the private folder
    std::optional<OrderCount60> orderCount;  // absent until created or read
    int a_test = 0;

    // Start-up: reads the list when one was ever created, else starts an empty one; an order
    // whose creation was cut short after its payment is completed.
    void Init();

    // Applies the withdrawal mode fixed for this install (once per start, after loading).
    void UpData(int levelIndex);
    // Creates an order for the chosen offer; returns its index, or -1 when its payment could not
    // be saved (then nothing is spent and there is no order). Spends 10000 dollars for a dollar
    // offer, marks the level offer as used for a level offer, and saves.
    int Add(GameType gameType, int gameMoney, ConditionType conditionType);

    // True when the file now holds the list.
    bool Save();
    void Read();
    void Delete();

    int GetAdTimes();
    // Orders in Activation whose ad target is reached move to Verify; returns the ad count.
    int SetAdTimes();
    int A_Test() const;
    void A_Test(int value);

    // The foreground clock of orders in Verify: paused adds the segment to the time spent,
    // resumed starts a new segment.
    void PauseVerify();
    void ResumeVerify();
    // The first check of a new day: finished verifications (ad mode) go to the queue, expired
    // activations (ad mode) fail, the daily verification ads are given back.
    void DailyRefresh();

    // Card steps on the stored order `index`; false when there is no such order.
    bool SetState(int index, OrderState60 state, GameType gameType);
    bool EnterVerify(int index);  // activation complete: verification starts now
    OrderItem60* At(int index);

    // Where an unreadable "Order.json" was kept; empty when none was set aside in this run.
    const std::string& KeptCopy() const { return m_keptCopy; }

private:
    bool timeIsKnown() const;
    void completePending();
    void keepAside();
    std::int64_t nowMs() const;
    void ensureResumed();
    void restartOrders(bool toActivation, bool restartActivation);

    std::string m_keptCopy;
    bool m_saveBlocked = false;  // the unreadable file could not be set aside: never overwrite it
    bool m_verifyPaused = false;
    bool m_resumePending = false;
};
