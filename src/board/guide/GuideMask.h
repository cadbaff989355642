#pragma once
// A dimming mask with a rectangular hole that stays touchable: it darkens everything but the
// one control the player is meant to press next. The hole follows `inner_trans` (the control)
// inside `outer_trans` (the mask's own rectangle); with `realtimeRefresh` it is measured again
// every frame, so a control that pulses, moves or is shifted for a display cut-out keeps its
// hole. Without `inner_trans` the mask is a plain dimming rectangle that takes every touch.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/MeshGraphic.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class GuideMask : public eng::MeshGraphic {
public:
    static void describe(eng::Fields<GuideMask>& f);

    eng::Ref<eng::Node> inner_trans;  // the rectangle kept open
    eng::Ref<eng::Node> outer_trans;  // the mask's rectangle (its own node when unset)
    // Corners in the mask's local space: right-top and left-bottom of the hole and of the mask.
    eng::Vec2 inner_rt, inner_lb, outer_rt, outer_lb;
    bool realtimeRefresh = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Measures the hole and the outer rectangle again and updates the touch filter.
    void Refresh();

    // Outer rectangle minus the hole: eight vertices (outer lb, lt, rt, rb, then inner lb, lt,
    // rt, rb) and the eight triangles between them. Nothing without `inner_trans`, so the
    // mask draws as a plain quad.
    void populateMesh(std::vector<MeshVertex>& vertices, std::vector<int>& triangles) override;

    std::string typeName() const override { return "GuideMask"; }
};
