/*
 * Shows a long help text about withdrawals in a pop-up. OnEnter fills the label in the current
 * language and starts the opening animation, whose completion registers the button handlers.
 * Closing by button sets closing_, drops the handlers and passes the panel's kind to ClosePopup.
 * OnExit drops the handlers as well, so a close that comes straight from the manager leaves none
 * behind.
 */
#include "withdraw/CashExplainPanel60.h"

#include <array>

#include "common/localization/Localization.h"
#include "common/localization/LocalizationText.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/ScreenFlow.h"
#include "sdk/SDKManager.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void CashExplainPanel60::describe(eng::Fields<CashExplainPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &CashExplainPanel60::maskImg).required();
    f.field("closeBtn", &CashExplainPanel60::closeBtn).required();
    f.field("contentTra", &CashExplainPanel60::contentTra).required();
    f.field("contactBtn", &CashExplainPanel60::contactBtn).required();
    f.field("contentText", &CashExplainPanel60::contentText).required();
}

// Joins three sections, each a heading in size 30 followed by its lines. The lookup is a
// parameter, so the layout does not depend on where the texts come from.
std::string CashExplainPanel60::HelpText(const std::function<std::string(std::string_view)>& text) {
    static constexpr std::array<std::string_view, 9> rules{
        "提现文本说明2_1", "提现文本说明2_2", "提现文本说明2_3", "提现文本说明3_1", "提现文本说明3_2",
        "提现文本说明3_3", "提现文本说明3_4", "提现文本说明3_5", "提现文本说明4"};
    static constexpr std::array<std::string_view, 4> verify{"提现文本说明5_2", "提现文本说明5_3",
                                                            "提现文本说明5_4", "提现文本说明5_5"};
    static constexpr std::array<std::string_view, 7> queue{
        "提现文本说明6_1", "提现文本说明6_2", "提现文本说明6_3", "提现文本说明6_4",
        "提现文本说明6_5", "提现文本说明6_6", "提现文本说明6_7"};
    // The break goes before each line except the first, so three keys give "a\nb\nc" with no break
    // at the end. That is why the second and third headings begin with their own "\n".
    auto lines = [&](auto keys, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += (i ? "\n" : "") + text(keys[i]);
        return s;
    };
    std::string s = "<size=30>" + text("提现文本说明1") + "</size>\n";
    s += lines(rules, rules.size());
    s += "\n<size=30>" + text("提现文本说明5_1") + "</size>\n";
    s += lines(verify, verify.size());
    s += "\n<size=30>" + text("提现文本说明6") + "</size>\n";
    s += lines(queue, queue.size());
    return s;
}

bool CashExplainPanel60::SmallScript(std::string_view language) {
    return language == "th" || language == "hi";
}

void CashExplainPanel60::OnEnter() {
    PUIBase60::OnEnter();
    // The text is in place and the label sized before the opening animation starts.
    DataDeal();
    OpenAni();
}

void CashExplainPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void CashExplainPanel60::DataDeal() {
    if (!contentText) return;
    // The language shown decides, not the device's: a Thai phone playing in English keeps the
    // normal size.
    const std::string& lang = Localization::curLanguage;
    // Font size and text are both set before preferredSize is read below, because the measured
    // height depends on them. Other languages keep the size the label already has.
    if (SmallScript(lang)) contentText->fontSize = 25;
    std::string s = HelpText([](std::string_view k) { return Localization::GetValue(k); });
    // Shaping is optional and works on the whole joined text, size tags included.
    if (LocalizationText::shaper) s = LocalizationText::shaper(s);
    contentText->setText(std::move(s));
    if (lang == "ar") contentText->alignment = eng::TextAnchor::MiddleRight;
    // The rules are longer than the screen: the label takes its text's height and scrolls.
    if (eng::Node* n = contentText->node()) n->setSize({n->width(), contentText->preferredSize().y + 24});
}

void CashExplainPanel60::OpenAni() {
    screens::AdaptToNotch({screens::NodeOf(closeBtn)});
    // The panel may be destroyed while the animation runs, so the callback holds a Ref instead of
    // using this directly. The closing_ test keeps a panel that began to close in the meantime
    // from getting its handlers back.
    eng::Ref<CashExplainPanel60> self(this);
    PUIAni60::OpenPopup(maskImg.get(), screens::NodeOf(closeBtn), contentTra.get(), [self] {
        if (self && !self->closing_) self->AddMonitor();
    });
}

void CashExplainPanel60::AddMonitor() {
    // A second call must not register the buttons twice, or one click would run its handler twice.
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &CashExplainPanel60::Close);
    handlers_.on(contactBtn, this, &CashExplainPanel60::Contact);
}

void CashExplainPanel60::RemoveMonitor() {
    handlers_.clear();
}

void CashExplainPanel60::Close() {
    // Further calls are ignored once closing has begun, so the closing animation is not started
    // again from here.
    if (closing_) return;
    screens::Click();
    CloseAni();
}

void CashExplainPanel60::CloseAni() {
    // Set before anything else, so an opening animation that completes later sees it and adds no
    // handlers.
    closing_ = true;
    RemoveMonitor();
    PUIAni60::ClosePopup(PUITYPE60::CashExplainPanel60, maskImg.get(), screens::NodeOf(closeBtn),
                         contentTra.get());
}

void CashExplainPanel60::Contact() {
    screens::Click();
    SDKManager::Jump2Email("");
}
