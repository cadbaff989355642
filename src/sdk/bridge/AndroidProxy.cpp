/*
 * Turns the game's calls into method calls on one Java object, and native callbacks into steps on
 * the main thread. On("GameInit") has to succeed first: it reads the class names and stores the
 * bridge object. Until then call() returns an empty value, which the readers turn into false, 0 or
 * no text. After start-up, call() catches exceptions and logs them, while start-up itself lets
 * them escape. Each callback handler is held beside its Java proxy; its Invoke checks the method
 * and arguments on the calling thread and queues the rest on Loom.
 */
#include "sdk/bridge/AndroidProxy.h"

#include <sstream>
#include <thread>

#include "engine/log/Log.h"
#include "sdk/bridge/Loom.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/SdkLog.h"

using jni::JType;
using jni::JValue;

namespace {

std::string threadName() {
    std::ostringstream s;
    s << std::this_thread::get_id();
    return s.str();
}

// What every Java proxy must answer besides its interface methods.
bool objectMethod(const std::string& method, JValue& out, const void* self) {
    // A Java dynamic proxy sends these three Object methods to its handler as well, and an empty
    // answer to hashCode or equals could not be unboxed. The mask keeps the low 31 bits so the
    // hash is not negative: an address ending in 0x80000010 gives 16.
    if (method == "toString")
        out = std::string("OnePathProxy@") + std::to_string(reinterpret_cast<std::uintptr_t>(self));
    else if (method == "hashCode")
        out = static_cast<int>(reinterpret_cast<std::uintptr_t>(self) & 0x7fffffff);
    else if (method == "equals")
        out = false;
    else
        return false;
    return true;
}

// A short argument list reads as an empty value, so callers fall back to their defaults instead of
// reading past the end.
JValue arg(const std::vector<JValue>& args, std::size_t i) {
    return i < args.size() ? args[i] : JValue{};
}

}  // namespace

// ---- AndroidClass

void AndroidClass::Discover(jni::JavaEnv& env) {
    auto player = env.FindClass(jni::kPlayerClass);
    if (!player) throw jni::JavaError("player class not found");
    auto activity =
        jni::as<jni::JRef>(player->GetStatic("currentActivity", JType::Object), "currentActivity");
    if (!activity) throw jni::JavaError("no current activity");
    const auto text = jni::as<std::string>(activity->Call("toString", JType::String, {}), "toString");
    // With exceptions turned off, bad text comes back as a discarded value, so malformed text and
    // valid text of another kind, such as [1], end in the same JavaError.
    auto j = eng::json::Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw jni::JavaError("class list is not a JSON object: " + text);
    // Stored only after both checks, so a failed call leaves the earlier class list untouched.
    jObject = std::move(j);
    SdkLog::Log("clazz:", jObject.dump());
}

