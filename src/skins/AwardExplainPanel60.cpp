/*
 * Runs an explanation popup from its opening animation to its closing one. The buttons get their
 * handlers when the opening has finished and lose them as closing starts, so clicks count only in
 * between, and closing_ lets the closing run once.
 */
#include "skins/AwardExplainPanel60.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ScreenFlow.h"
#include "ui/PUIAni60.h"

void AwardExplainPanel60::describe(eng::Fields<AwardExplainPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &AwardExplainPanel60::maskImg).required();
    f.field("closeBtn", &AwardExplainPanel60::closeBtn).required();
    f.field("contentTra", &AwardExplainPanel60::contentTra).required();
    f.field("contactBtn", &AwardExplainPanel60::contactBtn);
}

void AwardExplainPanel60::OnEnter() {
    PUIBase60::OnEnter();
    OpenAni();
}

void AwardExplainPanel60::OnExit() {
    // Covers an exit that did not go through Close; after CloseAni there is nothing left to clear.
    RemoveMonitor();
    PUIBase60::OnExit();
}

void AwardExplainPanel60::OpenAni() {
    screens::AdaptToNotch({screens::NodeOf(closeBtn)});
    eng::Ref<AwardExplainPanel60> self(this);
    PUIAni60::OpenPopup(maskImg.get(), screens::NodeOf(closeBtn), contentTra.get(), [self] {
        // The animation may end after the panel is gone or already closing, so both are tested.
        if (self && !self->closing_) self->AddMonitor();
    });
}

void AwardExplainPanel60::AddMonitor() {
    // A second call would otherwise subscribe the buttons twice.
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &AwardExplainPanel60::Close);
    handlers_.on(contactBtn, this, &AwardExplainPanel60::Contact);
}

void AwardExplainPanel60::RemoveMonitor() {
    handlers_.clear();
}

void AwardExplainPanel60::Close() {
    if (closing_) return;
    CloseAni();
}

void AwardExplainPanel60::Contact() {
    screens::Click();
}

void AwardExplainPanel60::CloseAni() {
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    PUIAni60::ClosePopup(PUITYPE60::AwardExplainPanel60, maskImg.get(), screens::NodeOf(closeBtn),
                         contentTra.get());
}
