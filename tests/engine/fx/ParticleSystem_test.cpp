#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/time/Random.h"
#include "engine/ui/Screen.h"

using namespace eng;

TEST(ParticleSystem, BurstsRateAndLifetimeAcrossCycles) {
    Random::seed(7);
    ParticleSystem ps;
    ps.duration = 1;
    ps.looping = true;
    ps.bursts = {{0.5f, 10}, {0, 5}};  // unsorted on purpose
    ps.rateOverTime = 20;
    ps.startLifetime = {0.3f, 0.3f};
    ps.maxParticles = 1000;
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 5) << "the burst at 0 comes out on Play";
    ps.Simulate(0.25f);
    EXPECT_EQ(ps.particleCount(), 5 + 5) << "20/s for 0.25 s";
    // One long frame spanning the 0.5 s burst, the cycle end and the next cycle's 0 s burst:
    // nothing may be skipped, and particles older than 0.3 s are gone.
    ps.Simulate(0.8f);
    EXPECT_NEAR(ps.cycleTime(), 0.05f, 1e-4f);
    EXPECT_GE(ps.particleCount(), 5);  // the burst at 0 of the second cycle is young enough
    EXPECT_TRUE(ps.isPlaying());

    ParticleSystem once;
    once.duration = 0.5f;
    once.bursts = {{0, 3}};
    once.startLifetime = {1, 1};
    once.Play();
    once.Simulate(0.6f);
    EXPECT_FALSE(once.isPlaying()) << "a one-shot effect stops emitting after its duration";
    EXPECT_TRUE(once.isAlive());
    once.Simulate(0.5f);
    EXPECT_FALSE(once.isAlive());

    ParticleSystem capped;
    capped.maxParticles = 4;
    capped.Emit(10);
    EXPECT_EQ(capped.particleCount(), 4);
}

TEST(ParticleSystem, GravityBendsTheFlightAndStopEndsEmission) {
    Random::seed(1);
    ParticleSystem ps;
    ps.spread = 0;
    ps.direction = 0;  // to the right
    ps.startSpeed = {100, 100};
    ps.startLifetime = {10, 10};
    ps.gravity = {0, -200};
    ps.Emit(1);
    for (int i = 0; i < 60; ++i) ps.Simulate(1 / 60.f);
    const auto& p = ps.particles().front();
    EXPECT_NEAR(p.pos.x, 100, 1);
    EXPECT_NEAR(p.pos.y, -100, 5);  // s = g t^2 / 2, stepped
    ps.rateOverTime = 100;
    ps.looping = true;
    ps.Play();
    ps.Stop();
    const int n = ps.particleCount();
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.particleCount(), n);
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, DrawsAtTheNodeInOneBatch) {
    Screen::setOutputSize(750, 1334);
    auto root = Node::create("Root");
    root->setSize({750, 1334});
    Node* fx = root->addChild("Sparkles");
    fx->setLocalPosition({300, 500, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->startSpeed = {0, 0};
    ps->startSize = {40, 40};
    ps->startLifetime = {5, 5};
    ps->startColor = {1, 0.8f, 0.2f, 1};
    ps->endColor = ps->startColor;
    ps->Emit(20);
    auto r = Renderer::createOffscreen(750, 1334);
    ASSERT_TRUE(r);
    r->beginFrame({0, 0, 0, 1});
    DrawContext ctx{r.get(), 1};
    ps->draw(ctx);
    EXPECT_EQ(r->stats().drawCalls, 1);
    // All particles sit on the node; find its output point and check the colour there.
    const gfx::Vec2 at = Screen::worldToOutput(fx->transformPoint({0, 0}));
    const auto c = r->readPixels().at(static_cast<int>(at.x), static_cast<int>(at.y));

    EXPECT_NEAR(c.r, 1, 0.05f);
    EXPECT_NEAR(c.g, 0.8f, 0.05f);
    EXPECT_NEAR(r->readPixels().at(static_cast<int>(at.x) + 30, static_cast<int>(at.y)).r, 0, 0.05f)
        << "nothing beyond half the particle size";
}
