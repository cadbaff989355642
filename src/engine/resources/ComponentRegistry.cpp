/*
 * Keeps one process-wide table of component entries, found by name or by C++ type. Lookups by type
 * go through the type's registered name, so both routes end at the same entry. Queries on a live
 * component start from its dynamic type, pick the entry and then run the accessors stored in its
 * field specs to read or re-point references. The helpers in the fields namespace parse colours
 * and build the text for error lines.
 */
#include "engine/resources/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "engine/log/Log.h"

namespace eng {

namespace {

struct Registry {
    std::map<std::string, ComponentRegistry::Entry, std::less<>> byName;
    // Holds both the component class and the class create() makes, when that differs, so either
    // leads to the same name.
    std::map<std::type_index, std::string> nameOf;
};

// The local static is built on first use, so registration does not depend on the order in which
// files initialise their statics.
Registry& registry() {
    static Registry r;
    return r;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

namespace fields {

std::optional<Color> parseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha stays 1 when only six digits follow: "#FF8000" fills 1, 128/255 and 0.
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = hexDigit(text[1 + i * 2]), lo = hexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
}

std::string describeJson(const Json& v) {
    // The replace handler keeps dump() from throwing on strings that are not valid UTF-8.
    std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

std::string registeredName(std::type_index type) {
    auto& r = registry();
    if (auto it = r.nameOf.find(type); it != r.nameOf.end()) return it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, so the text is copied into name before being freed;
    // free(nullptr) does nothing.
    std::free(demangled);
    return name;
}

}  // namespace fields

const FieldSpec* ComponentRegistry::Entry::field(std::string_view name) const {
    // Later declarations win, so a derived class can redeclare a base field.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void ComponentRegistry::addEntry(Entry e) {
    auto& r = registry();
    // The old type's names must go first, or a lookup by that type would reach an entry describing
    // another class.
    if (auto old = r.byName.find(e.name); old != r.byName.end() && old->second.type != e.type) {
        Log::warningf("ComponentRegistry: \"{}\" now names another type", e.name);
        r.nameOf.erase(old->second.type);
        r.nameOf.erase(old->second.madeType);
    }
    r.nameOf[e.type] = e.name;
    if (e.madeType != typeid(void)) r.nameOf[e.madeType] = e.name;
    // The key is a separate copy because the entry that holds the name is moved in the same call.
    std::string name = e.name;
    r.byName.insert_or_assign(std::move(name), std::move(e));
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::string_view name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::type_index type) {
    auto& r = registry();
    auto it = r.nameOf.find(type);
    return it == r.nameOf.end() ? nullptr : find(it->second);
}

const ComponentRegistry::Entry* ComponentRegistry::entryOf(const Component& c) {
    return find(typeid(c));
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, e] : registry().byName) out.push_back(name);
    return out;
}

// Nullopt means an unregistered type, an unknown field or a value field; a reference that is unset
// still gives a slot holding null.
std::optional<std::vector<Node*>> ComponentRegistry::fieldNodes(const Component& c, std::string_view field) {
    const Entry* e = entryOf(c);
    const FieldSpec* s = e ? e->field(field) : nullptr;
    if (!s || !s->nodes) return std::nullopt;
    return s->nodes(c);
}

// The first component with such a reference field decides the result: an index past its list gives
// null and later components are not tried.
Node* ComponentRegistry::fieldNode(const Node& on, std::string_view field, int index) {
    for (std::size_t i = 0; i < on.componentCount(); ++i) {
        auto nodes = fieldNodes(*on.component(i), field);
        if (!nodes) continue;
        if (index < 0) return nodes->empty() ? nullptr : nodes->front();
        return static_cast<std::size_t>(index) < nodes->size() ? (*nodes)[static_cast<std::size_t>(index)]
                                                               : nullptr;
    }
    return nullptr;
}

void detail::remapDeclaredFields(Component& c, const RefRemap& remap) {
    ComponentRegistry::remapDeclared(c, remap);
}

// Value fields have an empty remap and are skipped; a component of an unregistered type is left as
// it is.
void ComponentRegistry::remapDeclared(Component& c, const RefRemap& remap) {
    const Entry* e = entryOf(c);
    if (!e) return;
    for (const FieldSpec& s : e->fields)
        if (s.remap) s.remap(c, remap);
}

}  // namespace eng
