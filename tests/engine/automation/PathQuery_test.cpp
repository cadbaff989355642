/*
 * Runs path patterns against a small hand-built tree, so the matcher is tested without the
 * engine's own nodes. A path is first parsed into a PathPattern and then matched through
 * TreeAccess, a set of callbacks giving roots, children, names and fields. Parse errors come back
 * as the return value, while a field that cannot be resolved explains itself through a separate
 * string. Results are compared as node pointers, in order.
 */
#include "engine/automation/PathQuery.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace eng::automation;

namespace {

struct TNode {
    std::string name;
    // Held by pointer so that a node's address survives growth of this list; the tests and the
    // field lists keep raw pointers to nodes.
    std::vector<std::unique_ptr<TNode>> kids;
    // Refers to nodes owned elsewhere in the tree and owns none itself.
    std::map<std::string, std::vector<TNode*>> fields;
    TNode* add(std::string n) {
        kids.push_back(std::make_unique<TNode>());
        kids.back()->name = std::move(n);
        return kids.back().get();
    }
};

// UIRoot/PopRoot/Settlement/{Content/Claim, Content/Double}, UIRoot/PopRoot/Box/{A,B},
// a second root Board with a block also called Claim.
struct Scene {
    TNode uiRoot{"UIRoot", {}, {}}, board{"Board", {}, {}};
    TNode *settlement, *claim, *dbl, *box, *boxA, *boxB, *boardClaim;
    Scene() {
        auto pop = uiRoot.add("PopRoot");
        settlement = pop->add("Settlement");
        auto content = settlement->add("Content");
        claim = content->add("Claim");
        dbl = content->add("Double");
        box = pop->add("Box");
        boxA = box->add("A");
        boxB = box->add("B");
        boardClaim = board.add("Claim");
        settlement->fields["doubleBtn"] = {dbl};
        settlement->fields["empty"] = {};
        box->fields["openBtn"] = {boxA, boxB};
    }
    // The roots callback captures this scene, so the result must not be used after the scene is
    // gone.
    TreeAccess<TNode> access() {
        TreeAccess<TNode> t;
        t.roots = [this] { return std::vector<TNode*>{&uiRoot, &board}; };
        t.children = [](TNode* n, std::vector<TNode*>& out) {
            for (auto& k : n->kids) out.push_back(k.get());
        };
        t.name = [](TNode* n) { return n->name; };
        t.field = [](TNode* n, std::string_view f, int i, std::string& why) -> TNode* {
            auto it = n->fields.find(std::string(f));
            if (it == n->fields.end()) {
                why = "'" + n->name + "' has no field '" + std::string(f) + "'";
                return nullptr;
            }
            // A negative index is treated as entry 0, so a plain @openBtn means the same as
            // @openBtn[0].
            std::size_t idx = i < 0 ? 0 : static_cast<std::size_t>(i);
            // Also catches a field that exists but is empty, since entry 0 is already past its
            // end.
            if (idx >= it->second.size()) {
                why = "field '" + std::string(f) + "' holds no entry " + std::to_string(idx);
                return nullptr;
            }
            return it->second[idx];
        };
        return t;
    }
    // The path must parse, or the test fails. err is overwritten on each call, with empty text
    // when no field failed, so one variable can serve several calls.
    std::vector<TNode*> match(const char* path, std::string* err = nullptr) {
        PathPattern p;
        std::string e = parsePath(path, p);
        EXPECT_EQ(e, "") << path;
        std::string fe;
        auto r = matchPath(p, access(), fe);
        if (err) *err = fe;
        return r;
    }
};

TEST(PathQuery, MatchesNamesWildcardsAndFields) {
    Scene s;
    struct Case {
        const char* path;
        std::vector<TNode*> expected;
    } cases[] = {
        {"UIRoot/PopRoot/Settlement/Content/Claim", {s.claim}},
        {"UIRoot/*/Settlement/*/Double", {s.dbl}},
        {"**/Claim", {s.claim, s.boardClaim}},
        {"UIRoot/**/Claim", {s.claim}},
        {"Board/**/Claim", {s.boardClaim}},  // ** also matches no level at all
        {"**/Settlement/@doubleBtn", {s.dbl}},
        {"**/Box/@openBtn[1]", {s.boxB}},
        {"**/Box/@openBtn", {s.boxA}},
        {"UIRoot/PopRoot/Box/*", {s.boxA, s.boxB}},
        {"Nothing/**", {}},
        {"UIRoot/PopRoot/Claim", {}},
        {"*", {&s.uiRoot, &s.board}},
    };
    for (const auto& c : cases) EXPECT_EQ(s.match(c.path), c.expected) << c.path;
}

TEST(PathQuery, UnresolvableFieldsSayWhy) {
    Scene s;
    std::string err;
    EXPECT_TRUE(s.match("**/Settlement/@nope", &err).empty());
    EXPECT_EQ(err, "'Settlement' has no field 'nope'");
    EXPECT_TRUE(s.match("**/Box/@openBtn[5]", &err).empty());
    EXPECT_EQ(err, "field 'openBtn' holds no entry 5");
    EXPECT_TRUE(s.match("**/Settlement/@empty", &err).empty());
    EXPECT_NE(err, "");
}

TEST(PathQuery, RejectsMalformedPaths) {
    PathPattern p;
    // Covers empty names, a field with no node before it, a field without a name, and an index
    // that is unclosed, not a number or negative.
    for (const char* bad : {"", "A//B", "/A", "A/", "@f", "A/@", "A/@f[", "A/@f[x]", "A/@f[-1]", "A/@[1]"})
        EXPECT_NE(parsePath(bad, p), "") << bad;
}

}  // namespace
