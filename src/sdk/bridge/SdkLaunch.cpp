#include "sdk/bridge/SdkLaunch.h"

#include <map>

#include "engine/automation/Automation.h"
#include "engine/automation/Driver.h"
#include "engine/log/Log.h"
#include "sdk/bridge/NativeCallLog.h"
#include "sdk/bridge/ProxyChoice.h"
#include "sdk/bridge/SimulatedProxy.h"

void SdkLaunch::Apply(const std::string& proxy, const std::vector<std::pair<std::string, std::string>>& ab) {
    if (proxy == "empty")
        BridgeSettings::SetProxyChoice(ProxyChoice::Empty);
    else if (proxy == "default")
        BridgeSettings::SetProxyChoice(ProxyChoice::Platform);
    else
        eng::Log::warning("SdkMgr: unknown proxy \"" + proxy + "\", using the platform's");
    std::map<std::string, std::string> overrides;
    for (const auto& [k, v] : ab) overrides[k] = v;  // the last override of a key wins
    DefaultProxy::SetAbOverrides(overrides);
}

void SdkLaunch::RegisterNativeProvider() {
    eng::Automation::setNativeProvider([](std::uint64_t since) {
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
        }
        answer["rewarded"] = SimulatedProxy::RefusesRewardAds() ? "refuse" : "pay";
    });
}
