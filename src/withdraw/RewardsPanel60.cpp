#include "withdraw/RewardsPanel60.h"

#include <regex>

#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/ScreenFlow.h"
#include "ui/PUIManager60.h"
#include "ui/PanelAni60.h"
#include "withdraw/OrderCreate60.h"
#include "withdraw/PopupClose.h"

void RewardsPanel60::describe(eng::Fields<RewardsPanel60>& f) {
    f.base<PUIBase60>();
    f.field("closeBtn", &RewardsPanel60::closeBtn).required();
    f.field("cofirmBtn", &RewardsPanel60::cofirmBtn).required();
    f.field("mask", &RewardsPanel60::mask).required();
    f.field("bg", &RewardsPanel60::bg).required();
    f.field("inputField", &RewardsPanel60::inputField).required();
    f.field("inputField2", &RewardsPanel60::inputField2).required();
    f.field("confirmSprites", &RewardsPanel60::confirmSprites).required();
    f.field("saveFailed", &RewardsPanel60::saveFailed);
}

bool RewardsPanel60::IsEmail(std::string_view text) {
    static const std::regex pattern(R"(\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)");
    return std::regex_search(text.begin(), text.end(), pattern);
}

bool RewardsPanel60::IsValidPair(std::string_view a, std::string_view b) {
    return !a.empty() && a == b && IsEmail(a) && IsEmail(b);
}

bool RewardsPanel60::PairValid() const {
    if (!inputField || !inputField2) return false;
    return IsValidPair(inputField->text(), inputField2->text());
}

void RewardsPanel60::OnEnter() {
    AddMonitor();
    RefreshConfirm();
    PUIBase60::OnEnter();
    PanelAni60::OpenAni1(bg.get(), mask.get(), screens::NodeOf(closeBtn));
}

void RewardsPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void RewardsPanel60::AddMonitor() {
    // Filled handlers stand for the entries' listeners too, so a repeated call can't connect
    // everything twice.
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &RewardsPanel60::Close);
    handlers_.on(cofirmBtn, this, &RewardsPanel60::Confirm);
    for (const auto& field : {inputField, inputField2})
        if (field)
            changed_.list.push_back(
                field->onValueChanged.connect(this, [this](const std::string&) { RefreshConfirm(); }));
}

void RewardsPanel60::RemoveMonitor() {
    handlers_.clear();
    changed_.list.clear();
}

void RewardsPanel60::RefreshConfirm() {
    eng::Node* btn = screens::NodeOf(cofirmBtn);
    if (!btn || confirmSprites.size() < 2) return;
    // This changes only the look of the button, which is why Confirm tests the pair itself.
    if (auto* img = btn->GetComponent<eng::Image>()) img->sprite = confirmSprites[PairValid() ? 0 : 1];
}

void RewardsPanel60::Confirm() {
    if (closing_ || !PairValid()) return;
    // The order is created (and paid) here, so that the details screen only ever shows a saved
    // order; one that cannot be stored keeps this step open to try again.
    const bool saved = order::CreateOrder() >= 0;
    screens::SetActive(saveFailed.get(), !saved);
    if (!saved) return;
    CloseAni();
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::OrderDetailsPanel60);
}

void RewardsPanel60::Close() {
    if (closing_) return;
    CloseAni();
}

void RewardsPanel60::CloseAni() {
    // Set before the animation starts, so taps are ignored until the panel is closed.
    closing_ = true;
    withdraw::ShrinkAndClose(this, bg.get(), mask.get(), screens::NodeOf(closeBtn));
}
