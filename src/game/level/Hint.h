#pragma once
// The hint as pure rules: which solution steps one hint draws, and what a granted hint does to
// the level's hint state. The title bar asks and plays the answer on the board.
//
// Step k (1 <= k <= n, n the length of the level's "blockIndex") joins board child k to child
// k + 1, except step n, which joins child n to child 0 (the start block). Step n is the first
// move of the stored solution, step 1 its last.

#include <vector>

// How much of the solution the hints of this level have shown.
enum class TipType { None = 0, Half = 1, All = 2 };
// Which part of the solution one hint draws.
enum class TipRange { FrontPart = 0, BackPart = 1, All = 2 };

namespace op::level {

// The steps `range` draws for a solution of n steps, in drawing order (descending). FrontPart
// and BackPart together are All; for odd n the front part holds the extra step.
std::vector<int> hintSteps(TipRange range, int n);

// What one paid hint does.
struct HintGrant {
    bool granted = false;           // false: the whole solution is already shown; nothing happens
    TipType shown = TipType::None;  // the level's hint state afterwards
    TipRange range = TipRange::All;
    bool hideButton = false;  // no further hint in this level
    bool offerAgain = false;  // the button stays for a second hint: report the offer again
    int useProps = 0;         // the hint's number in this level, for tracking
};

// A hint paid for while `shown` has been shown, on a solution of n steps, with `pathLength`
// blocks (the start included) in the player's path: a player who has drawn less than a third
// of the level gets the first half, anyone else the whole solution; after a half, the rest.
HintGrant grantHint(TipType shown, int n, int pathLength);

}  // namespace op::level
