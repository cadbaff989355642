#include "skins/InquriyGetSkinPanel60.h"

#include <cmath>

#include "common/NumberFormat.h"
#include "economy/AwardGameTypes60.h"
#include "economy/Wallet.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/GameServices.h"
#include "game/ScreenFlow.h"
#include "game/data/DataManager60.h"
#include "sdk/BuryPoint60.h"
#include "sdk/SDKManager.h"
#include "sdk/Sdk.h"
#include "ui/Accessibility60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void InquriyGetSkinPanel60::describe(eng::Fields<InquriyGetSkinPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &InquriyGetSkinPanel60::maskImg).required();
    f.field("titleTra", &InquriyGetSkinPanel60::titleTra).required();
    f.field("titleText", &InquriyGetSkinPanel60::titleText).required();
    f.field("antiTitleText", &InquriyGetSkinPanel60::antiTitleText).required();
    f.field("confirmBtn", &InquriyGetSkinPanel60::confirmBtn).required();
    f.field("cancelBtn", &InquriyGetSkinPanel60::cancelBtn).required();
    f.field("ShowImg", &InquriyGetSkinPanel60::ShowImg).required();
    f.field("debrisTra", &InquriyGetSkinPanel60::debrisTra).required();
    f.field("debrisText", &InquriyGetSkinPanel60::debrisText).required();
    f.field("returnCard", &InquriyGetSkinPanel60::returnCard).required();
    f.field("rotateLight", &InquriyGetSkinPanel60::rotateLight);
    f.field("saveFailed", &InquriyGetSkinPanel60::saveFailed);
}

namespace {
constexpr float kReturnCardScale = 0.8f;

GameManager60* gm() {
    return GameManager60::Instance;
}
// Transparent at once: the node's canvas group when it has one (a button with its label), else
// its graphic.
void setAlpha(eng::Node* n, float a) {
    if (!n) return;
    if (auto* group = n->GetComponent<eng::CanvasGroup>())
        group->alpha = a;
    else if (auto* g = n->GetComponent<eng::Graphic>())
        g->color.a = a;
}
}  // namespace

void InquriyGetSkinPanel60::OnEnter() {
    PUIBase60::OnEnter();
    Init();
    DataDeal();
    OpenAni();
}

void InquriyGetSkinPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void InquriyGetSkinPanel60::OnDestroy() {
    RemoveMonitor();
}

void InquriyGetSkinPanel60::Init() {
    eng::Node* first = node() ? node()->child(0) : nullptr;
    canvasGroup = eng::Ref<eng::Node>(first);
    screens::SetActive(returnCard.get(), false);
}

void InquriyGetSkinPanel60::DataDeal() {
    AdsManager::OnUIShow(RewardAdsType::getExtraSkin);
    const int type = gm() ? gm()->inquiryType : 0, index = gm() ? gm()->inquiryIndex : 0;
    // The one draw of this claim: what the dialog shows is what the ad grants.
    m_getNum = DataManager60::Instance ? DataManager60::Instance->piecesSkin.GetCount(type, index) : 0.f;
    if (eng::Text* t = debrisText.get())
        t->setText("+" + op::FormatNumber(static_cast<double>(m_getNum), "0.#"));
    // One sprite goes on both the shown card and the card that flies back, so the second can take
    // the place of the first unnoticed. If the load fails, both keep the pictures they had.
    auto card = eng::Resources::load<eng::Sprite>(AwardGameTypes60::SkinCard(index));
    if (eng::Image* img = ShowImg.get(); img && card) {
        img->sprite = card;
        img->SetNativeSize();
    }
    if (eng::Node* r = returnCard.get())
        if (auto* img = r->GetComponent<eng::Image>(); img && card) img->sprite = card;
    RotateLight();
}

void InquriyGetSkinPanel60::RotateLight() {
    a11y::SpinRays(rotateLight.get(), 5.f);
}

void InquriyGetSkinPanel60::OpenAni() {
    if (auto* a = AdaptiveScreen60::Instance)
        a->AdaptiveBangScreen(std::vector<eng::Ref<eng::Node>>{titleTra});
    eng::Node* confirm = screens::NodeOf(confirmBtn);
    // Whatever OpenRoutine brings in later gets its starting scale or alpha here, before the first
    // wait. Otherwise those parts would stand there finished and then jump back when their turn
    // came.
    panelani::setScale(titleTra.get(), 1.5f);
    eng::tween::scale(titleTra.get(), 1.f, 0.3f);
    if (eng::Text* t = titleText.get()) {
        setAlpha(t->node(), 0);
        panelani::fade(t->node(), 1, 0.3f);
    }
    if (eng::Text* t = antiTitleText.get()) setAlpha(t->node(), 0);
    panelani::setScale(confirm, 0.5f);
    setAlpha(confirm, 0);
    // Width 0 hides the piece count until OpenRoutine widens it to 1.
    if (eng::Node* d = debrisTra.get()) d->setLocalScale({0, 1, 1});
    if (eng::Image* img = ShowImg.get()) setAlpha(img->node(), 0);
    startRoutine(OpenRoutine());
}

eng::Routine InquriyGetSkinPanel60::OpenRoutine() {
    // The waits add up: the second title and the confirm button start at 0.15 s, the piece count
    // and picture at 0.45 s, and the buttons take presses from 0.75 s.
    co_await eng::wait(0.15);
    eng::Node* confirm = screens::NodeOf(confirmBtn);
    if (eng::Text* t = antiTitleText.get()) panelani::fade(t->node(), 1, 0.3f);
    panelani::fade(confirm, 1, 0.3f).setEase(eng::Ease::OutCubic);
    eng::tween::scale(confirm, 1.f, 0.3f);
    co_await eng::wait(0.3);
    eng::tween::scaleX(debrisTra.get(), 1.f, 0.3f);
    if (eng::Image* img = ShowImg.get()) panelani::fade(img->node(), 1, 0.3f);
    co_await eng::wait(0.3);
    // The dialog may have begun to close during the waits; hooking up the buttons now would undo
    // the RemoveMonitor in CloseAni.
    if (!closing_) AddMonitor();
}

