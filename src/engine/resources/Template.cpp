#include "engine/resources/Template.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetFiles.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

// Depth counts from 0 at the root of one template, so nodes exist at depths 0 to 63, and a
// "children" list on a node at depth 63 is an error even when empty. An included template takes
// one level here, since its inner nodes were counted by its own build.
constexpr int kMaxDepth = 64;

// Templates being built right now, innermost last: a template that includes itself (directly
// or through others) would never finish.
std::vector<std::string>& buildStack() {
    // Shared by nested loads without a lock, so loading must stay on one thread. The entries are
    // resource paths, pushed and popped by fromJson().
    static std::vector<std::string> stack;
    return stack;
}

// Compares exact text. If A includes B and B includes A, loading A gives the stack A, B by the
// time B's child is checked, so A is found and the loop ends there.
bool building(std::string_view path) {
    auto& stack = buildStack();
    return std::find(stack.begin(), stack.end(), path) != stack.end();
}

// One Builder serves one build() call. It is also the FieldReader handed to the field readers, so
// their lookups and errors come back here and pick up the position held in where_.
class Builder final : public FieldReader {
public:
    explicit Builder(std::string path) : path_(std::move(path)) {}

    // Binding waits for fill() to finish because a field may name a node that comes later in the
    // JSON. The queue keeps pointers into `j`, so `j` must stay alive and unchanged until this
    // returns.
    std::unique_ptr<Node> build(const Json& j) {
        auto root = Node::create(nameOf(j, "Node"));
        root_ = root.get();
        fill(*root, j, 0, false);
        bindAll();
        return root;
    }

    std::vector<std::string> takeErrors() { return std::move(errors_); }

    // "/Content/Claim" looks for "Content/Claim" from the root of the tree being built, while
    // "Content/Claim" starts at `from`. For fields set on an included copy that root is the
    // including template's, since its Builder does the binding. A miss is recorded and gives null.
    Node* resolve(Node* from, std::string_view path) override {
        Node* n = nullptr;
        if (path.empty() || path == ".")
            n = from;
        else if (path.front() == '/')
            n = path.size() == 1 ? root_ : root_->find(path.substr(1));
        else
            n = from->find(path);
        if (!n) error("no node at \"" + std::string(path) + "\"");
        return n;
    }

    // The two checks come before the load so that the problem is recorded under the node and field
    // being bound. A failed load is recorded here as well, which makes ok() false for the finished
    // template.
    std::shared_ptr<void> resource(std::type_index type, std::string_view path) override {
        if (type == typeid(Template) && building(path)) {
            error("template \"" + std::string(path) + "\" refers to itself");
            return nullptr;
        }
        if (!Resources::hasLoaderFor(type)) {
            error("no loader for resources of type " + Resources::typeName(type));
            return nullptr;
        }
        auto p = Resources::loadAny(type, path, true);
        if (!p) error("missing " + Resources::typeName(type) + " \"" + std::string(path) + "\"");
        return p;
    }

    void error(std::string what) override { errors_.push_back(where_ + ": " + what); }

private:
    // A component entry waiting for bindAll(). Its pointers are borrowed: the tree owns the
    // component and the node, the parsed document owns the JSON.
    struct Pending {
        Component* component;
        const ComponentRegistry::Entry* entry;
        const Json* json;
        Node* node;
        bool override;  // fields of a component that came with an included template
    };

    // A value that is not an object still gets a name, so the caller can create the node first and
    // leave the complaint to fill().
    static std::string nameOf(const Json& j, std::string fallback) {
        if (j.is_object()) {
            auto it = j.find("name");
            if (it != j.end() && it->is_string()) return it->get<std::string>();
        }
        return fallback;
    }

    void at(const Node& n, std::string what = {}) { where_ = n.path() + what; }

    bool vec2(const Json& v, Vec2& out) {
        float f[2];
        if (!fields::readFloats(v, f, 2, 2)) return false;
        out = {f[0], f[1]};
        return true;
    }

    void readRect(Node& n, const Json& r) {
        if (!r.is_object()) return error("\"rect\" must be an object");
        // Starts from the current anchors so that giving just one keeps the other, which matters
        // for a copy of an included template. They are applied together after the loop because
        // setAnchors() takes the pair.
        Vec2 anchorMin = n.anchorMin(), anchorMax = n.anchorMax();
        for (auto it = r.begin(); it != r.end(); ++it) {
            Vec2 v;
            if (!vec2(it.value(), v)) {
                error("rect." + it.key() + ": expected [x, y], got " + fields::describeJson(it.value()));
                continue;
            }
            const std::string& k = it.key();
            if (k == "anchorMin")
                anchorMin = v;
            else if (k == "anchorMax")
                anchorMax = v;
            else if (k == "pivot")
                n.setPivot(v);
            else if (k == "pos")
                n.setAnchoredPosition(v);
            else if (k == "size")
                n.setSizeDelta(v);
            else
                error("unknown rect key \"" + k + "\"");
        }
        n.setAnchors(anchorMin, anchorMax);
    }

