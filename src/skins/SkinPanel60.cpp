#include "skins/SkinPanel60.h"

#include "common/localization/Localization.h"
#include "economy/AwardGameTypes60.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/GameServices.h"
#include "game/ScreenFlow.h"
#include "sdk/BuryPoint60.h"
#include "skins/SkinInfo60.h"
#include "ui/Accessibility60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void SkinPanel60::describe(eng::Fields<SkinPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &SkinPanel60::maskImg).required();
    f.field("closeBtn", &SkinPanel60::closeBtn);
    f.field("contentTra", &SkinPanel60::contentTra).required();
    f.field("helpBtn", &SkinPanel60::helpBtn).required();
    f.field("mainBtn", &SkinPanel60::mainBtn).required();
    f.field("titleBtnTra", &SkinPanel60::titleBtnTra).required();
    f.field("moveTra", &SkinPanel60::moveTra).required();
    f.field("bgEffect", &SkinPanel60::bgEffect);
    f.field("topImg", &SkinPanel60::topImg).required();
    f.field("topSprites", &SkinPanel60::topSprites);
}

namespace {
eng::CanvasGroup* groupOf(eng::Node* n) {
    return n ? n->GetComponent<eng::CanvasGroup>() : nullptr;
}
}  // namespace

eng::Node* SkinPanel60::Page(int i) const {
    // A missing strip or a number outside the pages gives null, which groupOf accepts, so callers
    // need no range check of their own.
    eng::Node* strip = moveTra.get();
    return strip && i >= 0 && i < kPages ? strip->child(i) : nullptr;
}

void SkinPanel60::OnEnter() {
    PUIBase60::OnEnter();
    AdaptiveNotchScreen();
    Init();
    DataDeal();
    OpenAni();
}

void SkinPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void SkinPanel60::AdaptiveNotchScreen() {
    screens::AdaptToNotch(
        {screens::NodeOf(helpBtn), topImg ? topImg->node() : nullptr, screens::NodeOf(closeBtn)});
}

void SkinPanel60::Init() {
    if (auto& refresh = GameServices::get().refreshDaily) refresh();
    // The whole panel node is what CloseAni later hands to the closing animation.
    canvasGroup = eng::Ref<eng::Node>(node());
    applyThemeArt();
    m_index = kFirstPage;
    if (eng::Node* strip = moveTra.get()) {
        eng::Vec3 p = strip->localPosition();
        // The strip jumps to the first page here; only MainBtn slides it.
        p.x = kPageX[kFirstPage];
        strip->setLocalPosition(p);
    }
    for (int i = 0; i < kPages; ++i)
        if (eng::CanvasGroup* g = groupOf(Page(i))) g->alpha = i == kFirstPage ? 1.f : 0.f;
    selectTab(kFirstPage, 0);
}

// The tabs and headers show the art of the themes the player's games use.
void SkinPanel60::applyThemeArt() {
    const AwardGameTypes60* themes = AwardGameTypes60::Instance;
    for (int i = 0; i < kPages; ++i) {
        // kPageSlot picks a slot in gameIndexs, and the value found there selects the art. Without
        // the themes object the slot number itself is used as the art number.
        const int art = themes ? themes->gameIndexs[static_cast<std::size_t>(kPageSlot[i])] : kPageSlot[i];
        if (auto top = eng::Resources::load<eng::Sprite>(AwardGameTypes60::SkinTop(art))) {
            // The list may come shorter from the template; it grows before the write so that index
            // i exists. A page whose header art does not load keeps the entry it had.
            if (topSprites.size() < kPages) topSprites.resize(kPages);
            topSprites[static_cast<std::size_t>(i)] = top;
        }
        eng::Node* tab = i < static_cast<int>(mainBtn.size())
                             ? screens::NodeOf(mainBtn[static_cast<std::size_t>(i)])
                             : nullptr;
        if (!tab) continue;
        if (auto title = eng::Resources::load<eng::Sprite>(AwardGameTypes60::SkinTitle(art)))
            if (auto* img = tab->GetComponent<eng::Image>()) img->sprite = title;
        if (eng::Text* caption = screens::LabelOf(tab))
            caption->setText(screens::Localized("SkinTheme" + std::to_string(art)));
    }
}

