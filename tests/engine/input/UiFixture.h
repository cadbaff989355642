#pragma once
// A virtual-clock engine with a 750 x 1334 screen and a canvas root, and a component that
// records the pointer events its node receives.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"

namespace uitest {

struct UiFixture {
    eng::Engine engine;
    eng::Node* root;
    UiFixture() {
        eng::Screen::setOutputSize(750, 1334);
        eng::EventSystem::current().reset();
        eng::EventSystem::current().setScene(&engine.scene());
        eng::EventSystem::current().multiTouchEnabled = true;
        root = engine.scene().createRoot("UIRoot");
        root->AddComponent<eng::Canvas>();
    }
    ~UiFixture() {
        eng::EventSystem::current().reset();
        eng::EventSystem::current().setScene(nullptr);
    }
    // An image node whose rect is [left, top, w, h] in screen units (top-left origin).
    static eng::Node* box(eng::Node* parent, const std::string& name, float left, float top, float w,
                          float h) {
        eng::Node* n = place(parent, name, left, top, w, h);
        n->AddComponent<eng::Image>();
        return n;
    }
    // The same without a graphic.
    static eng::Node* place(eng::Node* parent, const std::string& name, float left, float top, float w,
                            float h) {
        eng::Node* n = parent->addChild(name);
        n->setAnchors({0, 1}, {0, 1});
        n->setPivot({0, 1});
        n->setSizeDelta({w, h});
        // Children of a box are placed relative to the box's top-left corner.
        n->setAnchoredPosition({left, -top});
        return n;
    }
};

struct Recorder : eng::Component,
                  eng::IPointerEnterHandler,
                  eng::IPointerExitHandler,
                  eng::IPointerDownHandler,
                  eng::IPointerUpHandler,
                  eng::IPointerClickHandler,
                  eng::IBeginDragHandler,
                  eng::IDragHandler,
                  eng::IEndDragHandler {
    std::vector<std::string>* log = nullptr;
    void add(const char* what) { log->push_back(std::string(what) + ":" + node()->name()); }
    void OnPointerEnter(eng::PointerEventData&) override { add("enter"); }
    void OnPointerExit(eng::PointerEventData&) override { add("exit"); }
    void OnPointerDown(eng::PointerEventData&) override { add("down"); }
    void OnPointerUp(eng::PointerEventData&) override { add("up"); }
    void OnPointerClick(eng::PointerEventData&) override { add("click"); }
    void OnBeginDrag(eng::PointerEventData&) override { add("begin"); }
    void OnDrag(eng::PointerEventData&) override { add("drag"); }
    void OnEndDrag(eng::PointerEventData&) override { add("end"); }
};

inline Recorder* record(eng::Node* n, std::vector<std::string>& log) {
    auto* r = n->AddComponent<Recorder>();
    r->log = &log;
    return r;
}

}  // namespace uitest
