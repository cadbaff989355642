#pragma once
// The ads configuration shipped as "Config/AdsConfig.json": which native position serves each
// ad purpose, and the show filters of each interstitial.

#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonMap.h"

struct AdsFilter {
    int type = 0;  // 1 first-no-show, 2 show-count; other values are ignored
    std::string abKey;
    int defaultValue = 0;
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("type", &AdsFilter::type),
                          eng::json::field("abKey", &AdsFilter::abKey),
                          eng::json::field("defaultValue", &AdsFilter::defaultValue)};
    }
};

struct AdsInfo {
    std::string adsName;      // purpose: a FullAdsType / RewardAdsType member name
    int adsId = 0;            // native position id
    std::string adsServerId;  // position name (logs, events, stored keys)
    std::vector<AdsFilter> adsFiletr;
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("adsName", &AdsInfo::adsName),
                          eng::json::field("adsId", &AdsInfo::adsId),
                          eng::json::field("adsServerId", &AdsInfo::adsServerId),
                          eng::json::field("adsFiletr", &AdsInfo::adsFiletr)};
    }
};

struct Ads {
    std::string serverIdKey;
    std::string adsIntervalKey;
    AdsInfo bannerAds;
    AdsInfo openAds;
    std::vector<AdsInfo> fullAds;
    std::vector<AdsInfo> rewardAds;
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("serverIdKey", &Ads::serverIdKey),
                          eng::json::field("adsIntervalKey", &Ads::adsIntervalKey),
                          eng::json::field("bannerAds", &Ads::bannerAds),
                          eng::json::field("openAds", &Ads::openAds),
                          eng::json::field("fullAds", &Ads::fullAds),
                          eng::json::field("rewardAds", &Ads::rewardAds)};
    }
};

// The parsed configuration, read once on first use.
class AdsData {
public:
    static constexpr const char* FilePath = "Config/AdsConfig.json";
    static AdsData& Instance();

    Ads ads;
    // False when the file was missing or unreadable: the game then runs without ads.
    bool loaded = false;

    // Forgets the loaded file: the next Instance() reads it again from the current assets.
    static void ReloadForTest();

private:
    AdsData();
};
