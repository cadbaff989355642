#include "sdk/bridge/SimulatedProxy.h"

#include "sdk/bridge/SystemLanguage.h"

#include <charconv>

#include "engine/input/Device.h"
#include "engine/time/Time.h"
#include "sdk/bridge/NativeCallLog.h"

namespace {

std::string flag(bool b) {
    return b ? "true" : "false";
}

void record(std::string method, std::vector<std::string> args = {}) {
    NativeCallLog::Record(std::move(method), std::move(args));
}

// Lets callers pass an empty action; the ad methods below rely on this and make no check of their
// own.
void run(const Action& a) {
    if (a) a();
}

std::mutex& overridesLock() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::string>& overrides() {
    static std::map<std::string, std::string> o;
    return o;
}

#if !defined(ONEPATH_PRIVACY_URL) || !defined(ONEPATH_TERMS_URL) || !defined(ONEPATH_MARKET_URL) || \
    !defined(ONEPATH_CONTACT_URL)
#error "the link addresses (ONEPATH_PRIVACY_URL, ...) must come from the build settings"
#endif

// What a link opens: the address the game passed, else the configured one; empty for keys that
// open nothing here (sharing, the outside page).
std::string linkAddress(const std::string& key, const std::string& url) {
    if (key == "Email") return url.empty() ? ONEPATH_CONTACT_URL : "mailto:" + url;
    if (key == "PrivacyCenter") return url.empty() ? ONEPATH_PRIVACY_URL : url;
    if (key == "TermsUseCenter") return url.empty() ? ONEPATH_TERMS_URL : url;
    if (key == "Market") return ONEPATH_MARKET_URL;
    return {};
}

// Shared by all simulating proxies rather than kept per object, and atomic so that it can be
// flipped from another thread without a lock.
std::atomic<bool>& refuseRewarded() {
    static std::atomic<bool> r{false};
    return r;
}

}  // namespace

void SimulatedProxy::RefuseRewardAds(bool refuse) {
    refuseRewarded() = refuse;
}
bool SimulatedProxy::RefusesRewardAds() {
    return refuseRewarded();
}

void SimulatedProxy::On(const std::string& key) {
    record("On", {key});
}
void SimulatedProxy::LoadAd(int position) {
    record("LoadAd", {std::to_string(position)});
}

// Returns false although the action has run, so the result does not say whether the action was
// called.
bool SimulatedProxy::Load2ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    record("Load2ShowAd", {std::to_string(position), adEventText(adEvent)});
    // The action runs before the count rises: if it asks for "FullAdTimes" during the first ad, it
    // still gets 0.
    run(sdkCallback);
    ++fullAdTimes;
    return false;
}

void SimulatedProxy::LoadRewardAd(int position) {
    record("LoadRewardAd", {std::to_string(position)});
}

void SimulatedProxy::Load2ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                                       Action sdkFailCallback) {
    record("Load2ShowRewardAd", {std::to_string(position), adEventText(adEvent)});
    // Exactly one of the two actions runs. A refused ad is recorded like a paid one but leaves
    // rewardAdTimes alone.
    if (RefusesRewardAds()) return run(sdkFailCallback);
    run(sdkCallback);
    ++rewardAdTimes;
}

// Neither this nor ShowAd raises a counter; "FullAdTimes" counts Load2ShowAd alone.
bool SimulatedProxy::ShowOpenAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    record("ShowOpenAd", {std::to_string(position), adEventText(adEvent)});
    run(sdkCallback);
    return false;
}

bool SimulatedProxy::ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    record("ShowAd", {std::to_string(position), adEventText(adEvent)});
    run(sdkCallback);
    return false;
}

// The result follows the outcome: true with the reward, false with the fail action.
bool SimulatedProxy::ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                                  Action sdkFailCallback) {
    record("ShowRewardAd", {std::to_string(position), adEventText(adEvent)});
    if (RefusesRewardAds()) {
        run(sdkFailCallback);
        return false;
    }
    run(sdkCallback);
    ++rewardAdTimes;
    return true;
}

void SimulatedProxy::Load2ShowBanner(int position, const AdEvent* adEvent) {
    record("Load2ShowBanner", {std::to_string(position), adEventText(adEvent)});
}
void SimulatedProxy::SetBannerVisible(bool isVisible) {
    record("SetBannerVisible", {flag(isVisible)});
}

// Says yes for any position, even while rewarded ads are refused; the refusal shows only once the
// ad is requested.
bool SimulatedProxy::HadCache(int position) {
    record("HadCache", {std::to_string(position)});
    return true;
}

void SimulatedProxy::AdPageShow(int position, const AdEvent* adEvent) {
    record("AdPageShow", {std::to_string(position), adEventText(adEvent)});
}
void SimulatedProxy::AdPageClick(int position, const AdEvent* adEvent) {
    record("AdPageClick", {std::to_string(position), adEventText(adEvent)});
}
// The listener is not stored, so it gets no events from here; results come through the actions
// given to the show methods. AddAbListener works the same way.
void SimulatedProxy::AddAdListener(int position, AdAction) {
    record("AddAdListener", {std::to_string(position)});
}
void SimulatedProxy::PostAbRequest(const std::string& serverIdName) {
    record("PostAbRequest", {serverIdName});
}
void SimulatedProxy::AddAbListener(const std::string& abName, AbAction) {
    record("AddAbListener", {abName});
}
void SimulatedProxy::RemoveAbListener(const std::string& abName) {
    record("RemoveAbListener", {abName});
}

