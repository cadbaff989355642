#pragma once
// Image: a sprite (or a plain colour without one) filling the node's rect. Sliced draws the
// sprite's 9-slice borders unstretched; Filled shows fillAmount of it (progress bars).
// RawImage: a texture with a uv rectangle; uv values beyond 0..1 repeat the texture, so moving
// uvRect scrolls a tiled background.

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

template <class T>
class Fields;

class Image : public Graphic {
public:
    static void describe(Fields<Image>& f);
    enum class Type { Simple, Sliced, Filled };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1;  // border scale of sliced images

    // Sizes the rect to the sprite's own pixel size.
    void SetNativeSize();

    void draw(DrawContext& ctx) override;
    std::string typeName() const override { return "Image"; }
};

class RawImage : public Graphic {
public:
    static void describe(Fields<RawImage>& f);
    SpritePtr texture;
    // In texture units, origin bottom-left as in the rest of the UI's y-up space.
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
    void Awake() override {
        // Only what a template set: code may have set uvRect on a node built before instancing.
        if (uvPosition_ != Vec2{0, 0} || uvSize_ != Vec2{1, 1})
            uvRect = {uvPosition_.x, uvPosition_.y, uvSize_.x, uvSize_.y};
    }
    void draw(DrawContext& ctx) override;
    std::string typeName() const override { return "RawImage"; }

private:
    // Template values of uvRect (applied on creation).
    Vec2 uvPosition_{0, 0}, uvSize_{1, 1};
};

// Drop shadow of the graphics on the same node (texts and images): a copy in effectColor,
// offset by effectDistance (x right, y up), drawn beneath.
class Shadow : public Component {
public:
    static void describe(Fields<Shadow>& f);
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    std::string typeName() const override { return "Shadow"; }

    // The shadow of `g` when the node has an enabled Shadow, else null.
    static const Shadow* of(const Graphic& g);
    Color shadowColor(const Color& graphicColor, float groupAlpha) const;
};

}  // namespace eng