std::string AndroidClass::Name(const char* key) const {
    // Before Discover has run, jObject is null and every name is empty, which On and
    // SetFissionListener treat as absent.
    if (!jObject.is_object()) return {};
    auto it = jObject.find(key);
    return it != jObject.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// ---- callback proxies

JValue AdAndroidCallbackImp::Invoke(const std::string& method, const std::vector<JValue>& args) {
    JValue out;
    if (objectMethod(method, out, this)) return out;
    AdType type;
    const char* tag;
    if (method == "OnAdShow")
        type = AdType::AdShow, tag = "--OnAdShow,";
    else if (method == "OnRewarded")
        type = AdType::AdReward, tag = "--OnRewarded,";
    else if (method == "OnAdClosed")
        type = AdType::AdClose, tag = "--OnAdClosed,";
    else if (method == "OnAdFail")
        type = AdType::AdFail, tag = "--OnAdFail,";
    else if (method == "OnAdClick")
        type = AdType::AdClick, tag = "--OnAdClick,";
    else
        return {};
    const JValue first = arg(args, 0);
    const int* position = std::get_if<int>(&first);
    // A report without an int in first place, or for another position, is dropped: the handler for
    // 5 ignores OnAdClosed(7).
    if (!position || *position != Position) return {};
    if (type == AdType::AdReward)
        SdkLog::Log(tag, *position);
    else
        SdkLog::Log(tag, *position, "--thread:", threadName());
    // The queued step holds only a weak reference, so it does nothing if the handler is gone by
    // the time the main thread gets to it. This needs the handler to be owned by a shared_ptr, as
    // adCallback arranges.
    std::weak_ptr<AdAndroidCallbackImp> self = weak_from_this();
    Loom::QueueOnMainThread([self, type] {
        if (auto me = self.lock()) me->deliver(type);
    });
    return {};
}

// Runs on the main thread. The chosen action is copied out, the fields are emptied, and only then
// does it run, so an action that starts another show on this position can set new actions without
// having them wiped here.
void AdAndroidCallbackImp::deliver(AdType type) {
    _adType = type;
    ::Action run;
    // IsReward decides which report counts as success. In a rewarded show, OnRewarded followed by
    // OnAdClosed runs the action at the first and nothing at the second; in an interstitial the
    // close runs it.
    switch (type) {
        case AdType::AdReward:
            if (IsReward) run = Action;
            break;
        case AdType::AdClose:
            if (!IsReward) run = Action;
            break;
        case AdType::AdFail:
            run = FailAction;
            break;
        case AdType::AdShow:
        case AdType::AdClick:
            break;
    }
    if (type == AdType::AdReward || type == AdType::AdClose || type == AdType::AdFail) {
        // Each action runs at most once per show, however often the native side reports.
        Action = {};
        FailAction = {};
    }
    if (run) run();
    // Listeners hear of every type, including show and click, and they hear after the action has
    // run.
    Mgr::Instance().PostAdListener(Position, type);
}

JValue AbAndroidCallbackImp::Invoke(const std::string& method, const std::vector<JValue>& args) {
    JValue out;
    if (objectMethod(method, out, this)) return out;
    if (method != "OnAbSuccess") return {};
    const JValue first = arg(args, 0);
    const auto* name = std::get_if<std::string>(&first);
    const JValue cacheArg = arg(args, 1);
    // A missing or non-boolean second argument counts as not cached.
    const bool isCache = std::holds_alternative<bool>(cacheArg) && std::get<bool>(cacheArg);
    _isCache = isCache;
    // Only the test this handler was made for is passed on. The name is copied into the step,
    // which therefore does not depend on the handler's lifetime.
    if (name && *name == _abName) {
        Loom::QueueOnMainThread(
            [abName = _abName, isCache] { Mgr::Instance().PostAbListener(abName, isCache); });
    }
    return {};
}

JValue NtpAndroidCallbackImp::Invoke(const std::string& method, const std::vector<JValue>&) {
    JValue out;
    if (objectMethod(method, out, this)) return out;
    // The action is copied into the step, so it can run after the handler is gone; an empty action
    // queues nothing.
    if (method == "OnNtpGet" && _action) Loom::QueueOnMainThread([a = _action] { a(); });
    return {};
}

JValue ShareAndroidCallbackImpl::Invoke(const std::string& method, const std::vector<JValue>& args) {
    JValue out;
    if (objectMethod(method, out, this)) return out;
    // Accepts a number boxed either way: an int 5 reads as 5.0, and a missing or other value as 0.
    auto num = [&](std::size_t i) {
        const JValue v = arg(args, i);
        if (auto d = std::get_if<double>(&v)) return *d;
        if (auto n = std::get_if<int>(&v)) return static_cast<double>(*n);
        return 0.0;
    };
    auto integer = [&](std::size_t i) {
        const JValue v = arg(args, i);
        return std::holds_alternative<int>(v) ? std::get<int>(v) : 0;
    };
    auto flag = [&](std::size_t i) {
        const JValue v = arg(args, i);
        return std::holds_alternative<bool>(v) && std::get<bool>(v);
    };
    ShareType type;
    // The lock covers both the writes and the copying into the queued step, so two native threads
    // cannot mix their values in one delivery.
    std::lock_guard l(_lock);
    if (method == "ShowFissionRewardAnimation") {
        type = ShareType::RewardAnim;
        _rewardType = integer(0);
        _rewardVal = num(1);
    } else if (method == "ShowIconAnimation") {
        type = ShareType::IconAnim;
        _animType = integer(0);
    } else if (method == "OnFissionSwitchStateChange") {
        type = ShareType::StateChage;
        _fissionSwitchOpen = flag(0);
        _crossSwitchOpen = flag(1);
        _withdrawBalance = num(2);
    } else {
        return {};
    }
    // Each step carries all six values, not just those of its own kind: after
    // ShowIconAnimation(3), a later switch change still delivers 3 as the animation type, along
    // with the last reward.
    Loom::QueueOnMainThread([a = _shareAction, type, rt = _rewardType, rv = _rewardVal, at = _animType,
                             fo = _fissionSwitchOpen, co = _crossSwitchOpen, wb = _withdrawBalance] {
        if (a) a(type, rt, rv, at, fo, co, wb);
    });
    return {};
}

// ---- AndroidProxy

AndroidProxy::AndroidProxy(std::shared_ptr<jni::JavaEnv> env) : _env(std::move(env)) {}

JValue AndroidProxy::call(const std::string& method, JType result, const std::vector<JValue>& args) {
    // Until start-up has stored the bridge object, calls return an empty value without logging.
    if (!_androidJavaObject) return {};
    try {
        return _androidJavaObject->Call(method, result, args);
    } catch (const std::exception& e) {
        // A failing native call must not take the game down; the caller gets the default.
        eng::Log::errorf("SdkMgr: native {} failed: {}", method, e.what());
        return {};
    }
}

void AndroidProxy::On(const std::string& key) {
    if (key == "GameInit") {
        // Unlike call(), this branch throws, so whoever starts the bridge learns that the native
        // layer cannot be used.
        if (!_env) throw jni::JavaError("no Java bridge");
        _class.Discover(*_env);
        const std::string bridgeName = _class.Name("bridge");
        if (bridgeName.empty()) throw jni::JavaError("the class list names no bridge");
        auto cls = _env->FindClass(bridgeName);
        if (!cls) throw jni::JavaError("bridge class not found: " + bridgeName);
        auto obj = jni::as<jni::JRef>(cls->GetStatic("sInstance", JType::Object), "sInstance");
        if (!obj) throw jni::JavaError("bridge has no sInstance");
        obj->Call("On", JType::Void, {std::string("GameInit")});  // failures end start-up on EmptyProxy
        // Stored only after the Java side has accepted "GameInit", so a first start-up that throws
        // leaves call() doing nothing.
        _androidJavaObject = std::move(obj);
    } else if (key == "GameEnter") {
        // This goes through call(), so a failure here is logged and the game carries on.
        call("On", JType::Void, {std::string("GameEnter")});
    }
}

AdAndroidCallbackImp& AndroidProxy::adCallback(int position) {
    auto it = _adCallbacks.find(position);
    if (it == _adCallbacks.end()) {
        auto imp = std::make_shared<AdAndroidCallbackImp>(position);
        jni::JRef proxy;
        try {
            proxy = _env->NewProxy(_class.Name("iad"), imp);
        } catch (const std::exception& e) {
            eng::Log::errorf("SdkMgr: cannot create the ads callback: {}", e.what());
        }
        // The record is kept even when the proxy could not be created. Later calls for this
        // position then pass an empty reference, and creation is not tried again.
        it = _adCallbacks.emplace(position, Bound{imp, proxy}).first;
    }
    // The cast holds because this method is the only one that adds records to the map, and it
    // stores an ads handler in each.
    return static_cast<AdAndroidCallbackImp&>(*it->second.imp);
}

void AndroidProxy::LoadAd(int position) {
    call("LoadAd", JType::Void, {position});
}

bool AndroidProxy::showAd(const char* method, int position, const AdEvent* adEvent, Action sdkCallback) {
    // Getting the handler first also guarantees the map entry, so the subscript below finds the
    // proxy rather than adding an empty record.
    auto& cb = adCallback(position);
    // Without a cached ad the close action is dropped, so a later close report for this position
    // runs nothing, and the returned bool is the caller's only answer. Setting all three fields
    // also removes what an earlier show left behind.
    cb.Action = HadCache(position) ? std::move(sdkCallback) : Action{};
    cb.FailAction = {};
    cb.IsReward = false;
    const JValue r =
        call(method, JType::Bool, {position, adEventText(adEvent), _adCallbacks[position].proxy});
    // A failed call gives an empty value and reads as false, so the caller cannot tell it from a
    // refused show.
    return std::holds_alternative<bool>(r) && std::get<bool>(r);
}

// This and the next two shows differ only in the Java method name; their callbacks are handled
// alike.
bool AndroidProxy::Load2ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    return showAd("Load2ShowAd", position, adEvent, std::move(sdkCallback));
}
bool AndroidProxy::ShowOpenAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    return showAd("ShowOpenAd", position, adEvent, std::move(sdkCallback));
}
bool AndroidProxy::ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) {
    return showAd("ShowAd", position, adEvent, std::move(sdkCallback));
}

