/*
 * Ties the UI components to the names that templates use for them. Each describe() pairs field
 * names with members, and f.base pulls in the fields of a base class, so shared ones are written
 * once. registerUiComponents() then makes the types known by name, supplies a sprite loader if
 * there is none and hooks sprite preloading into template copying. The strings are what template
 * data refers to: a member can be renamed freely, its string cannot without changing the templates
 * that use it.
 */
#include "engine/ui/UIComponents.h"

#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/Radiance.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpritePreload.h"
#include "engine/ui/Text.h"

namespace eng {

// Shared through f.base by Image, RawImage, Text and MeshGraphic; a field added here appears in
// all four.
void Graphic::describe(Fields<Graphic>& f) {
    f.field("color", &Graphic::color);
    f.field("raycastTarget", &Graphic::raycastTarget);
}

void Image::describe(Fields<Image>& f) {
    f.base<Graphic>();
    f.field("sprite", &Image::sprite);
    f.field("imageType", &Image::type);  // "type" names the component in templates
    f.field("fillMethod", &Image::fillMethod);
    f.field("fillOrigin", &Image::fillOrigin);
    f.field("fillAmount", &Image::fillAmount);
    f.field("fillClockwise", &Image::fillClockwise);
    f.field("preserveAspect", &Image::preserveAspect);
    f.field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

// The texture window is described as two separate fields, position and size, not as one rect.
void RawImage::describe(Fields<RawImage>& f) {
    f.base<Graphic>();
    f.field("texture", &RawImage::texture);
    f.field("uvPosition", &RawImage::uvPosition_);
    f.field("uvSize", &RawImage::uvSize_);
}

// Takes in no Graphic fields: a shadow is looked up by the graphic it belongs to, as Text::draw
// does with Shadow::of, and has its own effectColor in place of color.
void Shadow::describe(Fields<Shadow>& f) {
    f.field("effectColor", &Shadow::effectColor);
    f.field("effectDistance", &Shadow::effectDistance);
    f.field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

// Lists the same settings that Text's copy constructor copies, so a new one belongs in both
// places. Listeners and cached layouts are not described and cannot come from a template.
void Text::describe(Fields<Text>& f) {
    f.base<Graphic>();
    f.field("text", &Text::text);
    f.field("fontSize", &Text::fontSize);
    f.field("bold", &Text::bold);
    f.field("alignment", &Text::alignment);
    f.field("wrap", &Text::wrap);
    f.field("richText", &Text::richText);
    f.field("lineSpacing", &Text::lineSpacing);
    f.field("bestFit", &Text::bestFit);
    f.field("minSize", &Text::minSize);
    f.field("maxSize", &Text::maxSize);
    f.field("icon", &Text::icon);
    f.field("iconGap", &Text::iconGap);
}

// UISystem's draw walk reads alpha, its hit walk reads blocksRaycasts, and ignoreParentGroups
// matters to both. Neither walk looks at interactable.
void CanvasGroup::describe(Fields<CanvasGroup>& f) {
    f.field("alpha", &CanvasGroup::alpha);
    f.field("interactable", &CanvasGroup::interactable);
    f.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// Common part of Button, Toggle and InputField, which bring it in with f.base. The colour names
// leave off the underscore that their members have.
void Selectable::describe(Fields<Selectable>& f) {
    f.field("interactable", &Selectable::interactable);
    f.field("transition", &Selectable::transition);
    f.field("targetGraphic", &Selectable::targetGraphic);
    f.field("normalColor", &Selectable::normalColor_);
    f.field("highlightedColor", &Selectable::highlightedColor_);
    f.field("pressedColor", &Selectable::pressedColor_);
    f.field("disabledColor", &Selectable::disabledColor_);
}

// Adds nothing of its own: in a template a button takes exactly the Selectable fields.
void Button::describe(Fields<Button>& f) {
    f.base<Selectable>();
}

// isOn is bound to the member itself, not to a setter.
void Toggle::describe(Fields<Toggle>& f) {
    f.base<Selectable>();
    f.field("isOn", &Toggle::isOn_);
    f.field("graphic", &Toggle::graphic);
}

// The field's own string and the textComponent reference are separate entries, so a template gives
// each of them by itself.
void InputField::describe(Fields<InputField>& f) {
    f.base<Selectable>();
    f.field("text", &InputField::text_);
    f.field("contentType", &InputField::contentType);
    f.field("characterLimit", &InputField::characterLimit);
    f.field("textComponent", &InputField::textComponent);
    f.field("placeholder", &InputField::placeholder);
    f.field("caretColor", &InputField::caretColor);
}

// Names no base, so these entries are the complete set, with one padding value for each side.
void VerticalLayoutGroup::describe(Fields<VerticalLayoutGroup>& f) {
    f.field("paddingLeft", &VerticalLayoutGroup::paddingLeft);
    f.field("paddingRight", &VerticalLayoutGroup::paddingRight);
    f.field("paddingTop", &VerticalLayoutGroup::paddingTop);
    f.field("paddingBottom", &VerticalLayoutGroup::paddingBottom);
    f.field("spacing", &VerticalLayoutGroup::spacing);
    f.field("childAlignment", &VerticalLayoutGroup::childAlignment);
    f.field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth);
    f.field("reverseArrangement", &VerticalLayoutGroup::reverseArrangement);
    f.field("fitHeight", &VerticalLayoutGroup::fitHeight);
}

void ScrollRect::describe(Fields<ScrollRect>& f) {
    f.field("content", &ScrollRect::content);
    f.field("viewport", &ScrollRect::viewport);
    f.field("horizontal", &ScrollRect::horizontal);
    f.field("vertical", &ScrollRect::vertical);
    f.field("inertia", &ScrollRect::inertia);
    f.field("decelerationRate", &ScrollRect::decelerationRate);
    f.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

// Only the Graphic fields can be set from a template; no mesh data is described.
void MeshGraphic::describe(Fields<MeshGraphic>& f) {
    f.base<Graphic>();
}

void registerUiComponents() {
    // A Sprite loader registered earlier stays in charge, and a second call finds this one and
    // adds no other.
    if (!Resources::hasLoader<Sprite>())
        Resources::registerLoader<Sprite>(
            "Sprite", {".svg", ".png"}, [](const std::filesystem::path& file) { return Sprite::load(file); });
    // Can be set before a renderer exists, since preloadSprites returns at once while there is
    // none.
    Template::setCopyHook(preloadSprites);
    // The string is what a template gives as "type" to get this component, which is why Image
    // calls its own type field imageType.
    ComponentRegistry::add<Canvas>("Canvas");
    ComponentRegistry::add<Image>("Image");
    ComponentRegistry::add<RawImage>("RawImage");
    ComponentRegistry::add<Shadow>("Shadow");
    ComponentRegistry::add<Radiance>("Radiance");
    ComponentRegistry::add<Text>("Text");
    ComponentRegistry::add<CanvasGroup>("CanvasGroup");
    ComponentRegistry::add<RectMask2D>("RectMask2D");
    ComponentRegistry::add<Button>("Button");
    ComponentRegistry::add<Toggle>("Toggle");
    ComponentRegistry::add<InputField>("InputField");
    ComponentRegistry::add<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentRegistry::add<ScrollRect>("ScrollRect");
    ComponentRegistry::add<MeshGraphic>("MeshGraphic");
}

}  // namespace eng
