#include "economy/Data60.h"

#include "engine/prefs/Prefs.h"
#include "state/PrefKey.h"
#include "state/StoredValues.h"

Data60* Data60::Instance = nullptr;
std::function<void()> Data60::payoutProbe;
std::function<void(float, float)> Data60::outputSink;

namespace reward = op::reward;

namespace {

void storeFormats(const reward::Precision& p) {
    op::Set(op::keys::DecimalSwitch, p.fixed);
    op::Set(op::keys::DecimalSwitchJ, p.optional);
    op::Set(op::keys::SetDigit, p.digits);
}

}  // namespace

Data60::Data60() {
    Instance = this;
}

Data60::~Data60() {
    if (Instance == this) Instance = nullptr;
}

float Data60::GiftRoundDown(float amount) {
    return reward::giftRoundDown(amount);
}

int Data60::level() {
    return levelIndexSource ? levelIndexSource() : op::Get(op::keys::LevelIndex);
}

// The stored value wins over the member, which serves only as the default when the key is absent.
int Data60::Ran() {
    _ran = op::Get(op::keys::Ran, _ran);
    return _ran;
}

void Data60::Ran(int value) {
    _ran = value;
    op::Set(op::keys::Ran, value);
}

reward::Tuning Data60::tuning() {
    // The values are matched to the Tuning fields by position, so this order has to follow the
    // struct's.
    return {aBManager.GetABState(abname::MinOutput), aBManager.GetABState(abname::BaseDivisor),
            aBManager.GetABState(abname::Spread), aBManager.GetABState(abname::LastWave),
            aBManager.GetABState(abname::LevelWithdraw)};
}

float Data60::SubsectionValue(float ret, float _curDollar) {
    const float factor = reward::dampingFactor(_curDollar, aBManager.GetABState(abname::LevelWithdraw));
    if (outputSink) outputSink(ret, factor);
    return factor * ret;
}

void Data60::traceShare(float distance, float divisor, float balance, float levelSwitch) {
    // Only the trace needs this division, so a divisor of 0 or less skips the report and leaves
    // the payment untouched.
    if (outputSink && divisor > 0)
        outputSink(distance / divisor, reward::dampingFactor(balance, levelSwitch));
}

int Data60::ReturnWeight(std::span<const int> _nums) {
    return reward::weightedIndex(_nums, random.range(0, reward::weightTotal(_nums)));
}

int Data60::MutiIndex() {
    // Early levels with a fixed index return here without using up a random draw.
    if (const auto early = reward::earlyMultiplierIndex(level())) return *early;
    return ReturnWeight(reward::kMultiplierWeights);
}

float Data60::PrecisionStep(float amount) {
    const reward::Rounded r = reward::applyPrecision(amount, op::Get(op::keys::SetDigit));
    // Formats are written only when the rounding hands back a record; otherwise the stored ones
    // stay.
    if (r.record) storeFormats(*r.record);
    return r.amount;
}

float Data60::OutputDollars(bool _special, bool gift) {
    // Level 1 pays its fixed amount; the precision step records whole-number formats unless a
    // finer precision is already recorded.
    if (level() == 1) return PrecisionStep(reward::kFirstLevelReward);
    const float U = static_cast<float>(usdLimit);
    const float cur = op::Get(op::keys::MoneyCount);
    const reward::Tuning t = tuning();
    if (_special) {
        // Recovery reuses the stored draw instead of making a new one, so it works with the
        // divisor of the last normal reward. With base 20, a stored draw of 7, ceiling 10000 and
        // balance 9500, the traced share is 500 / 27, about 18.52.
        traceShare(U - cur, t.base + static_cast<float>(Ran()), cur, t.levelSwitch);
        return PrecisionStep(reward::recoveryReward(U, cur, Ran(), t));
    }
    if (gift) {
        traceShare(U - cur, reward::kGiftDivisor, cur, t.levelSwitch);
        const float amount = reward::giftReward(U, cur, t.levelSwitch);
        // A zero gift must not switch the displays to seven decimals.
        return amount > 0 ? PrecisionStep(amount) : 0.f;
    }
    // The spread is cut to a whole number before the draw, and the draw is stored at once so that
    // a later call with _special set can repeat it.
    const int s = random.range(0, static_cast<int>(t.spread));
    Ran(s);
    traceShare(U - cur, t.base + static_cast<float>(s), cur, t.levelSwitch);
    return PrecisionStep(reward::levelReward(U, cur, s, t));
}

