/*
 * Runs a pop-up from its opening animation to its closing one. OnEnter starts the animation, and
 * the close button gets its handler only through the callback passed to OpenPopup. Closing
 * detaches the handler before the closing animation is requested.
 */
#include "devtools/DemoPanel60.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/AdaptiveScreen60.h"
#include "game/ScreenFlow.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void DemoPanel60::describe(eng::Fields<DemoPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &DemoPanel60::maskImg).required();
    f.field("closeBtn", &DemoPanel60::closeBtn);
    f.field("contentTra", &DemoPanel60::contentTra).required();
}

void DemoPanel60::OnEnter() {
    PUIBase60::OnEnter();
    OpenAni();
}

void DemoPanel60::OpenAni() {
    if (auto* a = AdaptiveScreen60::Instance) {
        // The button must be in the list before AdaptiveBangScreen runs, so that this call can
        // take it into account.
        if (closeBtn) a->adaptiveTras.push_back(eng::Ref<eng::Node>(closeBtn->node()));
        a->AdaptiveBangScreen();
    }
    eng::Ref<DemoPanel60> self(this);
    auto monitor = [self] {
        if (self) self->AddMonitor();
    };
    PUIAni60::OpenPopup(maskImg.get(), closeBtn ? closeBtn->node() : nullptr, contentTra.get(), monitor);
}

void DemoPanel60::AddMonitor() {
    // The empty test keeps a repeated call from attaching Close twice.
    if (handlers_.empty()) handlers_.on(closeBtn, this, &DemoPanel60::Close);
}

void DemoPanel60::RemoveMonitor() {
    handlers_.clear();
}

void DemoPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void DemoPanel60::Close() {
    screens::Click();
    CloseAni();
}

void DemoPanel60::CloseAni() {
    // A repeated request stops here, so ClosePopup is called once for this panel object.
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    PUIAni60::ClosePopup(PUITYPE60::DemoPanel60, maskImg.get(), closeBtn ? closeBtn->node() : nullptr,
                         contentTra.get());
}
