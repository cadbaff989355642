#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {

// Tells whether c can take events of type H now. A click handler can also decline through
// wantsPointerClick, and the search then goes on to the node's ancestors.
template <class H>
bool live(Component* c, H*& out) {
    out = dynamic_cast<H*>(c);
    if (!out || !c->isActiveAndEnabled()) return false;
    if constexpr (std::is_same_v<H, IPointerClickHandler>) return out->wantsPointerClick();
    return true;
}

template <class H>
bool hasHandler(Node* n) {
    if (!n) return false;
    for (std::size_t i = 0; i < n->componentCount(); ++i) {
        H* h;
        if (live<H>(n->component(i), h)) return true;
    }
    return false;
}

// Calls `f` on every handler of type H on `n` itself; true when there was one.
template <class H, class F>
bool execute(Node* n, F&& f) {
    if (!n) return false;
    Ref<Node> guard(n);
    // The components are copied into Refs first because a handler may add or remove components or
    // destroy the node. Each is tested again just before its call, so one that an earlier handler
    // disabled is skipped.
    std::vector<Ref<Component>> comps;
    for (std::size_t i = 0; i < n->componentCount(); ++i) comps.emplace_back(n->component(i));
    bool any = false;
    for (auto& c : comps) {
        H* h;
        if (!guard || !c || !live<H>(c.get(), h)) continue;
        any = true;
        f(*h);
    }
    return any;
}

// The node itself or its nearest ancestor with a handler of type H.
template <class H>
Node* handlerNode(Node* n) {
    for (; n; n = n->parent())
        if (hasHandler<H>(n)) return n;
    return nullptr;
}

// Only the nearest node with a handler gets the event; it does not travel further up.
template <class H, class F>
Node* executeHierarchy(Node* n, F&& f) {
    Node* target = handlerNode<H>(n);
    if (target) execute<H>(target, f);
    return target;
}

