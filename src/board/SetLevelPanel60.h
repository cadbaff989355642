#pragma once
// The level editor's level screen: a level number, then New (a fresh level of that number),
// Read (the stored level) or Insert.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class SetLevelPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<SetLevelPanel60>& f);

    eng::Ref<eng::Button> closeBtn, newLevelBtn, readLevelBtn, insertLevelBtn;
    eng::Ref<eng::InputField> levelFie;
    int m_tempId = 0;

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;

    // The entered level number; an empty or unreadable entry changes nothing.
    void EndEdit(const std::string& text);
    void NewLevel();
    void ReadLevel();
    void InsertLevel();
    void Close();

    std::string typeName() const override { return "SetLevelPanel60"; }

private:
    // The field's end-of-edit handler; a copied panel connects its own.
    struct Link {
        eng::Connection c;
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) = delete;
    };
    ButtonHandlers handlers_;
    Link endEdit_;
};
