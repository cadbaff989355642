#include "sdk/ads/AdsManager.h"

#include "common/Text.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

std::string AdsManager::ServerIdName;
std::unique_ptr<BannerAd> AdsManager::bannerAd;
std::unique_ptr<OpenAd> AdsManager::openAd;
std::vector<std::unique_ptr<FullAd>> AdsManager::FullAds;
std::vector<std::unique_ptr<RewardAd>> AdsManager::RewardAds;

namespace {

// As a function-local static the hook is built on first use, so it can be set even during another
// file's static initialisation.
std::function<void()>& adTimesHook() {
    static std::function<void()> h;
    return h;
}

std::function<void()>& rewardFailedHook() {
    static std::function<void()> h;
    return h;
}

AdsManager::RewardedStandIn& rewardedStandIn() {
    static AdsManager::RewardedStandIn f;
    return f;
}

AdsManager::InterstitialStandIn& interstitialStandIn() {
    static AdsManager::InterstitialStandIn f;
    return f;
}

// The caller's fail action, told first to the hook.
Action withFailNotice(Action fail) {
    return [fail = std::move(fail)] {
        if (auto& h = rewardFailedHook()) h();
        if (fail) fail();
    };
}

void setAdTimes() {
    if (auto& h = adTimesHook()) h();
}

// A missing key counts as 1, so ads are on by default. In this class only the open ad and the
// click requests ask; preloading and the banner go ahead without it.
bool adsReal() {
    return eng::Prefs::GetInt("ADSwitch", 1) == 1;
}
bool configured() {
    return AdsData::Instance().loaded;
}

void run(const Action& a) {
    if (a) a();
}

// No ad can be shown for the purpose (absent from the configuration, or the positions not yet
// created): the caller continues as if there were no ads at all.
void missingPosition(const char* purpose, const Action& a) {
    eng::Log::error(std::string("no ad position for '") + purpose + "'; continuing without an ad");
    run(a);
}

}  // namespace

const char* adsTypeName(FullAdsType t) {
    switch (t) {
        case FullAdsType::abandonDouble:
            return "abandonDouble";
        case FullAdsType::abandonExtraBox:
            return "abandonExtraBox";
    }
    // Reached only by a value outside the enumerators, since the switch handles both of them and
    // has no default.
    return "";
}

const char* adsTypeName(RewardAdsType t) {
    switch (t) {
        case RewardAdsType::doubleDollar:
            return "doubleDollar";
        case RewardAdsType::getExtraBox:
            return "getExtraBox";
        case RewardAdsType::employProp:
            return "employProp";
        case RewardAdsType::getExtraSkin:
            return "getExtraSkin";
        case RewardAdsType::giftAD:
            return "giftAD";
        case RewardAdsType::verifyAD:
            return "verifyAD";
    }
    return "";
}

const Ads& AdsManager::ads() {
    return AdsData::Instance().ads;
}

void AdsManager::SetAdTimesHook(std::function<void()> hook) {
    adTimesHook() = std::move(hook);
}

void AdsManager::SetRewardFailedHook(std::function<void()> hook) {
    rewardFailedHook() = std::move(hook);
}

void AdsManager::SetStandInsForTest(RewardedStandIn rewarded, InterstitialStandIn interstitial) {
    rewardedStandIn() = std::move(rewarded);
    interstitialStandIn() = std::move(interstitial);
}

void AdsManager::InitOpenAds() {
    ServerIdName = ads().serverIdKey;
    const auto& info = ads().openAds;
    // ShowOpenAd stores this key, so on a first run nothing is created here and the open ad starts
    // with a later launch.
    if (info.adsName.empty() || !eng::Prefs::HasKey("InitOpenAds")) return;
    openAd = std::make_unique<OpenAd>(info.adsServerId, info.adsId);
    openAd->PreShow();
    eng::Log::debug("SDK>>>>初始化启动广告:" + info.adsServerId);
}

void AdsManager::Init() {
    // One time filter object is shared by all full-screen ads, so whatever it records for one of
    // them also holds for the others.
    auto interval = std::make_shared<AdFilterTime>("fl_all", ServerIdName, ads().adsIntervalKey, 30, false);

    if (const auto& b = ads().bannerAds; !b.adsName.empty()) {
        bannerAd = std::make_unique<BannerAd>(b.adsServerId, b.adsId);
        bannerAd->LoadAd();
        eng::Log::debug("SDK>>>>初始化Banner广告:" + b.adsServerId);
    }

    // Clearing first lets Init run again without doubling the entries, which would break the index
    // pairing with the configuration.
    FullAds.clear();
    for (const auto& info : ads().fullAds) {
        auto ad = std::make_unique<FullAd>(info.adsServerId, info.adsId);
        std::string message = "SDK>>>>初始全屏广告:" + info.adsServerId;
        std::shared_ptr<IAdFilter> firstNoShow, count;
        // Each filter kind has one slot, so when an entry lists the same type twice the later one
        // wins.
        for (const auto& f : info.adsFiletr) {
            if (f.type == 1) {
                firstNoShow = std::make_shared<AdFilterFirstNoShow>(info.adsServerId, ServerIdName, f.abKey,
                                                                    f.defaultValue, false);
                message += op::concat("\n****首次不展示过滤器:", f.abKey, "****默认值:", f.defaultValue);
            } else if (f.type == 2) {
                count = std::make_shared<AdFilterCount>(info.adsServerId, ServerIdName, f.abKey,
                                                        f.defaultValue, false);
                message += op::concat("\n****展示次数间隔过滤器:", f.abKey, "****默认值:", f.defaultValue);
            }
        }
        // The filters are checked in this order whatever their order in the file. A kind the entry
        // lacks goes in as a null pointer: an entry with only type 2 passes {null, interval,
        // count}.
        ad->AddAdFilter({firstNoShow, interval, count});
        FullAds.push_back(std::move(ad));
        eng::Log::debug(message);
    }

    RewardAds.clear();
    for (const auto& info : ads().rewardAds) {
        RewardAds.push_back(std::make_unique<RewardAd>(info.adsServerId, info.adsId));
        eng::Log::debug("SDK>>>>初始化激励广告:" + info.adsServerId);
    }

    // Only the first placement of each list is loaded at start-up; the others are first touched by
    // OnUIShow or a click.
    if (!RewardAds.empty()) RewardAds.front()->LoadAd();
    if (!FullAds.empty()) FullAds.front()->LoadAd();
}

