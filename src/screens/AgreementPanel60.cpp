/*
 * Fills the consent text, opens the pop-up and attaches its listeners from the callback handed to
 * PUIAni60::OpenPopup. Close and Confirm both end in CloseAni, whose final step stores the consent
 * and enters play, while Cancel stores nothing and asks the app to quit. AddMonitor and
 * RemoveMonitor are paired through monitored_.
 */
#include "screens/AgreementPanel60.h"

#include "common/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/App.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/AdaptiveScreen60.h"
#include "game/ScreenFlow.h"
#include "state/PrefKey.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void AgreementPanel60::describe(eng::Fields<AgreementPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &AgreementPanel60::maskImg).required();
    f.field("closeBtn", &AgreementPanel60::closeBtn);
    f.field("contentTra", &AgreementPanel60::contentTra).required();
    f.field("confirmBtn", &AgreementPanel60::confirmBtn).required();
    f.field("cancelBtn", &AgreementPanel60::cancelBtn).required();
    f.field("text", &AgreementPanel60::text).required();
}

void AgreementPanel60::OnEnter() {
    PUIBase60::OnEnter();
    DataDeal();
    OpenAni();
}

void AgreementPanel60::DataDeal() {
    if (!text) return;
    text->richText = true;
    text->setText(screens::Localized("弹窗内容"));
    // Arabic reads from right to left, so its text is set against the right edge; other languages
    // keep the alignment the label already has.
    if (Localization::curLanguage == "ar") text->alignment = eng::TextAnchor::MiddleRight;
}

void AgreementPanel60::OpenAni() {
    if (auto* a = AdaptiveScreen60::Instance) {
        // Joins the list before AdaptiveBangScreen is called, so that this pass can already take
        // the button in.
        if (closeBtn) a->adaptiveTras.push_back(eng::Ref<eng::Node>(closeBtn->node()));
        a->AdaptiveBangScreen();
    }
    eng::Ref<AgreementPanel60> self(this);
    auto monitor = [self] {
        if (self) self->AddMonitor();
    };
    PUIAni60::OpenPopup(maskImg.get(), closeBtn ? closeBtn->node() : nullptr, contentTra.get(), monitor);
}

void AgreementPanel60::AddMonitor() {
    // A second pass would overwrite linkId_, and the first link listener could then no longer be
    // removed.
    if (monitored_) return;
    monitored_ = true;
    handlers_.on(closeBtn, this, &AgreementPanel60::Close);
    handlers_.on(confirmBtn, this, &AgreementPanel60::Confirm);
    handlers_.on(cancelBtn, this, &AgreementPanel60::Cancel);
    eng::Ref<AgreementPanel60> self(this);
    if (text)
        linkId_ = text->onLinkClick.AddListener([self](const eng::LinkInfo& l) {
            if (self) self->OnClickHy(l);
        });
}

void AgreementPanel60::RemoveMonitor() {
    if (!monitored_) return;
    monitored_ = false;
    handlers_.clear();
    if (text) text->onLinkClick.RemoveListener(linkId_);
}

void AgreementPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void AgreementPanel60::Close() {
    CloseAni();
}

void AgreementPanel60::Confirm() {
    screens::Click();
    CloseAni();
}

void AgreementPanel60::Cancel() {
    screens::Click();
    // Listeners go first, so no further press can start CloseAni and store consent while the quit
    // request is pending.
    RemoveMonitor();
    eng::Log::info("未同意隐私协议，退出游戏");
    if (eng::App* app = eng::App::current()) app->requestQuit();
}

void AgreementPanel60::CloseAni() {
    // The close and confirm buttons can both be hit before the animation ends: enter play once.
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    // Captures nothing from the panel, so it can run whatever has become of it. Both keys are
    // written before EnterPlay; AlreadyAgreement is the one that makes LoadPanel60 show its
    // returning-player group on the next start.
    auto done = [] {
        op::Set(op::keys::AlreadyAgreement, 1);
        op::Set(op::keys::Agreement, 1);
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::AgreementPanel60);
        screens::EnterPlay(false);
    };
    if (PUIAni60::Instance)
        PUIAni60::Instance->CloseAni1(maskImg.get(), closeBtn ? closeBtn->node() : nullptr, contentTra.get(),
                                      done, 0.3f, 0.4f);
    else
        done();
}

void AgreementPanel60::OnClickHy(const eng::LinkInfo& node) {
    screens::OnConsentLink(node);
}
