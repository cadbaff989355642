#pragma once
// The e-mail step before a withdrawal: the address typed twice; a valid, matching pair leads to
// the order details (which create the order). The address itself is not kept.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class InputField;
class Sprite;
}  // namespace eng

class RewardsPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<RewardsPanel60>& f);

    eng::Ref<eng::Button> closeBtn, cofirmBtn;
    eng::Ref<eng::Node> mask, bg;
    eng::Ref<eng::InputField> inputField, inputField2;
    std::vector<std::shared_ptr<eng::Sprite>> confirmSprites;  // 0 enabled, 1 disabled
    // "Could not save…": shown while the order cannot be stored; confirming again retries.
    eng::Ref<eng::Node> saveFailed;

    // An address anywhere in the text (the pattern is not anchored).
    static bool IsEmail(std::string_view text);
    // Both texts addresses, equal (letter case counts) and not empty.
    static bool IsValidPair(std::string_view a, std::string_view b);

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void CloseAni() override;
    void Close();
    void Confirm();
    void RefreshConfirm();
    bool PairValid() const;

    std::string typeName() const override { return "RewardsPanel60"; }

private:
    // The entries' change listeners; a cloned panel makes its own.
    struct Listening {
        std::vector<eng::Connection> list;
        Listening() = default;
        Listening(const Listening&) {}
        Listening& operator=(const Listening&) = delete;
    };
    ButtonHandlers handlers_;
    Listening changed_;
    bool closing_ = false;
};
