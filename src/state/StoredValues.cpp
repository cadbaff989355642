/*
 * Repairs stored preferences against a fixed table of guards, each pairing a key with its type and
 * a function that returns a replacement, or nothing when the value is fine. ValidateStoredState
 * walks the table, writes replacements back to the store, logs them and returns the list. The
 * level and multiplier rules are also exposed as functions of their own.
 */
#include "state/StoredValues.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "common/Text.h"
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

namespace {

// A guarded key: its type, and the safe value for what it holds (nothing = in range).
struct Guard {
    std::string_view key;
    eng::PrefType type;
    std::function<std::optional<double>(double)> safe;
};

// The isfinite test also catches NaN and infinity.
std::optional<double> balance(double v) {
    if (std::isfinite(v) && v >= 0) return std::nullopt;
    return 0.0;
}

std::optional<double> wholeBalance(double v) {
    if (!std::isfinite(v) || v < 0) return 0.0;
    if (v != std::floor(v)) return std::floor(v);
    return std::nullopt;
}

// Both bounds are inclusive. The lambda copies lo, hi and fallback, as it outlives this call.
std::function<std::optional<double>(double)> within(int lo, int hi, int fallback) {
    return [=](double v) -> std::optional<double> {
        if (v >= lo && v <= hi) return std::nullopt;
        return fallback;
    };
}

const std::vector<Guard>& guards() {
    using eng::PrefType;
    namespace k = op::keys;
    // Built once, on first use. The entries stand in key order, which gives the repairs their
    // order.
    static const std::vector<Guard> g{
        {k::AmazonCount.name, PrefType::Float, wholeBalance},
        {k::BillBasic.name, PrefType::Float, balance},
        // A recovery pays the base × this: anything but a strip value pays the base once.
        {k::BillMult.name, PrefType::Float,
         [](double v) -> std::optional<double> {
             // The value was widened from float, so casting back restores it exactly.
             if (isStoredMultiplier(static_cast<float>(v))) return std::nullopt;
             return 1.0;
         }},
        {k::KeyAcountCommon.name, PrefType::Int, within(0, 7, 0)},
        // Below the first level the game starts over; past the last number it stays there.
        {k::LevelIndex.name, PrefType::Int,
         [](double v) -> std::optional<double> {
             if (v >= 1 && v <= kMaxLevelIndex) return std::nullopt;
             return v < 1 ? 1.0 : kMaxLevelIndex;
         }},
        {k::MoneyCount.name, PrefType::Float, balance},
        {k::Ran.name, PrefType::Int, within(0, 1000, 0)},
        {k::SetDigit.name, PrefType::Int, within(0, 7, 0)},
        {k::TipCount.name, PrefType::Int, within(-1000000, 1000000, 0)},
    };
    return g;
}

// Reads by the type actually stored, which may differ from the guard's type.
std::string shown(const eng::PrefStore& store, std::string_view key, eng::PrefType type) {
    switch (type) {
        case eng::PrefType::Int:
            return std::to_string(store.GetInt(key));
        case eng::PrefType::Float:
            return op::text(store.GetFloat(key));
        case eng::PrefType::String:
            return "\"" + store.GetString(key) + "\"";
    }
    return {};
}

}  // namespace

std::vector<Repair> ValidateStoredState() {
    eng::PrefStore& store = eng::Prefs::store();
    std::vector<Repair> out;
    for (const Guard& g : guards()) {
        const auto type = store.TypeOf(g.key);
        // An absent key is skipped and stays absent, so its default still applies.
        if (!type) continue;
        std::optional<double> safe;
        // Taken before the write below, which would replace the old value.
        std::string was = shown(store, g.key, *type);
        if (*type != g.type) {
            // Stored with another type it reads as the default; put the default's safe form.
            safe = g.safe(-1.0).value_or(0.0);
            was += " (stored as another type)";
        } else {
            safe = g.safe(g.type == eng::PrefType::Int ? static_cast<double>(store.GetInt(g.key))
                                                       : static_cast<double>(store.GetFloat(g.key)));
        }
        if (!safe) continue;
        std::string now;
        if (g.type == eng::PrefType::Int) {
            // Writing with the guard's type also corrects an entry stored under another type.
            store.SetInt(g.key, static_cast<int>(*safe));
            now = std::to_string(static_cast<int>(*safe));
        } else {
            store.SetFloat(g.key, static_cast<float>(*safe));
            now = op::text(static_cast<float>(*safe));
        }
        eng::Log::errorf("Stored \"{}\" = {} is out of range; using {}", g.key, was, now);
        out.push_back({std::string(g.key), was, now});
    }
    return out;
}

}  // namespace op::state
