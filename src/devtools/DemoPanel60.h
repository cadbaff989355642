#pragma once
// A blank pop-up with a close button, the starting point of a new screen; nothing in the game
// opens it.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class DemoPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<DemoPanel60>& f);

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;  // may be absent
    eng::Ref<eng::Node> contentTra;

    void OnEnter() override;
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void CloseAni() override;
    void OnExit() override;
    void Close();

    std::string typeName() const override { return "DemoPanel60"; }

private:
    ButtonHandlers handlers_;
    bool closing_ = false;
};
