/*
 * Defines components whose describe() functions tie field names to members of many kinds:
 * component and node references, raw pointers, vectors, numbers, an enum, colours, text and shared
 * resources. registerAll() enters the types in the ComponentRegistry under fixed string names, so
 * it has to run before those names are looked up there. TestPanel also records what its Awake and
 * Start saw, which lets a test check binding against the lifecycle calls.
 */
#pragma once
// Components the resource tests build templates from.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Template.h"

namespace testcomp {

enum class Kind { A = 0, B = 1, C = 2 };

struct TestLabel : eng::Component {
    std::string text;
    eng::Color color;
    static void describe(eng::Fields<TestLabel>& f) {
        f.field("text", &TestLabel::text);
        f.field("color", &TestLabel::color);
    }
};

struct TestRow : eng::Component {
    eng::Ref<TestLabel> label;
    eng::Ref<eng::Node> icon;
    static void describe(eng::Fields<TestRow>& f) {
        // label is marked required() and icon is not, so the row has one field of each sort.
        f.field("label", &TestRow::label).required();
        f.field("icon", &TestRow::icon);
    }
};

// Fields every panel has; TestPanel takes them over with base<>().
struct TestPanelBase : eng::Component {
    eng::Ref<eng::Node> content;
    static void describe(eng::Fields<TestPanelBase>& f) { f.field("content", &TestPanelBase::content); }
};

struct TestPanel : TestPanelBase {
    eng::Ref<TestLabel> title;
    eng::Ref<eng::Node> self;
    // A plain pointer: it does not own the label and cannot tell when the label is gone.
    TestLabel* rawTitle = nullptr;
    std::vector<eng::Ref<eng::Node>> stars;
    std::vector<TestLabel*> labels;
    bool flag = false;
    int count = 0;
    float ratio = 0;
    Kind kind = Kind::A;
    eng::Vec2 offset;
    // The non-zero default makes an untouched field distinguishable from one that was written as
    // zero.
    eng::Vec3 where{9, 9, 9};
    eng::Color tint;
    std::string note;
    std::shared_ptr<eng::TextAsset> data;
    std::shared_ptr<eng::Template> row;
    eng::Ref<TestLabel> footer;
    eng::Ref<eng::Node> rowLabel;

    // What Awake saw: the references already bound, in the same tree as this component.
    bool awokeBound = false;
    int awakeCalls = 0;
    int startCalls = 0;

    void Awake() override {
        ++awakeCalls;
        // The && chain tests each reference before following it, so an unbound title or rowLabel
        // yields false rather than a null dereference.
        awokeBound = title && title->node()->root() == node()->root() && rowLabel &&
                     rowLabel->root() == node()->root();
    }
    void Start() override { ++startCalls; }

    static void describe(eng::Fields<TestPanel>& f) {
        f.base<TestPanelBase>();
        f.field("title", &TestPanel::title).required();
        f.field("self", &TestPanel::self);
        f.field("rawTitle", &TestPanel::rawTitle);
        f.field("stars", &TestPanel::stars);
        f.field("labels", &TestPanel::labels);
        f.field("flag", &TestPanel::flag);
        f.field("count", &TestPanel::count);
        f.field("ratio", &TestPanel::ratio);
        f.field("kind", &TestPanel::kind);
        f.field("offset", &TestPanel::offset);
        f.field("where", &TestPanel::where);
        f.field("tint", &TestPanel::tint);
        f.field("note", &TestPanel::note);
        f.field("data", &TestPanel::data);
        f.field("row", &TestPanel::row);
        f.field("footer", &TestPanel::footer);
        f.field("rowLabel", &TestPanel::rowLabel);
    }
};

// inline lets several test sources include this header without clashing definitions.
inline void registerAll() {
    eng::ComponentRegistry::add<TestLabel>("TestLabel");
    eng::ComponentRegistry::add<TestRow>("TestRow");
    eng::ComponentRegistry::add<TestPanelBase>("TestPanelBase");
    eng::ComponentRegistry::add<TestPanel>("TestPanel");
}

}  // namespace testcomp
