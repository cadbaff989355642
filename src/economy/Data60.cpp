#include "economy/Data60.h"

#include <array>
#include <cmath>

#include "common/NumberFormat.h"
#include "engine/prefs/Prefs.h"
#include "state/PrefKey.h"

Data60* Data60::Instance = nullptr;
std::function<void()> Data60::payoutProbe;

namespace {

struct Precision {
    float below;
    int digits;
    const char* fixed;
    const char* optional;
};

// Finest first; an amount of 1 or more needs no decimals.
constexpr std::array<Precision, 7> kPrecisions{{
    {0.000001f, 7, "0.0000000", "0.#######"},
    {0.00001f, 6, "0.000000", "0.######"},
    {0.0001f, 5, "0.00000", "0.#####"},
    {0.001f, 4, "0.0000", "0.####"},
    {0.01f, 3, "0.000", "0.###"},
    {0.1f, 2, "0.00", "0.##"},
    {1.f, 1, "0.0", "0.#"},
}};

constexpr std::array<int, 9> kMultiplierWeights{0, 2, 5, 6, 8, 7, 5, 0, 0};

void storeFormats(int digits, const char* fixed, const char* optional) {
    op::Set(op::keys::DecimalSwitch, fixed);
    op::Set(op::keys::DecimalSwitchJ, optional);
    op::Set(op::keys::SetDigit, digits);
}

}  // namespace

Data60::Data60() {
    Instance = this;
}

Data60::~Data60() {
    if (Instance == this) Instance = nullptr;
}

float Data60::GiftRoundDown(float amount) {
    for (float step : {1000.f, 100.f, 10.f, 1.f})
        if (amount >= step) return std::floor(amount / step) * step;
    return amount;
}

int Data60::level() { return levelIndexSource ? levelIndexSource() : op::Get(op::keys::LevelIndex); }

int Data60::Ran() {
    _ran = op::Get(op::keys::Ran, _ran);
    return _ran;
}

void Data60::Ran(int value) {
    _ran = value;
    op::Set(op::keys::Ran, value);
}

float Data60::SubsectionValue(float ret, float _curDollar) {
    float factor = 1.f;
    if (_curDollar > 9999.f) factor = aBManager.GetABState(abname::LevelWithdraw) == 1.f ? 0.22f : 0.4f;
    return factor * ret;
}

int Data60::ReturnWeight(std::span<const int> _nums) {
    int total = 0;
    for (int w : _nums) total += w;
    int r = random.range(0, total);
    int sum = 0;
    for (std::size_t i = 0; i < _nums.size(); ++i) {
        sum += _nums[i];
        if (sum > r) return static_cast<int>(i);
    }
    return 0;
}

int Data60::MutiIndex() {
    switch (level()) {
        case 1: return 8;
        case 2: return 5;
        case 3: return 6;
        default: return ReturnWeight(kMultiplierWeights);
    }
}

float Data60::PrecisionStep(float amount) {
    int digits = 0;
    const char* fixed = "0";
    const char* optional = "0";
    for (const auto& p : kPrecisions) {
        if (amount < p.below) {
            digits = p.digits;
            fixed = p.fixed;
            optional = p.optional;
            break;
        }
    }
    if (op::Get(op::keys::SetDigit) > digits) return amount;
    float rounded = digits >= 1 ? op::RoundWithFormat(amount, fixed) : std::trunc(amount);
    storeFormats(digits, fixed, optional);
    return rounded;
}

float Data60::OutputDollars(bool _special, bool gift) {
    if (level() == 1) {
        if (op::Get(op::keys::SetDigit) <= 0) storeFormats(0, "0", "0");
        return 150.f;
    }
    const float U = static_cast<float>(usdLimit);
    const float cur = op::Get(op::keys::MoneyCount);
    const float min = aBManager.GetABState(abname::MinOutput);
    const float base = aBManager.GetABState(abname::BaseDivisor);
    float amount = 0;

    if (_special) {
        const float n = base + static_cast<float>(Ran());
        amount = n > 0 ? SubsectionValue((U - cur) / n, cur) : min;  // a zero divisor pays the floor
        if (amount < min || amount >= U) amount = min;
    } else if (gift) {
        amount = GiftRoundDown(SubsectionValue((U - cur) / 3.f, cur));
        // At or above the ceiling the distance is negative: offer nothing rather than take money.
        if (!(amount > 0)) return 0.f;
        return PrecisionStep(amount);
    } else {
        const int spread = static_cast<int>(aBManager.GetABState(abname::Spread));
        const int s = random.range(0, spread);
        Ran(s);
        const float n = base + static_cast<float>(s);
        amount = n > 0 ? SubsectionValue((U - cur) / n, cur) : min;
        if (amount < min) amount = min;
    }
    const float last = aBManager.GetABState(abname::LastWave);
    if (cur + last * min > U) amount = min;
    return PrecisionStep(amount);
}

float Data60::OutputBoxDollars(float _addExtra, bool) {
    const float U = static_cast<float>(usdLimit);
    const float c = op::Get(op::keys::MoneyCount) + _addExtra;
    const float min = aBManager.GetABState(abname::MinOutput);
    const float base = aBManager.GetABState(abname::BaseDivisor);
    const float spread = aBManager.GetABState(abname::Spread);
    const float last = aBManager.GetABState(abname::LastWave);
    const float n = base + random.value(0.f, spread);
    float amount = n > 0 ? SubsectionValue(m_boxDollarsMuti * (U - c) / n, c) : min;
    if (amount < min) amount = min;
    if (c + last * min > U) amount = min;
    return PrecisionStep(amount);
}

float Data60::OutputBoxAmazon(float _addExtra, bool) {
    const float p = op::Get(op::keys::AmazonCount) + _addExtra;
    if (p < 1000000.f) return 10000.f;
    if (p < 1199000.f) return 1000.f;
    return 0.f;
}

void Data60::PayAndRecordStage(float amount, int stage) {
    eng::Prefs::Transaction t(eng::Prefs::store());
    op::Set(op::keys::MoneyCount, op::Get(op::keys::MoneyCount) + amount);
    if (payoutProbe) payoutProbe();
    op::Set(op::keys::Stage, stage);
    t.Commit();
}

int Data60::AdvanceLevel(int currentLevel) {
    eng::Prefs::Transaction t(eng::Prefs::store());
    op::Set(op::keys::LevelIndex, currentLevel + 1);
    if (payoutProbe) payoutProbe();
    op::Set(op::keys::Stage, 0);
    t.Commit();
    return currentLevel + 1;
}

int Data60::RecoverInterruptedLevel(bool gameCurrencyOn) {
    const int stage = op::Get(op::keys::Stage);
    bool pay = false;
    bool advance = false;
    float multiplier = 1.f;
    switch (stage) {
        case 1: case 3: case 5: pay = advance = true; break;
        case 4: pay = advance = true; multiplier = op::Get(op::keys::BillMult); break;
        case 2: case 6: advance = true; break;
        default: break;
    }
    // The reward is evaluated afresh for the test and again for the payment.
    if (pay && gameCurrencyOn && OutputDollars(true, false) >= aBManager.GetABState(abname::MinOutput))
        PayAndRecordStage(OutputDollars(true, false) * multiplier, 6);
    if (advance) return AdvanceLevel(op::Get(op::keys::LevelIndex));
    return op::Get(op::keys::LevelIndex);
}
