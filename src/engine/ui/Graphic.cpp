/*
 * Hit-tests a world point in the node's local space, edges included, before raycastLocal has its
 * say.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"

namespace eng {

bool Graphic::raycast(Vec2 world) const {
    const Node* n = node();
    if (!n) return false;
    const Affine2& m = n->localToWorld();
    // A zero determinant has no inverse, so the point could not be mapped back.
    if (m.a * m.d - m.b * m.c == 0) return false;  // scaled to nothing
    const Vec2 local = n->inverseTransformPoint(world);
    const Rect r = n->rect();
    if (local.x < r.x || local.y < r.y || local.x > r.x + r.width || local.y > r.y + r.height) return false;
    return raycastLocal(local);
}

}  // namespace eng
