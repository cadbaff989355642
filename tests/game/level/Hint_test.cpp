// The hint's rules on their own: the steps a hint draws and what a paid hint does.

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/level/Hint.h"

using namespace op::level;
using ::testing::ElementsAreArray;

namespace {

// Both ends are included: descending(9, 5) gives 9, 8, 7, 6, 5. When "from" is below "to" the loop
// never runs and the list is empty.
std::vector<int> descending(int from, int to) {
    std::vector<int> v;
    for (int k = from; k >= to; --k) v.push_back(k);
    return v;
}

// One level's hints, pressed one after the other with the path the player had each time.
TEST(Hint, PressesOfOneLevel) {
    // The input of one press (pathLength), then what the grant must report. In "none" just
    // "granted" counts, because the loop below skips the other comparisons when no hint is
    // granted.
    const struct Press {
        // The start cell counts, so "only the start drawn" has length 1. The limit is a third of
        // n: with n = 9 a length of 3 still gets the half, 4 gets everything.
        int pathLength;
        bool granted;
        TipType shown;
        std::vector<int> steps;  // drawn by this press
        bool hideButton, offerAgain;
        // Runs on within a level: the first granted press reports 1, the second 2. A first press
        // that shows everything still reports 1.
        int useProps;
    } none{0, false, TipType::All, {}, false, false, 0};
    const struct Case {
        const char* name;
        int n;
        std::vector<Press> presses;
    } cases[] = {
        {"a third not drawn: the front half, then the rest",
         9,
         {{2, true, TipType::Half, descending(9, 5), false, true, 1},
          {1, true, TipType::All, descending(4, 1), true, false, 2}}},
        {"a third drawn: the whole solution at once",
         9,
         {{4, true, TipType::All, descending(9, 1), true, false, 1}}},
        {"exactly a third: still the half", 9, {{3, true, TipType::Half, descending(9, 5), false, true, 1}}},
        {"only the start drawn", 9, {{1, true, TipType::Half, descending(9, 5), false, true, 1}}},
        {"odd n: the front part holds the extra step",
         7,
         {{1, true, TipType::Half, descending(7, 4), false, true, 1},
          {1, true, TipType::All, descending(3, 1), true, false, 2}}},
        {"even n: two equal halves",
         8,
         {{2, true, TipType::Half, descending(8, 5), false, true, 1},
          {1, true, TipType::All, descending(4, 1), true, false, 2}}},
        {"a third press after All does nothing",
         9,
         {{2, true, TipType::Half, descending(9, 5), false, true, 1},
          {1, true, TipType::All, descending(4, 1), true, false, 2},
          none}},
        {"a press after the whole solution does nothing",
         9,
         {{5, true, TipType::All, descending(9, 1), true, false, 1}, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the player has been shown so far on this level. It starts at None for each case and
        // is the one state carried from press to press, so their order matters.
        TipType shown = TipType::None;
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            SCOPED_TRACE("press " + std::to_string(i + 1));
            const Press& p = c.presses[i];
            const HintGrant g = grantHint(shown, c.n, p.pathLength);
            EXPECT_EQ(g.granted, p.granted);
            if (!g.granted) continue;  // nothing changes, nothing is drawn
            EXPECT_EQ(g.shown, p.shown);
            EXPECT_THAT(hintSteps(g.range, c.n), ElementsAreArray(p.steps));
            EXPECT_EQ(g.hideButton, p.hideButton);
            EXPECT_EQ(g.offerAgain, p.offerAgain);
            EXPECT_EQ(g.useProps, p.useProps);
            // Fed to the next grantHint: after Half, a path of length 1 gets the remaining back
            // part, not the half again.
            shown = g.shown;
        }
    }
}

// The two parts cover the solution once, each step exactly once, the extra one in front.
TEST(Hint, PartsSplitTheSolution) {
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        std::vector<int> both = hintSteps(TipRange::FrontPart, n);
        const std::vector<int> back = hintSteps(TipRange::BackPart, n);
        // For n = 7 the front part is 7..4 and the back part 3..1, so 4 == 3 + 1. For n = 1 the
        // back part is empty.
        EXPECT_EQ(both.size(), back.size() + static_cast<std::size_t>(n % 2));
        both.insert(both.end(), back.begin(), back.end());
        EXPECT_THAT(both, ElementsAreArray(hintSteps(TipRange::All, n)));
        EXPECT_THAT(hintSteps(TipRange::All, n), ElementsAreArray(descending(n, 1)));
    }
}

}  // namespace
