/*
 * Feeds pointer presses, moves and releases in screen coordinates to the shared EventSystem and
 * checks which nodes react and in what order. The lower level is tested first: a raycast picks the
 * topmost node that accepts touches. The later tests build on that pick for hovering, clicking,
 * dragging, scrolling and selection. Recorder components append "event:node" strings to a log, so
 * whole gestures are compared as one list.
 */
#include "engine/input/EventSystem.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

using namespace eng;
using uitest::record;

namespace {

// UiFixture is the first base, so the EventSystem has been reset and bound to this test's scene
// before the test body runs. The reference points to the one shared instance, not to a copy.
struct EventSystemTest : uitest::UiFixture, testing::Test {
    EventSystem& es = EventSystem::current();
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, RaycastTakesTheTopmostTargetThatGroupsAndHolesAllow) {
    // back [0,0,400,400] < front [100,100,200,200]; later siblings draw on top.
    box(root, "Back", 0, 0, 400, 400);
    Node* front = box(root, "Front", 100, 100, 200, 200);
    Node* child = box(front, "Child", 50, 50, 50, 50);  // screen [150,150,50,50]
    // The cases run in order on the same tree and each setup adds to the ones before. The child
    // stays a non-target from the fifth case on, for example, so reordering the rows changes the
    // expected names.
    struct Case {
        const char* what;
        std::function<void()> setup;
        Vec2 at;
        const char* expected;
    } cases[] = {
        {"outside everything", [] {}, {600, 600}, nullptr},
        {"back only", [] {}, {50, 50}, "Back"},
        {"front over back", [] {}, {120, 120}, "Front"},
        {"child over its parent", [] {}, {160, 160}, "Child"},
        {"non-target child is skipped",
         [&] { child->GetComponent<Image>()->raycastTarget = false; },
         {160, 160},
         "Front"},
        {"group not blocking lets the subtree through",
         [&] { front->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         {160, 160},
         "Back"},
        {"faded but blocking group still hits",
         [&] {
             // This relies on the group that the previous case added.
             auto* g = front->GetComponent<CanvasGroup>();
             g->blocksRaycasts = true;
             g->alpha = 0;
         },
         {120, 120},
         "Front"},
        {"inactive node is skipped", [&] { front->setActive(false); }, {120, 120}, "Back"},
        {"disabled graphic is skipped",
         [&] {
             front->setActive(true);
             front->GetComponent<Image>()->setEnabled(false);
         },
         {120, 120},
         "Back"},
    };
    for (auto& c : cases) {
        c.setup();
        // The root has a canvas but no graphic, so a point outside the boxes gives null instead of
        // the root.
        Node* hit = UISystem::raycast(engine.scene(), Screen::screenToWorld(c.at));
        EXPECT_EQ(hit ? hit->name() : std::string("(nothing)"), c.expected ? c.expected : "(nothing)")
            << c.what;
    }
}

TEST_F(EventSystemTest, MaskHolePassesTouchesToWhatLiesBelow) {
    Node* below = box(root, "Below", 0, 0, 750, 1334);
    Node* maskNode = root->addChild("Mask");
    // Stretched anchors with a zero size delta make the mask as large as its parent, so it covers
    // Below completely and only the hole lets touches through.
    maskNode->setAnchors({0, 0}, {1, 1});
    maskNode->setSizeDelta({0, 0});
    auto* mask = maskNode->AddComponent<MeshGraphic>();
    // Hole in the mask's local space (centre pivot): screen [275, 567, 200, 200].
    mask->setHole({-100, -100, 200, 200});
    (void)below;
    // The result is dereferenced without a check, so the points must hit something. Below fills
    // the whole screen and guarantees that.
    auto at = [&](float x, float y) {
        return UISystem::raycast(engine.scene(), Screen::screenToWorld({x, y}))->name();
    };
    EXPECT_EQ(at(375, 667), "Below");
    EXPECT_EQ(at(100, 100), "Mask");
    mask->clearHole();
    EXPECT_EQ(at(375, 667), "Mask");
}

TEST_F(EventSystemTest, DraggingAcrossSiblingsSendsExitBeforeEnterAndEndsTheDragOnRelease) {
    Node* board = box(root, "Board", 0, 0, 300, 100);
    Node* a = box(board, "A", 0, 0, 100, 100);
    Node* b = box(board, "B", 100, 0, 100, 100);
    record(board, log);
    record(a, log);
    record(b, log);

    // A touch has no hover before it lands, so the press first enters A and then its ancestor
    // Board, and only then sends the down.
    es.pointerDown(0, {50, 50});
    es.pointerMove(0, {55, 50});   // below the drag threshold: nothing
    // Board contains both boxes and is neither left nor entered again. The hover change is sent
    // before the drag begins.
    es.pointerMove(0, {150, 50});  // into B: the drag begins
    es.pointerMove(0, {250, 50});  // onto the board only
    es.pointerUp(0, {250, 50});
    // The drag stays with the node pressed (A) wherever the finger goes; no click after a drag.
    const std::vector<std::string> expected = {"enter:A", "enter:Board", "down:A", "exit:A", "enter:B",
                                               "begin:A", "drag:A",      "exit:B", "drag:A", "up:A",
                                               "end:A",   "exit:Board"};  // a lifted finger leaves everything
    EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, DragOnAButtonInsideAScrollViewScrollsInsteadOfClicking) {
    Node* list = box(root, "List", 0, 0, 300, 200);
    Node* content = box(list, "Content", 0, 0, 300, 600);
    Node* item = box(content, "Item", 0, 0, 300, 100);
    // The Button on the item handles clicks, but the drag goes to the ScrollRect further up the
    // tree.
    auto* scroll = list->AddComponent<ScrollRect>();
    scroll->content = content;
    int clicks = 0;
    item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    es.pointerDown(0, {150, 150});
    // The finger moves up by 50, so the content's top goes from 0 to -50, and the drag cancels the
    // click.
    es.pointerMove(0, {150, 100});
    es.pointerUp(0, {150, 100});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(Screen::screenRect(*content).y, -50);

    // Scrolling stops at the content's edges: its bottom never rises above the view's.
    es.pointerDown(0, {150, 150});
    // The finger travels 950 units, but the content is 600 high in a view of 200, so its top stops
    // at 200 - 600 = -400.
    es.pointerMove(0, {150, -800});
    es.pointerUp(0, {150, -800});
    EXPECT_FLOAT_EQ(Screen::screenRect(*content).y, -400);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);

    // The item scrolled out of the view is clipped for touches too.
    EXPECT_NE(UISystem::raycast(engine.scene(), Screen::screenToWorld({150, 150})), item);
    // The item now spans -400 to -300, entirely above the view, which begins at 0.
    EXPECT_FALSE(UISystem::isVisible(*item));

    // A normalized position of 1 is the top and 0 the bottom, so this brings the item back under
    // the point pressed next.
    scroll->setVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(Screen::screenRect(*content).y, 0);
    es.pointerDown(0, {150, 50});
    es.pointerUp(0, {150, 50});
    // The count includes both drags above, so exactly 1 also shows that neither of them clicked.
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameHandlerAndBubblesUp) {
    Node* button = box(root, "Button", 0, 0, 200, 100);
    Node* label = box(button, "Label", 10, 10, 50, 50);
    Node* other = box(root, "Other", 300, 0, 100, 100);
    auto* btn = button->AddComponent<Button>();
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    (void)other;

    // A click depends on the node that handles the press and the release, not on the exact point:
    // moving from y 50 to y 52 still clicks.
    struct Case {
        Vec2 down, up;
        int clicks;
    } cases[] = {
        {{20, 20}, {20, 20}, 1},    // on the label: bubbles to the button
        {{150, 50}, {150, 52}, 1},  // small slip inside
        {{20, 20}, {350, 50}, 0},   // released elsewhere
        {{350, 50}, {20, 20}, 0},   // pressed elsewhere
    };
    for (auto& c : cases) {
        clicks = 0;
        // The return value is the node that took the press. A hit on the label gives the button,
        // because the label has no handler of its own.
        Node* pressed = es.pointerDown(0, c.down);
        es.pointerUp(0, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.down.x << "->" << c.up.x;
        // Of the presses listed, those with x below 200 land on the button.
        if (c.down.x < 200) {
            EXPECT_EQ(pressed, button);
        }
    }
    btn->interactable = false;
    clicks = 0;
    es.pointerDown(0, {20, 20});
    es.pointerUp(0, {20, 20});
    EXPECT_EQ(clicks, 0);
    (void)label;
}

TEST_F(EventSystemTest, SelectionFollowsTheLastPressedSelectable) {
    Node* t = box(root, "Toggle", 0, 0, 100, 100);
    Node* plain = box(root, "Plain", 200, 0, 100, 100);
    auto* toggle = t->AddComponent<Toggle>();
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    (void)plain;

    es.pointerDown(0, {50, 50});
    es.pointerUp(0, {50, 50});
    EXPECT_EQ(es.currentSelectedGameObject(), t);
    // The toggle starts switched on, so the first click reports false.
    EXPECT_EQ(changes, (std::vector<bool>{false}));
    // Plain has no selectable, and pressing it clears the selection instead of leaving the toggle
    // selected.
    es.pointerDown(0, {250, 50});
    es.pointerUp(0, {250, 50});
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr);

    // Switched off through a canvas group: no selection, no change.
    t->AddComponent<CanvasGroup>()->interactable = false;
    es.pointerDown(0, {50, 50});
    es.pointerUp(0, {50, 50});
    // The size is still 1 from the first click, so the blocked press added no change.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, MouseHoversWithoutPressAndSingleTouchIgnoresSecondFingers) {
    Node* a = box(root, "A", 0, 0, 100, 100);
    record(a, log);
    // Unlike a finger, the mouse enters and leaves nodes without being pressed.
    es.pointerMove(EventSystem::kMouse, {50, 50});
    es.pointerMove(EventSystem::kMouse, {500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "exit:A"}));

