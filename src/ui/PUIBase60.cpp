/*
 * Flips _handleAble as the manager moves a panel between states: entering and resuming set it,
 * pausing and exiting clear it, and entering also activates the panel's node.
 */
#include "ui/PUIBase60.h"

#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"

void PUIBase60::describe(eng::Fields<PUIBase60>& f) {
    f.field("UIType", &PUIBase60::UIType);
    f.field("UILevelType", &PUIBase60::UILevelType);
    f.field("UIOutType", &PUIBase60::UIOutType);
    f.field("SiblingIndex", &PUIBase60::SiblingIndex);
}

void PUIBase60::OnEnter() {
    if (node()) node()->setActive(true);
    _handleAble = true;
}

void PUIBase60::OnResume() {
    _handleAble = true;
}
void PUIBase60::OnPause() {
    _handleAble = false;
}
void PUIBase60::OnExit() {
    _handleAble = false;
}
