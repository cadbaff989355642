#pragma once
// The component registry: type name -> factory + the component's declared fields, so that
// templates can create components by name and set their fields. A component declares its
// fields once, with member pointers:
//
//   class SettlementPanel60 : public PUIBase60 {
//   public:
//       eng::Ref<eng::Button> claimBtn;
//       std::vector<eng::Ref<eng::Node>> stars;
//       float usdLimit = 100;
//       static void describe(eng::Fields<SettlementPanel60>& f) {
//           f.base<PUIBase60>();                         // the fields PUIBase60 declares
//           f.field("claimBtn", &SettlementPanel60::claimBtn).required();
//           f.field("stars", &SettlementPanel60::stars);
//           f.field("usdLimit", &SettlementPanel60::usdLimit);
//       }
//   };
//   eng::ComponentRegistry::add<SettlementPanel60>("SettlementPanel60");   // at start-up
//
// Field kinds: bool, integers, float/double, std::string, enums (integers), Vec2 / Vec3
// ([x, y(, z)]), Color ("#RRGGBB" / "#RRGGBBAA" or [r, g, b(, a)] in 0..1), resources
// (std::shared_ptr<R> of a type with a Resources loader: the resource path), node references
// (Ref<Node> or Node*: a path relative to the component's node, ".." climbs, a leading "/"
// starts at the template root), component references (Ref<C> or C*: the path of a node that
// carries a C), and std::vector of any of these.
//
// Register at start-up from a function your module's initialisation calls: a registration
// done by a static object in a file nothing else refers to is dropped by the linker.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/json/JsonMap.h"
#include "engine/resources/Resources.h"

namespace eng {

using Json = json::Json;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vec2,
    Vec3,
    Color,
    Resource,
    NodeRef,
    ComponentRef,
    List
};

// What a field reader uses while a template is bound: path lookup, resource loading, errors.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // The node at `path` from `from` (see the path rules above); null with an error added.
    virtual Node* resolve(Node* from, std::string_view path) = 0;
    // The resource, null with an error added when it cannot be loaded.
    virtual std::shared_ptr<void> resource(std::type_index type, std::string_view path) = 0;
    // Adds an error for the field being read ("expected a string", ...).
    virtual void error(std::string what) = 0;
};

struct FieldSpec {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind element = FieldKind::Int;  // of a List
    bool required = false;
    // Sets the field of `c` from `value`; `from` is the component's node. False when the value
    // was not usable (an error was added and the field keeps its value).
    std::function<bool(Component& c, const Json& value, Node* from, FieldReader& r)> read;
    // The nodes a reference field holds (one entry per list element, null when unset); empty
    // function for value fields.
    std::function<std::vector<Node*>(const Component& c)> nodes;
    // Re-points a reference field into a copied subtree; empty function for value fields.
    std::function<void(Component& c, const RefRemap& remap)> remap;
};

namespace fields {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
    using type = T;
};
template <class T>
struct IsList : std::false_type {};
template <class T, class A>
struct IsList<std::vector<T, A>> : std::true_type {
    using type = T;
};

// The object type a reference field points at (Node or a component), or void.
template <class M>
using Target = std::conditional_t<IsRef<M>::value, typename IsRef<M>::type,
                                  std::conditional_t<std::is_pointer_v<M>, std::remove_pointer_t<M>, void>>;

template <class M>
constexpr bool isReference = std::is_base_of_v<Object, Target<M>> && !std::is_void_v<Target<M>>;

// "#RRGGBB" / "#RRGGBBAA".
std::optional<Color> parseColor(std::string_view text);
// The registered name of a component type (or its C++ name) for error lines.
std::string registeredName(std::type_index type);
std::string describeJson(const Json& v);  // short text of a value for error lines

template <class M>
constexpr FieldKind kindOf() {
    if constexpr (std::is_same_v<M, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_enum_v<M>)
        return FieldKind::Enum;
    else if constexpr (std::is_integral_v<M>)
        return FieldKind::Int;
    else if constexpr (std::is_floating_point_v<M>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<M, Vec2>)
        return FieldKind::Vec2;
    else if constexpr (std::is_same_v<M, Vec3>)
        return FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, Color>)
        return FieldKind::Color;
    else if constexpr (IsShared<M>::value)
        return FieldKind::Resource;
    else if constexpr (isReference<M>) {
        return std::is_same_v<Target<M>, Node> ? FieldKind::NodeRef : FieldKind::ComponentRef;
    } else if constexpr (IsList<M>::value)
        return FieldKind::List;
    else {
        static_assert(sizeof(M) == 0, "field type not supported by templates");
        return FieldKind::Int;
    }
}

// A JSON number as a float; false when it is no number or too large for a float.
inline bool readFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}

