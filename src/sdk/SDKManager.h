#pragma once
// Start-up of the SDK services and the game's shortcuts into the bridge: A/B reads on the ads
// configuration's server, tracking, ads, links and sharing. Main thread only.

#include <map>
#include <string>

#include "sdk/ab/SdkAb.h"
#include "sdk/ads/AdsConfig.h"
#include "sdk/track/Track.h"

class SDKManager {
public:
    // The integer (or other T) under `key` in the A/B content of the ads configuration's server,
    // or `defaultValue` when the content or the key is missing.
    template <class T>
    static T GetAB(const std::string& key, T defaultValue) {
        return SdkAb::GetFunAb<T>(AdsData::Instance().ads.serverIdKey, key, defaultValue);
    }
    static bool IsRateOpen() { return SdkAb::IsRateOpen(); }
    static void AddAbListener(AbAction action) {
        SdkAb::AddAbListener(AdsData::Instance().ads.serverIdKey, std::move(action));
    }
    static void RemoveAbListener(const AbAction& action) {
        SdkAb::RemoveAbListener(AdsData::Instance().ads.serverIdKey, action);
    }

    // Sends a tracking event of source 512 (513: the special class agreed with the analytics
    // plan) with the two standard values, each only when present, then the extra parameters.
    static void Track512Commit(const std::string& name, const std::optional<std::string>& value1 = {},
                               const std::optional<std::string>& value2 = {}, const TrackParams& param = {});
    static void Track513Commit(const std::string& name, const std::optional<std::string>& value1 = {},
                               const std::optional<std::string>& value2 = {}, const TrackParams& param = {});
};
