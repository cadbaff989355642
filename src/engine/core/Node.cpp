/*
 * Implements the scene tree: ownership and order of children, path lookup, activation, a lazily
 * cached transform and rect, and deep copying. Setters change only local values and mark the
 * subtree's cache stale; getters rebuild it through the parent chain on the next read. Structural
 * changes first link the node, then recompute active flags, and only then let components receive
 * activation calls, since those calls can run code that alters the tree again. Copying builds a
 * detached tree, re-points its references, and hands it to the same adoption path that other
 * detached trees use.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace eng {

std::unique_ptr<Node> Node::create(std::string name) {
    return std::make_unique<Node>(std::move(name));
}

Node::Node(std::string name) : name_(std::move(name)) {}

// Without the explicit clears, members would be destroyed in reverse declaration order, which puts
// components_ ahead of children_.
Node::~Node() {
    // Children first, then components: a component's destructor may still look at its node.
    children_.clear();
    components_.clear();
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}
const Node* Node::root() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// The list that owns this node. Callers must make sure that parent_ or scene_ is set, because a
// detached root has neither and would dereference a null scene_.
std::vector<std::unique_ptr<Node>>& Node::siblings() {
    if (parent_) return parent_->children_;
    return scene_->roots_;
}

int Node::siblingIndex() const {
    if (!parent_ && !scene_) return 0;
    auto& sib = const_cast<Node*>(this)->siblings();
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::setSiblingIndex(int index) {
    if (!parent_ && !scene_) return;
    auto& sib = siblings();
    const int from = siblingIndex();
    // The clamp is what lets setAsLastSibling pass a huge index and land on size - 1.
    const int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == to) return;
    // `to` is the final position, counted after the removal: in [A, B, C, D], moving A from 0 to 2
    // erases to [B, C, D] and inserts to give [B, C, A, D].
    auto self = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + to, std::move(self));
}

Node* Node::addChild(std::string name) {
    return adoptChild(create(std::move(name)), false);
}

Node* Node::adoptChild(std::unique_ptr<Node> tree, bool worldPositionStays) {
    if (!tree) return nullptr;
    if (tree->parent_ || tree->scene_) {
        Log::error("Node::adoptChild: the node already has a place; use setParent to move it");
        (void)tree.release();  // still owned by its tree
        return nullptr;
    }
    Vec3 wp;
    float wr = 0;
    Vec3 ws;
    // World values are read before linking, while the tree still resolves without a parent; once
    // parent_ is set the same local values mean another place.
    if (worldPositionStays) {
        wp = tree->position();
        wr = tree->rotationZ();
        ws = tree->lossyScale();
    }
    Node* n = tree.get();
    n->parent_ = this;
    children_.push_back(std::move(tree));
    n->invalidate();
    if (worldPositionStays) {
        n->setPosition(wp);
        n->setRotationZ(wr);
        const Vec3 ps = lossyScale();
        // Divides out the parent's scale per axis: world 6 under a parent of 2 gives local 3. An
        // axis where the parent is 0 has no solution, so the world value is stored as the local
        // one.
        n->setLocalScale(
            {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    // Flags are settled silently first, because the tree computed them as if its parent were
    // active. enterScene then sends calls only to nodes that are active under the new parent.
    n->refreshActive(false);
    if (scene_) n->enterScene(scene_);
    return n;
}

bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

// Looks itself up through siblings(), so it must run while parent_ still names the old parent.
// Only the list entry is removed; parent_ and scene_ are left for the caller to update.
std::unique_ptr<Node> Node::takeFromParent() {
    auto& sib = siblings();
    for (std::size_t i = 0; i < sib.size(); ++i) {
        if (sib[i].get() == this) {
            auto self = std::move(sib[i]);
            sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(i));
            return self;
        }
    }
    return nullptr;
}

void Node::setParent(Node* newParent, bool worldPositionStays) {
    // Same place: only the order changes, so no transform or activation work is needed. The second
    // condition lets a detached root with a null parent fall through to the error below.
    if (newParent == parent_ && (newParent || scene_)) {
        setAsLastSibling();
        return;
    }
    // Linking a node below itself would form a cycle, and the parent loops in root() and path()
    // would not end.
    if (newParent == this || (newParent && newParent->isChildOf(this))) {
        Log::errorf("Node::setParent: '{}' cannot become a child of itself or of its own children", name_);
        return;
    }
    if (!parent_ && !scene_) {
        Log::errorf("Node::setParent: '{}' is a detached root owned by its creator; use adoptChild", name_);
        return;
    }
    if (!newParent && !scene_) {
        Log::errorf("Node::setParent: '{}' is not in a scene and cannot become a scene root", name_);
        return;
    }
    if (newParent && scene_ && newParent->scene_ != scene_) {
        Log::errorf("Node::setParent: '{}' cannot leave its scene for a detached tree", name_);
        return;
    }
    Vec3 wp, ws;
    float wr = 0;
    if (worldPositionStays) {
        wp = position();
        wr = rotationZ();
        ws = lossyScale();
    }
    auto self = takeFromParent();
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    // True when a branch of a detached tree moves under a node that is in a scene. Its components
    // have had no activation calls from this class yet, so the whole active part needs them, not
    // just nodes whose flag flips.
    const bool entering = !scene_ && targetScene;
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene_->roots_.push_back(std::move(self));
    invalidate();
    if (worldPositionStays) {
        setPosition(wp);
        setRotationZ(wr);
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
        setLocalScale(
            {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    if (entering) {
        refreshActive(false);
        enterScene(targetScene);
    } else {
        // Already in the scene, or staying detached: only nodes whose activeInHierarchy_ changes
        // are notified, and a detached tree gets no calls.
        refreshActive(scene_ != nullptr);
    }
}

// ---- finding

Node* Node::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// An empty path returns this node. "A//../B" goes to child A, skips the empty segment, returns to
// this node and then looks for B. A leading slash is also just an empty segment, not a jump to the
// root. A missing child, or ".." above the topmost node, makes n null and ends the search.
Node* Node::find(std::string_view path) const {
    const Node* n = this;
    while (n && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        n = seg == ".." ? n->parent_ : n->findChild(seg);
    }
    return const_cast<Node*>(n);
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// wins over a direct second child. This node itself is not tested.
Node* Node::findDeep(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* f = c->findDeep(name)) return f;
    }
    return nullptr;
}

std::string Node::path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name_;
    }
    return out;
}

// ---- activation

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(scene_ != nullptr);
}

// With notify false only the flags are updated; the caller then handles any activation calls
// itself, as enterScene does.
void Node::refreshActive(bool notify) {
    std::vector<Ref<Node>> changed;
    // Recompute the subtree; collect the nodes whose activeInHierarchy flipped.
    struct Walk {
        static void run(Node* n, bool parentActive, std::vector<Ref<Node>>* out) {
            const bool now = n->activeSelf_ && parentActive;
            // Descendants depend on this node only through this flag, so an unchanged value ends
            // the walk here.
            if (now == n->activeInHierarchy_) return;  // the subtree below is unchanged too
            n->activeInHierarchy_ = now;
            if (out) out->push_back(Ref<Node>(n));
            for (auto& c : n->children_) {
                // A child's flag follows only when its own flag allows it.
                if (c->activeSelf_) run(c.get(), now, out);
            }
        }
    };
    Walk::run(this, parent_ ? parent_->activeInHierarchy_ : true, notify ? &changed : nullptr);
    // All collected nodes flipped to the same value, since the walk starts from one node and
    // passes its result down, so the first one speaks for the list. Parents come before their
    // children.
    if (notify && !changed.empty()) notifyActivation(changed, changed.front()->activeInHierarchy_);
}

void Node::notifyActivation(const std::vector<Ref<Node>>& nodes, bool active) {
    for (auto& ref : nodes) {
        Node* n = ref.get();
        // Checked again for each node, because a callback on an earlier one may have destroyed it,
        // taken it out of the scene or flipped its flag back.
        if (!n || !n->scene_ || n->activeInHierarchy_ != active) continue;
        // Iterates over a snapshot, as callbacks may add or remove components and invalidate
        // iterators of components_. A component added meanwhile to an active node is activated by
        // addComponent itself.
        std::vector<Ref<Component>> comps;
        comps.reserve(n->components_.size());
        for (auto& c : n->components_) comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (!c || c->node_ != n || n->activeInHierarchy_ != active || n->destroying_) continue;
            if (active)
                c->activate_();
            else
                c->deactivate_(true);
        }
    }
}

void Node::collectActive(std::vector<Ref<Node>>& out) {
    if (!activeInHierarchy_) return;
    out.emplace_back(this);
    for (auto& c : children_) c->collectActive(out);
}

void Node::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

void Node::enterScene(Scene* scene) {
    // The whole subtree, inactive nodes included, gets its scene before the first callback, so a
    // component can rely on scene() anywhere in the new tree.
    setSceneRecursive(scene);
    std::vector<Ref<Node>> nodes;
    collectActive(nodes);
    notifyActivation(nodes, true);
}

// ---- transform

void Node::invalidate() {
    // Stopping early relies on an invariant: updateCache validates the parent before the child, so
    // a stale node cannot have a valid descendant. Code that sets `valid` without updating the
    // parent would leave stale transforms below.
    if (!cache_.valid) return;
    cache_.valid = false;
    for (auto& c : children_) c->invalidate();
}

// Anchor point in the parent's local space, whose origin is the parent's pivot. For a 200x100
// parent with pivot (0.5, 0.5), pmin is (-100, -50); with both anchors at (1, 1) the result is
// (100, 50), the top right corner.
Vec2 Node::anchorReference() const {
    if (!parent_) return {};
    const Vec2 ps = parent_->rectSize();
    const Vec2 pmin = -Vec2::scale(parent_->pivot_, ps);
    const Vec2 frac = anchorMin_ + Vec2::scale(anchorMax_ - anchorMin_, pivot_);
    return pmin + Vec2::scale(ps, frac);
}

void Node::updateCache() const {
    if (cache_.valid) return;
    Cache c;
    if (parent_) {
        parent_->updateCache();
        const Cache& p = parent_->cache_;
        // Anchors that are apart stretch the rect: parent width 200, anchors 0 to 1 and sizeDelta
        // -20 give 180. Equal anchors cancel the parent term and leave sizeDelta.
        c.size = Vec2::scale(p.size, anchorMax_ - anchorMin_) + sizeDelta_;
        const Vec2 lp = anchorReference() + anchoredPos_;
        c.world = p.world * Affine2::trs(lp, euler_.z, scale_.xy());
        c.worldZ = p.worldZ + localZ_;
        c.worldRot = p.worldRot + euler_.z;
        c.lossy = Vec3::scale(p.lossy, scale_);
    } else {
        c.size = sizeDelta_;
        c.world = Affine2::trs(anchoredPos_, euler_.z, scale_.xy());
        c.worldZ = localZ_;
        c.worldRot = euler_.z;
        c.lossy = scale_;
    }
    c.valid = true;
    cache_ = c;
}

Vec3 Node::localPosition() const {
    const Vec2 p = anchorReference() + anchoredPos_;
    return {p.x, p.y, localZ_};
}

// Stored relative to the anchor point. If that point is (100, 50), a local position of (90, 40) is
// kept as (-10, -10), and the node then follows the anchor when the parent resizes.
void Node::setLocalPosition(Vec3 p) {
    anchoredPos_ = p.xy() - anchorReference();
    localZ_ = p.z;
    invalidate();
}

void Node::setLocalEulerAngles(Vec3 e) {
    euler_ = e;
    invalidate();
}

void Node::setLocalRotationZ(float degrees) {
    euler_.z = degrees;
    invalidate();
}

void Node::setLocalScale(Vec3 s) {
    scale_ = s;
    invalidate();
}

Vec3 Node::position() const {
    updateCache();
    return {cache_.world.tx, cache_.world.ty, cache_.worldZ};
}

void Node::setPosition(Vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    // The affine matrix covers x and y only, so z is converted separately by subtracting the
    // parent's world z.
    const Vec2 local = parent_->worldToLocal().apply(p.xy());
    parent_->updateCache();
    setLocalPosition({local.x, local.y, p.z - parent_->cache_.worldZ});
}

float Node::rotationZ() const {
    updateCache();
    return cache_.worldRot;
}

void Node::setRotationZ(float degrees) {
    // Rotations add up along the chain, so a world angle of 90 under a parent at 30 stores 60.
    setLocalRotationZ(degrees - (parent_ ? parent_->rotationZ() : 0.f));
}

Vec3 Node::lossyScale() const {
    updateCache();
    return cache_.lossy;
}

const Affine2& Node::localToWorld() const {
    updateCache();
    return cache_.world;
}

// ---- rect transform

void Node::setAnchorMin(Vec2 v) {
    anchorMin_ = v;
    invalidate();
}
void Node::setAnchorMax(Vec2 v) {
    anchorMax_ = v;
    invalidate();
}
void Node::setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    invalidate();
}
// anchoredPos_ is not compensated, so the rect shifts: with equal anchors, width 100 and scale 1,
// going from pivot x 0.5 to 0 moves the left edge from 50 left of the pivot point onto it.
void Node::setPivot(Vec2 v) {
    pivot_ = v;
    invalidate();
}
void Node::setAnchoredPosition(Vec2 v) {
    anchoredPos_ = v;
    invalidate();
}
void Node::setSizeDelta(Vec2 v) {
    sizeDelta_ = v;
    invalidate();
}
void Node::setSize(Vec2 size) {
    // Removes the part that the anchors contribute: size 150 in a 200 wide parent with anchors 0
    // to 1 stores -50. The size holds only until the parent resizes or the anchors change.
    const Vec2 stretch = parent_ ? Vec2::scale(parent_->rectSize(), anchorMax_ - anchorMin_) : Vec2{};
    setSizeDelta(size - stretch);
}

Vec2 Node::rectSize() const {
    updateCache();
    return cache_.size;
}

Rect Node::rect() const {
    const Vec2 s = rectSize();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect Node::rectInParent() const {
    const Vec3 lp = localPosition();
    const Rect r = rect();
    float x0 = lp.x + r.x * scale_.x, x1 = lp.x + (r.x + r.width) * scale_.x;
    float y0 = lp.y + r.y * scale_.y, y1 = lp.y + (r.y + r.height) * scale_.y;
    // A negative scale mirrors the edges. With position 10, width 100, pivot 0.5 and scale -2, x0
    // is 110 and x1 is -90; swapping gives x -90 and a positive width of 200.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Each corner goes through the full matrix, so rotation is kept, unlike in rectInParent. `out`
// must have room for four points.
void Node::worldCorners(Vec2 out[4]) const {
    const Rect r = rect();
    const Affine2& w = localToWorld();
    out[0] = w.apply({r.x, r.y});
    out[1] = w.apply({r.x, r.y + r.height});
    out[2] = w.apply({r.x + r.width, r.y + r.height});
    out[3] = w.apply({r.x + r.width, r.y});
}

// ---- components

Component* Node::addComponent(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    if (c->node_) {
        Log::error("Node::addComponent: the component is already attached");
        (void)c.release();  // still owned by the node it is attached to
        return nullptr;
    }
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    // The component is linked and owned before this call, so its callbacks can already use the
    // node. On an inactive or detached node it waits until notifyActivation reaches it.
    if (scene_ && activeInHierarchy_ && !destroying_) raw->activate_();
    return raw;
}

// ---- copying

std::unique_ptr<Node> Node::cloneInto(RefRemap& remap,
                                      std::vector<std::pair<const Component*, Component*>>& comps) const {
    // The scene, the keep-on-load flag and the transform cache are not copied; the new node starts
    // with their defaults, so its cache is stale and gets computed on first use.
    auto n = std::make_unique<Node>(name_);
    n->activeSelf_ = activeSelf_;
    n->localZ_ = localZ_;
    n->euler_ = euler_;
    n->scale_ = scale_;
    n->anchorMin_ = anchorMin_;
    n->anchorMax_ = anchorMax_;
    n->pivot_ = pivot_;
    n->anchoredPos_ = anchoredPos_;
    n->sizeDelta_ = sizeDelta_;
    remap.add(this, n.get());
    for (auto& c : components_) {
        auto copy = c->clone();
        // A component that cannot be cloned is logged and left out, so the copy may have fewer
        // components, at shifted indices.
        if (!copy) {
            Log::errorf(
                "Instantiate: component {} on '{}' cannot be copied (give it a copy constructor or "
                "override clone())",
                c->typeName(), name_);
            continue;
        }
        copy->node_ = n.get();
        remap.add(c.get(), copy.get());
        comps.emplace_back(c.get(), copy.get());
        n->components_.push_back(std::move(copy));
    }
    for (auto& ch : children_) {
        auto cc = ch->cloneInto(remap, comps);
        cc->parent_ = n.get();
        n->children_.push_back(std::move(cc));
    }
    return n;
}

std::unique_ptr<Node> Node::cloneTree() const {
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> comps;
    auto copy = cloneInto(remap, comps);
    // Runs only after the whole tree is copied, because a component may refer to a node or
    // component that comes later in the walk.
    for (auto& [orig, c] : comps) c->remapRefs(remap);
    // Detached: the copy's activation follows its own flags only.
    struct Walk {
        static void run(Node* n, bool parentActive) {
            n->activeInHierarchy_ = n->activeSelf_ && parentActive;
            for (auto& c : n->children_) run(c.get(), n->activeInHierarchy_);
        }
    };
    // Visits every node without the early stop of refreshActive: new nodes start with
    // activeInHierarchy_ true, so an unchanged flag at the top says nothing about those below.
    Walk::run(copy.get(), true);
    return copy;
}

Node* Instantiate(const Node& original, Node* parent, bool worldPositionStays) {
    // Read first, since adopting the copy may run callbacks that move the original.
    const Vec3 wp = original.position();
    const float wr = original.rotationZ();
    auto copy = original.cloneTree();
    Node* n = nullptr;
    if (parent) {
        n = parent->adoptChild(std::move(copy), false);
    } else if (Engine* e = Engine::current()) {
        n = e->scene().adoptRoot(std::move(copy));
    } else {
        Log::error("Instantiate: no engine is running to hold a new scene root");
        return nullptr;
    }
    // Applied after adoption, so activation calls made while entering a scene still see the copied
    // local transform. Only position and z rotation are restored; the local scale stays as copied.
    if (n && worldPositionStays) {
        n->setPosition(wp);
        n->setRotationZ(wr);
    }
    return n;
}

void DontDestroyOnLoad(Node* node) {
    // The flag sits on the current root and keepOnLoad() reads it from there, so a node later
    // moved under another root follows that root's flag instead.
    if (node) node->root()->keepOnLoad_ = true;
}

}  // namespace eng
