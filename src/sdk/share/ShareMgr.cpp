#include "sdk/share/ShareMgr.h"

#include <algorithm>

#include "common/Text.h"
#include "engine/json/JsonMap.h"
#include "sdk/ab/SdkAb.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/SdkLog.h"

// The instance lives until the program ends, so the delegates bound to it in CheckInit and
// AddListener keep their target.
ShareMgr& ShareMgr::Instance() {
    static ShareMgr m;
    return m;
}

bool ShareMgr::sharingAllowed() {
    return SdkAb::AllowGameFun() && !SdkAb::IsAuditMode();
}

// Runs at the start of the requests: the bridge pointer is refreshed each time, while the A/B
// listeners are registered on the first pass only. Both names share one handler, since either can
// change the answer of sharingAllowed.
void ShareMgr::CheckInit() {
    _bridge = Mgr::Instance().getBridge();  // re-read: the proxy may be chosen after first use
    if (_isInit) return;
    _isInit = true;
    const auto listener = AbAction::bind<&ShareMgr::AbListener>(this);
    SdkAb::AddAbListener("eid", listener);
    SdkAb::AddAbListener("audit_mode", listener);
}

void ShareMgr::CheckShare() {
    CheckInit();
    if (_bridge) _bridge->On("CheckShare");
}

void ShareMgr::EnterShare(int from) {
    CheckInit();
    if (_bridge) _bridge->Jump("EnterShare", std::to_string(from));
}

void ShareMgr::SetShareAppSwitch(bool open) {
    CheckInit();
    SdkLog::Log("Fission--SetShareAppSwitch:", open);
    SdkLog::Log("Fission--网赚\\游戏币开关:", SdkAb::AllowGameFun());
    SdkLog::Log("Fission--审核模式:", SdkAb::IsAuditMode());
    if (_bridge) _bridge->SetKeyVal("ShareAppSwitch", open ? "true" : "false");
}

// The three figures travel as the text of one JSON object under a single key, so the native side
// gets them together.
void ShareMgr::setMainGameAndBaseWithdrawThreshold(int mainGameID, double thresholdMoney, double money2Coin) {
    CheckInit();
    SdkLog::Log("Fission--setMainGameAndBaseWithdrawThreshold:", mainGameID, ",", thresholdMoney, ",",
                money2Coin);
    const eng::json::Json j = {
        {"mainGameID", mainGameID}, {"thresholdMoney", thresholdMoney}, {"money2Coin", money2Coin}};
    if (_bridge) _bridge->SetKeyVal("setMainGameAndBaseWithdrawThreshold", j.dump());
}

void ShareMgr::setFissionGameWithIDs(const std::vector<int>& gameIDs) {
    CheckInit();
    SdkLog::Log("Fission--setFissionGameWithIDs:");
    const eng::json::Json j = {{"gameIDs", gameIDs}};
    if (_bridge) _bridge->SetKeyVal("setFissionGameWithIDs", j.dump());
}

void ShareMgr::AddListener(ShareAction action) {
    CheckInit();
    SdkLog::Log("Fission--AddShareListener");
    if (!_shareCallbacks) {
        _shareCallbacks.emplace();
        _shareCallbacks->add(action);
        if (_bridge) _bridge->SetFissionListener(ShareAction::bind<&ShareMgr::OnShareCallback>(this));
        return;
    }
    if (_shareCallbacks->contains(action)) return;
    _shareCallbacks->add(action);
    if (_stateChageCache) replayState(action);
    if (_iconAnimCache) replayIcon(action);
    if (_rewardAnimCache) replayReward(action);
}

void ShareMgr::RemoveListener(const ShareAction& action) {
    CheckInit();
    if (_shareCallbacks) _shareCallbacks->removeFirst(action);
}

void ShareMgr::OnShareCallback(ShareType shareType, int rewardType, double rewardVal, int animType,
                               bool fissionSwitchOpen, bool crossSwitchOpen, double withdrawBalance) {
    const bool noListener = !_shareCallbacks || _shareCallbacks->empty();
    switch (shareType) {
        case ShareType::RewardAnim:
            if (noListener) {
                SdkLog::Log("Fission--OnShareCallback_RewardAnim:", rewardType, "，", rewardVal);
                _rewardAnimCache = RewardAnimCache{rewardType, rewardVal, false};
            }
            break;
        case ShareType::IconAnim:
            SdkLog::Log("Fission--OnShareCallback_IconAnim:", animType);
            _iconAnimCache = IconAnimCache{animType};
            break;
        case ShareType::StateChage:
            SdkLog::Log("Fission--OnShareCallback_StateChage:", fissionSwitchOpen, "，", crossSwitchOpen,
                        "，", withdrawBalance);
            _stateChageCache = StateChageCache{fissionSwitchOpen, crossSwitchOpen, withdrawBalance};
            break;
    }
    const bool open = sharingAllowed();
    SetShareAppSwitch(open);
    if (!_shareCallbacks) return;
    (*_shareCallbacks)(shareType, rewardType, rewardVal, animType, fissionSwitchOpen && open, crossSwitchOpen,
                       withdrawBalance);
}

