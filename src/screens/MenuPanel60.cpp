#include "screens/MenuPanel60.h"

#include <functional>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/AdaptiveScreen60.h"
#include "game/AudioManager60.h"
#include "game/GameManager60.h"
#include "game/GameServices.h"
#include "game/ScreenFlow.h"
#include "sdk/BuryPoint60.h"
#include "sdk/SDKManager.h"
#include "state/PrefKey.h"
#include "ui/Accessibility60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

#ifndef ONEPATH_DEV_CODE
#error "ONEPATH_DEV_CODE (the developer-mode code) must come from the build settings"
#endif

void MenuPanel60::describe(eng::Fields<MenuPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &MenuPanel60::maskImg).required();
    f.field("closeBtn", &MenuPanel60::closeBtn);
    f.field("contentTra", &MenuPanel60::contentTra).required();
    f.field("emojiBtn", &MenuPanel60::emojiBtn).required();
    f.field("shakeBtn", &MenuPanel60::shakeBtn).required();
    f.field("musicBtn", &MenuPanel60::musicBtn).required();
    f.field("soundBtn", &MenuPanel60::soundBtn).required();
    f.field("emojiSprites", &MenuPanel60::emojiSprites);
    f.field("shakeSprites", &MenuPanel60::shakeSprites);
    f.field("musicSprites", &MenuPanel60::musicSprites);
    f.field("soundSprites", &MenuPanel60::soundSprites);
    f.field("intimityBtn", &MenuPanel60::intimityBtn).required();
    f.field("clauseBtn", &MenuPanel60::clauseBtn).required();
    f.field("informBtn", &MenuPanel60::informBtn).required();
    f.field("largeTextBtn", &MenuPanel60::largeTextBtn);
    f.field("motionBtn", &MenuPanel60::motionBtn);
    f.field("switchSprites", &MenuPanel60::switchSprites);
}

const char* MenuPanel60::DevCode() {
    return ONEPATH_DEV_CODE;
}

MenuPanel60::MenuPanel60() : m_password(DevCode()) {}

// A key not stored yet counts as 1, so the first press turns the setting off. Values below 1
// become 1 and all others become 0; the new value is returned.
int MenuPanel60::ToggleKey(std::string_view key) {
    const int v = eng::Prefs::GetInt(key, 1) < 1 ? 1 : 0;
    eng::Prefs::SetInt(key, v);
    return v;
}

void MenuPanel60::OnEnter() {
    PUIBase60::OnEnter();
    DataDeal();
    OpenAni();
}

void MenuPanel60::refresh(eng::Button* btn, const std::vector<std::shared_ptr<eng::Sprite>>& sprites,
                          std::string_view key, int fallback) {
    if (!btn) return;
    const int v = eng::Prefs::GetInt(key, fallback);
    if (v < 0 || v >= static_cast<int>(sprites.size()) || !sprites[static_cast<std::size_t>(v)]) return;
    if (auto* img = btn->node()->GetComponent<eng::Image>())
        img->sprite = sprites[static_cast<std::size_t>(v)];
}

void MenuPanel60::DataDeal() {
    BuryPoint60::Instance().setting_show();
    refresh(emojiBtn.get(), emojiSprites, op::keys::Emoji.name);
    refresh(shakeBtn.get(), shakeSprites, op::keys::Shake.name);
    refresh(musicBtn.get(), musicSprites, op::keys::Music.name);
    refresh(soundBtn.get(), soundSprites, op::keys::Sound.name);
    refresh(largeTextBtn.get(), switchSprites, op::keys::LargeText.name, op::keys::LargeText.defaultValue);
    refresh(motionBtn.get(), switchSprites, op::keys::ReducedMotion.name,
            op::keys::ReducedMotion.defaultValue);
}

void MenuPanel60::OpenAni() {
    if (auto* a = AdaptiveScreen60::Instance) {
        if (closeBtn) a->adaptiveTras.push_back(eng::Ref<eng::Node>(closeBtn->node()));
        a->AdaptiveBangScreen();
    }
    // Attached before the animation starts, so the buttons already respond while the panel opens;
    // the animation's own callback therefore has nothing to do.
    AddMonitor();
    if (PUIAni60::Instance)
        PUIAni60::Instance->OpenAni1(maskImg.get(), closeBtn ? closeBtn->node() : nullptr, contentTra.get(),
                                     [] {});
}

