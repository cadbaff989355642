#include "withdraw/OrderDetailsPanel60.h"

#include <algorithm>

#include "economy/CashOutState.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "orders/OrderMath.h"
#include "sdk/BuryPoint60.h"
#include "state/KeyManager60.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"
#include "ui/PanelAni60.h"
#include "withdraw/OrderCreate60.h"
#include "withdraw/PopupClose.h"

void OrderDetailsPanel60::describe(eng::Fields<OrderDetailsPanel60>& f) {
    f.base<PUIBase60>();
    f.field("closeBtn", &OrderDetailsPanel60::closeBtn).required();
    f.field("cofirmBtn", &OrderDetailsPanel60::cofirmBtn).required();
    f.field("mask", &OrderDetailsPanel60::mask).required();
    f.field("bg", &OrderDetailsPanel60::bg).required();
    f.field("gameText", &OrderDetailsPanel60::gameText).required();
    f.field("keyBar", &OrderDetailsPanel60::keyBar).required();
    f.field("keyText", &OrderDetailsPanel60::keyText).required();
    f.field("cashADTypePanel", &OrderDetailsPanel60::cashADTypePanel).required();
    f.field("cashKeyTypePanel", &OrderDetailsPanel60::cashKeyTypePanel).required();
}

// The bar is moved left by the share of keys still missing: width 700 with 3 keys gives -700 * 4 /
// 7 = -400. Counts outside 0 to 7 are clamped, so 9 keys give 0, the full bar, and a negative
// count hides it entirely.
float OrderDetailsPanel60::KeyBarX(float barWidth, int keys) {
    const int k = std::clamp(keys, 0, kKeySlots);
    return -barWidth * static_cast<float>(kKeySlots - k) / static_cast<float>(kKeySlots);
}

void OrderDetailsPanel60::OnEnter() {
    AddMonitor();
    PUIBase60::OnEnter();
    InitOrder();
    PanelAni60::OpenAni1(bg.get(), mask.get(), nullptr);
}

void OrderDetailsPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void OrderDetailsPanel60::AddMonitor() {
    // Handlers already bound are left as they are, so a repeated call cannot make one press run
    // twice. RemoveMonitor empties the set, which lets the next opening bind again.
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &OrderDetailsPanel60::Close);
    handlers_.on(cofirmBtn, this, &OrderDetailsPanel60::Confirm);
}

void OrderDetailsPanel60::RemoveMonitor() {
    handlers_.clear();
}

void OrderDetailsPanel60::InitOrder() {
    // The order itself was created by the e-mail step; this counts and shows it, once per opening.
    if (created_) return;
    created_ = true;
    BuryPoint60::Instance().FunnelFlow(10);
    BuryPoint60::Instance().FunnelFlow(8);
    GameManager60* gm = GameManager60::Instance;
    if (gameText) gameText->setText(std::to_string(gm ? gm->gameMoney : 0));
    op::Set(op::keys::CashOutTimer, op::Get(op::keys::CashOutTimer) + 1);
    KeyManager60& keys = KeyManager60::Instance();
    keys.nextKeyLevel = op::Get(op::keys::NextKeyLevelCommon);
    if (keys.nextKeyLevel == 0) {
        keys.NextKeyLevel(order::FirstKeyLevel(gm ? gm->levelIndex : 1));
    }
    KeyBarInit();
    const bool keyMode = CashOutState::KeyMode();
    screens::SetActive(cashADTypePanel.get(), !keyMode);
    screens::SetActive(cashKeyTypePanel.get(), keyMode);
}

void OrderDetailsPanel60::KeyBarInit() {
    KeyManager60& keys = KeyManager60::Instance();
    const int k = keys.KeyAmount();
    if (keyText) keyText->setText(std::to_string(k) + "/" + std::to_string(kKeySlots));
    if (eng::Node* bar = keyBar.get()) {
        const eng::Vec2 p = bar->anchoredPosition();
        bar->setAnchoredPosition({KeyBarX(bar->width(), k), p.y});
    }
}

void OrderDetailsPanel60::Close() {
    // Closing starts once: the flag set in CloseAni makes later presses of either button do
    // nothing while the panel shrinks.
    if (!closing_) CloseAni();
}

void OrderDetailsPanel60::Confirm() {
    if (!closing_) CloseAni();
}

void OrderDetailsPanel60::CloseAni() {
    closing_ = true;
    withdraw::ShrinkAndClose(this, bg.get(), mask.get(), nullptr);
}
