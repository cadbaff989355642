// What keys mean without a pointer: every device's keys map to the same actions, typing into a
// field keeps its keys, key names round-trip, and a controller's stick presses the d-pad keys
// with slack so it never chatters at the threshold.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Navigation.h"
#include "engine/input/UiFixture.h"
#include "engine/ui/InputField.h"

using namespace eng;

namespace {

struct Nav : uitest::UiFixture, testing::Test {
    Nav() { Keyboard::reset(); }
    ~Nav() override { Keyboard::reset(); }
    // The actions that fire in a frame where `keys` went down.
    static std::vector<NavAction> actionsFor(std::initializer_list<KeyCode> held,
                                             std::initializer_list<KeyCode> keys) {
        Keyboard::reset();
        for (KeyCode k : held) Keyboard::setKey(k, true);
        Keyboard::endFrame();
        for (KeyCode k : keys) Keyboard::setKey(k, true);
        std::vector<NavAction> out;
        for (NavAction a : {NavAction::Up, NavAction::Down, NavAction::Left, NavAction::Right,
                            NavAction::Confirm, NavAction::Back, NavAction::Next, NavAction::Previous})
            if (Navigation::pressed(a)) out.push_back(a);
        return out;
    }
};

using A = std::vector<NavAction>;

TEST_F(Nav, EveryDeviceReachesTheSameActions) {
    struct Case {
        const char* what;
        std::initializer_list<KeyCode> held, keys;
        A actions;
    } cases[] = {
        {"arrow", {}, {KeyCode::UpArrow}, {NavAction::Up}},
        {"d-pad", {}, {KeyCode::DpadLeft}, {NavAction::Left}},
        {"Return", {}, {KeyCode::Return}, {NavAction::Confirm}},
        {"Space", {}, {KeyCode::Space}, {NavAction::Confirm}},
        {"controller A", {}, {KeyCode::GamepadA}, {NavAction::Confirm}},
        {"Escape", {}, {KeyCode::Escape}, {NavAction::Back}},
        {"Android back", {}, {KeyCode::Back}, {NavAction::Back}},
        {"controller B", {}, {KeyCode::GamepadB}, {NavAction::Back}},
        {"Tab", {}, {KeyCode::Tab}, {NavAction::Next}},
        {"Shift+Tab", {KeyCode::RightShift}, {KeyCode::Tab}, {NavAction::Previous}},
        {"a held key fires once", {KeyCode::DownArrow}, {}, {}},
        {"keys with no meaning", {}, {KeyCode::A, KeyCode::F5}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(actionsFor(c.held, c.keys), c.actions) << c.what;
}

TEST_F(Nav, AFieldBeingEditedKeepsTheKeyboardButNotBackOrTheController) {
    Node* n = box(root, "Field", 0, 0, 300, 80);
    auto* field = n->AddComponent<InputField>();
    EventSystem::current().SetSelectedGameObject(n);
    field->ActivateInputField();
    ASSERT_TRUE(Navigation::textEditing());
    EXPECT_EQ(actionsFor({}, {KeyCode::LeftArrow, KeyCode::Space, KeyCode::Return, KeyCode::Tab}), A{})
        << "the caret and the text";
    EXPECT_EQ(actionsFor({}, {KeyCode::Escape}), A{NavAction::Back});
    EXPECT_EQ(actionsFor({}, {KeyCode::DpadDown, KeyCode::GamepadA}),
              (A{NavAction::Down, NavAction::Confirm}));
    field->DeactivateInputField();
    EXPECT_EQ(actionsFor({}, {KeyCode::Return}), A{NavAction::Confirm});
}

TEST(Keys, NewNamesRoundTripAndTheAndroidBackKeyIsBack) {
    for (KeyCode k : {KeyCode::Back, KeyCode::GamepadA, KeyCode::GamepadB, KeyCode::DpadUp, KeyCode::DpadDown,
                      KeyCode::DpadLeft, KeyCode::DpadRight, KeyCode::F12, KeyCode::LeftAlt})
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    EXPECT_EQ(keyName(KeyCode::DpadRight), "DpadRight");
    EXPECT_EQ(keyFromSdl(SDLK_AC_BACK), KeyCode::Back);
    EXPECT_EQ(gamepad::buttonKey(SDL_CONTROLLER_BUTTON_A), KeyCode::GamepadA);
    EXPECT_EQ(gamepad::buttonKey(SDL_CONTROLLER_BUTTON_DPAD_UP), KeyCode::DpadUp);
    EXPECT_EQ(gamepad::buttonKey(SDL_CONTROLLER_BUTTON_GUIDE), KeyCode::None);
}

TEST(Keys, TheStickPressesADirectionWithSlack) {
    struct Case {
        const char* what;
        float x, y;
        KeyCode held, now;
    } cases[] = {
        {"resting", 0.1f, -0.2f, KeyCode::None, KeyCode::None},
        {"pushed right", 0.7f, 0.1f, KeyCode::None, KeyCode::DpadRight},
        {"pushed up (y runs down)", 0.2f, -0.9f, KeyCode::None, KeyCode::DpadUp},
        {"the stronger axis wins", -0.6f, 0.55f, KeyCode::None, KeyCode::DpadLeft},
        {"below the press but above the release: still held", 0.4f, 0, KeyCode::DpadRight,
         KeyCode::DpadRight},
        {"back near the middle: released", 0.2f, 0, KeyCode::DpadRight, KeyCode::None},
        {"swung to the other side", -0.8f, 0, KeyCode::DpadRight, KeyCode::DpadLeft},
        {"turned down while held right", 0.25f, 0.9f, KeyCode::DpadRight, KeyCode::DpadDown},
    };
    for (const Case& c : cases) EXPECT_EQ(gamepad::stickKey(c.x, c.y, c.held), c.now) << c.what;
}

}  // namespace
