/*
 * Owns the root nodes through roots_ and decides when a tree enters or leaves the scene. New trees
 * pass through adoptRoot, while load and clear remove old ones with DestroyImmediate.
 */
#include "engine/core/Scene.h"

#include "engine/log/Log.h"

namespace eng {

Scene::~Scene() {
    clear();
}

Node* Scene::createRoot(std::string name) {
    return adoptRoot(Node::create(std::move(name)));
}

Node* Scene::adoptRoot(std::unique_ptr<Node> tree) {
    if (!tree) return nullptr;
    if (tree->parent_ || tree->scene_) {
        Log::error("Scene::adoptRoot: the node already has a place; use setParent(nullptr) to move it");
        (void)tree.release();  // still owned by its tree
        return nullptr;
    }
    Node* n = tree.get();
    roots_.push_back(std::move(tree));
    // The node is already in roots_ when its state is refreshed and it enters the scene.
    n->invalidate();
    n->refreshActive(false);
    n->enterScene(this);
    return n;
}

Node* Scene::load(std::unique_ptr<Node> root) {
    // Weak references, because destroying one root runs callbacks that may destroy another on the
    // list.
    std::vector<Ref<Node>> old;
    for (auto& r : roots_)
        if (!r->keepOnLoad_) old.emplace_back(r.get());
    for (auto& r : old)
        if (r) DestroyImmediate(r.get());
    return adoptRoot(std::move(root));
}

Node* Scene::findRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

// "/UI/Menu/Ok" looks up root "UI" and hands it "Menu/Ok".
Node* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    Node* r = findRoot(path.substr(0, slash));
    if (!r || slash == std::string_view::npos) return r;
    return r->find(path.substr(slash + 1));
}

void Scene::clear() {
    while (!roots_.empty()) {
        // An unchanged count means no progress, so popping keeps the loop finite.
        const std::size_t before = roots_.size();
        DestroyImmediate(roots_.back().get());
        if (roots_.size() == before) roots_.pop_back();  // could not be destroyed normally
    }
}

}  // namespace eng
