#include "engine/ui/SpritePreload.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Radiance.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {

// The output size of the node's rect as drawn now; the unscaled size when an animation has
// it shrunk to nothing (it is about to grow to that).
gfx::Vec2 drawnSize(const Node& n) {
    const gfx::Quad q = Screen::outputQuad(n);
    const gfx::Vec2 now{q.width(), q.height()};
    const Rect r = n.rect();
    const gfx::Vec2 unscaled{std::fabs(r.width) * Screen::scale(), std::fabs(r.height) * Screen::scale()};
    // One axis is enough to switch: at unscaled 200x100, a node now 40 wide is below 50 and counts
    // as 200x100, while one at half scale keeps 100x50.
    if (now.x < 0.25f * unscaled.x || now.y < 0.25f * unscaled.y) return unscaled;
    return now;
}

// One picture a panel will draw, at the size it covers.
struct Wanted {
    const Sprite* sprite;
    float w, h;
    bool upright;
};

void walk(const Node& n, std::vector<Wanted>& out) {
    if (const auto* img = n.GetComponent<Image>(); img && img->sprite) {
        const Sprite& s = *img->sprite;
        if (img->type == Image::Type::Sliced && !s.border.empty()) {
            const float k = Screen::scale() / img->pixelsPerUnitMultiplier;
            out.push_back({&s, s.nativeSize().x * k, s.nativeSize().y * k, false});
        } else {
            const gfx::Vec2 size = drawnSize(n);
            out.push_back({&s, size.x, size.y,
                           img->type == Image::Type::Simple && Screen::outputQuad(n).axisAligned()});
        }
    }
    if (const auto* raw = n.GetComponent<RawImage>(); raw && raw->texture) {
        const gfx::Vec2 size = drawnSize(n);
        out.push_back({raw->texture.get(), size.x / std::max(std::fabs(raw->uvRect.width), 1e-3f),
                       size.y / std::max(std::fabs(raw->uvRect.height), 1e-3f), false});
    }
    if (const auto* glow = n.GetComponent<Radiance>(); glow && glow->sprite && glow->rays <= 0) {
        const gfx::Quad q = glow->uprightQuad();
        out.push_back({glow->sprite.get(), q.p[1].x - q.p[0].x, q.p[3].y - q.p[0].y, true});
    }
    for (const auto& c : n.children()) walk(*c, out);
}

}  // namespace

void preloadSprites(Node& root) {
    if (!Renderer::current()) return;  // nothing draws (headless before any screenshot)
    Sprite::dropUnusedRasters(5.0);    // what earlier loads prepared in vain
    const bool loose = root.parent() == nullptr;
    const Vec2 sizeDelta = root.sizeDelta();
    if (loose) root.setSizeDelta(Screen::size());
    UISystem::applyLayout(root);
    std::vector<Wanted> wanted;
    walk(root, wanted);
    if (loose) root.setSizeDelta(sizeDelta);
    for (const Wanted& p : wanted) Renderer::prepare(*p.sprite, p.w, p.h, p.upright);
    // The workers usually finish a panel's pictures within a frame or two; waiting that long
    // here shows the panel whole from its first frame instead of pictures popping in. Pictures
    // still unfinished then show up a frame later, as before.
    constexpr auto kWaitAtMost = std::chrono::milliseconds(25);
    const auto until = std::chrono::steady_clock::now() + kWaitAtMost;
    for (const Wanted& p : wanted) Renderer::awaitPrepared(*p.sprite, p.w, p.h, p.upright, until);
}

}  // namespace eng
