/*
 * Runs three depth-first walks over node trees, for layout, drawing and hit collection, and tests
 * single nodes for visibility. Group alpha and pointer blocking are passed down by value, so what
 * a group sets reaches its own subtree and not its siblings. Drawing and hit collection visit
 * graphics in the same order, which lets raycastAll get topmost first by reversing its list.
 * Neither of them applies layout, so applyLayout has to be called before them.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"

namespace eng {

namespace {

Rect worldBounds(const Node& n) {
    return Screen::worldBounds(n);
}

// Rects that do not meet give size 0, never a negative one: spans 0 to 10 and 20 to 30 yield x0 =
// 20 and x1 = 10, clamped to width 0.
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool hasMask(const Node& n) {
    auto* m = n.GetComponent<RectMask2D>();
    return m && m->enabled();
}

// A node's own controllers run before its children are visited, so nested controllers work with
// the sizes set above them. The loops go by index and hold no iterator while applyLayout() runs.
void layoutTree(Node& n) {
    if (!n.activeSelf()) return;
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        Component* c = n.component(i);
        if (!c->enabled()) continue;
        if (auto* l = dynamic_cast<ILayoutController*>(c)) l->applyLayout();
    }
    for (std::size_t i = 0; i < n.childCount(); ++i) layoutTree(*n.child(i));
}

void drawTree(Node& n, Renderer& r, float alpha) {
    if (!n.activeSelf()) return;
    bool clip = false;
    // Groups are read in a pass of their own, so they affect the node's graphics whatever the
    // component order. An alpha of 0.4 under 0.5 gives 0.2, or 0.4 when the group ignores its
    // parents.
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        auto* g = dynamic_cast<CanvasGroup*>(n.component(i));
        if (g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    }
    if (alpha <= 0) return;
    DrawContext ctx{&r, alpha};
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        auto* g = dynamic_cast<Graphic*>(n.component(i));
        if (g && g->enabled()) g->draw(ctx);
    }
    // The clip starts after the node's own graphics are drawn, so it cuts only the children. The
    // top edge, y + height, is converted because output y runs down.
    if (hasMask(n)) {
        const Rect b = worldBounds(n);
        const gfx::Vec2 tl = Screen::worldToOutput({b.x, b.y + b.height});
        const float k = Screen::scale();
        r.pushClip({tl.x, tl.y, b.width * k, b.height * k});
        clip = true;
    }
    for (std::size_t i = 0; i < n.childCount(); ++i) drawTree(*n.child(i), r, alpha);
    if (clip) r.popClip();
}

struct RayState {
    Vec2 p;
    int depth = 0;
    std::vector<RaycastHit> hits;
};

void rayTree(Node& n, RayState& s, bool blocks) {
    if (!n.activeSelf()) return;
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        auto* g = dynamic_cast<CanvasGroup*>(n.component(i));
        // Ignoring parents resets the state to true before the group's own flag is applied, so a
        // group can take pointers again under one that lets them through. That is why the walk
        // goes on when blocks is false.
        if (g && g->enabled()) blocks = (g->ignoreParentGroups ? true : blocks) && g->blocksRaycasts;
    }
    if (hasMask(n) && !worldBounds(n).contains(s.p)) return;
    for (std::size_t i = 0; i < n.componentCount(); ++i) {
        auto* g = dynamic_cast<Graphic*>(n.component(i));
        if (!g || !g->enabled()) continue;
        // Counts each enabled graphic reached, hit or not, so depth follows draw order and not the
        // position in the hit list.
        ++s.depth;
        if (blocks && g->raycastTarget && g->raycast(s.p)) s.hits.push_back({g, &n, s.depth});
    }
    for (std::size_t i = 0; i < n.childCount(); ++i) rayTree(*n.child(i), s, blocks);
}

}  // namespace

void UISystem::applyLayout(Scene& scene) {
    for (auto& r : scene.roots()) layoutTree(*r);
}
void UISystem::applyLayout(Node& root) {
    layoutTree(root);
}

void UISystem::draw(Scene& scene, Renderer& renderer) {
    for (auto& r : scene.roots()) drawTree(*r, renderer, 1);
}
void UISystem::draw(Node& root, Renderer& renderer, float alpha) {
    drawTree(root, renderer, alpha);
}

std::vector<RaycastHit> UISystem::raycastAll(Scene& scene, Vec2 world) {
    RayState s;
    s.p = world;
    for (auto& r : scene.roots()) rayTree(*r, s, true);
    std::reverse(s.hits.begin(), s.hits.end());
    return s.hits;
}

Node* UISystem::raycast(Scene& scene, Vec2 world) {
    auto hits = raycastAll(scene, world);
    return hits.empty() ? nullptr : hits.front().node;
}

bool UISystem::isVisible(const Node& node) {
    if (!node.activeInHierarchy()) return false;
    if (CanvasGroup::inherited(&node).alpha <= 0) return false;
    const Affine2& m = node.localToWorld();
    // A zero determinant means the node is flattened to a line or a point, for example by a scale
    // of 0 on one axis.
    if (m.a * m.d - m.b * m.c == 0) return false;
    const Vec2 s = Screen::size();
    Rect area = intersect(worldBounds(node), {0, 0, s.x, s.y});
    for (const Node* p = node.parent(); p; p = p->parent())
        if (hasMask(*p)) area = intersect(area, worldBounds(*p));
    // A zero-sized node (a container) still counts when its point is on screen.
    const Rect own = worldBounds(node);
    if (own.width == 0 || own.height == 0) {
        const Vec2 c = own.center();
        return c.x >= 0 && c.y >= 0 && c.x <= s.x && c.y <= s.y;
    }
    return area.width > 0 && area.height > 0;
}

}  // namespace eng
