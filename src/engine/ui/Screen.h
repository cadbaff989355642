#pragma once
// The logical screen the UI lays out in: 750 units wide (the reference width), as tall as the
// output's aspect ratio makes it, but never shorter than the 750 x 1334 portrait canvas: an output
// wider than that (a landscape window) shows the canvas at full height, centred between pillar
// bars. World space of the UI is these units with y up and the origin at the bottom-left corner;
// driver coordinates are the same units with the origin top-left and y down; output pixels are
// units times scale(), shifted by the left bar's width.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Gfx.h"

namespace eng {

class Node;
class Scene;

class Screen {
public:
    static constexpr float kReferenceWidth = 750;
    static constexpr float kReferenceHeight = 1334;

    // Output size in pixels (window drawable or offscreen surface).
    static void setOutputSize(int width, int height);
    static int outputWidth();
    static int outputHeight();
    // Logical size: {750, 750 * outputHeight / outputWidth}, or {750, 1334} between pillar bars.
    static Vec2 size();
    static float width() { return size().x; }
    static float height() { return size().y; }
    // Output pixels per logical unit (matching width, or height between pillar bars).
    static float scale();
    // Whether the output is wider than the portrait canvas, which then sits between pillar bars.
    static bool pillarboxed();
    static bool pillarboxed(int outputWidth, int outputHeight);
    // The canvas in output pixels: the whole output, or the middle part between the bars.
    static gfx::Rect canvasRect();

    // Top-left/y-down logical point <-> UI world point.
    static Vec2 screenToWorld(Vec2 screen);
    static Vec2 worldToScreen(Vec2 world);
    // World point -> output pixel.
    static gfx::Vec2 worldToOutput(Vec2 world);
    // Output pixel (window mouse position) -> logical top-left point.
    static Vec2 outputToScreen(Vec2 pixel);

    // Bounds of the node's rotated rect corners in UI world space (y up).
    static Rect worldBounds(const Node& node);
    // The node's rect on screen as [left, top, width, height] (bounds of its rotated corners).
    static Rect screenRect(const Node& node);
    // The node's local rect as an output-pixel quad (top-left, top-right, bottom-right, bottom-left).
    static gfx::Quad outputQuad(const Node& node, const Rect& local);
    static gfx::Quad outputQuad(const Node& node);
};

// Put on a scene root: keeps the root's rect covering the logical screen, so children anchor to
// the screen edges whatever the window's aspect ratio.
class Canvas : public Component {
public:
    void Awake() override { fit(); }
    void LateUpdate() override { fit(); }
    void fit();
    std::string typeName() const override { return "Canvas"; }
};

}  // namespace eng
