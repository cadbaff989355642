/*
 * Exercises templates from JSON text to live nodes: building the tree, binding component fields to
 * nodes and values, collecting problems, and copying the result into a scene. Most tests read
 * fixture files through Resources, while those about bad or tiny input pass JSON straight to
 * Template::fromJson. A template's own tree stays outside the scene and asleep; instantiate makes
 * the copies that wake, which needs a running Engine. The recurring check is where references
 * point after a build or a copy: inside the same tree, unless they were aimed outside it.
 */
#include "engine/resources/Template.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TestComponents.h"

namespace fs = std::filesystem;
using eng::ComponentRegistry;
using eng::Node;
using eng::Resources;
using eng::Template;
using namespace testcomp;

namespace {

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Component types must be registered before a template is built, since the JSON names them
        // by string.
        registerAll();
        Resources::setRoot(fs::path(ONEPATH_SOURCE_DIR) / "tests/engine/resources/fixture/Resources");
    }
    // Cached templates would otherwise carry over into the next test, and their errors would not
    // be logged again while it watches the log.
    void TearDown() override { Resources::clearCache(); }

    // Goes around the resource lookup. The second argument is the name that the log lines carry,
    // which the tests below search for.
    static std::shared_ptr<Template> build(const std::string& json) {
        return Template::fromJson(json, "Test/Inline");
    }

    // Matches substrings, so an expected text can leave out the node path or the rest of the
    // message.
    static bool anyContains(const std::vector<std::string>& lines, const std::string& what) {
        for (const auto& l : lines)
            if (l.find(what) != std::string::npos) return true;
        return false;
    }
};

TEST_F(TemplateTest, BuildsTheTreeAndBindsEveryFieldKind) {
    auto tpl = Resources::load<Template>("UI/Panel");
    ASSERT_TRUE(tpl);
    EXPECT_TRUE(tpl->ok()) << ::testing::PrintToString(tpl->errors());
    const Node& root = tpl->root();
    EXPECT_FALSE(root.inScene());
    EXPECT_EQ(root.anchorMax(), eng::Vec2(1, 1));
    EXPECT_EQ(root.sizeDelta(), eng::Vec2(0, 0));

    auto* p = root.GetComponent<TestPanel>();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->awoken());  // a template never wakes; its copies do
    Node* title = root.find("Content/Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->anchoredPosition(), eng::Vec2(0, 120));
    EXPECT_EQ(title->sizeDelta(), eng::Vec2(400, 60));

    // The same label is bound through two kinds of field, a handle read with get() and a plain
    // pointer.
    EXPECT_EQ(p->title.get(), title->GetComponent<TestLabel>());
    EXPECT_EQ(p->rawTitle, title->GetComponent<TestLabel>());
    EXPECT_EQ(p->content.get(), root.find("Content"));  // declared by the base class
    EXPECT_EQ(p->self.get(), &root);
    ASSERT_EQ(p->stars.size(), 4u);
    EXPECT_EQ(p->stars[1].get(), root.find("Stars/S1"));  // found although "Stars" is inactive
    // An empty entry keeps its slot as null, so the indices of later entries do not shift: S2 sits
    // at index 3.
    EXPECT_EQ(p->stars[2].get(), nullptr);
    EXPECT_EQ(p->labels,
              (std::vector<TestLabel*>{p->rawTitle, root.find("Footer")->GetComponent<TestLabel>()}));
    EXPECT_FALSE(p->footer->enabled());
    EXPECT_EQ(p->footer->text, "bye");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -3);
    EXPECT_EQ(p->ratio, 0.25f);
    EXPECT_EQ(p->kind, Kind::C);
    EXPECT_EQ(p->offset, eng::Vec2(3, -4));
    EXPECT_EQ(p->where, eng::Vec3(1, 2, 0));
    // Channels are bytes divided by 255, so 128 becomes about 0.502 and not exactly 0.5.
    EXPECT_EQ(p->tint, eng::Color(1, 128 / 255.f, 0, 128 / 255.f));
    EXPECT_EQ(title->GetComponent<TestLabel>()->color,
              eng::Color(0x33 / 255.f, 0x66 / 255.f, 0x99 / 255.f, 1));
    EXPECT_EQ(p->note, "hello");
    ASSERT_TRUE(p->data);
    EXPECT_EQ(p->data->name, "hello");
    // Compares pointers: the field holds the very template that the cache hands out, not a second
    // build of it.
    EXPECT_EQ(p->row, Resources::load<Template>("Parts/Row"));
    EXPECT_FALSE(root.find("Stars")->activeSelf());

    // The nested template: overrides applied, its own references point inside this tree.
    Node* row = root.find("Content/Row");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->localRotationZ(), 90.f);
    EXPECT_EQ(row->localScale(), eng::Vec3(2, 2, 2));
    auto* rowComp = row->GetComponent<TestRow>();
    ASSERT_TRUE(rowComp);
    EXPECT_EQ(rowComp->label->node(), row->find("Label"));
    EXPECT_EQ(rowComp->icon.get(), row->find("Icon"));
    // A field of the outer panel can reach into the included template's nodes, so those must exist
    // before the outer references are resolved.
    EXPECT_EQ(p->rowLabel.get(), row->find("Label"));
}

