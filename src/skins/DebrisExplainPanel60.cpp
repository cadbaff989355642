#include "skins/DebrisExplainPanel60.h"

#include "common/localization/Localization.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ScreenFlow.h"
#include "sdk/Sdk.h"
#include "ui/PUIAni60.h"

void DebrisExplainPanel60::describe(eng::Fields<DebrisExplainPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &DebrisExplainPanel60::maskImg).required();
    f.field("closeBtn", &DebrisExplainPanel60::closeBtn).required();
    f.field("contentTra", &DebrisExplainPanel60::contentTra).required();
    f.field("contactBtn", &DebrisExplainPanel60::contactBtn);
    f.field("contentText", &DebrisExplainPanel60::contentText).required();
}

std::string DebrisExplainPanel60::HelpText() {
    std::string text;
    // The localization keys are numbered from 1 up to kLines, so a further line needs both a new
    // key and a larger kLines.
    for (int i = 1; i <= kLines; ++i) {
        const std::string line = screens::Localized("实物碎片提现说明界面内容" + std::to_string(i));
        text += i == 1 ? "<b>" + line + "</b>\n" : line + "\n";
    }
    return text;
}

eng::TextAnchor DebrisExplainPanel60::Alignment(std::string_view language, eng::TextAnchor usual) {
    return language == "ar" ? eng::TextAnchor::MiddleRight : usual;
}

void DebrisExplainPanel60::OnEnter() {
    PUIBase60::OnEnter();
    DataDeal();
    OpenAni();
}

void DebrisExplainPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void DebrisExplainPanel60::DataDeal() {
    eng::Text* t = contentText.get();
    if (!t) return;
    if (Sdk::GetSysLanguageCode() == "es") t->fontSize = kSpanishFontSize;
    t->setText(HelpText());
    // The alignment the text already has goes in as the fallback, so a language other than "ar"
    // keeps the template's layout.
    t->alignment = Alignment(Localization::curLanguage, t->alignment);
}

void DebrisExplainPanel60::OpenAni() {
    AddMonitor();
    PUIAni60::OpenPopup(maskImg.get(), screens::NodeOf(closeBtn), contentTra.get(), {});
}

void DebrisExplainPanel60::AddMonitor() {
    // Handlers already in place mean the buttons are hooked up; going on would register each of
    // them a second time.
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &DebrisExplainPanel60::Close);
    handlers_.on(contactBtn, this, &DebrisExplainPanel60::Contact);
}

void DebrisExplainPanel60::RemoveMonitor() {
    handlers_.clear();
}

void DebrisExplainPanel60::Close() {
    if (closing_) return;
    screens::Click();
    CloseAni();
}

void DebrisExplainPanel60::Contact() {
    screens::Click();
}

void DebrisExplainPanel60::CloseAni() {
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    PUIAni60::ClosePopup(PUITYPE60::DebrisExplainPanel60, maskImg.get(), screens::NodeOf(closeBtn),
                         contentTra.get());
}
