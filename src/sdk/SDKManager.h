#pragma once
// Start-up of the SDK services and the game's shortcuts into the bridge: A/B reads on the ads
// configuration's server, tracking, ads, links and sharing. Main thread only.

#include <map>
#include <string>

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "sdk/Sdk.h"
#include "sdk/ab/SdkAb.h"
#include "sdk/ads/AdsConfig.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/bridge/ShareTypes.h"
#include "sdk/track/Track.h"

class SDKManager {
public:
    // The crash reporter's application id (a build setting; may be empty).
    static const char* AppId();

    // Start-up, from PClient60 when the start scene wakes: crash reporter, bridge and proxy
    // choice, remote A/B listener, app-open ad preparation.
    static void OnGameInit();
    // The loading bar: moves `progress` from its current local x to 0 over 15 s (3.5 times
    // faster once the native layer is ready), shows the percentage on `progressText` and keeps
    // `barPeak` at the bar's tip (both optional). When it completes: `callback`, then the ads are
    // built, the app-open ad is shown and the native layer is told that loading has ended.
    static void OnGameEnter(eng::Node* progress, std::function<void()> callback,
                            eng::Text* progressText = nullptr, eng::Node* barPeak = nullptr);
    // The running loading-bar tween (inert before loading starts).
    static eng::Tween loadTween();

    static bool IsSdkReady() { return Sdk::IsSdkReady(); }
    static bool IsUpdateUser() { return Sdk::IsUpdateUser(); }

    static void Jump2Email(const std::string& email) { Sdk::Jump2Email(email); }
    static void Jump2PrivacyCenter(const std::string& url) { Sdk::Jump2PrivacyCenter(url); }
    static void Jump2TermsUse(const std::string& url) { Sdk::Jump2TermsUse(url); }
    static void Jump2GpMark() { Sdk::Jump2GpMark(); }
    static void Jump2FbPage() { Sdk::Jump2FbPage(); }

    static void OnUIShow(FullAdsType t, const AdEvent* e = nullptr) { AdsManager::OnUIShow(t, e); }
    static void OnUIShow(RewardAdsType t, const AdEvent* e = nullptr) { AdsManager::OnUIShow(t, e); }
    static void OnAdClick(FullAdsType t, Action reward, Action fail = {}, const AdEvent* e = nullptr) {
        AdsManager::OnAdClick(t, std::move(reward), std::move(fail), e);
    }
    static void OnAdClick(RewardAdsType t, Action reward, Action fail = {}, const AdEvent* e = nullptr) {
        AdsManager::OnAdClick(t, std::move(reward), std::move(fail), e);
    }

    static void CheckShare();
    static void EnterShare(int from);
    static void SetShareAppSwitch(bool open);
    static void AddShareListener(ShareAction action);
    static void RemoveShareListener(const ShareAction& action);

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
