#include "withdraw/GetUsdPanel60.h"

#include "common/NumberFormat.h"
#include "economy/Data60.h"
#include "economy/Wallet.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "state/PrefKey.h"
#include "ui/Accessibility60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"
#include "ui/PanelAni60.h"
#include "withdraw/PopupClose.h"

void GetUsdPanel60::describe(eng::Fields<GetUsdPanel60>& f) {
    f.base<PUIBase60>();
    f.field("confirmBtn", &GetUsdPanel60::confirmBtn).required();
    f.field("rotateLight", &GetUsdPanel60::rotateLight);
    f.field("progressBarText", &GetUsdPanel60::progressBarText).required();
    f.field("progressBar", &GetUsdPanel60::progressBar).required();
    f.field("getTimeText", &GetUsdPanel60::getTimeText).required();
    f.field("flyHides", &GetUsdPanel60::flyHides);
    f.field("flyTra", &GetUsdPanel60::flyTra).required();
    f.field("bg", &GetUsdPanel60::bg).required();
    f.field("mask", &GetUsdPanel60::mask).required();
    f.field("effect", &GetUsdPanel60::effect);
    f.field("flyEffect", &GetUsdPanel60::flyEffect);
    f.field("saveFailed", &GetUsdPanel60::saveFailed);
}

// The bar is moved left by the share of its width that the balance has not reached: width 400,
// money 300, reward 50 and limit 500 give -400 * (1 - 0.6) = -160. The reward only decides whether
// the ceiling is passed: with money 480 the sum 530 is above 500 and the bar stands at 0. A limit
// of 0 or less also gives 0, which keeps the division from running on zero.
float GetUsdPanel60::BarX(float barWidth, float money, float reward, float limit) {
    if (limit <= 0 || money + reward > limit) return 0;
    return -barWidth * (1 - money / limit);
}

void GetUsdPanel60::OnEnter() {
    handlers_.on(confirmBtn, this, &GetUsdPanel60::Confirm);
    PUIBase60::OnEnter();
    prepare();
    PanelAni60::OpenAni1(bg.get(), mask.get(), nullptr);
}

void GetUsdPanel60::OnExit() {
    handlers_.clear();
    PUIBase60::OnExit();
}

void GetUsdPanel60::Init(const std::vector<std::any>&) {
    prepare();
}

void GetUsdPanel60::prepare() {
    // Init and OnEnter both lead here, in either order; the flag keeps the second call from
    // replacing the amount and starting another endless rotation.
    if (prepared_) return;
    prepared_ = true;
    screens::Click("get");
    const std::string fmt = op::Get(op::keys::DecimalSwitchJ);
    const float out = Data60::Instance ? Data60::Instance->OutputDollars(false, false) : 0.f;
    // The amount is rounded with the format that prints it before it is kept, so Confirm credits
    // the figure on display and not the raw one.
    getTimeNum = op::RoundWithFormat(out, fmt);
    if (getTimeText) getTimeText->setText(" + " + op::FormatNumber(getTimeNum, fmt));
    const float money = op::Get(op::keys::MoneyCount);
    const float limit = Data60::Instance ? static_cast<float>(Data60::Instance->usdLimit) : 0.f;
    if (eng::Node* bar = progressBar.get())
        bar->setAnchoredPosition({BarX(bar->width(), money, getTimeNum, limit), bar->anchoredPosition().y});
    if (progressBarText)
        progressBarText->setText(op::FormatNumber(money + getTimeNum, fmt) + "/" +
                                 std::to_string(static_cast<int>(limit)));
    RotateLight();
}

void GetUsdPanel60::RotateLight() {
    a11y::SpinRays(rotateLight.get(), 5.f);
}

void GetUsdPanel60::Confirm() {
    if (paid_) return;
    const bool saved = Wallet::PayDollarScreen(getTimeNum);
    screens::SetActive(saveFailed.get(), !saved);
    if (!saved) return;  // the button stays for another try
    paid_ = true;
    screens::SetActive(screens::NodeOf(confirmBtn), false);
    handlers_.clear();
    if (effect)
        for (auto* ps : effect->GetComponentsInChildren<eng::ParticleSystem>(true)) ps->Play();
    screens::Click("boom");
    eng::Ref<GetUsdPanel60> self(this);
    Invoke(
        [self] {
            if (!self) return;
            if (self->flyEffect)
                for (auto* ps : self->flyEffect->GetComponentsInChildren<eng::ParticleSystem>(true))
                    ps->Play();
            screens::SetActive(self->flyHides.get(), false);
            if (self->mask) panelani::fade(self->mask.get(), 0.f, 0.3f);
            eng::Node* fly = self->flyTra.get();
            GameManager60* gm = GameManager60::Instance;
            eng::Node* target = gm ? gm->targetMoney.get() : nullptr;
            if (!fly) return;
            eng::tween::scale(fly, 0.2f, 0.8f);
            eng::tween::move(fly, target ? target->position() : fly->position(), 0.8f).onComplete([self] {
                if (!self) return;
                screens::SetActive(self->flyTra.get(), false);
                const float paid = self->getTimeNum;
                self->CloseAni();
                if (GameManager60* g = GameManager60::Instance; g && g->flyAct)
                    g->FlyToTitle(FlyObj::Money, paid, nullptr, 1.f, 0.f, true);
            });
        },
        1.5f);
}

void GetUsdPanel60::CloseAni() {
    withdraw::ShrinkAndClose(this, bg.get(), mask.get(), nullptr);
}
