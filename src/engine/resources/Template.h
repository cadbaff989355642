#pragma once
// Templates: node trees with components, written as JSON below Resources and loaded with
// Resources::load<Template>("UIPrefabs/SettlementPanel60"). A node:
//
//   {"name": "SettlementPanel60", "active": true,
//    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "pos": [0, 0], "size": [0, 0]},
//    "rotation": 0, "scale": [1, 1, 1],
//    "components": [{"type": "Image", "sprite": "Sprites/ui/card", "color": "#FFFFFFFF"},
//                   {"type": "SettlementPanel60", "enabled": true, "claimBtn": "Content/Claim"}],
//    "children": [ ...nodes... , {"template": "BlockPrefab/Line", "name": "Line0"}]}
//
// Every key is optional ("name" defaults to "Node"; rect values to the node defaults). "pos"
// is the anchored position, "size" the size delta. A child {"template": path} is a copy of
// that template's tree; its "name", "active", "rect", "rotation" and "scale" override the
// copy's, its "children" are added to it, and each of its "components" sets fields of the
// copy's root component of that type (or is added when the root has none). Component entries
// name a type of the ComponentRegistry; the other keys are its declared fields.
//
// Loading builds the tree once, detached (no lifecycle calls), and then binds the fields of
// every component: node and component references resolve after the whole tree exists.
// Problems (unknown component types or fields, missing paths, wrong types, required fields
// left out, unknown keys) are collected and reported in one error line naming the template;
// the rest of the tree is still built. Text that is not a JSON object gives no template.
//
// Instancing copies the tree; references inside it are re-pointed to the copies; Awake and
// OnEnable of the whole copy run after it is complete (Start comes with the next update).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class Template {
public:
    // Builds a template from JSON text; `path` names it in error lines. Null when the text is
    // not a JSON object (with an error line).
    static std::shared_ptr<Template> fromJson(std::string_view text, std::string path);

    const std::string& path() const { return path_; }
    // The built tree (detached, bound). Never null for a template that was returned.
    const Node& root() const { return *root_; }
    // Every problem found while building and binding ("node/Type.field: what"); empty = clean.
    const std::vector<std::string>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }

    // A copy under `parent`, or a new scene root when parent is null (null with an error line
    // when no engine runs). Awake / OnEnable run for the whole copy before this returns when
    // it enters a scene.
    Node* instantiate(Node* parent = nullptr, bool worldPositionStays = false) const;
    // A detached copy (no lifecycle calls until it is adopted into a scene).
    std::unique_ptr<Node> instantiateDetached() const;

    // Called with every copy instantiate() and instantiateDetached() make (after the lifecycle
    // calls of an instantiate()): the UI prepares the copy's pictures there, as it loads.
    using CopyHook = void (*)(Node& copy);
    static void setCopyHook(CopyHook hook);

    Template(std::string path, std::unique_ptr<Node> root, std::vector<std::string> errors);
    ~Template();

private:
    std::string path_;
    std::unique_ptr<Node> root_;
    std::vector<std::string> errors_;
};

// A detached deep copy of any subtree, with the declared reference fields of registered
// components re-pointed into the copy (besides what the components' remapRefs do).
std::unique_ptr<Node> CloneBound(const Node& original);
// Instantiate() with that re-pointing: a copy under `parent` (null = a new scene root).
Node* InstantiateBound(const Node& original, Node* parent = nullptr, bool worldPositionStays = false);

// Registers the built-in loaders (TextAsset, Template). Resources does it on first use;
// calling it again restores them.
void registerBuiltinResourceLoaders();

}  // namespace eng
