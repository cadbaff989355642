#include "board/StartArea60.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/GameManager60.h"
#include "ui/PUIManager60.h"

void StartArea60::describe(eng::Fields<StartArea60>& f) {
    (void)f;
}

void StartArea60::OnPointerEnter(eng::PointerEventData&) {
    touched();
}
void StartArea60::OnDrag(eng::PointerEventData&) {
    touched();
}

void StartArea60::touched() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm || !gm->isStart) return;
    gm->panelType = PanelType::Game;
    gm->SwitchTitleTop();
    if ((gm->levelIndex == 1 || gm->levelIndex == 2) && PUIManager60::Instance)
        PUIManager60::Instance->CloseUI(PUITYPE60::GuidancePanel60);
}
