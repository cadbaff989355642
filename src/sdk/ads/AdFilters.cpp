/*
 * Decides whether an ad may show, from records in the preference store. Filter is asked before a
 * show, OnShow restarts the time and count records after one, and Reset clears a record on a new
 * day if the filter was built to do so. A threshold of zero or less switches a pacing filter off.
 * Filter may itself write the record, so an extra call changes later answers.
 */
#include "sdk/ads/AdFilters.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "sdk/ab/SdkAb.h"
#include "sdk/ads/AdPosition.h"
#include "sdk/bridge/SdkLog.h"

int AdFilterPacing::refreshThreshold() {
    // The current threshold is passed as the default, so a value fetched earlier survives when the
    // content goes missing.
    if (!_abName.empty() && !_abKey.empty()) _threshold = SdkAb::GetFunAb<int>(_abName, _abKey, _threshold);
    return _threshold;
}

bool AdFilterFirstNoShow::Filter(AdPosition& ad) {
    const int n = refreshThreshold();
    const int c = eng::Prefs::GetInt(_key, 0);
    eng::Prefs::SetInt(_key, c + 1);  // every check counts, passed or not
    if (n <= 0) {
        SdkLog::Log(ad.LogTag(), "---AdFilterFirstNoShow:YES", "---target:0");
        return true;
    }
    // With n = 2 the stored counts 0 and 1 are refused and 2 passes, so exactly the first two
    // checks fail.
    const bool pass = n < c + 1;
    SdkLog::Log(ad.LogTag(), "---AdFilterFirstNoShow:", pass ? "YES" : "NO", "---hadCheckTimes:", c,
                "---target:", n);
    return pass;
}

void AdFilterFirstNoShow::Reset() {
    if (_needResetEverDay) eng::Prefs::SetInt(_key, 0);
}

namespace {
// Unreadable text counts as 0, which the time filter treats as a show at time zero.
std::int64_t readLong(const std::string& text) {
    std::int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() ? v : 0;
}
}  // namespace

bool AdFilterTime::Filter(AdPosition& ad) {
    const int t = refreshThreshold();
    const std::int64_t last = readLong(eng::Prefs::GetString(_key, "0"));
    if (t <= 0) {
        SdkLog::Log(ad.LogTag(), "---AdFilterTime:YES", "---target:0");
        return true;
    }
    // Absolute difference: a clock set back still lets ads through instead of blocking them.
    const std::int64_t d = std::llabs(eng::DeviceClock::nowMs() - last);
    const bool pass = static_cast<float>(t) * 1000.f <= static_cast<float>(d);
    SdkLog::Log(ad.LogTag(), "---AdFilterTime:", pass ? "YES" : "NO", "---hasTime:", d / 1000, "'s",
                "---target：", t, "'s");
    return pass;
}

void AdFilterTime::OnShow(AdPosition&) {
    SdkLog::Log("AdFilterTime:,OnShow()");
    eng::Prefs::SetString(_key, std::to_string(eng::DeviceClock::nowMs()));
}

void AdFilterTime::Reset() {
    if (_needResetEverDay) eng::Prefs::SetString(_key, "0");
}

bool AdFilterCount::Filter(AdPosition& ad) {
    const int k = refreshThreshold();
    if (k <= 0) {
        SdkLog::Log(ad.LogTag(), "---AdFilterCount:YES", "---target:0");
        return true;
    }
    // -1 means no show recorded yet, which passes at once. After a show the record is 0: with k =
    // 3 the next three checks are refused and raise it to 3, then checks pass until OnShow sets it
    // back.
    const int c = eng::Prefs::GetInt(_key, -1);
    if (c == -1) {
        SdkLog::Log(ad.LogTag(), "---AdFilterCount:", "YES(Never)", "---target:", k);
        return true;
    }
    SdkLog::Log(ad.LogTag(), "---AdFilterCount:", c < k ? "NO" : "YES", "---hasCount:", c, "---target:", k);
    if (c >= k) return true;
    eng::Prefs::SetInt(_key, c + 1);
    return false;
}

void AdFilterCount::OnShow(AdPosition&) {
    SdkLog::Log("AdFilterCount:OnShow()");
    eng::Prefs::SetInt(_key, 0);
}

void AdFilterCount::Reset() {
    if (_needResetEverDay) eng::Prefs::SetInt(_key, -1);
}

// An empty predicate counts as not VIP.
bool AdFilterVip::Filter(AdPosition& ad) {
    if (_isVip && _isVip()) {
        SdkLog::Log(ad.LogTag(), "is VIP,cannot LoadAd/Show");
        return false;
    }
    return true;
}