TEST_F(TemplateTest, IncludedTemplatesAreSeparateCopiesWithOverrides) {
    auto tpl = Resources::load<Template>("UI/Rows");
    ASSERT_TRUE(tpl);
    EXPECT_TRUE(tpl->ok()) << ::testing::PrintToString(tpl->errors());
    const Node& root = tpl->root();
    Node* first = root.find("First");
    Node* second = root.find("Second");
    ASSERT_TRUE(first && second);
    // Overrides on Second must not leak into First, which comes from the same template. Second is
    // also inactive, and find still reaches its children.
    EXPECT_FALSE(second->activeSelf());
    EXPECT_TRUE(second->find("Extra"));

    auto* r1 = first->GetComponent<TestRow>();
    auto* r2 = second->GetComponent<TestRow>();
    ASSERT_EQ(second->GetComponents<TestRow>().size(), 1u);  // set on the included one, not added
    EXPECT_EQ(r1->label->node(), first->find("Label"));      // each copy points into itself
    EXPECT_EQ(r2->label->node(), second->find("Label"));
    EXPECT_EQ(r1->icon.get(), first->find("Icon"));
    // Label was not overridden and stays inside Second, while icon was and points at First's node.
    // One component can thus hold references resolved against two different trees.
    EXPECT_EQ(r2->icon.get(), first->find("Icon"));  // the override, resolved in the outer tree
    ASSERT_TRUE(second->GetComponent<TestLabel>());
    EXPECT_EQ(second->GetComponent<TestLabel>()->text, "added");
}

TEST_F(TemplateTest, FieldQueriesTellWhichNodeAFieldHolds) {
    auto tpl = Resources::load<Template>("UI/Panel");
    ASSERT_TRUE(tpl);
    const Node& root = tpl->root();
    struct Case {
        const char* field;
        int index;
        const char* node;  // path from the root; nullptr: none
    };
    // Index -1 is used for fields that hold a single value. Null is the answer for an empty slot
    // (stars 2), an index past the end (stars 9), a field that is no reference (count) and an
    // unknown name (nope).
    const Case cases[] = {
        {"title", -1, "Content/Title"}, {"content", -1, "Content"}, {"footer", -1, "Footer"},
        {"stars", 0, "Stars/S0"},       {"stars", 3, "Stars/S2"},   {"stars", 2, nullptr},
        {"stars", 9, nullptr},          {"labels", 1, "Footer"},    {"count", -1, nullptr},
        {"nope", -1, nullptr},
    };
    for (const Case& c : cases) {
        Node* expected = c.node ? root.find(c.node) : nullptr;
        EXPECT_EQ(ComponentRegistry::fieldNode(root, c.field, c.index), expected)
            << c.field << "[" << c.index << "]";
    }
    auto* p = root.GetComponent<TestPanel>();
    // The count includes the null slot, so positions in this list agree with the indices used
    // above.
    EXPECT_EQ(ComponentRegistry::fieldNodes(*p, "stars")->size(), 4u);
    // A false result differs from an empty list: it says the field cannot hold nodes at all.
    EXPECT_FALSE(ComponentRegistry::fieldNodes(*p, "ratio"));  // a value, not a reference
}

