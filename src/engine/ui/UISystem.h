#pragma once
// Drawing and hit-testing of the UI: every scene root is walked depth first in sibling order,
// so later siblings draw on top and are hit first. Inactive nodes are skipped with their
// subtree; canvas groups multiply alpha and may let pointers through; RectMask2D clips.
// Layout controllers (layout groups, scroll views, canvases) are applied top-down first.

#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Scene;
class Node;
class Renderer;
class Graphic;

// A component that positions or sizes nodes of its subtree before they are drawn or hit.
struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void applyLayout() = 0;
};

struct RaycastHit {
    Graphic* graphic = nullptr;
    Node* node = nullptr;
    int depth = 0;  // draw order; higher is on top
};

class UISystem {
public:
    static void applyLayout(Scene& scene);
    static void applyLayout(Node& root);

    static void draw(Scene& scene, Renderer& renderer);
    static void draw(Node& root, Renderer& renderer, float alpha = 1);

    // Graphics under a world point, topmost first.
    static std::vector<RaycastHit> raycastAll(Scene& scene, Vec2 world);
    static Node* raycast(Scene& scene, Vec2 world);

    // Active, not faded out by a canvas group, not scaled to nothing and at least partly on
    // screen and inside the masks above it.
    static bool isVisible(const Node& node);
};

}  // namespace eng
