#pragma once
// The proxy toward the native SDK layer. AndroidProxy talks to it over the Java bridge,
// DefaultProxy simulates it on the desktop, EmptyProxy is the do-nothing fallback when the
// native layer fails to start. `adEvent` may be null (no event: its text is "").

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/bridge/AdEvent.h"
#include "sdk/bridge/SdkTypes.h"
#include "sdk/bridge/ShareTypes.h"

class IBridge {
public:
    virtual ~IBridge() = default;
    virtual std::string TypeName() const = 0;

    virtual void On(const std::string& key) = 0;
    virtual void LoadAd(int position) = 0;
    virtual bool Load2ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) = 0;
    virtual void LoadRewardAd(int position) = 0;
    virtual void Load2ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                                   Action sdkFailCallback) = 0;
    virtual bool ShowOpenAd(int position, const AdEvent* adEvent, Action sdkCallback) = 0;
    virtual bool ShowAd(int position, const AdEvent* adEvent, Action sdkCallback) = 0;
    virtual bool ShowRewardAd(int position, const AdEvent* adEvent, Action sdkCallback,
                              Action sdkFailCallback) = 0;
    virtual void Load2ShowBanner(int position, const AdEvent* adEvent) = 0;
    virtual void SetBannerVisible(bool isVisible) = 0;
    virtual bool HadCache(int position) = 0;
    virtual void AdPageShow(int position, const AdEvent* adEvent) = 0;
    virtual void AdPageClick(int position, const AdEvent* adEvent) = 0;
    virtual void AddAdListener(int position, AdAction action) = 0;
    virtual void PostAbRequest(const std::string& serverIdName) = 0;
    virtual void AddAbListener(const std::string& abName, AbAction action) = 0;
    virtual void RemoveAbListener(const std::string& abName) = 0;
    virtual void AddNtpListener(Action action) = 0;
    virtual void Track(int src, const std::string& eventName, const std::string& expands) = 0;
    virtual void Jump(const std::string& key, const std::string& url) = 0;
    virtual bool Is(const std::string& key) = 0;
    // nullopt where the native side answers with no text.
    virtual std::optional<std::string> GetString(const std::string& key, const std::string& str) = 0;
    virtual int GetInt(const std::string& key) = 0;
    virtual std::int64_t GetLong(const std::string& key) = 0;
    virtual void SetKeyVal(const std::string& key, const std::string& val) = 0;
    virtual void SetObject(const std::string& key, const std::any& ob) = 0;
    virtual void SetFissionListener(ShareAction action) = 0;
};

inline std::string adEventText(const AdEvent* e) {
    return e ? e->ToString() : std::string();
}
