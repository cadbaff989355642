#include "orders/StoredOrders.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "common/data/SaveSet.h"
#include "engine/log/Log.h"

namespace op::orders {

namespace {

constexpr std::int64_t kMonthMs = 30 * OrderItem60::kDayMs;
// A time may run a day ahead of the clock (a device a time zone ahead), no more.
constexpr std::int64_t kSlackMs = OrderItem60::kDayMs;
constexpr int kMostCount = 1'000'000;
constexpr std::array<const char*, 3> kIdentity{"orderState", "gameType", "money"};

template <class T>
void clampField(const char* name, T& v, T lo, T hi, T safe, std::vector<std::string>& problems) {
    if (v >= lo && v <= hi) return;
    problems.push_back(fmt::format("order field \"{}\" = {} is out of range; using {}", name, v, safe));
    v = safe;
}

}  // namespace

bool CheckOrder(OrderItem60& o, std::optional<std::int64_t> nowMs, std::vector<std::string>& problems) {
    const int state = static_cast<int>(o.orderState);
    const int theme = static_cast<int>(o.gameType);
    if (state < static_cast<int>(OrderState60::None) || state > static_cast<int>(OrderState60::Faliure) ||
        theme < static_cast<int>(GameType::ML) || theme > static_cast<int>(GameType::RL) || o.money < 1 ||
        o.money > kMostOrderMoney) {
        problems.push_back(fmt::format("order (state {}, theme {}, money {}) is out of range; dropped", state,
                                       theme, o.money));
        return false;
    }
    const OrderItem60 fresh;
    clampField("activationStartAD", o.activationStartAD, 0, kMostCount, 0, problems);
    clampField("activationNeedAD", o.activationNeedAD, 0, kMostCount, fresh.activationNeedAD, problems);
    clampField("activationTargetAD", o.activationTargetAD, 0, 2 * kMostCount,
               o.activationStartAD + o.activationNeedAD, problems);
    clampField("activationTime", o.activationTime, std::int64_t{0}, kMonthMs, fresh.activationTime, problems);
    clampField("verifyTime", o.verifyTime, -kMonthMs, kMonthMs, fresh.verifyTime, problems);
    clampField("verifyLastExpendTimer", o.verifyLastExpendTimer, std::int64_t{0}, kMonthMs, std::int64_t{0},
               problems);
    clampField("verifyAddTime", o.verifyAddTime, std::int64_t{0}, kMonthMs, fresh.verifyAddTime, problems);
    clampField("verifyDailyLimitTimer", o.verifyDailyLimitTimer, 0, 1000, fresh.verifyDailyLimitTimer,
               problems);
    clampField("verifyDailyTimer", o.verifyDailyTimer, 0, o.verifyDailyLimitTimer, 0, problems);
    clampField("progressingRanking", o.progressingRanking, 0, 1'000'000'000, 0, problems);
    // Times: none before 1970, none more than a day ahead of the clock (then: now).
    const std::int64_t latest = nowMs ? *nowMs + kSlackMs : INT64_MAX;
    const std::int64_t now = nowMs.value_or(0);
    clampField("cashOutTimer", o.cashOutTimer, std::int64_t{0}, latest, now, problems);
    clampField("verifyEnterTimer", o.verifyEnterTimer, std::int64_t{0}, latest, now, problems);
    clampField("activationTargetTime", o.activationTargetTime, std::int64_t{0},
               nowMs ? latest + o.activationTime : INT64_MAX, now + o.activationTime, problems);
    return true;
}

std::optional<OrderCount60> ParseOrders(std::string_view json, std::optional<std::int64_t> nowMs,
                                        std::vector<std::string>& problems) {
    eng::json::Json j;
    try {
        j = eng::json::Json::parse(json.begin(), json.end());
    } catch (const eng::json::Json::exception& e) {
        problems.push_back(std::string("malformed JSON: ") + e.what());
        return std::nullopt;
    }
    if (!j.is_object()) {
        problems.emplace_back("top level is not an object");
        return std::nullopt;
    }
    OrderCount60 out;
    if (!j.contains("orderItems")) return out;
    const auto& items = j["orderItems"];
    if (!items.is_array()) {
        problems.emplace_back("\"orderItems\" is not a list");
        return std::nullopt;
    }
    out.orderItems.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is_object()) {
            problems.push_back(
                fmt::format("order {} is not an order ({}); dropped", i, items[i].type_name()));
            continue;
        }
        // Without these an order would take a default's: a 10,000 order out of nothing.
        const bool identified = std::all_of(kIdentity.begin(), kIdentity.end(), [&](const char* f) {
            return items[i].contains(f) && items[i][f].is_number_integer();
        });
        if (!identified) {
            problems.push_back(fmt::format("order {} lacks a whole amount, state or theme; dropped", i));
            continue;
        }
        OrderItem60 o;
        eng::json::ReadReport report;
        eng::json::fromJson(items[i], o, report, fmt::format("orderItems[{}]", i));
        for (const std::string& m : report.mismatches) problems.push_back(m + "; the default is kept");
        if (CheckOrder(o, nowMs, problems)) out.orderItems.push_back(o);
    }
    return out;
}

std::optional<OrderCount60> ReadOrders(const JsonManager60& file, std::optional<std::int64_t> nowMs) {
    const std::string rel = file.m_jsonFileFolder + file.m_jsonFileName + ".json";
    const JsonHelper60& helper = file.jsonHelper;
    if (!helper.IsFileExistInPersistentDataPath(rel)) return std::nullopt;
    std::optional<OrderCount60> orders;
    std::vector<std::string> problems;
    helper.readPrivate(rel, [&](const std::string& json) {
        problems.clear();
        orders = ParseOrders(json, nowMs, problems);
        if (!orders)
            throw op::DataFileError("private file " + rel + " is not an order list: " +
                                    (problems.empty() ? std::string("?") : problems.back()));
    });
    if (!problems.empty()) {
        const auto kept = SaveSet::CopyAside(helper.GetFilePathOfPersistentDataPath(rel));
        for (const std::string& p : problems) eng::Log::errorf("{}: {}", rel, p);
        eng::Log::errorf("{} held damaged orders; the original is kept as {}", rel, kept.string());
    }
    return orders;
}

}  // namespace op::orders
