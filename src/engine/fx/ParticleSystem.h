#pragma once
// A small particle system for UI effects (coin sparkles, fireworks, glows). Particles live in
// the node's local space (y up), so moving or scaling the node moves the whole effect. Emits
// continuously (rateOverTime) and in bursts at set times of each cycle; each particle gets a
// random lifetime, speed, size and spin from the given ranges, falls with gravity and blends
// from startColor to endColor and from its size to endSize times that size over its life.
//
// Drawn in one batch through the renderer, in hierarchy order like any graphic. Deterministic
// with the engine's seeded Random.

#include <cstdint>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

template <class T>
class Fields;

class ParticleSystem : public Graphic {
public:
    ParticleSystem() { raycastTarget = false; }

    // --- settings (template fields of the same names)
    float duration = 1;  // seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;  // start playing when enabled
    int maxParticles = 200;
    float rateOverTime = 0;      // particles per second while emitting
    std::vector<Vec2> bursts;    // (time in the cycle, count)
    Vec2 startLifetime{1, 1};    // min, max seconds
    Vec2 startSpeed{100, 100};   // min, max units per second
    Vec2 startSize{20, 20};      // min, max units
    Vec2 startRotation{0, 0};    // min, max degrees
    Vec2 angularVelocity{0, 0};  // min, max degrees per second
    float direction = 90;        // degrees, 90 = up
    float spread = 360;          // degrees around `direction`
    float radius = 0;            // particles start within this circle around the node
    Vec2 gravity{0, 0};          // units per second squared (y up: {0, -500} falls)
    Color startColor = Color::white();
    Color endColor = Color::white();
    float endSize = 1;  // size multiplier at the end of life
    SpritePtr sprite;   // null = plain squares

    static void describe(Fields<ParticleSystem>& f);

    // --- control
    void Play();                    // restart the cycle and emit (live particles stay)
    void Stop(bool clear = false);  // stop emitting; live particles finish unless cleared
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or particles still on screen.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float cycleTime() const { return cycleTime_; }

    // Advances by `dt` seconds (Update calls it with the frame's delta time).
    void Simulate(float dt);

    struct Particle {
        Vec2 pos, vel;
        float age = 0, life = 1;
        float size = 1, rotation = 0, spin = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void draw(DrawContext& ctx) override;

private:
    void spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    std::size_t nextBurst_ = 0;
    std::vector<gfx::Vertex> vertices_;  // reused draw buffers
    std::vector<int> indices_;
};

}  // namespace eng
