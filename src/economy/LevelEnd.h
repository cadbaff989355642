#pragma once
// The level end's rules, free of screens and of the store: how far an ending got ("Stage") and
// what a start-up after a kill does from there, the settlement's one pass from offer to exit, and
// the treasure box's progress over the levels of its interval.

#include <cstdint>

namespace levelend {

// The stored "Stage". The numbers are what players' stores hold: never renumber them.
enum class Stage : std::int8_t {
    Idle = 0,             // no level end under way (the level advance writes it)
    Solved = 1,           // the board is solved, the reward not yet shown
    NeverWritten = 2,     // no screen writes it; a start-up advances without paying
    SettlementShown = 3,  // the settlement shows its base reward
    MultiplierDrawn = 4,  // the strip's multiplier is drawn and in "BillMult", not yet paid
    Declined = 5,         // the player took the base reward without the strip
    Paid = 6,             // the reward is in the balance
};

constexpr int stored(Stage s) {
    return static_cast<int>(s);
}

// What a start-up finds to do for a stored "Stage" (any other number: nothing).
struct Recovery {
    bool pay = false;                  // the base reward, when the cash economy pays at all
    bool withDrawnMultiplier = false;  // × the stored "BillMult"
    bool advance = false;              // on to the next level
};

constexpr Recovery recoveryFor(int storedStage) {
    switch (storedStage) {
        case stored(Stage::Solved):
        case stored(Stage::SettlementShown):
        case stored(Stage::Declined):
            return {.pay = true, .advance = true};
        case stored(Stage::MultiplierDrawn):
            return {.pay = true, .withDrawnMultiplier = true, .advance = true};
        case stored(Stage::NeverWritten):
        case stored(Stage::Paid):
            return {.advance = true};
        default:
            return {};
    }
}

// The settlement's progress. Both layouts pay once and leave once:
//   doubling first:   Offered --Choose--> Paying --Fly--> Paid --Leave--> Leaving
//   drawing first:    Offered --Draw--> Drawing --Stop--> Drawn --ChooseDrawn--> Paying ...
// The coins fly once; Leave is taken from anywhere (the level may be skipped away), once.
class SettlementProgress {
public:
    enum class Phase : std::uint8_t { Offered, Drawing, Drawn, Paying, Paid, Leaving };
    enum class Step : std::uint8_t {
        Draw,         // the drawing-first layout's one spin begins
        Stop,         // ... and stops on a multiplier
        Choose,       // a payout chosen before any draw (doubling first, or its decline)
        ChooseDrawn,  // a payout chosen next to the drawn multiplier
        Fly,          // the coins fly to the title bar (in play only once paid)
        Leave,        // the screen closes
    };

    Phase phase() const { return phase_; }
    // No payout chosen yet (and the screen not left): the offer is open.
    bool choosing() const { return phase_ <= Phase::Drawn; }
    // Whether `step` is allowed now.
    bool allows(Step step) const { return next(phase_, step) != phase_; }
    // Takes `step` when allowed; false (and no change) when not.
    bool take(Step step) {
        const Phase to = next(phase_, step);
        if (to == phase_) return false;
        phase_ = to;
        return true;
    }

    // Where `step` leads from `from`; `from` itself when it is not allowed there.
    static constexpr Phase next(Phase from, Step step) {
        using enum Phase;
        switch (step) {
            case Step::Draw:
                return from == Offered ? Drawing : from;
            case Step::Stop:
                return from == Drawing ? Drawn : from;
            case Step::Choose:
                return from == Offered ? Paying : from;
            case Step::ChooseDrawn:
                return from == Drawn ? Paying : from;
            case Step::Fly:
                return from < Paid ? Paid : from;
            case Step::Leave:
                return Leaving;
        }
        return from;
    }

private:
    Phase phase_ = Phase::Offered;
};

// The treasure box's progress bar at the settlement of `level`, with a box every `interval`
// levels. The fill's offsets are in bar widths: -1 empty, 0 full.
struct BoxProgress {
    int plan = 0;           // levels into the interval; 0 when this level completes it
    bool complete = false;  // this level opens the box
    bool shown = false;     // a positive interval: the bar has something to show
    float fromOffset = 0, toOffset = 0;
    int fromPercent = 0, toPercent = 0;
};
BoxProgress boxProgress(int level, int interval);

}  // namespace levelend
