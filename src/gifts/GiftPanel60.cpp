#include "gifts/GiftPanel60.h"

#include "common/NumberFormat.h"
#include "economy/Data60.h"
#include "economy/RewardMath.h"
#include "economy/Wallet.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "sdk/BuryPoint60.h"
#include "sdk/SDKManager.h"
#include "state/PrefKey.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void GiftPanel60::describe(eng::Fields<GiftPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &GiftPanel60::maskImg).required();
    f.field("content", &GiftPanel60::content).required();
    f.field("closeBtn", &GiftPanel60::closeBtn).required();
    f.field("getBtn", &GiftPanel60::getBtn).required();
    f.field("diamondText", &GiftPanel60::diamondText).required();
    f.field("flyMoney", &GiftPanel60::flyMoney);
    f.field("flowLight", &GiftPanel60::flowLight);
    f.field("giftAni", &GiftPanel60::giftAni);
    f.field("giftEffect", &GiftPanel60::giftEffect);
    f.field("saveFailed", &GiftPanel60::saveFailed);
    f.field("m_timerLimit", &GiftPanel60::m_timerLimit);
}

std::string GiftPanel60::AmountText(float value) {
    return "+" + op::FloatText(value);
}

// Works out the reward for the current balance without storing anything. GiftMove60 asks this
// before it shows its icon, and gets false while there is no Data60.
bool GiftPanel60::HasGift() {
    Data60* d = Data60::Instance;
    if (!d) return false;
    return op::reward::giftReward(static_cast<float>(d->usdLimit), op::Get(op::keys::MoneyCount),
                                  d->tuning().levelSwitch) > 0;
}

void GiftPanel60::OnEnter() {
    PUIBase60::OnEnter();
    Init();
    OpenAni();
}

void GiftPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void GiftPanel60::Init() {
    op::Set(op::keys::GiftShowTimer, op::Get(op::keys::GiftShowTimer) + 1);
    // The card starts at scale 0 and stays unseen until GiftAni scales it up.
    panelani::setScale(content.get(), 0);
    SDKManager::OnUIShow(RewardAdsType::giftAD);

    // The amount is fixed once here; the label and Pay both use m_Value, so the player gets the
    // sum that was shown.
    m_Value = Data60::Instance ? Data60::Instance->OutputDollars(false, true) : 0.f;
    if (eng::Text* t = screens::LabelOf(diamondText.get())) t->setText(AmountText(m_Value));

    // A copy taken at opening: GetNoAD judges by the same number that chose the buttons, even
    // after Pay has raised the stored counter.
    m_timer = op::Get(op::keys::FreeTimer);
    // The order in getBtn is fixed: 0 is the ad button and 1 the free one. AddMonitor binds them
    // by the same positions.
    eng::Node* adBtn = getBtn.size() > 0 ? screens::NodeOf(getBtn[0]) : nullptr;
    eng::Node* freeBtn = getBtn.size() > 1 ? screens::NodeOf(getBtn[1]) : nullptr;
    const bool free = IsFree(m_timer, m_timerLimit);
    screens::SetActive(adBtn, !free);
    screens::SetActive(freeBtn, free);
    if (free) {
        // A free gift has no way out but taking it.
        if (freeBtn) {
            eng::Vec3 p = freeBtn->localPosition();
            p.x = 0;
            freeBtn->setLocalPosition(p);
        }
        screens::SetActive(screens::NodeOf(closeBtn), false);
    }
    Gift();
}

// All branches must end in GiftAni, or the card would stay at scale 0: at once without a box,
// after the scaling when the animation cannot play, otherwise when it completes.
void GiftPanel60::Gift() {
    screens::Click("bonus_open");
    if (giftEffect) giftEffect->Play();
    eng::Node* box = giftAni ? giftAni->node() : nullptr;
    if (!box) {
        GiftAni();
        return;
    }
    box->setLocalScale({0, 0, 0});
    // The callbacks below hold a Ref and test it, because the screen may be gone by the time the
    // tween or the animation ends.
    eng::Ref<GiftPanel60> self(this);
    eng::tween::scale(box, 1.f, 0.5f).onComplete([self] {
        if (!self) return;
        eng::SkeletonAnimation* a = self->giftAni.get();
        if (!a || !a->Play("animation")) {
            self->GiftAni();
            return;
        }
        a->AddCompleteListener([self](const std::string&) {
            if (self) self->GiftAni();
        });
    });
}

void GiftPanel60::GiftAni() {
    if (content) panelani::scaleTo(content.get(), 1, 0.3f, eng::Ease::Linear);
    if (giftAni) panelani::scaleTo(giftAni->node(), 0, 0.3f, eng::Ease::InBack);
}

void GiftPanel60::AdaptiveNotchScreen() {
    if (auto* a = AdaptiveScreen60::Instance) {
        // The list is shared through the AdaptiveScreen60 instance, so earlier entries are dropped
        // and only this screen's close button is adjusted.
        a->adaptiveTras.clear();
        if (eng::Node* c = screens::NodeOf(closeBtn)) a->adaptiveTras.emplace_back(c);
        a->AdaptiveBangScreen();
    }
}