    log.clear();
    // The setting outlives this test on the shared instance, and the UiFixture constructor turns
    // it on again for the next one.
    es.multiTouchEnabled = false;
    es.pointerDown(0, {500, 500});
    es.pointerDown(1, {50, 50});  // second finger: ignored
    es.pointerUp(1, {50, 50});
    es.pointerUp(0, {500, 500});
    // The id does not decide which finger counts. Pointer 1 was ignored while pointer 0 was down
    // and is accepted once that one has lifted.
    es.pointerDown(1, {50, 50});  // first finger now
    es.pointerUp(1, {50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "down:A", "up:A", "click:A", "exit:A"}));
}

TEST_F(EventSystemTest, ASecondPressWithoutReleaseFinishesTheFirst) {
    Node* a = box(root, "A", 0, 0, 100, 100);
    box(root, "B", 200, 0, 100, 100);
    record(a, log);
    es.pointerDown(0, {50, 50});
    // The new press first closes the old one with an up and an exit for A, but no click. B has no
    // recorder, so its own events don't show in the log.
    es.pointerDown(0, {250, 50});  // the up of the first press was lost
    es.pointerUp(0, {250, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "down:A", "up:A", "exit:A"}));
}

TEST_F(EventSystemTest, DestroyingAHandlerMidGestureIsSafe) {
    Node* a = box(root, "A", 0, 0, 100, 100);
    record(a, log);
    es.pointerDown(0, {50, 50});
    // The node goes away while it is both pressed and hovered. The later move and release must not
    // reach it, so the log ends at the down.
    DestroyImmediate(a);
    es.pointerMove(0, {60, 60});
    es.pointerUp(0, {60, 60});
    EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "down:A"}));
}

}  // namespace
