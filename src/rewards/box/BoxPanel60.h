#pragma once
// The treasure-box screen: four prize sets are prepared when it opens, the first box is free and
// every further one costs a rewarded ad. An opened box draws one of the sets still unused, pays it
// into the balances and skin pieces at once, shows it briefly and hands over to the collect-all
// screen. Leaving after only the free box shows an interstitial; leaving always moves on to the
// next level.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/BoxInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "sdk/ads/AdsManager.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng

class BoxPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<BoxPanel60>& f);

    static constexpr int kBoxSets = 4;
    static constexpr float kConfirmDelay = 2.f;  // closing is accepted this long after a box press

    eng::Ref<eng::Node> maskImg, closeBtnNone, contentTra, titleTra, subhead;
    eng::Ref<eng::Button> closeBtn;
    std::vector<eng::Ref<eng::Button>> openBtn;
    // "Could not save…": shown while an opened box's prize cannot be stored; the box closes
    // again and the next press retries without a new ad.
    eng::Ref<eng::Node> saveFailed;
    std::shared_ptr<eng::Sprite> amazonSprite, moneySprite, ADsprite;
    std::vector<eng::Ref<eng::SkeletonAnimation>> boxAni;  // one per box, same order as openBtn
    std::vector<eng::Ref<eng::ParticleSystem>> effect;     // one per box
    std::vector<eng::Ref<eng::ParticleSystem>> effectPar;  // played on every opening
    std::vector<std::shared_ptr<eng::Sprite>> ml_debrisSprites, ff_debrisSprites, rl_debrisSprites;

    float m_getTimeNum = 0;
    bool m_click = true;    // a box press is accepted
    bool isConfirm = true;  // closing is accepted

    using PUIBase60::Init;
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;
    void Init();
    void AddMonitor() override;
    void RemoveMonitor() override;
    void OpenAni() override;
    void CloseAni() override;
    void AdaptiveNotchScreen();

    // Prepares the four prize sets in GameManager60::m_boxs.
    void GetBoxInfo();
    void DataDeal();
    // The box button `index` of openBtn was pressed.
    void OpenBox(int index);
    void Close();
    void Close(const std::any& useData);
    void Continue();

    // The prize display of box `index`: the second child of its button's parent.
    eng::Node* PrizeDisplay(int index) const;
    // An opening routine is running (the prize is not yet paid and shown).
    bool opening() const { return opening_; }

    std::string typeName() const override { return "BoxPanel60"; }

private:
    eng::Routine OpenBoxRoutine(int index);
    void ShowPrize(eng::Node* display, const BoxInfo& info);
    // Pays the prize; false when it could not be stored (nothing of it is paid).
    static bool Credit(const BoxInfo& info);
    void BoxCloseEvent(const std::any& useData) { Close(useData); }

    ButtonHandlers handlers_;
    bool listening_ = false;
    bool opening_ = false;
    bool closing_ = false;
    bool continued_ = false;
    int pendingAdBox_ = -1;  // the box waiting for its rewarded ad
    bool owedBox_ = false;   // a box was paid for (free or by ad) but its prize not yet stored
};
