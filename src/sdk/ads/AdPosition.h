#pragma once
// One placement known to the native layer by an integer id: the banner, the app-open ad, an
// interstitial or a rewarded ad. It loads and shows through Mgr, applies its filters and counts
// its shows ("Daily_Count_" + name in the preference store).

#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/AdFilters.h"
#include "sdk/bridge/AdEvent.h"
#include "sdk/bridge/SdkTypes.h"

class AdPosition {
public:
    AdPosition(std::string name, int positionId);
    virtual ~AdPosition() = default;
    AdPosition(const AdPosition&) = delete;
    AdPosition& operator=(const AdPosition&) = delete;

    const int PositionId;
    const std::string Name;

    int dailyCount() const { return _dailyCount; }
    const std::vector<std::shared_ptr<IAdFilter>>& AdFilters() const { return _adFilters; }

    virtual std::string LogTag() const = 0;
    void LoadAd();
    bool HadCache();
    AdPosition& AddAdFilter(std::vector<std::shared_ptr<IAdFilter>> adFilter);
    virtual bool CheckFilter4Load() { return true; }
    // All filters in order, stopping at the first refusal (a check may change a filter's record).
    bool CheckFilter4Show();
    void OnFilterShow();
    void OnNewDay();

    static void AddAdListener(int positionId, AdAction action);
    static void RemoveAdListener(int positionId, const AdAction& action);

protected:
    bool vipFiltersPass();
    // A fresh event when none is given; the position's name always goes under "ext_key1".
    AdEvent prepare(const AdEvent* adEvent) const;

    std::string _key;
    int _dailyCount = 0;
    std::vector<std::shared_ptr<IAdFilter>> _adFilters;
};

class BannerAd : public AdPosition {
public:
    using AdPosition::AdPosition;
    std::string LogTag() const override;
    bool CheckFilter4Load() override { return vipFiltersPass(); }
    bool PreShow();
    void SetVisible(bool visible, const AdEvent* adEvent);

private:
    bool _hasLoading = false;
    bool _hasVisible = false;
};

class FullAd : public AdPosition {
public:
    using AdPosition::AdPosition;
    std::string LogTag() const override;
    bool CheckFilter4Load() override { return vipFiltersPass(); }
    bool PreShow();
    bool CheckShow(Action closeAction, const AdEvent* adEvent);
    static int GetFullAdTimes();
};

class OpenAd : public AdPosition {
public:
    using AdPosition::AdPosition;
    std::string LogTag() const override;
    bool CheckFilter4Load() override { return CheckFilter4Show(); }
    bool PreShow();
    bool CheckShow(Action closeAction, const AdEvent* adEvent);

private:
    bool _hasLoadOpen = false;
};

class RewardAd : public AdPosition {
public:
    using AdPosition::AdPosition;
    ~RewardAd() override;
    std::string LogTag() const override;
    bool IsCanShow() { return CheckFilter4Show(); }
    void PreShow(const AdEvent* adEvent);
    void Load2ShowRewardAd(Action rewardAction, Action failAction, const AdEvent* adEvent);
    void OnAdAdAction(AdType type);
    static int GetRewardAdTimes();

private:
    bool _hasPerShow = false;
};
