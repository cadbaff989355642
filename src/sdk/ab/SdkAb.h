#pragma once
// Remote A/B content: integer switches and tuning values per server id name, read with
// defaults, plus the feature flags derived from them. Reads always fetch the current content
// from the native layer; only the cash-economy flag is kept, refreshed whenever "eid" content
// arrives. Main thread only.

#include <string>

#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/SdkTypes.h"

class SdkAb {
public:
    template <class T>
    static T GetFunAb(const std::string& serverName, const std::string& key, T defaultValue) {
        return Mgr::Instance().GetAb<T>(serverName, key, defaultValue);
    }

    static void OnGameInit();
    static void UpdateAllowGameFun();
    // Whether the cash-reward economy may be shown.
    static bool AllowGameFun();
    static bool IsRateOpen();
    static bool IsAuditMode();

    static void AddAbListener(const std::string& serverName, AbAction action);
    static void RemoveAbListener(const std::string& serverName, const AbAction& action);

    static void ResetForTest();
};