    void readTransform(Node& n, const Json& j) {
        if (auto it = j.find("rotation"); it != j.end()) {
            float f[3] = {0, 0, 0};
            float z = 0;
            if (fields::readFloat(*it, z))
                n.setLocalRotationZ(z);
            else if (fields::readFloats(*it, f, 3, 3))
                n.setLocalEulerAngles({f[0], f[1], f[2]});
            else
                error("\"rotation\": expected degrees or [x, y, z], got " + fields::describeJson(*it));
        }
        if (auto it = j.find("scale"); it != j.end()) {
            // A scale of 2 gives (2, 2, 2). The array starts at 1 so that a two-number scale such
            // as [2, 3] can leave z at 1.
            float f[3] = {1, 1, 1};
            float s = 1;
            if (fields::readFloat(*it, s)) {
                n.setLocalScale({s, s, s});
            } else if (fields::readFloats(*it, f, 2, 3)) {
                n.setLocalScale({f[0], f[1], f[2]});
            } else {
                error("\"scale\": expected a number or [x, y(, z)], got " + fields::describeJson(*it));
            }
        }
    }

    // With `overrides`, an entry whose type the node already has sets that component's fields
    // instead of adding another one.
    void addComponents(Node& n, const Json& list, bool overrides) {
        if (!list.is_array()) return error("\"components\" must be a list");
        for (const Json& c : list) {
            at(n);
            if (!c.is_object()) {
                error("a component must be an object, got " + fields::describeJson(c));
                continue;
            }
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) {
                error("a component without a \"type\"");
                continue;
            }
            const auto& typeName = type->get_ref<const std::string&>();
            const ComponentRegistry::Entry* entry = ComponentRegistry::find(typeName);
            if (!entry) {
                error("unknown component type \"" + typeName + "\"");
                continue;
            }
            // The first component with the same registry entry is taken, including one added
            // earlier in this loop. If the included root has no Image and the list has two Image
            // entries, the first adds one and the second sets fields of that same one.
            if (overrides) {
                Component* existing = nullptr;
                for (std::size_t i = 0; i < n.componentCount() && !existing; ++i)
                    if (ComponentRegistry::entryOf(*n.component(i)) == entry) existing = n.component(i);
                if (existing) {
                    if (auto en = c.find("enabled"); en != c.end()) {
                        if (en->is_boolean())
                            existing->setEnabled(en->get<bool>());
                        else
                            error(typeName + ".enabled: expected true or false");
                    }
                    pending_.push_back({existing, entry, &c, &n, true});
                    continue;
                }
            }
            if (!entry->create) {
                error(typeName + " cannot be created (an abstract class)");
                continue;
            }
            std::unique_ptr<Component> made;
            try {
                made = entry->create();
            } catch (const std::exception& e) {
                error("creating " + typeName + " failed: " + e.what());
                continue;
            }
            if (!made) continue;
            Component* added = n.addComponent(std::move(made));
            if (auto en = c.find("enabled"); en != c.end()) {
                if (en->is_boolean())
                    added->setEnabled(en->get<bool>());
                else
                    error(typeName + ".enabled: expected true or false");
            }
            pending_.push_back({added, entry, &c, &n, false});
        }
    }

    void addTemplateChild(Node& parent, const Json& j, int depth) {
        const Json& ref = j["template"];
        at(parent);
        if (!ref.is_string())
            return error("\"template\" must be a resource path, got " + fields::describeJson(ref));
        const std::string& path = ref.get_ref<const std::string&>();
        // "BlockPrefab/Line" gives "Line". Without a slash the search returns npos, npos + 1 wraps
        // to 0, and the whole path is kept.
        std::string base = path.substr(path.find_last_of('/') + 1);
        std::shared_ptr<Template> nested;
        if (building(path)) {
            error("template \"" + path + "\" includes itself");
        } else {
            // May run another fromJson() with its own Builder before the present build is done.
            // The result comes back already bound, and its problems stay in its own errors().
            nested = Resources::load<Template>(path);
            if (!nested) error("missing template \"" + path + "\"");
        }
        // The loaded template is shared, so the child is a clone and the overrides applied next
        // leave the template itself unchanged. When there is nothing to clone, an empty node named
        // after the path stands in, so the other keys and children of the entry are still built.
        Node* child = nested ? parent.adoptChild(CloneBound(nested->root())) : parent.addChild(base);
        fill(*child, j, depth, true);
    }

    // Applies the keys of node object `j` to `n` and builds its children.
    void fill(Node& n, const Json& j, int depth, bool fromTemplate) {
        at(n);
        if (!j.is_object()) return error("a node must be an object, got " + fields::describeJson(j));
        // This pass renames the node and reports unknown keys. The remaining values are read below
        // in a fixed order, whatever their order in the JSON.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "name") {
                if (it->is_string())
                    n.setName(it->get<std::string>());
                else
                    error("\"name\" must be a string");
                // The rename changed the node's path, so later errors need the new one.
                at(n);
            } else if (k == "template") {
                // Without fromTemplate this is the top-level node, since a child object with this
                // key goes to addTemplateChild().
                if (!fromTemplate) error("\"template\" is only allowed on a child");
            } else if (k != "active" && k != "rect" && k != "rotation" && k != "scale" && k != "components" &&
                       k != "children") {
                error("unknown key \"" + k + "\"");
            }
        }
        if (auto it = j.find("rect"); it != j.end()) readRect(n, *it);
        readTransform(n, j);
        if (auto it = j.find("components"); it != j.end()) addComponents(n, *it, fromTemplate);
        if (auto it = j.find("children"); it != j.end()) {
            at(n);
            if (!it->is_array()) {
                error("\"children\" must be a list");
            } else if (depth + 1 >= kMaxDepth) {
                error("nodes nested deeper than " + std::to_string(kMaxDepth) + " levels");
            } else {
                for (const Json& c : *it) {
                    if (c.is_object() && c.contains("template")) {
                        addTemplateChild(n, c, depth + 1);
                    } else {
                        Node* child = n.addChild(nameOf(c, "Node"));
                        fill(*child, c, depth + 1, false);
                    }
                }
            }
        }
        if (auto it = j.find("active"); it != j.end()) {
            // Building the children moved where_ to other nodes, so it is set back.
            at(n);
            if (it->is_boolean())
                n.setActive(it->get<bool>());
            else
                error("\"active\" must be true or false");
        }
    }

    void bindAll() {
        // Entries are bound in queue order, a node's own components before those of its children.
        // Fields of an included template were bound by its own build, so a value given here
        // replaces the earlier one.
        for (const Pending& p : pending_) {
            const std::string& type = p.entry->name;
            for (auto it = p.json->begin(); it != p.json->end(); ++it) {
                const std::string& k = it.key();
                // addComponents() has used these two already; they are not declared fields.
                if (k == "type" || k == "enabled") continue;
                at(*p.node, std::string("/").append(type).append(".").append(k));
                const FieldSpec* declared = p.entry->field(k);
                if (!declared) {
                    error("unknown field");
                    continue;
                }
                // A throwing reader costs its own field; the loop goes on with the rest.
                try {
                    declared->read(*p.component, it.value(), p.node, *this);
                } catch (const std::exception& e) {
                    error(std::string("cannot be read: ") + e.what());
                }
            }
            for (const FieldSpec& declared : p.entry->fields) {
                if (p.override) break;  // the included template bound them already
                // If two specs share a name, field() returns one of them, and that is the one read
                // above. The other is skipped here so that it is not reported as unbound.
                if (!declared.required || p.entry->field(declared.name) != &declared) continue;
                auto it = p.json->find(declared.name);
                // An explicit null counts as left out.
                if (it == p.json->end() || it->is_null()) {
                    at(*p.node, "/" + type + "." + declared.name);
                    error("required field unbound");
                }
            }
        }
    }

    std::string path_;
    Node* root_ = nullptr;
    std::string where_;
    std::vector<std::string> errors_;
    std::vector<Pending> pending_;
};

