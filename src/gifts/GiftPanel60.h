#pragma once
// The gift screen the floating gift opens: a dollar amount the player takes for free the first
// two times and after a rewarded ad from then on (or declines with the close button). A taken
// gift is credited before its bills fly, so closing the app mid-flight keeps it; the board
// takes input again when the screen has closed.

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class SkeletonAnimation;
class ParticleSystem;
}  // namespace eng

class GiftPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<GiftPanel60>& f);

    eng::Ref<eng::Node> maskImg, content;
    eng::Ref<eng::Button> closeBtn;
    // [0] takes the gift after an ad, [1] takes it for free.
    std::vector<eng::Ref<eng::Button>> getBtn;
    eng::Ref<eng::Node> diamondText;  // "+amount"
    eng::Ref<eng::Node> flyMoney;     // the group of bills that fly to the title bar
    eng::Ref<eng::Node> flowLight;
    eng::Ref<eng::SkeletonAnimation> giftAni;
    eng::Ref<eng::ParticleSystem> giftEffect;
    // "Could not save…": shown while the taken gift cannot be stored; the button tries again.
    eng::Ref<eng::Node> saveFailed;

    float m_Value = 0;
    int m_timerLimit = 2;  // free gifts per installation
    int m_timer = 0;       // free gifts taken, as stored when the screen opened

    // "+" and the amount as the balance stores it.
    static std::string AmountText(float value);
    // Whether a gift would bring anything: nothing is left to give at or above the balance ceiling.
    static bool HasGift();
    // Whether the next gift is free: fewer than `limit` free gifts taken so far.
    static bool IsFree(int freeTaken, int limit) { return freeTaken < limit; }

    void OnEnter() override;
    void OnExit() override;
    void OpenAni() override;
    void CloseAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void AdaptiveNotchScreen();

    void Init();
    void Get();
    void GetNoAD();
    void Close();
    eng::Routine Get2();
    void Gift();
    void GiftAni();

    std::string typeName() const override { return "GiftPanel60"; }

private:
    // Credits the gift (and counts a free one) in one synced commit; false when already paid or
    // when it could not be stored (then the screen stays with the save message).
    bool Pay(bool free);

    ButtonHandlers handlers_;
    bool paid_ = false, closing_ = false;
    bool adWatched_ = false;  // the ad was seen but its gift not yet stored: a retry needs no new ad
};
