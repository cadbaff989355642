#include "sdk/bridge/Mgr.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"
#include "sdk/bridge/AndroidProxy.h"
#include "sdk/bridge/ProxyChoice.h"
#include "sdk/bridge/SimulatedProxy.h"
#include "sdk/bridge/TestMgr.h"

namespace {

// Runs one listener and logs whatever it throws, so the loop that called it goes on to the next
// listener.
template <class F>
void runListener(const F& f) {
    try {
        f();
    } catch (const std::exception& e) {
        eng::Log::errorf("SdkMgr: listener failed: {}", e.what());
    } catch (...) {
        eng::Log::error("SdkMgr: listener failed");
    }
}

// Picks the proxy from the configured choice; an explicit choice wins over the platform the code
// is built for. Throwing is how this function asks for the fallback: OnGameInit catches it and
// installs the EmptyProxy.
std::unique_ptr<IBridge> chooseProxy() {
    switch (BridgeSettings::GetProxyChoice()) {
        case ProxyChoice::Default:
            return std::make_unique<DefaultProxy>();
        case ProxyChoice::Empty:
            throw std::runtime_error("native layer switched off");
        case ProxyChoice::Android:
            return std::make_unique<AndroidProxy>(BridgeSettings::GetJavaEnv());
        case ProxyChoice::Platform:
            // Leaves the switch for the compile-time choice below.
            break;
    }
#if defined(__ANDROID__)
    return std::make_unique<AndroidProxy>(BridgeSettings::GetJavaEnv());
#elif defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
    // Reached with the Platform choice, so OnGameInit logs it as an error before it falls back.
    throw std::runtime_error("no native layer on iOS");
#else
    return std::make_unique<DefaultProxy>();
#endif
}

}  // namespace

// Never destroyed: ad positions and other statics unregister from it during exit, in whatever
// order the runtime tears statics down.
Mgr& Mgr::Instance() {
    static Mgr* m = new Mgr;
    return *m;
}

void Mgr::OnGameInit() {
    if (_bridge) return;  // the proxy is chosen once per run
    try {
        auto proxy = chooseProxy();
        proxy->On("GameInit");
        _bridge = std::move(proxy);
    } catch (const std::exception& e) {
        // Switched off on purpose is no error; a native layer that was meant to run is one.
        if (BridgeSettings::GetProxyChoice() != ProxyChoice::Empty)
            eng::Log::errorf("SdkMgr: the native layer did not start: {}", e.what());
        _bridge = std::make_unique<EmptyProxy>();
        _bridge->On("GameInit");
        eng::Log::debug(std::string("SdkMgr->Init Failed Use EmptyProxy:") + e.what());
    }
    eng::Log::warning("SdkMgr:bridge:" + _bridge->TypeName());
    TestMgr::Instance().OnGameInit();
}

void Mgr::OnGameEnter() {
    SdkLog::Log("--OnGameEnter");
    if (_bridge) _bridge->On("GameEnter");
}

// True only after the fallback was installed. Before OnGameInit the pointer is null, the cast
// gives null and the answer is false.
bool Mgr::IsEmptyPackage() const {
    return dynamic_cast<const EmptyProxy*>(_bridge.get()) != nullptr;
}

void Mgr::On(const std::string& key) {
    SdkLog::Log("--On-", key);
    if (_bridge) _bridge->On(key);
}

void Mgr::LoadAd(int position) {
    SdkLog::Log("--loadFullAd");
    if (_bridge) _bridge->LoadAd(position);
}

bool Mgr::Load2ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    if (!_bridge) return false;
    // The cache query is a call into the proxy made just for the log line, so it is skipped when
    // logging is off. The other show methods do the same.
    if (SdkLog::Enabled()) SdkLog::Log("--load2ShowFullAd--hadCache:", _bridge->HadCache(position));
    return _bridge->Load2ShowAd(position, adEvent, std::move(sdkCallback));
}

void Mgr::LoadRewardAd(int position) {
    SdkLog::Log("--LoadRewardAd");
    if (_bridge) _bridge->LoadRewardAd(position);
}

void Mgr::Load2ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                            Action sdkFailCallback) {
    // With no proxy neither callback is run, so a caller must not wait for one of them before
    // OnGameInit.
    if (!_bridge) return;
    if (SdkLog::Enabled()) {
        if (adEvent)
            SdkLog::Log("--Load2ShowRewsardAd--staticsBean==", adEvent->ToString());
        else
            SdkLog::Log("--Load2ShowRewsardAd--staticsBean==null");
        SdkLog::Log("--Load2ShowRewsardAd--hadCache:", _bridge->HadCache(position));
    }
    _bridge->Load2ShowRewardAd(position, adEvent, std::move(sdkCallback), std::move(sdkFailCallback));
}

