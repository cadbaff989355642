#pragma once
// A withdrawal order as stored in "Order.json": activation (by ads or keys), a verification
// countdown that runs only in the foreground, then a falling queue position.

#include <cstdint>
#include <tuple>
#include <vector>

#include "economy/RewardTypes.h"
#include "engine/json/JsonMap.h"

enum class OrderState60 { None = 0, Activation = 1, Verify = 2, Progressing = 3, Faliure = 4 };

struct OrderItem60 {
    static constexpr std::int64_t kDayMs = 86400000;
    static constexpr std::int64_t kVerifyAdMs = 3600000;  // one verification ad takes an hour off

    OrderState60 orderState = OrderState60::None;
    GameType gameType = GameType::ML;
    int money = 10000;
    std::int64_t cashOutTimer = 0;
    int activationStartAD = 0;
    int activationTargetAD = 0;
    int activationNeedAD = 50;
    std::int64_t activationTime = 259200000;  // 72 h
    std::int64_t activationTargetTime = 0;
    std::int64_t verifyEnterTimer = 0;
    std::int64_t verifyLastExpendTimer = 0;
    std::int64_t verifyTime = kDayMs;  // 24 h in ad mode, 2 h in key mode
    int verifyDailyTimer = 0;
    int verifyDailyLimitTimer = 20;
    std::int64_t verifyAddTime = 3600000;
    int progressingRanking = 0;

    OrderItem60() = default;
    // A fresh order for the mode's verification length (V_Multi 12 in key mode, 1 in ad mode).
    explicit OrderItem60(int vMulti) : verifyTime(kDayMs / (vMulti > 0 ? vMulti : 1)) {}

    // Share of the activation ads watched; 1 when no ad is needed.
    float ActivationProgress(int adCount) const;
    std::int64_t ActivationCountDown(std::int64_t nowMs) const { return activationTargetTime - nowMs; }
    std::int64_t VerifyCountDown(std::int64_t nowMs) const {
        return verifyTime + verifyEnterTimer - nowMs - verifyLastExpendTimer;
    }
    bool VerifyAdsLeft() const { return verifyDailyTimer < verifyDailyLimitTimer; }
    // A granted verification ad: counts it and takes an hour off; false (nothing changes) at the
    // daily limit.
    bool ApplyVerifyAd();

    static constexpr auto jsonFields() {
        using O = OrderItem60;
        using eng::json::field;
        return std::tuple{field("orderState", &O::orderState),
                          field("gameType", &O::gameType),
                          field("money", &O::money),
                          field("cashOutTimer", &O::cashOutTimer),
                          field("activationStartAD", &O::activationStartAD),
                          field("activationTargetAD", &O::activationTargetAD),
                          field("activationNeedAD", &O::activationNeedAD),
                          field("activationTime", &O::activationTime),
                          field("activationTargetTime", &O::activationTargetTime),
                          field("verifyEnterTimer", &O::verifyEnterTimer),
                          field("verifyLastExpendTimer", &O::verifyLastExpendTimer),
                          field("verifyTime", &O::verifyTime),
                          field("verifyDailyTimer", &O::verifyDailyTimer),
                          field("verifyDailyLimitTimer", &O::verifyDailyLimitTimer),
                          field("verifyAddTime", &O::verifyAddTime),
                          field("progressingRanking", &O::progressingRanking)};
    }
};

struct OrderCount60 {
    std::vector<OrderItem60> orderItems;  // creation order; the index identifies an order's card
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("orderItems", &OrderCount60::orderItems)};
    }
};