void SkinPanel60::DataDeal() {
    // Pages are reported counted from 1, so index 0 is sent as 1, here as in MainBtn.
    BuryPoint60::Instance().skin_show(kFirstPage + 1);
}

void SkinPanel60::OpenAni() {
    eng::Ref<SkinPanel60> self(this);
    auto ready = [self] {
        if (self && !self->closing_) self->AddMonitor();
    };
    a11y::SpinRays(bgEffect.get(), 20.f);
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->OpenAni2(contentTra.get(), ready);
    else
        ready();
}

void SkinPanel60::AddMonitor() {
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &SkinPanel60::CloseAni);
    handlers_.on(helpBtn, this, &SkinPanel60::Explain);
    for (std::size_t i = 0; i < mainBtn.size(); ++i) {
        // The handler captures this copy by value, so each tab keeps its own number after the loop
        // has moved on.
        const int k = static_cast<int>(i);
        handlers_.on(mainBtn[i], this, [k](SkinPanel60& p) { p.MainBtn(k); });
    }
}

void SkinPanel60::RemoveMonitor() {
    handlers_.clear();
}

void SkinPanel60::Explain() {
    screens::Click();
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::DebrisExplainPanel60);
}

void SkinPanel60::MainBtn(int index) {
    if (index < 0 || index >= kPages || closing_) return;
    m_index = index;
    // A page without a header sprite leaves the header as it is.
    if (index < static_cast<int>(topSprites.size()) && topSprites[static_cast<std::size_t>(index)])
        if (eng::Image* top = topImg.get()) top->sprite = topSprites[static_cast<std::size_t>(index)];
    if (eng::Node* strip = moveTra.get()) {
        // A quick second press finds the strip still sliding. The old tween is stopped so that two
        // do not pull at the strip, and the new one starts from wherever it is.
        eng::tween::kill(strip);
        eng::tween::localMoveX(strip, kPageX[index], 0.3f);
    }
    BuryPoint60::Instance().skin_show(index + 1);
    for (int i = 0; i < kPages; ++i) {
        eng::Node* page = Page(i);
        if (eng::CanvasGroup* g = groupOf(page)) {
            if (i == index) {
                // The chosen page may still be fading out from an earlier press; that fade would
                // carry on down to 0 after the alpha is set. With the fade stopped, the page is
                // fully visible while it slides in.
                eng::tween::kill(page);
                g->alpha = 1;
            } else {
                panelani::fade(page, 0, 0.3f);
            }
        }
    }
    // A claim made on another page's card of the same skin shows here too.
    if (eng::Node* page = Page(index))
        for (SkinInfo60* card : page->GetComponentsInChildren<SkinInfo60>()) card->Init();
    selectTab(index, 0.3f);
    screens::Click();
}

// Goes through all the tabs, so the one chosen before shrinks back to 1 and its title node is
// hidden without having to be remembered. The chosen tab grows to 1.1. A duration of 0, as Init
// passes, sets the scale at once.
void SkinPanel60::selectTab(int index, float duration) {
    for (int i = 0; i < static_cast<int>(mainBtn.size()); ++i) {
        const bool on = i == index;
        if (i < static_cast<int>(titleBtnTra.size()))
            screens::SetActive(titleBtnTra[static_cast<std::size_t>(i)].get(), on);
        eng::Node* tab = screens::NodeOf(mainBtn[static_cast<std::size_t>(i)]);
        if (!tab) continue;
        const float s = on ? 1.1f : 1.f;
        if (duration <= 0)
            panelani::setScale(tab, s);
        else
            eng::tween::scale(tab, s, duration);
    }
}

void SkinPanel60::CloseAni() {
    if (closing_) return;
    // Set before the animation starts: a second close, a tab press or a late end of the opening
    // animation then does nothing.
    closing_ = true;
    screens::SetActive(bgEffect.get(), false);
    screens::Click();
    RemoveMonitor();
    // The callback captures nothing from the panel, so it can run even if the panel is gone by
    // then.
    auto close = [] {
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::SkinPanel60);
    };
    // Without the animator the screen closes at once instead of waiting for a callback that would
    // not come.
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->CloseAni2(canvasGroup.get(), close);
    else
        close();
}
