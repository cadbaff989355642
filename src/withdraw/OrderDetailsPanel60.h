#pragma once
// Shown once the player confirmed an offer with an e-mail: opening it creates the withdrawal
// order, then it tells what the order needs, the ads to watch (ad mode) or the keys collected so
// far (key mode).

#include <string>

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

class OrderDetailsPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<OrderDetailsPanel60>& f);
    static constexpr int kKeySlots = 7;

    eng::Ref<eng::Button> closeBtn, cofirmBtn;
    eng::Ref<eng::Node> mask, bg;
    eng::Ref<eng::Text> gameText;
    eng::Ref<eng::Node> keyBar;  // slides in from the left as keys come
    eng::Ref<eng::Text> keyText;
    eng::Ref<eng::Node> cashADTypePanel, cashKeyTypePanel;

    // x of the key bar for `keys` of 7 keys: the whole bar width out of sight at 0 keys.
    static float KeyBarX(float barWidth, int keys);

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void CloseAni() override;
    void InitOrder();
    void KeyBarInit();
    void Close();
    void Confirm();

    std::string typeName() const override { return "OrderDetailsPanel60"; }

private:
    ButtonHandlers handlers_;
    bool created_ = false;
    bool closing_ = false;
};
