#pragma once
// The proxy that talks to the native SDK layer over the Java bridge, with the callback proxies
// the native side calls on its own threads. Callback proxies only store their arguments and
// queue a step on Loom; everything else happens on the main thread.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/json/JsonMap.h"
#include "sdk/bridge/IBridge.h"
#include "sdk/bridge/JavaBridge.h"

// The class names the native layer publishes: the activity's "toString" is a JSON object.
// The implicit move constructor reaches nlohmann::json's noexcept constructors, which the library
// itself marks NOLINT for this check (they allocate only for values they never make).
// NOLINTNEXTLINE(bugprone-exception-escape)
class AndroidClass {
public:
    eng::json::Json jObject;  // parsed once, by Discover
    // Throws jni::JavaError when the activity is missing or its text is not a JSON object.
    void Discover(jni::JavaEnv& env);
    std::string Name(const char* key) const;  // "" when absent or not a text
};

// Ads callback interface (name under "iad"): one per position, reused for every call on it.
class AdAndroidCallbackImp : public jni::JInvocationHandler,
                             public std::enable_shared_from_this<AdAndroidCallbackImp> {
public:
    explicit AdAndroidCallbackImp(int position) : Position(position) {}
    ::Action FailAction;  // run when the ad fails
    ::Action Action;      // run on success: reward (rewarded) or close (interstitial)
    bool IsReward = false;
    const int Position;
    AdType _adType = AdType::AdShow;  // type of the step being delivered (main thread)

    jni::JValue Invoke(const std::string& method, const std::vector<jni::JValue>& args) override;

private:
    void deliver(AdType type);
};

// A/B callback interface (name under "iab").
class AbAndroidCallbackImp : public jni::JInvocationHandler {
public:
    explicit AbAndroidCallbackImp(std::string abName) : _abName(std::move(abName)) {}
    const std::string _abName;
    std::atomic<bool> _isCache{false};
    jni::JValue Invoke(const std::string& method, const std::vector<jni::JValue>& args) override;
};

// Network-time callback interface (name under "intp").
class NtpAndroidCallbackImp : public jni::JInvocationHandler {
public:
    explicit NtpAndroidCallbackImp(Action action) : _action(std::move(action)) {}
    const Action _action;
    jni::JValue Invoke(const std::string& method, const std::vector<jni::JValue>& args) override;
};

// Sharing callback interface (name under "ishare").
class ShareAndroidCallbackImpl : public jni::JInvocationHandler {
public:
    explicit ShareAndroidCallbackImpl(ShareAction action) : _shareAction(std::move(action)) {}
    jni::JValue Invoke(const std::string& method, const std::vector<jni::JValue>& args) override;

private:
    const ShareAction _shareAction;
    std::mutex _lock;  // the last received values, written on native threads
    int _rewardType = 0;
    double _rewardVal = 0;
    int _animType = 0;
    bool _fissionSwitchOpen = false;
    bool _crossSwitchOpen = false;
    double _withdrawBalance = 0;
};

class AndroidProxy : public IBridge {
public:
    explicit AndroidProxy(std::shared_ptr<jni::JavaEnv> env);
    std::string TypeName() const override { return "AndroidProxy"; }

    void On(const std::string& key) override;
    void LoadAd(int position) override;
    bool Load2ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) override;
    void LoadRewardAd(int position) override;
    void Load2ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                           Action sdkFailCallback) override;
    bool ShowOpenAd(int position, const AdEvent* adEvent, Action sdkCallback) override;
    bool ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) override;
    bool ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                      Action sdkFailCallback) override;
    void Load2ShowBanner(int position, const AdEvent* adEvent) override;
    void SetBannerVisible(bool isVisible) override;
    bool HadCache(int position) override;
    void AdPageShow(int position, const AdEvent* adEvent) override;
    void AdPageClick(int position, const AdEvent* adEvent) override;
    void AddAdListener(int position, AdAction action) override;
    void PostAbRequest(const std::string& serverIdName) override;
    void AddAbListener(const std::string& abName, AbAction action) override;
    void RemoveAbListener(const std::string& abName) override;
    void AddNtpListener(Action action) override;
    void Track(int src, const std::string& eventName, const std::string& expands) override;
    void Jump(const std::string& key, const std::string& url) override;
    bool Is(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key, const std::string& str) override;
    int GetInt(const std::string& key) override;
    std::int64_t GetLong(const std::string& key) override;
    void SetKeyVal(const std::string& key, const std::string& val) override;
    void SetObject(const std::string& key, const std::any& ob) override;
    void SetFissionListener(ShareAction action) override;

    const AndroidClass& androidClass() const { return _class; }

private:
    struct Bound {
        std::shared_ptr<jni::JInvocationHandler> imp;
        jni::JRef proxy;
    };
    AdAndroidCallbackImp& adCallback(int position);
    jni::JValue call(const std::string& method, jni::JType result, const std::vector<jni::JValue>& args);
    bool showAd(const char* method, int position, const AdEvent* adEvent, Action sdkCallback);

    std::shared_ptr<jni::JavaEnv> _env;
    AndroidClass _class;
    jni::JRef _androidJavaObject;
    std::map<int, Bound> _adCallbacks;
    std::map<std::string, Bound> _map;  // A/B proxy per name; a new one replaces the old
    std::vector<Bound> _ntpProxies;
    std::vector<Bound> _shareProxies;
};
