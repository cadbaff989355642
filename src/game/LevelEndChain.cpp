#include "game/LevelEndChain.h"

#include <array>

namespace levelend {

namespace {

bool always(const Facts&) {
    return true;
}

bool economyOff(const Facts& f) {
    return !f.currencyOn;
}

bool rewardReachesMinimum(const Facts& f) {
    return f.reward >= f.minimumReward;
}

// A full interval opens the boxes, only while boxes and the cash economy are both on.
bool boxDue(const Facts& f) {
    return f.boxIntervalComplete && f.boxSwitch && f.currencyOn;
}

// Levels 2, 5 and 10, until the player has rated.
bool ratingDue(const Facts& f) {
    return (f.level == 2 || f.level == 5 || f.level == 10) && f.ratingSwitch && !f.rated;
}

bool boxOpened(const Facts& f) {
    return f.boxOpened;
}

bool allBoxesOpened(const Facts& f) {
    return f.boxesOpened >= kBoxesPerScreen;
}

struct Rule {
    Step from;
    bool (*when)(const Facts&);
    Step to;
};

// Grouped by the step they leave; the first match wins and every group ends in `always`.
constexpr std::array kRules{
    Rule{Step::Emoji, economyOff, Step::NoRewardSettlement},
    Rule{Step::Emoji, rewardReachesMinimum, Step::Settlement},
    Rule{Step::Emoji, always, Step::Interstitial},

    Rule{Step::Interstitial, always, Step::NextLevel},

    Rule{Step::Settlement, boxDue, Step::Box},
    Rule{Step::Settlement, ratingDue, Step::FiveStar},
    Rule{Step::Settlement, always, Step::NextLevel},

    Rule{Step::NoRewardSettlement, ratingDue, Step::FiveStar},
    Rule{Step::NoRewardSettlement, always, Step::NextLevel},

    // A box paid out shows its prizes; leaving the box screen moves on. Boxes never lead to the
    // rating prompt.
    Rule{Step::Box, boxOpened, Step::GetAll},
    Rule{Step::Box, always, Step::NextLevel},

    Rule{Step::GetAll, allBoxesOpened, Step::NextLevel},
    Rule{Step::GetAll, always, Step::Box},

    Rule{Step::FiveStar, always, Step::NextLevel},
};

}  // namespace

Step Next(Step finished, const Facts& facts) {
    for (const Rule& r : kRules)
        if (r.from == finished && r.when(facts)) return r.to;
    return Step::NextLevel;
}

std::string_view Name(Step step) {
    switch (step) {
        case Step::Emoji:
            return "Emoji";
        case Step::Settlement:
            return "Settlement";
        case Step::NoRewardSettlement:
            return "NoRewardSettlement";
        case Step::Interstitial:
            return "Interstitial";
        case Step::Box:
            return "Box";
        case Step::GetAll:
            return "GetAll";
        case Step::FiveStar:
            return "FiveStar";
        case Step::NextLevel:
            return "NextLevel";
    }
    return "?";
}

}  // namespace levelend
