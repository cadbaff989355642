#pragma once
// Fades and gates a whole subtree: alpha multiplies down the hierarchy, interactable=false
// disables the selectables below, blocksRaycasts=false lets pointers pass through the subtree.

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Fields;

class Node;

class CanvasGroup : public Component {
public:
    static void describe(Fields<CanvasGroup>& f);
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    std::string typeName() const override { return "CanvasGroup"; }

    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined effect of every enabled group on `node` and its ancestors.
    static State inherited(const Node* node);
};

// Clips the drawing and the pointer hits of its subtree to its node's rect (scroll views).
class RectMask2D : public Component {
public:
    std::string typeName() const override { return "RectMask2D"; }
};

}  // namespace eng
