#pragma once
// The game's only entry to advertising. Screens ask by purpose; the configuration maps each
// purpose to a native position and lists the interstitials' filters. Main thread only.
//
// Callbacks: an interstitial request runs `rewardAction` at once, inside the call, whether or
// not an ad showed (`failAction` never runs). A rewarded request runs `rewardAction` when the
// native layer reports the reward and `failAction` when it reports a failure; with "ADSwitch"
// other than 1 the reward runs at once. Without a readable configuration the game runs without
// ads and every request runs `rewardAction` at once, so no flow waits for an ad.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/AdPosition.h"
#include "sdk/ads/AdsConfig.h"

enum class FullAdsType : int { abandonDouble = 0, abandonExtraBox = 1 };
enum class RewardAdsType : int {
    doubleDollar = 0,
    getExtraBox = 1,
    employProp = 2,
    getExtraSkin = 3,
    giftAD = 4,
    verifyAD = 5
};

const char* adsTypeName(FullAdsType t);
const char* adsTypeName(RewardAdsType t);

class AdsManager {
public:
    static std::string ServerIdName;
    static std::unique_ptr<BannerAd> bannerAd;
    static std::unique_ptr<OpenAd> openAd;
    static std::vector<std::unique_ptr<FullAd>> FullAds;
    static std::vector<std::unique_ptr<RewardAd>> RewardAds;

    static void InitOpenAds();
    static void Init();
    static void ShowOpenAd(const AdEvent* adEvent = nullptr);
    static void ShowBanner(bool isShow, const AdEvent* adEvent = nullptr);
    static void OnUIShow(FullAdsType adsType, const AdEvent* adEvent = nullptr);
    static void OnUIShow(RewardAdsType adsType, const AdEvent* adEvent = nullptr);
    static void OnAdClick(FullAdsType adsType, Action rewardAction, Action failAction = {},
                          const AdEvent* adEvent = nullptr);
    static void OnAdClick(RewardAdsType adsType, Action rewardAction, Action failAction = {},
                          const AdEvent* adEvent = nullptr);

    // Called after every ad request so that withdrawal orders re-check their ad targets (the
    // orders module sets it; until then nothing is called).
    static void SetAdTimesHook(std::function<void()> hook);
    // Called when a rewarded ad fails (none available, refused, closed early), before the
    // caller's fail action, so that the player learns why nothing happened (the panel framework
    // sets it). Interstitials never call it.
    static void SetRewardFailedHook(std::function<void()> hook);

    // Stand-ins for the native layer's answer, for tests of the screens that ask for ads: while
    // one is set, every request of that kind goes to it (the purpose, the reward and the fail
    // action) instead of the positions; empty functions put the positions back. Screens never
    // set them: they all ask through OnAdClick.
    using RewardedStandIn = std::function<void(RewardAdsType, Action, Action)>;
    using InterstitialStandIn = std::function<void(FullAdsType, Action, Action)>;
    static void SetStandInsForTest(RewardedStandIn rewarded, InterstitialStandIn interstitial);

    // Drops positions and state (tests and tools).
    static void ResetForTest();

private:
    static const Ads& ads();
};
