// Counts heap allocations in this test program to check that stepping tweens allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace {
std::atomic<long> g_allocs{0};
}

// The replacements pair malloc with free; GCC cannot see that and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace tw = eng::tween;

TEST(TweenAllocation, SteppingTweensAndSequencesAllocatesNothing) {
    eng::Engine engine;
    eng::Node* root = engine.scene().createRoot("R");
    float v = 0;
    for (int i = 0; i < 200; ++i) {
        eng::Node* n = root->addChild("N");
        tw::localMoveX(n, 100, 2).setLoops(-1, eng::LoopType::Yoyo).onUpdate([&v] { v += 1; });
        tw::scale(n, 2.f, 1.5f).setEase(eng::Ease::OutBack).setLoops(-1, eng::LoopType::Restart);
    }
    auto seq = tw::sequence();
    seq.append(tw::localMoveY(root, 10, 0.3f))
        .appendCallback([&v] { v += 2; })
        .append(tw::localMoveY(root, 0, 0.3f));
    seq.setLoops(-1);
    engine.runFrames(3);  // everything started

    const long before = g_allocs.load();
    engine.runFrames(120);
    EXPECT_EQ(g_allocs.load() - before, 0);
    EXPECT_GT(v, 0);
}

}  // namespace