void InquriyGetSkinPanel60::AddMonitor() {
    if (!handlers_.empty()) return;
    handlers_.on(cancelBtn, this, &InquriyGetSkinPanel60::Cancel);
    handlers_.on(confirmBtn, this, &InquriyGetSkinPanel60::Confirm);
}

void InquriyGetSkinPanel60::RemoveMonitor() {
    handlers_.clear();
}

void InquriyGetSkinPanel60::Confirm() {
    if (closing_ || asking_ || isCofirm) return;
    screens::Click();
    asking_ = true;
    if (owed_) {
        Grant();
        return;
    }
    eng::Ref<InquriyGetSkinPanel60> self(this);
    SDKManager::OnAdClick(
        RewardAdsType::getExtraSkin,
        [self] {
            if (self) self->Grant();
        },
        [self] {
            // Refused or failed: the dialog stays and may be confirmed again.
            if (self) self->asking_ = false;
        });
}

void InquriyGetSkinPanel60::Grant() {
    // One ad grants one claim: a repeated answer adds nothing more. A video watched to its end
    // pays even when its answer comes after the dialog began to close.
    if (!asking_ || isCofirm) return;
    asking_ = false;
    GameManager60* g = gm();
    const int index = g ? g->inquiryIndex : 0;
    if (DataManager60* dm = DataManager60::Instance) {
        // The pieces and the started cooldown are the player's once they are on disk; until
        // then the card shows nothing new and the dialog stays.
        if (auto& daily = GameServices::get().refreshDaily) daily();
        const bool saved = Wallet::GrantSkinClaim(dm->piecesSkin, index, m_getNum, Sdk::GetCurrentNtpTime());
        owed_ = !saved;
        screens::SetActive(saveFailed.get(), !saved);
        if (!saved) return;
        if (g) g->InquiryDone();
    }
    isCofirm = true;
    BuryPoint60::Instance().get_skin();
    BuryPoint60::Instance().video_get_skin();
    if (!closing_) CloseAni();
}

// Cancelling leaves asking_ as it is, so an ad still running can be paid out through Grant as long
// as the panel exists.
void InquriyGetSkinPanel60::Cancel() {
    if (closing_) return;
    screens::Click();
    CloseAni();
}

void InquriyGetSkinPanel60::CloseAni() {
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    if (isCofirm) {
        if (eng::Node* card = returnCard.get()) {
            card->setActive(true);
            if (eng::Image* shown = ShowImg.get()) card->setPosition(shown->node()->position());
            panelani::setScale(card, kReturnCardScale);
            // Two turns about the vertical axis: the width follows the cosine of the angle.
            eng::Ref<eng::Node> c(card);
            eng::tween::value(
                0.f, 720.f, 1.f,
                [c](float deg) {
                    if (!c) return;
                    eng::Vec3 s = c->localScale();
                    // Height stays at 0.8 while the width swings: 0.8 at 0 degrees, 0 at 90, -0.8
                    // (mirrored) at 180, and 0.8 again at 720, so the spin ends facing front.
                    s.x = s.y * std::cos(deg * 3.14159265f / 180.f);
                    c->setLocalScale(s);
                },
                eng::Ref<eng::Object>(card));
        }
    } else if (eng::Node* body = canvasGroup.get()) {
        panelani::fade(body->child(1), 0, 0.5f);
    }
    eng::Ref<InquriyGetSkinPanel60> self(this);
    // isCofirm is read when the closing animation ends, not when it starts, so a grant that
    // arrives in between still goes through FlyBack.
    auto after = [self] {
        if (!self) return;
        if (self->isCofirm)
            self->FlyBack();
        else
            self->Close();
    };
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->CloseAni2(canvasGroup.get(), after);
    else
        after();
}

void InquriyGetSkinPanel60::FlyBack() {
    eng::Node* card = returnCard.get();
    // Without a card there is no tween whose end could call Close, so it is called directly.
    if (!card) {
        Close();
        return;
    }
    // The spin from CloseAni may still be running and would keep overwriting the scale. It is
    // stopped first, and then the width it left behind is reset to the full 0.8.
    eng::tween::kill(card);
    card->setLocalScale({kReturnCardScale, kReturnCardScale, 1});
    eng::Ref<InquriyGetSkinPanel60> self(this);
    // The target is copied now for use in the later callback. Without a manager it is the card's
    // own position, and the card shrinks where it is.
    const eng::Vec3 target = gm() ? gm()->inquiryPos : card->position();
    // The card grows from 0.8 to 1 in 0.5 s, then moves and shrinks to nothing in 0.2 s. Only the
    // end of that move closes the panel, about 0.7 s after the flight began.
    eng::tween::scale(card, 1.f, 0.5f).onComplete([self, target] {
        if (!self || !self->returnCard) return;
        eng::Node* c = self->returnCard.get();
        eng::tween::scale(c, 0.f, 0.2f);
        eng::tween::move(c, target, 0.2f).onComplete([self] {
            if (self) self->Close();
        });
    });
}

void InquriyGetSkinPanel60::Close() {
    if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::InquriyGetSkinPanel60);
}