// Pairs the nodes and components of `original` with those of its copy.
void pairUp(const Node& original, Node& copy, RefRemap& remap, std::vector<Component*>& copies) {
    remap.add(&original, &copy);
    // `j` moves on only when the types match. With originals A, X, B and a copy holding A, B: A
    // pairs with A, X is compared with B and skipped, then B pairs with B. This relies on the copy
    // keeping the original order.
    std::size_t j = 0;
    for (std::size_t i = 0; i < original.componentCount(); ++i) {
        const Component* o = original.component(i);
        Component* c = copy.component(j);
        // Components that cannot be copied are missing from the copy.
        if (c && typeid(*c) == typeid(*o)) {
            remap.add(o, c);
            copies.push_back(c);
            ++j;
        }
    }
    std::size_t n = std::min(original.childCount(), copy.childCount());
    for (std::size_t i = 0; i < n; ++i) pairUp(*original.child(i), *copy.child(i), remap, copies);
}

}  // namespace

Template::Template(std::string path, std::unique_ptr<Node> root, std::vector<std::string> errors)
    : path_(std::move(path)), root_(std::move(root)), errors_(std::move(errors)) {}

Template::~Template() = default;

std::shared_ptr<Template> Template::fromJson(std::string_view text, std::string path) {
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        Log::errorf("Template {}: malformed JSON: {}", path, e.what());
        return nullptr;
    }
    if (!j.is_object()) {
        Log::errorf("Template {}: the top level must be a node object, got {}", path,
                    fields::describeJson(j));
        return nullptr;
    }
    auto& stack = buildStack();
    // The path must be on the stack before build() runs, because the includes and template fields
    // met there ask building().
    stack.push_back(path);
    Builder b(path);
    std::unique_ptr<Node> root;
    try {
        root = b.build(j);
    } catch (...) {
        // Without this pop the path would count as unfinished for good, and later attempts to load
        // it would be refused as self-references.
        stack.pop_back();
        throw;
    }
    stack.pop_back();
    auto errors = b.takeErrors();
    // Problems do not prevent a result. They are joined into one line, such as "2 problems: a; b",
    // and then move into the returned template.
    if (!errors.empty()) {
        std::string all;
        for (const auto& e : errors) all += (all.empty() ? "" : "; ") + e;
        Log::errorf("Template {}: {} problem{}: {}", path, errors.size(), errors.size() == 1 ? "" : "s", all);
    }
    return std::make_shared<Template>(std::move(path), std::move(root), std::move(errors));
}

