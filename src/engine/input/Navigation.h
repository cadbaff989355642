#pragma once
// What the keys mean to a game played without a pointer, whichever device pressed them:
//   Up/Down/Left/Right  arrow keys, the d-pad or a game controller's stick
//   Confirm             Return or Space, the controller's A
//   Back                Escape, the Android back key, the controller's B
//   Next / Previous     Tab / Shift+Tab
// Keys typed into an input field being edited are the field's, not navigation.

namespace eng {

enum class NavAction { Up, Down, Left, Right, Confirm, Back, Next, Previous };

class Navigation {
public:
    // The action went down this frame.
    static bool pressed(NavAction action);
    // Any action went down this frame.
    static bool anyPressed();
    // An input field has the keys (the text caret is in it).
    static bool textEditing();
};

}  // namespace eng
