#pragma once
// The consent pop-up shown after loading when the player removed the consent tick. Closing or
// confirming counts as consent and continues into play; cancel quits the game.

#include <string>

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
class Sprite;
}  // namespace eng

class AgreementPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<AgreementPanel60>& f);

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;  // may be absent
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Button> confirmBtn, cancelBtn;
    eng::Ref<eng::Text> text;

    void OnEnter() override;
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void CloseAni() override;
    void OnExit() override;

    void DataDeal();
    void Close();
    void Confirm();
    void Cancel();
    void OnClickHy(const eng::LinkInfo& node);

    std::string typeName() const override { return "AgreementPanel60"; }

private:
    ButtonHandlers handlers_;
    eng::UIEvent<const eng::LinkInfo&>::Id linkId_ = 0;
    bool monitored_ = false;
    bool closing_ = false;
};