void MenuPanel60::AddMonitor() {
    if (!handlers_.empty()) return;
    auto on = [this](const eng::Ref<eng::Button>& b, void (MenuPanel60::*fn)()) {
        handlers_.on(b, this, fn);
    };
    on(musicBtn, &MenuPanel60::Music);
    on(shakeBtn, &MenuPanel60::Shake);
    on(soundBtn, &MenuPanel60::Sound);
    on(emojiBtn, &MenuPanel60::Emoji);
    on(intimityBtn, &MenuPanel60::Intimity);
    on(clauseBtn, &MenuPanel60::Clause);
    on(informBtn, &MenuPanel60::Inform);
    on(largeTextBtn, &MenuPanel60::LargeText);
    on(motionBtn, &MenuPanel60::Motion);
    on(closeBtn, &MenuPanel60::Close);
}

void MenuPanel60::RemoveMonitor() {
    handlers_.clear();
}

void MenuPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

// Compares everything entered since the last match, not just the latest digits. If the code were
// "12", the presses 1, 2 would match, but 3, 1, 2 would not.
void MenuPanel60::press(char digit) {
    m_input += digit;
    if (m_input != m_password) return;
    // Emptied on a match, so entering the code again switches the mode back.
    m_input.clear();
    const GameManager60* gm = GameManager60::Instance;
    // A stored 0 turns developer mode on and stores 1; any other value turns it off and stores 0.
    // The test panels follow the same flag.
    const bool toAuto = op::Get(op::keys::ScreenRotation) == 0;
    // The service is an optional callback; when it is unset, the key and the test panels still
    // change.
    if (auto& apply = GameServices::get().applyOrientation) apply(toAuto);
    op::Set(op::keys::ScreenRotation, toAuto ? 1 : 0);
    if (gm)
        for (const auto& p : gm->testPanel)
            if (p) p->setActive(toAuto);
    eng::Log::infof("开发者模式：{}", toAuto ? "开" : "关");
}

void MenuPanel60::Music() {
    BuryPoint60::Instance().c_setting(1);
    screens::Click();
    const int v = ToggleKey(op::keys::Music.name);
    refresh(musicBtn.get(), musicSprites, op::keys::Music.name);
    if (AudioManager60::Instance) {
        // Uses the new value, so the background music starts or stops with the press itself.
        if (v == 1)
            AudioManager60::Instance->PlayBGM();
        else
            AudioManager60::Instance->StopBGM();
    }
    press('1');
}

void MenuPanel60::Shake() {
    BuryPoint60::Instance().c_setting(3);
    screens::Click();
    ToggleKey(op::keys::Shake.name);
    refresh(shakeBtn.get(), shakeSprites, op::keys::Shake.name);
    // Comes after the toggle, so the new shake setting is already stored when this runs.
    if (GameManager60::Instance) GameManager60::Instance->TriggerShake(true);
    press('2');
}

void MenuPanel60::Sound() {
    BuryPoint60::Instance().c_setting(2);
    ToggleKey(op::keys::Sound.name);
    refresh(soundBtn.get(), soundSprites, op::keys::Sound.name);
    screens::Click();  // after the switch: heard only when sound is now on
    press('3');
}

void MenuPanel60::Emoji() {
    screens::Click();
    ToggleKey(op::keys::Emoji.name);
    refresh(emojiBtn.get(), emojiSprites, op::keys::Emoji.name);
    press('4');
}

// The two switches count nothing toward the developer code: it is made of the four toggles.
void MenuPanel60::LargeText() {
    screens::Click();
    op::Set(op::keys::LargeText, a11y::LargeText() ? 0 : 1);
    a11y::ApplyTextSize();
    refresh(largeTextBtn.get(), switchSprites, op::keys::LargeText.name, op::keys::LargeText.defaultValue);
}

void MenuPanel60::Motion() {
    screens::Click();
    op::Set(op::keys::ReducedMotion, a11y::ReducedMotion() ? 0 : 1);
    refresh(motionBtn.get(), switchSprites, op::keys::ReducedMotion.name,
            op::keys::ReducedMotion.defaultValue);
}

// Like Clause and Inform, adds no digit, so these buttons can be pressed in the middle of the code
// without spoiling it.
void MenuPanel60::Intimity() {
    screens::Click();
    BuryPoint60::Instance().c_setting(4);
    SDKManager::Jump2PrivacyCenter("");
}

void MenuPanel60::Clause() {
    screens::Click();
    BuryPoint60::Instance().c_setting(5);
    SDKManager::Jump2TermsUse("");
}

void MenuPanel60::Inform() {
    screens::Click();
    BuryPoint60::Instance().c_setting(6);
    SDKManager::Jump2Email("");
}

void MenuPanel60::Close() {
    screens::Click();
    CloseAni();
}

void MenuPanel60::CloseAni() {
    // Lets one close through, even if CloseAni is called again while the pop-up is still
    // animating.
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    PUIAni60::ClosePopup(PUITYPE60::MenuPanel60, maskImg.get(), closeBtn ? closeBtn->node() : nullptr,
                         contentTra.get());
}
