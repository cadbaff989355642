#pragma once
// Node paths of the automation driver: '/'-separated names from a scene root. `*` matches one
// name, `**` any number of levels (none included), `@field` the node held by the component
// field of that name on the node before it, `@field[i]` entry i of a list field.
// The matcher works on any tree through TreeAccess, so it is independent of the scene graph.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace eng::automation {

struct PathSegment {
    enum class Kind { Name, Star, DoubleStar, Field };
    Kind kind = Kind::Name;
    std::string text;  // node name or field name
    int index = -1;    // @field[i]; -1 without an index
};

struct PathPattern {
    std::vector<PathSegment> segments;
};

// Empty string on success, otherwise what is wrong with the path.
std::string parsePath(std::string_view path, PathPattern& out);

template <class N>
struct TreeAccess {
    std::function<std::vector<N*>()> roots;
    std::function<void(N* node, std::vector<N*>& out)> children;  // appends, in sibling order
    std::function<std::string(N* node)> name;
    // The node bound to `field` (entry `index` of a list field when index >= 0), or nullptr
    // with `why` set when the node has no such field or the field holds nothing.
    std::function<N*(N* node, std::string_view field, int index, std::string& why)> field;
};

// Nodes matching `pattern`, without duplicates, in the order found. `error` is set only when a
// field segment resolves on none of the candidate nodes (then the result is empty).
template <class N>
std::vector<N*> matchPath(const PathPattern& pattern, const TreeAccess<N>& tree, std::string& error) {
    // nullptr stands for the virtual parent of the scene roots.
    std::vector<N*> current{nullptr};
    std::vector<N*> kids;
    auto childrenOf = [&](N* n, std::vector<N*>& out) {
        if (n == nullptr) {
            auto r = tree.roots();
            out.insert(out.end(), r.begin(), r.end());
        } else {
            tree.children(n, out);
        }
    };
    for (const auto& seg : pattern.segments) {
        std::vector<N*> next;
        std::unordered_set<N*> seen;
        auto add = [&](N* n) {
            if (seen.insert(n).second) next.push_back(n);
        };
        switch (seg.kind) {
            case PathSegment::Kind::Name:
            case PathSegment::Kind::Star:
                for (N* n : current) {
                    kids.clear();
                    childrenOf(n, kids);
                    for (N* k : kids)
                        if (seg.kind == PathSegment::Kind::Star || tree.name(k) == seg.text) add(k);
                }
                break;
            case PathSegment::Kind::DoubleStar: {
                std::vector<N*> stack;
                for (auto it = current.rbegin(); it != current.rend(); ++it) stack.push_back(*it);
                while (!stack.empty()) {
                    N* n = stack.back();
                    stack.pop_back();
                    if (!seen.insert(n).second) continue;
                    next.push_back(n);
                    kids.clear();
                    childrenOf(n, kids);
                    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
                }
                break;
            }
            case PathSegment::Kind::Field: {
                std::string why;
                for (N* n : current) {
                    if (n == nullptr) continue;
                    std::string w;
                    if (N* f = tree.field(n, seg.text, seg.index, w))
                        add(f);
                    else if (why.empty())
                        why = w;
                }
                if (next.empty() && !current.empty() && !(current.size() == 1 && current[0] == nullptr)) {
                    error = why.empty() ? "no node bound to @" + seg.text : why;
                    return {};
                }
                break;
            }
        }
        current = std::move(next);
        if (current.empty()) return {};
    }
    std::erase(current, nullptr);
    return current;
}

}  // namespace eng::automation
