// The screens between a solved level and the next one: every way through the chain, the box
// screen's loop through the collect-all screen, and that no combination of facts strands the
// player short of the next level.

#include "game/LevelEndChain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace levelend {
void PrintTo(Step s, std::ostream* os) {
    *os << Name(s);
}
}  // namespace levelend

namespace {

using levelend::Facts;
using levelend::Next;
using levelend::Step;

// Economy on, a reward worth a settlement, boxes and the rating prompt switched on, not rated;
// level 3 (neither a box nor a rating level).
Facts base() {
    Facts f;
    f.level = 3;
    f.currencyOn = true;
    f.reward = 0.5f;
    f.minimumReward = 0.1f;
    f.boxSwitch = true;
    f.ratingSwitch = true;
    return f;
}

// The steps from `from` to the next level, with the facts held still (no box gets opened).
std::vector<Step> walk(Step from, const Facts& f) {
    std::vector<Step> path;
    for (Step s = from; s != Step::NextLevel && path.size() < 10;) {
        s = Next(s, f);
        path.push_back(s);
    }
    return path;
}

TEST(LevelEndChainTest, EveryWayFromASolvedLevelToTheNext) {
    // What holds at the level's end; everything not named is off.
    enum : unsigned {
        Economy = 1,    // the cash economy is on
        Reward = 2,     // the reward reaches the minimum
        FullBox = 4,    // the box interval is complete
        Boxes = 8,      // the box switch is on
        RatingOn = 16,  // the rating switch is on
        Rated = 32,     // the player has rated
        Paid = Economy | Reward,
    };
    struct Case {
        const char* name;
        int level;
        unsigned holds;
        std::vector<Step> path;
    };
    using enum Step;
    const Case cases[] = {
        {"economy off", 3, Reward | RatingOn, {NoRewardSettlement, NextLevel}},
        {"economy off at level 2: the rating prompt", 2, RatingOn, {NoRewardSettlement, FiveStar, NextLevel}},
        {"economy off at level 10, already rated", 10, RatingOn | Rated, {NoRewardSettlement, NextLevel}},
        {"economy off at level 5, rating switch off", 5, Reward, {NoRewardSettlement, NextLevel}},
        {"economy off on a full box interval", 6, Reward | FullBox | Boxes, {NoRewardSettlement, NextLevel}},
        {"reward under the minimum: no rating after it", 2, Economy | RatingOn, {Interstitial, NextLevel}},
        {"under the minimum, full interval", 6, Economy | FullBox | Boxes, {Interstitial, NextLevel}},
        {"settlement", 3, Paid | RatingOn, {Settlement, NextLevel}},
        {"level 5 asks for a rating", 5, Paid | RatingOn, {Settlement, FiveStar, NextLevel}},
        {"level 4 is no rating level", 4, Paid | RatingOn, {Settlement, NextLevel}},
        {"level 10 asks an unrated player", 10, Paid | RatingOn, {Settlement, FiveStar, NextLevel}},
        {"level 11 is no rating level", 11, Paid | RatingOn, {Settlement, NextLevel}},
        {"level 2, rated", 2, Paid | RatingOn | Rated, {Settlement, NextLevel}},
        {"level 2, rating switch off", 2, Paid, {Settlement, NextLevel}},
        {"full interval opens boxes", 6, Paid | FullBox | Boxes, {Settlement, Box, NextLevel}},
        {"box level 10: no rating", 10, Paid | FullBox | Boxes | RatingOn, {Settlement, Box, NextLevel}},
        {"boxes off: level 5 asks", 5, Paid | FullBox | RatingOn, {Settlement, FiveStar, NextLevel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Facts f;
        f.level = c.level;
        f.currencyOn = c.holds & Economy;
        f.minimumReward = 0.1f;
        f.reward = c.holds & Reward ? f.minimumReward : 0.09f;
        f.boxIntervalComplete = c.holds & FullBox;
        f.boxSwitch = c.holds & Boxes;
        f.ratingSwitch = c.holds & RatingOn;
        f.rated = c.holds & Rated;
        EXPECT_EQ(walk(Emoji, f), c.path);
    }
    // The switch read when the settlement ends decides, not the one the title bar saw.
    Facts switchedOff = base();
    switchedOff.boxIntervalComplete = true;
    switchedOff.currencyOn = false;
    EXPECT_EQ(walk(Settlement, switchedOff), std::vector<Step>{NextLevel})
        << "economy switched off during the settlement of a full interval: no boxes";
}

TEST(LevelEndChainTest, BoxScreenShowsEachBoxThenLeavesAfterTheLastOrWhenThePlayerGoes) {
    Facts f = base();
    f.level = 10;  // the rating would be due: the boxes still never lead to it
    for (int opened = 1; opened <= levelend::kBoxesPerScreen; ++opened) {
        SCOPED_TRACE("boxes opened: " + std::to_string(opened));
        f.boxesOpened = opened;
        f.boxOpened = true;
        EXPECT_EQ(Next(Step::Box, f), Step::GetAll) << "a paid box shows its prizes";
        const bool last = opened == levelend::kBoxesPerScreen;
        EXPECT_EQ(Next(Step::GetAll, f), last ? Step::NextLevel : Step::Box);
        f.boxOpened = false;
        EXPECT_EQ(Next(Step::Box, f), Step::NextLevel) << "leaving the box screen";
    }
}

// Whatever the switches, levels and amounts, every step ends at the next level in a few steps.
TEST(LevelEndChainTest, NoCombinationOfFactsStopsShortOfTheNextLevel) {
    using enum Step;
    const Step steps[] = {Emoji, Settlement, NoRewardSettlement, Interstitial,
                          Box,   GetAll,     FiveStar,           NextLevel};
    for (int bits = 0; bits < 1 << 7; ++bits)
        for (int level : {1, 2, 3, 5, 10, 11})
            for (int opened : {0, 3, 4}) {
                Facts f;
                f.level = level;
                f.currencyOn = bits & 1;
                f.reward = bits & 2 ? 1.f : 0.f;
                f.minimumReward = 0.5f;
                f.boxSwitch = bits & 4;
                f.boxIntervalComplete = bits & 8;
                f.ratingSwitch = bits & 16;
                f.rated = bits & 32;
                f.boxesOpened = opened;
                f.boxOpened = bits & 64;
                for (Step from : steps) {
                    // A box paid out on every visit keeps the box loop going; the player leaves at
                    // the latest when the screen runs out of boxes.
                    Facts now = f;
                    Step s = from;
                    int hops = 0;
                    while (s != NextLevel && hops < 12) {
                        s = Next(s, now);
                        if (s == GetAll) ++now.boxesOpened;
                        ++hops;
                    }
                    ASSERT_EQ(s, NextLevel)
                        << "from " << Name(from) << ", facts " << bits << ", level " << level;
                }
            }
}

}  // namespace
