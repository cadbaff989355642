#pragma once
// The withdrawal rules as one long translated text, and a button that starts an e-mail to
// support (the native layer supplies the address).

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Text;
}  // namespace eng

class CashExplainPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<CashExplainPanel60>& f);

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Button> contactBtn;
    eng::Ref<eng::Text> contentText;

    // The rules text from the translation of each key, with the section titles enlarged.
    static std::string HelpText(const std::function<std::string(std::string_view)>& text);
    // Scripts whose glyphs run tall get a smaller body size.
    static bool SmallScript(std::string_view language);

    void OnEnter() override;
    void OnExit() override;
    void DataDeal();
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void CloseAni() override;
    void Close();
    void Contact();

    std::string typeName() const override { return "CashExplainPanel60"; }

private:
    ButtonHandlers handlers_;
    bool closing_ = false;
};