bool Mgr::ShowOpenAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    if (!_bridge) return false;
    if (SdkLog::Enabled()) SdkLog::Log("--ShowOpenAd--hadCache:", _bridge->HadCache(position));
    return _bridge->ShowOpenAd(position, adEvent, std::move(sdkCallback));
}

bool Mgr::ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    if (!_bridge) return false;
    if (SdkLog::Enabled()) SdkLog::Log("--ShowFullAd--hadCache:", _bridge->HadCache(position));
    return _bridge->ShowAd(position, adEvent, std::move(sdkCallback));
}

bool Mgr::ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback, Action sdkFailCallback) {
    if (!_bridge) return false;
    if (SdkLog::Enabled()) SdkLog::Log("--ShowRewardAd--hadCache:", _bridge->HadCache(position));
    return _bridge->ShowRewardAd(position, adEvent, std::move(sdkCallback), std::move(sdkFailCallback));
}

void Mgr::Load2ShowBanner(int position, const AdEvent* adEvent) {
    if (!_bridge) return;
    if (SdkLog::Enabled()) SdkLog::Log("--Load2ShowBanner--hadCache:", _bridge->HadCache(position));
    _bridge->Load2ShowBanner(position, adEvent);
}

void Mgr::SetBannerVisible(bool isVisible) {
    SdkLog::Log("--setBannerVisible,", isVisible);
    if (_bridge) _bridge->SetBannerVisible(isVisible);
}

bool Mgr::HadCache(int position) {
    SdkLog::Log("--HadCache,", position);
    // The null test comes first and short-circuits, so an unset proxy reads as nothing cached.
    return _bridge && _bridge->HadCache(position);
}

void Mgr::AdPageShow(int position, const AdEvent* adEvent) {
    SdkLog::Log("--AdPageShow,", position);
    if (_bridge) _bridge->AdPageShow(position, adEvent);
}

void Mgr::AdPageClick(int position, const AdEvent* adEvent) {
    SdkLog::Log("--AdPageClick,", position);
    if (_bridge) _bridge->AdPageClick(position, adEvent);
}

void Mgr::PostAbRequest(const std::string& serverIdName) {
    SdkLog::Log("--PostAbRequest-", serverIdName);
    if (_bridge) _bridge->PostAbRequest(serverIdName);
}

void Mgr::Track(short src, const std::string& eventName, const std::string& expands) {
    SdkLog::Log("--Track-eventName:", eventName, "--espands:", expands);
    if (_bridge) _bridge->Track(src, eventName, expands);
}

void Mgr::Jump(const std::string& key, const std::string& url) {
    SdkLog::Log("--Jump-", key, "--url:", url);
    if (_bridge) _bridge->Jump(key, url);
}

bool Mgr::Is(const std::string& key) {
    const bool result = _bridge && _bridge->Is(key);
    SdkLog::Log("--Is-key:", key, "-", result);
    return result;
}

std::string Mgr::GetString(const std::string& key, const std::string& str) {
    // A missing proxy and a native answer with no text both become an empty string; callers such
    // as GetAb treat that as no content.
    std::string result = _bridge ? _bridge->GetString(key, str).value_or("") : std::string();
    SdkLog::Log("--getString-", key, ",", str, ":", result);
    return result;
}

int Mgr::GetInt(const std::string& key) {
    const int result = _bridge ? _bridge->GetInt(key) : 0;
    SdkLog::Log("--getInt-", key, ":", result);
    return result;
}

std::int64_t Mgr::GetLong(const std::string& key) {
    const std::int64_t result = _bridge ? _bridge->GetLong(key) : 0;
    SdkLog::Log("--getLong-", key, ":", result);
    return result;
}

void Mgr::SetKeyVal(const std::string& key, const std::string& val) {
    SdkLog::Log("--SetKeyVal-", key, ":", val);
    if (_bridge) _bridge->SetKeyVal(key, val);
}

void Mgr::SetObject(const std::string& key, const std::any& ob) {
    SdkLog::Log("--SetObject-", key);
    if (_bridge) _bridge->SetObject(key, ob);
}

void Mgr::SetFissionListener(ShareAction action) {
    if (_bridge) _bridge->SetFissionListener(std::move(action));
}

// The first listener of a position creates its list and is also passed to the proxy. Later ones
// join the list only and are reached through PostAdListener. With A, B, A added in turn, the proxy
// is given A once and the list ends as A, B.
void Mgr::AddAdListener(int position, AdAction action) {
    auto it = _adCallbacks.find(position);
    if (it == _adCallbacks.end()) {
        _adCallbacks[position].push_back(action);
        if (_bridge) _bridge->AddAdListener(position, action);
        return;
    }
    auto& list = it->second;
    if (std::find(list.begin(), list.end(), action) == list.end()) list.push_back(std::move(action));
}

