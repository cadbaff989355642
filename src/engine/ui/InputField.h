#pragma once
// Single-line text entry. Pressing it selects it (the event system then routes typed text
// to it); every accepted change raises onValueChanged, and Return or losing the selection
// raises onEndEdit. Content types filter what can be typed.

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace eng {

template <class T>
class Fields;

class InputField : public Selectable, public ITextInputHandler {
public:
    static void describe(Fields<InputField>& f);
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, EmailAddress };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;    // 0 = unlimited; counted in characters, not bytes
    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretBlinkRate = 0.85f;

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (filtered by the content type) and raises onValueChanged when it changes.
    void setText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool isFocused() const { return focused_; }
    // Caret position in characters.
    int caretPosition() const { return caret_; }

    // Types `utf8` at the caret, character by character, as the keyboard would.
    void type(const std::string& utf8);
    void ActivateInputField();
    void DeactivateInputField();

    // Whether `ch` may be inserted at character position `pos` of `current`.
    static bool accepts(ContentType type, const std::u32string& current, int pos, char32_t ch);

    void OnTextInput(const char* utf8) override;
    void OnEditKey(int key) override;
    void OnSelect() override;
    void OnDeselect() override;
    void LateUpdate() override;
    void Awake() override {
        Selectable::Awake();
        SetTextWithoutNotify(text_);
    }
    void OnDisable() override;
    void remapRefs(const RefRemap& remap) override {
        Selectable::remapRefs(remap);
        remap(textComponent);
        remap(placeholder);
    }
    std::string typeName() const override { return "InputField"; }

    InputField() = default;
    InputField(const InputField& o)
        : Selectable(o),
          ITextInputHandler(o),
          contentType(o.contentType),
          characterLimit(o.characterLimit),
          textComponent(o.textComponent),
          placeholder(o.placeholder),
          caretColor(o.caretColor),
          caretBlinkRate(o.caretBlinkRate),
          text_(o.text_) {}

    // Caret visibility at this moment (blinks while focused).
    bool caretVisible() const;

private:
    void changed();
    void syncLabel();

    std::string text_;
    bool focused_ = false;
    int caret_ = 0;
    double focusTime_ = 0;
};

// Draws an input field's caret as a thin bar after its text. Added by InputField when focused.
std::u32string utf8ToU32(std::string_view s);
std::string u32ToUtf8(std::u32string_view s);

}  // namespace eng