TEST_F(TemplateTest, ProblemsAreCollectedIntoOneLineNamingTheTemplate) {
    // Each bad item stands beside good ones, to show that one problem does not stop the rest from
    // being read. The entry 1e39 is a valid JSON number but lies above the float maximum of about
    // 3.4e38.
    const std::string json = R"({
      "name": "Broken", "colour": 1,
      "rect": {"pos": [1], "wide": [1, 2]},
      "components": [
        {"type": "TestPanel", "content": "Nowhere/Near", "stars": ["Ok", 7], "count": "three",
         "tint": "#12345", "kind": 1.5, "ratio": 1e39, "data": "Text/absent", "bogus": true, "footer": "Ok"},
        {"type": "NoSuchComponent", "x": 1},
        {"kind": "no type"}
      ],
      "children": [{"name": "Ok", "components": [{"type": "TestRow", "icon": "../Missing"}]}, 5,
                   {"template": "Parts/Loop"}]
    })";
    std::uint64_t mark = eng::Log::next();
    auto tpl = build(json);
    // Problems inside a node object still leave a usable template; only text that is no node
    // object gives null.
    ASSERT_TRUE(tpl);
    const std::vector<std::string> expected = {
        "Broken: unknown key \"colour\"",
        "rect.pos: expected [x, y]",
        "unknown rect key \"wide\"",
        "Broken/TestPanel.content: no node at \"Nowhere/Near\"",
        "Broken/TestPanel.stars: expected a node path, got 7",
        "Broken/TestPanel.count: expected an integer",
        "Broken/TestPanel.tint: expected a colour",
        "Broken/TestPanel.kind: expected an integer",
        "Broken/TestPanel.ratio: expected a number",  // too large for a float
        "Broken/TestPanel.data: missing TextAsset \"Text/absent\"",
        "Broken/TestPanel.bogus: unknown field",
        "Broken/TestPanel.footer: node \"Ok\" has no TestLabel",
        "Broken/TestPanel.title: required field unbound",
        "unknown component type \"NoSuchComponent\"",
        "a component without a \"type\"",
        "Broken/Ok/TestRow.icon: no node at \"../Missing\"",
        "Broken/Ok/TestRow.label: required field unbound",
        "a node must be an object, got 5",
    };
    for (const auto& e : expected) EXPECT_TRUE(anyContains(tpl->errors(), e)) << "missing: " << e;
    // The loop above shows that nothing is missing, and the equal count that nothing extra was
    // reported. The looping child template keeps its problem in its own error list, so it does not
    // count here.
    EXPECT_EQ(tpl->errors().size(), expected.size()) << ::testing::PrintToString(tpl->errors());

    // One line for the template (the nested loop and missing resource add their own).
    std::vector<std::string> lines;
    // rfind with position 0 can match only at the start, which makes it a prefix test. Lines from
    // the nested template carry another name and are passed over.
    for (auto& l : eng::Log::since(mark))
        if (l.text.rfind("Template Test/Inline:", 0) == 0) lines.push_back(l.text);
    ASSERT_EQ(lines.size(), 1u);
    // With the 18 entries listed above, the line must contain "18 problems".
    EXPECT_NE(lines[0].find(std::to_string(expected.size()) + " problems"), std::string::npos);

    // What could be built was built; valid fields beside bad ones are set.
    auto* p = tpl->root().GetComponent<TestPanel>();
    ASSERT_TRUE(p);
    // The rejected 7 still takes up its slot, so "Ok" stays at index 0 and the size is 2.
    ASSERT_EQ(p->stars.size(), 2u);
    EXPECT_EQ(p->stars[0].get(), tpl->root().find("Ok"));
    // The text "three" was refused, so the field is left at 0.
    EXPECT_EQ(p->count, 0);
    EXPECT_TRUE(tpl->root().find("Ok"));

    // A template that includes itself stops at the repetition instead of recursing forever.
    auto loop = Resources::load<Template>("Parts/Loop");
    ASSERT_TRUE(loop);
    EXPECT_TRUE(anyContains(loop->errors(), "Loop/Inner: template \"Parts/Loop\" includes itself"))
        << ::testing::PrintToString(loop->errors());
    auto self = Resources::load<Template>("Parts/SelfRef");  // the same through a field
    ASSERT_TRUE(self);
    EXPECT_EQ(self->errors(),
              std::vector<std::string>{"SelfRef/TestPanel.row: template \"Parts/SelfRef\" refers to itself"});
}

