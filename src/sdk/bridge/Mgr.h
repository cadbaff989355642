#pragma once
// The single bridge manager: chooses the proxy at start-up, keeps the listener registries of ad
// events, A/B content and network time, and writes the bridge log. Main thread only (native
// callbacks reach it through Loom). Before start-up every read answers its default.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/json/JsonMap.h"
#include "sdk/bridge/IBridge.h"
#include "sdk/bridge/SdkLog.h"

class Mgr {
public:
    static Mgr& Instance();

    void OnGameInit();
    // The chosen proxy is the Java bridge (the native layer of a phone).
    bool OverJava() const;
    void OnGameEnter();
    IBridge* getBridge() const { return _bridge.get(); }
    bool IsEmptyPackage() const;

    void On(const std::string& key);
    void LoadAd(int position);
    bool Load2ShowAd(int position, const AdEvent* adEvent, Action sdkCallback);
    void LoadRewardAd(int position);
    void Load2ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback, Action sdkFailCallback);
    bool ShowOpenAd(int position, const AdEvent* adEvent, Action sdkCallback);
    bool ShowAd(int position, const AdEvent* adEvent, Action sdkCallback);
    bool ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback, Action sdkFailCallback);
    void Load2ShowBanner(int position, const AdEvent* adEvent);
    void SetBannerVisible(bool isVisible);
    bool HadCache(int position);
    void AdPageShow(int position, const AdEvent* adEvent);
    void AdPageClick(int position, const AdEvent* adEvent);
    void PostAbRequest(const std::string& serverIdName);
    void Track(short src, const std::string& eventName, const std::string& expands);
    void Jump(const std::string& key, const std::string& url);
    bool Is(const std::string& key);
    std::string GetString(const std::string& key, const std::string& str);
    int GetInt(const std::string& key);
    std::int64_t GetLong(const std::string& key);
    void SetKeyVal(const std::string& key, const std::string& val);
    void SetObject(const std::string& key, const std::any& ob);
    void SetFissionListener(ShareAction action);

    // Listener registries. A position / name is handed to the proxy once, with its first listener;
    // a delegate equal to one already registered (same target and method) is not added again.
    void AddAdListener(int position, AdAction action);
    // Removal needs a delegate equal to the one that was added; an unknown one is ignored.
    void RemoveAdListener(int position, const AdAction& action);
    void PostAdListener(int position, AdType adType);
    void AddAbListener(const std::string& abName, AbAction action);
    void RemoveAbListener(const std::string& abName, const AbAction& action);
    void PostAbListener(const std::string& abName, bool isCache);
    void PostAllAbListener(bool isCache);
    void AddNtpListener(Action action);
    void RemoveNtpListener(const Action& action);
    // Asks the proxy on each call, so the answer can change from false to true during a run.
    bool HadInitNtpTime();
    void OnNtpCallback();

    void SetAppCurrency(const std::string& currencyUnit, float currencyRate, int decimalPoint);

    // The value of `childKey` in the A/B content of `serverName`, or `defaultValue` when the
    // content is missing, is not a JSON object, lacks the key or holds something unconvertible.
    template <class T>
    T GetAb(const std::string& serverName, const std::string& childKey, T defaultValue);
    template <class T>
    T GetJsonValue(const eng::json::Json* jo, const std::string& childKey, T defaultValue);

    // Drops the proxy and every listener (tests and tools; the game sets the proxy once).
    void ResetForTest();

private:
    Mgr() = default;
    template <class T>
    static std::optional<T> convert(const eng::json::Json& token);

    // An entry, even with an empty list, marks a name whose first listener has already been added.
    std::map<std::string, std::vector<AbAction>> _abCallbacks;
    // Empty until the first listener has to wait for the time; from then on it stays engaged until
    // ResetForTest.
    std::optional<std::vector<Action>> _ntpCallbacks;
    std::map<int, std::vector<AdAction>> _adCallbacks;
    // Sole owner of the proxy, and null until OnGameInit has finished its choice.
    std::unique_ptr<IBridge> _bridge;
};

