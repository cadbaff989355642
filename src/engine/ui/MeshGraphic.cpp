/*
 * Draws a node's own coloured triangles and decides whether a touch on the node counts. Each draw
 * refills the scratch vectors through populateMesh, takes the vertices from node space through
 * world space to output pixels, filters the indices and hands both lists to the renderer. The hole
 * affects touches only; draw never looks at it.
 */
#include "engine/ui/MeshGraphic.h"

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"

namespace eng {

void MeshGraphic::setMesh(std::vector<MeshVertex> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
}

void MeshGraphic::populateMesh(std::vector<MeshVertex>& v, std::vector<int>& t) {
    v = vertices_;
    t = triangles_;
}

void MeshGraphic::draw(DrawContext& ctx) {
    Node* n = node();
    const Color c = drawColor();
    if (!n || !ctx.renderer || c.a * ctx.alpha <= 0) return;
    scratchV_.clear();
    scratchT_.clear();
    populateMesh(scratchV_, scratchT_);
    if (scratchT_.empty()) {
        ctx.renderer->fillQuad(Screen::outputQuad(*n), withGroupAlpha(c, ctx.alpha));
        return;
    }
    const Affine2& m = n->localToWorld();
    out_.clear();
    for (const auto& v : scratchV_) {
        const Color vc = mul(v.color, c);
        out_.push_back({Screen::worldToOutput(m.apply(v.position)), withGroupAlpha(vc, ctx.alpha), {0, 0}});
    }
    // Indices outside the vertex list would read garbage: drop such triangles.
    const int count = static_cast<int>(out_.size());
    std::vector<int> tris;
    tris.reserve(scratchT_.size());
    // A trailing group of one or two indices is ignored: with 7 indices, i takes 0 and 3 and the
    // last index is left out.
    for (std::size_t i = 0; i + 2 < scratchT_.size(); i += 3) {
        const int a = scratchT_[i], b = scratchT_[i + 1], d = scratchT_[i + 2];
        if (a < 0 || b < 0 || d < 0 || a >= count || b >= count || d >= count) continue;
        tris.insert(tris.end(), {a, b, d});
    }
    ctx.renderer->drawMesh(nullptr, out_, tris);
}

bool MeshGraphic::raycastLocal(Vec2 local) const {
    if (!hole_) return true;
    const Rect& h = *hole_;
    // The bounds are inclusive, so a touch exactly on the hole's edge passes through too.
    const bool inside =
        local.x >= h.x && local.x <= h.x + h.width && local.y >= h.y && local.y <= h.y + h.height;
    return !inside;
}

}  // namespace eng