// Buttons are bound only after the opening animation, or right away when there is no PUIAni60 to
// play it.
void GiftPanel60::OpenAni() {
    AdaptiveNotchScreen();
    eng::Ref<GiftPanel60> self(this);
    auto monitor = [self] {
        if (self) self->AddMonitor();
    };
    if (PUIAni60::Instance)
        PUIAni60::Instance->OpenAni6(maskImg.get(), monitor);
    else
        monitor();
}

void GiftPanel60::AddMonitor() {
    // Handlers already in place are not bound a second time, and an ad answer that comes after
    // paying or closing cannot wake the buttons again.
    if (!handlers_.empty() || paid_ || closing_) return;
    if (getBtn.size() > 0) handlers_.on(getBtn[0], this, &GiftPanel60::Get);
    if (getBtn.size() > 1) handlers_.on(getBtn[1], this, &GiftPanel60::GetNoAD);
    handlers_.on(closeBtn, this, &GiftPanel60::Close);
}

void GiftPanel60::RemoveMonitor() {
    handlers_.clear();
}

void GiftPanel60::Get() {
    screens::Click("click");
    RemoveMonitor();
    if (adWatched_) {
        if (Pay(false)) startRoutine(Get2());
        return;
    }
    // One ad at a time: the buttons wait for its answer. A refused ad leaves the screen as it
    // was, to try again or close it.
    eng::Ref<GiftPanel60> self(this);
    SDKManager::OnAdClick(
        RewardAdsType::giftAD,
        [self] {
            if (!self) return;
            self->adWatched_ = true;
            if (self->Pay(false)) self->startRoutine(self->Get2());
        },
        [self] {
            if (self) self->AddMonitor();
        });
}

void GiftPanel60::GetNoAD() {
    if (!IsFree(m_timer, m_timerLimit)) return;  // a gift behind an ad is never free
    screens::Click("click");
    if (Pay(true)) startRoutine(Get2());
}

bool GiftPanel60::Pay(bool free) {
    if (paid_ || closing_) return false;
    // Shown as paid only once it is on disk.
    const bool saved = Wallet::PayGift(m_Value, free);
    screens::SetActive(saveFailed.get(), !saved);
    if (!saved) {
        AddMonitor();
        return false;
    }
    paid_ = true;
    return true;
}

eng::Routine GiftPanel60::Get2() {
    BuryPoint60::Instance().gift_yes();
    RemoveMonitor();
    eng::Log::info("领取礼物: " + op::FloatText(m_Value));
    // The card gives way so the bills land on a counter the player can see.
    if (content) panelani::scaleTo(content.get(), 0, 0.3f, eng::Ease::InBack);
    if (maskImg) panelani::fade(maskImg.get(), 0, 0.6f);

    std::vector<eng::Ref<eng::Node>> bills;
    if (flyMoney) {
        eng::Node* group = eng::Instantiate(*flyMoney, node());
        group->setLocalPosition({0, 0, 0});
        group->setActive(true);
        for (std::size_t i = 0; i < group->childCount(); ++i) {
            eng::Node* c = group->child(i);
            const int x = eng::Random::range(-100, 100), y = eng::Random::range(-100, 100);
            eng::tween::localMove(c, {static_cast<float>(x), static_cast<float>(y), 0}, 1.f);
            bills.emplace_back(c);
        }
    }
    co_await eng::wait(1.0);

    const float value = m_Value;
    auto arrive = [value] {
        if (GameManager60::Instance)
            GameManager60::Instance->FlyToTitle(FlyObj::Money, value, nullptr, 0.4f, 0.1f, true);
    };
    GameManager60* gm = GameManager60::Instance;
    co_await screens::FlyCoins(std::move(bills), eng::Ref<eng::Node>(gm ? gm->targetMoney.get() : nullptr),
                               arrive);
    co_await eng::wait(0.5);
    CloseAni();
}

void GiftPanel60::Close() {
    // Once paid, the close button does nothing; Get2 closes the screen when its show ends.
    if (paid_ || closing_) return;
    BuryPoint60::Instance().gift_no();
    screens::Click("click");
    RemoveMonitor();
    CloseAni();
}

// Get2 and Close both end here, and closing_ lets only the first call through.
void GiftPanel60::CloseAni() {
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    screens::SetActive(flowLight.get(), false);
    eng::Ref<GiftPanel60> self(this);
    auto closed = [self] {
        if (self && PUIManager60::Instance) PUIManager60::Instance->CloseUI(self.get());
        // Stands outside the test of `self` on purpose: GiftMove60 cleared isStart when it opened
        // this screen, and the board has to go on even if the panel is already gone.
        if (GameManager60::Instance) GameManager60::Instance->isStart = true;
    };
    if (PUIAni60::Instance)
        PUIAni60::Instance->CloseAni2(node(), closed);
    else
        closed();
}
