// The drawn path read back from the offscreen renderer: one even colour along straight joints,
// turns and the gaps between blocks, for the player's path and for the faint hint.

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/BoardFixture.h"
#include "board/PathLines60.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

namespace {

class PathSeam : public BoardFixture {
protected:
    std::unique_ptr<eng::Renderer> r;

    // The game screen on a canvas filling an output of the given size.
    eng::Pixels frame(int width, int height) {
        if (!r || r->width() != width || r->height() != height)
            r = eng::Renderer::createOffscreen(width, height);
        eng::Screen::setOutputSize(width, height);
        if (!canvas) {
            canvas = engine->scene().createRoot("UIRoot");
            canvas->AddComponent<eng::Canvas>();
            panel->node()->setParent(canvas, false);
        }
        r->beginFrame({0.3f, 0.1f, 0.5f, 1});
        eng::UISystem::applyLayout(*canvas);
        eng::UISystem::draw(*canvas, *r);
        return r->readPixels();
    }
    eng::Node* canvas = nullptr;
    eng::gfx::Vec2 centre(int id) const {
        return eng::Screen::worldToOutput(block(id)->node()->localToWorld().apply(eng::Vec2{0, 0}));
    }
};

// A snake over three rows: straight joints, two turns and the gaps between blocks, walked both
// ways so line pieces point in all four directions. One block stays off the path so the level
// is not solved.
struct Snake {
    std::vector<int> level;  // the last entry is the start
    int dest;
    std::vector<int> moves;  // after the start
};
const Snake kForward{{20, 27, 28, 22, 16, 15, 14}, 26, {15, 16, 22, 28, 27, 26}};
const Snake kBackward{{20, 15, 16, 22, 28, 27, 26}, 14, {27, 28, 22, 16, 15, 14}};

float diff(eng::gfx::Color a, eng::gfx::Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

TEST_F(PathSeam, ThePathHasOneColourAcrossJointsTurnsAndGaps) {
    const struct Case {
        const char* name;
        const Snake& snake;
        bool hint;
        int width, height;  // of the output; 1080 x 1920 puts the edges between pixels
    } cases[] = {
        {"the player's path", kForward, false, 750, 1334},
        {"the player's path, walked back", kBackward, false, 750, 1334},
        {"the hint", kForward, true, 750, 1334},
        {"the hint, walked back", kBackward, true, 750, 1334},
        {"the player's path on a phone screen", kForward, false, 1080, 1920},
        {"the hint on a phone screen, walked back", kBackward, true, 1080, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int>& moves = c.snake.moves;
        play(c.snake.level, c.snake.dest);
        if (c.hint) {
            // Joined as a hint draws them: each block to the one before it.
            for (std::size_t i = 1; i < moves.size(); ++i) {
                BlockInfo60* a = block(moves[i]);
                BlockInfo60* b = block(moves[i - 1]);
                const eng::Vec3 pa = a->node()->localPosition(), pb = b->node()->localPosition();
                const int dir = pa.y > pb.y ? 1 : pa.y < pb.y ? 2 : pa.x < pb.x ? 3 : 4;
                CreationLine(*gm, pb, pa, a, b, dir, false);
            }
        } else {
            for (int id : moves) enter(id);
        }
        // Only the path's own colour is measured: the faces' drawings are left out.
        for (std::size_t i = 0; i < panel->blockParent->childCount(); ++i)
            if (auto* b = panel->blockParent->child(i)->GetComponent<BlockInfo60>())
                b->objImg->setActive(false);
        engine->runFrames(30);  // the selection pulses are over
        const eng::Pixels p = frame(c.width, c.height);
        ASSERT_FALSE(p.empty());
        const eng::gfx::Color ref = p.at(static_cast<int>(centre(22).x), static_cast<int>(centre(22).y));
        EXPECT_GT(diff(ref, {1, 1, 1, 1}), 0.05f) << "the path is drawn over the white faces";
        // Start and end blocks are left out: their hubs end in round caps.
        for (std::size_t i = 1; i < moves.size(); ++i) {
            const eng::gfx::Vec2 a = centre(moves[i - 1]), b = centre(moves[i]);
            const float len = std::hypot(b.x - a.x, b.y - a.y);
            const eng::gfx::Vec2 along{(b.x - a.x) / len, (b.y - a.y) / len}, across{-along.y, along.x};
            // From the centre of each block to the next, along the middle and both sides of the stroke.
            const float k = eng::Screen::scale();
            for (float side : {-14 * k, 0.f, 14 * k})
                for (float t = 0; t <= len; t += 1) {
                    const int x = static_cast<int>(std::floor(a.x + along.x * t + across.x * side));
                    const int y = static_cast<int>(std::floor(a.y + along.y * t + across.y * side));
                    const eng::gfx::Color got = p.at(x, y);
                    ASSERT_LT(diff(got, ref), 0.03f)
                        << "from " << moves[i - 1] << " to " << moves[i] << " at " << x << "," << y
                        << " (side " << side << "): " << got.r * 255 << " " << got.g * 255 << " "
                        << got.b * 255 << " against " << ref.r * 255 << " " << ref.g * 255 << " "
                        << ref.b * 255;
                }
        }
    }
}

}  // namespace
