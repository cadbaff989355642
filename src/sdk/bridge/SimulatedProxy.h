#pragma once
// The two proxies that answer without a native layer. DefaultProxy simulates it on every
// platform without one (desktop, tests); EmptyProxy keeps the game playable when the native
// layer fails to start. Ads "show" at once and pay synchronously, network time is the device
// clock, and every call is recorded in NativeCallLog. DefaultProxy also opens the game's links
// (privacy, terms, store page, support mail) as the native layer does, at the addresses the build
// configures.

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "engine/json/JsonMap.h"
#include "sdk/bridge/IBridge.h"

class SimulatedProxy : public IBridge {
public:
    int fullAdTimes = 0;
    int rewardAdTimes = 0;

    // While set, every rewarded ad fails (as when none could be loaded or the player closed it
    // early): the fail action runs instead of the reward. Off at start (the driver's `ads`).
    static void RefuseRewardAds(bool refuse);
    static bool RefusesRewardAds();

    void On(const std::string& key) override;
    void LoadAd(int position) override;
    bool Load2ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) override;
    void LoadRewardAd(int position) override;
    void Load2ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                           Action sdkFailCallback) override;
    bool ShowOpenAd(int position, const AdEvent* adEvent, Action sdkCallback) override;
    bool ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) override;
    bool ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                      Action sdkFailCallback) override;
    void Load2ShowBanner(int position, const AdEvent* adEvent) override;
    void SetBannerVisible(bool isVisible) override;
    bool HadCache(int position) override;
    void AdPageShow(int position, const AdEvent* adEvent) override;
    void AdPageClick(int position, const AdEvent* adEvent) override;
    void AddAdListener(int position, AdAction action) override;
    void PostAbRequest(const std::string& serverIdName) override;
    void AddAbListener(const std::string& abName, AbAction action) override;
    void RemoveAbListener(const std::string& abName) override;
    void AddNtpListener(Action action) override;
    void Track(int src, const std::string& eventName, const std::string& expands) override;
    void Jump(const std::string& key, const std::string& url) override;
    bool Is(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key, const std::string& str) override;
    int GetInt(const std::string& key) override;
    std::int64_t GetLong(const std::string& key) override;
    void SetKeyVal(const std::string& key, const std::string& val) override;
    void SetObject(const std::string& key, const std::any& ob) override;

protected:
    virtual std::string testConfig() const = 0;
    virtual std::string abContent() const = 0;
};

class DefaultProxy : public SimulatedProxy {
public:
    DefaultProxy();
    std::string TypeName() const override { return "DefaultProxy"; }
    void Jump(const std::string& key, const std::string& url) override;
    void SetFissionListener(ShareAction action) override;

    // Overrides of single keys of the simulated A/B content (the app's `--ab KEY=VALUE`). A value
    // that is a whole number is stored as a number, anything else as text. Set before start-up.
    static void SetAbOverrides(const std::map<std::string, std::string>& overrides);
    static eng::json::Json AbContentObject();

protected:
    std::string testConfig() const override;
    std::string abContent() const override { return _testJson; }

private:
    std::string _testJson;
    ShareAction _shareAction;
};

class EmptyProxy : public SimulatedProxy {
public:
    EmptyProxy();
    std::string TypeName() const override { return "EmptyProxy"; }
    void SetFissionListener(ShareAction action) override;

protected:
    std::string testConfig() const override;
    std::string abContent() const override { return _testJson; }

private:
    std::string _testJson;
};
