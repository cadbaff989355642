#pragma once
// Every preference key of the game with its value type and the default used when it is read.
// Reading through these keys keeps type and default in one place:
//
//   int level = op::Get(op::keys::LevelIndex);      // 1 when absent
//   op::Set(op::keys::MoneyCount, money + reward);
//
// A value stored under a key with another type reads as the default (the store's rule), so a
// damaged entry never throws; it only costs that one value.

#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"

namespace op {

template <class T>
struct PrefKey {
    std::string_view name;
    T defaultValue;
};

// String keys keep their default as a view; reads return std::string.
using IntKey = PrefKey<int>;
using FloatKey = PrefKey<float>;
using StringKey = PrefKey<std::string_view>;

inline int Get(const IntKey& k) {
    return eng::Prefs::GetInt(k.name, k.defaultValue);
}
inline float Get(const FloatKey& k) {
    return eng::Prefs::GetFloat(k.name, k.defaultValue);
}
inline std::string Get(const StringKey& k) {
    return eng::Prefs::GetString(k.name, k.defaultValue);
}
inline int Get(const IntKey& k, int otherDefault) {
    return eng::Prefs::GetInt(k.name, otherDefault);
}
inline float Get(const FloatKey& k, float otherDefault) {
    return eng::Prefs::GetFloat(k.name, otherDefault);
}
inline std::string Get(const StringKey& k, std::string_view otherDefault) {
    return eng::Prefs::GetString(k.name, otherDefault);
}
inline void Set(const IntKey& k, int v) {
    eng::Prefs::SetInt(k.name, v);
}
inline void Set(const FloatKey& k, float v) {
    eng::Prefs::SetFloat(k.name, v);
}
inline void Set(const StringKey& k, std::string_view v) {
    eng::Prefs::SetString(k.name, v);
}
template <class T>
bool Has(const PrefKey<T>& k) {
    return eng::Prefs::HasKey(k.name);
}

namespace keys {

// Level flow and board.
inline constexpr IntKey LevelIndex{"LevelIndex", 1};
inline constexpr IntKey Stage{"Stage", 0};
inline constexpr IntKey SettlementJump{"SettlementJump", 0};
inline constexpr IntKey IsEmoji{"IsEmoji", 1};
inline constexpr IntKey TipCount{"TipCount", 0};
inline constexpr FloatKey BillBasic{"BillBasic", 0.f};
inline constexpr FloatKey BillMult{"BillMult", 1.f};
inline constexpr IntKey AppearIndex{"AppearIndex", 2};
inline constexpr IntKey AppearIndex2{"AppearIndex2", 5};
inline constexpr IntKey Today{"Today", 0};
// The number of today's level being played: the daily refresh starts it at 1 and every finished
// level adds one. An absent key reads 1 at the level start; the settlements count it from 0.
inline constexpr IntKey TodayReels{"TodayReels", 1};
inline constexpr IntKey Reels{"Reels", 1};
inline constexpr IntKey FirstRun{"FirstRun", 1};
inline constexpr IntKey Level{"Level", 0};
inline constexpr IntKey KeyAcountCommon{"KeyAcountCommon", 0};
inline constexpr IntKey NextKeyLevelCommon{"NextKeyLevelCommon", 0};

// Settings and prompts.
inline constexpr IntKey Music{"Music", 1};
inline constexpr IntKey Sound{"Sound", 1};
inline constexpr IntKey Shake{"Shake", 1};
inline constexpr IntKey Emoji{"Emoji", 1};
// Accessibility: 1 = texts a quarter larger; 1 = calmer animations (short spins, no turning rays).
inline constexpr IntKey LargeText{"LargeText", 0};
inline constexpr IntKey ReducedMotion{"ReducedMotion", 0};
inline constexpr IntKey ScreenRotation{"ScreenRotation", 0};
inline constexpr StringKey Language{"Language", "en"};
inline constexpr IntKey Agreement{"Agreement", 0};
inline constexpr IntKey AlreadyAgreement{"AlreadyAgreement", 0};
inline constexpr IntKey IsScore{"IsScore", 0};
inline constexpr IntKey ShowFiveStarTimer{"ShowFiveStarTimer", 0};

// Economy and withdrawals.
inline constexpr FloatKey MoneyCount{"MoneyCount", 0.f};
inline constexpr FloatKey AmazonCount{"AmazonCount", 0.f};
inline constexpr IntKey FirstGreenGift{"FirstGreenGift", 0};
inline constexpr IntKey CashOutTimer{"CashOutTimer", 0};
inline constexpr IntKey LevelCash{"LevelCash", 0};
inline constexpr IntKey OrderInit{"OrderInit", 0};  // presence tested
// An order being created: written with the payment, removed once "Order.json" holds it.
inline constexpr StringKey PendingOrder{"PendingOrder", ""};
inline constexpr IntKey ResetADSwitchCommon{"ResetADSwitchCommon", 0};
inline constexpr IntKey KeyABOnce{"KeyABOnce", 0};
inline constexpr IntKey LastKeyABOnce{"LastKeyABOnce", 0};
inline constexpr IntKey ATest{"ATest", 0};
inline constexpr IntKey GetTreasureBoxTimer{"GetTreasureBoxTimer", 0};
inline constexpr IntKey GiftShowTimer{"GiftShowTimer", 0};
inline constexpr IntKey FreeTimer{"FreeTimer", 0};
inline constexpr IntKey GameIndex0{"GameIndex0", 0};
inline constexpr IntKey GameIndex1{"GameIndex1", 1};
inline constexpr IntKey GameIndex2{"GameIndex2", 2};
inline constexpr IntKey Ran{"Ran", 0};  // read with the calculator's own copy as default
inline constexpr IntKey SetDigit{"SetDigit", 0};
inline constexpr StringKey DecimalSwitch{"DecimalSwitch", "0"};
inline constexpr StringKey DecimalSwitchJ{"DecimalSwitchJ", "0"};

// A/B switches: a use-remote-value flag and a local value each.
inline constexpr IntKey GameCurrencySwitch{"GameCurrencySwitch", 0};
inline constexpr IntKey GameCurrencyState{"GameCurrencyState", 0};
inline constexpr IntKey BoxSwitch{"BoxSwitch", 0};
inline constexpr IntKey BoxState{"BoxState", 1};
inline constexpr IntKey GuidanceScoreSwitch{"GuidanceScoreSwitch", 0};
inline constexpr IntKey GuidanceScoreState{"GuidanceScoreState", 1};
inline constexpr IntKey BoxIntervalSwitch{"BoxIntervalSwitch", 0};
inline constexpr IntKey BoxIntervalIndex{"BoxIntervalIndex", 3};
inline constexpr IntKey KeySwitch{"KeySwitch", 1};
inline constexpr FloatKey KeyState{"KeyState", 1.f};
inline constexpr IntKey SettleSwitch{"SettleSwitch", 1};
inline constexpr FloatKey SettleState{"SettleState", 2.f};
inline constexpr IntKey LevelSwitch{"LevelSwitch", 1};
inline constexpr FloatKey LevelState{"LevelState", 2.f};
inline constexpr FloatKey GuidanceScoreLocal{"GuidanceScoreLocal", 0.001f};
inline constexpr IntKey FloatingBaseState{"FloatingBaseState", 1};
inline constexpr FloatKey FloatingBaseLocal{"FloatingBaseLocal", 20.f};
inline constexpr IntKey FloatingTimerState{"FloatingTimerState", 1};
inline constexpr FloatKey FloatingTimerLocal{"FloatingTimerLocal", 15.f};
inline constexpr IntKey LeastTimerState{"LeastTimerState", 1};
inline constexpr FloatKey LeastTimerLocal{"LeastTimerLocal", 50.f};

// Ads and tracking.
inline constexpr IntKey ADSwitch{"ADSwitch", 1};
inline constexpr IntKey InitOpenAds{"InitOpenAds", 0};  // presence tested
inline constexpr IntKey UserChange{"user_change", 0};   // presence tested
inline constexpr IntKey Funnel{"Funnel", 1};
inline constexpr IntKey Paralle{"Paralle", 1};
inline constexpr IntKey GiftIndex{"GiftIndex", 0};
inline constexpr IntKey DiamondProgress{"DiamondProgress", -1};
inline constexpr StringKey Arg0{"Arg0", ""};

// Keys composed from a prefix and a name (ad positions and filters).
inline std::string DailyCountKey(std::string_view position) {
    return "Daily_Count_" + std::string(position);
}
inline std::string AdFilterCountKey(std::string_view f) {
    return "AdFilter_Count__" + std::string(f);
}
inline std::string AdFilterFirstKey(std::string_view f) {
    return "AdFilter_First__" + std::string(f);
}
inline std::string AdFilterTimeKey(std::string_view f) {
    return "AdFilter_Time__" + std::string(f);
}
inline constexpr int AdFilterCountDefault = -1;
inline constexpr int AdFilterFirstDefault = 0;
inline constexpr std::string_view AdFilterTimeDefault = "0";

}  // namespace keys
}  // namespace op
