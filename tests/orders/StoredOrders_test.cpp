// Orders read back from the player's files: damage never becomes an order, and what is kept is
// in range.

#include "orders/StoredOrders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using op::orders::ParseOrders;

constexpr std::int64_t kNow = 1780315200000;  // 2026-06-01 12:00 UTC

std::string list(const std::string& items) {
    return R"({"orderItems":[)" + items + "]}";
}
const std::string kGood =
    R"({"orderState":3,"gameType":0,"money":50,"cashOutTimer":1780000000000,"progressingRanking":4321})";

TEST(StoredOrders, DamageIsDroppedNeverReadAsADefaultOrder) {
    struct Case {
        const char* name;
        std::string json;
        std::size_t kept;  // orders read
    };
    const std::vector<Case> cases{
        {"a good order", list(kGood), 1},
        {"a list where an order belongs", list("[1, 2]," + kGood), 1},
        {"a number, a string, null", list("7, \"order\", null"), 0},
        {"an empty object", list("{}"), 0},
        {"money of the wrong type", list(R"({"orderState":3,"gameType":0,"money":"lots"})"), 0},
        {"negative money", list(R"({"orderState":3,"gameType":0,"money":-1000000000})"), 0},
        {"more than a withdrawal", list(R"({"orderState":3,"gameType":0,"money":10001})"), 0},
        {"an unknown state", list(R"({"orderState":99,"gameType":0,"money":50})"), 0},
        {"an unknown theme", list(R"({"orderState":1,"gameType":7,"money":50})"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const auto orders = ParseOrders(c.json, kNow, problems);
        ASSERT_TRUE(orders.has_value());
        EXPECT_EQ(orders->orderItems.size(), c.kept);
        EXPECT_EQ(problems.empty(), c.name == std::string("a good order"))
            << testing::PrintToString(problems);
    }
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseOrders(R"({"orderItems":{"a":1}})", kNow, problems)) << "not an order list";
    EXPECT_FALSE(ParseOrders("[]", kNow, problems));
}

TEST(StoredOrders, FieldsOutOfRangeGetSafeValues) {
    OrderItem60 o;
    o.orderState = OrderState60::Verify;
    o.money = 100;
    o.cashOutTimer = INT64_MAX;           // 2^63: a clock far ahead, or damage
    o.verifyEnterTimer = kNow + 3600000;  // an hour ahead: a time zone, kept
    o.activationTargetTime = kNow + 100 * OrderItem60::kDayMs;
    o.verifyDailyTimer = -4;
    o.activationNeedAD = -50;
    o.progressingRanking = -1;
    std::vector<std::string> problems;
    ASSERT_TRUE(op::orders::CheckOrder(o, kNow, problems));
    EXPECT_EQ(o.cashOutTimer, kNow);
    EXPECT_EQ(o.verifyEnterTimer, kNow + 3600000);
    EXPECT_EQ(o.activationTargetTime, kNow + o.activationTime);
    EXPECT_EQ(o.verifyDailyTimer, 0);
    EXPECT_EQ(o.activationNeedAD, OrderItem60{}.activationNeedAD);
    EXPECT_EQ(o.progressingRanking, 0);
    EXPECT_EQ(problems.size(), 5u) << testing::PrintToString(problems);
}

}  // namespace
