// Keys on a pop-up: the order the focus walks, where it starts, which buttons it can land on
// (only those a finger could reach), what Confirm presses, and when the ring shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/input/UiFixture.h"
#include "engine/ui/Selectable.h"
#include "ui/PUIBase60.h"
#include "ui/PanelFocus60.h"

using eng::KeyCode;
using eng::NavAction;
using eng::Rect;

namespace {

TEST(FocusOrder, ReadsRowsFromTheTopAndEachRowFromTheLeft) {
    // Two toggles side by side (the right one a little higher), a wide button, a small one.
    const std::vector<Rect> rects{
        {0, 400, 600, 90}, {320, 100, 110, 116}, {40, 110, 110, 116}, {300, 600, 40, 40}};
    EXPECT_EQ(focus::ReadingOrder(rects), (std::vector<int>{2, 1, 0, 3}));
    EXPECT_TRUE(focus::ReadingOrder({}).empty());
}

TEST(FocusOrder, ArrowsGoToTheNearestButtonThatWay) {
    //  0   1
    //    2
    //  3 (far left, lower)
    const std::vector<Rect> rects{
        {100, 100, 100, 100}, {400, 100, 100, 100}, {250, 300, 100, 100}, {0, 600, 100, 100}};
    struct Case {
        int from;
        NavAction move;
        int to;
    } cases[] = {
        {0, NavAction::Right, 1}, {1, NavAction::Left, 0},   {0, NavAction::Down, 2},
        {2, NavAction::Up, 0},    {2, NavAction::Down, 3},   {0, NavAction::Left, 3},
        {0, NavAction::Up, -1},   {1, NavAction::Right, -1}, {0, NavAction::Confirm, -1},
        {9, NavAction::Down, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(focus::Nearest(rects, c.from, c.move), c.to)
            << c.from << " moving " << static_cast<int>(c.move);
}

class OwnDefault : public PUIBase60 {
public:
    eng::Button* own = nullptr;
    eng::Button* DefaultButton() override { return own; }
};

struct PanelFocus : uitest::UiFixture, testing::Test {
    OwnDefault* panel = nullptr;
    std::vector<std::string> pressed;
    focus::PanelFocus60& f = focus::PanelFocus60::Instance();

    PanelFocus() {
        eng::Keyboard::reset();
        f.Reset();
        eng::Node* p = place(root, "Popup", 0, 0, 750, 1334);
        panel = p->AddComponent<OwnDefault>();
    }
    ~PanelFocus() override {
        f.Reset();
        eng::Keyboard::reset();
    }
    eng::Button* button(const char* name, float left, float top, float w, float h) {
        eng::Node* n = box(panel->node(), name, left, top, w, h);
        auto* b = n->AddComponent<eng::Button>();
        b->onClick.AddListener([this, name] { pressed.emplace_back(name); });
        return b;
    }
    // One frame with `key` pressed (or none).
    void frame(KeyCode key = KeyCode::None,
               focus::PanelFocus60::Scope scope = focus::PanelFocus60::Scope::Popup) {
        if (key != KeyCode::None) eng::Keyboard::setKey(key, true);
        f.Update(panel, scope);
        eng::Keyboard::endFrame();
        if (key != KeyCode::None) eng::Keyboard::setKey(key, false);
        eng::Keyboard::endFrame();
    }
    std::string focused() const { return f.Focused() ? f.Focused()->node()->name() : "-"; }
};

TEST_F(PanelFocus, ConfirmPressesTheLargestButtonUntilTheFocusMoves) {
    button("Close", 650, 20, 80, 80);
    button("NoThanks", 300, 900, 150, 50);
    button("Claim", 175, 700, 400, 110);
    frame(KeyCode::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"Claim"});
    EXPECT_TRUE(f.RingShown()) << "a key was used: the ring shows where it acted";
    frame(KeyCode::Tab);
    EXPECT_EQ(focused(), "NoThanks");
    frame(KeyCode::Tab);
    EXPECT_EQ(focused(), "Close") << "Tab wraps to the first in reading order";
    frame(KeyCode::DownArrow);
    frame(KeyCode::Space);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Claim", "Claim"}));
}

TEST_F(PanelFocus, ALoneButtonIsTheDefaultAndThePanelsOwnChoiceWins) {
    button("Close", 650, 20, 80, 80);
    frame(KeyCode::GamepadA);
    EXPECT_EQ(pressed, std::vector<std::string>{"Close"});
    button("Big", 100, 600, 500, 200);
    panel->own = button("Music", 100, 200, 110, 116);
    f.Reset();
    frame(KeyCode::Return);
    EXPECT_EQ(pressed.back(), "Music");
}

TEST_F(PanelFocus, TheFocusSkipsButtonsAFingerCouldNotReach) {
    button("Covered", 100, 300, 300, 100);
    eng::Button* open = button("Open", 100, 600, 200, 80);
    eng::Button* off = button("Off", 100, 800, 200, 80);
    off->interactable = false;
    box(panel->node(), "Mask", 0, 200, 750, 300);  // drawn over the first button
    EXPECT_EQ(focus::Buttons(*panel), std::vector<eng::Button*>{open});
    frame(KeyCode::Return);
    EXPECT_EQ(pressed, std::vector<std::string>{"Open"});
}

TEST_F(PanelFocus, APointerHidesTheRingAndTheBarWaitsForTab) {
    button("Settings", 20, 20, 90, 90);
    button("Money", 300, 20, 200, 70);
    frame(KeyCode::Tab);
    ASSERT_TRUE(f.RingShown());
    eng::EventSystem::current().pointerDown(0, {5, 1300});
    eng::EventSystem::current().pointerUp(0, {5, 1300});
    frame();
    EXPECT_FALSE(f.RingShown()) << "a finger took over";

    f.Reset();
    using Scope = focus::PanelFocus60::Scope;
    frame(KeyCode::Return, Scope::Bar);
    frame(KeyCode::RightArrow, Scope::Bar);
    EXPECT_TRUE(pressed.empty()) << "over the board Enter and the arrows are not the bar's";
    EXPECT_EQ(focused(), "-");
    frame(KeyCode::Tab, Scope::Bar);
    frame(KeyCode::Return, Scope::Bar);
    EXPECT_EQ(pressed, std::vector<std::string>{"Settings"});
}

}  // namespace
