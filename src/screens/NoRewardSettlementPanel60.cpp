#include "screens/NoRewardSettlementPanel60.h"

#include "economy/Wallet.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/LevelEndFlow.h"
#include "game/ScreenFlow.h"
#include "sdk/SDKManager.h"
#include "ui/Accessibility60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void NoRewardSettlementPanel60::describe(eng::Fields<NoRewardSettlementPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &NoRewardSettlementPanel60::maskImg).required();
    f.field("contentTra", &NoRewardSettlementPanel60::contentTra).required();
    f.field("rotateLight", &NoRewardSettlementPanel60::rotateLight);
    f.field("getBtn", &NoRewardSettlementPanel60::getBtn).required();
    f.field("emojiPar", &NoRewardSettlementPanel60::emojiPar).required();
    f.field("emojiImg", &NoRewardSettlementPanel60::emojiImg).required();
    f.field("emojiSprites", &NoRewardSettlementPanel60::emojiSprites);
}

std::shared_ptr<eng::Sprite> NoRewardSettlementPanel60::DrawFace(
    const std::vector<std::shared_ptr<eng::Sprite>>& faces) {
    // The empty list has to be caught first: size - 1 would be -1 and no element exists to index.
    if (faces.empty()) return nullptr;
    return faces[static_cast<std::size_t>(eng::Random::range(0, static_cast<int>(faces.size()) - 1))];
}

void NoRewardSettlementPanel60::OnEnter() {
    PUIBase60::OnEnter();
    OpenAni();
    Init();
}

void NoRewardSettlementPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void NoRewardSettlementPanel60::Init() {
    if (GameManager60* gm = GameManager60::Instance) {
        eng::Ref<NoRewardSettlementPanel60> self(this);
        gm->nextAct.set(this, [self] {
            if (self) self->Next();
        });
    }
    DataDeal();
}

void NoRewardSettlementPanel60::OpenAni() {
    if (auto* a = AdaptiveScreen60::Instance) a->AdaptiveBangScreen();
    AddMonitor();
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->OpenAni4(contentTra.get(), maskImg.get(), screens::NodeOf(getBtn), [] {});
}

void NoRewardSettlementPanel60::AddMonitor() {
    // Binds only while no handler is held, so a repeated call cannot make one tap run Get twice.
    if (handlers_.empty()) handlers_.on(getBtn, this, &NoRewardSettlementPanel60::Get);
}

void NoRewardSettlementPanel60::RemoveMonitor() {
    handlers_.clear();
}

void NoRewardSettlementPanel60::DataDeal() {
    if (emojiImg)
        if (auto face = DrawFace(emojiSprites)) emojiImg->sprite = face;
    screens::Click("get");
    Wallet::CountLevelEnd();
    m_isAccounts = true;
    if (GameManager60* gm = GameManager60::Instance) {
        gm->panelType = PanelType::None;
        gm->SwitchTitleTop();
    }
    a11y::SpinRays(rotateLight.get(), 5.f);
}

void NoRewardSettlementPanel60::Get() {
    // m_isAccounts turns true in DataDeal and false in the ad's answer; requested_ covers the wait
    // between tap and answer, when m_isAccounts is still true.
    if (!m_isAccounts || requested_) return;
    requested_ = true;
    screens::Click();
    eng::Ref<NoRewardSettlementPanel60> self(this);
    // Shown, filtered out or failed: the level moves on, once.
    auto go = [self] {
        if (!self || !self->m_isAccounts) return;
        self->m_isAccounts = false;
        if (eng::Node* b = screens::NodeOf(self->getBtn); b && b->parent()) b->parent()->setActive(false);
        self->GetDebris();
    };
    SDKManager::OnAdClick(FullAdsType::abandonDouble, go, go);
}

void NoRewardSettlementPanel60::GetDebris() {
    if (emojiPar) eng::tween::scale(emojiPar.get(), 0.f, 0.3f);
    eng::Ref<NoRewardSettlementPanel60> self(this);
    // Reports the finished step before closing the panel; without an animator both happen at once.
    auto then = [self] {
        if (!self) return;
        screens::LevelEndStepDone(levelend::Step::NoRewardSettlement, screens::LevelEndFacts());
        self->CloseAni();
    };
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->CloseAni1(maskImg.get(), screens::NodeOf(getBtn), contentTra.get(), then, 0.3f, 0.4f);
    else
        then();
}

void NoRewardSettlementPanel60::CloseAni() {
    // Both Next and GetDebris lead here, so the second caller must find the closing already under
    // way.
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    // The closing callback holds the three nodes rather than the panel, and tests each before
    // killing its tweens.
    eng::Ref<eng::Node> content = contentTra, mask = maskImg;
    eng::Ref<eng::Node> btn(screens::NodeOf(getBtn));
    auto close = [content, mask, btn] {
        for (const auto& n : {content, mask, btn})
            if (n) eng::tween::kill(n.get());
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::NoRewardSettlementPanel60);
    };
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->CloseAni4(contentTra.get(), maskImg.get(), btn.get(), close);
    else
        close();
}
