// The level end's pure rules: the settlement's one pass and the box bar, each by a table.

#include "economy/LevelEnd.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using levelend::SettlementProgress;
using Phase = SettlementProgress::Phase;
using Step = SettlementProgress::Step;

// Every step from every phase: where it leads, or "-" when it is refused there.
TEST(SettlementProgress, EachStepIsTakenOnlyFromItsPhase) {
    struct Row {
        Phase from;
        // Draw, Stop, Choose, ChooseDrawn, Fly, Leave
        const char* to[6];
    };
    const char* names[] = {"Offered", "Drawing", "Drawn", "Paying", "Paid", "Leaving"};
    const Row rows[] = {
        {Phase::Offered, {"Drawing", "-", "Paying", "-", "Paid", "Leaving"}},
        {Phase::Drawing, {"-", "Drawn", "-", "-", "Paid", "Leaving"}},
        {Phase::Drawn, {"-", "-", "-", "Paying", "Paid", "Leaving"}},
        {Phase::Paying, {"-", "-", "-", "-", "Paid", "Leaving"}},
        {Phase::Paid, {"-", "-", "-", "-", "-", "Leaving"}},
        {Phase::Leaving, {"-", "-", "-", "-", "-", "-"}},
    };
    for (const Row& r : rows) {
        for (int s = 0; s < 6; ++s) {
            const Phase to = SettlementProgress::next(r.from, static_cast<Step>(s));
            const char* got = to == r.from ? "-" : names[static_cast<int>(to)];
            EXPECT_STREQ(got, r.to[s]) << "from " << names[static_cast<int>(r.from)] << " step " << s;
        }
    }
}

TEST(SettlementProgress, PaysOnceAndLeavesOnceInEitherLayout) {
    for (const bool drawFirst : {false, true}) {
        SCOPED_TRACE(drawFirst ? "drawing first" : "doubling first");
        SettlementProgress p;
        EXPECT_TRUE(p.choosing());
        if (drawFirst) {
            EXPECT_FALSE(p.take(Step::ChooseDrawn)) << "nothing drawn yet";
            EXPECT_TRUE(p.take(Step::Draw));
            EXPECT_FALSE(p.take(Step::Draw)) << "one draw";
            EXPECT_FALSE(p.take(Step::ChooseDrawn)) << "the strip still spins";
            EXPECT_TRUE(p.take(Step::Stop));
            EXPECT_TRUE(p.choosing());
        }
        const Step choose = drawFirst ? Step::ChooseDrawn : Step::Choose;
        EXPECT_TRUE(p.allows(choose));
        EXPECT_TRUE(p.take(choose));
        EXPECT_FALSE(p.choosing());
        EXPECT_FALSE(p.take(choose)) << "a second grant pays nothing";
        EXPECT_TRUE(p.take(Step::Fly));
        EXPECT_FALSE(p.take(Step::Fly));
        EXPECT_TRUE(p.take(Step::Leave));
        EXPECT_FALSE(p.take(Step::Leave));
        EXPECT_EQ(p.phase(), Phase::Leaving);
    }
}

TEST(BoxProgress, TheBarMovesOneStepOfTheIntervalAndFillsOnItsLastLevel) {
    struct Case {
        int level, interval;
        int plan;
        bool complete, shown;
        float from, to;
        int fromPercent, toPercent;
    };
    for (const Case c : {
             Case{4, 3, 1, false, true, -1.f, -2.f / 3, 0, 33},
             Case{6, 3, 0, true, true, -1.f / 3, 0.f, 66, 100},
             Case{7, 1, 0, true, true, -1.f, 0.f, 0, 100},  // a box every level: empty to full
             Case{13, 5, 3, false, true, -0.6f, -0.4f, 40, 60},
             Case{1, 100, 1, false, true, -1.f, -0.99f, 0, 1},
             Case{5, 0, 5, false, false, 0, 0, 0, 0},  // no interval: nothing to show, never full
         }) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " interval " << c.interval);
        const levelend::BoxProgress b = levelend::boxProgress(c.level, c.interval);
        EXPECT_EQ(b.plan, c.plan);
        EXPECT_EQ(b.complete, c.complete);
        EXPECT_EQ(b.shown, c.shown);
        EXPECT_NEAR(b.fromOffset, c.from, 1e-6f);
        EXPECT_NEAR(b.toOffset, c.to, 1e-6f);
        EXPECT_EQ(b.fromPercent, c.fromPercent);
        EXPECT_EQ(b.toPercent, c.toPercent);
    }
}

}  // namespace
