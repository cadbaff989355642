#pragma once
// Text label: UTF-8 text in the node's rect with size, colour, alignment and wrapping.
// With richText (the default) the markup of RichText.h is applied; link tags make the label
// clickable where their text is drawn, and a click raises onLinkClick with that link.
// The text is drawn as given: translated right-to-left texts go through text::FixRTL first.
//
// Best fit: the text shrinks from maxSize (or fontSize) towards minSize until it fits its rect,
// on one line or wrapped as `wrap` says, so one template holds every language. `icon` names a
// sibling (a button's ad or coin picture) that forms one group with the caption: the group
// icon + iconGap + text is centred in the rect, the text never runs under the icon.
//
// Size scale: one factor on every text's size (a larger-text setting). A scaled text still
// fits its rect: best fit shrinks it down to its usual minimum, and a text without best fit
// grows only as far as its rect has room, never below its own size.

#include <string>

#include "engine/input/PointerEvent.h"
#include "engine/render/Text.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UISystem.h"

namespace eng {

template <class T>
class Fields;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct LinkInfo {
    int index = -1;
    std::string id;    // the tag's argument
    std::string text;  // the visible link text
};

class Text : public Graphic, public IPointerClickHandler, public ILayoutController {
public:
    static void describe(Fields<Text>& f);
    Text() = default;
    std::string text;
    float fontSize = 30;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // wrap at the rect width; false lets lines overflow
    bool richText = true;
    float lineSpacing = 1;
    bool bestFit = false;
    float minSize = 0;  // 0: 60 % of the largest size, never below 18
    float maxSize = 0;  // 0: fontSize
    std::string icon;   // name of a sibling laid out in front of the text
    float iconGap = 10;

    UIEvent<const LinkInfo&> onLinkClick;

    void setText(std::string t) { text = std::move(t); }

    // The factor on every text's size; 1 by default, kept between 0.5 and 2.
    static void setSizeScale(float scale);
    static float sizeScale();

    // The laid out block for the current settings (computed on demand, cached).
    const text::TextBlock* block();
    // Size the text needs at the current width.
    Vec2 preferredSize();
    const ui::RichText& parsed();
    // The size the text is drawn at: fontSize, or what best fit chose.
    float fittedSize();
    // The smallest size best fit may choose.
    float smallestSize() const;
    // Node of the icon grouped with the text, if any is there and shown.
    Node* iconNode() const;
    // The link under a world point, or index -1.
    LinkInfo linkAt(Vec2 world);

    void draw(DrawContext& ctx) override;
    void OnPointerClick(PointerEventData& e) override;
    bool wantsPointerClick() const override;
    void applyLayout() override;
    std::string typeName() const override { return "Text"; }

    Text(const Text& o);
    Text& operator=(const Text&) = delete;

private:
    void refresh();
    std::vector<text::TextRun> runs(bool forShadow) const;
    text::TextParams params() const;
    // The size before the size scale, and after it.
    float ownSize() const { return bestFit && maxSize > 0 ? maxSize : fontSize; }
    float baseSize() const { return ownSize() * sizeScale(); }
    float iconReserve() const;

    // cache key
    std::string cachedText_;
    bool cachedRich_ = false;
    ui::RichText parsed_;
    text::TextBlockPtr block_, shadowBlock_;
    std::string blockKey_;
    float fit_ = 1;  // best-fit factor on every run's size
};

}  // namespace eng