// Turns one JSON token into T, or gives nullopt when it does not fit. The branches are chosen at
// compile time, and bool has to come first because it also counts as an integral type.
template <class T>
std::optional<T> Mgr::convert(const eng::json::Json& t) {
    if constexpr (std::is_same_v<T, bool>) {
        if (t.is_boolean()) return t.get<bool>();
        // Any integer other than 0 is true. A float such as 1.0 matches no branch and gives
        // nullopt, as does the text "1".
        if (t.is_number_integer()) return t.get<std::int64_t>() != 0;
        if (t.is_string()) {
            const auto s = t.get<std::string>();
            if (s == "true" || s == "True") return true;
            if (s == "false" || s == "False") return false;
        }
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        if (t.is_number_integer()) return static_cast<T>(t.get<std::int64_t>());
        // The cast drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2.
        if (t.is_number_float()) return static_cast<T>(t.get<double>());
        if (t.is_boolean()) return static_cast<T>(t.get<bool>() ? 1 : 0);
        if (t.is_string()) {
            const auto s = t.get<std::string>();
            std::size_t used = 0;
            try {
                const long long v = std::stoll(s, &used);
                // The whole text must be consumed: "12" gives 12, but "12a" stops after two of
                // three characters and is refused, and so is "2.5". Text with no number, or one
                // out of range, throws and also ends in nullopt.
                if (used == s.size()) return static_cast<T>(v);
            } catch (const std::exception&) {
            }
        }
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Accepts integer and float tokens alike; booleans are not converted here, unlike in the
        // integral branch.
        if (t.is_number()) return static_cast<T>(t.get<double>());
        if (t.is_string()) {
            const auto s = t.get<std::string>();
            std::size_t used = 0;
            try {
                const double v = std::stod(s, &used);
                if (used == s.size()) return static_cast<T>(v);
            } catch (const std::exception&) {
            }
        }
        return std::nullopt;
    } else {
        // Text is taken without its JSON quotes, while other tokens keep their JSON form: 5
        // becomes "5" and an object becomes its serialized text. This branch therefore always has
        // a value.
        if (t.is_string()) return T(t.get<std::string>());
        return T(t.dump());
    }
}

template <class T>
T Mgr::GetJsonValue(const eng::json::Json* jo, const std::string& childKey, T defaultValue) {
    // A null pointer is allowed and gives the default.
    if (!jo || !jo->is_object()) return defaultValue;
    const auto it = jo->find(childKey);
    // An empty string counts as unset even when T is a string, so content cannot override a
    // non-empty default with an empty text.
    if (it == jo->end() || it->is_null() || (it->is_string() && it->template get<std::string>().empty()))
        return defaultValue;
    // An unconvertible token falls back here. With a default of 3, "7" gives 7 and "x" gives 3.
    const T result = convert<T>(*it).value_or(defaultValue);
    SdkLog::Log("--GetAb-GetJsonValue:jo:", jo->dump(), "--childKey:", childKey,
                "--defaultValue:", defaultValue, "--result:", result);
    return result;
}

template <class T>
T Mgr::GetAb(const std::string& serverName, const std::string& childKey, T defaultValue) {
    // Fetched and parsed again on each call, with no caching here, so a read in a per-frame path
    // repeats that work.
    const std::string content = GetString("AbContent", serverName);
    if (content.empty()) {
        SdkLog::Log("--GetAb-default:serverName:", serverName, "--value:", defaultValue);
        return defaultValue;
    }
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value, which the next line checks.
    const auto jo = eng::json::Json::parse(content, nullptr, false);
    if (jo.is_discarded() || !jo.is_object()) return defaultValue;
    return GetJsonValue(&jo, childKey, defaultValue);
}