void AdsManager::ShowOpenAd(const AdEvent* adEvent) {
    if (ads().openAds.adsName.empty()) return;
    if (eng::Prefs::HasKey("InitOpenAds")) {
        eng::Log::debug("SDK>>>>展示开屏广告");
        // openAd can still be null here: on a first run InitOpenAds creates nothing, yet a second
        // call in that session already finds the key.
        if (adsReal() && openAd) openAd->CheckShow({}, adEvent);
    }
    eng::Prefs::SetInt("InitOpenAds", 1);
}

void AdsManager::ShowBanner(bool isShow, const AdEvent* adEvent) {
    eng::Log::debug(std::string("SDK>>>>是否展示Banner广告:") + (isShow ? "True" : "False"));
    if (bannerAd) bannerAd->SetVisible(isShow, adEvent);
}

void AdsManager::OnUIShow(FullAdsType adsType, const AdEvent*) {
    const auto& list = ads().fullAds;
    // Both bounds are needed, because the configuration can be loaded while Init has not run and
    // FullAds is still empty.
    for (std::size_t i = 0; i < list.size() && i < FullAds.size(); ++i) {
        if (list[i].adsName != adsTypeName(adsType)) continue;
        FullAds[i]->PreShow();
        eng::Log::debug("SDK>>>>请求全屏广告:" + list[i].adsServerId);
    }
}

void AdsManager::OnUIShow(RewardAdsType adsType, const AdEvent* adEvent) {
    const auto& list = ads().rewardAds;
    for (std::size_t i = 0; i < list.size() && i < RewardAds.size(); ++i) {
        if (list[i].adsName != adsTypeName(adsType)) continue;
        RewardAds[i]->PreShow(adEvent);
        eng::Log::debug("SDK>>>>请求激励广告:" + list[i].adsServerId);
    }
}

void AdsManager::OnAdClick(FullAdsType adsType, Action rewardAction, Action failAction,
                           const AdEvent* adEvent) {
    if (auto standIn = interstitialStandIn()) return standIn(adsType, rewardAction, failAction);
    if (!configured()) {
        run(rewardAction);
        setAdTimes();
        return;
    }
    const auto& list = ads().fullAds;
    bool found = false;
    for (std::size_t i = 0; i < list.size() && i < FullAds.size(); ++i) {
        if (list[i].adsName != adsTypeName(adsType)) continue;
        found = true;
        if (adsReal()) FullAds[i]->CheckShow({}, adEvent);
        run(rewardAction);
        setAdTimes();
        eng::Log::debug("SDK>>>>播放激励广告:" + list[i].adsServerId);
    }
    // The action is the caller's way on; a purpose the configuration lacks must not strand it.
    if (!found) missingPosition(adsTypeName(adsType), rewardAction);
}

void AdsManager::OnAdClick(RewardAdsType adsType, Action rewardAction, Action failAction,
                           const AdEvent* adEvent) {
    if (auto standIn = rewardedStandIn()) return standIn(adsType, rewardAction, failAction);
    if (!configured()) {
        run(rewardAction);
        setAdTimes();
        return;
    }
    const auto& list = ads().rewardAds;
    bool found = false;
    for (std::size_t i = 0; i < list.size() && i < RewardAds.size(); ++i) {
        if (list[i].adsName != adsTypeName(adsType)) continue;
        found = true;
        if (adsReal())
            RewardAds[i]->Load2ShowRewardAd(rewardAction, withFailNotice(failAction), adEvent);
        else
            run(rewardAction);
        setAdTimes();
        eng::Log::debug("SDK>>>>播放激励广告:" + list[i].adsServerId);
    }
    if (!found) missingPosition(adsTypeName(adsType), rewardAction);
}

void AdsManager::ResetForTest() {
    SetStandInsForTest({}, {});
    ServerIdName.clear();
    bannerAd.reset();
    openAd.reset();
    FullAds.clear();
    RewardAds.clear();
}