// Is("InitNtpTime") is true from the start, so the action runs at once and need not be kept.
void SimulatedProxy::AddNtpListener(Action action) {
    record("AddNtpListener");
    run(action);
}

void SimulatedProxy::Track(int src, const std::string& eventName, const std::string& expands) {
    record("Track", {std::to_string(src), eventName, expands});
}

void SimulatedProxy::Jump(const std::string& key, const std::string& url) {
    record("Jump", {key, url});
}

bool SimulatedProxy::Is(const std::string& key) {
    record("Is", {key});
    return key == "NetworkOk" || key == "LoadingReady" || key == "InitNtpTime" || key == "AllowGameFun";
}

// Each path returns a text, never nullopt: an unknown key, or "AbContent" without a server name,
// gives an empty one.
std::optional<std::string> SimulatedProxy::GetString(const std::string& key, const std::string& str) {
    record("GetString", {key, str});
    if (key.empty()) return std::string();
    if (key == "TestConfig") return testConfig();
    if (key == "SysLanguageCode") return system_language::Current();
    if (key == "SysCountryCode" || key == "NetCountryCode") return std::string("US");
    if (key == "AppName") return std::string("One Path");
    if (key == "Email") return std::string("support@onepath.invalid");
    if (key == "AbContent" && !str.empty()) return abContent();
    return std::string();
}

int SimulatedProxy::GetInt(const std::string& key) {
    record("GetInt", {key});
    if (key == "RewardAdTimes") return rewardAdTimes;
    if (key == "FullAdTimes") return fullAdTimes;
    return 0;
}

std::int64_t SimulatedProxy::GetLong(const std::string& key) {
    record("GetLong", {key});
    return key == "CurrentNtpTime" ? eng::DeviceClock::nowMs() : 0;
}

void SimulatedProxy::SetKeyVal(const std::string& key, const std::string& val) {
    record("SetKeyVal", {key, val});
}
// Only the key is recorded, since a std::any cannot be turned into text without knowing its type.
void SimulatedProxy::SetObject(const std::string& key, const std::any&) {
    record("SetObject", {key});
}

// ---- DefaultProxy

DefaultProxy::DefaultProxy() : _testJson(AbContentObject().dump()) {}

// Overrides are laid over the five built-in switches, so one can replace a switch or add a new
// key.
eng::json::Json DefaultProxy::AbContentObject() {
    eng::json::Json j = {{"fun_rate_switch", 1},
                         {"lucky_gold_switch", 2},
                         {"audit_mode_switch", 2},
                         {"lucky_gift_switch", 1},
                         {"game_gold_switch", 1}};
    // Held through the loop, because SetAbOverrides may replace the map from another thread.
    std::lock_guard l(overridesLock());
    for (const auto& [k, v] : overrides()) {
        long long n = 0;
        const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
        // The number must use up the whole text: "12" and "-3" become numbers, while "12a" stops
        // at the "a" and stays text. "+5" and values too large for long long fail to parse and
        // stay text too.
        if (!v.empty() && r.ec == std::errc() && r.ptr == v.data() + v.size())
            j[k] = n;
        else
            j[k] = v;
    }
    return j;
}

// Replaces the whole set instead of merging. A DefaultProxy that already exists keeps the A/B text
// it was built with.
void DefaultProxy::SetAbOverrides(const std::map<std::string, std::string>& o) {
    std::lock_guard l(overridesLock());
    overrides() = o;
}

std::string DefaultProxy::testConfig() const {
    return R"({"log": true, "testmode": true, "adtest": true})";
}

void DefaultProxy::Jump(const std::string& key, const std::string& url) {
    SimulatedProxy::Jump(key, url);
    // As the native layer does: the page or mail address opens in the desktop's own handler.
    if (const std::string address = linkAddress(key, url); !address.empty()) eng::Device::OpenURL(address);
    if (key == "EnterShare" && _shareAction) _shareAction(ShareType::RewardAnim, 2, 0, 1, true, true, 10);
}

// Keeps the action for later "EnterShare" jumps and sends it a first state event straight away; an
// empty action clears the listener.
void DefaultProxy::SetFissionListener(ShareAction action) {
    record("SetFissionListener");
    _shareAction = action;
    if (action) action(ShareType::StateChage, -1, -1, -1, true, false, 10);
}

// ---- EmptyProxy

EmptyProxy::EmptyProxy() {
    // The same five keys as in DefaultProxy, all 0. AbContentObject() is not used, so overrides
    // have no effect here.
    _testJson = eng::json::Json{
        {"fun_rate_switch", 0},
        {"lucky_gold_switch", 0},
        {"audit_mode_switch", 0},
        {"lucky_gift_switch", 0},
        {"game_gold_switch",
         0}}.dump();
}

std::string EmptyProxy::testConfig() const {
    return R"({"log": false, "testmode": false, "adtest": false})";
}

// Sends the same first event as DefaultProxy but does not keep the action, so a later "EnterShare"
// jump is only recorded.
void EmptyProxy::SetFissionListener(ShareAction action) {
    record("SetFissionListener");
    if (action) action(ShareType::StateChage, -1, -1, -1, true, false, 10);
}
