/*
 * Checks the virtual frame clock, the device clock in both of its modes, and the bounds of random
 * ranges. Time, DeviceClock and Random are reached through static calls, so a clock test first
 * creates an Engine, which resets the time state and chooses the mode, then steps it and reads the
 * statics. The random test needs no engine, just a seed.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

namespace {

using eng::DeviceClock;
using eng::Engine;
using eng::Random;
using eng::Time;

TEST(VirtualClock, FramesAreExactSixtiethsAndTimeScaleOnlyScalesScaledTime) {
    Engine engine;
    EXPECT_EQ(Time::frameCount(), 0);
    engine.runFrames(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 60);

    Time::setTimeScale(0.5f);
    // advance takes seconds and returns the frames it ran. The time scale does not change that
    // number: 60 frames add 0.5 s of scaled and 1 s of unscaled time.
    EXPECT_EQ(engine.advance(1.0), 60);
    EXPECT_NEAR(Time::time(), 1.5, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 60);

    EXPECT_EQ(engine.advance(0.001), 1) << "a partial frame still runs one frame";
    EXPECT_EQ(engine.advance(0), 0);
}

TEST(VirtualClock, ANewEngineStartsTimeAfresh) {
    {
        Engine e;
        // The scale and the frame count are static state that the next engine has to clear.
        Time::setTimeScale(3);
        e.runFrames(5);
    }
    Engine e;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST(DeviceClockTest, VirtualModeMovesWithUnscaledTimeAndCanBeSetOrMoved) {
    Engine engine;  // virtual
    ASSERT_TRUE(DeviceClock::isVirtual());
    DeviceClock::setMs(1'700'000'000'000);
    Time::setTimeScale(0);  // the device clock ignores the game's time scale
    engine.runFrames(60);
    EXPECT_EQ(DeviceClock::nowMs(), 1'700'000'001'000);
    // Three frames of 1/60 s are 50 ms.
    engine.runFrames(3);
    EXPECT_EQ(DeviceClock::nowMs(), 1'700'000'001'050);
    DeviceClock::advanceMs(-86'400'000);
    EXPECT_EQ(DeviceClock::nowMs(), 1'699'913'601'050);
}

TEST(DeviceClockTest, RealModeIsTheSystemClockPlusAnOffset) {
    Engine engine(eng::ClockMode::Real);
    ASSERT_FALSE(DeviceClock::isVirtual());
    DeviceClock::advanceMs(3'600'000);
    const auto diff = DeviceClock::nowMs() - DeviceClock::systemMs();
    // The two clocks are read one after the other, so the difference may be slightly off; 50 ms of
    // slack allows for that.
    EXPECT_GE(diff, 3'600'000 - 50);
    EXPECT_LE(diff, 3'600'000 + 50);
    DeviceClock::setMs(0);
    // The real clock keeps running after setMs(0), hence an upper limit and not an exact zero.
    EXPECT_LT(DeviceClock::nowMs(), 1000);
}

TEST(RandomTest, SeedReplaysAndRangesKeepTheirBounds) {
    Random::seed(42);
    std::vector<int> first;
    first.reserve(20);
    for (int i = 0; i < 20; ++i) first.push_back(Random::range(0, 1000));
    Random::seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::range(0, 1000), first[i]);

    struct Case {
        int low, high;
    };
    for (auto c : {Case{0, 2}, Case{-3, 3}, Case{5, 6}, Case{1, 7}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::range(c.low, c.high);
            ASSERT_GE(v, c.low);
            ASSERT_LT(v, c.high) << "upper bound is excluded";
            seen.insert(v);
        }
        // With the bounds asserted above, a full count means that each value was drawn: Case{-3,
        // 3} has to give six.
        EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low) << "every value comes up";
    }
    // An empty or inverted range returns its lower argument.
    EXPECT_EQ(Random::range(4, 4), 4);
    EXPECT_EQ(Random::range(9, 2), 9);

    // Starts inverted, so the first draw replaces both.
    float lo = 1, hi = 0;
    // With an even spread about one draw in 5000 lands within 0.0001 of a given bound, so 20000
    // draws give about four there. The seed set above makes the draws repeatable.
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.75f) << "both bounds included";
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.2501f);
    EXPECT_GT(hi, 0.7499f);
    EXPECT_EQ(Random::range(2.f, 2.f), 2.f);
}

}  // namespace
