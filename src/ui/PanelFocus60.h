#pragma once
// Keys and game controllers on pop-ups: the focus sits on one button of the top pop-up and
// shows as a ring around it; Tab / Shift+Tab walk the buttons in reading order, the arrows
// move to the nearest button that way, Confirm presses the focused one. A pop-up opens with
// the focus on its default button (see DefaultButton). The ring shows once a key is used and
// goes while a pointer is in use, so touch and mouse players never see it.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Navigation.h"

namespace eng {
class Button;
class Node;
}  // namespace eng
class PUIBase60;

namespace focus {

// Indices of `rects` (screen rects, y down) in reading order: rows from the top, each row from
// the left; two rects share a row when their centres are less than half the lower one's height
// apart.
std::vector<int> ReadingOrder(const std::vector<eng::Rect>& rects);
// The rect nearest to rects[from] in the direction of `move` (Up/Down/Left/Right), weighing
// distance across that direction as much as along it; -1 when there is none that way.
int Nearest(const std::vector<eng::Rect>& rects, int from, eng::NavAction move);

// The panel keys act on: the top visible panel that has buttons. Panels without any (the level-1
// finger, the reaction to a solved level) are overlays the keys look through. Null when none.
PUIBase60* KeyPanel();
// The buttons of the panel a player could press now (shown, interactable, a press at their
// centre would reach them), in reading order.
std::vector<eng::Button*> Buttons(PUIBase60& panel);
// The button Confirm presses when the focus was not moved: the panel's own choice
// (PUIBase60::DefaultButton), else the largest of `buttons`, a close button only when it is the
// only one. Null for no buttons.
eng::Button* DefaultButton(PUIBase60& panel, const std::vector<eng::Button*>& buttons);

class PanelFocus60 {
public:
    static PanelFocus60& Instance();

    // Popup: the arrows move the focus too, and Confirm presses the default button until the
    // focus is moved. Bar (the title bar over the board, whose arrows draw the path): only Tab
    // moves the focus and Confirm presses nothing until it has.
    enum class Scope { Popup, Bar };

    // One frame for `panel` (null: none, the ring goes): keeps the focus on a pressable button
    // of it and acts on this frame's keys. Returns true when a key was used on it.
    bool Update(PUIBase60* panel, Scope scope = Scope::Popup);
    eng::Button* Focused() const { return focused_.get(); }
    bool RingShown() const;
    void Reset();

private:
    void showRing(bool on);

    eng::Ref<PUIBase60> panel_;
    eng::Ref<eng::Button> focused_;
    eng::Ref<eng::Node> ring_;
    bool keys_ = false;  // the player is on the keys (the ring shows)
    int presses_ = -1;   // the event system's press count when last seen
};

}  // namespace focus
