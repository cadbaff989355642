#pragma once
// VerticalLayoutGroup: stacks the active children of its node from the top, in child order,
// with padding and spacing; children keep their own height (and width unless
// childForceExpandWidth). With fitHeight the node grows or shrinks to hold them (scroll content).
// ScrollRect: drags its content inside the viewport (clipped by a RectMask2D it adds), never
// past the content's edges.

#include "engine/core/Ref.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UISystem.h"

namespace eng {

template <class T>
class Fields;

class VerticalLayoutGroup : public Component, public ILayoutController {
public:
    static void describe(Fields<VerticalLayoutGroup>& f);
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    // 0 left, 0.5 centre, 1 right: where narrower children sit.
    float childAlignment = 0.5f;
    bool childForceExpandWidth = true;
    bool reverseArrangement = false;
    bool fitHeight = false;

    void applyLayout() override;
    std::string typeName() const override { return "VerticalLayoutGroup"; }
};

class ScrollRect : public Component,
                   public ILayoutController,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    static void describe(Fields<ScrollRect>& f);
    Ref<Node> content;
    Ref<Node> viewport;  // null: this node
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 30;
    UIEvent<Vec2> onValueChanged;

    // 0..1 per axis; y 1 = top of the content showing.
    Vec2 normalizedPosition();
    void setNormalizedPosition(Vec2 p);
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float v) { setNormalizedPosition({normalizedPosition().x, v}); }
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }

    void Awake() override;
    void LateUpdate() override;
    void applyLayout() override { clamp(); }
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void remapRefs(const RefRemap& remap) override {
        remap(content);
        remap(viewport);
    }
    std::string typeName() const override { return "ScrollRect"; }

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o)
        : Component(o),
          IInitializePotentialDragHandler(o),
          IBeginDragHandler(o),
          IDragHandler(o),
          IEndDragHandler(o),
          IScrollHandler(o),
          content(o.content),
          viewport(o.viewport),
          horizontal(o.horizontal),
          vertical(o.vertical),
          inertia(o.inertia),
          decelerationRate(o.decelerationRate),
          scrollSensitivity(o.scrollSensitivity) {}

private:
    Node* view() const;
    // How far the content may move from its lowest/highest position, in content-parent units.
    void bounds(Vec2& minPos, Vec2& maxPos);
    void moveBy(Vec2 delta);
    void clamp();

    bool dragging_ = false;
    Vec2 velocity_;
    Vec2 lastDragWorld_;
};

}  // namespace eng
