/*
 * Walks from a node up through its ancestors, multiplying the alphas and AND-ing both flags of the
 * enabled groups it meets.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

namespace eng {

CanvasGroup::State CanvasGroup::inherited(const Node* node) {
    State s;
    for (const Node* n = node; n; n = n->parent()) {
        bool stop = false;
        for (std::size_t i = 0; i < n->componentCount(); ++i) {
            auto* g = dynamic_cast<CanvasGroup*>(n->component(i));
            if (!g || !g->enabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // Only flagged here, so further groups on the same node still count before the walk
            // ends.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return s;
}

}  // namespace eng
