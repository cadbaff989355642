/*
 * Checks the arithmetic of looping, with no engine involved. LoopClock, built from delay, loop
 * length and loop count, turns a time into a loop index, a local time and a number of finished
 * loops. playLoops cuts a step between two times into spans at the loop boundaries, and spans()
 * writes these as text so that a table row can state a whole step in one string.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/tween/LoopClock.h"

namespace {

using eng::tween::detail::LoopClock;
using eng::tween::detail::playLoops;

TEST(LoopClock, MapsTimeToLoopAndLocalTime) {
    struct Case {
        LoopClock clock;
        // Measured from before the delay: with {0.5, 1, 3}, 1.75 is 1.25 past the delay, so loop 1
        // at local time 0.25.
        double x;
        // Counts from zero and stays on the last loop at the end, where completed already equals
        // the loop count.
        int k;
        double local;
        long long completed;
    } cases[] = {
        {{0.5, 1, 3}, 0.5, 0, 0, 0},           // first moment after the delay
        {{0.5, 1, 3}, 1.75, 1, 0.25, 1},       // inside the second loop
        {{0.5, 1, 3}, 3.5, 2, 1, 3},           // exactly the end: the last loop's end, not a fourth loop
        {{0.5, 1, 3}, 10, 2, 1, 3},            // long past the end
        {{0, 1, -1}, 100.25, 100, 0.25, 100},  // forever
        {{0, 0, 3}, 5, 2, 0, 3},               // no length: at the end at once
        {{0, 0, -1}, 5, 0, 0, 0},
        {{0, 0, 0}, 5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // No row expects -7, so an output that at() failed to write would show up.
        int k = -7;
        double local = -7;
        c.clock.at(c.x, k, local);
        EXPECT_EQ(k, c.k) << "x=" << c.x << " loops=" << c.clock.loops;
        EXPECT_DOUBLE_EQ(local, c.local) << "x=" << c.x << " loops=" << c.clock.loops;
        EXPECT_EQ(c.clock.completed(c.x), c.completed) << "x=" << c.x << " loops=" << c.clock.loops;
    }
    EXPECT_EQ((LoopClock{0.5, 1, 3}.completed(0.25)), 0) << "before the delay nothing is finished";
}

// The spans a step plays, as "from>to" with '*' where callbacks run.
std::string spans(const LoopClock& c, bool yoyo, double prev, double cur, bool callbacks = true,
                  int stopAfter = 0) {
    std::ostringstream out;
    int calls = 0;
    playLoops(c, yoyo, prev, cur, callbacks, [&](double a, double b, bool cb) {
        out << (calls ? " " : "") << a << '>' << b << (cb ? "*" : "");
        // Returning false stops playLoops. calls is at least 1 here, so a stopAfter of 0 never
        // stops it.
        return ++calls != stopAfter;
    });
    return out.str();
}

TEST(LoopClock, SequenceStepsPlayEveryLoopTheyCross) {
    struct Case {
        const char* what;
        LoopClock clock;
        bool yoyo;
        // Same time axis as x above. From 0.75 to 2.25 a restart clock finishes loop 0, goes back
        // to -1, plays loop 1 whole, goes back again and ends 0.25 into loop 2. The -1 lies before
        // the loop's start at 0, so a span from there covers 0 itself.
        double prev, cur;
        const char* want;
        bool callbacks = true;
        // Number of spans after which the receiver asks to stop; 0 lets the step run to its end.
        int stopAfter = 0;
    } cases[] = {
        {"first step starts from before the start", {0, 1, 3}, false, -1, 0.5, "-1>0.5*"},
        {"first step after a delay", {0.5, 1, 3}, false, 0.25, 1, "-1>0.5*"},
        {"inside one loop", {0, 1, 3}, false, 0.25, 0.75, "0.25>0.75*"},
        {"restart rewinds before each new loop",
         {0, 1, 3},
         false,
         0.75,
         2.25,
         "0.75>1* 1>-1 -1>1* 1>-1 -1>0.25*"},
        {"yoyo turns around without rewinding", {0, 1, 3}, true, 0.75, 2.25, "0.75>1* 1>0 0>0.25*"},
        {"an odd yoyo loop runs backwards", {0, 1, 3}, true, 1.25, 1.5, "0.75>0.5*"},
        {"played backwards: no callbacks", {0, 1, 3}, false, 1.5, 0.25, "0.5>0.25"},
        {"past the end stops at the end", {0, 1, 2}, false, 1.5, 5, "0.5>1*"},
        {"a huge step replays only the last two loops",
         {0, 1, -1},
         false,
         0.5,
         1000.25,
         "0.5>1* 1>-1 -1>1* 1>-1 -1>0.25*"},
        {"callbacks off stay off", {0, 1, 3}, false, 0.75, 1.25, "0.75>1 1>-1 -1>0.25", false},
        {"ended by its first span", {0, 1, 3}, false, 0.75, 2.25, "0.75>1*", true, 1},
        {"ended while rewinding", {0, 1, 3}, false, 0.75, 2.25, "0.75>1* 1>-1", true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spans(c.clock, c.yoyo, c.prev, c.cur, c.callbacks, c.stopAfter), c.want) << c.what;
}

}  // namespace
