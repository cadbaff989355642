#pragma once
// The screens that follow a solved level, as one table. A screen that has done its part asks
// Next with what it knows at that moment; the rules of the finished step are tried in their
// declared order and the first whose condition holds names what comes next. Pure: no engine,
// no stored state; the screens gather the facts and act on the answer.

#include <string_view>

namespace levelend {

enum class Step {
    Emoji,               // the reaction and the completion spin; the title bar decides after it
    Settlement,          // SettlementPanel60: the level's reward is paid
    NoRewardSettlement,  // NoRewardSettlementPanel60: the cash economy is off
    Interstitial,        // a reward under the minimum: an interstitial instead of a settlement
    Box,                 // BoxPanel60: the treasure boxes of a full box interval
    GetAll,              // GetAllPanel60: the prizes of the box just opened
    FiveStar,            // FiveStarPanel60: the rating prompt
    NextLevel,           // GameManager60::NextLevel; the chain is over
};

// Everything the hand-overs depend on, as the finishing screen sees it.
struct Facts {
    int level = 1;                     // the solved level
    bool currencyOn = false;           // the cash economy switch
    float reward = 0;                  // the level's reward as the title bar reckons it
    float minimumReward = 0;           // the smallest reward worth a settlement screen
    bool boxSwitch = false;            // treasure boxes exist
    bool boxIntervalComplete = false;  // the settlement's box progress is full
    bool boxOpened = false;            // the box screen has just paid out a box
    int boxesOpened = 0;               // boxes opened on the current box screen
    bool ratingSwitch = false;         // the rating prompt may be offered
    bool rated = false;                // the player has rated or sent feedback
};

// Boxes one box screen holds; after the last the screen leaves by itself.
inline constexpr int kBoxesPerScreen = 4;

// What follows `finished`. A step without rules (NextLevel) leads to the next level.
Step Next(Step finished, const Facts& facts);

// The step's name, for logs and test output.
std::string_view Name(Step step);

}  // namespace levelend