// The cache holds the native value unmasked and the permission is applied at replay, so a later
// A/B change shows up. The -1 arguments fill the reward and animation places.
void ShareMgr::replayState(const ShareAction& a) {
    const auto& c = *_stateChageCache;
    SdkLog::Log("Fission--CacheCall_StateChage:", c._fissionSwitchOpenCache, ",", c._crossSwitchOpenCache,
                ",", c._withdrawBalanceCache);
    a(ShareType::StateChage, -1, -1, -1, c._fissionSwitchOpenCache && sharingAllowed(),
      c._crossSwitchOpenCache, c._withdrawBalanceCache);
}

void ShareMgr::replayIcon(const ShareAction& a) {
    SdkLog::Log("Fission--CacheCall_IconAnim:", _iconAnimCache->_animTypeCache);
    // The last three arguments are fixed fillers, not the cached state.
    a(ShareType::IconAnim, -1, -1, _iconAnimCache->_animTypeCache, true, false, 0);
}

void ShareMgr::replayReward(const ShareAction& a) {
    auto& c = *_rewardAnimCache;
    if (c._hasCall) return;  // a reward is replayed to one late listener only
    // Set before the call, so a listener that adds another one from inside its callback cannot
    // cause a second replay.
    c._hasCall = true;
    SdkLog::Log("Fission--CacheCall_RewardAnim:", c._rewardTypeCache, "，", c._rewardVal);
    a(ShareType::RewardAnim, c._rewardTypeCache, c._rewardVal, -1, true, false, 0);
}

void ShareMgr::AbListener(bool) {
    if (!_stateChageCache || !_shareCallbacks || _shareCallbacks->empty()) return;
    const auto& c = *_stateChageCache;
    for (std::size_t i = 0; i < _shareCallbacks->size(); ++i)
        SdkLog::Log("Fission--CacheCall_StateChage:", c._fissionSwitchOpenCache, ",", c._crossSwitchOpenCache,
                    ",", c._withdrawBalanceCache);
    (*_shareCallbacks)(ShareType::StateChage, -1, -1, -1, c._fissionSwitchOpenCache && sharingAllowed(),
                       c._crossSwitchOpenCache, c._withdrawBalanceCache);
}

// Clearing _isInit and the list makes the next use register with SdkAb and hook the bridge anew.
void ShareMgr::ResetForTest() {
    _shareCallbacks.reset();
    _bridge = nullptr;
    _isInit = false;
    _stateChageCache.reset();
    _iconAnimCache.reset();
    _rewardAnimCache.reset();
}

// The condition is the same as in sharingAllowed, which is private to ShareMgr.
void SdkShare::CheckShare() {
    ShareMgr::Instance().SetShareAppSwitch(SdkAb::AllowGameFun() && !SdkAb::IsAuditMode());
    ShareMgr::Instance().CheckShare();
}

void SdkShare::EnterShare(int from) {
    ShareMgr::Instance().SetShareAppSwitch(SdkAb::AllowGameFun() && !SdkAb::IsAuditMode());
    ShareMgr::Instance().EnterShare(from);
}

void SdkShare::setMainGameAndBaseWithdrawThreshold(int mainGameID, double thresholdMoney, double money2Coin) {
    ShareMgr::Instance().SetShareAppSwitch(SdkAb::AllowGameFun() && !SdkAb::IsAuditMode());
    ShareMgr::Instance().setMainGameAndBaseWithdrawThreshold(mainGameID, thresholdMoney, money2Coin);
}

void SdkShare::setFissionGameWithIDs(const std::vector<int>& gameIDs) {
    ShareMgr::Instance().SetShareAppSwitch(SdkAb::AllowGameFun() && !SdkAb::IsAuditMode());
    ShareMgr::Instance().setFissionGameWithIDs(gameIDs);
}