namespace {
// One function pointer for the whole process: the latest setCopyHook() call replaces the one
// before, and null turns the hook off.
Template::CopyHook g_copyHook = nullptr;
}  // namespace

void Template::setCopyHook(CopyHook hook) {
    g_copyHook = hook;
}

Node* Template::instantiate(Node* parent, bool worldPositionStays) const {
    Node* copy = InstantiateBound(*root_, parent, worldPositionStays);
    // A null copy, as when no engine runs, skips the hook. CloneBound() does not call it, so the
    // clones made for includes during loading do not reach it.
    if (copy && g_copyHook) g_copyHook(*copy);
    return copy;
}

std::unique_ptr<Node> Template::instantiateDetached() const {
    std::unique_ptr<Node> copy = CloneBound(*root_);
    if (copy && g_copyHook) g_copyHook(*copy);
    return copy;
}

// Re-pointing starts after pairUp() has walked the whole tree, because a component may refer to a
// node or component that is paired later.
std::unique_ptr<Node> CloneBound(const Node& original) {
    std::unique_ptr<Node> copy = original.cloneTree();
    RefRemap remap;
    std::vector<Component*> copies;
    pairUp(original, *copy, remap, copies);
    for (Component* c : copies) ComponentRegistry::remapDeclared(*c, remap);
    return copy;
}

// The clone is complete and re-pointed before it is handed over, so lifecycle calls started by the
// adoption see the copy's own references. With a parent no engine is looked up; for a scene root
// the engine is checked before a copy is made.
Node* InstantiateBound(const Node& original, Node* parent, bool worldPositionStays) {
    if (parent) return parent->adoptChild(CloneBound(original), worldPositionStays);
    Engine* engine = Engine::current();
    if (!engine) {
        Log::errorf("Instantiate: no engine runs to hold a copy of {} as a scene root", original.name());
        return nullptr;
    }
    return engine->scene().adoptRoot(CloneBound(original));
}

void registerBuiltinResourceLoaders() {
    auto readText = [](const std::filesystem::path& file, std::string& text) {
        auto read = assets::read(file);
        if (read) text = std::move(*read);
        return read.has_value();
    };
    Resources::registerLoader<TextAsset>(
        "TextAsset", {".json", ".txt"},
        [readText](const std::filesystem::path& file) -> std::shared_ptr<TextAsset> {
            auto t = std::make_shared<TextAsset>();
            t->name = file.stem().string();
            if (!readText(file, t->text)) return nullptr;
            return t;
        });
    Resources::registerLoaderWithPath<Template>(
        "Template", {".json"},
        [readText](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<Template> {
            if (building(path)) {  // it would never finish
                Log::errorf("Template {}: refers to itself", path);
                return nullptr;
            }
            std::string text;
            if (!readText(file, text)) return nullptr;
            return Template::fromJson(text, std::string(path));
        });
}

}  // namespace eng
