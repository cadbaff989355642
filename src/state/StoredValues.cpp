#include "state/StoredValues.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "common/Text.h"
#include "common/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/PrefKey.h"

namespace op::state {

// Clamping comes before the addition, so the sum can't overflow: the largest int gives 99999999,
// and -5 gives 1.
int nextLevel(int current) {
    return std::clamp(current, 0, kMaxLevelIndex - 1) + 1;
}

// Exact float comparison works because the list holds float literals: a stored 1.1f matches, the
// double 1.1 would not.
bool isStoredMultiplier(float m) {
    return m == 1.f ||
           std::find(kStripMultipliers.begin(), kStripMultipliers.end(), m) != kStripMultipliers.end();
}

bool isDecimalPattern(std::string_view p) {
    if (p == "0") return true;
    if (p.size() < 3 || p.size() > 9 || p.substr(0, 2) != "0.") return false;
    const std::string_view places = p.substr(2);
    return std::all_of(places.begin(), places.end(), [](char c) { return c == '0' || c == '#'; });
}

namespace {

using eng::PrefType;

struct Clock {
    std::int64_t nowMs;
    int today;  // days since 1970-01-01 UTC
};

// A stored value: a number for int and float keys, text for string keys.
struct Stored {
    double number = 0;
    std::string text;
};

// One key's rule. `ok` says whether a value keeps it; `safe` gives the value put in when neither
// the stored value nor the backup's does. `fromClock`: the value is a date or time, and one
// ahead of the clock is set back to now without asking the backup (its copy was written by
// the same wrong clock).
struct Rule {
    std::string_view key;  // the key, or the prefix of a family of keys
    PrefType type;
    std::function<bool(const Stored&, const Clock&)> ok;
    std::function<Stored(const Stored&, const Clock&)> safe;
    bool prefix = false;
    bool fromClock = false;
};

using Check = std::function<bool(const Stored&, const Clock&)>;
using Safe = std::function<Stored(const Stored&, const Clock&)>;

Safe value(double v) {
    return [v](const Stored&, const Clock&) { return Stored{v, {}}; };
}
Safe text(std::string_view t) {
    return [t = std::string(t)](const Stored&, const Clock&) { return Stored{0, t}; };
}
Check between(double lo, double hi) {
    return [lo, hi](const Stored& s, const Clock&) { return s.number >= lo && s.number <= hi; };
}

Rule flag(const IntKey& k) {
    return {k.name, PrefType::Int, between(0, 1), value(k.defaultValue)};
}
// A count of things done: never negative.
Rule count(const IntKey& k, double most = kMaxLevelIndex) {
    return {k.name, PrefType::Int, between(0, most), value(std::clamp<double>(k.defaultValue, 0, most))};
}
Rule range(const IntKey& k, int lo, int hi) {
    return {k.name, PrefType::Int, between(lo, hi), value(k.defaultValue)};
}
// A balance: finite, not negative, below the ceiling.
Rule money(const FloatKey& k) {
    return {k.name, PrefType::Float, between(0, kBalanceCeiling), value(0)};
}
// A tuning value of the A/B switches: a finite number not below zero.
Rule tuning(const FloatKey& k, double most = 1e6) {
    return {k.name, PrefType::Float, between(0, most), value(k.defaultValue)};
}
Rule pattern(const StringKey& k) {
    return {k.name, PrefType::String, [](const Stored& s, const Clock&) { return isDecimalPattern(s.text); },
            text(k.defaultValue)};
}

// Days since 1970 as "Today" holds them: not past tomorrow.
Rule day(const IntKey& k) {
    return {k.name,
            PrefType::Int,
            [](const Stored& s, const Clock& c) { return s.number >= 0 && s.number <= c.today + 1; },
            [](const Stored& s, const Clock& c) {
                return Stored{s.number > 0 ? c.today : 0.0, {}};
            },
            false,
            true};
}

// A time in ms as the ad filters store it (text): not more than a day ahead.
Rule timeText(std::string_view prefix) {
    auto ms = [](const Stored& s) -> std::optional<long long> {
        if (s.text.empty() || s.text.size() > 18) return std::nullopt;
        if (!std::all_of(s.text.begin(), s.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::stoll(s.text);
    };
    return {prefix,
            PrefType::String,
            [ms](const Stored& s, const Clock& c) {
                const auto v = ms(s);
                return v && *v <= c.nowMs + kClockSlackMs;
            },
            [ms](const Stored& s, const Clock& c) {
                const auto v = ms(s);
                return Stored{0, v ? std::to_string(c.nowMs) : std::string(keys::AdFilterTimeDefault)};
            },
            true,
            true};
}

// The level flow, the board, the settings and the economy.
std::vector<Rule> playerRules() {
    namespace k = op::keys;
    return {
        // Level flow and board.
        // Below the first level the game starts over; past the last number it stays there.
        {k::LevelIndex.name, PrefType::Int, between(1, kMaxLevelIndex),
         [](const Stored& s, const Clock&) {
             return Stored{s.number > 1 ? kMaxLevelIndex : 1.0, {}};
         }},
        range(k::Stage, 0, 6),  // the settlement's steps (Data60)
        flag(k::SettlementJump),
        flag(k::IsEmoji),
        {k::TipCount.name, PrefType::Int, between(-1000000, 1000000), value(0)},
        money(k::BillBasic),
        // A recovery pays the base × this: anything but a strip value pays the base once.
        {k::BillMult.name, PrefType::Float,
         [](const Stored& s, const Clock&) { return isStoredMultiplier(static_cast<float>(s.number)); },
         value(1)},
        count(k::AppearIndex),
        count(k::AppearIndex2),
        day(k::Today),
        count(k::TodayReels),
        count(k::Reels),
        flag(k::FirstRun),
        count(k::Level),
        range(k::KeyAcountCommon, 0, 7),
        count(k::NextKeyLevelCommon, kMaxLevelIndex + 100.0),
        // Settings and prompts.
        flag(k::Music),
        flag(k::Sound),
        flag(k::Shake),
        flag(k::Emoji),
        flag(k::ScreenRotation),
        {k::Language.name, PrefType::String,
         [](const Stored& s, const Clock&) { return Localization::IsServed(s.text); },
         text(k::Language.defaultValue)},
        flag(k::Agreement),
        flag(k::AlreadyAgreement),
        flag(k::IsScore),
        count(k::ShowFiveStarTimer),
        // Economy and withdrawals.
        money(k::MoneyCount),
        // Points are whole: a fraction is cut off rather than refused.
        {k::AmazonCount.name, PrefType::Float,
         [](const Stored& s, const Clock&) {
             return s.number >= 0 && s.number <= kBalanceCeiling && s.number == std::floor(s.number);
         },
         [](const Stored& s, const Clock&) {
             const bool whole = std::isfinite(s.number) && s.number >= 0 && s.number <= kBalanceCeiling;
             return Stored{whole ? std::floor(s.number) : 0.0, {}};
         }},
        flag(k::FirstGreenGift),
        count(k::CashOutTimer),
        flag(k::LevelCash),
        {k::OrderInit.name, PrefType::Int, between(0, 1), value(1)},
        // "PendingOrder" is checked field by field where orders are read.
        flag(k::ResetADSwitchCommon),
        count(k::KeyABOnce, 1000),
        count(k::LastKeyABOnce, 1000),
        count(k::ATest),
        count(k::GetTreasureBoxTimer),
        count(k::GiftShowTimer),
        count(k::FreeTimer),
        range(k::GameIndex0, 0, 5),  // the six art themes
        range(k::GameIndex1, 0, 5),
        range(k::GameIndex2, 0, 5),
        range(k::Ran, 0, 1000),
        range(k::SetDigit, 0, 7),
        pattern(k::DecimalSwitch),
        pattern(k::DecimalSwitchJ),
    };
}

// The A/B switches with their local values, ads and tracking, and the families of keys.
std::vector<Rule> switchRules() {
    namespace k = op::keys;
    return {
        // A/B switches and their local values.
        flag(k::GameCurrencySwitch),
        flag(k::GameCurrencyState),
        flag(k::BoxSwitch),
        flag(k::BoxState),
        flag(k::GuidanceScoreSwitch),
        flag(k::GuidanceScoreState),
        flag(k::BoxIntervalSwitch),
        range(k::BoxIntervalIndex, 1, 100),  // levels between boxes
        flag(k::KeySwitch),
        tuning(k::KeyState),
        flag(k::SettleSwitch),
        tuning(k::SettleState),
        flag(k::LevelSwitch),
        tuning(k::LevelState),
        tuning(k::GuidanceScoreLocal),
        count(k::FloatingBaseState, 1000),
        tuning(k::FloatingBaseLocal),
        count(k::FloatingTimerState, 1000),
        tuning(k::FloatingTimerLocal),
        count(k::LeastTimerState, 1000),
        tuning(k::LeastTimerLocal),
        // Ads and tracking.
        flag(k::ADSwitch),
        count(k::Funnel, 1000),
        count(k::Paralle, 1000),
        count(k::GiftIndex),
        {k::DiamondProgress.name, PrefType::Int, between(-1, kMaxLevelIndex), value(-1)},
        {k::Arg0.name, PrefType::String, [](const Stored& s, const Clock&) { return s.text.size() <= 4096; },
         text("")},
        // The box prizes' sequence (the economy's own key; its pending record is checked there).
        {"PrizeSeq", PrefType::Int, between(0, 2147483647), value(0)},
        // Families of keys, by prefix.
        {"Daily_Count_", PrefType::Int, between(0, kMaxLevelIndex), value(0), true},
        {"AdFilter_Count__", PrefType::Int, between(-1, kMaxLevelIndex), value(keys::AdFilterCountDefault),
         true},
        {"AdFilter_First__", PrefType::Int, between(0, kMaxLevelIndex), value(keys::AdFilterFirstDefault),
         true},
        timeText("AdFilter_Time__"),
    };
}

const std::vector<Rule>& rules() {
    static const std::vector<Rule> r = [] {
        std::vector<Rule> all = playerRules();
        for (Rule& rule : switchRules()) all.push_back(std::move(rule));
        return all;
    }();
    return r;
}

const Rule* ruleFor(std::string_view key) {
    for (const Rule& r : rules())
        if (r.prefix ? key.substr(0, r.key.size()) == r.key : key == r.key) return &r;
    return nullptr;
}

std::optional<Stored> storedOf(const eng::PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int:
            return Stored{static_cast<double>(e.intValue), {}};
        case PrefType::Float:
            return Stored{static_cast<double>(e.floatValue), {}};
        case PrefType::String:
            return Stored{0, e.stringValue};
    }
    return std::nullopt;
}

std::string shown(const eng::PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int:
            return std::to_string(e.intValue);
        case PrefType::Float:
            return op::text(e.floatValue);
        case PrefType::String:
            return "\"" + e.stringValue + "\"";
    }
    return {};
}

std::string put(eng::PrefStore& store, std::string_view key, PrefType type, const Stored& v) {
    switch (type) {
        case PrefType::Int: {
            const int i = static_cast<int>(v.number);
            store.SetInt(key, i);
            return std::to_string(i);
        }
        case PrefType::Float: {
            const float f = static_cast<float>(v.number);
            store.SetFloat(key, f);
            return op::text(f);
        }
        case PrefType::String:
            store.SetString(key, v.text);
            return "\"" + v.text + "\"";
    }
    return {};
}

std::int64_t systemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int dayOf(std::int64_t ms) {
    constexpr std::int64_t kDay = 86400000;
    return static_cast<int>(ms / kDay - (ms % kDay < 0 ? 1 : 0));
}

}  // namespace

std::vector<Repair> ValidateStoredState(std::optional<std::int64_t> nowMs) {
    eng::PrefStore& store = eng::Prefs::store();
    const std::int64_t now = nowMs.value_or(systemNowMs());
    const Clock clock{now, dayOf(now)};
    // The backup is read only when a value needs it.
    std::optional<std::map<std::string, eng::PrefEntry, std::less<>>> backup;
    auto fromBackup = [&](std::string_view key) -> const eng::PrefEntry* {
        if (!backup) {
            backup.emplace();
            for (auto& e : store.BackupValues()) backup->emplace(e.key, std::move(e));
        }
        auto it = backup->find(key);
        return it == backup->end() ? nullptr : &it->second;
    };

    std::vector<Repair> out;
    eng::PrefStore::Transaction t(store);
    std::vector<eng::PrefEntry> entries = store.All();
    // A row the store could not read (text where a number belongs) is a value of the wrong type.
    for (const std::string& key : store.UnreadableRows())
        if (!store.HasKey(key)) {
            const Rule* rule = ruleFor(key);
            eng::PrefEntry e;
            e.key = key;
            e.type = rule && rule->type == PrefType::String ? PrefType::Int : PrefType::String;
            entries.push_back(std::move(e));
        }
    for (const eng::PrefEntry& e : entries) {
        const Rule* rule = ruleFor(e.key);
        if (!rule) continue;
        const std::optional<Stored> stored = storedOf(e);
        const bool rightType = e.type == rule->type;
        // NaN fails every comparison, so a range check refuses it too.
        if (rightType && stored && rule->ok(*stored, clock)) continue;
        std::string was = shown(e);
        if (!rightType) was += " (stored as another type)";
        std::optional<Stored> now;
        const char* source = "the safe value";
        if (!rule->fromClock || !rightType) {
            const eng::PrefEntry* b = fromBackup(e.key);
            const auto bs = b && b->type == rule->type ? storedOf(*b) : std::nullopt;
            if (bs && rule->ok(*bs, clock)) {
                now = *bs;
                source = "the backup's value";
            }
        }
        if (!now) now = rule->safe(rightType && stored ? *stored : Stored{-1, {}}, clock);
        const std::string put_ = put(store, e.key, rule->type, *now);
        eng::Log::errorf("Stored \"{}\" = {} is out of range; using {} {}", e.key, was, source, put_);
        out.push_back({e.key, was, put_});
    }
    t.Commit();
    return out;
}

}  // namespace op::state