TEST_F(TemplateTest, TextThatIsNoNodeObjectGivesNoTemplate) {
    // Empty text, cut off text, an array, a bare string and an object with a trailing comma. The
    // lines are not filtered by level, so each input may log exactly one line of any kind.
    for (const char* text : {"", "{", "[]", "\"Panel\"", "{\"name\": \"x\",}"}) {
        std::uint64_t mark = eng::Log::next();
        EXPECT_EQ(build(text), nullptr) << text;
        auto lines = eng::Log::since(mark);
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].text.find("Test/Inline"), std::string::npos);
    }
}

TEST_F(TemplateTest, InstancesWakeBoundAndCopiesRepointInsideReferences) {
    // Must outlive every instance below, as its scene owns the nodes they are placed under.
    eng::Engine engine;
    Node* ui = engine.scene().createRoot("UIRoot");
    auto tpl = Resources::load<Template>("UI/Panel");
    ASSERT_TRUE(tpl);

    Node* a = tpl->instantiate(ui);
    ASSERT_TRUE(a);
    auto* pa = a->GetComponent<TestPanel>();
    // Awake has already run when instantiate returns, and it saw its references bound. Start waits
    // for the first frame, so the order is bind, wake, then start.
    EXPECT_EQ(pa->awakeCalls, 1);
    EXPECT_TRUE(pa->awokeBound);
    EXPECT_EQ(pa->startCalls, 0);
    engine.runFrames(1);
    EXPECT_EQ(pa->startCalls, 1);

    // Everything points into the instance, nothing back into the template.
    EXPECT_EQ(pa->title->node(), a->find("Content/Title"));
    EXPECT_EQ(pa->rawTitle, a->find("Content/Title")->GetComponent<TestLabel>());
    EXPECT_EQ(pa->stars[0].get(), a->find("Stars/S0"));
    EXPECT_EQ(pa->labels[1], a->find("Footer")->GetComponent<TestLabel>());
    EXPECT_EQ(pa->self.get(), a);
    EXPECT_EQ(pa->rowLabel.get(), a->find("Content/Row/Label"));
    EXPECT_EQ(a->find("Content/Row")->GetComponent<TestRow>()->label->node(), a->find("Content/Row/Label"));
    EXPECT_EQ(pa->row, tpl->root().GetComponent<TestPanel>()->row);  // resources are shared

    // A copy of a live instance, with one reference pointing outside the copied subtree.
    pa->content = ui;
    Node* b = eng::InstantiateBound(*a, ui);
    auto* pb = b->GetComponent<TestPanel>();
    EXPECT_EQ(pb->title->node(), b->find("Content/Title"));
    EXPECT_EQ(pb->stars[3].get(), b->find("Stars/S2"));
    EXPECT_EQ(pb->labels[0], b->find("Content/Title")->GetComponent<TestLabel>());
    // References inside the copied subtree move to the copy's nodes, but this one has to keep its
    // target.
    EXPECT_EQ(pb->content.get(), ui);
    EXPECT_EQ(ComponentRegistry::fieldNode(*b, "title"), b->find("Content/Title"));

    // The engine's own Instantiate re-points them as well.
    Node* c = eng::Instantiate(*b, ui);
    auto* pc = c->GetComponent<TestPanel>();
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->title->node(), c->find("Content/Title"));
    EXPECT_EQ(pc->labels[1], c->find("Footer")->GetComponent<TestLabel>());
    // The type name and the registry entry must survive copying, since field lookups by name
    // depend on finding the entry.
    EXPECT_EQ(pc->typeName(), "TestPanel");
    EXPECT_EQ(ComponentRegistry::entryOf(*pc)->name, "TestPanel");

    // A root-level instance enters the scene too.
    Node* top = tpl->instantiate();
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->inScene());
    EXPECT_EQ(top->GetComponent<TestPanel>()->awakeCalls, 1);
}

// No Engine exists in this test, so there is no scene to take a root. A detached copy needs none
// and still works.
TEST_F(TemplateTest, RootLevelInstanceWithoutEngineIsNullNotACrash) {
    auto tpl = build(R"({"name": "Lonely"})");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->instantiate(), nullptr);
    auto detached = tpl->instantiateDetached();
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->name(), "Lonely");
}

}  // namespace
