#pragma once
// Scene: the root nodes of the running game, in order. Loading a new scene root destroys the
// other roots except those kept with DontDestroyOnLoad.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class Engine;

class Scene {
public:
    explicit Scene(Engine* engine) : engine_(engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine* engine() const { return engine_; }

    // A new active root node, last among the roots.
    Node* createRoot(std::string name = "Node");
    // Takes a detached tree as the last root; Awake / OnEnable run for its active parts.
    Node* adoptRoot(std::unique_ptr<Node> tree);
    // Destroys (now) every root not kept alive, then adopts `root` as the new scene.
    Node* load(std::unique_ptr<Node> root);

    std::size_t rootCount() const { return roots_.size(); }
    Node* root(std::size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }

    // First root with this name.
    Node* findRoot(std::string_view name) const;
    // "Root/A/B": the first segment names a root.
    Node* find(std::string_view path) const;

    // Destroys every root now (kept ones included).
    void clear();

private:
    friend class Node;
    friend class Engine;
    friend void DestroyImmediate(Object*);
    Engine* engine_;
    std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace eng
