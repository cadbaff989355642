/*
 * Works out which solution steps a hint draws and how the hint state moves on, using only its
 * arguments.
 */
#include "game/level/Hint.h"

namespace op::level {

// For n = 7 the front part is 7 to 4 and the back part 3 to 1. With n = 0 the list is empty.
std::vector<int> hintSteps(TipRange range, int n) {
    int from = n, to = 1;
    if (range == TipRange::FrontPart) to = n / 2 + 1;
    if (range == TipRange::BackPart) from = n / 2;
    std::vector<int> steps;
    for (int k = from; k >= to; --k) steps.push_back(k);
    return steps;
}

HintGrant grantHint(TipType shown, int n, int pathLength) {
    HintGrant g;
    switch (shown) {
        case TipType::All:
            return g;
        case TipType::Half:
            g.granted = true;
            g.shown = TipType::All;
            g.range = TipRange::BackPart;
            g.hideButton = true;
            g.useProps = 2;
            return g;
        case TipType::None:
            g.granted = true;
            g.useProps = 1;
            // With 4 blocks in the path, 12 steps give the first half and 11 the whole solution.
            if (n >= 3 * pathLength) {
                g.shown = TipType::Half;
                g.range = TipRange::FrontPart;
                g.offerAgain = true;
            } else {
                g.shown = TipType::All;
                g.range = TipRange::All;
                g.hideButton = true;
            }
            return g;
    }
    return g;
}

}  // namespace op::level
