#include "board/guide/GuideMask.h"

#include <algorithm>

#include "engine/resources/ComponentRegistry.h"

void GuideMask::describe(eng::Fields<GuideMask>& f) {
    f.base<eng::MeshGraphic>();
    f.field("inner_trans", &GuideMask::inner_trans);
    f.field("outer_trans", &GuideMask::outer_trans);
    f.field("realtimeRefresh", &GuideMask::realtimeRefresh);
}

namespace {
// Bounds of a node's world corners seen from `space` (the mask's node).
void boundsIn(const eng::Node& n, const eng::Node& space, eng::Vec2& lb, eng::Vec2& rt) {
    eng::Vec2 c[4];
    n.worldCorners(c);
    const eng::Affine2 toLocal = space.worldToLocal();
    lb = rt = toLocal.apply(c[0]);
    for (int i = 1; i < 4; ++i) {
        const eng::Vec2 p = toLocal.apply(c[i]);
        lb = {std::min(lb.x, p.x), std::min(lb.y, p.y)};
        rt = {std::max(rt.x, p.x), std::max(rt.y, p.y)};
    }
}
}  // namespace

void GuideMask::Awake() {
    Refresh();
}

// A mask shown again after the control moved must not keep the old hole for a frame.
void GuideMask::OnEnable() {
    Refresh();
}

void GuideMask::Update() {
    if (realtimeRefresh) Refresh();
}

void GuideMask::Refresh() {
    eng::Node* self = node();
    if (!self) return;
    const eng::Node* outer = outer_trans ? outer_trans.get() : self;
    boundsIn(*outer, *self, outer_lb, outer_rt);
    if (!inner_trans) {
        clearHole();
        return;
    }
    boundsIn(*inner_trans, *self, inner_lb, inner_rt);
    // A hole reaching past the mask is cut at its edges, so the strips around it never fold over.
    inner_lb = {std::clamp(inner_lb.x, outer_lb.x, outer_rt.x),
                std::clamp(inner_lb.y, outer_lb.y, outer_rt.y)};
    inner_rt = {std::clamp(inner_rt.x, outer_lb.x, outer_rt.x),
                std::clamp(inner_rt.y, outer_lb.y, outer_rt.y)};
    setHole({inner_lb.x, inner_lb.y, inner_rt.x - inner_lb.x, inner_rt.y - inner_lb.y});
}

void GuideMask::populateMesh(std::vector<MeshVertex>& v, std::vector<int>& t) {
    v.clear();
    t.clear();
    if (!inner_trans) return;
    v = {{outer_lb}, {{outer_lb.x, outer_rt.y}}, {outer_rt}, {{outer_rt.x, outer_lb.y}},
         {inner_lb}, {{inner_lb.x, inner_rt.y}}, {inner_rt}, {{inner_rt.x, inner_lb.y}}};
    t = {0, 1, 4, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 6, 3, 7, 4, 7, 3, 0, 4, 3};
}