void Mgr::RemoveAdListener(int position, const AdAction& action) {
    auto it = _adCallbacks.find(position);
    if (it == _adCallbacks.end()) return;
    auto& list = it->second;
    // The list stays in the map even when it becomes empty, so a listener added later is not
    // handed to the proxy a second time.
    if (auto f = std::find(list.begin(), list.end(), action); f != list.end()) list.erase(f);
}

// Calls the listeners of one position in the order they were added; a position nobody registered
// is ignored. One that is removed during the loop is still called this time, because the copy
// holds it.
void Mgr::PostAdListener(int position, AdType adType) {
    auto it = _adCallbacks.find(position);
    if (it == _adCallbacks.end()) return;
    const auto copy = it->second;  // listeners may remove themselves while called
    for (const auto& l : copy) runListener([&] { l(adType); });
}

// Follows the same scheme as AddAdListener, keyed by name: only the listener that creates the list
// goes to the proxy.
void Mgr::AddAbListener(const std::string& abName, AbAction action) {
    SdkLog::Log("--AddAbListener:", abName);
    auto it = _abCallbacks.find(abName);
    if (it == _abCallbacks.end()) {
        _abCallbacks[abName].push_back(action);
        if (_bridge) _bridge->AddAbListener(abName, action);
        return;
    }
    auto& list = it->second;
    if (std::find(list.begin(), list.end(), action) == list.end()) list.push_back(std::move(action));
}

// Changes the local list only; the proxy's own RemoveAbListener is not called, so its registration
// for the name stays.
void Mgr::RemoveAbListener(const std::string& abName, const AbAction& action) {
    SdkLog::Log("--RemoveAbListener:", abName);
    auto it = _abCallbacks.find(abName);
    if (it == _abCallbacks.end()) return;
    auto& list = it->second;
    if (auto f = std::find(list.begin(), list.end(), action); f != list.end()) list.erase(f);
}

void Mgr::PostAbListener(const std::string& abName, bool isCache) {
    auto it = _abCallbacks.find(abName);
    if (it == _abCallbacks.end()) return;
    const auto copy = it->second;
    for (const auto& l : copy) runListener([&] { l(isCache); });
}

void Mgr::PostAllAbListener(bool isCache) {
    // Copies the whole map, since a listener may add or remove names while it runs. A listener
    // registered under two names is called twice.
    const auto copy = _abCallbacks;
    for (const auto& [name, list] : copy)
        for (const auto& l : list) runListener([&] { l(isCache); });
}

// If the time is already known, the action runs at once, before this method returns, and is not
// stored. Otherwise it is stored and called by OnNtpCallback.
void Mgr::AddNtpListener(Action action) {
    SdkLog::Log("--AddNtpListener:");
    if (HadInitNtpTime()) {
        runListener([&] { action(); });
        return;
    }
    // An engaged optional means the registration below has been made, even if the list has since
    // been emptied.
    if (!_ntpCallbacks) {
        _ntpCallbacks.emplace();
        _ntpCallbacks->push_back(std::move(action));
        // The proxy gets this one method instead of the listeners themselves. Binding the raw
        // pointer holds because the instance is never destroyed.
        if (_bridge) _bridge->AddNtpListener(Action::bind<&Mgr::OnNtpCallback>(this));
        return;
    }
    if (std::find(_ntpCallbacks->begin(), _ntpCallbacks->end(), action) == _ntpCallbacks->end())
        _ntpCallbacks->push_back(std::move(action));
}

void Mgr::RemoveNtpListener(const Action& action) {
    SdkLog::Log("--RemoveNtpListener:");
    if (!_ntpCallbacks) return;
    if (auto f = std::find(_ntpCallbacks->begin(), _ntpCallbacks->end(), action); f != _ntpCallbacks->end())
        _ntpCallbacks->erase(f);
}

bool Mgr::HadInitNtpTime() {
    return _bridge && _bridge->Is("InitNtpTime");
}

// Listeners stay registered afterwards, so a second callback from the proxy would call them again.
void Mgr::OnNtpCallback() {
    if (!_ntpCallbacks) return;
    const auto copy = *_ntpCallbacks;
    for (const auto& l : copy) runListener([&] { l(); });
}

void Mgr::SetAppCurrency(const std::string& currencyUnit, float currencyRate, int decimalPoint) {
    // Without a unit nothing is sent, so the value set earlier stays in force.
    if (currencyUnit.empty()) return;
    eng::json::Json j = {{"currenyUnit", currencyUnit},
                         {"currencyRate", eng::json::floatForJson(currencyRate)},
                         {"decimalPoint", decimalPoint}};
    SetKeyVal("AppCurrency", j.dump());
}

bool Mgr::OverJava() const {
    return dynamic_cast<const AndroidProxy*>(_bridge.get()) != nullptr;
}

void Mgr::ResetForTest() {
    _bridge.reset();
    _abCallbacks.clear();
    _adCallbacks.clear();
    _ntpCallbacks.reset();
}