void AndroidProxy::LoadRewardAd(int position) {
    call("LoadRewardAd", JType::Void, {position});
}

void AndroidProxy::Load2ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                                     Action sdkFailCallback) {
    // Unlike showAd, both actions are kept whether or not an ad is cached, and IsReward moves the
    // success action from the close report to the reward report.
    auto& cb = adCallback(position);
    cb.Action = std::move(sdkCallback);
    cb.FailAction = std::move(sdkFailCallback);
    cb.IsReward = true;
    call("Load2ShowRewardAd", JType::Void, {position, adEventText(adEvent), _adCallbacks[position].proxy});
}

bool AndroidProxy::ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                                Action sdkFailCallback) {
    auto& cb = adCallback(position);
    cb.Action = std::move(sdkCallback);
    cb.FailAction = std::move(sdkFailCallback);
    cb.IsReward = true;
    const JValue r =
        call("ShowRewardAd", JType::Bool, {position, adEventText(adEvent), _adCallbacks[position].proxy});
    // On false the two actions stay stored until a report arrives or the next show on this
    // position replaces them.
    return std::holds_alternative<bool>(r) && std::get<bool>(r);
}

void AndroidProxy::Load2ShowBanner(int position, const AdEvent* adEvent) {
    call("Load2ShowBanner", JType::Void, {position, adEventText(adEvent)});
}
void AndroidProxy::SetBannerVisible(bool isVisible) {
    call("SetBannerVisible", JType::Void, {isVisible});
}

