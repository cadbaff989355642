/*
 * Checks the node tree: rectangle layout, transforms, parenting, path lookup, component queries,
 * instancing, weak references and scene loading. Many tests build a detached tree with
 * Node::create, whose returned pointer owns the whole tree, while addChild and AddComponent hand
 * back plain pointers into it. Tests that need a scene create an Engine first, and its scene then
 * owns the roots. Geometry is compared through the expectNear overloads, and refused operations
 * are detected by reading the log from a position taken beforehand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace {

using eng::Component;
using eng::Engine;
using eng::Node;
using eng::Rect;
using eng::Ref;
using eng::Vec2;
using eng::Vec3;

// Compares with a tolerance of 0.001 per axis, because rotation and scaling leave small float
// errors. The text names the case in the failure output.
void expectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}
void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// The UI canvas at a root: 750 x 1334, pivot in the middle.
struct Canvas {
    std::unique_ptr<Node> root = Node::create("Canvas");
    // The anchors of a root have no parent to stretch against, so sizeDelta is the size itself.
    Canvas() { root->setSizeDelta({750, 1334}); }
};

TEST(RectTransform, AnchorsPivotAndSizeFollowTheUsualRules) {
    struct Case {
        const char* name;
        // Values set on the node. The anchors are fractions of the parent's rect, with (0, 0) at
        // the bottom left and (1, 1) at the top right.
        Vec2 aMin, aMax, pivot, anchored, sizeDelta;
        // Size is the parent's size times (aMax - aMin) plus sizeDelta: the full stretch gives 750
        // - 40 = 710 by 1334 - 40 = 1294. The local position is the anchor point plus the anchored
        // offset: the top-left case gives -375 + 20 = -355 and 667 - 30 = 637.
        Vec2 size, localPos;
        // Position and size, where the position is localPos minus pivot times size. Centred: 10 -
        // 0.5 * 100 = -40 and 20 - 0.5 * 50 = -5.
        Rect inParent;
    };
    // Parent rect in its own space: x -375..375, y -667..667.
    const Case cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, 20},
         {100, 50},
         {100, 50},
         {10, 20},
         {-40, -5, 100, 50}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {20, -30},
         {200, 100},
         {200, 100},
         {-355, 637},
         {-355, 537, 200, 100}},
        {"full stretch with a margin",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         {710, 1294},
         {0, 0},
         {-355, -647, 710, 1294}},
        {"bottom bar stretched across",
         {0, 0},
         {1, 0},
         {.5f, 0},
         {0, 50},
         {0, 120},
         {750, 120},
         {0, -617},
         {-375, -617, 750, 120}},
    };
    for (const auto& c : cases) {
        // A fresh canvas per case keeps one case's node from affecting the next.
        Canvas canvas;
        Node* n = canvas.root->addChild(c.name);
        n->setAnchors(c.aMin, c.aMax);
        n->setPivot(c.pivot);
        n->setAnchoredPosition(c.anchored);
        n->setSizeDelta(c.sizeDelta);
        expectNear(n->rectSize(), c.size, c.name);
        expectNear(n->localPosition().xy(), c.localPos, c.name);
        const Rect r = n->rectInParent();
        expectNear(r.min(), c.inParent.min(), c.name);
        expectNear(r.size(), c.inParent.size(), c.name);
        // rect() is local, relative to the pivot.
        expectNear(n->rect().min(), -Vec2::scale(c.pivot, c.size), c.name);
    }
}

TEST(RectTransform, StretchedChildrenFollowTheirParentsSize) {
    Canvas canvas;
    Node* panel = canvas.root->addChild("Panel");
    panel->setSizeDelta({400, 400});
    Node* fill = panel->addChild("Fill");
    fill->setAnchors({0, 0}, {1, 1});
    fill->setSizeDelta({0, 0});
    Node* corner = panel->addChild("Corner");
    // Both anchors sit on the parent's top-right corner, so with a zero offset the local position
    // is half the panel's size.
    corner->setAnchors({1, 1}, {1, 1});
    corner->setAnchoredPosition({0, 0});
    // Reads the values before the resize, so the later checks would also catch results left over
    // from the old size.
    expectNear(fill->rectSize(), {400, 400}, "before");
    expectNear(corner->localPosition().xy(), {200, 200}, "before");

    // Nothing is set on the children here. Their size and position must follow from the anchors
    // alone: the corner moves from (200, 200) to (600 / 2, 200 / 2) = (300, 100).
    panel->setSizeDelta({600, 200});
    expectNear(fill->rectSize(), {600, 200}, "after the resize");
    expectNear(corner->localPosition().xy(), {300, 100}, "after the resize");
    // The panel sits at the canvas origin without rotation or scale, so world and local position
    // agree.
    expectNear(corner->position().xy(), {300, 100}, "world follows too");

    // Asks for a final size, not a sizeDelta. Under a stretched 600 by 200 parent, 100 by 50
    // corresponds to a sizeDelta of (-500, -150).
    fill->setSize({100, 50});
    expectNear(fill->rectSize(), {100, 50}, "setSize under stretched anchors");
}

TEST(Transform, WorldComposesPositionRotationAndScale) {
    auto root = Node::create("R");
    root->setLocalPosition({100, 0, 0});
    root->setLocalRotationZ(90);
    root->setLocalScale({2, 2, 1});
    Node* child = root->addChild("C");
    child->setLocalPosition({10, 0, 5});
    // Scale first, then rotation, then translation: (10, 0) becomes (20, 0), then (0, 20), then
    // (100, 20). The z scale is 1, so z stays 5.
    expectNear(child->position(), {100, 20, 5}, "rotated 90 degrees, scaled by 2");
    EXPECT_NEAR(child->rotationZ(), 90, 1e-4);
    expectNear(child->lossyScale(), {2, 2, 1}, "lossy scale");

    child->setPosition({80, 0, 0});
    // The same steps undone in reverse: (80, 0) - (100, 0) = (-20, 0), turned back by 90 degrees
    // to (0, 20), divided by 2 to (0, 10).
    expectNear(child->localPosition(), {0, 10, 0}, "world set goes back through the inverse");
    expectNear(child->inverseTransformPoint(child->transformPoint({3, 4})), {3, 4}, "round trip");

    // Moving the parent moves the child's world position (cached values are refreshed).
    root->setLocalPosition({0, 0, 0});
    // The local (0, 10) is kept: scaled to (0, 20) and rotated to (-20, 0).
    expectNear(child->position(), {-20, 0, 0}, "after the parent moved");
}

TEST(Transform, SetParentKeepsWorldOrLocalValuesAsAsked) {
    Engine engine;
    Node* a = engine.scene().createRoot("A");
    a->setLocalPosition({100, 100, 0});
    a->setLocalScale({2, 2, 1});
    Node* b = engine.scene().createRoot("B");
    b->setLocalPosition({-50, 0, 0});
    Node* n = a->addChild("N");
    n->setLocalPosition({10, 10, 0});
    // 100 + 2 * 10 on both axes, so (120, 120, 0).
    const Vec3 world = n->position();

    // Keeping the world values rewrites the local ones: under B the position becomes (120 + 50,
    // 120) = (170, 120) and the local scale 2.
    n->setParent(b, true);
    EXPECT_EQ(n->parent(), b);
    expectNear(n->position(), world, "world position kept");
    expectNear(n->lossyScale(), {2, 2, 1}, "world scale kept");

    n->setParent(a, false);
    // The numbers computed under B are taken over unchanged, so this time the world position is
    // what jumps.
    expectNear(n->localPosition(), {170, 120, 0}, "local values kept");

    const Vec3 before = n->position();
    n->setParent(nullptr, true);
    EXPECT_EQ(n->parent(), nullptr);
    // A, B and N: a node detached from its parent becomes a root of the scene instead of being
    // dropped.
    EXPECT_EQ(engine.scene().rootCount(), 3u);
    expectNear(n->position(), before, "to the root, world kept");

    // Puts N under A again, so that the next call would close a cycle.
    n->setParent(a, false);
    const auto from = eng::Log::next();
    a->setParent(n);  // under its own child
    b->setParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(eng::Log::since(from).empty()) << "refused with an error line";
}

TEST(Hierarchy, FindPathsSiblingsAndActivity) {
    auto root = Node::create("UIRoot");
    Node* pop = root->addChild("PopRoot");
    Node* panel = pop->addChild("Panel");
    Node* claim = panel->addChild("Claim");
    Node* other = pop->addChild("Other");

    EXPECT_EQ(root->find("PopRoot/Panel/Claim"), claim);
    // Leading, doubled and trailing slashes are ignored.
    EXPECT_EQ(root->find("/PopRoot//Panel/Claim/"), claim);
    // Each ".." climbs one level: Claim to Panel, Panel to PopRoot, then down to Other.
    EXPECT_EQ(claim->find("../../Other"), other);
    EXPECT_EQ(root->find("PopRoot/Missing"), nullptr);
    EXPECT_EQ(root->findDeep("Claim"), claim);
    // path() includes the root's own name, while the paths given to find() above start below the
    // node they are called on.
    EXPECT_EQ(claim->path(), "UIRoot/PopRoot/Panel/Claim");

    EXPECT_EQ(other->siblingIndex(), 1);
    other->setAsFirstSibling();
    EXPECT_EQ(pop->child(0), other);
    EXPECT_EQ(panel->siblingIndex(), 1);
    // An index below zero is clamped to the first place.
    panel->setSiblingIndex(-5);
    EXPECT_EQ(panel->siblingIndex(), 0);

    pop->setActive(false);
    // Deactivating a parent leaves the child's own flag alone; only the combined state changes, so
    // reactivating the parent restores it.
    EXPECT_TRUE(claim->activeSelf());
    EXPECT_FALSE(claim->activeInHierarchy());
    pop->setActive(true);
    EXPECT_TRUE(claim->activeInHierarchy());
}

struct Tag : Component {
    int v = 0;
};
struct OtherTag : Component {};

TEST(Hierarchy, ComponentQueriesRespectInactiveNodesUnlessAsked) {
    auto root = Node::create("R");
    Node* a = root->addChild("A");
    Node* b = a->addChild("B");
    root->AddComponent<OtherTag>();
    auto* tb = b->AddComponent<Tag>();
    // A second Tag on the same node; the value 2 sets it apart from tb, which must be found first.
    b->AddComponent<Tag>()->v = 2;
    EXPECT_EQ(root->GetComponent<Tag>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Tag>(), tb);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>().size(), 2u);
    EXPECT_EQ(b->GetComponents<Tag>().size(), 2u);
    // The search climbs more than one level: the match sits on the root, two levels above B.
    EXPECT_NE(b->GetComponentInParent<OtherTag>(), nullptr);
    EXPECT_NE(b->GetComponent<Component>(), nullptr) << "base types match too";
    a->setActive(false);
    // B's own flag is still on; the inactive A above it is enough to hide its components.
    EXPECT_EQ(root->GetComponentInChildren<Tag>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Tag>(true), tb);
}

// Holds references into and out of its subtree; instancing must re-point the inner ones.
struct Holder : Component {
    Ref<Node> inner;
    Ref<Node> outer;
    Ref<Tag> innerTag;
    Tag* rawTag = nullptr;
    int value = 0;
    // Runs on the copy, whose fields still hold the template's targets. remap() redirects a
    // reference whose target was copied along and leaves others as they are, so a field left out
    // here would go on pointing into the template.
    void remapRefs(const eng::RefRemap& remap) override {
        remap(inner);
        remap(outer);
        remap(innerTag);
        remap(rawTag);
    }
};

struct NoCopy : Component {
    // A unique_ptr member makes the component non-copyable, which is what the skip case below
    // needs.
    std::unique_ptr<int> p = std::make_unique<int>(1);
};

TEST(Instancing, DeepCopiesTheSubtreeAndRepointsInnerReferences) {
    Engine engine;
    Node* outside = engine.scene().createRoot("Outside");
    auto tpl = Node::create("Card");
    tpl->setSizeDelta({200, 80});
    Node* label = tpl->addChild("Label");
    label->setLocalPosition({5, 6, 0});
    Node* hidden = tpl->addChild("Hidden");
    hidden->setActive(false);
    auto* tag = label->AddComponent<Tag>();
    tag->v = 7;
    auto* h = tpl->AddComponent<Holder>();
    h->inner = label;
    h->outer = outside;
    h->innerTag = tag;
    // A plain pointer is followed as well, provided that remapRefs passes it on.
    h->rawTag = tag;
    h->value = 42;

    Node* copy = eng::Instantiate(*tpl, outside);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), outside);
    EXPECT_EQ(copy->name(), "Card");
    expectNear(copy->sizeDelta(), {200, 80}, "rect copied");
    Node* copyLabel = copy->findChild("Label");
    ASSERT_NE(copyLabel, nullptr);
    EXPECT_NE(copyLabel, label);
    expectNear(copyLabel->localPosition(), {5, 6, 0}, "transform copied");
    // The copy keeps the node's own active flag.
    EXPECT_FALSE(copy->findChild("Hidden")->activeSelf());

    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, h);
    EXPECT_EQ(ch->value, 42);
    EXPECT_EQ(ch->inner.get(), copyLabel) << "inside the subtree: points at the copy";
    EXPECT_EQ(ch->innerTag.get(), copyLabel->GetComponent<Tag>());
    EXPECT_EQ(ch->rawTag, copyLabel->GetComponent<Tag>());
    EXPECT_EQ(copyLabel->GetComponent<Tag>()->v, 7);
    EXPECT_EQ(ch->outer.get(), outside) << "outside the subtree: unchanged";
    // The copy was placed under a node in the scene, so it woke up during Instantiate.
    EXPECT_TRUE(ch->awoken());
    EXPECT_FALSE(h->awoken()) << "the template stays asleep";

    // A component that cannot be copied is skipped with an error, the rest is copied.
    tpl->AddComponent<NoCopy>();
    const auto from = eng::Log::next();
    Node* copy2 = eng::Instantiate(*tpl);
    EXPECT_EQ(copy2->GetComponent<NoCopy>(), nullptr);
    EXPECT_NE(copy2->GetComponent<Holder>(), nullptr);
    EXPECT_FALSE(eng::Log::since(from).empty());
}

TEST(Refs, ReadNullOnceTheObjectIsGoneAndNeverDangle) {
    // Declared outside the block so that they outlive the engine and everything in its scene.
    Ref<Node> survivor;
    Ref<Tag> tagRef;
    Ref<Component> base;
    {
        Engine engine;
        Node* n = engine.scene().createRoot("N");
        auto* t = n->AddComponent<Tag>();
        survivor = n;
        tagRef = t;
        base = tagRef;  // up-cast
        Ref<Tag> copy = tagRef;
        EXPECT_EQ(base.as<Tag>().get(), t);
        // A cast to a type the object does not have gives null, like dynamic_cast.
        EXPECT_EQ(base.as<OtherTag>().get(), nullptr);
        EXPECT_TRUE(copy == t);
        // Destroying the component reaches every reference to it, copies included, while the
        // reference to its node stays valid.
        eng::DestroyImmediate(t);
        EXPECT_FALSE(copy);
        EXPECT_TRUE(copy.expired());
        EXPECT_TRUE(survivor);
    }
    // The engine (and the scene) went first; the refs outlive everything.
    EXPECT_FALSE(survivor);
    EXPECT_EQ(survivor.get(), nullptr);
    EXPECT_FALSE(tagRef);
    EXPECT_FALSE(base);
    Ref<Node> empty;
    // A reference that was never set is null but not expired; expired() reports only targets that
    // have gone.
    EXPECT_FALSE(empty.expired());
}

TEST(Scenes, LoadingDestroysOtherRootsButKeepsThoseMarked) {
    Engine engine;
    Node* keep = engine.scene().createRoot("Services");
    // Marks a child, not the root; the root and the path down to it survive the load all the same.
    eng::DontDestroyOnLoad(keep->addChild("Audio"));
    Ref<Node> old = engine.scene().createRoot("OldScreen");
    // Hands the new tree to the scene and returns a plain pointer to it. The old root is gone when
    // the call returns, without a frame being run.
    Node* fresh = engine.scene().load(Node::create("Game"));
    EXPECT_FALSE(old);
    EXPECT_EQ(engine.scene().rootCount(), 2u);
    EXPECT_EQ(engine.scene().find("Services/Audio")->name(), "Audio");
    EXPECT_EQ(engine.scene().findRoot("Game"), fresh);
    EXPECT_TRUE(fresh->inScene());
}

}  // namespace
