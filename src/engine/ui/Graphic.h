#pragma once
// Base of everything the UI draws. A graphic fills its node's rect, tinted by `color`, by the
// state tint of a selectable that targets it and by the alpha of enclosing canvas groups.
// Graphics with raycastTarget set are what pointer events hit.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Gfx.h"

namespace eng {

template <class T>
class Fields;

class Renderer;
class Node;

struct DrawContext {
    Renderer* renderer = nullptr;
    float alpha = 1;  // product of the enclosing canvas groups' alpha
};

class Graphic : public Component {
public:
    static void describe(Fields<Graphic>& f);
    Color color = Color::white();
    bool raycastTarget = true;
    // Set by a Button/Toggle/InputField for its pressed/highlighted/disabled look.
    Color canvasTint = Color::white();

    // The colour this graphic is drawn with, before canvas-group alpha.
    Color drawColor() const { return mul(color, canvasTint); }

    virtual void draw(DrawContext& ctx) = 0;
    // `local` is a point in the node's local space, already known to be inside the rect.
    // Overridden by graphics that let touches through part of their rect.
    virtual bool raycastLocal(Vec2 local) const {
        (void)local;
        return true;
    }
    // The node's rect contains the world point and raycastLocal accepts it.
    bool raycast(Vec2 world) const;

    static Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
    static gfx::Color withGroupAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
};

}  // namespace eng
