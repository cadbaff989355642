#pragma once
// Pointer events and the handler interfaces components implement to receive them. A component
// that implements, say, IPointerClickHandler gets clicks on its node; presses, clicks and drags
// bubble up to the nearest ancestor with a handler, enter and exit go to every node the
// pointer moves into or out of.

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
    int pointerId = 0;  // -1 the mouse, 0.. touches (and the automation driver's finger)
    PointerButton button = PointerButton::Left;
    Vec2 position;       // UI world position (logical units, y up)
    Vec2 delta;          // movement since the last event of this pointer
    Vec2 pressPosition;  // where the press began
    Vec2 scrollDelta;
    Ref<Node> pointerEnter;     // node under the pointer
    Ref<Node> pointerPress;     // node that received the press (down or click handler)
    Ref<Node> rawPointerPress;  // node under the pointer at the press
    Ref<Node> pointerDrag;      // node that receives the drag
    Ref<Node> pointerCurrentRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool pressed = false;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
};

struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};

struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
    // False lets clicks pass to the ancestors (a label is clickable only where it has links).
    virtual bool wantsPointerClick() const { return true; }
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void OnSelect() = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect() = 0;
};
// Receives typed text and editing keys while its node is selected (input fields).
struct ITextInputHandler : virtual IEventSystemHandler {
    virtual void OnTextInput(const char* utf8) = 0;
    virtual void OnEditKey(int key) = 0;  // an eng::KeyCode
};

}  // namespace eng
