#pragma once
// The reward screen after a solved level: the base money reward, a spinning multiplier strip
// (with or without a rewarded ad), the decline behind an interstitial, the payout with a coin
// flight into the title bar, the treasure-box progress, then the next screen. Each step writes
// "Stage" (through the wallet) so that a settlement cut short is finished at the next start.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/LevelEnd.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "state/StoredValues.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
class Text;
}  // namespace eng

class SettlementPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<SettlementPanel60>& f);

    eng::Ref<eng::Node> maskImg, contentTra, rotateLight, boxPlanRect, boxPlanText, boxBarEntirety, rollBar;
    std::vector<std::shared_ptr<eng::Sprite>> specialMutis;
    eng::Ref<eng::Node> specialImg, flyEffect, flyMoney;
    std::vector<eng::Ref<eng::Node>> getMode;  // [0] layout 1, [1] layout 2
    eng::Ref<eng::Button> doubleBtn, doubleNoADBtn, noThanksBtn, claimBtn, doubleBtn2, doubleNoADBtn2,
        getBtn2;
    eng::Ref<eng::Node> text, multi;
    eng::Ref<eng::SkeletonAnimation> boxAni;  // the box at the end of the progress bar
    // "Could not save, retrying": shown while a payout or the drawn multiplier cannot be stored;
    // a tap tries again at once.
    eng::Ref<eng::Button> saveRetry;

    // Seconds between two tries of a write that could not be stored.
    static constexpr float kSaveRetrySeconds = 2.f;

    float m_addBill = 0;
    // Read-outs: the payout is still to be chosen, and the levels into the box interval. What
    // the screen does follows its progress below; these only report it.
    bool m_isAccounts = false;
    int m_plan = 0;
    bool m_mode = true;
    std::vector<float> m_mults{op::state::kStripMultipliers.begin(), op::state::kStripMultipliers.end()};
    float m_zeroPosIndex = 5.09f;
    int m_turns = 10;
    float m_mult = 1;
    float m_addNum = 0;

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void OpenAni() override;
    void CloseAni() override;

    void DataDeal();
    void Next() { CloseAni(); }

    void Double();
    void DoubleNoAD();
    void Mode1();
    void Claim();
    void Mode2();
    void Double2();
    void DoubleNoAD2();
    void NoThanks();

    // Spins the strip so that cell `_ran` stops under the pointer, then calls `callBack`.
    void DoubleEvent(int _ran, std::function<void()> callBack);
    // Pays m_addBill × m_mult (display-rounded) and calls `callBack` at once.
    void GetMoney(bool isAni, std::function<void()> callBack);
    void FlyMoney();
    void BoxPlan();

    // The strip's texture x that puts cell `ran` under the pointer.
    float StripTarget(int ran) const;
    // `v` rounded the way the stored optional format shows it.
    static float RoundForDisplay(float v);
    // Shows the box fill at slide position x (0 = full) of a bar `w` wide.
    static void placeFill(eng::Node* fill, float x, float w);

    std::string typeName() const override { return "SettlementPanel60"; }

private:
    // Runs `write` until it is stored, showing the save message meanwhile; then `then` once.
    void untilSaved(std::function<bool()> write, std::function<void()> then);
    void retrySave();
    // Takes `s` of the settlement's progress when it is allowed now.
    bool step(levelend::SettlementProgress::Step s);
    void afterFlight();
    void hideLayout1Buttons();
    void returnMoneyButton();

    ButtonHandlers handlers_;
    levelend::SettlementProgress progress_;  // pays once, leaves once
    levelend::BoxProgress box_;
    // Where the title bar's money button sat before the flight lifted it above this panel.
    eng::Ref<eng::Node> liftedBtn_, liftedFrom_;
    int liftedIndex_ = -1;
    // The write waiting to be stored, and what follows it.
    std::function<bool()> pendingWrite_;
    std::function<void()> afterWrite_;
    int retryTicket_ = 0;  // a scheduled retry counts only while its ticket is current
};
