#pragma once
// Node: a scene object with a name, an activation flag, ordered children, components and a
// transform that is also a UI rect transform.
//
// Transform (2D scene graph, y up): local position, euler rotation in degrees (z rotates in
// the plane; x and y are stored only), scale. World = parent world * T * Rz * S.
//
// Rect: anchorMin / anchorMax (fractions of the parent's rect), pivot (fraction of the own
// rect), anchoredPosition (pivot relative to the anchor reference point) and sizeDelta.
//   size            = parentSize * (anchorMax - anchorMin) + sizeDelta
//   anchor point    = parentRect.min + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot)
//   localPosition   = anchor point + anchoredPosition
// A node without a parent has a zero-sized parent rect, so its localPosition equals its
// anchoredPosition and its size equals sizeDelta (the UI canvas sits at a root this way).
// anchoredPosition is what is stored: a parent resizing moves stretched children along.
//
// A node created with Node::create() is detached: it belongs to no scene and gets no
// lifecycle calls (templates are built that way). Nodes in a scene are owned by their parent
// or by the scene; destroy them with Destroy / DestroyImmediate, never delete them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

class Scene;

class Node final : public Object {
public:
    // A detached node (no scene, no lifecycle calls).
    static std::unique_ptr<Node> create(std::string name = "Node");
    explicit Node(std::string name = "Node");
    ~Node() override;
    Node(const Node&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // ---- hierarchy
    Node* parent() const { return parent_; }
    // The topmost ancestor (itself when it has no parent).
    Node* root();
    const Node* root() const;
    Scene* scene() const { return scene_; }
    bool inScene() const { return scene_ != nullptr; }

    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // Position among the parent's children (or among the scene roots).
    int siblingIndex() const;
    // Clamped to the valid range.
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }

    // A new active child, last among the children.
    Node* addChild(std::string name = "Node");
    // Takes ownership of a detached tree and makes it the last child. When this node is in a
    // scene, the tree enters it (Awake / OnEnable run for its active parts).
    Node* adoptChild(std::unique_ptr<Node> tree, bool worldPositionStays = false);
    // Moves this node under `parent` (null = scene root of its scene), last among the
    // children. worldPositionStays keeps world position, z rotation and scale; otherwise the
    // local values are kept. A node cannot become a child of itself or of its descendants.
    void setParent(Node* parent, bool worldPositionStays = true);
    bool isChildOf(const Node* ancestor) const;

    // ---- finding (inactive nodes included)
    Node* findChild(std::string_view name) const;
    // "A/B/C" relative to this node; empty segments are skipped; ".." goes to the parent.
    Node* find(std::string_view path) const;
    // First node named `name` in the subtree below, depth first.
    Node* findDeep(std::string_view name) const;
    // Names from the topmost ancestor down, "/"-separated.
    std::string path() const;

    // ---- activation
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // ---- transform
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const { return euler_; }
    void setLocalEulerAngles(Vec3 e);
    float localRotationZ() const { return euler_.z; }
    void setLocalRotationZ(float degrees);
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 p);
    // World z rotation in degrees (sum along the chain, not wrapped).
    float rotationZ() const;
    void setRotationZ(float degrees);
    // World scale (product along the chain; rotation is not taken into account).
    Vec3 lossyScale() const;

    const Affine2& localToWorld() const;
    Affine2 worldToLocal() const { return localToWorld().inverse(); }
    Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return worldToLocal().apply(world); }

    // ---- rect transform
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPos_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);
    // Sets sizeDelta so that the rect gets this size under the current anchors.
    void setSize(Vec2 size);

    Vec2 rectSize() const;
    float width() const { return rectSize().x; }
    float height() const { return rectSize().y; }
    // The rect in local space: (-pivot * size, size).
    Rect rect() const;
    // The rect placed in the parent's local space (local position and scale; no rotation).
    Rect rectInParent() const;
    // World corners: bottom left, top left, top right, bottom right.
    void worldCorners(Vec2 out[4]) const;

    // ---- components
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        return static_cast<T*>(addComponent(makeComponent<T>(std::forward<A>(args)...)));
    }
    // Attaches a detached component (Awake / OnEnable run now when the node is active in a
    // scene; Start in the next update phase).
    Component* addComponent(std::unique_ptr<Component> c);

    std::size_t componentCount() const { return components_.size(); }
    Component* component(std::size_t i) const {
        return i < components_.size() ? components_[i].get() : nullptr;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This node first, then the subtree depth first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        return findComponentIn<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectComponents<T>(out, includeInactive);
        return out;
    }
    // This node, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

    // ---- copying
    // A detached deep copy of this subtree with its components; references inside the
    // subtree are re-pointed to the copies (Component::remapRefs). No lifecycle calls.
    std::unique_ptr<Node> cloneTree() const;

    // Keeps this node's root alive when a new scene is loaded.
    bool keepOnLoad() const { return root()->keepOnLoad_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend void DestroyImmediate(Object*);
    friend void DontDestroyOnLoad(Node*);

    template <class T>
    T* findComponentIn(bool includeInactive) const {
        if (!includeInactive && !activeSelf_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->findComponentIn<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void collectComponents(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeSelf_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collectComponents<T>(out, includeInactive);
    }

    std::unique_ptr<Node> cloneInto(RefRemap& remap,
                                    std::vector<std::pair<const Component*, Component*>>& comps) const;
    void invalidate();
    void updateCache() const;
    Vec2 anchorReference() const;
    void setSceneRecursive(Scene* scene);
    void refreshActive(bool notify);
    void collectActive(std::vector<Ref<Node>>& out);
    static void notifyActivation(const std::vector<Ref<Node>>& nodes, bool active);
    void enterScene(Scene* scene);
    std::vector<std::unique_ptr<Node>>& siblings();
    std::unique_ptr<Node> takeFromParent();
    void insertUnder(Node* parent, std::unique_ptr<Node> self);

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // detached trees: computed the same way, no calls
    bool keepOnLoad_ = false;
    bool destroying_ = false;

    float localZ_ = 0;
    Vec3 euler_;
    Vec3 scale_ = Vec3::one();
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPos_;
    Vec2 sizeDelta_{100.f, 100.f};

    struct Cache {
        Affine2 world;
        Vec2 size;
        float worldZ = 0;
        float worldRot = 0;
        Vec3 lossy = Vec3::one();
        bool valid = false;
    };
    mutable Cache cache_;
};

// Copies `original` (any node, detached or in a scene) under `parent`, or as a new scene root
// when parent is null. The copy keeps the original's local transform unless
// worldPositionStays. Awake / OnEnable of the whole copy run before this returns; Start runs
// in the next update phase. Null (with an error line) when there is no engine to put a
// root-level copy into.
Node* Instantiate(const Node& original, Node* parent = nullptr, bool worldPositionStays = false);

// Keeps the node's root (and so the node) across scene loads.
void DontDestroyOnLoad(Node* node);

template <class T>
T* Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return node_ ? node_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return node_ ? node_->GetComponents<T>() : std::vector<T*>{};
}
template <class T, class... A>
T* Component::AddComponent(A&&... args) {
    return node_ ? node_->AddComponent<T>(std::forward<A>(args)...) : nullptr;
}

}  // namespace eng
