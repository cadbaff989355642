/*
 * Edits a single line of text held as UTF-8 in text_, with caret_ counting code points, so each
 * edit decodes the string, changes it and encodes it again. Typed and assigned text both pass
 * through accepts, one character at a time. Edits from the keyboard go through changed, which
 * refreshes the label and then notifies listeners. Selection starts an editing session and
 * deselection, disabling or Return ends it; LateUpdate rewrites the label with the caret bar.
 */
#include "engine/ui/InputField.h"

#include <string_view>

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/render/Utf8.h"
#include "engine/time/Time.h"

namespace eng {

std::u32string utf8ToU32(std::string_view s) {
    return utf8::decode(s);
}
std::string u32ToUtf8(std::u32string_view s) {
    return utf8::encode(s);
}

// Judges one insertion against the text as it stands, so a caller inserting several characters
// must apply each before testing the next.
bool InputField::accepts(ContentType type, const std::u32string& cur, int pos, char32_t ch) {
    if (ch < 0x20 || ch == 0x7F) return false;  // control characters never enter a field
    const bool digit = ch >= '0' && ch <= '9';
    switch (type) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // Refuses a digit in front of a leading minus: typing 3 at the start of "-5" would
            // give "3-5".
            if (digit) return !(pos == 0 && !cur.empty() && cur[0] == '-');
            return ch == '-' && pos == 0 && cur.find(U'-') == std::u32string::npos;
        case ContentType::DecimalNumber:
            if (digit) return !(pos == 0 && !cur.empty() && cur[0] == '-');
            if (ch == '-') return pos == 0 && cur.find(U'-') == std::u32string::npos;
            if (ch == '.' || ch == ',') {
                // Point and comma both count as the decimal separator, and only one of either may
                // appear: "1.5" takes no comma.
                if (cur.find(U'.') != std::u32string::npos || cur.find(U',') != std::u32string::npos)
                    return false;
                return !(pos == 0 && !cur.empty() && cur[0] == '-');
            }
            return false;
        case ContentType::EmailAddress: {
            if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || digit) return true;
            if (ch == '@') return cur.find(U'@') == std::u32string::npos;
            static constexpr std::u32string_view special = U"!#$%&'*+-/=?^_`{|}~";
            if (special.find(ch) != std::u32string_view::npos) return true;
            if (ch == '.') {
                const char32_t before = pos > 0 ? cur[static_cast<std::size_t>(pos - 1)] : U' ';
                const char32_t after =
                    static_cast<std::size_t>(pos) < cur.size() ? cur[static_cast<std::size_t>(pos)] : U'\n';
                return before != '.' && after != '.';
            }
            return false;
        }
    }
    return false;
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    std::u32string in = utf8ToU32(value), out;
    for (char32_t c : in) {
        // The limit counts accepted characters, not incoming ones: with limit 3, an integer field
        // given "a1b2c3" keeps "123".
        if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
        if (accepts(contentType, out, static_cast<int>(out.size()), c)) out.push_back(c);
    }
    text_ = u32ToUtf8(out);
    caret_ = static_cast<int>(out.size());
    syncLabel();
}

void InputField::setText(const std::string& value) {
    const std::string before = text_;
    SetTextWithoutNotify(value);
    // Compared after filtering, so assigning "12a" to an integer field that holds "12" raises
    // nothing.
    if (text_ != before) onValueChanged.Invoke(text_);
}

// The label is refreshed first, so listeners already find it showing the new text.
void InputField::changed() {
    syncLabel();
    onValueChanged.Invoke(text_);
}

void InputField::syncLabel() {
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->richText = false;  // what the player typed is never markup
    }
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

// Raises onValueChanged once per accepted character, so "abc" can raise it three times. A line
// break ends the editing session and drops whatever follows it.
void InputField::type(const std::string& utf8) {
    std::u32string cur = utf8ToU32(text_);
    for (char32_t c : utf8ToU32(utf8)) {
        if (c == '\n' || c == '\r') {
            DeactivateInputField();
            return;
        }
        // Skips instead of stopping, so a line break later in the string still ends editing when
        // the field is full.
        if (characterLimit > 0 && static_cast<int>(cur.size()) >= characterLimit) continue;
        caret_ = std::clamp(caret_, 0, static_cast<int>(cur.size()));
        if (!accepts(contentType, cur, caret_, c)) continue;
        cur.insert(cur.begin() + caret_, c);
        ++caret_;
        text_ = u32ToUtf8(cur);
        changed();
    }
}

void InputField::OnTextInput(const char* utf8) {
    if (focused_ && IsInteractable()) type(utf8);
}

void InputField::OnEditKey(int k) {
    if (!focused_) return;
    // Decoded first so that Backspace and Delete remove a whole code point rather than one byte of
    // a multi-byte character.
    std::u32string cur = utf8ToU32(text_);
    caret_ = std::clamp(caret_, 0, static_cast<int>(cur.size()));
    switch (static_cast<KeyCode>(k)) {
        case KeyCode::Backspace:
            if (caret_ > 0) {
                cur.erase(static_cast<std::size_t>(caret_ - 1), 1);
                --caret_;
                text_ = u32ToUtf8(cur);
                changed();
            }
            break;
        case KeyCode::Delete:
            if (caret_ < static_cast<int>(cur.size())) {
                cur.erase(static_cast<std::size_t>(caret_), 1);
                text_ = u32ToUtf8(cur);
                changed();
            }
            break;
        case KeyCode::LeftArrow:
            caret_ = std::max(0, caret_ - 1);
            break;
        case KeyCode::RightArrow:
            caret_ = std::min(static_cast<int>(cur.size()), caret_ + 1);
            break;
        case KeyCode::Home:
            caret_ = 0;
            break;
        case KeyCode::End:
            caret_ = static_cast<int>(cur.size());
            break;
        case KeyCode::Return:
            DeactivateInputField();
            break;
        default:
            break;
    }
    // Restarts the blink cycle, so the caret is visible right after a key press.
    focusTime_ = Time::unscaledTime();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    caret_ = static_cast<int>(utf8ToU32(text_).size());
    focusTime_ = Time::unscaledTime();
}

// The guard limits onEndEdit to one call per session: Return followed by deselection raises it
// once. The flag is cleared before the call, so a listener that deactivates the field again
// returns at once.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

bool InputField::caretVisible() const {
    if (!focused_) return false;
    if (caretBlinkRate <= 0) return true;
    // Shown for the first half of each cycle: a rate of 0.85 gives a period of about 1.18 s, with
    // the caret visible for the first 0.59 s.
    const double t = Time::unscaledTime() - focusTime_;
    return std::fmod(t, 1.0 / caretBlinkRate) < 0.5 / caretBlinkRate;
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (Text* t = textComponent.get()) {
        // The caret shows as a bar at the end of the label while focused.
        std::string shown = text_;
        // The bar goes into the label only, never into text_. With the caret moved back into the
        // text, no bar is shown.
        if (caretVisible() && caret_ == static_cast<int>(utf8ToU32(text_).size())) shown += "|";
        t->text = shown;
        t->richText = false;
    }
}

}  // namespace eng