// A failed query counts as no cache, which in turn makes showAd drop its close action.
bool AndroidProxy::HadCache(int position) {
    const JValue r = call("HadCache", JType::Bool, {position});
    return std::holds_alternative<bool>(r) && std::get<bool>(r);
}

void AndroidProxy::AdPageShow(int position, const AdEvent* adEvent) {
    call("AdPageShow", JType::Void, {position, adEventText(adEvent)});
}
void AndroidProxy::AdPageClick(int position, const AdEvent* adEvent) {
    call("AdPageClick", JType::Void, {position, adEventText(adEvent)});
}

// The given action is not used here: reports reach listeners through deliver, which posts them to
// Mgr. The position's show callback and its listener share one handler and one proxy.
void AndroidProxy::AddAdListener(int position, AdAction) {
    adCallback(position);
    call("AddAdListener", JType::Void, {position, _adCallbacks[position].proxy});
}

void AndroidProxy::PostAbRequest(const std::string& serverIdName) {
    call("PostAbRequest", JType::Void, {serverIdName});
}

// The given action is not used here either; a result for this name comes back through
// Mgr::PostAbListener.
void AndroidProxy::AddAbListener(const std::string& abName, AbAction) {
    auto imp = std::make_shared<AbAndroidCallbackImp>(abName);
    jni::JRef proxy;
    try {
        proxy = _env->NewProxy(_class.Name("iab"), imp);
    } catch (const std::exception& e) {
        eng::Log::errorf("SdkMgr: cannot create the A/B callback: {}", e.what());
        return;
    }
    // A failed proxy has already returned above, so an earlier registration under the same name
    // survives it. Storing the pair before the native call keeps the handler owned while the call
    // is made.
    _map[abName] = Bound{imp, proxy};
    call("AddAbListener", JType::Void, {abName, proxy});
}

