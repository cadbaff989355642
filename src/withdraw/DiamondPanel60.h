#pragma once
// The withdrawal screen: the dollar balance as diamonds and the points as coins, one page of
// offer cards and order cards per reward theme behind three tabs, and the help button. It
// installs the hooks through which the offer cards report a refusal (a short tip) or a
// points-to-dollars exchange (flying diamonds and counting balances), and the counting that
// order creation uses. The first visit runs a four-step tutorial; closing it ends the
// first-run guidance.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "economy/RewardTypes.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng
class LocalizationText;

class DiamondPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<DiamondPanel60>& f);
    static constexpr int kPages = 3;
    static constexpr int kGuideSteps = 4;
    // Height of a theme container: one row per shown card plus the margins.
    static float ContainerHeight(int children, int levelCash) {
        return static_cast<float>(children - levelCash) * 300.f + 100.f;
    }
    // Where the page strip stops for tab `i`.
    static float StripX(int i) { return i <= 0 ? 750.f : i == 1 ? 0.f : -750.f; }

    DiamondPanel60();
    DiamondPanel60(const DiamondPanel60& o);
    ~DiamondPanel60() override;

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Button> helpBtn;
    std::vector<eng::Ref<eng::Button>> mainBtn;
    eng::Ref<eng::Node> titleBtnTra, moveTra;
    eng::Ref<eng::Text> coinText, diamondText;
    eng::Ref<eng::Node> tipTra, diamondTip, coinTip, levelTip;
    eng::Ref<eng::Node> saveTip;  // an exchange that could not be stored
    eng::Ref<eng::Node> diamondPrefab;
    std::vector<eng::Ref<eng::Node>> guidanceStep;
    std::vector<eng::Ref<eng::Button>> guidanceProcess;
    std::vector<eng::Ref<eng::Node>> guidanceProcessWhite;
    eng::Ref<eng::Node> guidanceWhite, guidanceFinger;
    std::vector<std::shared_ptr<eng::Sprite>> topBgSprites;
    eng::Ref<eng::Image> topBGImg;
    eng::Ref<eng::Node> bgEffect;
    std::vector<eng::Ref<eng::Node>> ordersPos;
    eng::Ref<eng::Node> orderPre;
    eng::Ref<eng::Text> localizationRepair;
    // Above the pages: the exchange's diamonds fly here, so the page's clipping cannot cut them.
    eng::Ref<eng::Node> flyLayer;
    // The rest of the header (title, tabs), shifted with it for a display cut-out.
    std::vector<eng::Ref<eng::Node>> notchTras;

    void OnEnter() override;
    void OnExit() override;
    using PUIBase60::Init;
    void Init();
    void DataDeal();
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void Close();
    void CloseAni() override;
    void AdaptiveNotchScreen();

    void Explain();
    void MainBtn(int index);
    void Guidance0();
    void Guidance1();
    void Guidance2();
    void Guidance3();
    void Guidance4();
    void InsufficientTip(InsufficientType type, eng::Node* pressed = nullptr);
    void ProductFly(InsufficientType type, eng::Node* originTra, int expend, int product);
    void Roll(FlyObj flyObj, float value, float timer, float pause);
    void OrderInit();
    void CreateItem(int index, int orderIndex);

    std::string typeName() const override { return "DiamondPanel60"; }

private:
    eng::Routine Fly(eng::Ref<eng::Node> origin, int expend, int product);
    void guideStep(int show, int hide);
    void fitContainer(eng::Node* container);
    void installHooks();

    ButtonHandlers handlers_, guideHandlers_;
    std::unique_ptr<LocalizationText> levelTipText_;
    bool closing_ = false;
};