// The nearest node that is a or above it and also b or above it. If b lies below a, that is a
// itself; null if either is null or they share no tree.
Node* commonRoot(Node* a, Node* b) {
    for (Node* x = a; x; x = x->parent())
        for (Node* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

}  // namespace

EventSystem& EventSystem::current() {
    static EventSystem es;
    return es;
}

Scene* EventSystem::scene() const {
    if (scene_) return scene_;
    Engine* e = Engine::current();
    return e ? &e->scene() : nullptr;
}

Node* EventSystem::hit(Vec2 world) const {
    Scene* s = scene();
    if (!s) return nullptr;
    // Layout is applied first so that the raycast tests current positions.
    UISystem::applyLayout(*s);
    return UISystem::raycast(*s, world);
}

bool EventSystem::accepts(int id) {
    if (id == kMouse || multiTouchEnabled) return true;
    // -2 means no finger is primary. While multi-touch is off, the first finger claims the place
    // and others are ignored until its release, releaseAll or reset frees it.
    if (primaryTouch_ == -2) primaryTouch_ = id;
    return primaryTouch_ == id;
}

void EventSystem::enterExit(Pointer& p, Node* newEnter) {
    auto& d = p.data;
    Node* cur = d.pointerEnter.get();
    // cur is also null when the hovered node was destroyed; its surviving ancestors are still in
    // p.hovered and get their exit here. The loop walks a copy because handlers may cause the list
    // to change.
    if (!newEnter || !cur) {
        auto hovered = p.hovered;
        for (auto& h : hovered) execute<IPointerExitHandler>(h.get(), [&](auto& x) { x.OnPointerExit(d); });
        p.hovered.clear();
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (cur == newEnter && cur) return;
    Node* root = commonRoot(cur, newEnter);
    // Stops below the common ancestor. Moving from one child of a panel to another exits the first
    // and enters the second, while the panel gets neither event.
    for (Node* t = cur; t && t != root; t = t->parent()) {
        execute<IPointerExitHandler>(t, [&](auto& x) { x.OnPointerExit(d); });
        std::erase_if(p.hovered, [t](const Ref<Node>& r) { return r.get() == t || !r; });
    }
    d.pointerEnter = newEnter;
    std::vector<Node*> chain;
    for (Node* t = newEnter; t && t != root; t = t->parent()) chain.push_back(t);
    for (Node* t : chain) {
        // The handler may destroy its own node, which must then not be recorded as hovered.
        Ref<Node> alive(t);
        execute<IPointerEnterHandler>(t, [&](auto& x) { x.OnPointerEnter(d); });
        if (alive) p.hovered.emplace_back(t);
    }
}

Node* EventSystem::pointerDown(int id, Vec2 screen, PointerButton button) {
    if (!accepts(id)) return nullptr;
    ++presses_;
    Pointer& p = pointers_[id];
    auto& d = p.data;
    const Vec2 world = Screen::screenToWorld(screen);
    // A second press without a release (a lost up event): end the first one, without a click.
    if (d.pressed) {
        d.eligibleForClick = false;
        release(p, d.pointerEnter.get());
    }
    d.pointerId = id;
    d.button = button;
    d.delta = world - d.position;
    if (!d.pressed && d.pointerEnter.get() == nullptr) d.delta = {};
    d.position = world;
    Node* over = hit(world);
    d.pointerCurrentRaycast = over;
    enterExit(p, over);

    d.pressed = true;
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.used = false;
    d.pressPosition = world;

    // Pressing something that cannot be selected clears the selection.
    if (handlerNode<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);

    Node* pressed = executeHierarchy<IPointerDownHandler>(over, [&](auto& x) { x.OnPointerDown(d); });
    if (!pressed) pressed = handlerNode<IPointerClickHandler>(over);
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    d.clickCount = 1;
    d.pointerDrag = handlerNode<IDragHandler>(over);
    if (d.pointerDrag)
        execute<IInitializePotentialDragHandler>(d.pointerDrag.get(),
                                                 [&](auto& x) { x.OnInitializePotentialDrag(d); });
    return pressed ? pressed : over;
}

void EventSystem::processDrag(Pointer& p) {
    auto& d = p.data;
    if (!d.pointerDrag) return;
    // Small movements below the threshold stay a press. The distance is measured from the press
    // position, not from the last move, so slow movement adds up.
    if (!d.dragging && Vec2::distance(d.pressPosition, d.position) >= dragThreshold) {
        execute<IBeginDragHandler>(d.pointerDrag.get(), [&](auto& x) { x.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (d.dragging && d.pointerDrag) {
        // When the drag belongs to another node, the pressed one gets its up event now and loses
        // the click. Clearing pointerPress keeps release from sending a second up. If one node
        // handles both, the press stays and can still click.
        if (d.pointerPress.get() != d.pointerDrag.get()) {
            execute<IPointerUpHandler>(d.pointerPress.get(), [&](auto& x) { x.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
        execute<IDragHandler>(d.pointerDrag.get(), [&](auto& x) { x.OnDrag(d); });
    }
}

Node* EventSystem::pointerMove(int id, Vec2 screen) {
    if (!accepts(id)) return nullptr;
    // A finger that is not down does not hover; the mouse always does.
    if (id != kMouse && (!pointers_.count(id) || !pointers_[id].data.pressed)) return nullptr;
    Pointer& p = pointers_[id];
    auto& d = p.data;
    d.pointerId = id;
    const Vec2 world = Screen::screenToWorld(screen);
    d.delta = world - d.position;
    d.position = world;
    Node* over = hit(world);
    d.pointerCurrentRaycast = over;
    enterExit(p, over);
    if (d.pressed) processDrag(p);
    return over;
}

// The order is up, then click or drop, then end of drag. The drop target runs while dragging and
// pointerDrag are still set, so it can see what is dropped. The state is cleared last, ready for
// the next press.
void EventSystem::release(Pointer& p, Node* over) {
    auto& d = p.data;
    execute<IPointerUpHandler>(d.pointerPress.get(), [&](auto& x) { x.OnPointerUp(d); });
    Node* clickHandler = handlerNode<IPointerClickHandler>(over);
    if (d.pointerPress && d.pointerPress.get() == clickHandler && d.eligibleForClick)
        execute<IPointerClickHandler>(d.pointerPress.get(), [&](auto& x) { x.OnPointerClick(d); });
    else if (d.pointerDrag && d.dragging)
        executeHierarchy<IDropHandler>(over, [&](auto& x) { x.OnDrop(d); });
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    if (d.pointerDrag && d.dragging)
        execute<IEndDragHandler>(d.pointerDrag.get(), [&](auto& x) { x.OnEndDrag(d); });
    d.dragging = false;
    d.pointerDrag = nullptr;
    d.pressed = false;
}

Node* EventSystem::pointerUp(int id, Vec2 screen) {
    if (!accepts(id)) return nullptr;
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.data.pressed) return nullptr;
    Pointer& p = it->second;
    auto& d = p.data;
    const Vec2 world = Screen::screenToWorld(screen);
    d.delta = world - d.position;
    d.position = world;
    Node* over = hit(world);
    d.pointerCurrentRaycast = over;
    enterExit(p, over);
    // Movement that arrives only with the release still counts as a drag step, so a quick flick
    // can pass the threshold.
    if (d.delta != Vec2{}) processDrag(p);
    release(p, over);
    // A lifted finger hovers nothing any more.
    if (id != kMouse) {
        enterExit(p, nullptr);
        // p, d and it refer to this entry and must not be used after the erase.
        pointers_.erase(id);
        if (primaryTouch_ == id) primaryTouch_ = -2;
    }
    return over;
}

void EventSystem::scroll(Vec2 screen, Vec2 delta) {
    const Vec2 world = Screen::screenToWorld(screen);
    Node* over = hit(world);
    // Fresh event data keeps the wheel from disturbing the mouse's press and hover state.
    PointerEventData d;
    d.pointerId = kMouse;
    d.position = world;
    d.scrollDelta = delta;
    executeHierarchy<IScrollHandler>(over, [&](auto& x) { x.OnScroll(d); });
}

void EventSystem::releaseAll() {
    // Ids are gathered first because erasing entries while walking pointers_ would break the
    // iteration.
    std::vector<int> ids;
    for (auto& [id, p] : pointers_)
        if (p.data.pressed) ids.push_back(id);
    for (int id : ids) {
        Pointer& p = pointers_[id];
        release(p, p.data.pointerEnter.get());
        if (id != kMouse) {
            enterExit(p, nullptr);
            pointers_.erase(id);
        }
    }
    primaryTouch_ = -2;
}

void EventSystem::reset() {
    // Drops everything without calling handlers, unlike releaseAll, which ends each press
    // properly.
    pointers_.clear();
    selected_ = nullptr;
    primaryTouch_ = -2;
}

void EventSystem::SetSelectedGameObject(Node* node) {
    if (selected_.get() == node) return;
    Node* old = selected_.get();
    // Set before the callbacks so they see the new selection. If OnDeselect selects something
    // else, the check below skips OnSelect for this node.
    selected_ = node;
    if (old) execute<IDeselectHandler>(old, [](auto& x) { x.OnDeselect(); });
    if (node && selected_.get() == node) execute<ISelectHandler>(node, [](auto& x) { x.OnSelect(); });
}

void EventSystem::textInput(const char* utf8) {
    // Only the selected node itself is asked, not its ancestors; with no selection nothing
    // happens.
    execute<ITextInputHandler>(selected_.get(), [&](auto& x) { x.OnTextInput(utf8); });
}

void EventSystem::editKey(KeyCode key) {
    execute<ITextInputHandler>(selected_.get(), [&](auto& x) { x.OnEditKey(static_cast<int>(key)); });
}

// The result points into pointers_ and must not be kept past a finger's release, which erases the
// entry.
const PointerEventData* EventSystem::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

Node* EventSystem::hovered(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.data.pointerEnter.get();
}

}  // namespace eng
