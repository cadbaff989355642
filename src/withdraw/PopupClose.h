#pragma once
// How the withdrawal pop-ups leave: the panel drops its button handlers, its card shrinks away,
// then the click sounds and the panel manager closes it (skipped when the panel went away
// meanwhile).

#include "engine/core/Ref.h"
#include "game/ScreenFlow.h"
#include "ui/PUIBase60.h"
#include "ui/PUIManager60.h"
#include "ui/PanelAni60.h"

namespace withdraw {

inline void ShrinkAndClose(PUIBase60* panel, eng::Node* bg, eng::Node* mask, eng::Node* closeBtn) {
    eng::Ref<PUIBase60> self(panel);
    PanelAni60::CloseAni1(
        bg, mask,
        [self] {
            if (self) self->RemoveMonitor();
        },
        [self] {
            screens::Click();
            if (self && PUIManager60::Instance) PUIManager60::Instance->CloseUI(self.get());
        },
        closeBtn);
}

}  // namespace withdraw
