#pragma once
// The game side of the native share-and-invite feature: tells the native side whether sharing
// is allowed, opens its screen, passes the withdrawal figures, and relays its notifications to
// listeners, replaying the latest ones to listeners that come late. Main thread only.

#include <optional>
#include <vector>

#include "sdk/bridge/IBridge.h"
#include "sdk/bridge/ShareTypes.h"

class ShareMgr {
public:
    static ShareMgr& Instance();

    void CheckShare();
    void EnterShare(int from);
    void SetShareAppSwitch(bool open);
    void setMainGameAndBaseWithdrawThreshold(int mainGameID, double thresholdMoney, double money2Coin);
    void setFissionGameWithIDs(const std::vector<int>& gameIDs);
    void AddListener(ShareAction action);
    void RemoveListener(const ShareAction& action);

    void OnShareCallback(ShareType shareType, int rewardType, double rewardVal, int animType,
                         bool fissionSwitchOpen, bool crossSwitchOpen, double withdrawBalance);
    void AbListener(bool isCache);

    void ResetForTest();

private:
    struct StateChageCache {
        bool _fissionSwitchOpenCache;
        bool _crossSwitchOpenCache;
        double _withdrawBalanceCache;
    };
    struct IconAnimCache {
        int _animTypeCache;
    };
    struct RewardAnimCache {
        int _rewardTypeCache;
        double _rewardVal;
        bool _hasCall = false;
    };

    ShareMgr() = default;
    void CheckInit();
    static bool sharingAllowed();
    void replayState(const ShareAction& a);
    void replayIcon(const ShareAction& a);
    void replayReward(const ShareAction& a);

    using ShareChain = DelegateChain<void(ShareType, int, double, int, bool, bool, double)>;
    // A listener removed while the listeners are being told is not told any more.
    std::optional<ShareChain> _shareCallbacks;
    IBridge* _bridge = nullptr;
    bool _isInit = false;
    std::optional<StateChageCache> _stateChageCache;
    std::optional<IconAnimCache> _iconAnimCache;
    std::optional<RewardAnimCache> _rewardAnimCache;
};

// The sharing operations as the game offers them: each first tells the native side whether
// sharing is allowed (cash economy on and not in store review).
class SdkShare {
public:
    static void CheckShare();
    static void EnterShare(int from);
    static void setMainGameAndBaseWithdrawThreshold(int mainGameID, double thresholdMoney, double money2Coin);
    static void setFissionGameWithIDs(const std::vector<int>& gameIDs);
    static void AddListener(ShareAction action) { ShareMgr::Instance().AddListener(std::move(action)); }
    static void RemoveListener(const ShareAction& action) { ShareMgr::Instance().RemoveListener(action); }
};
