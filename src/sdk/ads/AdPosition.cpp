/*
 * Ties each ad placement to the native layer through Mgr, with its own filters and a stored daily
 * count. A show runs the filters, builds the statistics event with prepare, asks Mgr to show, and
 * on success calls OnFilterShow to update the count and the filters. The kinds differ in timing:
 * interstitials filter at show time, app-open ads at preload, and rewarded ads skip the filters
 * and count when the display is reported.
 */
#include "sdk/ads/AdPosition.h"

#include "common/Text.h"
#include "engine/prefs/Prefs.h"
#include "sdk/bridge/Mgr.h"

// The key is built from the member Name because the parameter has been moved from by then, so Name
// must stay declared before _key.
AdPosition::AdPosition(std::string name, int positionId)
    : PositionId(positionId), Name(std::move(name)), _key("Daily_Count_" + Name) {
    _dailyCount = eng::Prefs::GetInt(_key, 0);
}

void AdPosition::LoadAd() {
    Mgr::Instance().LoadAd(PositionId);
}
bool AdPosition::HadCache() {
    return Mgr::Instance().HadCache(PositionId);
}

// Null entries are dropped. Order matters: CheckFilter4Show stops at the first refusal, so the
// filters after it are not asked and their counters do not advance.
AdPosition& AdPosition::AddAdFilter(std::vector<std::shared_ptr<IAdFilter>> adFilter) {
    for (auto& f : adFilter)
        if (f) _adFilters.push_back(std::move(f));
    return *this;
}

bool AdPosition::CheckFilter4Show() {
    for (const auto& f : _adFilters)
        if (!f->Filter(*this)) return false;
    return true;
}

// Asks the VIP filters only, which leaves the pacing filters' stored counters untouched.
bool AdPosition::vipFiltersPass() {
    for (const auto& f : _adFilters)
        if (f->IsVip() && !f->Filter(*this)) return false;
    return true;
}

void AdPosition::OnFilterShow() {
    ++_dailyCount;
    eng::Prefs::SetInt(_key, _dailyCount);
    for (const auto& f : _adFilters) f->OnShow(*this);
}

// The daily count is always cleared, while each filter decides in Reset whether its own record is.
void AdPosition::OnNewDay() {
    _dailyCount = 0;
    eng::Prefs::SetInt(_key, 0);
    for (const auto& f : _adFilters) f->Reset();
}

void AdPosition::AddAdListener(int positionId, AdAction action) {
    Mgr::Instance().AddAdListener(positionId, std::move(action));
}
void AdPosition::RemoveAdListener(int positionId, const AdAction& action) {
    Mgr::Instance().RemoveAdListener(positionId, action);
}

// Works on a copy, so the caller's event is unchanged. Put refuses a key already present, so an
// ext_key1 set by the caller wins over the placement name.
AdEvent AdPosition::prepare(const AdEvent* adEvent) const {
    AdEvent e = adEvent ? *adEvent : AdEvent();
    e.Put(AdEvent::ExtKey1, Name);
    return e;
}

namespace {
std::string tag(const char* kind, const AdPosition& p) {
    return op::concat("[", kind, ",name:", p.Name, ",pId:", p.PositionId, "]");
}
}  // namespace

// ---- BannerAd

std::string BannerAd::LogTag() const {
    return tag("BannerAd", *this);
}

bool BannerAd::PreShow() {
    if (!CheckFilter4Load()) return false;
    LoadAd();
    return true;
}

void BannerAd::SetVisible(bool visible, const AdEvent* adEvent) {
    if (visible == _hasVisible) {
        SdkLog::Log(LogTag(), "visible:", visible, ",hasVisible:", _hasVisible);
        return;
    }
    if (visible) {
        if (CheckFilter4Show()) {
            _hasVisible = true;
            const AdEvent e = prepare(adEvent);
            // The banner is requested once; later calls only toggle visibility, so their event is
            // not sent.
            if (!_hasLoading) Mgr::Instance().Load2ShowBanner(PositionId, &e);
            _hasLoading = true;
            Mgr::Instance().SetBannerVisible(true);
            return;
        }
        if (!_hasVisible) return;
        Mgr::Instance().SetBannerVisible(false);
        SdkLog::Log(LogTag(), "SetBannerVisible: false");
        _hasVisible = false;
        return;
    }
    SdkLog::Log(LogTag(), "SetBannerVisible: false");
    Mgr::Instance().SetBannerVisible(false);
    _hasVisible = false;
}