void AndroidProxy::RemoveAbListener(const std::string& abName) {
    auto it = _map.find(abName);
    // The native side gets the same proxy object it was given on registration; a name that was
    // never added makes no call.
    if (it != _map.end()) call("RemoveAbListener", JType::Void, {abName, it->second.proxy});
}

void AndroidProxy::AddNtpListener(Action action) {
    auto imp = std::make_shared<NtpAndroidCallbackImp>(std::move(action));
    jni::JRef proxy;
    try {
        proxy = _env->NewProxy(_class.Name("intp"), imp);
    } catch (const std::exception& e) {
        eng::Log::errorf("SdkMgr: cannot create the time callback: {}", e.what());
        return;
    }
    // Each listener gets its own handler, kept as long as this object lives, so adding another
    // does not replace the earlier ones.
    _ntpProxies.push_back(Bound{imp, proxy});
    call("AddNtpListener", JType::Void, {proxy});
}

void AndroidProxy::Track(int src, const std::string& eventName, const std::string& expands) {
    call("Track", JType::Void, {src, eventName, expands});
}

void AndroidProxy::Jump(const std::string& key, const std::string& url) {
    call("Jump", JType::Void, {key, url});
}

bool AndroidProxy::Is(const std::string& key) {
    const JValue r = call("Is", JType::Bool, {key});
    return std::holds_alternative<bool>(r) && std::get<bool>(r);
}

std::optional<std::string> AndroidProxy::GetString(const std::string& key, const std::string& str) {
    const JValue r = call("getString", JType::String, {key, str});
    // An answer that is not text becomes nullopt, so callers can tell a failed call from an empty
    // string.
    if (auto s = std::get_if<std::string>(&r)) return *s;
    return std::nullopt;
}

int AndroidProxy::GetInt(const std::string& key) {
    const JValue r = call("getInt", JType::Int, {key});
    return std::holds_alternative<int>(r) ? std::get<int>(r) : 0;
}

std::int64_t AndroidProxy::GetLong(const std::string& key) {
    const JValue r = call("getLong", JType::Long, {key});
    if (auto v = std::get_if<std::int64_t>(&r)) return *v;
    // A result that arrives as an int is widened instead of being lost as 0.
    if (auto v = std::get_if<int>(&r)) return *v;
    return 0;
}

void AndroidProxy::SetKeyVal(const std::string& key, const std::string& val) {
    call("SetKeyVal", JType::Void, {key, val});
}

void AndroidProxy::SetObject(const std::string& key, const std::any& ob) {
    // Only a Java reference is passed on. Any other content, or an empty any, sends the key with
    // an empty reference.
    const auto* ref = std::any_cast<jni::JRef>(&ob);
    call("SetObject", JType::Void, {key, ref ? *ref : jni::JRef{}});
}

void AndroidProxy::SetFissionListener(ShareAction action) {
    const std::string name = _class.Name("ishare");
    // The name is empty when the class list has no "ishare" entry, and also before start-up;
    // either way no listener is registered.
    if (name.empty()) return;
    try {
        auto imp = std::make_shared<ShareAndroidCallbackImpl>(std::move(action));
        auto proxy = _env->NewProxy(name, imp);
        _shareProxies.push_back(Bound{imp, proxy});
        // SetObject goes through call(), which handles its own exceptions, so the catch below
        // mainly covers a proxy that could not be created.
        SetObject("SetFissionListener", std::any(proxy));
    } catch (const std::exception&) {
        // sharing is optional: a native layer without it simply never calls back
    }
}
