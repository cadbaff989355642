/*
 * Tracks pointer and selection flags and turns them into a tint on a graphic. The event handlers
 * change a flag and then call applyState, which picks the colour for the current state; LateUpdate
 * calls it again, so a change of `interactable` or of a canvas group shows without an event.
 * Button and Toggle add click handling on top, with their own checks before acting.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::inherited(node()).interactable;
}

void Selectable::Awake() {
    // Only what a template set: code may have changed the colour block before instancing.
    const ColorBlock d;
    // A template value equal to the default counts as not set, so it can't override a colour
    // already changed in `colors`.
    if (normalColor_ != d.normalColor) colors.normalColor = normalColor_;
    if (highlightedColor_ != d.highlightedColor) colors.highlightedColor = highlightedColor_;
    if (pressedColor_ != d.pressedColor) colors.pressedColor = pressedColor_;
    if (disabledColor_ != d.disabledColor) colors.disabledColor = disabledColor_;
    applyState();
}

// The order is the priority: a disabled control ignores its flags, and a held one shows pressed
// even while hovered or selected.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    if (selected_) return State::Selected;
    return State::Normal;
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return node() ? node()->GetComponent<Graphic>() : nullptr;
}

void Selectable::applyState() {
    Graphic* g = target();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        // White is the neutral tint, so a colour left from an earlier ColorTint transition doesn't
        // stay on the graphic.
        g->canvasTint = Color::white();
        return;
    }
    switch (currentState()) {
        case State::Normal:
            g->canvasTint = colors.normalColor;
            break;
        case State::Highlighted:
            g->canvasTint = colors.highlightedColor;
            break;
        case State::Pressed:
            g->canvasTint = colors.pressedColor;
            break;
        case State::Selected:
            g->canvasTint = colors.selectedColor;
            break;
        case State::Disabled:
            g->canvasTint = colors.disabledColor;
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable()) EventSystem::current().SetSelectedGameObject(node());
    // Recorded even when the control isn't interactable; currentState still reports Disabled then,
    // because it checks that first.
    pointerDown_ = true;
    applyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    applyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    applyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    applyState();
}

void Selectable::OnSelect() {
    selected_ = true;
    applyState();
}

void Selectable::OnDeselect() {
    selected_ = false;
    applyState();
}

// Forgets the pointer, so a control disabled while held doesn't come back looking pressed.
// selected_ is kept.
void Selectable::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    if (Graphic* g = target()) g->canvasTint = Color::white();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    // Checked here rather than in OnPointerClick, so presses from code obey the same conditions as
    // clicks.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::setIsOn(bool on) {
    // Setting the same value again raises no event. Below, the value and the graphic are updated
    // before the event, so listeners that read isOn() see the new state.
    if (on == isOn_) return;
    isOn_ = on;
    showGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    showGraphic();
}

void Toggle::showGraphic() {
    // Off is shown by a tint with zero alpha; the graphic's node and component stay enabled.
    if (Graphic* g = graphic.get()) g->canvasTint = isOn_ ? Color::white() : Color{1, 1, 1, 0};
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    setIsOn(!isOn_);
}

}  // namespace eng