// ---- FullAd

std::string FullAd::LogTag() const {
    return tag("FullAd", *this);
}

bool FullAd::PreShow() {
    if (!CheckFilter4Load()) return false;
    LoadAd();
    return true;
}

bool FullAd::CheckShow(Action closeAction, const AdEvent* adEvent) {
    if (!CheckFilter4Show()) return false;
    const AdEvent e = prepare(adEvent);
    // Counted only if Mgr accepts the show, so a failed attempt neither uses up the daily count
    // nor restarts the pacing.
    if (!Mgr::Instance().Load2ShowAd(PositionId, &e, std::move(closeAction))) return false;
    OnFilterShow();
    return true;
}

int FullAd::GetFullAdTimes() {
    return Mgr::Instance().GetInt("FullAdTimes");
}

// ---- OpenAd

std::string OpenAd::LogTag() const {
    return tag("OpenAd", *this);
}

bool OpenAd::PreShow() {
    // The filters run here, and CheckShow relies on the remembered result instead of asking again,
    // so an app-open ad needs a successful PreShow first.
    if (CheckFilter4Show()) {
        _hasLoadOpen = true;
        LoadAd();
        return true;
    }
    _hasLoadOpen = false;
    return false;
}

bool OpenAd::CheckShow(Action closeAction, const AdEvent* adEvent) {
    if (!_hasLoadOpen) return false;
    const AdEvent e = prepare(adEvent);
    if (!Mgr::Instance().Load2ShowAd(PositionId, &e, std::move(closeAction))) return false;
    OnFilterShow();
    return true;
}

// ---- RewardAd

RewardAd::~RewardAd() {
    // The listener is bound to this object, so it must be gone before the object is.
    RemoveAdListener(PositionId, AdAction::bind<&RewardAd::OnAdAdAction>(this));
}

std::string RewardAd::LogTag() const {
    return tag("RewardAd", *this);
}

void RewardAd::PreShow(const AdEvent* adEvent) {
    const AdEvent e = prepare(adEvent);
    Mgr::Instance().AdPageShow(PositionId, &e);
    _hasPerShow = true;
    LoadAd();
}

void RewardAd::Load2ShowRewardAd(Action rewardAction, Action failAction, const AdEvent* adEvent) {
    const AdEvent e = prepare(adEvent);
    // A page click is reported only after a PreShow, and once per PreShow, since the mark is
    // cleared right after.
    if (_hasPerShow) Mgr::Instance().AdPageClick(PositionId, &e);
    _hasPerShow = false;
    // Registered before the request so that the display event, which does the counting, is not
    // missed.
    AddAdListener(PositionId, AdAction::bind<&RewardAd::OnAdAdAction>(this));
    Mgr::Instance().Load2ShowRewardAd(PositionId, &e, std::move(rewardAction), std::move(failAction));
}

void RewardAd::OnAdAdAction(AdType type) {
    switch (type) {
        case AdType::AdShow:
            OnFilterShow();  // counted when the native layer reports it displayed
            break;
        case AdType::AdReward:
        case AdType::AdClose:
        case AdType::AdFail:
            // Reward, close and failure each end the listening; the next request registers again.
            // A click leaves it in place.
            RemoveAdListener(PositionId, AdAction::bind<&RewardAd::OnAdAdAction>(this));
            break;
        case AdType::AdClick:
            break;
    }
}

int RewardAd::GetRewardAdTimes() {
    return Mgr::Instance().GetInt("RewardAdTimes");
}
