#include "sdk/SdkLaunch.h"

#include <map>
#include <optional>

#include "engine/automation/Automation.h"
#include "engine/automation/Driver.h"
#include "engine/log/Log.h"
#include "sdk/bridge/NativeCallLog.h"
#include "sdk/bridge/ProxyChoice.h"
#include "sdk/bridge/SimulatedProxy.h"
#include "sdk/jni/EmbeddedJava.h"

namespace {

// The Android proxy over a Java VM inside the game, with the stand-in native layer. If the VM
// does not start, the proxy has no bridge and the start-up falls back to the do-nothing proxy.
void startAndroid() {
    BridgeSettings::SetProxyChoice(ProxyChoice::Android);
    try {
        BridgeSettings::SetJavaEnv(jni::StartEmbeddedJava());
    } catch (const std::exception& e) {
        eng::Log::errorf("SdkMgr: no Java VM for the Android proxy: {}", e.what());
        BridgeSettings::SetJavaEnv(nullptr);
    }
}

// The bridge object of the native layer when the game runs over the Java bridge, else null.
jni::JRef javaLayer() {
    if (BridgeSettings::GetProxyChoice() != ProxyChoice::Android) return nullptr;
    auto env = BridgeSettings::GetJavaEnv();
    if (!env) return nullptr;
    return jni::as<jni::JRef>(
        env->FindClass("org.onepath.sdk.SdkBridge")->GetStatic("sInstance", jni::JType::Object), "sInstance");
}

// The calls the stand-in native layer recorded, numbered from 1 like NativeCallLog's; nullopt
// when the game does not run over it.
std::optional<eng::automation::Json> javaRecord(std::uint64_t since) {
    try {
        auto layer = javaLayer();
        if (!layer) return std::nullopt;
        const int from = since > 0 ? static_cast<int>(since - 1) : 0;
        const auto text = jni::as<std::string>(layer->Call("record", jni::JType::String, {from}), "record");
        const int count = jni::as<int>(layer->Call("recorded", jni::JType::Int, {}), "recorded");
        auto calls = eng::automation::Json::parse(text);
        std::uint64_t n = static_cast<std::uint64_t>(from) + 1;
        for (auto& c : calls) c["n"] = n++;
        return eng::automation::Json{{"calls", std::move(calls)},
                                     {"next", static_cast<std::uint64_t>(count) + 1}};
    } catch (const std::exception&) {
        return std::nullopt;  // a real native layer keeps no record
    }
}

// The stand-in Java layer of `--proxy android` follows the driver's `ads` setting too.
void refuseInJava(bool refuse) {
    try {
        if (auto layer = javaLayer()) layer->Call("refuseRewardAds", jni::JType::Void, {refuse});
    } catch (const std::exception& e) {
        eng::Log::warningf("SdkMgr: the native layer takes no ads setting: {}", e.what());
    }
}

}  // namespace

void SdkLaunch::Apply(const std::string& proxy, const std::vector<std::pair<std::string, std::string>>& ab) {
    if (proxy == "empty")
        BridgeSettings::SetProxyChoice(ProxyChoice::Empty);
    else if (proxy == "default")
        BridgeSettings::SetProxyChoice(ProxyChoice::Platform);
    else if (proxy == "android")
        startAndroid();
    else
        eng::Log::warning("SdkMgr: unknown proxy \"" + proxy + "\", using the platform's");
    std::map<std::string, std::string> overrides;
    for (const auto& [k, v] : ab) overrides[k] = v;  // the last override of a key wins
    DefaultProxy::SetAbOverrides(overrides);
}

void SdkLaunch::RegisterNativeProvider() {
    eng::Automation::setNativeProvider([](std::uint64_t since) {
        if (auto record = javaRecord(since)) return *record;
        eng::automation::Json calls = eng::automation::Json::array();
        for (const auto& c : NativeCallLog::Since(since))
            calls.push_back({{"n", c.n}, {"method", c.method}, {"args", c.args}});
        return eng::automation::Json{{"calls", std::move(calls)}, {"next", NativeCallLog::Next()}};
    });
    // {"cmd":"ads","rewarded":"refuse"}: the simulating layer fails every rewarded ad until
    // {"cmd":"ads","rewarded":"pay"}.
    eng::Automation::addCommand("ads", [](const eng::automation::Json& req, eng::automation::Json& answer) {
        if (req.contains("rewarded")) {
            const std::string v = eng::automation::stringArg(req, "rewarded");
            if (v != "pay" && v != "refuse")
                throw eng::automation::CommandError("rewarded must be pay or refuse, not '" + v + "'");
            SimulatedProxy::RefuseRewardAds(v == "refuse");
            refuseInJava(v == "refuse");
        }
        answer["rewarded"] = SimulatedProxy::RefusesRewardAds() ? "refuse" : "pay";
    });
}