inline bool readFloats(const Json& v, float* out, std::size_t min, std::size_t max) {
    if (!v.is_array() || v.size() < min || v.size() > max) return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!readFloat(v[i], out[i])) return false;
    return true;
}

// Reads one value of type M; false (with an error) when unusable.
template <class M>
bool readValue(const Json& v, M& out, Node* from, FieldReader& r) {
    if constexpr (std::is_same_v<M, bool>) {
        if (v.is_boolean())
            out = v.get<bool>();
        else if (v.is_number_integer())
            out = v.get<std::int64_t>() != 0;
        else
            return r.error("expected true or false, got " + describeJson(v)), false;
    } else if constexpr (std::is_enum_v<M>) {
        auto i = json::detail::integerFrom<std::underlying_type_t<M>>(v);
        if (!v.is_number_integer() || !i)
            return r.error("expected an integer, got " + describeJson(v)), false;
        out = static_cast<M>(*i);
    } else if constexpr (std::is_integral_v<M>) {
        auto i = json::detail::integerFrom<M>(v);
        if (!i) return r.error("expected an integer, got " + describeJson(v)), false;
        out = *i;
    } else if constexpr (std::is_same_v<M, float>) {
        if (!readFloat(v, out)) return r.error("expected a number, got " + describeJson(v)), false;
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!v.is_number()) return r.error("expected a number, got " + describeJson(v)), false;
        out = static_cast<M>(v.get<double>());
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!v.is_string()) return r.error("expected a string, got " + describeJson(v)), false;
        out = v.get<std::string>();
    } else if constexpr (std::is_same_v<M, Vec2>) {
        float f[2];
        if (!readFloats(v, f, 2, 2)) return r.error("expected [x, y], got " + describeJson(v)), false;
        out = {f[0], f[1]};
    } else if constexpr (std::is_same_v<M, Vec3>) {
        float f[3] = {0, 0, 0};
        if (!readFloats(v, f, 2, 3)) return r.error("expected [x, y, z], got " + describeJson(v)), false;
        out = {f[0], f[1], f[2]};
    } else if constexpr (std::is_same_v<M, Color>) {
        if (v.is_string()) {
            auto c = parseColor(v.get_ref<const std::string&>());
            if (!c)
                return r.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + describeJson(v)),
                       false;
            out = *c;
        } else {
            float f[4] = {1, 1, 1, 1};
            if (!readFloats(v, f, 3, 4))
                return r.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + describeJson(v)),
                       false;
            out = {f[0], f[1], f[2], f[3]};
        }
    } else if constexpr (IsShared<M>::value) {
        using R = typename IsShared<M>::type;
        if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) return r.error("expected a resource path, got " + describeJson(v)), false;
        auto p = r.resource(typeid(R), v.get_ref<const std::string&>());
        if (!p) return false;
        out = std::static_pointer_cast<R>(p);
    } else if constexpr (isReference<M>) {
        using T = Target<M>;
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) return r.error("expected a node path, got " + describeJson(v)), false;
        const std::string& path = v.get_ref<const std::string&>();
        Node* n = r.resolve(from, path);
        if (!n) return false;
        if constexpr (std::is_same_v<T, Node>) {
            out = n;
        } else {
            T* c = n->GetComponent<T>();
            if (!c) {
                r.error("node \"" + path + "\" has no " + registeredName(typeid(T)));
                return false;
            }
            out = c;
        }
    } else if constexpr (IsList<M>::value) {
        using E = typename IsList<M>::type;
        if (!v.is_array()) return r.error("expected a list, got " + describeJson(v)), false;
        M list;
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            E e{};
            // Keep a slot for an unusable entry so indexes stay those of the template.
            ok = readValue(v[i], e, from, r) && ok;
            list.push_back(std::move(e));
        }
        out = std::move(list);
        return ok;
    }
    return true;
}

template <class M>
Node* nodeOf(const M& m) {
    if constexpr (IsRef<M>::value) {
        auto* p = m.get();
        if constexpr (std::is_same_v<Target<M>, Node>)
            return p;
        else
            return p ? p->node() : nullptr;
    } else {
        if constexpr (std::is_same_v<Target<M>, Node>)
            return m;
        else
            return m ? m->node() : nullptr;
    }
}

}  // namespace fields

template <class T>
class Fields;

// Options of the field just declared.
class FieldOptions {
public:
    FieldOptions(std::vector<FieldSpec>& specs, std::size_t index) : specs_(specs), index_(index) {}
    // Binding reports an error when the template leaves this field out.
    FieldOptions& required() {
        specs_[index_].required = true;
        return *this;
    }

private:
    std::vector<FieldSpec>& specs_;
    std::size_t index_;
};

