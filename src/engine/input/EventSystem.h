#pragma once
// Turns pointer input (mouse, touches, the automation driver's finger) into events on the
// topmost raycast target: enter/exit for every node the pointer moves into or out of; down,
// up, click and the drag events bubbling to the nearest ancestor that handles them. A drag
// begins once the pointer has moved dragThreshold units from the press; from then on the press
// gets its up at once and no click follows. Remembers the selected node (the last pressed
// selectable), which receives typed text. Positions are logical screen units, top-left origin.

#include <map>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerEvent.h"

namespace eng {

class Scene;
class Node;

class EventSystem {
public:
    static constexpr int kMouse = -1;

    // The process-wide event system.
    static EventSystem& current();

    // The scene that is hit-tested; null = the running engine's scene.
    void setScene(Scene* scene) { scene_ = scene; }
    Scene* scene() const;

    // Touches and presses. Each returns the node that received the press (or, for move/up,
    // the node under the pointer); null when nothing is hit.
    Node* pointerDown(int pointerId, Vec2 screen, PointerButton button = PointerButton::Left);
    Node* pointerMove(int pointerId, Vec2 screen);
    Node* pointerUp(int pointerId, Vec2 screen);
    // Mouse wheel over the node under the mouse.
    void scroll(Vec2 screen, Vec2 delta);
    // Ends every press and drag (app paused): handlers get up / end-drag where they are.
    void releaseAll();
    // Forgets all pointers and the selection without sending anything (scene changes, tests).
    void reset();

    // Multi-touch off: only the first finger down counts until it is lifted.
    bool multiTouchEnabled = true;
    // Distance in logical units a press must move before it becomes a drag.
    float dragThreshold = 10;

    // Presses taken since start: a change tells key navigation that a pointer is in use again.
    int pressCount() const { return presses_; }

    Node* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(Node* node);

    // Typed text (UTF-8) and editing keys for the selected node.
    void textInput(const char* utf8);
    void editKey(KeyCode key);

    // The state of a pointer, null when unknown.
    const PointerEventData* pointer(int pointerId) const;
    // Node under the pointer (its last enter), null if none.
    Node* hovered(int pointerId) const;

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<Node>> hovered;
    };
    Node* hit(Vec2 world) const;
    void enterExit(Pointer& p, Node* newEnter);
    void processDrag(Pointer& p);
    void release(Pointer& p, Node* over);
    bool accepts(int pointerId);

    Scene* scene_ = nullptr;
    std::map<int, Pointer> pointers_;
    Ref<Node> selected_;
    int primaryTouch_ = -2;
    int presses_ = 0;
};

}  // namespace eng
