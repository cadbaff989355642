/*
 * Shows a screen whose only action is closing: entry fits the button and title to the notch and
 * binds the button, and Close or exit unbinds it.
 */
#include "screens/RecordPanel60.h"

#include <vector>

#include "engine/resources/ComponentRegistry.h"
#include "game/ScreenFlow.h"
#include "ui/PUIManager60.h"

void RecordPanel60::describe(eng::Fields<RecordPanel60>& f) {
    f.base<PUIBase60>();
    f.field("closeBtn", &RecordPanel60::closeBtn);
    f.field("titleTra", &RecordPanel60::titleTra).required();
}

void RecordPanel60::OnEnter() {
    PUIBase60::OnEnter();
    screens::AdaptToNotch({screens::NodeOf(closeBtn), titleTra.get()});
    AddMonitor();
}

void RecordPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void RecordPanel60::AddMonitor() {
    if (handlers_.empty()) handlers_.on(closeBtn, this, &RecordPanel60::Close);
}

void RecordPanel60::RemoveMonitor() {
    handlers_.clear();
}

void RecordPanel60::Close() {
    screens::Click();
    // Unbinds before asking the manager to close, so a further tap cannot request it twice.
    RemoveMonitor();
    if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::RecordPanel60);
}
