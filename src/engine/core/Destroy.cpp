/*
 * Removes nodes and components, at once or at the end of the frame's work. Destroy marks an object
 * and queues it with the engine, or calls DestroyImmediate directly when no engine is current.
 * DestroyImmediate runs the lifecycle calls for objects in a scene, then takes the object out of
 * its owner and frees it.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace eng {

namespace {
// A parent is listed before its children, so its components also get their calls first.
void collect(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (std::size_t i = 0; i < n->childCount(); ++i) collect(n->child(i), out);
}
}  // namespace

void Destroy(Object* obj) {
    if (!obj || obj->destroyPending_) return;
    Engine* e = Engine::current();
    if (!e) {
        DestroyImmediate(obj);
        return;
    }
    obj->destroyPending_ = true;
    e->queueDestroy_(obj);
}

void DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* n = dynamic_cast<Node*>(obj)) {
        if (n->destroying_) return;
        if (!n->parent_ && !n->scene_) {
            Log::errorf("DestroyImmediate: '{}' is a detached root owned by its creator; release it there",
                        n->name());
            return;
        }
        std::vector<Node*> nodes;
        collect(n, nodes);
        // The whole subtree is marked first: a callback that destroys one of these nodes then
        // returns early, and the raw pointers in the list stay valid.
        for (Node* x : nodes) x->destroying_ = true;
        if (n->scene_) {
            std::vector<Ref<Component>> comps;
            for (Node* x : nodes)
                for (auto& c : x->components_) comps.emplace_back(c.get());
            // Everything is disabled before anything is destroyed.
            for (auto& c : comps)
                if (c) c->deactivate_(true);
            for (auto& c : comps)
                if (c) c->destroyCalls_();
        }
        auto owned = n->takeFromParent();
        owned.reset();
        return;
    }
    if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c->destroying_) return;
        Node* n = c->node_;
        if (!n) {
            Log::error("DestroyImmediate: a detached component is owned by its creator; release it there");
            return;
        }
        if (n->scene_) c->destroyCalls_();
        // Needed for a component outside a scene, where destroyCalls_ has not set the flag.
        c->destroying_ = true;
        auto& v = n->components_;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i].get() == c) {
                // Moved out before the erase, so the destructor runs when the node's list no
                // longer contains the component.
                auto owned = std::move(v[i]);
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                owned.reset();
                break;
            }
        }
    }
}

}  // namespace eng