float Data60::OutputBoxDollars(float _addExtra, bool) {
    const reward::Tuning t = tuning();
    // This draw is fractional and is not stored, so opening a box does not disturb the divisor
    // kept for recovery.
    const float draw = random.value(0.f, t.spread);
    const float U = static_cast<float>(usdLimit), cur = op::Get(op::keys::MoneyCount);
    // _addExtra counts as already owned: it shortens the distance and raises the balance used for
    // damping. With factor 1.8, ceiling 10000, balance 9000, extra 100, base 20 and draw 5, the
    // traced share is 1620 / 25 = 64.8.
    traceShare(m_boxDollarsMuti * (U - cur - _addExtra), t.base + draw, cur + _addExtra, t.levelSwitch);
    return PrecisionStep(reward::boxDollars(U, cur, _addExtra, draw, m_boxDollarsMuti, t));
}

float Data60::OutputBoxAmazon(float _addExtra, bool) {
    return reward::boxPoints(op::Get(op::keys::AmazonCount), _addExtra);
}

bool Data60::PayAndRecordStage(float amount, int stage) {
    eng::Prefs::Transaction t(eng::Prefs::store(), true);
    op::Set(op::keys::MoneyCount, op::Get(op::keys::MoneyCount) + amount);
    if (payoutProbe) payoutProbe();
    op::Set(op::keys::Stage, stage);
    return t.Commit();
}

std::optional<float> Data60::PaySettlement(float base, float multiplier) {
    const float amount = reward::settlementPayout(base, multiplier, op::Get(op::keys::DecimalSwitchJ));
    if (!PayAndRecordStage(amount, 6)) return std::nullopt;
    return amount;
}

bool Data60::RecordDrawnMultiplier(float multiplier) {
    eng::Prefs::Transaction t(eng::Prefs::store(), true);
    // Stage 4 is the one stage whose recovery reads "BillMult", so the two must land together;
    // otherwise a restart could pay with an older multiplier.
    op::Set(op::keys::Stage, 4);
    if (payoutProbe) payoutProbe();
    op::Set(op::keys::BillMult, multiplier);
    return t.Commit();
}

std::optional<int> Data60::AdvanceLevel(int currentLevel) {
    const int next = op::state::nextLevel(currentLevel);
    // Not synced on its own: the payout before it is ("Stage" 6), so an advance a power cut takes
    // back is made again at the next start, and the next synced commit carries it to disk.
    eng::Prefs::Transaction t(eng::Prefs::store());
    op::Set(op::keys::LevelIndex, next);
    if (payoutProbe) payoutProbe();
    op::Set(op::keys::Stage, 0);
    if (!t.Commit()) return std::nullopt;
    return next;
}

std::optional<int> Data60::RecoverInterruptedLevel(bool gameCurrencyOn) {
    const int stage = op::Get(op::keys::Stage);
    bool pay = false;
    bool advance = false;
    float multiplier = 1.f;
    // Stages 1, 3 and 5 still owe the reward at x1 and stage 4 at the drawn multiplier, while 2
    // and 6 only need the advance. The floor test looks at the reward before multiplying: 18.5 at
    // x10 is tested as 18.5 and credited as 185. When the test fails or the currency is off, the
    // level still advances unpaid.
    switch (stage) {
        case 1:
        case 3:
        case 5:
            pay = advance = true;
            break;
        case 4:
            pay = advance = true;
            // Validated at start-up: one of the strip's values, or 1.
            multiplier = op::Get(op::keys::BillMult);
            break;
        case 2:
        case 6:
            advance = true;
            break;
        default:
            break;
    }
    // The reward is evaluated afresh for the test and again for the payment.
    if (pay && gameCurrencyOn && OutputDollars(true, false) >= aBManager.GetABState(abname::MinOutput))
        if (!PayAndRecordStage(OutputDollars(true, false) * multiplier, 6)) return std::nullopt;
    // Payment and advance are two commits. A payment made above has already set stage 6, so if
    // this advance fails, the next start advances without paying again.
    if (advance) return AdvanceLevel(op::Get(op::keys::LevelIndex));
    return op::Get(op::keys::LevelIndex);
}
