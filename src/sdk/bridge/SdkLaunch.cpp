#include "sdk/bridge/SdkLaunch.h"

#include <map>

#include "engine/automation/Automation.h"
#include "engine/automation/LaunchOptions.h"
#include "engine/log/Log.h"
#include "sdk/bridge/NativeCallLog.h"
#include "sdk/bridge/ProxyChoice.h"
#include "sdk/bridge/SimulatedProxy.h"

void SdkLaunch::Apply(const eng::LaunchOptions& options) {
    if (options.proxy == "empty") BridgeSettings::SetProxyChoice(ProxyChoice::Empty);
    else if (options.proxy == "default") BridgeSettings::SetProxyChoice(ProxyChoice::Platform);
    else eng::Log::warning("SdkMgr: unknown proxy \"" + options.proxy + "\", using the platform's");
    std::map<std::string, std::string> ab;
    for (const auto& [k, v] : options.ab) ab[k] = v;  // the last override of a key wins
    DefaultProxy::SetAbOverrides(ab);
}

void SdkLaunch::RegisterNativeProvider() {
    eng::Automation::setNativeProvider([](std::uint64_t since) {
        eng::automation::Json calls = eng::automation::Json::array();
        for (const auto& c : NativeCallLog::Since(since))
            calls.push_back({{"n", c.n}, {"method", c.method}, {"args", c.args}});
        return eng::automation::Json{{"calls", std::move(calls)}, {"next", NativeCallLog::Next()}};
    });
}
