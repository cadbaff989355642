#pragma once
// The permanent head-up panel over the board: level caption, money and gift-card balances,
// settings and reward buttons, the cash-out keys. It turns a solved level into the next screen
// (Win) and animates balance increases (Fly). Other screens reach it only through the hooks it
// installs on GameManager60 and through the "AddKey" / "ShowKey" events.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/PiecesSkin60.h"
#include "economy/RewardTypes.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/GameManager60.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng

class TitlePanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<TitlePanel60>& f);

    eng::Ref<eng::Button> settingBtn, cardBtn, moneyBtn, cashOutBtn, prizeCenterBtn, tipBtn, returnBtn,
        awardExplainBtn;
    eng::Ref<eng::Node> amazonFlyTarget, moneyFlyTarget, debrisFlyTarget, cashOutObj;
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Node> startPanel, gamePanel, returnObj, gameObj;
    eng::Ref<eng::Node> moneyAmazonReturnPar, debrisReturnPar;
    eng::Ref<eng::Node> bg, moneyEffect, amazonEffect, skinLight, diamondLight, skinPra, startTextTra;
    eng::Ref<eng::Node> firstGuidance, guidanceFinger;
    // Takes the hint button's place once the whole solution is shown, so the player sees why
    // the button went.
    eng::Ref<eng::Node> tipDone;
    eng::Ref<eng::Node> boxPlanRect, boxPlanText, boxBarEntirety, boxTra;
    std::vector<eng::Ref<eng::Node>> keys;
    eng::Ref<eng::Node> keysBoard, layout;

    int m_skinIndex = 0;
    bool m_netGainSwitch = false;

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;

    void Init();
    void SetMode();
    void SetTopPanelValue();
    void SetTitle();
    void GameCurrencySwitch(bool boo);
    void Adaptive();
    // Keeps the start caption off the board: just under it, or above it when the screen has no
    // room below (tall phones grow the screen under a board that stays centred).
    void PlaceStartCaption();
    void LateUpdate() override;
    void KeysInit();
    void AddKey(const std::any& userData);
    void ShowKey(const std::any& userData);
    void Return(BtnType btnType, std::function<void()> _action);
    void Fly(FlyObj flyObj, float _value, const PiecesSkin60::PiecesInfo* piecesInfo, float _timer,
             float _pause, bool _isBuryPoint);
    void BoxPlan();
    void BoxPlanInit() {}
    void Win();

    void Setting();
    void Money();
    void Amazon();
    void CashExplain();
    void Collection();
    void AwardExplain();
    void Tip();
    // Cuts the path back to the start block and draws one part of the stored solution faintly.
    void TipBlock(TipRange _tipRange);

    // Label texts as the panel shows them.
    static std::string MoneyText(float money, const std::string& format);
    static std::string AmazonText(float amazon);
    // Shows skin picture `index` (wrapping) at its native size in the preview holder.
    void ShowSkin(int index);

    std::string typeName() const override { return "TitlePanel60"; }

private:
    void OnEid(bool isCache) { GameCurrencySwitch(isCache); }
    void OnAddKey(const std::any& d) { AddKey(d); }
    void OnShowKey(const std::any& d) { ShowKey(d); }
    void decorativeLoops();
    void OnTipReward(int level);
    bool TipShown() const;
    const std::vector<std::shared_ptr<eng::Sprite>>& skinPictures();
    eng::Text* label(eng::Button* btn) const;

    ButtonHandlers handlers_;
    eng::UIEvent<>::Id returnId_ = 0;
    bool subscribed_ = false;
    bool loopsStarted_ = false;
    // The cards, loaded here when no theme-art service is in the scene.
    std::vector<std::shared_ptr<eng::Sprite>> ownSkinPictures_;
};

namespace screens {
// Where the start caption's centre goes (UI world height, y up, the screen's bottom at 0) for a
// board spanning boardBottom..boardTop: under the board while the screen has room for it there,
// else above the board.
float StartCaptionY(float boardBottom, float boardTop, float captionHeight);
}  // namespace screens
