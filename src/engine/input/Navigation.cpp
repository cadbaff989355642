#include "engine/input/Navigation.h"

#include <initializer_list>

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/InputField.h"

namespace eng {

namespace {

bool anyDown(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys)
        if (Keyboard::GetKeyDown(k)) return true;
    return false;
}

bool shift() {
    return Keyboard::GetKey(KeyCode::LeftShift) || Keyboard::GetKey(KeyCode::RightShift);
}

}  // namespace

bool Navigation::textEditing() {
    Node* selected = EventSystem::current().currentSelectedGameObject();
    const auto* field =
        selected && selected->activeInHierarchy() ? selected->GetComponent<InputField>() : nullptr;
    return field && field->isFocused();
}

bool Navigation::pressed(NavAction action) {
    // While a field is edited the keyboard types into it; Escape still backs out and the
    // controller, which cannot type, still navigates.
    const bool typing = textEditing();
    switch (action) {
        case NavAction::Up:
            return typing ? Keyboard::GetKeyDown(KeyCode::DpadUp)
                          : anyDown({KeyCode::UpArrow, KeyCode::DpadUp});
        case NavAction::Down:
            return typing ? Keyboard::GetKeyDown(KeyCode::DpadDown)
                          : anyDown({KeyCode::DownArrow, KeyCode::DpadDown});
        case NavAction::Left:
            return typing ? Keyboard::GetKeyDown(KeyCode::DpadLeft)
                          : anyDown({KeyCode::LeftArrow, KeyCode::DpadLeft});
        case NavAction::Right:
            return typing ? Keyboard::GetKeyDown(KeyCode::DpadRight)
                          : anyDown({KeyCode::RightArrow, KeyCode::DpadRight});
        case NavAction::Confirm:
            return typing ? Keyboard::GetKeyDown(KeyCode::GamepadA)
                          : anyDown({KeyCode::Return, KeyCode::Space, KeyCode::GamepadA});
        case NavAction::Back:
            return anyDown({KeyCode::Escape, KeyCode::Back, KeyCode::GamepadB});
        case NavAction::Next:
            return !typing && Keyboard::GetKeyDown(KeyCode::Tab) && !shift();
        case NavAction::Previous:
            return !typing && Keyboard::GetKeyDown(KeyCode::Tab) && shift();
    }
    return false;
}

bool Navigation::anyPressed() {
    for (NavAction a : {NavAction::Up, NavAction::Down, NavAction::Left, NavAction::Right, NavAction::Confirm,
                        NavAction::Back, NavAction::Next, NavAction::Previous})
        if (pressed(a)) return true;
    return false;
}

}  // namespace eng
