#pragma once
// Pressable controls. A Selectable tints its target graphic by state (normal, highlighted,
// pressed, disabled) and becomes the event system's selected node when pressed. It is
// interactable only when its own flag and every enclosing canvas group allow it.
//   Button      raises onClick on a click (left button, interactable)
//   Toggle      flips isOn on a click, shows `graphic` while on, raises onValueChanged

#include "engine/core/Ref.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

namespace eng {

template <class T>
class Fields;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    static void describe(Fields<Selectable>& f);
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // null: the first graphic on this node

    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    State currentState() const;
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Awake() override;
    void OnEnable() override { applyState(); }
    void OnDisable() override;
    void LateUpdate() override { applyState(); }
    void remapRefs(const RefRemap& remap) override { remap(targetGraphic); }

    Selectable() = default;
    Selectable(const Selectable& o)
        : Component(o),
          interactable(o.interactable),
          transition(o.transition),
          colors(o.colors),
          targetGraphic(o.targetGraphic),
          normalColor_(o.normalColor_),
          highlightedColor_(o.highlightedColor_),
          pressedColor_(o.pressedColor_),
          disabledColor_(o.disabledColor_) {}

protected:
    Graphic* target() const;
    // Template values of the colour block (applied on creation).
    Color normalColor_ = Color::white(), highlightedColor_{0.96f, 0.96f, 0.96f, 1},
          pressedColor_{0.78f, 0.78f, 0.78f, 1}, disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    void applyState();

    bool pointerDown_ = false, pointerInside_ = false, selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    static void describe(Fields<Button>& f);
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // What a click does, for callers that press the button in code.
    void Press();
    std::string typeName() const override { return "Button"; }
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    static void describe(Fields<Toggle>& f);
    Ref<Graphic> graphic;  // shown while on
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);  // raises onValueChanged when it changes
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override {
        Selectable::Awake();
        showGraphic();
    }
    void OnEnable() override;
    void remapRefs(const RefRemap& remap) override {
        Selectable::remapRefs(remap);
        remap(graphic);
    }
    std::string typeName() const override { return "Toggle"; }

private:
    void showGraphic();
    bool isOn_ = true;
};

}  // namespace eng
