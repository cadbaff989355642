#pragma once
// What the rewards of the game are and how they are won: a static explanation opened from the
// title bar; its text is the template's localized captions.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class AwardExplainPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<AwardExplainPanel60>& f);

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Button> contactBtn;

    void OnEnter() override;
    void OnExit() override;
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void Close();
    void Contact();
    void CloseAni() override;

    std::string typeName() const override { return "AwardExplainPanel60"; }

private:
    ButtonHandlers handlers_;
    bool closing_ = false;
};
