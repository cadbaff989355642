#include "board/Hub.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace hub {

std::array<int, 2> cornersOf(int side) {
    switch (side) {
        case Top:
            return {0, 2};
        case Bottom:
            return {1, 3};
        case Left:
            return {0, 1};
        case Right:
            return {2, 3};
        default:
            return {-1, -1};
    }
}

int sideFacingPrevious(int dir) {
    switch (dir) {
        case 1:
            return Bottom;
        case 2:
            return Top;
        case 3:
            return Right;
        case 4:
            return Left;
        default:
            return 0;
    }
}

int sideFacingNext(int dir) {
    switch (dir) {
        case 1:
            return Top;
        case 2:
            return Bottom;
        case 3:
            return Left;
        case 4:
            return Right;
        default:
            return 0;
    }
}

void setCorner(eng::Node* hub, int corner, bool joined) {
    eng::Node* c = hub ? hub->child(static_cast<std::size_t>(corner)) : nullptr;
    if (!c) return;
    if (auto* free = c->GetComponent<eng::Image>()) free->setEnabled(!joined);
    if (eng::Node* j = c->child(0))
        if (auto* img = j->GetComponent<eng::Image>()) img->setEnabled(joined);
}

bool cornerJoined(const eng::Node* hub, int corner) {
    const eng::Node* c = hub ? hub->child(static_cast<std::size_t>(corner)) : nullptr;
    const eng::Node* j = c ? c->child(0) : nullptr;
    const auto* img = j ? j->GetComponent<eng::Image>() : nullptr;
    return img && img->enabled();
}

void setAllFree(eng::Node* hub) {
    for (int i = 0; i < 4; ++i) setCorner(hub, i, false);
}

// Touches only the side's two corners. Adjacent sides share one, so freeing Top (0, 2) also frees
// corner 0 of a joined Left (0, 1).
void setSide(eng::Node* hub, int side, bool joined) {
    for (int c : cornersOf(side))
        if (c >= 0) setCorner(hub, c, joined);
}

eng::Color solid(eng::Color color) {
    const float a = color.a;
    // Each channel is mixed with white: alpha 0.5 and red 0.2 give 0.5 + 0.1 = 0.6. An opaque
    // colour comes back unchanged.
    return {1 - a + a * color.r, 1 - a + a * color.g, 1 - a + a * color.b, 1};
}

namespace {
float luminance(eng::Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
}  // namespace

float contrast(eng::Color a, eng::Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

eng::Color hintColor(eng::Color level) {
    // A little above the 3:1 line, so the pieces' antialiased edges still read.
    constexpr float kWanted = 3.2f;
    const eng::Color white{1, 1, 1, 1};
    eng::Color c{level.r, level.g, level.b, 1};
    for (int i = 0; i < 40 && contrast(c, white) < kWanted; ++i) {
        c.r *= 0.93f;
        c.g *= 0.93f;
        c.b *= 0.93f;
    }
    return c;
}

void tint(eng::Node* hub, eng::Color color) {
    if (!hub) return;
    color = solid(color);
    for (int i = 0; i < 4; ++i) {
        eng::Node* c = hub->child(static_cast<std::size_t>(i));
        if (!c) continue;
        if (auto* img = c->GetComponent<eng::Image>()) img->color = color;
        if (eng::Node* j = c->child(0))
            if (auto* img = j->GetComponent<eng::Image>()) img->color = color;
    }
}

}  // namespace hub