template <class T>
class Fields {
public:
    explicit Fields(std::vector<FieldSpec>& specs) : specs_(specs) {}

    template <class M, class C>
    FieldOptions field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the component or a base of it");
        M T::*m = member;
        FieldSpec s;
        s.name = name;
        s.kind = fields::kindOf<M>();
        if constexpr (fields::IsList<M>::value)
            s.element = fields::kindOf<typename fields::IsList<M>::type>();
        s.read = [m](Component& c, const Json& v, Node* from, FieldReader& r) {
            return fields::readValue(v, static_cast<T&>(c).*m, from, r);
        };
        using E = std::conditional_t<fields::IsList<M>::value, typename fields::IsList<M>::type, M>;
        if constexpr (fields::isReference<E>) {
            s.nodes = [m](const Component& c) {
                const M& value = static_cast<const T&>(c).*m;
                if constexpr (fields::IsList<M>::value) {
                    std::vector<Node*> out;
                    out.reserve(value.size());
                    for (const auto& e : value) out.push_back(fields::nodeOf(e));
                    return out;
                } else {
                    return std::vector<Node*>{fields::nodeOf(value)};
                }
            };
            s.remap = [m](Component& c, const RefRemap& remap) {
                M& value = static_cast<T&>(c).*m;
                if constexpr (fields::IsList<M>::value) {
                    for (auto& e : value) remap(e);
                } else {
                    remap(value);
                }
            };
        }
        specs_.push_back(std::move(s));
        return FieldOptions(specs_, specs_.size() - 1);
    }

    // The fields a base class declares with its own describe(Fields<B>&).
    template <class B>
    void base() {
        static_assert(std::is_base_of_v<B, T>, "base<B>() needs a base class of the component");
        Fields<B> f(specs_);
        B::describe(f);
    }

private:
    std::vector<FieldSpec>& specs_;
};

template <class T>
concept Described = requires(Fields<T>& f) {
    T::describe(f);
};

class ComponentRegistry;

namespace detail {
void remapDeclaredFields(Component& c, const RefRemap& remap);

// What the registry creates for T: T itself, plus re-pointing of its declared reference
// fields whenever a copy of it is made, so a plain Instantiate() of an instanced template
// keeps its references inside the copy. GetComponent<T>() finds it as a T.
template <class T>
class Registered final : public T {
public:
    void remapRefs(const RefRemap& remap) override {
        T::remapRefs(remap);
        remapDeclaredFields(*this, remap);
    }
    std::string typeName() const override { return fields::registeredName(typeid(T)); }
};
}  // namespace detail

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);                 // the component class
        std::type_index madeType = typeid(void);             // the class create() makes, when it differs
        std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
        std::vector<FieldSpec> fields;

        const FieldSpec* field(std::string_view name) const;
    };

    // Registers T under `name` with the fields of T::describe (when it has one). Registering a
    // name again replaces the entry.
    template <class T>
    static void add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>,
                      "ComponentRegistry::add<T> needs an eng::Component type");
        Entry e;
        e.name = std::move(name);
        e.type = typeid(T);
        if constexpr (std::is_abstract_v<T>) {
            // Only its fields are of use (to classes that take them over with base<>()).
        } else if constexpr (std::is_final_v<T>) {
            // Cannot be wrapped: copies re-point only what its own remapRefs() does.
            e.create = [] { return std::unique_ptr<Component>(makeComponent<T>()); };
        } else {
            e.madeType = typeid(detail::Registered<T>);
            e.create = [] { return std::unique_ptr<Component>(makeComponent<detail::Registered<T>>()); };
        }
        if constexpr (Described<T>) {
            Fields<T> f(e.fields);
            T::describe(f);
        }
        addEntry(std::move(e));
    }

    static const Entry* find(std::string_view name);
    static const Entry* find(std::type_index type);
    // The entry of the component's type (as registered or as made by create()), or null.
    static const Entry* entryOf(const Component& c);
    static std::vector<std::string> names();

    // Which nodes field `field` of `c` holds right now: one entry (a single reference) or one per
    // list element (null where unset). Nullopt when `c` has no such reference field.
    static std::optional<std::vector<Node*>> fieldNodes(const Component& c, std::string_view field);
    // The node held by field `field` of the first component on `on` that declares it; with
    // index >= 0 the list entry `index`. Null when none.
    static Node* fieldNode(const Node& on, std::string_view field, int index = -1);

    // Re-points every declared reference field of `c` (a fresh copy) through `remap`. Components
    // made from templates do this on every copy by themselves; a final class, or one added by
    // code, can call it from its remapRefs().
    static void remapDeclared(Component& c, const RefRemap& remap);

    static void addEntry(Entry e);
};

}  // namespace eng
