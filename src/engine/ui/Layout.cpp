/*
 * Positions nodes by writing their anchored positions, with y pointing up. The vertical group
 * measures its active children, optionally resizes its own node, then places the children
 * downwards from the top. The scroll view derives the range its content may move in from the
 * current geometry each time, so nothing needs refreshing when sizes change. Dragging, the wheel
 * and inertia all go through moveBy, which clamps to that range and reports real movement; a
 * layout pass clamps as well.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

void VerticalLayoutGroup::applyLayout() {
    Node* n = node();
    if (!n) return;
    std::vector<Node*> kids;
    for (std::size_t i = 0; i < n->childCount(); ++i)
        if (n->child(i)->activeSelf()) kids.push_back(n->child(i));
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());

    float total = paddingTop + paddingBottom;
    // Spacing goes between children only: three of height 100 with spacing 5 and padding 10 above
    // and below total 330.
    for (std::size_t i = 0; i < kids.size(); ++i) total += kids[i]->height() + (i ? spacing : 0);
    if (fitHeight && std::fabs(n->height() - total) > 1e-3f) {
        // Grow downwards from the top edge whatever the pivot.
        const Vec2 sd = n->sizeDelta();
        // With pivot y 0.5, growing by 100 lowers the position by 50, which leaves the top edge
        // where it was.
        const float grow = total - n->height();
        n->setSizeDelta({sd.x, sd.y + grow});
        const Vec2 ap = n->anchoredPosition();
        n->setAnchoredPosition({ap.x, ap.y - grow * (1 - n->pivot().y)});
    }
    const float width = n->width() - paddingLeft - paddingRight;
    float y = paddingTop;
    for (Node* k : kids) {
        // The size is read before the anchors change, because stretched anchors contribute to it;
        // once both anchors meet at the top left, sizeDelta alone is the size.
        if (k->anchorMin() != Vec2{0, 1} || k->anchorMax() != Vec2{0, 1}) {
            const Vec2 size = k->rectSize();
            k->setAnchors({0, 1}, {0, 1});
            k->setSizeDelta(size);
        }
        if (childForceExpandWidth && std::fabs(k->sizeDelta().x - width) > 1e-3f)
            k->setSizeDelta({width, k->sizeDelta().y});
        const Vec2 s = k->rectSize();
        const Vec2 p = k->pivot();
        const float x = paddingLeft + (width - s.x) * childAlignment;
        // Anchored positions refer to the pivot: a child 40 high with pivot y 0.5, starting 10
        // below the top, lands at y -30.
        const Vec2 pos{x + p.x * s.x, -(y + (1 - p.y) * s.y)};
        if (k->anchoredPosition() != pos) k->setAnchoredPosition(pos);
        y += s.y + spacing;
    }
}

Node* ScrollRect::view() const {
    if (Node* v = viewport.get()) return v;
    return node();
}

void ScrollRect::Awake() {
    if (Node* v = view())
        if (!v->GetComponent<RectMask2D>()) v->AddComponent<RectMask2D>();
}

// Without content, view or content parent, both ends equal the current position, so clamping to
// them moves nothing.
void ScrollRect::bounds(Vec2& minPos, Vec2& maxPos) {
    Node* c = content.get();
    Node* v = view();
    minPos = maxPos = c ? c->anchoredPosition() : Vec2{};
    if (!c || !v || !c->parent()) return;
    // Viewport rect in the content parent's space.
    Vec2 corners[4];
    v->worldCorners(corners);
    const Node* cp = c->parent();
    const Vec2 vmin = cp->inverseTransformPoint(corners[0]);
    const Vec2 vmax = cp->inverseTransformPoint(corners[2]);
    const Rect cr = c->rectInParent();
    const Vec2 ap = c->anchoredPosition();
    // Content shorter than the view stays at its top/left edge.
    auto axis = [](float vlo, float vhi, float clo, float chi, float pos, bool alignHigh, float& lo,
                   float& hi) {
        const float csize = chi - clo, vsize = vhi - vlo;
        if (csize <= vsize) {
            // Both ends coincide here, which pins the content: with the view's top at 0 and the
            // content's top at -50, it is moved up by 50.
            const float d = alignHigh ? vhi - chi : vlo - clo;
            lo = hi = pos + d;
        } else {
            // For a view spanning -800..0 and content spanning -1000..0 at position 0, the range
            // is 0 to 200: at 200 the content's bottom meets the view's bottom.
            lo = pos + (vhi - chi);  // content's top edge at the view's top
            hi = pos + (vlo - clo);
            if (lo > hi) std::swap(lo, hi);
        }
    };
    axis(vmin.x, vmax.x, cr.x, cr.x + cr.width, ap.x, false, minPos.x, maxPos.x);
    axis(vmin.y, vmax.y, cr.y, cr.y + cr.height, ap.y, true, minPos.y, maxPos.y);
    // An axis that is switched off is frozen at its current position.
    if (!horizontal) minPos.x = maxPos.x = ap.x;
    if (!vertical) minPos.y = maxPos.y = ap.y;
}

void ScrollRect::clamp() {
    Node* c = content.get();
    if (!c) return;
    Vec2 lo, hi;
    bounds(lo, hi);
    const Vec2 ap = c->anchoredPosition();
    const Vec2 p{std::clamp(ap.x, lo.x, hi.x), std::clamp(ap.y, lo.y, hi.y)};
    // Hitting an edge also drops the velocity, so inertia does not keep pushing against it.
    if (p != ap) {
        c->setAnchoredPosition(p);
        velocity_ = {};
    }
}

void ScrollRect::moveBy(Vec2 delta) {
    Node* c = content.get();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (delta == Vec2{}) return;
    const Vec2 before = c->anchoredPosition();
    c->setAnchoredPosition(before + delta);
    clamp();
    // Compared after clamping, so pushing against an edge raises no event.
    if (c->anchoredPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() {
    Node* c = content.get();
    if (!c) return {};
    Vec2 lo, hi;
    bounds(lo, hi);
    const Vec2 ap = c->anchoredPosition();
    // A range of almost zero yields 0 instead of a division by zero, so content that fits reads as
    // 1 on that axis.
    auto norm = [](float v, float a, float b) { return b - a <= 1e-4f ? 0.f : (v - a) / (b - a); };
    // x: 0 = left edge showing (content at its highest x); y: 1 = top showing (content lowest).
    return {1 - norm(ap.x, lo.x, hi.x), 1 - norm(ap.y, lo.y, hi.y)};
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    Node* c = content.get();
    if (!c) return;
    Vec2 lo, hi;
    bounds(lo, hi);
    // Inverts normalizedPosition, hence the swapped ends: with a range of 0 to 200, y 0.75 gives
    // position 50, which reads back as 1 - 50/200.
    const Vec2 ap{math::lerp(hi.x, lo.x, math::clamp01(p.x)), math::lerp(hi.y, lo.y, math::clamp01(p.y))};
    c->setAnchoredPosition(
        {horizontal ? ap.x : c->anchoredPosition().x, vertical ? ap.y : c->anchoredPosition().y});
    onValueChanged.Invoke(normalizedPosition());
}

// Pressing stops content that is still gliding, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    dragging_ = true;
    // Count the movement from the press, not from where the threshold was crossed.
    lastDragWorld_ = e.pressPosition;
    velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    Node* c = content.get();
    if (!dragging_ || !c || !c->parent()) return;
    const Node* cp = c->parent();
    // Both points are converted before subtracting, so the content follows the pointer when its
    // parent is scaled.
    const Vec2 d = cp->inverseTransformPoint(e.position) - cp->inverseTransformPoint(lastDragWorld_);
    lastDragWorld_ = e.position;
    moveBy(d);
    // Falls back to 1/60 s when no time has passed, since the next step divides by it.
    const float dt = Time::unscaledDeltaTime() > 0 ? Time::unscaledDeltaTime() : 1.f / 60;
    // Averages with the previous velocity to smooth out uneven frames: from rest, 10 units in 1/60
    // s is 600 per second, stored as 300.
    velocity_ = Vec2::lerp(velocity_, d / dt, 0.5f);
}

// The velocity is kept, so LateUpdate can carry the movement on from here.
void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    moveBy({-e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !inertia || velocity_ == Vec2{}) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    moveBy(velocity_ * dt);
    // The rate is the share of speed left after one second, whatever the frame rate: at 0.135,
    // 1000 units per second drops to 135.
    velocity_ *= std::pow(decelerationRate, dt);
    // Exponential decay would only creep towards zero, so anything slower than one unit per second
    // is stopped.
    if (velocity_.length() < 1) velocity_ = {};
}

}  // namespace eng
