/*
 * Adds to the base panel a title and an optional close button, whose binding lives in handlers_
 * from entry until Close or exit.
 */
#pragma once
// An empty record screen with a close button.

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

class RecordPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<RecordPanel60>& f);

    eng::Ref<eng::Button> closeBtn;  // may be absent
    eng::Ref<eng::Node> titleTra;

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void Close();

    std::string typeName() const override { return "RecordPanel60"; }

private:
    // Doubles as the bound flag: AddMonitor binds only while this is empty.
    ButtonHandlers handlers_;
};
