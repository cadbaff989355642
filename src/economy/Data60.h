#pragma once
// Every cash amount the game pays: level rewards, gifts, treasure-box dollars and points, and the
// settlement multiplier. The balance approaches the ceiling `usdLimit`: a payment is a share of
// the distance still left, never below the floor, only the floor in the last wave, and damped
// above 9999 dollars. Amounts are rounded to the precision they need, and that precision (with
// the two display formats) is recorded for every screen that shows a balance.
//
// The arithmetic itself is in economy/RewardMath.h; this component reads the balance, the stored
// precision and the A/B values, draws the random parts, and stores what the formulas return.
//
// Balance changes that pair with a progress record go through the operations at the end, which
// commit both writes as one, so that a kill in between neither loses nor repeats a payment.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "economy/ABManager60.h"
#include "economy/EconomyRandom.h"
#include "economy/LevelEnd.h"
#include "economy/RewardMath.h"
#include "engine/core/Component.h"
#include "engine/resources/ComponentRegistry.h"

class Data60 : public eng::Component {
public:
    // The dollar ceiling. 10000 matches the dollar withdrawal (each order costs 10000), and with
    // the default floor 0.001 and last wave 50 the last wave starts at 9999.95, the first key
    // threshold.
    static constexpr int kDefaultUsdLimit = 10000;
    // The first-run bonus pays m_diamondInitial - 500 = 8000. Level 1 then pays its fixed 150 at
    // the early x10, so the player stands at 9500, 500 short of the first withdrawal, where level
    // rewards are tens of dollars. A bonus of 9000 or more would put level 1 over the ceiling and
    // leave every later level paying only the floor.
    static constexpr float kDefaultDiamondInitial = 8500.f;

    static Data60* Instance;  // set on construction and creation, cleared by the destructor

    Data60();
    Data60(const Data60&) = default;
    ~Data60() override;
    void Awake() override { Instance = this; }

    // The scene settings a template may set.
    static void describe(eng::Fields<Data60>& f) {
        f.field("usdLimit", &Data60::usdLimit);
        f.field("m_diamondInitial", &Data60::m_diamondInitial);
        f.field("m_boxDollarsMuti", &Data60::m_boxDollarsMuti);
    }

    ABManager60 aBManager;
    int usdLimit = kDefaultUsdLimit;
    float m_diamondInitial = kDefaultDiamondInitial;
    float m_boxDollarsMuti = 1.8f;

    // The player's level number (the game manager's levelIndex); defaults to the stored
    // "LevelIndex" until the game manager installs its own.
    std::function<int()> levelIndexSource;
    EconomyRandom random = EconomyRandom::Game();

    float OutputDollars(bool _special, bool gift);
    float OutputBoxDollars(float _addExtra, bool _use = false);
    float OutputBoxAmazon(float _addExtra, bool _use = false);
    float SubsectionValue(float ret, float _curDollar);
    // Rounds `amount` to the decimals it needs and records them with the two display formats,
    // unless a finer precision is already recorded (then the amount is returned as it is).
    float PrecisionStep(float amount);
    // A gift rounded down to thousands, hundreds, tens or ones by size; below 1 unchanged.
    static float GiftRoundDown(float amount);
    int MutiIndex();
    int ReturnWeight(std::span<const int> _nums);

    int Ran();
    void Ran(int value);

    // The A/B tuning values the amounts depend on, as they stand now.
    op::reward::Tuning tuning();

    // --- Balance changes committed as one ---
    //
    // Each is one commit synced to disk: once it returns true the change survives a kill and a
    // power loss. False means nothing of it was stored (a full disk, a read-only folder): the
    // caller must not show it as done and may simply try again.

    // "MoneyCount" += amount and "Stage" := stage in one commit: every level-end payout, at the
    // settlement and at start-up recovery, goes through here.
    static bool PayAndRecordStage(float amount, levelend::Stage stage);
    // The settlement's payout: `base` × `multiplier` rounded the way the balance shows it (the
    // stored "DecimalSwitchJ"), credited with "Stage" := Paid. Returns the amount paid, or nothing
    // when it could not be stored.
    static std::optional<float> PaySettlement(float base, float multiplier);
    // The settlement drew `multiplier` before paying: "BillMult" := multiplier and "Stage" := MultiplierDrawn
    // in one commit, so that a start-up after a kill pays the base × exactly that multiplier.
    static bool RecordDrawnMultiplier(float multiplier);
    // "LevelIndex" := currentLevel + 1 (held at the last playable level) and "Stage" := Idle in one
    // commit; returns the new level, or nothing when it could not be stored.
    std::optional<int> AdvanceLevel(int currentLevel);
    // Finishes a level ending interrupted by closing the app, from the stored "Stage"
    // (levelend::recoveryFor): pays what the settlement had not yet paid (only with the cash economy shown
    // and a reward of at least the floor) and advances the stored level. Returns the level number to play, or
    // nothing when the payout or the advance could not be stored (then the stored state is as it was, and the
    // next start tries again).
    std::optional<int> RecoverInterruptedLevel(bool gameCurrencyOn);

    // Told every raw share before damping and the damping factor applied to it (the developer
    // panel shows the last pair); empty in normal play.
    static std::function<void(float output, float multiplier)> outputSink;

    // Runs between the two writes of a payout or a level advance, inside their commit (crash
    // tests stop the process here).
    static std::function<void()> payoutProbe;

private:
    // Tells `outputSink` the raw share distance / divisor and the damping at `balance`.
    static void traceShare(float distance, float divisor, float balance, float levelSwitch);
    int _ran = 0;
    int level();
};
