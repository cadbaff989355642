/*
 * Pins the arithmetic behind the order display and the JSON form of a stored order list. Time and
 * the random draw are passed in as arguments, so the tests need no fixture, clock or preferences.
 * The ranking falls from one day's queue value to the next, so a change to that table also shows
 * in the ranking cases.
 */
#include "orders/OrderMath.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kMinute = 60000;
constexpr std::int64_t kDay = 1440 * kMinute;

// The index is the number of days since creation. The checks surround the bend in the curve: day
// 19 to 20 still drops 19 places, day 20 to 21 just one, and from 164 to 5 it takes another 159
// days.
TEST(QueueDays, FallsFrom9999To5) {
    const auto& d = order::QueueDays();
    EXPECT_EQ(d[0], 9999);
    EXPECT_EQ(d[1], 4499);
    EXPECT_EQ(d[19], 184);
    EXPECT_EQ(d[20], 165);
    EXPECT_EQ(d[21], 164);
    EXPECT_EQ(d[180], 5);
}

TEST(Ranking, FallsLinearlyOverEachDay) {
    struct Case {
        std::int64_t sinceCreation;
        int stored;  // progressingRanking before the display (0: not drawn yet)
        int draw;
        int shown;
        int storedAfter;
    };
    // The stored value is the starting point on the creation day only; later days start from the
    // queue table. Halfway through day 0 this gives 9000 - 0.5 x (9000 - 4499) = 6749.5, shown as
    // 6750. Past the table's end the last value, 5, stays.
    const Case cases[] = {
        {kDay + 360 * kMinute, 9500, 0, 3880, 9500},  // day 1 and a quarter: 4499 - 0.25 x 2475
        {0, 0, 998, 9998, 9998},                      // first display on the creation day draws 9000..9998
        {0, 0, 0, 9000, 9000},
        {720 * kMinute, 9000, 0, 6750, 9000},  // halfway from the stored 9000 to 4499
        {3 * kDay, 0, 500, 1500, 1500},        // a first display later draws in that day's thousand
        {180 * kDay, 7, 0, 5, 7},
        {400 * kDay, 7, 0, 5, 7},
        {-5 * kMinute, 9100, 0, 9100, 9100},  // a clock before the creation counts as the creation
    };
    for (const Case& c : cases) {
        OrderItem60 o;
        o.cashOutTimer = 1'700'000'000'000;
        o.progressingRanking = c.stored;
        // No real draw has this range, so a first display that never calls the draw fails the
        // comparison below.
        std::pair<int, int> range{-1, -1};
        auto r = order::RankingAt(o, o.cashOutTimer + c.sinceCreation, [&](int a, int b) {
            range = {a, b};
            return c.draw;
        });
        EXPECT_EQ(r.shown, c.shown) << c.sinceCreation;
        EXPECT_EQ(o.progressingRanking, c.storedAfter) << c.sinceCreation;
        if (c.stored == 0) {
            EXPECT_EQ(range, std::make_pair(0, 999));
        }
    }
}

// Hours run on past 24 instead of turning into days, and a started second is cut off: 59999 ms
// still shows 59.
TEST(CountDownText, ShowsHoursMinutesAndSecondsWithTwoDigits) {
    EXPECT_EQ(order::CountDownText(72 * 3600000LL), "72:00:00");
    EXPECT_EQ(order::CountDownText(3661000), "01:01:01");
    EXPECT_EQ(order::CountDownText(59999), "00:00:59");
    EXPECT_EQ(order::CountDownText(7200000 - 1), "01:59:59");
}

TEST(OrderCard, ProgressKeysAndContainerArithmetic) {
    OrderItem60 o;
    o.activationStartAD = 10;
    o.activationTargetAD = 60;
    // 17 of the 50 required ads are done: (27 - 10) / (60 - 10) = 0.34.
    EXPECT_FLOAT_EQ(o.ActivationProgress(27), 0.34f);
    EXPECT_EQ(order::ActivationPercentText(o.ActivationProgress(27)), "34%");
    o.activationTargetAD = 10;  // a damaged record needing no ads counts as activated, not NaN
    EXPECT_EQ(o.ActivationProgress(10), 1.f);

    EXPECT_EQ(order::KeyBarProgress(0), 0.f);
    // The bar is not simply keys divided by seven; three keys would then give about 0.43. It is
    // full at seven and stays there for more.
    EXPECT_FLOAT_EQ(order::KeyBarProgress(3), 0.34f);
    EXPECT_EQ(order::KeyBarProgress(7), 1.f);
    EXPECT_EQ(order::KeyBarProgress(12), 1.f);
    EXPECT_FALSE(order::KeysComplete(6));
    EXPECT_TRUE(order::KeysComplete(7));

    // A level that is itself a multiple of ten moves on to the next one, so 60 gives 70.
    for (auto [level, first] : {std::pair{57, 60}, {60, 70}, {1, 10}})
        EXPECT_EQ(order::FirstKeyLevel(level), first);
    EXPECT_EQ(order::ContainerHeight(4, 1), 1000.f);
}

TEST(OrderFile, WritesEveryFieldInOrderAsIntegers) {
    OrderCount60 list;
    list.orderItems.emplace_back(12);
    list.orderItems[0].orderState = OrderState60::Verify;
    list.orderItems[0].gameType = GameType::RL;
    const std::string text = eng::json::dump(list);
    // Searching backwards from position 0 makes this a starts-with test. Enums are stored by
    // number, so reordering them would change the meaning of saved files.
    EXPECT_EQ(text.rfind(R"({"orderItems":[{"orderState":2,"gameType":2,"money":10000,"cashOutTimer":0,)", 0),
              0u);
    EXPECT_NE(text.find(R"("verifyTime":7200000,"verifyDailyTimer":0,"verifyDailyLimitTimer":20,)"
                        R"("verifyAddTime":3600000,"progressingRanking":0}]})"),
              std::string::npos);
    OrderCount60 back;
    ASSERT_TRUE(eng::json::parse(text, back).ok());
    ASSERT_EQ(back.orderItems.size(), 1u);
    EXPECT_EQ(back.orderItems[0].orderState, OrderState60::Verify);
    EXPECT_EQ(back.orderItems[0].verifyTime, 7200000);
}

}  // namespace
