#include "app/GameAutomation.h"

#include "engine/automation/Automation.h"
#include "engine/core/Node.h"
#include "ui/PUIManager60.h"

namespace {

// Whether a visible panel of any layer is of that kind: named like its template's root node, or
// like its type when it has no node, as `state` lists them.
bool panelOpen(const std::string& kind) {
    auto* mgr = PUIManager60::Instance;
    if (!mgr) return false;
    for (int l = 0; l < kPUILEVELTYPE60Count; ++l)
        for (PUIBase60* p : mgr->Visible(static_cast<PUILEVELTYPE60>(l)))
            if ((p->node() ? p->node()->name() : std::string(PUITYPE60Name(p->UIType))) == kind) return true;
    return false;
}

}  // namespace

void RegisterGameAutomation() {
    eng::Automation::addPredicate("panel", [](const eng::automation::Json& kind) {
        if (!kind.is_string()) throw eng::automation::CommandError("until.panel must be a panel kind");
        return panelOpen(kind.get<std::string>());
    });
}
