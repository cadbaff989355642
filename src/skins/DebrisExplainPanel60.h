#pragma once
// The help of the skin screen: how pieces are won, claimed and completed, in the player's
// language (right-aligned for Arabic).

#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class DebrisExplainPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<DebrisExplainPanel60>& f);
    static constexpr int kLines = 8;
    static constexpr int kSpanishFontSize = 22;  // Spanish runs long: a smaller size keeps it on the card

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Button> contactBtn;
    eng::Ref<eng::Text> contentText;

    // The help text: the eight localized lines, each ending in a line break, the first in bold.
    static std::string HelpText();
    // The text's alignment in `language`: middle right for Arabic, else `usual`.
    static eng::TextAnchor Alignment(std::string_view language, eng::TextAnchor usual);

    void OnEnter() override;
    void OnExit() override;
    void DataDeal();
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void Close();
    void Contact();
    void CloseAni() override;

    std::string typeName() const override { return "DebrisExplainPanel60"; }

private:
    ButtonHandlers handlers_;
    bool closing_ = false;
};
